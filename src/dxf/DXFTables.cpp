#include "dxf/DXFTables.h"

#include <memory>

#include "dxf/DXFFile.h"
#include "dxf/DXFWriter.h"

namespace korvel {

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
