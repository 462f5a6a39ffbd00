// The main window with a large project: the time to open a project of 100 layers x 100 point
// files x 100 points (every point file read, the tree built) and the time of Refresh (F5)
// when nothing changed on disk. Runs on Qt's offscreen platform.
//
//   build-bench/bench/bench_main_window [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_Main.h"
#include "points/KV_Project.h"
#include "ui/ObjTreeModel.h"
#include "ui/ObjTreeView.h"

namespace {

using namespace korvel;

constexpr int kLayers = 100;
constexpr int kFiles = 100;
constexpr int kPoints = 100;

// The project file of the workload, written once into a temporary folder.
const QString& ProjectFile() {
  static QTemporaryDir folder;
  static const QString path = [] {
    auto project = NewObject<TKV_Project>();
    for (int l = 0; l < kLayers; ++l) {
      auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
      layer->SetName("L" + std::to_string(l));
      for (int f = 0; f < kFiles; ++f) {
        const std::string file = folder.filePath(QString("p%1_%2.txt").arg(l).arg(f)).toStdString();
        std::ofstream out(file, std::ios::binary);
        out << kPoints << "\n";
        for (int p = 0; p < kPoints; ++p)
          out << "pt" << p << ' ' << 6001000.125 + p << ' ' << 401000.5 + f << ' ' << 150.25
              << "\n";
        out.close();
        auto point = NewObject<TKV_PointFile>(layer);
        point->OpenFile(file);
        point->SetNameFromFile();
        layer->Add(std::move(point));
      }
    }
    const QString saved = folder.filePath("big.krv");
    project->SaveFile(saved.toStdString());
    return saved;
  }();
  return path;
}

void BM_OpenProject(benchmark::State& state) {
  const QString file = ProjectFile();
  for (auto _ : state) {
    state.PauseTiming();
    auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
    state.ResumeTiming();
    window->OpenDocumentFile(file);
    state.PauseTiming();
    benchmark::DoNotOptimize(
        window->findChild<korvel::ui::TfrmMObjTreeView*>("frmRootTreeView")->Model()->rowCount());
    window.reset();
    state.ResumeTiming();
  }
  state.counters["point_files"] = kLayers * kFiles;
  state.counters["points"] = kLayers * kFiles * kPoints;
}

void BM_RefreshUnchanged(benchmark::State& state) {
  auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
  window->OpenDocumentFile(ProjectFile());
  for (auto _ : state)
    window->acRefreshDataExecute();
}

BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  QDir::setCurrent(config.path());
  shell::RegisterKVUiClasses();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
