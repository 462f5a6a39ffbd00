/*
 * Converts whole strings between UTF-8 and UTF-16 and turns a decimal comma into a point. UTF-8 is
 * read and written through the shared decoder and encoder; only surrogate pairs and byte order are
 * worked out here.
 */
#include "base/Text.h"

#include "base/Utf8.h"

namespace korvel {

std::string CommaToPoint(std::string_view text) {
  std::string out(text);
  const auto pos = out.find(',');
  if (pos != std::string::npos) out[pos] = '.';
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input: a UTF-8 byte yields at most one unit, and four bytes yield two.
  out.reserve(text.size());
  ForEachUtf8(text, [&out](const TUtf8Char& c, std::string_view) {
    const char32_t cp = c.code;
    if (cp >= 0x10000) {
      // For U+1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits
      // 0x200 give 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate without a low one after it falls to the next branch, and the unit that
    // follows is then read on its own.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    // Bytes 04 1F give 0x041F big-endian and 0x1F04 little-endian.
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  std::string out = Utf16ToUtf8(units);
  if (bytes.size() % 2 != 0) AppendUtf8(out, 0xFFFD);
  return out;
}

}  // namespace korvel
