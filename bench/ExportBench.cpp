// The whole export job: one layer of 10 point files of 100,000 points each (1,000,000
// points with heights, about 40 MB of point files and 257 MB of DXF), read and written as
// one DXF drawing with the default options (X and Y swapped, flat). Targets (Release):
// under 2.5 s for the job and under 400 bytes of peak memory per point.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BENCHMARKS=ON
//   cmake --build build-rel --target bench_export korvel-cli
//   build-rel/bench/bench_export --cli=build-rel/src/app/korvel-cli
//
// Options: --files=N and --points=N change the workload; --dir=PATH writes it there and
// keeps it (otherwise a temporary folder is used and removed); --cli=PATH also runs that
// korvel-cli on the workload, three times, and reports each run's wall time and peak
// memory (the child's ru_maxrss). The other options are Google Benchmark's.
//
// The files are generated with a fixed seed, so every run sees the same bytes. Before the
// timed runs the program does the job once in a fresh state and reports the growth of its
// peak resident set divided by the number of points. The timed job builds the project,
// reads the files, exports and frees everything, as korvel-cli export does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "PeakMemory.h"
#include "Workload.h"
#include "base/FileTime.h"
#include "points/KV_Data.h"

using namespace korvel;

namespace {

int g_files = 10;
std::int64_t g_pointsPerFile = 100'000;
std::vector<std::string> g_paths;
std::string g_output;
double g_peakBytesPerPoint = 0;  // measured once in main, before the timed runs

// The job: a project with one layer holding every file, read, exported, freed. Returns the
// number of points exported.
std::int64_t RunJob() {
  auto project = NewObject<TKV_Project>();
  auto* layer = project->Add(NewObject<TKV_DxfLayer>(project.get()));
  layer->SetName("Пункты");
  std::int64_t points = 0;
  for (const std::string& path : g_paths) {
    auto* file = layer->Add(NewObject<TKV_PointFile>(layer));
    file->OpenFile(path);
    file->SetNameFromFile();
    points += file->Points().Count();
  }
  project->ExportToDxf(g_output);
  return points;
}

void BM_ExportJob(benchmark::State& state) {
  const std::int64_t expected = g_files * g_pointsPerFile;
  for (auto _ : state) {
    if (RunJob() != expected) state.SkipWithError("the files did not read as expected");
  }
  state.counters["peak_bytes_per_point"] = g_peakBytesPerPoint;
  state.SetItemsProcessed(state.iterations() * expected);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(ToPath(g_output))));
}
BENCHMARK(BM_ExportJob)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

// Runs korvel-cli export on the workload as a child process; prints its wall time and peak
// memory.
void TimeCli(const std::string& cli, std::int64_t points) {
  std::vector<std::string> args{cli, "export", "-o", g_output, "--layer", "Пункты"};
  args.insert(args.end(), g_paths.begin(), g_paths.end());
  for (int run = 1; run <= 3; ++run) {
    const bench::TChildRun r = bench::RunChild(args, false);
    std::printf(
        "korvel-cli export, run %d: exit %d, %.2f s wall, %.2f s user, %.2f s system, "
        "peak %.1f MB = %.1f bytes per point\n",
        run, r.status, r.wall, r.user, r.system, r.peak / 1e6,
        r.peak / static_cast<double>(points));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dirOption;
  std::string cli;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--files=", 8) == 0) g_files = std::atoi(argv[i] + 8);
    if (std::strncmp(argv[i], "--points=", 9) == 0) g_pointsPerFile = std::atoll(argv[i] + 9);
    if (std::strncmp(argv[i], "--dir=", 6) == 0) dirOption = argv[i] + 6;
    if (std::strncmp(argv[i], "--cli=", 6) == 0) cli = argv[i] + 6;
  }
  const bool keep = !dirOption.empty();
  const auto dir = keep ? ToPath(dirOption)
                        : std::filesystem::temp_directory_path() /
                              ("korvel-bench-export-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::uintmax_t inputBytes = 0;
  for (int i = 0; i < g_files; ++i) {
    g_paths.push_back(FromPath(dir / ("points" + std::to_string(i + 1) + ".txt")));
    bench::WritePointFile(g_paths.back(), g_pointsPerFile,
                          bench::kWorkloadSeed + static_cast<unsigned>(i));
    inputBytes += std::filesystem::file_size(ToPath(g_paths.back()));
  }
  g_output = FromPath(dir / "export.dxf");
  const std::int64_t points = g_files * g_pointsPerFile;

  // Peak memory of one job, measured before anything else has used the heap.
  {
    const std::int64_t before = bench::PeakRss();
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t exported = RunJob();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::int64_t after = bench::PeakRss();
    g_peakBytesPerPoint = static_cast<double>(after - before) / static_cast<double>(points);
    std::printf("workload: %d files, %lld points, %.1f MB of point files\n", g_files,
                static_cast<long long>(points), static_cast<double>(inputBytes) / 1e6);
    std::printf("exported: %lld points, %.1f MB of DXF, first job %.2f s\n",
                static_cast<long long>(exported),
                static_cast<double>(std::filesystem::file_size(ToPath(g_output))) / 1e6, seconds);
    std::printf("peak memory of one job: %.1f MB, %.1f bytes per point (target < 400)\n",
                static_cast<double>(after - before) / 1e6, g_peakBytesPerPoint);
  }
  if (!cli.empty()) TimeCli(cli, points);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!keep) std::filesystem::remove_all(dir);
  return 0;
}
