#include "base/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <system_error>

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
#ifdef _WIN32
    _close(fd_);
#else
    ::close(fd_);
#endif
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  errno = 0;
#ifdef _WIN32
  const int fd = _wopen(ToPath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
  // Without blocking: opening a FIFO that no one writes to would wait for a writer.
  const int fd = ::open(ToPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
  if (fd < 0) Fail(path, errno);
  const TDescriptor file(fd);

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

  // One read of the size the file has now, then on while it keeps giving bytes (a file
  // that grows meanwhile); the buffer is never reallocated for the common case.
  std::string bytes(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) + 1, '\0');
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
