// Atomic writes onto targets that are no plain file in a plain folder, and writes that a
// signal or the file-size limit ends: no temporary file is ever left behind, the old file
// stays as it was, and a target that is no regular file is written in place, never
// replaced.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "AtomicFileFixture.h"
#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/FileTime.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Whether the folder's file system gives unnamed temporary files.
bool UnnamedFilesWork(const fs::path& folder) {
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return ::access("/proc/self/fd", X_OK) == 0;
#else
  (void)folder;
  return false;
#endif
}

// Killed while writing (SIGKILL included), such a write leaves nothing in the folder.
TEST_F(AtomicFile, AnUnnamedTemporaryFileIsNeverSeenInTheFolder) {
  if (!UnnamedFilesWork(dir_.Path())) GTEST_SKIP() << "no O_TMPFILE here";
  {
    TAtomicFile file(Utf8(target_));
    file.Write("never committed");
    EXPECT_TRUE(file.TempPath().empty());
    ExpectOldFileAlone();
  }
  ExpectOldFileAlone();
  fs::permissions(target_, fs::perms::owner_read | fs::perms::owner_write);
  TAtomicFile file(Utf8(target_));
  file.Write("new content");
  ExpectOldFileAlone();
  file.Commit();
  EXPECT_EQ(ReadBytes(target_), "new content");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"чертёж.dxf"});
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A link into another folder: the file it points to is replaced there, the link stays, and
// neither folder keeps a temporary file. Checked with and without unnamed temporaries.
TEST_F(AtomicFile, ALinkReplacesTheFileItPointsToInItsOwnFolder) {
  TempDir other;
  const fs::path real = other / "real.dxf";
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    TAtomicFile::AllowUnnamedTemporaries(unnamed);
    WriteBytes(real, "old");
    const fs::path link = dir_ / "link.dxf";
    fs::remove(link);
    fs::create_symlink(real, link);
    WriteFileAtomically(Utf8(link), std::string_view("through the link"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ReadBytes(real), "through the link");
    EXPECT_EQ(other.Entries(), std::vector<std::string>{"real.dxf"});
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"link.dxf", "чертёж.dxf"}));
  }
}

// A device is written in place, never replaced: /dev/null takes the bytes, /dev/full
// refuses them with the system's reason; both stay character devices.
TEST_F(AtomicFile, ACharacterDeviceIsWrittenInPlace) {
  struct Case {
    const char* device;
    int error;  // 0: the write succeeds
  };
  for (const Case& c : {Case{"/dev/null", 0}, Case{"/dev/full", ENOSPC}}) {
    SCOPED_TRACE(c.device);
    if (!fs::is_character_file(c.device)) continue;
    // Also through a link to the device, which must stay a link.
    const fs::path link = dir_ / "device-link";
    fs::remove(link);
    fs::create_symlink(c.device, link);
    for (const std::string& path : {std::string(c.device), Utf8(link)}) {
      try {
        TAtomicFile file(path);
        EXPECT_TRUE(file.WritesDirectly());
        file.Write(std::string(100000, 'x'));  // more than one buffer
        file.Commit();
        EXPECT_EQ(c.error, 0) << "no error";
      } catch (const EFileError& e) {
        EXPECT_EQ(e.Reason(), ErrnoReason(c.error));
        EXPECT_EQ(e.Path(), path);
      }
      EXPECT_TRUE(fs::is_character_file(c.device));
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    }
  }
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"device-link", "чертёж.dxf"}));
}

// A FIFO gets the bytes in order, as a reader on its other end sees them, and stays a FIFO.
TEST_F(AtomicFile, AFifoIsWrittenInPlace) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadBytes(fifo); });
  std::string sent;
  for (int i = 0; i < 20000; ++i)
    sent += std::to_string(i) + "\r\n";
  WriteFileAtomically(Utf8(fifo), sent);
  reader.join();
  EXPECT_EQ(received, sent);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"pipe", "чертёж.dxf"}));
}

// The child processes of the tests below: each ends by _Exit or by a signal.
[[noreturn]] void WriteThenRaise(const fs::path& target, int sig) {
  TAtomicFile::AllowUnnamedTemporaries(false);
  TAtomicFile file(Utf8(target));
  file.Write(std::string(1 << 20, 'x'));
  if (!fs::exists(ToPath(file.TempPath()))) std::_Exit(3);
  std::raise(sig);
  std::_Exit(4);  // not reached
}

[[noreturn]] void WriteBeyondTheSizeLimit(const fs::path& target, bool unnamed) {
  TAtomicFile::AllowUnnamedTemporaries(unnamed);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &limit);
  try {
    TAtomicFile file(Utf8(target));
    for (int i = 0; i < 16; ++i)
      file.Write(std::string(16 * 1024, 'x'));
    file.Commit();
  } catch (const EFileError& e) {
    std::_Exit(e.Reason() == ErrnoReason(EFBIG) ? 0 : 5);
  }
  std::_Exit(6);
}

// SIGINT, SIGTERM and SIGHUP in the middle of a write with a named temporary file: the
// process ends by the signal, and the temporary file is gone.
TEST_F(AtomicFile, ASignalRemovesTheNamedTemporaryFile) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    EXPECT_EXIT(WriteThenRaise(target_, sig), ::testing::KilledBySignal(sig), "");
    ExpectOldFileAlone();
  }
}

// Beyond the file-size limit the write fails with its error (EFBIG) instead of the process
// dying of SIGXFSZ, and the temporary file is removed.
TEST_F(AtomicFile, TheFileSizeLimitFailsTheWrite) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    EXPECT_EXIT(WriteBeyondTheSizeLimit(target_, unnamed), ::testing::ExitedWithCode(0), "");
    ExpectOldFileAlone();
  }
}

}  // namespace
}  // namespace korvel
