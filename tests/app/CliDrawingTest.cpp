// The drawing options of korvel-cli, end to end: project create keeps them in the project,
// export of that project draws as export with the same options does, options given with a
// project override its own (switches also back off), and values out of range are usage
// errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"

using namespace korvel;
using namespace korvel::test;

namespace {

const std::string kData = KORVEL_TEST_DATA "/export/";

Result Cli(const std::vector<std::string>& args) { return RunProgram(kCli, args); }

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class CliDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
  }
  // export -o OUT --layer ... with `options`; the drawing's bytes.
  std::string Direct(const std::vector<std::string>& options) {
    const std::string out = dir_.Path("direct.dxf");
    const Result r = Cli(Join({"export", "-o", out, "--layer", "L", kLayerFile}, options));
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadBytes(out);
  }
  const std::string kLayerFile = kData + "пункты.txt";
  TempDir dir_;
};

}  // namespace

TEST_F(CliDrawing, AProjectKeepsItsOptionsAndTheCommandLineOverridesThem) {
  const std::vector<std::string> stored{
      "--text-height", "1.5",          "--decimals",      "1",         "--no-empty-height",
      "--point-nodes", "--3d-markers", "--layer-colours", "--extents", "--3d"};
  const std::string project = dir_.Path("p.krv");
  const Result created =
      Cli(Join({"project", "create", project, "--layer", "L", kLayerFile}, stored));
  ASSERT_EQ(created.status, 0) << created.err;

  struct Case {
    const char* what;
    std::vector<std::string> given;  // with the project
    std::vector<std::string> same;   // the export --layer options that draw the same
  };
  const Case cases[] = {
      {"as stored", {}, stored},
      {"values overridden",
       {"--text-height", "4", "--decimals", "0"},
       {"--text-height", "4", "--decimals", "0", "--no-empty-height", "--point-nodes",
        "--3d-markers", "--layer-colours", "--extents", "--3d"}},
      {"switches turned off",
       {"--no-empty-height=false", "--point-nodes=false", "--3d-markers=false",
        "--layer-colours=false", "--extents=false"},
       {"--text-height", "1.5", "--decimals", "1", "--3d"}},
  };
  for (const Case& c : cases) {
    const std::string out = dir_.Path("project.dxf");
    const Result r = Cli(Join({"export", project, "-o", out}, c.given));
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
    const std::string drawn = ReadBytes(out);
    EXPECT_TRUE(drawn == Direct(c.same)) << c.what;
  }

  // Every option makes a difference, and none is on by default: the stored drawing has
  // what the default one lacks.
  const std::string plain = Direct({});
  const std::string full = Direct(stored);
  for (const std::string part : {"$EXTMIN", "LAYER", "POINT", "L_Node"}) {
    EXPECT_EQ(plain.find(part), std::string::npos) << part;
    EXPECT_NE(full.find(part), std::string::npos) << part;
  }
}

TEST_F(CliDrawing, ValuesOutOfRangeAreUsageErrors) {
  const std::vector<std::vector<std::string>> wrong = {
      {"--text-height", "0"},    {"--text-height", "-2"},    {"--text-height", "abc"},
      {"--text-height", "inf"},  {"--text-height", "-inf"},  {"--text-height", "infinity"},
      {"--text-height", "nan"},  {"--text-height", "1e308"}, {"--text-height", "10000.5"},
      {"--text-height", "0x10"}, {"--text-height", " 2"},    {"--decimals", "-1"},
      {"--decimals", "9"},       {"--decimals", "1.5"},      {"--point-nodes=maybe"},
  };
  for (const auto& options : wrong) {
    const std::string out = dir_.Path("x.dxf");
    const Result r = Cli(Join({"export", "-o", out, "--layer", "L", kLayerFile}, options));
    EXPECT_EQ(r.status, 2) << options[0] << " " << (options.size() > 1 ? options[1] : "");
    EXPECT_FALSE(std::filesystem::exists(out));
    const Result created = Cli(Join({"project", "create", dir_.Path("x.krv")}, options));
    EXPECT_EQ(created.status, 2) << options[0];
  }
}
