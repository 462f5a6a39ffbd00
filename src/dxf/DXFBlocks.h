// Blocks and the BLOCKS section: TDXFBlock, the sections' base TDXFSection, and
// TDXFBlocksSection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "dxf/DXFDrawItems.h"
#include "dxf/DXFEntities.h"

namespace korvel {

// A block definition: a named group of entities with a base point, which inserts
// (TDXFInsBlock) place in the drawing.
class TDXFBlock : public TDXFDrawItem {
 public:
  // Makes its own Entities from the same draw info; base point 0,0,0, Flags 0, empty Name.
  explicit TDXFBlock(TDXFItem* owner = nullptr, const TDXFDrawInfo* info = nullptr);
  ~TDXFBlock() override;

  // The entities of the block (owned by it).
  TDXFEntities& Entities() { return *entities_; }
  const TDXFEntities& Entities() const { return *entities_; }
  // Base point.
  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  void SetX(double x) { x_ = x; }
  void SetY(double y) { y_ = y; }
  void SetZ(double z) { z_ = z; }
  // Block-type flags, group 70 (0: none).
  std::int32_t Flags() const { return flags_; }
  void SetFlags(std::int32_t flags) { flags_ = flags; }
  // Block name (UTF-8).
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // 0 BLOCK, 8 layer, 2 name, 70 flags, 10/20/30 base point, 3 name, the entities, 0 ENDBLK.
  void WriteTo(TMDXFile& file) const override;

 private:
  std::unique_ptr<TDXFEntities> entities_;
  double x_ = 0;
  double y_ = 0;
  double z_ = 0;
  std::int32_t flags_ = 0;
  std::string name_;
};

// A section of the file. WriteSection writes it; nothing in TDXFSection.
class TDXFSection : public TDXFItem {
 public:
  using TDXFItem::TDXFItem;
  virtual void WriteSection(TMDXFile& /*file*/) const {}
};

// The BLOCKS section; its children are TDXFBlock items.
class TDXFBlocksSection : public TDXFSection {
 public:
  using TDXFSection::TDXFSection;

  // Appends and returns a new block named `blockName` on `layer`, base point X, Y, 0, not
  // 3D; its entities start on `layer` too.
  TDXFBlock& AddBlock(std::string_view layer, std::string_view blockName, double x, double y);

  // 0 SECTION, 2 BLOCKS, every block, 0 ENDSEC.
  void WriteSection(TMDXFile& file) const override;
};

}  // namespace korvel
