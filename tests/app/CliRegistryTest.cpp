// korvel-cli registry dump, end to end: the built program on stores written through the
// registry access layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "base/Format.h"
#include "platform/Registry.h"
#include "platform/RegistryFixture.h"

using namespace korvel;
using namespace korvel::test;

namespace {

class CliRegistry : public RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    if (!std::filesystem::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
  }

  // Runs korvel-cli with the arguments in this test's environment.
  static Result Cli(const std::vector<std::string>& args) { return RunProgram(kCli, args); }
};

// The dump as compared: the order of a key's values is the store's, and wine's registry
// gives them sorted by name (Windows and the SQLite store in the order they were written),
// so on Windows they are compared sorted.
std::string Comparable(const std::string& dump) {
#ifndef _WIN32
  return dump;
#else
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(dump.substr(start, end + 1 - start));
  std::string sorted;
  for (auto key = lines.begin(); key != lines.end();) {
    auto values = key + 1;
    auto next =
        std::find_if(values, lines.end(), [](const auto& l) { return !l.starts_with("  "); });
    std::sort(values, next);
    for (; key != next; ++key)
      sorted += *key;
  }
  return sorted + dump.substr(start);
#endif
}

}  // namespace

TEST_F(CliRegistry, DumpsKeysAndValuesWithTheirKinds) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\KorvelTest", true));
    reg.WriteDWord("ClassCode", 65537);
    reg.WriteString("PropName0", "Проект 1");
    const std::array<std::uint8_t, 3> bytes{0x41, 0x42, 0x00};
    reg.WriteBinaryData("Name", bytes);
    reg.WriteBinaryData("Nothing", {});
    reg.WriteString("", "default");
    reg.WriteDWord("a = b", 0xFFFFFFFF);
    ASSERT_TRUE(reg.OpenKey("Item1", true));
    reg.WriteString("Text", "quote\" back\\slash\ttab\nline\x01");
    ASSERT_TRUE(reg.OpenKey("\\Software\\KorvelTest\\item0\\/Software/DOM_QRT/Korvel", true));
    reg.SetRootKey(TRegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey("\\Software\\KorvelTest", true));
    reg.WriteDWord("CloseQuery", 1);
  }

  const Result demo = Cli({"registry", "dump", "\\Software\\KorvelTest"});
  EXPECT_EQ(0, demo.status) << demo.err;
  EXPECT_EQ(Comparable("HKEY_CURRENT_USER\\Software\\KorvelTest\n"
                       "  ClassCode = DWORD 65537 (0x00010001)\n"
                       "  PropName0 = STRING \"Проект 1\"\n"
                       "  Name = BINARY 3 bytes: 41 42 00\n"
                       "  Nothing = BINARY 0 bytes\n"
                       "  \"\" = STRING \"default\"\n"
                       "  \"a = b\" = DWORD 4294967295 (0xFFFFFFFF)\n"
                       "HKEY_CURRENT_USER\\Software\\KorvelTest\\item0\n"
                       "HKEY_CURRENT_USER\\Software\\KorvelTest\\item0\\/Software/DOM_QRT/Korvel\n"
                       "HKEY_CURRENT_USER\\Software\\KorvelTest\\Item1\n"
                       "  Text = STRING \"quote\\\" back\\\\slash\\ttab\\nline\\x01\"\n"),
            Comparable(demo.out));
  EXPECT_EQ("", demo.err);

  // A relative key starts at the root.
  EXPECT_EQ(demo.out, Cli({"registry", "dump", "Software\\KorvelTest"}).out);
  const Result machine = Cli({"registry", "dump", "--root", "machine", "\\Software\\KorvelTest"});
  EXPECT_EQ(0, machine.status) << machine.err;
  EXPECT_EQ(
      "HKEY_LOCAL_MACHINE\\Software\\KorvelTest\n"
      "  CloseQuery = DWORD 1 (0x00000001)\n",
      machine.out);
