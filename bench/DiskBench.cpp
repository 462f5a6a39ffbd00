// Korvel next to the speed of the disk: each job of korvel-cli timed side by side with a
// floor, a minimal program doing the same work, in alternating child processes; the medians
// of the runs and of the ratios taken run by run are printed, with whether the target holds.
//
//   export   korvel-cli export of W (10 point files of 100,000 points with heights, one
//            layer, default options) against bench_floor export (MinimalFloor.cpp), a
//            program written only for this job that shares no code with Korvel: one read
//            per file, from_chars, to_chars into one 1 MB buffer, write, fsync. A second
//            line, the writer floor, writes the same bytes through Korvel's own DXF writer
//            (TMDXFile, TDXFWriter, the entity writers), to tell the cost of the writer from
//            that of the rest. The three outputs must be byte-identical (a difference fails
//            the run). Targets: wall <= 1.15 x floor, peak <= 200 bytes per point.
//   check    korvel-cli check of a file of 1,000,000 lines against bench_floor check: one
//            read and every line parsed with from_chars. Target: wall <= 1.5 x floor.
//   registry korvel-cli project convert of a project of 100 layers x 100 point files
//            (.krv) into the registry store and back, against the same into XML and back.
//            Target: wall <= 2 x XML.
//
//   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BENCHMARKS=ON
//   cmake --build build --target bench_disk bench_floor korvel-cli
//   build/bench/bench_disk --cli=build/src/app/korvel-cli [--runs=7] [--dir=PATH]
//                          [--only=export|check|registry] [--floor=PATH/bench_floor]
//
// The workload goes to --dir (kept) or a temporary folder (removed). The registry store of
// the children lies in that folder too (XDG_CONFIG_HOME). Wall time is measured by the
// parent, CPU time (user + system) and peak memory (ru_maxrss) are the child's. Exit status:
// 0 every target met, 1 a run failed or outputs differ, 2 usage, 3 a target missed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ChildRun.h"
#include "Workload.h"
#include "base/Format.h"
#include "base/Numbers.h"
#include "dxf/MDXFile.h"
#include "points/KV_Data.h"

using namespace korvel;

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10;
constexpr std::int64_t kPointsPerFile = 100'000;
constexpr std::int64_t kCheckLines = 1'000'000;
constexpr int kLayers = 100;
constexpr double kExportWallRatio = 1.15;
constexpr double kExportBytesPerPoint = 200;
constexpr double kCheckWallRatio = 1.5;
constexpr double kRegistryWallRatio = 2;
constexpr int kFilesPerLayer = 100;
const std::string kLayerName = "Пункты";

std::string ReadWhole(const std::string& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the two files hold the same bytes, compared a megabyte at a time.
bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream one(ToPath(a), std::ios::binary);
  std::ifstream two(ToPath(b), std::ios::binary);
  if (!one || !two) return false;
  std::vector<char> x(1 << 20), y(1 << 20);
  while (one && two) {
    one.read(x.data(), static_cast<std::streamsize>(x.size()));
    two.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (one.gcount() != two.gcount() ||
        std::memcmp(x.data(), y.data(), static_cast<std::size_t>(one.gcount())) != 0)
      return false;
  }
  return one.eof() && two.eof();
}

// ---------------------------------------------------------------- the writer floor (a child)

// One parsed line "name X Y height"; false for a line that is not one.
bool ParseLine(std::string_view line, std::string_view& name, double (&v)[3]) {
  const char* p = line.data();
  const char* end = p + line.size();
  const char* space = static_cast<const char*>(std::memchr(p, ' ', line.size()));
  if (!space) return false;
  name = std::string_view(p, static_cast<std::size_t>(space - p));
  p = space;
  for (double& value : v) {
    while (p < end && *p == ' ')
      ++p;
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc()) return false;
    p = result.ptr;
  }
  return true;
}

// Calls `line` for every line of `text` after the first (the number of points).
template <class Visit>
void ForEachLine(std::string_view text, Visit&& line) {
  std::size_t at = text.find('\n');
  at = at == std::string_view::npos ? text.size() : at + 1;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::size_t stop = end;
    if (stop > at && text[stop - 1] == '\r') --stop;
    line(text.substr(at, stop - at));
    at = end + 1;
  }
}

class TFdSink : public TDXFSink {
 public:
  explicit TFdSink(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n <= 0) throw std::runtime_error("write failed");
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
};

