#include "base/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/Errors.h"
#include "base/FileTime.h"

namespace korvel {
namespace fs = std::filesystem;
namespace {

std::atomic<bool> gUnnamedAllowed{true};

// Bytes written between two starts of writeback.
constexpr std::uint64_t kWritebackStep = std::uint64_t{32} << 20;

std::error_code ErrorOf(int error) { return {error != 0 ? error : EIO, std::generic_category()}; }
std::error_code LastError() { return ErrorOf(errno); }

// Six characters that make a temporary name unlikely to be taken.
std::string RandomSuffix() {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  std::minstd_rand rng(seed + counter.fetch_add(1) * 7919u);
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i)
    suffix += kChars[rng() % (sizeof kChars - 1)];
  return suffix;
}

// ".name.xxxxxx.tmp" in the folder (appended piece by piece: GCC 12 at -O3 warns falsely
// about overlapping copies in a chain of string "+").
fs::path TemporaryName(const fs::path& folder, const std::string& title) {
  std::string name(1, '.');
  name.append(title).append(1, '.').append(RandomSuffix()).append(".tmp");
  return folder / ToPath(name);
}

// Opens a new file for writing; fails when it exists already.
std::FILE* OpenNew(const fs::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wbx");
#else
  return std::fopen(path.c_str(), "wbx");
#endif
}

bool SyncToDisk(std::FILE* file) {
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

// Whether the path names something that exists and is neither a regular file nor a
// folder (symbolic links followed): a device, a FIFO, a socket.
bool IsSpecialFile(const fs::path& path) {
#ifdef _WIN32
  // Windows' devices (NUL, CON, COM1) have no status in the C run-time: their handle's kind
  // tells them from files and folders (a disk's).
  const HANDLE handle = CreateFileW(path.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const DWORD kind = GetFileType(handle);
  CloseHandle(handle);
  return kind == FILE_TYPE_CHAR || kind == FILE_TYPE_PIPE;
#else
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
#endif
}

}  // namespace

void TAtomicFile::AllowUnnamedTemporaries(bool allowed) { gUnnamedAllowed = allowed; }

TAtomicFile::TAtomicFile(std::string path, Sync sync) : path_(std::move(path)), sync_(sync) {
  // SIGXFSZ ignored (a write beyond the size limit fails instead), SIGINT & co. handled.
  InstallTempFileSignalHandlers();
  fs::path target = ToPath(path_);
  if (IsSpecialFile(target)) {
    // Written in place, through the path as given: opening follows the links itself.
    mode_ = Mode::Direct;
    realPath_ = path_;
    errno = 0;
#ifdef _WIN32
    file_ = _wfopen(target.c_str(), L"wb");
#else
    file_ = std::fopen(target.c_str(), "wb");
#endif
    if (file_ == nullptr) {
      const std::error_code error = LastError();
      throw EFileError(path_, ErrorReason(error), error);
    }
    return;
  }
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  realPath_ = FromPath(target);
  const std::string folder = FromPath(target.parent_path());
  if (OpenUnnamed(folder)) return;
  OpenNamed(folder, FromPath(target.filename()));
}

bool TAtomicFile::OpenUnnamed(const std::string& folder) {
#if defined(__linux__) && defined(O_TMPFILE)
  // Naming it at Commit goes through /proc/self/fd; without /proc the name is given now.
  if (!gUnnamedAllowed || ::access("/proc/self/fd", X_OK) != 0) return false;
  const fs::path dir = folder.empty() ? fs::path(".") : ToPath(folder);
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;  // not on this file system: a named file then
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    return false;
  }
  mode_ = Mode::Unnamed;
  return true;
#else
  (void)folder;
  return false;
#endif
}

void TAtomicFile::OpenNamed(const std::string& folder, const std::string& title) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temp = TemporaryName(ToPath(folder), title);
    signalGuard_.Register(FromPath(temp));
    errno = 0;
    file_ = OpenNew(temp);
    if (file_ != nullptr) {
      tempPath_ = FromPath(temp);
      mode_ = Mode::Named;
      return;
    }
    signalGuard_.Release();
    if (errno != EEXIST) break;
  }
  const std::error_code error = LastError();
  throw EFileError(path_, ErrorReason(error), error);
}

// Gives the unnamed temporary file a name beside the target, for the rename.
void TAtomicFile::LinkUnnamed() {
#ifndef _WIN32
  const fs::path target = ToPath(realPath_);
  const std::string fdPath = "/proc/self/fd/" + std::to_string(fileno(file_));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temp = TemporaryName(target.parent_path(), FromPath(target.filename()));
    signalGuard_.Register(FromPath(temp));
    if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      tempPath_ = FromPath(temp);
      return;
    }
    const int error = errno;
    signalGuard_.Release();
    if (error != EEXIST) Fail(ErrorOf(error));
  }
  Fail(ErrorOf(EEXIST));
#endif
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Write(std::string_view bytes) {
  if (file_ == nullptr) throw std::logic_error("TAtomicFile::Write after Commit");
  if (bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(LastError());
  written_ += bytes.size();
  if (written_ - writebackFrom_ >= kWritebackStep) StartWriteback();
}

void TAtomicFile::StartWriteback() {
#ifdef __linux__
  if (sync_ != Sync::Yes || mode_ == Mode::Direct) return;
  errno = 0;
  if (std::fflush(file_) != 0) Fail(LastError());
  // Only a start: it does not wait, and what it cannot do the flush at Commit does (and
  // reports), so its own result does not matter.
  ::sync_file_range(fileno(file_), static_cast<off64_t>(writebackFrom_),
                    static_cast<off64_t>(written_ - writebackFrom_), SYNC_FILE_RANGE_WRITE);
#endif
  writebackFrom_ = written_;
}

void TAtomicFile::Commit() {
  if (file_ == nullptr) throw std::logic_error("TAtomicFile::Commit twice");
  errno = 0;
  if (std::fflush(file_) != 0) Fail(LastError());
  errno = 0;
  // A device or a pipe has no disk to wait for.
  if (sync_ == Sync::Yes && mode_ != Mode::Direct && !SyncToDisk(file_)) Fail(LastError());
  if (mode_ == Mode::Unnamed) LinkUnnamed();
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  if (std::fclose(file) != 0) Fail(LastError());
  if (mode_ == Mode::Direct) return;

  const fs::path temp = ToPath(tempPath_);
  const fs::path target = ToPath(realPath_);
  std::error_code ec;
  const fs::file_status old = fs::status(target, ec);
  if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
  // Never renamed over anything but a regular file (a device may have appeared meanwhile).
  if (IsSpecialFile(target)) Fail(ErrorOf(EEXIST));
  fs::rename(temp, target, ec);
  if (ec) Fail(ec);
  tempPath_.clear();
  signalGuard_.Release();
}

void TAtomicFile::Fail(std::error_code error) {
  Discard();
  throw EFileError(path_, ErrorReason(error), error);
}

void TAtomicFile::Discard() noexcept {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    std::error_code ec;
    fs::remove(ToPath(tempPath_), ec);
    tempPath_.clear();
  }
  signalGuard_.Release();
}

void WriteFileAtomically(const std::string& path, const std::function<void(TAtomicFile&)>& write,
                         TAtomicFile::Sync sync) {
  TAtomicFile file(path, sync);
  write(file);
  file.Commit();
}

void WriteFileAtomically(const std::string& path, std::string_view contents,
                         TAtomicFile::Sync sync) {
  TAtomicFile file(path, sync);
  file.Write(contents);
  file.Commit();
}

}  // namespace korvel
