// Layer and block names as CAD programs take them. The drawing's own rules for names live
// here, beside the writer, so that whoever fills a drawing only asks for a name:
//
//   DxfName("1.2/A")        "1_2_A"     (see TMDXFile::CleanName and DxfSymbolName)
//   DxfName("  ")           "_"         (an empty or blank name)
//   names.Claim("PTS.txt")  "PTS_txt", and "pts_txt_2" for a later "pts.txt"
//
// Every name takes at most kDXFMaxValueBytes bytes in the file (code page 1251); a longer one
// is cut between two characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "dxf/DXFWriter.h"

namespace korvel {

class TDXFBlocksSection;

// `name` made fit for a layer or block name of the file: every character CAD programs refuse
// in such names (< > " ; ? * | = ` and control characters), every character that code page
// 1251 lacks (the file would hold "?" for it) and every byte that is no valid UTF-8 becomes
// "_". Names without them are returned unchanged.
std::string DxfSymbolName(std::string_view name);

// The form in which CAD programs compare block names: converted to code page 1251 (as the
// file holds it) and with every letter in lower case.
std::string DxfBlockNameKey(std::string_view name);

// A layer or block name made from a name the user gave: TMDXFile::CleanName, then
// DxfSymbolName; an empty or blank name gives "_". Cut to `room` bytes in code page 1251, for
// a caller that appends to it.
std::string DxfName(std::string_view name, std::size_t room = kDXFMaxValueBytes);

// The block names of one drawing: hands out names that no block of it has yet.
class TDXFBlockNames {
 public:
  // The names of the blocks already in `blocks` count as taken.
  explicit TDXFBlockNames(const TDXFBlocksSection& blocks);

  // DxfName(name) when no block has taken it yet, else that name with the first free suffix
  // "_2", "_3", ... (cut before the suffix where the whole would be too long). The answer is
  // taken from then on.
  std::string Claim(std::string_view name);

 private:
  std::unordered_set<std::string> takenKeys_;  // see DxfBlockNameKey
};

}  // namespace korvel