// The writer floor of the export: the same bytes as korvel-cli export with the default
// options (X and Y swapped, flat, labels 2 high at +1,+0.5 and +1,-2.5, heights with 2
// decimals), written through Korvel's DXF writer.
int WriterFloorExport(const std::string& output, const std::vector<std::string>& inputs) {
  const std::string layer = DxfName(kLayerName, kDXFMaxValueBytes - 7);
  const std::string names = layer + "_Name";
  const std::string heights = layer + "_Height";
  // The sections before ENTITIES, from the drawing's own writer (a few kilobytes).
  std::vector<std::string> blocks;
  std::string head;
  {
    const TDXFDrawInfo info("", false);
    TMDXFile dxf(&info);
    for (const std::string& input : inputs) {
      blocks.push_back(FromPath(ToPath(input).stem()));
      dxf.Blocks().AddBlock(layer, blocks.back(), 0, 0).Entities().AddCircle(0, 0, 0.25);
    }
    TDXFStringSink text;
    dxf.SaveTo(text);
    head = text.Text().substr(0, text.Text().find("ENTITIES\r\n") + 10);
  }
  const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 3;
  TFdSink sink(fd);
  const TDXFDrawInfo info("", false);
  TMDXFile dxf(&info);
  dxf.WriteUsing(sink, [&] {
    TDXFWriter& out = dxf.Output();
    out.Line(std::string_view(head).substr(0, head.size() - 2));
    for (std::size_t f = 0; f < inputs.size(); ++f) {
      const std::string text = ReadWhole(inputs[f]);
      ForEachLine(text, [&](std::string_view line) {
        std::string_view name;
        double v[3];
        if (!ParseLine(line, name, v)) return;
        const double x = v[1];
        const double y = v[0];
        char label[64];
        const auto fixed =
            std::to_chars(label, label + sizeof label, v[2], std::chars_format::fixed, 2);
        TDXFInsBlock::WriteLines(dxf, layer, false, blocks[f], x, y, 0, 0);
        TDXFText::WriteLines(dxf, names, false, 2, x + 1, y + 0.5, 0, 0, name);
        TDXFText::WriteLines(dxf, heights, false, 2, x + 1, y - 2.5, 0, 0,
                             std::string_view(label, static_cast<std::size_t>(fixed.ptr - label)));
      });
    }
    out.Group("0", "ENDSEC");
    out.Group("0", "EOF");
  });
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced ? 0 : 4;
}

// ---------------------------------------------------------------- the parent

using bench::RunChild;
using TRun = bench::TChildRun;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The runs of one command and their ratios to those of the first floor, run by run.
struct TSeries {
  TSeries(const char* name, std::function<TRun()> job) : who(name), run(std::move(job)) {}
  const char* who;
  std::function<TRun()> run;
  std::vector<double> wall, cpu, peak, wallRatio, cpuRatio;
  int failed = 0;
  void Add(const TRun& r) {
    wall.push_back(r.wall);
    cpu.push_back(r.Cpu());
    peak.push_back(r.peak);
    failed += r.status > 1 ? 1 : 0;
  }
};

// What a comparison is held to: the most the median ratio of wall times to the first floor
// may be, and the most peak bytes per item (none: 0).
struct TTarget {
  double wallRatio = 0;
  double bytesPerItem = 0;
};

