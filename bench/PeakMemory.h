// Peak resident memory of this process, for the benchmarks' bytes-per-item figures.
#pragma once

#include <sys/resource.h>

#include <cstdint>

namespace korvel::bench {

// The peak resident set size so far, in bytes.
inline std::int64_t PeakRss() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

}  // namespace korvel::bench
