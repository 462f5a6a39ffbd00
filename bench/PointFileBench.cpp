// Reading a point file of 1,000,000 lines "name X Y height" (about 40 MB) into a
// TKV_PointFile. Targets (Release): under 1.0 s per read and under 250 bytes of peak
// memory per point.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BENCHMARKS=ON
//   cmake --build build-rel --target bench_points && build-rel/bench/bench_points
//   (--lines=N changes the size; the other options are Google Benchmark's)
//
// Before the timed runs, the program reads the file once in a fresh state and reports the
// growth of its peak resident set (getrusage ru_maxrss) divided by the number of points:
// everything the read holds at its high point (file bytes, line offsets, point objects,
// the list) plus allocator overhead.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "PeakMemory.h"
#include "Workload.h"
#include "base/FileTime.h"
#include "points/KV_PointFile.h"

using namespace korvel;

namespace {

std::int64_t g_lines = 1'000'000;
std::string g_path;
double g_peakBytesPerPoint = 0;  // measured once in main, before the timed runs

void BM_ReadPointFile(benchmark::State& state) {
  for (auto _ : state) {
    auto file = NewObject<TKV_PointFile>();
    file->OpenFile(g_path);
    if (file->Points().Count() != g_lines || file->ErrorCount() != 0)
      state.SkipWithError("the file did not read as expected");
    state.PauseTiming();  // freeing the points is not part of the read
    file.reset();
    state.ResumeTiming();
  }
  state.counters["peak_bytes_per_point"] = g_peakBytesPerPoint;
  state.SetItemsProcessed(state.iterations() * g_lines);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(ToPath(g_path))));
}
BENCHMARK(BM_ReadPointFile)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--lines=", 8) == 0) g_lines = std::atoll(argv[i] + 8);
  const auto dir = std::filesystem::temp_directory_path() /
                   ("korvel-bench-points-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  g_path = FromPath(dir / "points.txt");
  bench::WritePointFile(g_path, g_lines);
  const auto fileSize = std::filesystem::file_size(ToPath(g_path));

  // Peak memory of one read, measured before anything else has used the heap for points.
  {
    const std::int64_t before = bench::PeakRss();
    auto file = NewObject<TKV_PointFile>();
    file->OpenFile(g_path);
    const std::int64_t after = bench::PeakRss();
    g_peakBytesPerPoint = static_cast<double>(after - before) / static_cast<double>(g_lines);
    std::printf("points file: %lld lines, %llu bytes (%.1f bytes per line)\n",
                static_cast<long long>(g_lines), static_cast<unsigned long long>(fileSize),
                static_cast<double>(fileSize) / static_cast<double>(g_lines));
    std::printf("points read: %d, errors: %d\n", file->Points().Count(), file->ErrorCount());
    std::printf("peak memory of one read: %.1f MB, %.1f bytes per point (target < 250)\n",
                static_cast<double>(after - before) / 1e6, g_peakBytesPerPoint);
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
