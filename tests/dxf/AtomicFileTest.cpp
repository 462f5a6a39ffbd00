// Atomic file writing, and SaveToFile that relies on it: a failure at any step leaves the
// file that stood there as it was and no temporary file behind.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "AtomicFileFixture.h"
#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/FileTime.h"
#include "dxf/MDXFile.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::AtomicFile;
using test::ReadBytes;
using test::TempDir;
using test::Utf8;
using test::WriteBytes;

// Tests put bytes through TAtomicFile, WriteFileAtomically or TMDXFile::SaveToFile and then look
// at the folder itself: what the target holds and which names stand beside it. The fixture
// supplies the temporary folder dir_, the existing file target_ with the content old_, and
// ExpectOldFileAlone for the cases that fail. Written bytes stay out of the target until Commit;
// an object destroyed before that, by a plain scope end or by an exception, must give them up. The
// failing cases cover construction, writing and the commit in turn.
TEST_F(AtomicFile, CommitReplacesTheTarget) {
  TAtomicFile::AllowUnnamedTemporaries(false);  // a temporary file with a name, to look at
  TAtomicFile file(Utf8(target_));
  EXPECT_EQ(fs::path(ToPath(file.TempPath())).parent_path(), dir_.Path());
  file.Write("new ");
  // An empty write is allowed and adds nothing, so the three calls together give "new content".
  file.Write("");
  file.Write("content");
  EXPECT_EQ(ReadBytes(target_), old_);  // untouched until the commit
  file.Commit();
  EXPECT_EQ(ReadBytes(target_), "new content");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"чертёж.dxf"});
  // Commit ends the object's use: it has no temporary path any more, and a further Write is a
  // programming error (logic_error), not a file error.
  EXPECT_TRUE(file.TempPath().empty());
  EXPECT_THROW(file.Write("more"), std::logic_error);
}

TEST_F(AtomicFile, NewFileIsCreated) {
  const fs::path fresh = dir_ / "new.dxf";
  // No file stands at this path yet, so the commit must also work with nothing to replace.
  WriteFileAtomically(Utf8(fresh), std::string_view("abc"), TAtomicFile::Sync::No);
  EXPECT_EQ(ReadBytes(fresh), "abc");
}

TEST_F(AtomicFile, AnExceptionWhileWritingLeavesTheOldFile) {
  EXPECT_THROW(WriteFileAtomically(Utf8(target_),
                                   [](TAtomicFile& file) {
                                     // Some bytes go out before the throw, so there is a
                                     // half-written temporary file to get rid of.
                                     file.Write("half of the new ");
                                     throw std::runtime_error("stopped");
                                   }),
               std::runtime_error);
  ExpectOldFileAlone();
}

TEST_F(AtomicFile, DestroyedWithoutCommitLeavesTheOldFile) {
  TAtomicFile::AllowUnnamedTemporaries(false);
  {
    // The inner scope ends the object without Commit; its destructor must have removed the
    // temporary file before the folder is looked at.
    TAtomicFile file(Utf8(target_));
    file.Write("never committed");
    EXPECT_TRUE(fs::exists(ToPath(file.TempPath())));
  }
  ExpectOldFileAlone();
}

// A real write failure of the operating system: the file-size limit refuses the bytes.
TEST_F(AtomicFile, AFailingWriteLeavesTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "the file-size limit (setrlimit, SIGXFSZ) is a POSIX feature";
#else
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
  // EFBIG, which can then be reported as an error.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit goes down, so it can be raised again afterwards. The 16 blocks of 16 KB
  // make 256 KB, four times what the limit lets through.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  try {
    WriteFileAtomically(Utf8(target_), [](TAtomicFile& file) {
      const std::string block(16 * 1024, 'x');
      for (int i = 0; i < 16; ++i)
        file.Write(block);
    });
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    // The error names the target, the path the caller gave, and not the temporary file.
    EXPECT_EQ(e.Path(), Utf8(target_));
    EXPECT_EQ(e.Reason(), ErrnoReason(EFBIG));
    EXPECT_NE(std::string(e.what()).find(Utf8(target_)), std::string::npos);
  }
  // The limit and the signal handling hold for the whole process, so both go back before anything
  // else writes files.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  ExpectOldFileAlone();
#endif
}

