// What korvel-cli leaves to the end of the process.
#pragma once

#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KORVEL_CLI_FREES_EVERYTHING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEL_CLI_FREES_EVERYTHING 1
#endif
#endif

namespace korvel::cli {

// Keeps `object` until the process ends, when the system takes back all its memory at once:
// freeing a project of a million points object by object, just before the end, takes tens of
// milliseconds. It stays reachable (a tool that looks for leaks does not count it lost).
// Builds with AddressSanitizer free it at once, as any other object, so that the leak
// checker keeps watching the whole object tree.
template <class T>
void KeepUntilExit(std::unique_ptr<T> object) {
#ifdef KORVEL_CLI_FREES_EVERYTHING
  object.reset();
#else
  static auto* const kept = new std::vector<T*>();
  kept->push_back(object.release());
#endif
}

}  // namespace korvel::cli
