// korvel-cli ended while it writes a large drawing: by SIGINT, SIGTERM or SIGHUP (and, where
// temporary files can be unnamed, by SIGKILL), or by the file-size limit. No temporary file
// remains, the drawing that stood there is untouched, and the exit status is the signal's,
// or 4 for the size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CliRun.h"
#include "base/Errors.h"

using namespace korvel;
using namespace korvel::test;

namespace {

namespace fs = std::filesystem;

const std::string kOld = "the drawing that stood here\r\n";

// The names in the folder, sorted.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ToPath(folder)))
    names.push_back(FromPath(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the process has a file open in the folder other than `except`: the drawing it is
// writing (a named temporary file, or an unnamed one shown as "folder/#inode (deleted)").
bool WritesInto(pid_t pid, const std::string& folder, const std::string& except) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code linkError;
    const std::string target = fs::read_symlink(entry.path(), linkError).string();
    if (!linkError && target.starts_with(folder + "/") && target != except) return true;
  }
  return false;
}

// Whether the folder's file system gives unnamed temporary files.
bool UnnamedFilesWork(const std::string& folder) {
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
#else
  (void)folder;
  return false;
#endif
}

class CliSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
    // About 150 MB of drawing: long enough to be caught while it is written.
    std::ofstream out(ToPath(dir_.Path("big.txt")), std::ios::binary);
    constexpr int kPoints = 600000;
    out << kPoints << '\n';
    for (int i = 0; i < kPoints; ++i)
      out << 'P' << i << ' ' << 6000000 + i << ".125 " << 400000 + i << ".5 " << i % 300 << '\n';
  }
  std::string Input() const { return dir_.Path("big.txt"); }
  std::string Output() const { return dir_.Path("out.dxf"); }

  TempDir dir_;
};

TEST_F(CliSignals, ASignalWhileWritingLeavesNoTemporaryFile) {
  std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP};
  if (UnnamedFilesWork(dir_.Path(""))) signals.push_back(SIGKILL);
  const std::string folder = dir_.Path("").substr(0, dir_.Path("").size() - 1);
  for (const int sig : signals) {
    SCOPED_TRACE(sig);
    dir_.Write("out.dxf", kOld);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int devNull = ::open("/dev/null", O_RDWR);
      ::dup2(devNull, 1);
      ::dup2(devNull, 2);
      ::execl(kCli.c_str(), kCli.c_str(), "export", "-o", Output().c_str(), "--layer", "L",
              Input().c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Caught in the act: once the drawing is being written, the signal.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool writing = false;
    while (!writing && std::chrono::steady_clock::now() < deadline) {
      writing = WritesInto(pid, folder, Input());
      if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(writing) << "never seen writing";
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    if (writing) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    }
    EXPECT_EQ(kOld, ReadBytes(Output()));
    EXPECT_EQ((std::vector<std::string>{"big.txt", "out.dxf"}), Entries(folder));
  }
}

TEST_F(CliSignals, TheFileSizeLimitFailsTheWriteWithStatusFour) {
  dir_.Write("out.dxf", kOld);
  const Result r =
      RunProgram("/bin/sh", {"-c", "ulimit -f 2048; exec " + Quote(kCli) + " export -o " +
                                       Quote(Output()) + " --layer L " + Quote(Input())});
  EXPECT_EQ(4, r.status) << r.err;
  EXPECT_NE(r.err.find(ErrnoReason(EFBIG)), std::string::npos) << r.err;
  EXPECT_EQ(kOld, ReadBytes(Output()));
  const std::string folder = dir_.Path("").substr(0, dir_.Path("").size() - 1);
  EXPECT_EQ((std::vector<std::string>{"big.txt", "out.dxf"}), Entries(folder));
}

}  // namespace
