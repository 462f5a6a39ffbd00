// korvel-cli export, end to end: the built program on fixture files. An independent reader
// (ezdxf) checks the drawing; the reports, exit statuses, options and the progress shown on
// a terminal are checked on the program's output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "dxf/NeedEzdxf.h"

using namespace korvel;
using namespace korvel::test;

namespace {

const std::string kData = KORVEL_TEST_DATA "/export/";
const std::string kPython = "/usr/bin/python3";
const std::string kDumpDxf = KORVEL_TEST_DATA "/dxf/dump_dxf.py";

Result Export(const std::vector<std::string>& args) {
  std::vector<std::string> all{"export"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(kCli, all);
}

#ifndef _WIN32
bool PythonHas(const std::string& module) {
  return std::filesystem::exists(kPython) &&
         RunProgram(kPython, {"-c", "import " + module}).status == 0;
}
#endif

class CliExport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
  }
  TempDir dir_;
};

// --- the drawing as ezdxf reads it

struct Point {
  const char* name;
  double x, y;  // as in the file
  double height;
  bool hasHeight;
  const char* label;  // the height label
};

struct File {
  const char* path;   // under tests/data/export
  const char* block;  // the block it must get
  std::vector<Point> points;
};

struct Layer {
  const char* name;
  const char* drawn;  // the layer name in the drawing
  std::vector<File> files;
};

// The project of the test: Cyrillic layer, file and point names, points with and without
// heights, a file whose lines all fail, and a file whose block name is taken already.
const std::vector<Layer> kProject = {
    {"Опорные.пункты",
     "Опорные_пункты",
     {{"пункты.txt",
       "пункты",
       {{"пп1021", 6001234.512, 401876.234, 152.418, true, "152.42"},
        {"Рп7", 6001102.745, 402317.019, 0, false, "0.00"},
        {"Ёж-3", -12.5, 1000, 0, true, "0.00"},
        {"T5", 10, 20, -1.005, true, "-1.00"}}},
      {"boundary.txt",
       "boundary",
       {{"B1", -100.25, 50, 0, false, "0.00"},
        {"B2", 0, 0, 7, true, "7.00"},
        {"B3", 1e-7, -2500000.5, 0, false, "0.00"}}}}},
    {"Граница-2",
     "Граница_2",
     {{"pts.txt", "pts", {{"P1", 100, 200, 15.3, true, "15.30"}}},
      {"failing.txt", "failing", {}},
      {"second/ПУНКТЫ.txt",
       "ПУНКТЫ_2",
       {{"ПУНКТЫ", 1, 2, 3, true, "3.00"}, {"x", 5, 6, 0, false, "0.00"}}}}},
};

std::string Real(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

std::string At(double x, double y, double z) { return Real(x) + "," + Real(y) + "," + Real(z); }

// What dump_dxf.py must print for the project.
std::string ExpectedDump(bool swapXY, bool use3D) {
  std::ostringstream out;
  out << "audit errors=0\n";
  for (const Layer& layer : kProject)
    for (const File& file : layer.files)
      out << "block " << file.block << " layer=" << layer.drawn << " base=" << At(0, 0, 0) << "\n"
          << "  CIRCLE layer=" << layer.drawn << " center=" << At(0, 0, 0) << " radius=0.250000\n";
  for (const Layer& layer : kProject)
    for (const File& file : layer.files)
      for (const Point& p : file.points) {
        const double dx = swapXY ? p.y : p.x;
        const double dy = swapXY ? p.x : p.y;
        const double z = use3D ? p.height : 0;
        out << "INSERT layer=" << layer.drawn << " block=" << file.block << " at=" << At(dx, dy, 0)
            << " rotation=0.000000\n"
            << "TEXT layer=" << layer.drawn << "_Name at=" << At(dx + 1, dy + 0.5, z)
            << " height=2.000000 rotation=0.000000 text=" << p.name << "\n"
            << "TEXT layer=" << layer.drawn << "_Height at=" << At(dx + 1, dy - 2.5, z)
            << " height=2.000000 rotation=0.000000 text=" << p.label << "\n";
      }
  return out.str();
}

std::vector<std::string> ProjectArgs() {
  std::vector<std::string> args;
  for (const Layer& layer : kProject) {
    args.push_back("--layer");
    args.push_back(layer.name);
    for (const File& file : layer.files)
      args.push_back(kData + file.path);
  }
  return args;
}

}  // namespace

