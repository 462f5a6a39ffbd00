// TKV_DxfLayer and TKV_Project: the document the user edits and saves. The project holds
// DXF layers, each layer holds point files; the project carries the export options (swap X
// and Y, 3D, and how points are drawn) and remembers the last DXF file written.
#pragma once

#include <cstdint>
#include <string>

#include "base/Errors.h"
#include "model/ObjectList.h"
#include "points/KV_DrawOptions.h"
#include "points/KV_PointFile.h"

namespace korvel {

class TMDXFile;
class TKV_DxfExport;
struct TKV_ExportProgress;

// Property codes of the project (the layer's colour uses the framework's colour code).
inline constexpr std::uint32_t pcKV_SwapXY = 65537;
inline constexpr std::uint32_t pcKV_Use3D = 65538;
inline constexpr std::uint32_t pcKV_DxfFileName = 65539;
// The drawing options (TKV_DrawOptions), from 0x10020 up.
inline constexpr std::uint32_t pcKV_TextHeight = 65568;       // double
inline constexpr std::uint32_t pcKV_HeightDecimals = 65569;   // int32
inline constexpr std::uint32_t pcKV_SkipEmptyHeight = 65570;  // Boolean
inline constexpr std::uint32_t pcKV_PointNodes = 65571;       // Boolean
inline constexpr std::uint32_t pcKV_MarkerAtHeight = 65572;   // Boolean
inline constexpr std::uint32_t pcKV_LayerColours = 65573;     // Boolean
inline constexpr std::uint32_t pcKV_Extents = 65574;          // Boolean
inline constexpr std::uint32_t pcKV_CodeLayers = 65575;       // Boolean
inline constexpr std::uint32_t pcKV_CodeLabel = 65576;        // Boolean

// A command would write over one of the files it reads: the path is the target, the
// reason names the input file.
class ETargetIsInput : public EFileError {
 public:
  using EFileError::EFileError;
};

// The point files whose points go onto one layer of the drawing.
class TKV_DxfLayer : public TMObjectList {
  KORVEL_CLASS(TKV_DxfLayer, TMObjectList)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 65538; }
  // Kind 0, the name new layers are made from: "Слой " (the tree appends a counter); kind 1,
  // the class display text: "слой DXF".
  static std::string TextTemplate(TMObjectClass self, int kind);

  TKV_PointFile* PointFile(std::int32_t index) const {
    return static_cast<TKV_PointFile*>(Item(index));
  }

  // Colour number of the layer: stored and editable; the export does not use it.
  std::int32_t Color() const { return color_; }
  void SetColor(std::int32_t value);

  // The drawing's layer of the markers (L of KV_Export.h): the name made fit for the
  // drawing, with room for the labels' suffixes.
  std::string DrawingLayer() const;

  // Adds the layer's point files, in order, to `dxf` (see KV_Export.h): their blocks and,
  // for every point, its marker and labels.
  void ExportLayer(TMDXFile& dxf, bool use3D, bool swapXY) const;
  // The same within an export that is already running.
  void ExportLayer(TKV_DxfExport& job) const;

  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;

 protected:
  void Create(TBObject* owner) override;

 private:
  std::int32_t color_ = 0;
};

// The document: DXF layers in export order and the export options.
class TKV_Project : public TMObjectList {
  KORVEL_CLASS(TKV_Project, TMObjectList)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 65537; }
  // Kind 1, the class display text: "проект".
  static std::string TextTemplate(TMObjectClass self, int kind);
  // The project is bound to its document file.
  static bool HasFileData(TMObjectClass) { return true; }

  TKV_DxfLayer* Layer(std::int32_t index) const { return static_cast<TKV_DxfLayer*>(Item(index)); }

  // The export draws the file's Y as the drawing's X and the file's X as the drawing's Y.
  bool SwapXY() const { return swapXY_; }
  // The export writes heights as Z and makes the drawing three-dimensional.
  bool Use3D() const { return use3D_; }
  // Full path of the last DXF file written from this project.
  const std::string& DxfFileName() const { return dxfFileName_; }
  // Each sets Modified only when the value changes (file names compared exactly, with case).
  void SetSwapXY(bool value);
  void SetUse3D(bool value);
  void SetDxfFileName(const std::string& value);
  // How the points are drawn; sets Modified only when a value changes.
  const TKV_DrawOptions& DrawOptions() const { return drawOptions_; }
  void SetDrawOptions(const TKV_DrawOptions& value);

  // The point file of the project bound to `path`: the same file once links are followed
  // (IsSameFile), or, for a file that does not exist, the very same path. None when there is
  // none. The command that adds a point file refuses one the project has already.
  TKV_PointFile* FindPointFile(const std::string& path) const;

  // The file this project reads that is the same file as `target` once links are followed
  // (see IsSameFile): a point file, or with `ownFile` the project's own document file.
  // Empty when there is none.
  std::string InputFileAt(const std::string& target, bool ownFile) const;
  // Refuses `target` as the file a command is about to write when InputFileAt finds an
  // input there: raises ETargetIsInput, before anything is written. ExportToDxf checks its
  // target with the project's own file, SaveFile without it (saving over itself is a save).
  void CheckWriteTarget(const std::string& target, bool ownFile) const;

  // Point files whose stored path does not exist but which lie at the same place relative
  // to the folder of `projectFile` (the project's folder was copied or moved): each is
  // bound to the file found there, trying the stored path's last folders one by one (the
  // file name beside the project file first, then with its parent folder, and so on). The
  // files are not read here. Returns how many were bound anew.
  std::int32_t FindMovedFiles(const std::string& projectFile);

  // Saves the project as its document file; refuses a point file of its own as the target.
  void SaveFile(const std::string& fileName) override;

  // Writes the whole project as one DXF drawing to `fileName` (see KV_Export.h), after
  // refusing a target that is one of its inputs (CheckWriteTarget) and remembering the
  // path as DxfFileName. The file is replaced only by a complete drawing:
  // when writing fails the file that stood there is left as it was, the error (EFileError)
  // passes on, and DxfFileName keeps the new path. `progress`, when given, hears how the
  // export proceeds.
  void ExportToDxf(const std::string& fileName, const TKV_ExportProgress* progress = nullptr);

  // SwapXY on, Use3D off, the default drawing options; the DXF file name is kept.
  void SetDefaults() override;
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  // Also the drawing options return to their defaults: a document is loaded into a cleared
  // project, and one saved before an option existed draws as it did then.
  void Clear() override;

 protected:
  void Create(TBObject* owner) override;

 private:
  std::string dxfFileName_;
  bool swapXY_ = true;
  bool use3D_ = false;
  TKV_DrawOptions drawOptions_;
};

}  // namespace korvel
