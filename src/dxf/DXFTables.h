// Symbol tables: the base TDXFTable, TDXFBlockList (a BLOCK_RECORD table), TDXFTables,
// which holds the block list, and TDXFLayerTable (the LAYER table).
//
// The file's fixed VIEW, UCS and APPID tables are written by TMDXFile itself; TDXFTables is
// the drawing's room for tables of its own, and the file does not write it. The layer table
// (TMDXFile::Layers) is written when it has entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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

// A LAYER table: layers with a colour each, which every entity on the layer takes (entities
// carry no colour of their own). Layers that entities name without an entry here still exist
// in the drawing, in CAD's default colour.
class TDXFLayerTable : public TDXFTable {
 public:
  struct TEntry {
    std::string Name;     // UTF-8
    std::int32_t Colour;  // a number of the CAD palette, 1..255
  };

  using TDXFTable::TDXFTable;

  // Adds the layer `name` with `colour` unless the table has it already (names compared as
  // CAD compares them, see DxfBlockNameKey); true when added.
  bool AddLayer(std::string_view name, std::int32_t colour);
  const std::vector<TEntry>& Entries() const { return entries_; }

  // The LTYPE table with the one line type the layers name (CONTINUOUS), then the LAYER
  // table: layer "0" first (colour 7) unless an entry names it, then the entries in the
  // order they were added: 0 LAYER, 2 name, 70 flags, 62 colour, 6 line type.
  void WriteTable(TMDXFile& file) const override;

 private:
  std::vector<TEntry> entries_;
  std::unordered_set<std::string> keys_;
};

// Colours for drawing layers that must tell apart: the `index`-th of the palette's 246
// colours that are neither white nor grey, the six standard colours first (red, yellow,
// green, cyan, blue, magenta), then the other hues, then their shades. After 246 the colours
// repeat.
std::int32_t DXFDistinctColour(std::size_t index);

}  // namespace korvel
