/*
 * Checks GUIDs, date and time texts, and the helpers that read file times and names. A TDateTime
 * counts days from 30.12.1899 with the time of day as the fraction, so a date and a time are
 * joined by adding them. File times use the same scale, with -1 for a file that cannot be found.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unordered_set>

#include "base/DateTime.h"
#include "base/FileTime.h"
#include "base/Guid.h"

using namespace korvel;

TEST(Guid, RandomVersion4AndTextForm) {
  std::unordered_set<TGUID, TGUIDHash> seen;
  for (int i = 0; i < 10000; ++i) {
    const TGUID g = NewGUID();
    // The top four bits of Data3 carry the version, 4, and the top two bits of Data4[0] the
    // variant, binary 10, so that byte lies between 0x80 and 0xBF.
    EXPECT_EQ(0x4000, g.Data3 & 0xF000);
    EXPECT_EQ(0x80, g.Data4[0] & 0xC0);
    EXPECT_TRUE(seen.insert(g).second);
  }
  TGUID g;
  ASSERT_TRUE(TryStringToGUID("{3af7528c-FFB0-4F95-ACC8-687AD6C1DFEE}", g));
  EXPECT_EQ(0x3AF7528Cu, g.Data1);
  EXPECT_EQ(0xACu, g.Data4[0]);
  EXPECT_EQ("{3AF7528C-FFB0-4F95-ACC8-687AD6C1DFEE}", GUIDToString(g));
  // In turn: empty, without braces, with G as a digit, and of the right length but with the first
  // hyphen moved to the end.
  for (const char* bad :
       {"", "3AF7528C-FFB0-4F95-ACC8-687AD6C1DFEE", "{3AF7528C-FFB0-4F95-ACC8-687AD6C1DFEG}",
        "{3AF7528CFFB0-4F95-ACC8-687AD6C1DFEE-}"})
    EXPECT_FALSE(TryStringToGUID(bad, g)) << bad;
}

TEST(DateTime, FixedTextForms) {
  TDateTime d = 0;
  ASSERT_TRUE(TryEncodeDate(2026, 12, 15, d));
  EXPECT_EQ(46371.0, d);
  EXPECT_EQ("15.12.2026", DateToStr(d));
  EXPECT_EQ("30.12.1899", DateToStr(0));
  TDateTime t = 0;
  ASSERT_TRUE(TryEncodeTime(13, 5, 9, 0, t));
  EXPECT_EQ("13:05:09", TimeToStr(t));
  EXPECT_EQ("15.12.2026 13:05:09", DateTimeToStr(d + t));
  // With no fraction in the value, the time is left out of the text.
  EXPECT_EQ("15.12.2026", DateTimeToStr(d));

  TDateTime parsed = 0;
  EXPECT_TRUE(TryStrToDateTime("15.12.2026 13:05:09", parsed));
  // The tolerance of 1e-9 day is about 0.09 ms, enough for the rounding of the fraction.
  EXPECT_NEAR(d + t, parsed, 1e-9);
  EXPECT_TRUE(TryStrToDate("1.2.2024", parsed));
  EXPECT_EQ("01.02.2024", DateToStr(parsed));
  EXPECT_TRUE(TryStrToTime("7:30", parsed));
  EXPECT_EQ("07:30:00", TimeToStr(parsed));
  for (const char* bad : {"31.02.2024", "2024-01-02", "1.1", "25:00:00", "12:60", "15.12.2026x"})
    EXPECT_FALSE(TryStrToDateTime(bad, parsed) && TryStrToTime(bad, parsed)) << bad;
  EXPECT_FALSE(TryStrToDate("31.02.2024", parsed));
  EXPECT_FALSE(TryStrToTime("25:00:00", parsed));
}

TEST(FileTime, UnchangedFileComparesEqualAndTouchedFileDiffers) {
  const auto dir = std::filesystem::temp_directory_path() / "korvel-filetime-Тест";
  std::filesystem::create_directories(dir);
  const std::string path = FromPath(dir / "точки.txt");
  { std::ofstream(ToPath(path)) << "1\n"; }
  const TDateTime first = FileDateTime(path);
  EXPECT_GT(first, 40000);
  EXPECT_EQ(first, FileDateTime(path));
  // A shift of 3 ms is about 3.5e-8 day, so the difference shows only if the conversion keeps
  // milliseconds; whole seconds could compare equal.
  std::filesystem::last_write_time(
      ToPath(path), std::filesystem::last_write_time(ToPath(path)) + std::chrono::milliseconds(3));
  EXPECT_NE(first, FileDateTime(path));
  EXPECT_EQ(-1, FileDateTime(FromPath(dir / "missing.txt")));
  EXPECT_EQ(-1, FileDateTime(""));
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileExists(FromPath(dir)));
  std::filesystem::remove_all(dir);
}

TEST(FileTime, FileTitleDropsFolderAndLastExtension) {
  // Both kinds of slash end the folder part, whatever the platform.
  EXPECT_EQ("pts 1", FileTitle("C:\\data\\pts 1.txt"));
  EXPECT_EQ("pts 1", FileTitle("/data/pts 1.txt"));
  EXPECT_EQ("a.b", FileTitle("a.b.txt"));
  EXPECT_EQ("noext", FileTitle("dir/noext"));
}
