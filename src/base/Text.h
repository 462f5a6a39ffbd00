// Small text utilities on UTF-8 strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvel {

// Removes leading and trailing bytes with codes up to 32 (blanks and control characters).
// Inline: the readers call them for every field of every line.
inline std::string_view TrimLeft(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && static_cast<unsigned char>(text[b]) <= ' ')
    ++b;
  return text.substr(b);
}
inline std::string_view TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && static_cast<unsigned char>(text[e - 1]) <= ' ')
    --e;
  return text.substr(0, e);
}
inline std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// Replaces the first comma by a point; a text without a comma comes back unchanged.
std::string CommaToPoint(std::string_view text);

// UTF-8 <-> UTF-16. Bytes that are no valid UTF-8 become U+FFFD; unpaired surrogates too.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// UTF-16 text given as bytes, two per code unit, little- or big-endian, to UTF-8. A last odd
// byte becomes U+FFFD, as unpaired surrogates do.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian);

}  // namespace korvel
