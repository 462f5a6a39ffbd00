// Korvel next to the speed of the disk: each job of korvel-cli timed side by side with a
// floor, a minimal program doing the same work, in alternating child processes; the medians
// of the runs and their ratio are printed.
//
//   export   korvel-cli export of W (10 point files of 100,000 points with heights, one
//            layer, default options) against a writer of the same bytes: read and parse
//            the files, format the entities, write in 1 MB chunks, fsync. The two outputs
//            must be byte-identical (checked; a difference fails the run). Targets: ratio
//            <= 1.3, peak <= 240 bytes per point.
//   check    korvel-cli check of a file of 1,000,000 lines against reading it and parsing
//            every line with from_chars. Target: ratio <= 2.
//   registry korvel-cli project convert of a project of 100 layers x 100 point files
//            (.krv) into the registry store and back, against the same into XML and back.
//            Target: ratio <= 2.
//
//   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BENCHMARKS=ON
//   cmake --build build --target bench_disk korvel-cli
//   build/bench/bench_disk --cli=build/src/app/korvel-cli [--runs=5] [--dir=PATH]
//                          [--only=export|check|registry]
//
// The workload goes to --dir (kept) or a temporary folder (removed). The registry store of
// the children lies in that folder too (XDG_CONFIG_HOME). Wall time is measured by the
// parent, CPU time (user + system) and peak memory (ru_maxrss) are the child's.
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
constexpr int kFilesPerLayer = 100;
const std::string kLayerName = "Пункты";

