// Case folding of UTF-8 names, as the registry compares key and value names: two names are
// the same when their folded forms are equal.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// Maps every capital letter of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic to its
// small letter (and the Greek final sigma to sigma); every other character, and every byte
// that is no valid UTF-8, stays as it is.
std::string FoldCase(std::string_view utf8);
// Appends the folded form of `utf8` to `out`.
void AppendFoldCase(std::string& out, std::string_view utf8);

// The folded form of one code point.
char32_t FoldCodePoint(char32_t c);

}  // namespace korvel
