// The fixture of the atomic-write tests: a folder with a good file in it that every failed
// or interrupted write must leave alone.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "base/AtomicFile.h"
#include "base/FileTime.h"

namespace korvel::test {

inline std::string Utf8(const std::filesystem::path& path) { return FromPath(path); }

class AtomicFile : public ::testing::Test {
 protected:
  TempDir dir_;
  // A target that holds a good file already; the name is Cyrillic, as users' files are.
  std::filesystem::path target_ = dir_ / "чертёж.dxf";
  const std::string old_ = "the good old file\r\n";

  void SetUp() override { WriteBytes(target_, old_); }
  void TearDown() override { TAtomicFile::AllowUnnamedTemporaries(true); }

  void ExpectOldFileAlone() {
    EXPECT_EQ(ReadBytes(target_), old_);
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"чертёж.dxf"});
  }
};

}  // namespace korvel::test