#ifndef _WIN32
  // The machine root is dumped whole (on Windows it holds the whole system's keys).
  const Result root = Cli({"registry", "dump", "--root", "machine"});
  EXPECT_EQ(0, root.status) << root.err;
  EXPECT_EQ(
      "HKEY_LOCAL_MACHINE\n"
      "HKEY_LOCAL_MACHINE\\Software\n"
      "HKEY_LOCAL_MACHINE\\Software\\KorvelTest\n"
      "  CloseQuery = DWORD 1 (0x00000001)\n",
      root.out);
#endif
}

TEST_F(CliRegistry, ReportsWhatCannotBeDumped) {
#ifndef _WIN32  // the SQLite store's: the Win32 registry is never empty, nor a file
  // No store yet: the root is empty, and dumping it creates no store.
  const Result empty = Cli({"registry", "dump"});
  EXPECT_EQ(0, empty.status) << empty.err;
  EXPECT_EQ("HKEY_CURRENT_USER\n", empty.out);
  EXPECT_FALSE(std::filesystem::exists(TRegistry::StoreLocation(TRegistryRoot::CurrentUser)));
#endif

  const Result missing = Cli({"registry", "dump", "--root", "machine", "\\Software\\Nowhere"});
  EXPECT_EQ(3, missing.status);
  EXPECT_EQ("", missing.out);
  EXPECT_NE(std::string::npos,
            missing.err.find("\\Software\\Nowhere\" не найден в HKEY_LOCAL_MACHINE"))
      << missing.err;

  const Result badRoot = Cli({"registry", "dump", "--root", "users"});
  EXPECT_EQ(2, badRoot.status);
  EXPECT_EQ(2, Cli({"registry"}).status) << "dump must be named";

#ifndef _WIN32  // a damaged store file is the SQLite store's case
  const std::string store = TRegistry::StoreLocation(TRegistryRoot::CurrentUser);
  std::filesystem::create_directories(std::filesystem::path(store).parent_path());
  std::ofstream(store) << "no database at all, but long enough to have a header of one";
  const Result damaged = Cli({"registry", "dump"});
  EXPECT_EQ(3, damaged.status);
  EXPECT_NE(std::string::npos, damaged.err.find(store)) << damaged.err;
#endif
}

// Keys thousands of levels deep, with side branches to come back to on the way up: every
// key once, depth first, in name order.
TEST_F(CliRegistry, DumpsKeysThousandsOfLevelsDeep) {
#ifdef _WIN32
  GTEST_SKIP() << "the Win32 registry holds keys at most 512 levels deep";
#else
  constexpr int kDepth = 3000;
  constexpr int kBranchEvery = 700;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\KorvelDeep", true));
    for (int i = 0; i < kDepth; ++i) {
      if (i % kBranchEvery == 0) {
        ASSERT_TRUE(reg.OpenKey("side", true));
        reg.WriteDWord("V", static_cast<std::uint32_t>(i));
        ASSERT_TRUE(reg.OpenKey(reg.CurrentPath().substr(0, reg.CurrentPath().size() - 5), false));
      }
      ASSERT_TRUE(reg.OpenKey("k" + std::to_string(i), true));
    }
  }
  // Down the chain, then the side branches from the deepest up.
  std::string expected;
  std::vector<std::string> paths{"HKEY_CURRENT_USER\\Software\\KorvelDeep"};
  for (int i = 0; i < kDepth; ++i)
    paths.push_back(paths.back() + "\\k" + std::to_string(i));
  for (const std::string& path : paths)
    expected += path + "\n";
  for (int i = (kDepth - 1) / kBranchEvery * kBranchEvery; i >= 0; i -= kBranchEvery)
    expected += paths[static_cast<std::size_t>(i)] + "\\side\n  V = DWORD " + std::to_string(i) +
                Format(" (0x%.8X)\n", static_cast<unsigned>(i));
  const Result deep = Cli({"registry", "dump", "Software\\KorvelDeep"});
  EXPECT_EQ(0, deep.status) << deep.err;
  EXPECT_TRUE(deep.out == expected)
      << "the dump differs; its size " << deep.out.size() << ", expected " << expected.size();
#endif
}
