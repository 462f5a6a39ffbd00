// UTF-8 text in the single-byte Windows code page 1251 (Cyrillic), the code page DXF files
// declare as "ANSI_1251".
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// Appends `utf8` to `out` converted to code page 1251. ASCII is copied unchanged; a
// character the code page lacks, and every byte that is no valid UTF-8, becomes "?".
void AppendCp1251(std::string& out, std::string_view utf8);

// `utf8` converted to code page 1251 (see AppendCp1251).
std::string Utf8ToCp1251(std::string_view utf8);

// The longest start of `utf8` that takes at most `room` bytes in code page 1251, cut between
// two characters (every character, and every byte that is no valid UTF-8, becomes one byte).
std::string_view Cp1251Prefix(std::string_view utf8, std::size_t room);

// True when code page 1251 has the character `code` (every ASCII character does).
bool InCp1251(char32_t code);

// Appends the code page 1251 text `cp1251` to `out` as UTF-8. The byte 0x98, which the code
// page leaves undefined, becomes U+FFFD.
void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251);

// True when every byte of `text` is below 0x80, so the text reads the same in UTF-8 and in
// any single-byte code page.
bool IsAscii(std::string_view text);

}  // namespace korvel
