// GNU MO files made by the tests: what msgfmt writes for a list of messages.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvel::test {

using TMessages = std::vector<std::pair<std::string, std::string>>;  // original, translation

inline void PutWord(std::string& out, std::uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    const int shift = bigEndian ? 24 - 8 * i : 8 * i;
    out += static_cast<char>((value >> shift) & 0xff);
  }
}

// An MO file of the messages in the given byte order (no hash table), as msgfmt lays it out:
// the header, the two tables of (length, offset), then the NUL-ended strings.
inline std::string MoBytes(const TMessages& messages, bool bigEndian = false) {
  const auto count = static_cast<std::uint32_t>(messages.size());
  std::string out;
  PutWord(out, 0x950412de, bigEndian);
  PutWord(out, 0, bigEndian);
  PutWord(out, count, bigEndian);
  PutWord(out, 28, bigEndian);
  PutWord(out, 28 + 8 * count, bigEndian);
  PutWord(out, 0, bigEndian);
  PutWord(out, 28 + 16 * count, bigEndian);
  std::string strings;
  std::string tables[2];
  const std::size_t base = 28 + 16 * count;
  for (int t = 0; t < 2; ++t) {
    for (const auto& message : messages) {
      const std::string& text = t == 0 ? message.first : message.second;
      PutWord(tables[t], static_cast<std::uint32_t>(text.size()), bigEndian);
      PutWord(tables[t], static_cast<std::uint32_t>(base + strings.size()), bigEndian);
      strings += text;
      strings += '\0';
    }
  }
  return out + tables[0] + tables[1] + strings;
}

}  // namespace korvel::test
