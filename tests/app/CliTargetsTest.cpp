// korvel-cli on targets and inputs that are no plain files: an output that is one of the
// inputs is refused before anything is written; devices, FIFOs and links as outputs are
// written in place or through the link, never replaced; a FIFO or a device as an input is
// refused at once instead of blocking or reading without end.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "base/Errors.h"
#include "base/Resources.h"

using namespace korvel;
using namespace korvel::test;

namespace {

namespace fs = std::filesystem;

const std::string kPoints = "3\nP1 10 20 5\nP2 11.5 21 6\nP3 12 22.25\n";

#ifndef _WIN32
// A sanitizer build reserves far more address space than any memory limit allows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Runs korvel-cli through the shell with a time and (unless sanitized) a memory limit, so
// that a run that would block or read without end fails instead of taking the machine with
// it.
Result CliLimited(const std::vector<std::string>& args) {
  std::string command = kSanitized ? "" : "ulimit -v 4000000; ";
  command += "exec timeout 30 " + Quote(kCli);
  for (const std::string& arg : args)
    command += " " + Quote(arg);
  return RunProgram("/bin/sh", {"-c", command});
}
#endif

class CliTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kCli)) FAIL() << "korvel-cli is not built: " << kCli;
    points_ = dir_.Write("st.txt", kPoints);
    const Result made = RunProgram(kCli, {"project", "create", Project(), "--layer", "L", points_});
    ASSERT_EQ(0, made.status) << made.err;
    projectBytes_ = ReadBytes(Project());
  }
  std::string Project() const { return dir_.Path("p.krv"); }

  TempDir dir_;
  std::string points_;
  std::string projectBytes_;
};

TEST_F(CliTargets, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  // Windows makes symbolic links only with a privilege, and wine none at all: there the
  // case of the link is left out when it cannot be made.
  std::error_code noLink;
  fs::create_symlink(ToPath(points_), ToPath(dir_.Path("link.txt")), noLink);
#ifndef _WIN32
  ASSERT_FALSE(noLink) << noLink.message();
#endif
  fs::create_hard_link(ToPath(Project()), ToPath(dir_.Path("hard.krv")));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;  // the file named in the message
  };
  std::vector<Case> cases = {
      {"export onto its point file", {"export", "-o", points_, "--layer", "L", points_}, points_},
      {"create onto its point file",
       {"project", "create", points_, "--layer", "L", points_},
       points_},
      {"export onto its project", {"export", Project(), "-o", Project()}, Project()},
      {"export onto a point file of its project", {"export", Project(), "-o", points_}, points_},
      {"export onto a hard link of its project",
       {"export", Project(), "-o", dir_.Path("hard.krv")},
       Project()},
  };
  if (!noLink)
    cases.push_back({"export through a link",
                     {"export", "-o", dir_.Path("link.txt"), "--layer", "L", points_},
                     points_});
  for (const Case& c : cases) {
    const Result r = RunProgram(kCli, c.args);
    EXPECT_EQ(2, r.status) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.input), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(kPoints, ReadBytes(points_)) << c.name;
    EXPECT_EQ(projectBytes_, ReadBytes(Project())) << c.name;
  }
  EXPECT_TRUE(noLink || fs::is_symlink(fs::symlink_status(ToPath(dir_.Path("link.txt")))));
#ifdef _WIN32  // where the C run-time's stat counts no links
  EXPECT_TRUE(fs::equivalent(ToPath(Project()), ToPath(dir_.Path("hard.krv"))));
#else
  EXPECT_EQ(2u, fs::hard_link_count(ToPath(Project())));  // p.krv and hard.krv
#endif
}