TEST_F(CliExport, EzdxfReadsWhatWasExported) {
  KORVEL_NEED_EZDXF();
  struct Case {
    std::vector<std::string> flags;
    bool swapXY;
    bool use3D;
  };
  const Case cases[] = {
      {{}, true, false},
      {{"--swap-xy", "--3d"}, true, true},
      {{"--no-swap-xy"}, false, false},
      {{"--no-swap-xy", "--3d"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "swap " << c.swapXY << ", 3D " << c.use3D);
    const std::string dxf = dir_.Path("проект.dxf");
    std::vector<std::string> args = ProjectArgs();
    args.insert(args.end(), {"-o", dxf});
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const Result r = Export(args);
    EXPECT_EQ(1, r.status) << r.err;  // failing.txt has errors
    const Result dump = RunProgram(kPython, {kDumpDxf, dxf});
    ASSERT_EQ(0, dump.status) << dump.err;
    EXPECT_EQ(ExpectedDump(c.swapXY, c.use3D), dump.out);
  }
}

TEST_F(CliExport, ReportsAndExitStatuses) {
  const std::string dxf = dir_.Path("out.dxf");
  const std::string missing = kData + "missing.txt";
  const std::string missingReport =
      "korvel-cli: Ошибка работы с файлом \"" + missing + "\": Нет такого файла или каталога\n";
  const std::string failingReport =
      "failing (0 !-2)\n"
      "  Ошибка в строке 1 - нет имени точки\n"
      "  Ошибка в строке 2 - ошибка считывания значения X: abc\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::vector<std::string> blocks;  // of the DXF written; none when it must not be written
  };
  const Case cases[] = {
      {{"--layer", "A", kData + "pts.txt", "-o", dxf}, 0, "pts (1)\n", {"pts"}},
      {{"-o", dxf, "--layer", "A", kData + "pts.txt", kData + "failing.txt"},
       1,
       "pts (1)\n" + failingReport,
       {"pts", "failing"}},
      // A file that cannot be read stays in its layer without points; it outranks errors.
      {{"-o", dxf, "--layer", "A", kData + "failing.txt", "--layer", "B", missing},
       3,
       failingReport + missingReport,
       {"failing", "missing"}},
      // No layers at all: an empty drawing, when asked for.
      {{"-o", dxf, "--allow-empty"}, 0, "", {}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(ToPath(dxf));
    const Result r = Export(c.args);
    EXPECT_EQ(c.status, r.status) << c.err;
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ("", r.out);
    const std::string file = ReadBytes(dxf);
    ASSERT_TRUE(file.ends_with("0\r\nEOF\r\n")) << c.err;
    std::vector<std::string> blocks;
    for (std::size_t at = 0; (at = file.find("0\r\nBLOCK\r\n8\r\n", at)) != std::string::npos;) {
      at = file.find("\r\n2\r\n", at) + 5;
      blocks.push_back(file.substr(at, file.find("\r\n", at) - at));
    }
    EXPECT_EQ(c.blocks, blocks) << c.err;
  }
}

TEST_F(CliExport, ADxfThatCannotBeWrittenExitsWithFour) {
  // A folder that does not exist; a folder standing where the file should go (it stays).
  const std::string intoMissing = dir_.Path("missing/out.dxf");
  const std::string folder = dir_.Path("folder");
  std::filesystem::create_directory(ToPath(folder));
  dir_.Write("folder/keep.txt", "kept");
  for (const std::string& target : {intoMissing, folder}) {
    const Result r = Export({"-o", target, "--layer", "A", kData + "failing.txt"});
    EXPECT_EQ(4, r.status) << target;
    EXPECT_TRUE(r.err.starts_with("failing (0 !-2)\n")) << r.err;
    EXPECT_NE(r.err.find("korvel-cli: Ошибка работы с файлом \"" + target + "\""),
              std::string::npos)
        << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(ToPath(intoMissing)));
  EXPECT_EQ("kept", ReadBytes(dir_.Path("folder/keep.txt")));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir_.Path("")),
                             std::filesystem::directory_iterator()));  // the folder, nothing new
}

