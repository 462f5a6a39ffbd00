// korvel-cli project convert: a project carried between the binary file, the XML document
// and the registry comes back to the very same project file bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "common/Env.h"
#include "common/Portable.h"

using namespace korvel;
using namespace korvel::test;

namespace {

const std::string kSamples = KORVEL_TEST_DATA "/../../samples/";

// Points the registry store of the programs it runs at folders of its own.
class CliConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
    const Result made =
        RunProgram(kCli, {"project", "create", Project(), "--layer", "Пункты",
                          kSamples + "stations.txt", kSamples + "boundary.txt", "--layer", "Высоты",
                          kSamples + "spot-heights.txt", "--3d"});
    ASSERT_EQ(0, made.status) << made.err;
  }
  std::string Project() { return dir_.Path("project.krv"); }

  TempDir dir_;
  FreshSettings settings_{dir_.Path(""), {"\\Software\\Korvel tests"}};
};

}  // namespace

TEST_F(CliConvert, RoundTripsGiveTheSameProjectFile) {
  struct Case {
    const char* name;
    std::vector<std::string> stops;  // where the project goes on its way back to a .krv
  };
  const std::vector<Case> cases = {
      {"xml", {"copy.xml"}},
      {"registry", {"registry:Software\\Korvel tests\\Проект"}},
      {"xml then registry", {"copy.XML", "registry:Software\\Korvel tests\\second"}},
      {"binary", {"copy.krv"}},
  };
  for (const Case& c : cases) {
    std::string from = Project();
    for (const std::string& stop : c.stops) {
      const std::string to = stop.starts_with("registry:") ? stop : dir_.Path(stop);
      const Result r = RunProgram(kCli, {"project", "convert", from, to});
      ASSERT_EQ(0, r.status) << c.name << ": " << r.err;
      EXPECT_EQ("", r.out + r.err) << c.name;
      from = to;
    }
    const std::string back = dir_.Path("back.krv");
    const Result r = RunProgram(kCli, {"project", "convert", from, back});
    ASSERT_EQ(0, r.status) << c.name << ": " << r.err;
    EXPECT_EQ(ReadBytes(Project()), ReadBytes(back)) << c.name;
  }
  // The XML form is a readable document of the same tree.
  const std::string xml = ReadBytes(dir_.Path("copy.xml"));
  EXPECT_NE(std::string::npos, xml.find("ClassName=\"TKV_Project\"")) << xml;
  EXPECT_NE(std::string::npos, xml.find("Пункты")) << xml;
}

TEST_F(CliConvert, FailuresAndUnknownForms) {
  struct Case {
    std::string in, out;
    int status;
  };
  const std::vector<Case> cases = {
      {Project(), dir_.Path("out.txt"), 2},
      {dir_.Path("in.dxf"), dir_.Path("out.xml"), 2},
      {Project(), "registry:", 2},
      {dir_.Path("missing.krv"), dir_.Path("out.xml"), 5},
      {"registry:Software\\no such key", dir_.Path("out.krv"), 5},
      {Project(), dir_.Path("no such folder/out.xml"), 5},
      {kSamples + "stations.txt", dir_.Path("out.krv"), 2},
  };
  for (const Case& c : cases) {
    const Result r = RunProgram(kCli, {"project", "convert", c.in, c.out});
    EXPECT_EQ(c.status, r.status) << c.in << " -> " << c.out << ": " << r.err;
    EXPECT_NE("", r.err) << c.in << " -> " << c.out;
    EXPECT_FALSE(std::filesystem::exists(c.out)) << c.out;
  }
  // A malformed XML document is refused with the parser's reason.
  const std::string bad = dir_.Path("bad.xml");
  { std::ofstream(bad) << "<MObject ClassCode=\"65537\"><PropList>"; }
  const Result r = RunProgram(kCli, {"project", "convert", bad, dir_.Path("out.krv")});
  EXPECT_EQ(5, r.status) << r.err;
}

// A registry key that cannot be opened (the root itself, a name longer than the store
// allows) is refused with status 5, and nothing is written into the store; a smaller
// project saved over a key replaces everything the larger one left there.
TEST_F(CliConvert, RegistryKeysThatCannotBeOpenedAndSmallerProjectsOverLargerOnes) {
  const std::string key = "registry:Software\\Korvel tests\\p";
  ASSERT_EQ(0, RunProgram(kCli, {"project", "convert", Project(), key}).status);
  const Result before = RunProgram(kCli, {"registry", "dump"});
  ASSERT_EQ(0, before.status) << before.err;
  for (const std::string& to : {std::string("registry:\\"), std::string("registry:\\\\\\"),
                                "registry:" + std::string(256, 'k'),
                                "registry:Software\\" + std::string(300, 'k') + "\\p"}) {
    const Result r = RunProgram(kCli, {"project", "convert", Project(), to});
    EXPECT_EQ(5, r.status) << to << ": " << r.err;
    EXPECT_EQ(before.out, RunProgram(kCli, {"registry", "dump"}).out) << to;
  }

  const std::string small = dir_.Path("small.krv");
  ASSERT_EQ(0, RunProgram(kCli, {"project", "create", small}).status);
  ASSERT_EQ(0, RunProgram(kCli, {"project", "convert", small, key}).status);
  ASSERT_EQ(0, RunProgram(kCli, {"project", "convert", small, key + "-fresh"}).status);
  const Result over = RunProgram(kCli, {"registry", "dump", "Software\\Korvel tests\\p"});
  const Result fresh = RunProgram(kCli, {"registry", "dump", "Software\\Korvel tests\\p-fresh"});
  ASSERT_EQ(0, over.status) << over.err;
  std::string expected = fresh.out;
  for (std::size_t at; (at = expected.find("\\p-fresh")) != std::string::npos;)
    expected.replace(at, 8, "\\p");
  EXPECT_EQ(expected, over.out);
}