std::string ReadWhole(const std::string& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---------------------------------------------------------------- the floors (children)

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

// The floor of the export: the same bytes as korvel-cli export with the default options
// (X and Y swapped, flat, labels 2 high at +1,+0.5 and +1,-2.5, heights with 2 decimals).
int FloorExport(const std::string& output, const std::vector<std::string>& inputs) {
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

// The floor of check: read the file, parse every line.
int FloorCheck(const std::string& input) {
  const std::string text = ReadWhole(input);
  std::int64_t good = 0;
  ForEachLine(text, [&](std::string_view line) {
    std::string_view name;
    double v[3];
    good += ParseLine(line, name, v) ? 1 : 0;
  });
  std::printf("%lld\n", static_cast<long long>(good));
  return good == 0 ? 1 : 0;
}

// ---------------------------------------------------------------- the parent

using bench::RunChild;
using TRun = bench::TChildRun;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TSeries {
  std::vector<double> wall, cpu, peak;
  void Add(const TRun& run) {
    wall.push_back(run.wall);
    cpu.push_back(run.Cpu());
    peak.push_back(run.peak);
  }
};

// Runs the two jobs `runs` times in turn and prints their medians and the ratios.
void Compare(const char* title, const char* floorName, int runs,
             const std::function<TRun()>& korvel, const std::function<TRun()>& floor, double items,
             const char* target) {
  TSeries a, b;
  for (int i = 0; i < runs; ++i) {
    const TRun ka = korvel();
    const TRun fb = floor();
    if (ka.status > 1 || fb.status > 1)
      std::printf("  run %d: exit %d (korvel), %d (floor)\n", i + 1, ka.status, fb.status);
    a.Add(ka);
    b.Add(fb);
  }
  const auto line = [items](const char* who, const TSeries& s) {
    std::printf("  %-7s wall %6.2f s  cpu %6.2f s  peak %7.1f MB", who, Median(s.wall),
                Median(s.cpu), Median(s.peak) / 1e6);
    if (items > 0) std::printf(" = %.1f bytes per point", Median(s.peak) / items);
    std::printf("\n");
  };
  std::printf("%s (medians of %d paired runs)\n", title, runs);
  line("korvel", a);
  line(floorName, b);
  std::printf("  ratio    wall %.2f  cpu %.2f  (target %s)\n", Median(a.wall) / Median(b.wall),
              Median(a.cpu) / Median(b.cpu), target);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--floor-export") == 0)
    return FloorExport(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  if (argc == 3 && std::strcmp(argv[1], "--floor-check") == 0) return FloorCheck(argv[2]);

  std::string cli;
  std::string dirOption;
  std::string only;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
    if (std::strncmp(argv[i], "--cli=", 6) == 0) cli = argv[i] + 6;
    if (std::strncmp(argv[i], "--dir=", 6) == 0) dirOption = argv[i] + 6;
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  }
  if (cli.empty()) {
    std::fprintf(stderr,
                 "usage: %s --cli=PATH/korvel-cli [--runs=N] [--dir=PATH]"
                 " [--only=export|check|registry]\n",
                 argv[0]);
    return 2;
  }
  cli = fs::absolute(cli).string();
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const bool keep = !dirOption.empty();
  const fs::path dir =
      keep ? fs::path(dirOption)
           : fs::temp_directory_path() / ("korvel-bench-disk-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto at = [&dir](const std::string& name) { return (dir / name).string(); };
  ::setenv("XDG_CONFIG_HOME", at("config").c_str(), 1);

  // Each job makes its own workload; --only runs one of them.
  const auto wants = [&only](std::string_view job) { return only.empty() || only == job; };

  // Export of W.
  if (wants("export")) {
    std::vector<std::string> inputs;
    for (int i = 0; i < kFiles; ++i) {
      inputs.push_back(at("points" + std::to_string(i + 1) + ".txt"));
      bench::WritePointFile(inputs.back(), kPointsPerFile,
                            bench::kWorkloadSeed + static_cast<unsigned>(i));
    }
    std::vector<std::string> cliArgs{cli, "export", "-o", at("export.dxf"), "--layer", kLayerName};
    cliArgs.insert(cliArgs.end(), inputs.begin(), inputs.end());
    std::vector<std::string> floorArgs{self, "--floor-export", at("floor.dxf")};
    floorArgs.insert(floorArgs.end(), inputs.begin(), inputs.end());
    Compare(
        "export of W: korvel-cli export against parse + format + 1 MB writes + fsync", "floor",
        runs, [&] { return RunChild(cliArgs); }, [&] { return RunChild(floorArgs); },
        static_cast<double>(kFiles * kPointsPerFile), "ratio <= 1.3, peak <= 240 B/point");
    const bool same = ReadWhole(at("export.dxf")) == ReadWhole(at("floor.dxf"));
    std::printf("  output %.1f MB, korvel and floor %s\n",
                static_cast<double>(fs::file_size(at("export.dxf"))) / 1e6,
                same ? "byte-identical" : "DIFFER");
    if (!same) return 1;
  }
  // Check of a million lines.
  if (wants("check")) {
    const std::string big = at("million.txt");
    bench::WritePointFile(big, kCheckLines);
    Compare(
        "check of 1,000,000 lines: korvel-cli check against read + from_chars", "floor", runs,
        [&] {
          return RunChild({cli, "check", big});
        },
        [&] {
          return RunChild({self, "--floor-check", big});
        },
        0, "ratio <= 2");
  }
  if (!wants("registry")) {
    if (!keep) fs::remove_all(dir);
    return 0;
  }
  // The project through the registry store and through XML.
  const std::string project = at("project.krv");
  bench::MakeProject(kLayers, kFilesPerLayer)->SaveFile(project);
  const std::string store = at("config/korvel/registry.sqlite");
  const std::string key = "registry:Software\\KorvelBench\\Project";
  Compare(
      "project of 100 x 100 into the registry store, against into XML", "xml", runs,
      [&] {
        fs::remove(store);
        return RunChild({cli, "project", "convert", project, key});
      },
      [&] {
        return RunChild({cli, "project", "convert", project, at("project.xml")});
      },
      0, "ratio <= 2");
  Compare(
      "project of 100 x 100 out of the registry store, against out of XML", "xml", runs,
      [&] {
        return RunChild({cli, "project", "convert", key, at("from-registry.krv")});
      },
      [&] {
        return RunChild({cli, "project", "convert", at("project.xml"), at("from-xml.krv")});
      },
      0, "ratio <= 2");
  const bool same = ReadWhole(at("from-registry.krv")) == ReadWhole(at("from-xml.krv"));
  std::printf("  projects read back from both %s\n", same ? "identical" : "DIFFER");

  if (!keep) fs::remove_all(dir);
  return same ? 0 : 1;
}