// The options as the drawing shows them, without ezdxf: the marker's X and the labels' Z of
// the point P1 at X 100, Y 200, height 15.3.
TEST_F(CliExport, OptionsAndTheirDefaults) {
  struct Case {
    std::vector<std::string> flags;
    const char* markerX;
    const char* labelZ;
  };
  const Case cases[] = {
      {{}, "200", "0.0"},
      {{"--no-3d", "--swap-xy"}, "200", "0.0"},
      {{"--no-swap-xy"}, "100", "0.0"},
      {{"--3d"}, "200", "15.3"},
  };
  const std::string dxf = dir_.Path("out.dxf");
  for (const Case& c : cases) {
    std::vector<std::string> args{"-o", dxf, "--layer", "L1", kData + "pts.txt"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ASSERT_EQ(0, Export(args).status);
    const std::string file = ReadBytes(dxf);
    const std::string marker =
        std::string("INSERT\r\n  8\r\nL1\r\n  2\r\npts\r\n 10\r\n") + c.markerX;
    EXPECT_NE(file.find(marker), std::string::npos) << testing::PrintToString(c.flags);
    EXPECT_NE(file.find(std::string("30\r\n") + c.labelZ + "\r\n40\r\n2\r\n"), std::string::npos)
        << testing::PrintToString(c.flags);
  }
}

TEST_F(CliExport, UsageErrorsExitWithTwoAndWriteNothing) {
  const std::string dxf = dir_.Path("out.dxf");
  const std::string pts = kData + "pts.txt";
  const std::vector<std::vector<std::string>> cases = {
      {"--layer", "A", pts},   // no output
      {"-o", dxf, "--layer"},  // a layer without a name
      {"-o", dxf, pts, pts},   // files outside any layer (the first is taken for a project)
      {"-o", dxf, "--layer", "A", pts, "--3d", "--no-3d"},
      {"-o", dxf, "--layer", "A", pts, "--swap-xy", "--no-swap-xy"},
      {"-o", dxf, "--layer", "A", pts, "--frob"},
  };
  for (const auto& args : cases) {
    const Result r = Export(args);
    EXPECT_EQ(2, r.status) << testing::PrintToString(args);
    EXPECT_NE("", r.err) << testing::PrintToString(args);
    EXPECT_FALSE(std::filesystem::exists(ToPath(dxf))) << testing::PrintToString(args);
  }
  const Result help = Export({"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(help.out.find("--no-swap-xy"), std::string::npos) << help.out;
}

// On a terminal a large job shows its progress on one line of standard error, which is
// cleared before each report and at the end; elsewhere (all the tests above) there is none.
TEST_F(CliExport, ProgressOnATerminal) {
#ifdef _WIN32
  GTEST_SKIP() << "a pseudo-terminal is a POSIX feature (and its test is run by Linux's Python)";
#else
  if (!PythonHas("pty")) GTEST_SKIP() << kPython << " cannot import pty";
  std::string text = "130000\n";  // about 5 MB
  for (int i = 0; i < 130000; ++i)
    text += "P" + std::to_string(i) + " 6001234.512 401876.234 152.418\n";
  const std::string big = dir_.Write("big.txt", text);
  const std::string dxf = dir_.Path("out.dxf");
  // Runs the program with standard error on a pseudo-terminal and prints what it wrote there.
  const std::string script =
      "import os, pty, subprocess, sys\n"
      "master, slave = pty.openpty()\n"
      "p = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL,\n"
      "                     stdout=subprocess.DEVNULL, stderr=slave)\n"
      "os.close(slave)\n"
      "seen = b''\n"
      "while True:\n"
      "    try:\n"
      "        data = os.read(master, 65536)\n"
      "    except OSError:\n"
      "        break\n"
      "    if not data:\n"
      "        break\n"
      "    seen += data\n"
      "sys.stdout.buffer.write(seen)\n"
      "sys.exit(p.wait())\n";
  const Result r =
      RunProgram(kPython, {"-c", script, kCli, "export", "-o", dxf, "--layer", "A", big});
  ASSERT_EQ(0, r.status) << r.err << r.out;
  const std::string& tty = r.out;  // the terminal turns "\n" into "\r\n"
  const std::string clear = "\r\x1b[K";
  const auto reading = tty.find("\rЧтение файла 1 из 1: " + big + "\x1b[K");
  const auto report = tty.find(clear + "big (130000)\r\n");
  const auto building = tty.find("\rПостроение чертежа: 100% точек\x1b[K");
  const auto writing = tty.find("\rЗапись DXF: ", building);
  ASSERT_NE(reading, std::string::npos) << tty;
  ASSERT_NE(report, std::string::npos) << tty;
  ASSERT_NE(building, std::string::npos) << tty;
  EXPECT_LT(reading, report);
  EXPECT_LT(report, building);
  EXPECT_NE(writing, std::string::npos) << tty;
  EXPECT_TRUE(tty.ends_with(clear)) << tty;
  EXPECT_GT(std::filesystem::file_size(ToPath(dxf)), 130000u * 200);

  // A small job shows none.
  const Result small = RunProgram(
      kPython, {"-c", script, kCli, "export", "-o", dxf, "--layer", "A", kData + "pts.txt"});
  EXPECT_EQ("pts (1)\r\n", small.out);
#endif
}
