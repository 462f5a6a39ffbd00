#include "base/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/Errors.h"
#include "base/FileTime.h"
#include "base/Resources.h"

namespace korvel {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  const std::error_code code(error != 0 ? error : EIO, std::generic_category());
  throw EFileError(path, ErrorReason(code), code);
}

// Closes the descriptor when the read is over, also when an error passes.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  ~TDescriptor() {
    if (fd_ < 0) return;
#ifdef _WIN32
    _close(fd_);
#else
    ::close(fd_);
#endif
  }
  // Hands the descriptor on; this one closes nothing.
  int Release() { return std::exchange(fd_, -1); }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;

 private:
  int fd_;
};

// Opens the file for reading, refusing anything but a regular file; its descriptor and
// size in bytes.
std::pair<int, std::size_t> OpenRegular(const std::string& path) {
  errno = 0;
#ifdef _WIN32
  const int fd = _wopen(ToPath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
  // Without blocking: opening a FIFO that no one writes to would wait for a writer.
  const int fd = ::open(ToPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
#ifdef _WIN32
  // Windows opens no folder as a file: it answers "no access", where POSIX opens it and
  // fstat says what it is.
  std::error_code ignored;
  if (fd < 0 && errno == EACCES && std::filesystem::is_directory(ToPath(path), ignored))
    Fail(path, EISDIR);
#endif
  if (fd < 0) Fail(path, errno);
  TDescriptor file(fd);

#ifdef _WIN32
  struct _stat64 info {};
  if (_fstat64(fd, &info) != 0) Fail(path, errno);
  const bool regular = (info.st_mode & _S_IFMT) == _S_IFREG;
  const bool folder = (info.st_mode & _S_IFMT) == _S_IFDIR;
#else
  struct stat info {};
  if (::fstat(fd, &info) != 0) Fail(path, errno);
  const bool regular = S_ISREG(info.st_mode);
  const bool folder = S_ISDIR(info.st_mode);
#endif
  if (folder) Fail(path, EISDIR);
  if (!regular) throw EFileError(path, Str(RS::rsnotregularfile));
  return {file.Release(), static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0)};
}

}  // namespace

void CheckFileReadable(const std::string& path) { const TDescriptor file(OpenRegular(path).first); }

std::string ReadFileBytes(const std::string& path) {
  const auto [fd, fileSize] = OpenRegular(path);
  const TDescriptor file(fd);

  // One read of the size the file has now, then on while it keeps giving bytes (a file
  // that grows meanwhile); the buffer is never reallocated for the common case.
  std::string bytes(fileSize + 1, '\0');
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) bytes.resize(bytes.size() + 65536);
    const std::size_t room = bytes.size() - size;
#ifdef _WIN32
    const int got = _read(fd, bytes.data() + size,
                          static_cast<unsigned>(room < 0x40000000 ? room : 0x40000000));
#else
    const ssize_t got = ::read(fd, bytes.data() + size, room);
#endif
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(path, errno);
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace korvel
