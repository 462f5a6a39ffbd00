// TKV_NameKeys: finds the names met twice among the many of one point file, as its reader
// needs it. Internal to the point data.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Point names met twice. Every name noted leaves one 64-bit key, its 32-bit hash above its
// line: small beside the points and cheap to add. At the end a radix sort by hash (stable,
// so lines stay in order within a hash) brings equal names together, and only names of
// equal hash are compared.
class TKV_NameKeys {
 public:
  // `line` is any number below 2^32 that the caller finds the name by again.
  void Add(std::string_view name, std::size_t line) {
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
    keys_.push_back((std::uint64_t{hash} << 32) | static_cast<std::uint32_t>(line));
  }

  // Calls `found(line, earlierLine)` for every line whose name an earlier line had (the
  // first of them), in no particular order; `nameAt(line)` gives the name read there.
  template <class NameAt, class Found>
  void Duplicates(NameAt&& nameAt, Found&& found) {
    SortByHash();
    for (std::size_t run = 0; run < keys_.size();) {
      std::size_t end = run + 1;
      while (end < keys_.size() && (keys_[end] >> 32) == (keys_[run] >> 32))
        ++end;
      for (std::size_t k = run + 1; k < end; ++k) {
        const auto line = static_cast<std::size_t>(keys_[k] & 0xFFFFFFFFu);
        const std::string name(nameAt(line));
        for (std::size_t e = run; e < k; ++e) {
          const auto earlier = static_cast<std::size_t>(keys_[e] & 0xFFFFFFFFu);
          if (nameAt(earlier) == name) {
            found(line, earlier);
            break;
          }
        }
      }
      run = end;
    }
    std::vector<std::uint64_t>().swap(keys_);
  }

 private:
  void SortByHash() {
    // Three passes of 11 bits cover the 32 bits of the hash.
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::vector<std::uint64_t> other(keys_.size());
    std::vector<std::size_t> counts(kBuckets + 1);
    for (int shift = 32; shift < 64; shift += kBits) {
      std::fill(counts.begin(), counts.end(), 0);
      for (const std::uint64_t key : keys_)
        ++counts[((key >> shift) & (kBuckets - 1)) + 1];
      for (std::size_t b = 1; b <= kBuckets; ++b)
        counts[b] += counts[b - 1];
      for (const std::uint64_t key : keys_)
        other[counts[(key >> shift) & (kBuckets - 1)]++] = key;
      keys_.swap(other);
    }
  }

  std::vector<std::uint64_t> keys_;
};

}  // namespace korvel
