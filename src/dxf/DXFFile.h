// TMDXFile: a DXF drawing in memory and its writer, the R12 text form ("AC1009") in code
// page 1251.
//
// The drawing is filled through Blocks (AddBlock, then the block's Entities) and Entities,
// and written once with SaveToFile:
//
//     TDXFDrawInfo info("", /*is3D=*/false);
//     TMDXFile dxf(&info);
//     TDXFBlock& block = dxf.Blocks().AddBlock("L1", "pts", 0, 0);
//     block.Entities().AddCircle(0, 0, 0.25);
//     dxf.Entities().DrawInfo().SetLayer("L1");
//     dxf.Entities().AddInsert("pts", 200, 100, 0);
//     dxf.SaveToFile("out.dxf");
//
// The file holds a fixed header, the fixed VIEW, UCS and APPID tables, the BLOCKS section
// and the ENTITIES section. Two additions are written only when the drawing has them: the
// drawing's extents in the header (SetHeaderExtents), and the LTYPE and LAYER tables before
// the others (Layers). Without a LAYER table layers exist only through the names the entities
// carry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dxf/DXFBlocks.h"
#include "dxf/DXFEntities.h"
#include "dxf/DXFExtents.h"
#include "dxf/DXFItem.h"
#include "dxf/DXFTables.h"
#include "dxf/DXFWriter.h"

namespace korvel {

class TMDXFile : public TDXFItem {
 public:
  // Creates Entities, Tables and Blocks, each owned by the file and given `info`. Is3D is
  // copied from `info`, and is true without one.
  explicit TMDXFile(const TDXFDrawInfo* info = nullptr);
  // The same with an owner, for the class reference (a drawing normally has none).
  TMDXFile(TDXFItem* owner, const TDXFDrawInfo* info);
  ~TMDXFile() override;

  // The ENTITIES section.
  TDXFEntities& Entities() { return *entities_; }
  const TDXFEntities& Entities() const { return *entities_; }
  // Symbol tables of the drawing's own (not written, see DXFTables.h).
  TDXFTables& Tables() { return *tables_; }
  const TDXFTables& Tables() const { return *tables_; }
  // The BLOCKS section.
  TDXFBlocksSection& Blocks() { return *blocks_; }
  const TDXFBlocksSection& Blocks() const { return *blocks_; }
  // The LAYER table, written (with the LTYPE table it needs) when it has entries.
  TDXFLayerTable& Layers() { return *layers_; }
  const TDXFLayerTable& Layers() const { return *layers_; }

  // The box the header gives as the drawing's extents ($EXTMIN, $EXTMAX), which CAD programs
  // zoom to on opening; none (the default) or an empty box writes no extents.
  const std::optional<TDXFExtents>& HeaderExtents() const { return headerExtents_; }
  void SetHeaderExtents(std::optional<TDXFExtents> extents) { headerExtents_ = extents; }

  // Whether 3D items write their real Z; when false every Z group reads "0.0".
  bool Is3D() const { return is3D_; }
  void SetIs3D(bool is3D) { is3D_ = is3D; }

  // `text` with every ",", "/", "\", ".", ":", "-" and "+" replaced by "_": a name made fit
  // for a layer or block ("1.2-3/4" gives "1_2_3_4").
  static std::string CleanName(std::string_view text);

  // Writes the whole drawing to the file at `fileName` (UTF-8), replacing the file only when
  // the new one is complete. Failures raise EFileError with the operating system's reason;
  // the file that stood there before is then left unchanged.
  void SaveToFile(const std::string& fileName);
  // The same, calling `written` with the number of bytes written so far each time a buffer
  // has gone to the file (about every megabyte), for a caller that shows progress.
  void SaveToFile(const std::string& fileName,
                  const std::function<void(std::uint64_t bytes)>& written);
  // Writes the whole drawing to `sink`.
  void SaveTo(TDXFSink& sink);

  // Opens an output on `sink`, runs `write`, which may call the WriteTo of any item with
  // this file, and flushes and closes the output, also when `write` throws.
  void WriteUsing(TDXFSink& sink, const std::function<void()>& write);
  // The open output; std::logic_error when none is open.
  TDXFWriter& Output() { return output_ ? *output_ : NoOutput(); }
  // The Z group of an item: "30", then Z when both the file and the item are 3D, else the
  // text "0.0".
  void WriteZ(bool itemIs3D, double z);

 private:
  [[noreturn]] static TDXFWriter& NoOutput();
  void WriteHeader();
  void WriteTables();

  std::unique_ptr<TDXFEntities> entities_;
  std::unique_ptr<TDXFTables> tables_;
  std::unique_ptr<TDXFBlocksSection> blocks_;
  std::unique_ptr<TDXFLayerTable> layers_;
  std::optional<TDXFExtents> headerExtents_;
  bool is3D_;
  TDXFWriter* output_ = nullptr;  // while writing
};

}  // namespace korvel
