#include "platform/CaseFold.h"

#include "base/Utf8.h"

namespace korvel {
namespace {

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
  AppendFoldCase(out, utf8);
  return out;
}

void AppendFoldCase(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size());
  // Most names are ASCII: folded byte by byte.
  std::size_t ascii = 0;
  while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80)
    ++ascii;
  const std::size_t start = out.size();
  out.resize(start + ascii);
  for (std::size_t i = 0; i < ascii; ++i) {
    const char c = utf8[i];
    out[start + i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  utf8.remove_prefix(ascii);
  ForEachUtf8(utf8, [&out](const TUtf8Char& c, std::string_view bytes) {
    if (c.valid)
      AppendUtf8(out, FoldCodePoint(c.code));
    else
      out += bytes;  // stays as it is
  });
}

}  // namespace korvel