TEST_F(AtomicFile, AFolderThatDoesNotExistIsReported) {
  const std::string missing = Utf8(dir_ / "нет" / "x.dxf");
  try {
    // The constructor itself must throw, before a byte is written.
    TAtomicFile file(missing);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Path(), missing);
    EXPECT_EQ(e.Reason(), ErrnoReason(ENOENT));
    EXPECT_EQ(e.Code(), std::errc::no_such_file_or_directory);
  }
}

TEST_F(AtomicFile, ATargetThatCannotBeReplacedIsReported) {
  const fs::path folder = dir_ / "a folder";
  fs::create_directory(folder);
  WriteBytes(folder / "inside", "kept");
  // A folder with something in it cannot be replaced by a file. Opening and writing still succeed,
  // so the failure shows only at Commit.
  TAtomicFile file(Utf8(folder));
  file.Write("bytes");
  EXPECT_THROW(file.Commit(), EFileError);
  EXPECT_EQ(ReadBytes(folder / "inside"), "kept");
  // The object is still alive here, so the failed Commit must already have cleared a named
  // temporary file away.
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"a folder", "чертёж.dxf"}));
}

TEST_F(AtomicFile, KeepsPermissionsAndSymbolicLinks) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX permission bits and symbolic links: Windows keeps neither so (and wine "
                  "makes no links)";
#else
  fs::permissions(target_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path link = dir_ / "link.dxf";
  fs::create_symlink(target_, link);
  WriteFileAtomically(Utf8(link), std::string_view("through the link"));
  // The link must stay a link, with the new bytes in the file it points to.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(ReadBytes(target_), "through the link");
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

// --- TMDXFile::SaveToFile

// An entity whose writing fails half-way through the drawing.
class FailingItem : public TDXFItem {
 public:
  using TDXFItem::TDXFItem;
  void WriteTo(TMDXFile&) const override { throw std::runtime_error("disk on fire"); }
};

// A file of two writeback steps (32 MB each) and some, written in pieces of odd sizes that
// end nowhere near a step, arrives whole and in order.
TEST_F(AtomicFile, ALargeFileArrivesWholeWhileWritebackRuns) {
  std::string expected;
  TAtomicFile file(Utf8(target_));
  std::string piece;
  for (int i = 0; expected.size() < (std::size_t{70} << 20); ++i) {
    // The remainder is below 4093 and so fits in the bits that 1 << 20 leaves free: the "or" adds
    // it. For i = 1, 7919 % 4093 = 3826 gives 1052402 bytes of "b".
    piece.assign(std::size_t{1} << 20 | static_cast<std::size_t>(i * 7919 % 4093),
                 static_cast<char>('a' + i % 26));
    file.Write(piece);
    expected += piece;
  }
  // EXPECT_TRUE on a comparison keeps a failure from printing some 70 MB of text.
  EXPECT_TRUE(ReadBytes(target_) == old_);  // untouched until the commit
  file.Commit();
  EXPECT_TRUE(ReadBytes(target_) == expected);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"чертёж.dxf"});
}

TEST_F(AtomicFile, SaveToFileWritesWhatSaveToWrites) {
  TMDXFile dxf;
  TDXFBlock& block = dxf.Blocks().AddBlock("Слой", "Блок", 0, 0);
  block.Entities().AddCircle(0, 0, 0.25);
  for (int i = 0; i < 50000; ++i)
    dxf.Entities().AddInsert("Блок", i, -i, 0);  // > 1 MB
  dxf.SaveToFile(Utf8(target_));
  const std::string written = ReadBytes(target_);
  EXPECT_GT(written.size(), std::size_t{1} << 20);
  EXPECT_EQ(written, test::Written(dxf));
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"чертёж.dxf"});
}

TEST_F(AtomicFile, SaveToFileThatFailsLeavesTheOldFile) {
  TMDXFile dxf;
  for (int i = 0; i < 50000; ++i)
    dxf.Entities().AddCircle(i, i, 1);  // flushed before failing
  // The failing item comes last, after 50000 circles.
  dxf.Entities().Add(std::make_unique<FailingItem>());
  EXPECT_THROW(dxf.SaveToFile(Utf8(target_)), std::runtime_error);
  ExpectOldFileAlone();
  EXPECT_THROW(dxf.Output(), std::logic_error);  // closed on the way out
}

TEST_F(AtomicFile, SaveToFileIntoAMissingFolderRaisesAFileError) {
  TMDXFile dxf;
  EXPECT_THROW(dxf.SaveToFile(Utf8(dir_ / "missing" / "a.dxf")), EFileError);
}

}  // namespace
}  // namespace korvel
