// Saving and opening a project of 100 layers with 100 point files each (10,101 objects;
// the point files are not read) through the project file, as the main window does with
// SaveFile and OpenFile. The save includes the temporary file, its flush to disk and the
// rename; the open includes the trial load into a fresh project that protects the
// document. Target: both under 0.2 s.
//
//   cmake -S . -B build-store-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BENCHMARKS=ON
//   cmake --build build-store-rel --target bench_store && build-store-rel/bench/bench_store
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Workload.h"
#include "points/KV_Data.h"

namespace {

using namespace korvel;

constexpr int kLayers = 100;
constexpr int kFilesPerLayer = 100;

std::unique_ptr<TKV_Project> MakeProject() { return bench::MakeProject(kLayers, kFilesPerLayer); }

std::string ProjectPath() {
  return (std::filesystem::temp_directory_path() / "korvel-bench-store.krv").string();
}

void Report(benchmark::State& state) {
  state.counters["objects"] = 1 + kLayers + kLayers * kFilesPerLayer;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(ProjectPath()));
  state.SetItemsProcessed(state.iterations() * (1 + kLayers + kLayers * kFilesPerLayer));
}

void BM_SaveProject(benchmark::State& state) {
  auto project = MakeProject();
  const std::string path = ProjectPath();
  for (auto _ : state)
    project->SaveFile(path);
  Report(state);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_OpenProject(benchmark::State& state) {
  const std::string path = ProjectPath();
  MakeProject()->SaveFile(path);
  auto document = NewObject<TKV_Project>();
  for (auto _ : state) {
    document->OpenFile(path);
    benchmark::DoNotOptimize(document->Count());
  }
  Report(state);
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
