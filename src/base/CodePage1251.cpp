/*
 * Converts text between UTF-8 and the single-byte code page 1251, and measures how much UTF-8 fits
 * into a given number of such bytes. Both directions rest on one table for bytes 0x80 to 0xBF and
 * on plain arithmetic for the letters above it. The reverse table is built from the first at
 * compile time, so the two cannot disagree.
 */
#include "base/CodePage1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/Utf8.h"

namespace korvel {
namespace {

// The characters of bytes 0x80..0xBF; 0 where the code page leaves a byte undefined (0x98).
// Bytes 0xC0..0xFF are the letters А..я, U+0410..U+044F, in order.
constexpr std::array<char16_t, 64> kUpper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88..8F
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98..9F
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0..A7
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8..AF
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0..B7
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8..BF
};
constexpr char32_t kFirstLetter = 0x0410;  // А, byte 0xC0
constexpr char32_t kLastLetter = 0x044F;   // я, byte 0xFF

struct Mapping {
  char16_t character;
  std::uint8_t byte;
};

// kUpper inverted and sorted by character, for a binary search.
constexpr auto kByCharacter = [] {
  // 63 is the 64 table entries less the one undefined byte; the size must match the number of
  // nonzero entries in kUpper.
  std::array<Mapping, 63> map{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kUpper.size(); ++i)
    if (kUpper[i] != 0) map[n++] = {kUpper[i], static_cast<std::uint8_t>(0x80 + i)};
  std::sort(map.begin(), map.end(),
            [](const Mapping& a, const Mapping& b) { return a.character < b.character; });
  return map;
}();

constexpr char kSubstitute = '?';

// ASCII and the letter range are computed, the rest is searched. For example Я, U+042F, is 0x1F
// past А and gives 0xC0 + 0x1F = 0xDF.
char ToCp1251(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  if (c >= kFirstLetter && c <= kLastLetter) return static_cast<char>(0xC0 + (c - kFirstLetter));
  const auto it =
      std::lower_bound(kByCharacter.begin(), kByCharacter.end(), c,
                       [](const Mapping& m, char32_t value) { return m.character < value; });
  // lower_bound only finds the first entry not below c, so equality still has to be checked.
  if (it != kByCharacter.end() && it->character == c) return static_cast<char>(it->byte);
  return kSubstitute;
}

}  // namespace

std::string_view Cp1251Prefix(std::string_view utf8, std::size_t room) {
  std::size_t end = 0;
  // One decoded character counts as one byte of room, while `end` advances by its UTF-8 length:
  // "Яб" with room 1 gives the two bytes of "Я". The result is a view into `utf8`.
  for (std::size_t taken = 0; end < utf8.size() && taken < room; ++taken)
    end += DecodeUtf8(utf8, end).length;
  return utf8.substr(0, end);
}

// A "?" from the conversion means a missing character unless "?" itself was asked about, hence the
// first test.
bool InCp1251(char32_t code) { return code == kSubstitute || ToCp1251(code) != kSubstitute; }

bool IsAscii(std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative and pass as below
  // 0x80. Empty text counts as ASCII.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251) {
  // Two bytes per character is an estimate: a few, such as € (byte 0x88), take three, and the
  // string then grows by itself.
  out.reserve(out.size() + cp1251.size() * 2);
  for (const char ch : cp1251) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      out += ch;
    } else if (byte >= 0xC0) {
      AppendUtf8(out, kFirstLetter + (byte - 0xC0u));
    } else {
      const char16_t code = kUpper[byte - 0x80u];
      AppendUtf8(out, code != 0 ? char32_t{code} : kReplacementCharacter);
    }
  }
}

void AppendCp1251(std::string& out, std::string_view utf8) {
  // ASCII bytes are the same in both encodings, so such text is copied whole without decoding.
  if (IsAscii(utf8)) {
    out.append(utf8);
    return;
  }
  // U+FFFD of a byte that is no UTF-8 becomes "?" too.
  ForEachUtf8(utf8, [&out](const TUtf8Char& c, std::string_view) { out += ToCp1251(c.code); });
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  // Enough for the whole result, since each character takes at least one byte in UTF-8 and becomes
  // exactly one here.
  out.reserve(utf8.size());
  AppendCp1251(out, utf8);
  return out;
}

}  // namespace korvel
