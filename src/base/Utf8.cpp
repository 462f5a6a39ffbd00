/*
 * Decodes, encodes and checks UTF-8. DecodeUtf8 alone decides what is well formed; the repairing
 * and checking functions walk a text with it, advancing by the length it reports, which is at
 * least 1, so they reach the end on malformed input too.
 */
#include "base/Utf8.h"

#include <cstdint>
#include <cstring>

namespace korvel {

TUtf8Char DecodeUtf8(std::string_view text, std::size_t i) {
  // Length 1 makes the caller try again at the very next byte: E2 82 41 reads as two invalid
  // characters and then "A".
  constexpr TUtf8Char kInvalid{kReplacementCharacter, 1, false};
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length;
  char32_t code;
  char32_t least;  // the smallest code point that needs this many bytes
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return kInvalid;
  }
  // Must come before the loop, which reads `length` bytes without checking the end again.
  if (text.size() - i < length) return kInvalid;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    code = (code << 6) | (next & 0x3Fu);
  }
  // The bit patterns alone let overlong forms through: C0 AF decodes to 0x2F, below the 0x80 that
  // two bytes require.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kInvalid;
  return {code, length, true};
}

// Six bits go into each continuation byte and the rest into the lead byte: U+20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  // Only a first guess: each invalid byte grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  ForEachUtf8(text, [&out](const TUtf8Char& c, std::string_view bytes) {
    if (c.valid)
      out += bytes;
    else
      AppendUtf8(out, c.code);
  });
  return out;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of ASCII 32 bytes at a time: most point files hold little else.
    if (text.size() - i >= 32) {
      std::uint64_t words[4];
      std::memcpy(words, text.data() + i, sizeof words);
      // ASCII bytes have the top bit clear, so one test on the combined words covers all 32. A
      // block that fails it is decoded one character at a time, with the test repeated after each.
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
        i += 32;
        continue;
      }
    }
    const TUtf8Char c = DecodeUtf8(text, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

}  // namespace korvel
