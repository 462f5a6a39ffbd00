// Creating, naming and appending a million managed objects to a list, then destroying the
// list. Reports time per run and, as counters, the peak memory growth per object.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BENCHMARKS=ON
//   cmake --build build-rel --target bench_objects && build-rel/bench/bench_objects
#include <benchmark/benchmark.h>

#include <string>

#include "PeakMemory.h"
#include "model/MObject.h"

namespace {

using namespace korvel;

void BM_CreateNameAppendDestroy(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  // 0: short names as surveyors give points ("P123456", held inside the string);
  // 1: long Cyrillic names ("Точка 123456", 17 bytes of UTF-8, one more allocation each).
  const std::string prefix = state.range(1) == 0 ? "P" : "Точка ";
  // The first run in the process sets the peak; later runs reuse its memory.
  static std::int64_t firstPeakGrowth = -1;
  for (auto _ : state) {
    const std::int64_t before = bench::PeakRss();
    auto list = NewObject<TMObjectList>();
    list->SetItemClass(TMObject::StaticClass());
    for (std::int32_t i = 0; i < count; ++i) {
      TMObject* object = list->AddNew();
      object->SetName(prefix + std::to_string(i));
    }
    if (firstPeakGrowth < 0) firstPeakGrowth = bench::PeakRss() - before;
    benchmark::DoNotOptimize(list->Count());
    list.reset();
  }
  state.counters["objects"] = static_cast<double>(count);
  state.counters["peak_bytes_per_object"] = static_cast<double>(firstPeakGrowth) / count;
  state.SetItemsProcessed(state.iterations() * count);
}

// One iteration: the peak memory figure is that of a fresh process.
// Peak memory: run one case per process with --benchmark_filter, since the first run in a
// process sets the peak and later runs reuse its memory.
BENCHMARK(BM_CreateNameAppendDestroy)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void BM_NewGuid(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(NewGUID());
}
BENCHMARK(BM_NewGuid);

}  // namespace

BENCHMARK_MAIN();
