#include "base/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/Errors.h"
#include "base/FileTime.h"

namespace korvel {
namespace fs = std::filesystem;
namespace {

std::error_code LastError() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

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

}  // namespace

TAtomicFile::TAtomicFile(std::string path, Sync sync) : path_(std::move(path)), sync_(sync) {
  fs::path target = ToPath(path_);
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  realPath_ = FromPath(target);

  // ".name.xxxxxx.tmp" beside the target (appended piece by piece: GCC 12 at -O3 warns
  // falsely about overlapping copies in a chain of string "+").
  const fs::path folder = target.parent_path();
  const std::string title = FromPath(target.filename());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(1, '.');
    name.append(title).append(1, '.').append(RandomSuffix()).append(".tmp");
    const fs::path temp = folder / ToPath(name);
    errno = 0;
    file_ = OpenNew(temp);
    if (file_ != nullptr) {
      tempPath_ = FromPath(temp);
      return;
    }
    if (errno != EEXIST) break;
  }
  throw EFileError(path_, LastError().message());
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Write(std::string_view bytes) {
  if (file_ == nullptr) throw std::logic_error("TAtomicFile::Write after Commit");
  if (bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(LastError());
}

void TAtomicFile::Commit() {
  if (file_ == nullptr) throw std::logic_error("TAtomicFile::Commit twice");
  errno = 0;
  if (std::fflush(file_) != 0) Fail(LastError());
  errno = 0;
  if (sync_ == Sync::Yes && !SyncToDisk(file_)) Fail(LastError());
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  if (std::fclose(file) != 0) Fail(LastError());

  const fs::path temp = ToPath(tempPath_);
  const fs::path target = ToPath(realPath_);
  std::error_code ec;
  const fs::file_status old = fs::status(target, ec);
  if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
  fs::rename(temp, target, ec);
  if (ec) Fail(ec);
  tempPath_.clear();
}

void TAtomicFile::Fail(std::error_code error) {
  Discard();
  throw EFileError(path_, error.message());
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
