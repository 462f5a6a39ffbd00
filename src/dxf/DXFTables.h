// Symbol tables: the base TDXFTable, TDXFBlockList (a BLOCK_RECORD table) and TDXFTables,
// which holds the block list.
//
// The file's fixed VIEW, UCS and APPID tables are written by TMDXFile itself; these classes
// are the drawing's room for tables of its own, and the file does not write them.
#pragma once

#include "dxf/DXFItem.h"

namespace korvel {

// A symbol table. WriteTable writes it; nothing in TDXFTable.
class TDXFTable : public TDXFItem {
 public:
  using TDXFItem::TDXFItem;
  virtual void WriteTable(TMDXFile& /*file*/) const {}
};

// A BLOCK_RECORD table whose entries are its children.
class TDXFBlockList : public TDXFTable {
 public:
  using TDXFTable::TDXFTable;
  // 0 TABLE, 2 BLOCK_RECORD, 100 AcDbSymbolTable, every child's WriteTo, 0 ENDTAB.
  void WriteTable(TMDXFile& file) const override;
};

// The drawing's tables: a TDXFBlockList, which is also its only child.
class TDXFTables : public TDXFItem {
 public:
  explicit TDXFTables(TDXFItem* owner = nullptr, const TDXFDrawInfo* info = nullptr);

  TDXFBlockList& BlockList() { return *blockList_; }
  const TDXFBlockList& BlockList() const { return *blockList_; }

 private:
  TDXFBlockList* blockList_;  // owned as the child
};

}  // namespace korvel
