#include "base/TempFileSignals.h"

#ifndef _WIN32
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#endif

namespace korvel {

#ifndef _WIN32
namespace {

constexpr int kSlots = 16;
constexpr std::size_t kMaxPath = 4096;

// A slot is used while `used` is 1; its path is complete before `used` is set and is not
// touched again before `used` is cleared.
struct TSlot {
  volatile std::sig_atomic_t used = 0;
  char path[kMaxPath] = {};
};
TSlot gSlots[kSlots];
std::mutex gSlotsMutex;  // between threads that register; the handler takes no lock

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporariesAndDie(int sig) {
  const int savedErrno = errno;
  for (TSlot& slot : gSlots)
    if (slot.used) ::unlink(slot.path);
  // Again with the default action: the process ends by this signal once the handler
  // returns (the signal is blocked until then).
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  errno = savedErrno;
}

bool HasDefaultAction(int sig) {
  struct sigaction current {};
  return ::sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
         current.sa_handler == SIG_DFL;
}

}  // namespace

void InstallTempFileSignalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = &RemoveTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    for (int sig : kCleanedSignals)
      sigaddset(&action.sa_mask, sig);  // one cleanup at a time
    for (int sig : kCleanedSignals)
      if (HasDefaultAction(sig)) ::sigaction(sig, &action, nullptr);
    if (HasDefaultAction(SIGXFSZ)) ::signal(SIGXFSZ, SIG_IGN);
  });
}

void TTempFileSignalGuard::Register(std::string_view path) {
  Release();
  InstallTempFileSignalHandlers();
  if (path.size() >= kMaxPath) return;
  std::lock_guard lock(gSlotsMutex);
  for (int i = 0; i < kSlots; ++i) {
    TSlot& slot = gSlots[i];
    if (slot.used) continue;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    slot_ = i;
    return;
  }
}

void TTempFileSignalGuard::Release() noexcept {
  if (slot_ < 0) return;
  std::lock_guard lock(gSlotsMutex);
  gSlots[slot_].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot_ = -1;
}

#else

void InstallTempFileSignalHandlers() {}
void TTempFileSignalGuard::Register(std::string_view) {}
void TTempFileSignalGuard::Release() noexcept {}

#endif

}  // namespace korvel
