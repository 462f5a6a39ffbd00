#include "dxf/DXFTables.h"

#include <array>
#include <memory>

#include "dxf/DXFFile.h"
#include "dxf/DXFNames.h"
#include "dxf/DXFWriter.h"

namespace korvel {
namespace {

constexpr std::string_view kContinuous = "CONTINUOUS";

// The palette's colours in the order DXFDistinctColour hands them out.
std::vector<std::int32_t> DistinctColours() {
  std::vector<std::int32_t> colours = {1, 2, 3, 4, 5, 6};
  // Colours 10..249 come in 24 hues of ten shades each; the full shade of hue h is 10 * h + 10.
  // The hues, each far from the ones before it. Hues 0, 4, 8, 12, 16 and 20 are the standard
  // colours again, so they come last.
  constexpr std::array<int, 24> kHues = {2, 14, 22, 6, 18, 10, 1, 13, 21, 5,  17, 9,
                                         3, 15, 23, 7, 19, 11, 0, 4,  8,  12, 16, 20};
  for (const int hue : kHues)
    if (hue % 4 != 0) colours.push_back(10 * hue + 10);
  for (const int shade : {2, 4, 6, 8, 1, 3, 5, 7, 9})
    for (const int hue : kHues)
      colours.push_back(10 * hue + 10 + shade);
  for (const int hue : kHues)
    if (hue % 4 == 0) colours.push_back(10 * hue + 10);
  return colours;
}

}  // namespace

std::int32_t DXFDistinctColour(std::size_t index) {
  static const std::vector<std::int32_t> colours = DistinctColours();
  return colours[index % colours.size()];
}

bool TDXFLayerTable::AddLayer(std::string_view name, std::int32_t colour) {
  if (!keys_.insert(DxfBlockNameKey(name)).second) return false;
  entries_.push_back({std::string(name), colour});
  return true;
}

void TDXFLayerTable::WriteTable(TMDXFile& file) const {
  TDXFWriter& out = file.Output();
  out.Group("  0", "TABLE");
  out.Group("  2", "LTYPE");
  out.Group(" 70", "1");  // number of entries
  out.Group("  0", "LTYPE");
  out.Group("  2", kContinuous);
  out.Group(" 70", "0");           // flags
  out.Group("  3", "Solid line");  // description
  out.Group(" 72", "65");          // alignment, always "A"
  out.Group(" 73", "0");           // number of dash lengths
  out.Group(" 40", "0.0");         // total pattern length
  out.Group("  0", "ENDTAB");

  const bool hasZero = keys_.contains("0");
  out.Group("  0", "TABLE");
  out.Group("  2", "LAYER");
  out.Line(" 70");
  out.Int(static_cast<std::int32_t>(entries_.size() + (hasZero ? 0 : 1)));
  auto entry = [&out](std::string_view name, std::int32_t colour) {
    out.Group("  0", "LAYER");
    out.GroupName("  2", name);
    out.Group(" 70", "0");  // flags: thawed, unlocked
    out.Line(" 62");        // colour; a negative one would hide the layer
    out.Int(colour);
    out.Group("  6", kContinuous);
  };
  if (!hasZero) entry("0", 7);
  for (const TEntry& e : entries_)
    entry(e.Name, e.Colour);
  out.Group("  0", "ENDTAB");
}

void TDXFBlockList::WriteTable(TMDXFile& file) const {
  TDXFWriter& out = file.Output();
  out.Group("  0", "TABLE");
  out.Group("  2", "BLOCK_RECORD");
  out.Group("100", "AcDbSymbolTable");  // subclass marker
  for (const auto& entry : Children())
    entry->WriteTo(file);
  out.Group("  0", "ENDTAB");
}

TDXFTables::TDXFTables(TDXFItem* owner, const TDXFDrawInfo* info)
    : TDXFItem(owner, info),
      blockList_(&static_cast<TDXFBlockList&>(Add(std::make_unique<TDXFBlockList>(this, info)))) {}

}  // namespace korvel
