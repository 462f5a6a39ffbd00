/*
 * Writes block definitions as DXF groups, a code followed by its value. The section opens, each
 * child block writes its header, its entities and its end mark in turn, and the section closes;
 * readers depend on this order.
 */
#include "dxf/DXFBlocks.h"

#include "dxf/DXFFile.h"
#include "dxf/DXFWriter.h"

namespace korvel {

// --- TDXFBlock

TDXFBlock::TDXFBlock(TDXFItem* owner, const TDXFDrawInfo* info)
    : TDXFDrawItem(owner, info), entities_(std::make_unique<TDXFEntities>(this, info)) {}

TDXFBlock::~TDXFBlock() = default;

void TDXFBlock::WriteTo(TMDXFile& file) const {
  TDXFWriter& out = file.Output();
  out.Group("0", "BLOCK");
  out.GroupName("8", Layer());
  out.GroupName("2", name_);
  out.Line("70");
  out.Int(flags_);
  out.GroupReal("10", x_);  // base point
  out.GroupReal("20", y_);
  file.WriteZ(Is3D(), z_);
  out.GroupName("3", name_);  // the name once more, as R12 has it
  // The entities belong to the block only because they stand between BLOCK and ENDBLK.
  entities_->WriteTo(file);
  out.Group("0", "ENDBLK");  // carries no layer
}

// --- TDXFBlocksSection

TDXFBlock& TDXFBlocksSection::AddBlock(std::string_view layer, std::string_view blockName, double x,
                                       double y) {
  // The one draw info serves both the block and, through its constructor, the block's entity list,
  // so the two start on the same layer.
  const TDXFDrawInfo info{std::string(layer), false};
  auto block = std::make_unique<TDXFBlock>(this, &info);
  block->SetName(std::string(blockName));
  block->SetX(x);
  block->SetY(y);
  // The section takes ownership; the cast holds because the item added is the TDXFBlock made
  // above.
  return static_cast<TDXFBlock&>(Add(std::move(block)));
}

void TDXFBlocksSection::WriteSection(TMDXFile& file) const {
  TDXFWriter& out = file.Output();
  out.Group("0", "SECTION");
  out.Group("2", "BLOCKS");
  for (const auto& block : Children())
    block->WriteTo(file);
  out.Group("0", "ENDSEC");
}

}  // namespace korvel
