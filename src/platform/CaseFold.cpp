#include "platform/CaseFold.h"

#include <cstdint>
#include <utility>

namespace korvel {
namespace {

// Decodes the UTF-8 sequence at text[i]; answers the code point and its length, or length
// 0 when the bytes there are no valid sequence.
std::pair<char32_t, std::size_t> Decode(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t b0 = byte(i);
  if (b0 < 0x80) return {b0, 1};
  std::size_t length;
  char32_t c;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    c = b0 & 0x07;
  } else {
    return {0, 0};
  }
  if (i + length > text.size()) return {0, 0};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not valid.
  if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return {0, 0};
  return {c, length};
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool In(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Pairs of capital and small letter next to each other: the capital at the even (or odd)
// position of the range.
char32_t PairEven(char32_t c) { return (c % 2 == 0) ? c + 1 : c; }
char32_t PairOdd(char32_t c) { return (c % 2 == 1) ? c + 1 : c; }

}  // namespace

char32_t FoldCodePoint(char32_t c) {
  if (c < 0x80) return In(c, U'A', U'Z') ? c + 32 : c;
  // Latin-1: À..Þ except the multiplication sign.
  if (In(c, 0xC0, 0xDE)) return c == 0xD7 ? c : c + 32;
  // Latin Extended-A. The dotless ı is the capital I's small letter, as Windows compares
  // names; the dotted İ has none.
  if (c == 0x131) return U'i';
  if (In(c, 0x100, 0x12F) || In(c, 0x132, 0x137) || In(c, 0x14A, 0x177)) return PairEven(c);
  if (In(c, 0x139, 0x148) || In(c, 0x179, 0x17E)) return PairOdd(c);
  if (c == 0x178) return 0xFF;  // Ÿ
  // Greek and Coptic.
  if (In(c, 0x391, 0x3AB)) return c == 0x3A2 ? c : c + 32;
  if (In(c, 0x370, 0x373) || c == 0x376 || In(c, 0x3D8, 0x3EF)) return PairEven(c);
  if (c == 0x3F7 || c == 0x3FA) return c + 1;
  if (c == 0x37F) return 0x3F3;
  if (c == 0x3CF) return 0x3D7;
  if (c == 0x3F4) return 0x3B8;
  if (c == 0x3F9) return 0x3F2;
  if (In(c, 0x3FD, 0x3FF)) return c - 130;
  if (c == 0x386) return 0x3AC;
  if (In(c, 0x388, 0x38A)) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (In(c, 0x38E, 0x38F)) return c + 63;
  if (c == 0x3C2) return 0x3C3;  // final sigma
  // Cyrillic.
  if (In(c, 0x400, 0x40F)) return c + 80;
  if (In(c, 0x410, 0x42F)) return c + 32;
  if (In(c, 0x460, 0x481) || In(c, 0x48A, 0x4BF) || In(c, 0x4D0, 0x52F)) return PairEven(c);
  if (In(c, 0x4C1, 0x4CE)) return PairOdd(c);
  if (c == 0x4C0) return 0x4CF;
  return c;
}

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [c, length] = Decode(utf8, i);
    if (length == 0) {
      out += utf8[i++];
      continue;
    }
    Encode(FoldCodePoint(c), out);
    i += length;
  }
  return out;
}

}  // namespace korvel