// Runs korvel (the first series) and the floors in turn, `runs` times, and prints the
// medians of each, the medians of the ratios to the first floor taken run by run (paired,
// so that a drift of the machine's speed cancels) and whether the target holds. False when
// it does not hold or a run failed.
bool Compare(const char* title, int runs, std::vector<TSeries> series, double items,
             const TTarget& target) {
  for (int i = 0; i < runs; ++i) {
    for (TSeries& s : series)
      s.Add(s.run());
    const TSeries& floor = series[1];
    for (TSeries& s : series) {
      s.wallRatio.push_back(s.wall.back() / floor.wall.back());
      s.cpuRatio.push_back(s.cpu.back() / floor.cpu.back());
    }
  }
  std::printf("%s (medians of %d paired runs)\n", title, runs);
  bool failed = false;
  for (const TSeries& s : series) {
    std::printf("  %-12s wall %6.3f s  cpu %6.3f s  peak %7.1f MB", s.who, Median(s.wall),
                Median(s.cpu), Median(s.peak) / 1e6);
    if (items > 0) std::printf(" = %5.1f B/point", Median(s.peak) / items);
    if (&s != &series[1])
      std::printf("  ratio wall %.3f cpu %.3f", Median(s.wallRatio), Median(s.cpuRatio));
    if (s.failed) std::printf("  FAILED %d runs", s.failed);
    std::printf("\n");
    failed = failed || s.failed != 0;
  }
  const double ratio = Median(series[0].wallRatio);
  const double bytes = Median(series[0].peak) / items;
  const bool met =
      ratio <= target.wallRatio && (target.bytesPerItem <= 0 || bytes <= target.bytesPerItem);
  std::printf("  target: wall <= %.2f x %s", target.wallRatio, series[1].who);
  if (target.bytesPerItem > 0) std::printf(", peak <= %.0f B/point", target.bytesPerItem);
  std::printf(": %s\n", met ? "met" : "MISSED");
  std::fflush(stdout);
  return met && !failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--floor-export") == 0)
    return WriterFloorExport(argv[2], std::vector<std::string>(argv + 3, argv + argc));

  std::string cli;
  std::string floorProgram;
  std::string dirOption;
  std::string only;
  int runs = 7;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
    if (std::strncmp(argv[i], "--cli=", 6) == 0) cli = argv[i] + 6;
    if (std::strncmp(argv[i], "--floor=", 8) == 0) floorProgram = argv[i] + 8;
    if (std::strncmp(argv[i], "--dir=", 6) == 0) dirOption = argv[i] + 6;
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  }
  if (cli.empty()) {
    std::fprintf(stderr,
                 "usage: %s --cli=PATH/korvel-cli [--floor=PATH/bench_floor] [--runs=N]"
                 " [--dir=PATH] [--only=export|check|registry]\n",
                 argv[0]);
    return 2;
  }
  cli = fs::absolute(cli).string();
  const fs::path self = fs::read_symlink("/proc/self/exe");
  floorProgram = floorProgram.empty() ? (self.parent_path() / "bench_floor").string()
                                      : fs::absolute(floorProgram).string();
  if (!fs::exists(floorProgram)) {
    std::fprintf(stderr, "%s: no floor program at %s (--floor=PATH)\n", argv[0],
                 floorProgram.c_str());
    return 2;
  }
  const bool keep = !dirOption.empty();
  const fs::path dir =
      keep ? fs::path(dirOption)
           : fs::temp_directory_path() / ("korvel-bench-disk-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto at = [&dir](const std::string& name) { return (dir / name).string(); };
  ::setenv("XDG_CONFIG_HOME", at("config").c_str(), 1);

  // Each job makes its own workload; --only runs one of them.
  const auto wants = [&only](std::string_view job) { return only.empty() || only == job; };
  bool failed = false;  // a run failed or outputs differ
  bool missed = false;  // a target was missed

  // Export of W.
  if (wants("export")) {
    std::vector<std::string> inputs;
    for (int i = 0; i < kFiles; ++i) {
      inputs.push_back(at("points" + std::to_string(i + 1) + ".txt"));
      bench::WritePointFile(inputs.back(), kPointsPerFile,
                            bench::kWorkloadSeed + static_cast<unsigned>(i));
    }
    const auto with = [&inputs](std::vector<std::string> args) {
      args.insert(args.end(), inputs.begin(), inputs.end());
      return args;
    };
    const auto cliArgs = with({cli, "export", "-o", at("export.dxf"), "--layer", kLayerName});
    const auto floorArgs = with({floorProgram, "export", at("floor.dxf")});
    const auto writerArgs = with({self.string(), "--floor-export", at("writer-floor.dxf")});
    const bool met = Compare(
        "export of W: korvel-cli export against minimal programs (1 MB writes, fsync)", runs,
        {{"korvel", [&] { return RunChild(cliArgs); }},
         {"floor", [&] { return RunChild(floorArgs); }},
         {"writer floor", [&] { return RunChild(writerArgs); }}},
        static_cast<double>(kFiles * kPointsPerFile), {kExportWallRatio, kExportBytesPerPoint});
    missed = missed || !met;
    const bool same = SameBytes(at("export.dxf"), at("floor.dxf"));
    const bool sameWriter = SameBytes(at("export.dxf"), at("writer-floor.dxf"));
    std::printf("  output %.1f MB; korvel and floor %s, korvel and writer floor %s\n",
                static_cast<double>(fs::file_size(at("export.dxf"))) / 1e6,
                same ? "byte-identical" : "DIFFER", sameWriter ? "byte-identical" : "DIFFER");
    failed = failed || !same || !sameWriter;
  }
  // Check of a million lines.
  if (wants("check")) {
    const std::string big = at("million.txt");
    bench::WritePointFile(big, kCheckLines);
    const bool met =
        Compare("check of 1,000,000 lines: korvel-cli check against one read + from_chars", runs,
                {{"korvel",
                  [&] {
                    return RunChild({cli, "check", big});
                  }},
                 {"floor",
                  [&] {
                    return RunChild({floorProgram, "check", big});
                  }}},
                static_cast<double>(kCheckLines), {kCheckWallRatio, 0});
    missed = missed || !met;
  }
  if (wants("registry")) {
    // The project through the registry store and through XML.
    const std::string project = at("project.krv");
    bench::MakeProject(kLayers, kFilesPerLayer)->SaveFile(project);
    const std::string store = at("config/korvel/registry.sqlite");
    const std::string key = "registry:Software\\KorvelBench\\Project";
    bool met = Compare("project of 100 x 100 into the registry store, against into XML", runs,
                       {{"registry",
                         [&] {
                           fs::remove(store);
                           return RunChild({cli, "project", "convert", project, key});
                         }},
                        {"xml",
                         [&] {
                           return RunChild({cli, "project", "convert", project, at("project.xml")});
                         }}},
                       0, {kRegistryWallRatio, 0});
    met =
        Compare(
            "project of 100 x 100 out of the registry store, against out of XML", runs,
            {{"registry",
              [&] {
                return RunChild({cli, "project", "convert", key, at("from-registry.krv")});
              }},
             {"xml",
              [&] {
                return RunChild({cli, "project", "convert", at("project.xml"), at("from-xml.krv")});
              }}},
            0, {kRegistryWallRatio, 0}) &&
        met;
    missed = missed || !met;
    const bool same = SameBytes(at("from-registry.krv"), at("from-xml.krv"));
    std::printf("  projects read back from both %s\n", same ? "identical" : "DIFFER");
    failed = failed || !same;
  }
  if (!keep) fs::remove_all(dir);
  return failed ? 1 : missed ? 3 : 0;
}
