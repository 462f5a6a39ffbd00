// UTF-8 one character at a time: the decoder and encoder every text conversion of the
// program uses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvel {

// The character U+FFFD that stands for bytes that are no valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One decoded character.
struct TUtf8Char {
  char32_t code;       // the code point, or U+FFFD when not valid
  std::size_t length;  // bytes it takes: 1 to 4; 1 when not valid
  bool valid;          // a well-formed sequence
};

// The character that starts at text[i] (i < text.size()). A stray continuation byte, a lead
// byte of no sequence, a sequence cut short, an overlong form, a surrogate or a code point
// beyond U+10FFFF is not valid: U+FFFD, one byte long.
TUtf8Char DecodeUtf8(std::string_view text, std::size_t i);

// Calls `visit(c, bytes)` for every character of `text` in order: the decoded character and
// the bytes it takes in `text`.
template <class Visit>
void ForEachUtf8(std::string_view text, Visit&& visit) {
  for (std::size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8(text, i);
    visit(c, text.substr(i, c.length));
    i += c.length;
  }
}

// Appends the UTF-8 form of `code` (at most U+10FFFF, no surrogate) to `out`.
void AppendUtf8(std::string& out, char32_t code);

// `text` with every byte that is no valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// True when every byte of `text` belongs to a valid UTF-8 sequence (see DecodeUtf8).
bool IsValidUtf8(std::string_view text);

}  // namespace korvel
