/*
 * Turns names given by the user into layer and block names and keeps block names distinct. DxfName
 * cleans a name and cuts it; Claim checks the result against the keys taken so far and adds a
 * numbered suffix on a clash. Keys are lower-case code page 1251 bytes, while the names handed out
 * stay UTF-8 in their own case.
 */
#include "dxf/DXFNames.h"

#include <array>

#include "base/CodePage1251.h"
#include "base/Text.h"
#include "base/Utf8.h"
#include "dxf/DXFBlocks.h"
#include "dxf/DXFFile.h"

namespace korvel {
namespace {

// Lower case of every byte of code page 1251: ASCII letters, the Cyrillic block C0..DF and
// the letters of the upper half outside it.
constexpr std::array<unsigned char, 256> MakeLower1251() {
  std::array<unsigned char, 256> lower{};
  for (unsigned i = 0; i < 256; ++i)
    lower[i] = static_cast<unsigned char>(i);
  for (unsigned i = 'A'; i <= 'Z'; ++i)
    lower[i] = static_cast<unsigned char>(i + 0x20);
  for (unsigned i = 0xC0; i <= 0xDF; ++i)
    lower[i] = static_cast<unsigned char>(i + 0x20);
  constexpr unsigned char pairs[][2] = {
      {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
      {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
      {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
  };
  for (const auto& pair : pairs)
    lower[pair[0]] = pair[1];
  return lower;
}

constexpr std::array<unsigned char, 256> kLower1251 = MakeLower1251();

bool RefusedInName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F ||
         std::string_view("<>\";?*|=`").find(c) != std::string_view::npos;
}

}  // namespace

std::string DxfSymbolName(std::string_view name) {
  std::string result;
  result.reserve(name.size());
  ForEachUtf8(name, [&result](const TUtf8Char& c, std::string_view bytes) {
    if (c.length == 1 && c.valid)
      result += RefusedInName(bytes[0]) ? '_' : bytes[0];
    else if (c.valid && InCp1251(c.code))
      result += bytes;
    else
      result += '_';
  });
  return result;
}

std::string DxfBlockNameKey(std::string_view name) {
  std::string key = Utf8ToCp1251(name);
  for (char& c : key)
    c = static_cast<char>(kLower1251[static_cast<unsigned char>(c)]);
  return key;
}

std::string DxfName(std::string_view name, std::size_t room) {
  if (Trim(name).empty()) return "_";
  const std::string symbol = DxfSymbolName(TMDXFile::CleanName(name));
  // The room counts code page 1251 bytes, so the UTF-8 string returned may hold more bytes than
  // that.
  return std::string(Cp1251Prefix(symbol, room));
}

// Reads the blocks once: a block added later without Claim is not known here.
TDXFBlockNames::TDXFBlockNames(const TDXFBlocksSection& blocks) {
  blocks.ForEach([this](const TDXFItem& item) {
    if (const auto* block = dynamic_cast<const TDXFBlock*>(&item))
      takenKeys_.insert(DxfBlockNameKey(block->Name()));
  });
}

std::string TDXFBlockNames::Claim(std::string_view name) {
  const std::string whole = DxfName(name);
  if (takenKeys_.insert(DxfBlockNameKey(whole)).second) return whole;
  for (std::size_t n = 2;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    // The suffix is ASCII, so its length is also its size in the file: with "_2" the stem keeps at
    // most 253 bytes and the whole stays within 255.
    const std::string stem(Cp1251Prefix(whole, kDXFMaxValueBytes - suffix.size()));
    // The suffix has no letters, so it joins the key without case folding; a failed insert moves
    // on to the next number.
    if (takenKeys_.insert(DxfBlockNameKey(stem) + suffix).second) return stem + suffix;
  }
}

}  // namespace korvel
