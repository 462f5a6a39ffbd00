// The drawing preview with 1,000,000 points (100 point files of 10,000 points in 10 layers,
// spread over 10 km x 10 km): the first paint (the scene built from the project, the
// drawing fitted in and painted into a 1000 x 700 picture), a pan step of 10 pixels and a
// zoom step at that scale, and a pan step zoomed in where markers and labels are drawn.
// Runs on Qt's offscreen platform.
//
//   build/bench/bench_preview [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>
#include <string>

#include "korvel/ui/KV_Preview.h"
#include "points/KV_Project.h"

namespace {

using namespace korvel;

constexpr int kLayers = 10;
constexpr int kFilesPerLayer = 10;
constexpr int kPointsPerFile = 10000;

// The project of the workload, read once from generated text.
TKV_Project& Project() {
  static const std::unique_ptr<TKV_Project> project = [] {
    auto result = NewObject<TKV_Project>();
    std::uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) / double(1u << 24);
    };
    for (int l = 0; l < kLayers; ++l) {
      auto* layer = static_cast<TKV_DxfLayer*>(result->AddNew());
      layer->SetName("L" + std::to_string(l));
      for (int f = 0; f < kFilesPerLayer; ++f) {
        std::string text = std::to_string(kPointsPerFile) + "\n";
        for (int p = 0; p < kPointsPerFile; ++p)
          text += "pt" + std::to_string(p) + ' ' + std::to_string(6000000 + next() * 10000) + ' ' +
                  std::to_string(400000 + next() * 10000) + " 150.25\n";
        auto file = NewObject<TKV_PointFile>(layer);
        file->SetName("f" + std::to_string(f));
        file->ReadText(std::move(text));
        layer->Add(std::move(file));
      }
    }
    return result;
  }();
  return *project;
}

void Paint(shell::TfrKV_Preview& preview, QImage& image) { preview.render(&image); }

void BM_PreviewFirstPaint(benchmark::State& state) {
  TKV_Project& project = Project();
  QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    auto preview = std::make_unique<shell::TfrKV_Preview>(nullptr);
    preview->resize(1000, 700);
    state.ResumeTiming();
    preview->ShowObject(&project);
    Paint(*preview, image);
    state.PauseTiming();
    preview.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = kLayers * kFilesPerLayer * kPointsPerFile;
}

// One step of the view after the first paint: `zoom` times the fitted scale, then steps of
// 10 pixels to the right (or zoom steps of one wheel notch).
void ViewSteps(benchmark::State& state, double zoom, bool zoomSteps) {
  shell::TfrKV_Preview preview(nullptr);
  preview.resize(1000, 700);
  preview.ShowObject(&Project());
  QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
  Paint(preview, image);
  preview.ZoomAt(QPointF(500, 350), zoom);
  int step = 0;
  for (auto _ : state) {
    if (zoomSteps)
      preview.ZoomAt(QPointF(500, 350), ++step % 2 ? 1.25 : 0.8);
    else
      preview.PanBy(QPointF(10, 0));
    Paint(preview, image);
  }
}

void BM_PreviewPanStepFitted(benchmark::State& state) { ViewSteps(state, 1, false); }
void BM_PreviewZoomStepFitted(benchmark::State& state) { ViewSteps(state, 1, true); }
// 1,000 times the fitted scale: a few metres across, markers and labels drawn.
void BM_PreviewPanStepLabelled(benchmark::State& state) { ViewSteps(state, 1000, false); }

BENCHMARK(BM_PreviewFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreviewPanStepFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewZoomStepFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPanStepLabelled)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
