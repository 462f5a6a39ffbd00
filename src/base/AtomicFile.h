// Writing a file so that a failure never leaves a half-written file where a good one
// stood: the bytes go to a temporary file in the target's folder, and only a complete
// temporary file is renamed over the target.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/TempFileSignals.h"

namespace korvel {

// One atomic write of the file at a UTF-8 path. Every failure raises EFileError carrying
// the target's path and the operating system's reason; the temporary file is then removed
// and the target is left as it was.
//
//     TAtomicFile file(path);
//     file.Write(bytes);   // as often as needed
//     file.Commit();       // the target now holds exactly the bytes written
//
// A TAtomicFile destroyed without Commit (an exception passed) removes its temporary file.
//
// On Linux the temporary file is created without a name (O_TMPFILE) where the file system
// allows it, and gets one only at Commit, for the rename: a process killed while writing
// leaves nothing behind. Elsewhere it is a hidden file ".name.xxxxxx.tmp" beside the target,
// which SIGINT, SIGTERM and SIGHUP remove before the process ends (TempFileSignals.h).
//
// With Sync::Yes on Linux, writeback of what has been written starts every few tens of
// megabytes while writing continues (sync_file_range), so that the flush at Commit has little
// left to wait for; Commit still waits for all of it before the rename.
//
// A target that exists and is no regular file (a character device such as /dev/null or
// /dev/stdout on a pipe, a FIFO) cannot be replaced, and never is: its bytes are written to
// it directly, in order, and every write error is reported; Commit then only flushes.
class TAtomicFile {
 public:
  // Whether Commit waits until the bytes have reached the disk before the rename, so that
  // a system crash right after the rename cannot leave an empty target either.
  enum class Sync { Yes, No };

  // Creates the temporary file beside `path` (a symbolic link is followed, so the file it
  // points to is replaced, in its own folder, and the link stays), or opens a target that
  // is no regular file for writing. The new file gets the permissions of an existing
  // target, else the default ones for new files.
  explicit TAtomicFile(std::string path, Sync sync = Sync::Yes);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Appends bytes to the temporary file.
  void Write(std::string_view bytes);
  // Completes the write: flushes and closes the temporary file and renames it over the
  // target. Writing after Commit is an error.
  void Commit();

  // The target, as given.
  const std::string& Path() const { return path_; }
  // The temporary file while it has a name (UTF-8); empty while it has none (see above),
  // when the target is written directly, and after Commit.
  const std::string& TempPath() const { return tempPath_; }
  // Whether the bytes go straight to a target that is no regular file.
  bool WritesDirectly() const { return mode_ == Mode::Direct; }

  // Whether new temporary files may be created without a name (default true; tests of the
  // named temporary files turn it off). Process-wide.
  static void AllowUnnamedTemporaries(bool allowed);

 private:
  enum class Mode { Named, Unnamed, Direct };

  bool OpenUnnamed(const std::string& folder);
  void OpenNamed(const std::string& folder, const std::string& title);
  void LinkUnnamed();
  [[noreturn]] void Fail(std::error_code error);
  void Discard() noexcept;
  // Starts writeback of what was written since the last start, once that is enough.
  void StartWriteback();

  std::string path_;      // the target as given; named in errors
  std::string realPath_;  // the file that is replaced (symbolic links followed)
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  Sync sync_;
  Mode mode_ = Mode::Named;
  std::uint64_t written_ = 0;         // bytes written so far
  std::uint64_t writebackFrom_ = 0;   // where writeback has not been started yet
  TTempFileSignalGuard signalGuard_;  // the named temporary file, for the signal handlers
};

// Writes the file at `path` atomically: `write` receives the open TAtomicFile; when it
// returns normally the file is committed, when it throws the target is left untouched and
// the exception passes on.
void WriteFileAtomically(const std::string& path, const std::function<void(TAtomicFile&)>& write,
                         TAtomicFile::Sync sync = TAtomicFile::Sync::Yes);
// Writes `contents` as the whole file at `path`, atomically.
void WriteFileAtomically(const std::string& path, std::string_view contents,
                         TAtomicFile::Sync sync = TAtomicFile::Sync::Yes);

}  // namespace korvel