TEST_F(CliTargets, DevicesFifosAndLinksAsOutputsAreWrittenNotReplaced) {
#ifdef _WIN32
  // NUL, Windows' device that takes the bytes: written in place, with no temporary file.
  const Result null = RunProgram(kCli, {"export", "-o", "NUL", "--layer", "L", points_});
  EXPECT_EQ(0, null.status) << null.err;
  for (const auto& entry : fs::directory_iterator(fs::current_path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".NUL.")) << entry.path();
  GTEST_SKIP() << "the rest: /dev/full, FIFOs, links and /bin/sh are POSIX features";
#else
  const Result reference =
      RunProgram(kCli, {"export", "-o", dir_.Path("ref.dxf"), "--layer", "L", points_});
  ASSERT_EQ(0, reference.status) << reference.err;
  const std::string dxf = ReadBytes(dir_.Path("ref.dxf"));
  ASSERT_FALSE(dxf.empty());

  // A device that takes the bytes, and one that refuses them.
  const Result null = RunProgram(kCli, {"export", "-o", "/dev/null", "--layer", "L", points_});
  EXPECT_EQ(0, null.status) << null.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  const Result full = RunProgram(kCli, {"export", "-o", "/dev/full", "--layer", "L", points_});
  EXPECT_EQ(4, full.status);
  EXPECT_NE(full.err.find(ErrnoReason(ENOSPC)), std::string::npos) << full.err;
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  // Standard output on a pipe gets the whole drawing.
  const Result piped =
      RunProgram("/bin/sh", {"-c", Quote(kCli) + " export -o /dev/stdout --layer L " +
                                       Quote(points_) + " 2>/dev/null | wc -c"});
  EXPECT_EQ(std::to_string(dxf.size()), piped.out.substr(0, piped.out.find_first_of(" \n")));

  // A FIFO with a reader on its other end.
  const std::string fifo = dir_.Path("pipe");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  const Result throughFifo = RunProgram(
      "/bin/sh", {"-c", "cat " + Quote(fifo) + " > " + Quote(dir_.Path("got.dxf")) + " & " +
                            Quote(kCli) + " export -o " + Quote(fifo) + " --layer L " +
                            Quote(points_) + "; status=$?; wait; exit $status"});
  EXPECT_EQ(0, throughFifo.status) << throughFifo.err;
  EXPECT_EQ(dxf, ReadBytes(dir_.Path("got.dxf")));
  EXPECT_EQ(fs::file_type::fifo, fs::status(ToPath(fifo)).type());

  // A link into another folder: the file there is replaced, the link stays.
  TempDir other;
  const std::string real = other.Write("real.dxf", "old");
  const std::string link = dir_.Path("link.dxf");
  fs::create_symlink(ToPath(real), ToPath(link));
  const Result linked = RunProgram(kCli, {"export", "-o", link, "--layer", "L", points_});
  EXPECT_EQ(0, linked.status) << linked.err;
  EXPECT_EQ(dxf, ReadBytes(real));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ToPath(link))));
#endif
}

TEST_F(CliTargets, InputsThatAreNoRegularFilesAreRefusedAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and /dev/zero are POSIX features";
#else
  const std::string fifo = dir_.Path("fifo.txt");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  const std::string fifoKrv = dir_.Path("fifo.krv");
  ASSERT_EQ(0, ::mkfifo(fifoKrv.c_str(), 0600));
  const std::string fifoXml = dir_.Path("fifo.xml");
  ASSERT_EQ(0, ::mkfifo(fifoXml.c_str(), 0600));
  const std::string out = dir_.Path("out.dxf");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string named;  // the file the message names
  };
  const std::vector<Case> cases = {
      {{"check", fifo}, 3, fifo},
      {{"check", "/dev/zero"}, 3, "/dev/zero"},
      {{"check", "/dev/urandom"}, 3, "/dev/urandom"},
      {{"export", "-o", out, "--layer", "L", fifo}, 3, fifo},
      {{"project", "create", dir_.Path("new.krv"), "--layer", "L", "/dev/zero"}, 3, "/dev/zero"},
      {{"project", "show", fifoKrv}, 5, fifoKrv},
      {{"project", "show", "/dev/zero"}, 5, "/dev/zero"},
      {{"export", fifoKrv, "-o", out}, 5, fifoKrv},
      {{"project", "convert", fifoXml, dir_.Path("copy.krv")}, 5, fifoXml},
      // A project whose point file is a FIFO by now: the file is reported, the rest shown.
      {{"project", "create", dir_.Path("q.krv"), "--layer", "L", fifo}, 3, fifo},
      {{"project", "show", dir_.Path("q.krv")}, 3, fifo},
  };
  for (const Case& c : cases) {
    const Result r = CliLimited(c.args);
    EXPECT_EQ(c.status, r.status) << testing::PrintToString(c.args) << ": " << r.err;
    EXPECT_NE(r.err.find(c.named + "\": " + Str(RS::rsnotregularfile)), std::string::npos) << r.err;
  }
#endif
}

}  // namespace
