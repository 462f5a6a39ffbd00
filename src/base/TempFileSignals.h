// Temporary files that a signal must not leave behind. While a temporary file of an atomic
// write has a name on disk, its path is kept in a fixed table that a handler of SIGINT,
// SIGTERM and SIGHUP can read without allocating: the handler removes every such file and
// then ends the process by the same signal, with the usual status. SIGXFSZ is ignored, so
// a write beyond the file-size limit fails with EFBIG like any other write error (and the
// caller removes its temporary file) instead of killing the process.
//
// The handlers are installed once per process, by the first atomic write (or the first
// registration), and only for signals whose action is still the default one: a program
// that handles or ignores a signal itself keeps its choice. Nothing of this exists on
// Windows.
#pragma once

#include <string_view>

namespace korvel {

// A registered temporary file; Release (or the destructor) forgets it again. A path that
// does not fit the table is not registered (the file is then only removed by its owner).
class TTempFileSignalGuard {
 public:
  TTempFileSignalGuard() = default;
  ~TTempFileSignalGuard() { Release(); }
  TTempFileSignalGuard(const TTempFileSignalGuard&) = delete;
  TTempFileSignalGuard& operator=(const TTempFileSignalGuard&) = delete;

  // Registers the path (native, as open() takes it), releasing a former one.
  void Register(std::string_view path);
  void Release() noexcept;

 private:
  int slot_ = -1;
};

// Installs the handlers (once per process; later calls do nothing).
void InstallTempFileSignalHandlers();

}  // namespace korvel
