/*
 * Builds the tree a document consists of, a project of layers and layers of point files, and
 * routes edits to it through setters that compare first, then store, then raise the modified flag.
 * DefineProperties hands those same setters to the property list, so a value arriving from there
 * follows the path of a direct call. Searches walk the layers in order and the point files within
 * each. Saving goes through CheckWriteTarget and InputFileAt before the inherited code touches the
 * target.
 */
#include "points/KV_Project.h"

#include <filesystem>
#include <vector>

#include "base/FileTime.h"
#include "base/Resources.h"
#include "model/Properties.h"
#include "points/KV_PropertyNames.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TKV_DxfLayer)
KORVEL_DEFINE_CLASS(TKV_Project)

// ---------------------------------------------------------------- TKV_DxfLayer
std::string TKV_DxfLayer::TextTemplate(TMObjectClass self, int kind) {
  if (kind == 0) return Str(RS::rskv_layertemplate);
  return kind == 1 ? Str(RS::rskv_classlayer) : inherited::TextTemplate(self, kind);
}

void TKV_DxfLayer::Create(TBObject* owner) {
  inherited::Create(owner);
  // PointFile() casts items with static_cast and no check, so the item class has to stay
  // TKV_PointFile or a type derived from it.
  SetItemClass(TKV_PointFile::StaticClass());
}

void TKV_DxfLayer::SetColor(std::int32_t value) {
  if (value == color_) return;
  color_ = value;
  SetModifiedFlag(true);
}

void TKV_DxfLayer::DefineProperties(std::uint16_t mode, std::int32_t parameter,
                                    TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  // The list gets the address of color_ for the value and a lambda for changes, so a changed
  // colour passes through SetColor and raises the modified flag.
  list.Add<TPropertyInt>(pcColor, &color_, {}, {}, [this](const std::int32_t& v) { SetColor(v); });
}

// ---------------------------------------------------------------- TKV_Project
std::string TKV_Project::TextTemplate(TMObjectClass self, int kind) {
  return kind == 1 ? Str(RS::rskv_classproject) : inherited::TextTemplate(self, kind);
}

void TKV_Project::Create(TBObject* owner) {
  inherited::Create(owner);  // runs SetDefaults
  SetItemClass(TKV_DxfLayer::StaticClass());
  SetName(Str(RS::rskv_newproject));
}

void TKV_Project::SetDefaults() {
  inherited::SetDefaults();
  // Assigned directly, not through the setters, so these lines do not raise the modified flag
  // themselves.
  swapXY_ = true;
  use3D_ = false;
  drawOptions_ = {};
}

void TKV_Project::Clear() {
  inherited::Clear();
  drawOptions_ = {};
}

void TKV_Project::SetSwapXY(bool value) {
  if (value == swapXY_) return;
  swapXY_ = value;
  SetModifiedFlag(true);
}

void TKV_Project::SetUse3D(bool value) {
  if (value == use3D_) return;
  use3D_ = value;
  SetModifiedFlag(true);
}

void TKV_Project::SetDrawOptions(const TKV_DrawOptions& value) {
  // Compares the whole struct, so one differing option is enough to store the set and mark the
  // project modified.
  if (value == drawOptions_) return;
  drawOptions_ = value;
  SetModifiedFlag(true);
}

void TKV_Project::SetDxfFileName(const std::string& value) {
  if (value == dxfFileName_) return;
  dxfFileName_ = value;
  SetModifiedFlag(true);
}

TKV_PointFile* TKV_Project::FindPointFile(const std::string& path) const {
  for (std::int32_t l = 0; l < Count(); ++l)
    for (std::int32_t i = 0; i < Layer(l)->Count(); ++i) {
      TKV_PointFile* file = Layer(l)->PointFile(i);
      const std::string bound = file->FileName();
      // A point file without a path is skipped, so an empty `path` finds nothing. The plain
      // comparison comes first and also covers files that are not on disk. When several match, the
      // first in layer order is returned.
      if (!bound.empty() && (bound == path || IsSameFile(bound, path))) return file;
    }
  return nullptr;
}

// Returns the path as the project holds it rather than `target`, which lets CheckWriteTarget name
// the input even when the two spellings differ.
std::string TKV_Project::InputFileAt(const std::string& target, bool ownFile) const {
  if (ownFile && IsSameFile(FileName(), target)) return FileName();
  for (std::int32_t l = 0; l < Count(); ++l) {
    const TKV_DxfLayer* layer = Layer(l);
    for (std::int32_t i = 0; i < layer->Count(); ++i) {
      const std::string path = layer->PointFile(i)->FileName();
      if (IsSameFile(path, target)) return path;
    }
  }
  return {};
}

void TKV_Project::CheckWriteTarget(const std::string& target, bool ownFile) const {
  const std::string input = InputFileAt(target, ownFile);
  if (!input.empty()) throw ETargetIsInput(target, FormatRes(RS::rskv_targetisinput, input));
}

// With the project in /new and a stored path /old/data/a.txt, the candidates are /new/a.txt,
// /new/data/a.txt and /new/old/data/a.txt, in that order.
std::int32_t TKV_Project::FindMovedFiles(const std::string& projectFile) {
  namespace fs = std::filesystem;
  // Strings here hold UTF-8. Going through u8string keeps std::filesystem from reading them in the
  // platform's narrow encoding, which on Windows may differ.
  auto u8 = [](const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
  };
  auto text = [](const fs::path& path) {
    const std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
  };
  const fs::path folder = u8(projectFile).parent_path();
  std::int32_t found = 0;
  for (std::int32_t l = 0; l < Count(); ++l)
    for (std::int32_t i = 0; i < Layer(l)->Count(); ++i) {
      TKV_PointFile& file = *Layer(l)->PointFile(i);
      const std::string stored = file.FileName();
      // Point files that are unbound or still found at their stored path keep their binding and
      // are not counted.
      if (stored.empty() || FileExists(stored)) continue;
      // The stored path's parts from its end: name, parent/name, ...
      std::vector<fs::path> parts;
      // relative_path drops the root, because appending an absolute path to `folder` would replace
      // `folder` instead of extending it.
      for (const fs::path& part : u8(stored).relative_path())
        parts.push_back(part);
      fs::path tail;
      for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        // The first part is taken alone, since joining it to an empty path would leave a trailing
        // separator after the file name.
        tail = tail.empty() ? *part : *part / tail;
        const std::string candidate = text(folder / tail);
        if (FileExists(candidate)) {
          file.SetFileName(candidate);
          ++found;
          // The shortest matching tail wins, so a file right beside the project is preferred to
          // one in a subfolder.
          break;
        }
      }
    }
  return found;
}

void TKV_Project::SaveFile(const std::string& fileName) {
  CheckWriteTarget(fileName, false);
  inherited::SaveFile(fileName);
}

void TKV_Project::DefineProperties(std::uint16_t mode, std::int32_t parameter,
                                   TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  RegisterKVPropertyNames();  // the names the registry layout gives the values
  // The drawing options, each taken back through SetDrawOptions. They come before the
  // three options of old, which stay the last properties.
  auto setter = [this](auto TKV_DrawOptions::*field) {
    return [this, field](const auto& v) {
      TKV_DrawOptions options = drawOptions_;
      options.*field = v;
      SetDrawOptions(options);
    };
  };
  TKV_DrawOptions& d = drawOptions_;
  list.AddDouble(pcKV_TextHeight, &d.TextHeight, {}, {}, setter(&TKV_DrawOptions::TextHeight));
  list.AddInt(pcKV_HeightDecimals, &d.HeightDecimals, {}, {},
              setter(&TKV_DrawOptions::HeightDecimals));
  list.AddBoolean(pcKV_SkipEmptyHeight, &d.SkipEmptyHeight, {}, {},
                  setter(&TKV_DrawOptions::SkipEmptyHeight));
  list.AddBoolean(pcKV_PointNodes, &d.PointNodes, {}, {}, setter(&TKV_DrawOptions::PointNodes));
  list.AddBoolean(pcKV_MarkerAtHeight, &d.MarkerAtHeight, {}, {},
                  setter(&TKV_DrawOptions::MarkerAtHeight));
  list.AddBoolean(pcKV_LayerColours, &d.LayerColours, {}, {},
                  setter(&TKV_DrawOptions::LayerColours));
  list.AddBoolean(pcKV_Extents, &d.Extents, {}, {}, setter(&TKV_DrawOptions::Extents));
  list.AddBoolean(pcKV_CodeLayers, &d.CodeLayers, {}, {}, setter(&TKV_DrawOptions::CodeLayers));
  list.AddBoolean(pcKV_CodeLabel, &d.CodeLabel, {}, {}, setter(&TKV_DrawOptions::CodeLabel));
  list.AddBoolean(pcKV_SwapXY, &swapXY_, {}, {}, [this](const bool& v) { SetSwapXY(v); });
  list.AddBoolean(pcKV_Use3D, &use3D_, {}, {}, [this](const bool& v) { SetUse3D(v); });
  list.AddString(pcKV_DxfFileName, &dxfFileName_, {}, {},
                 [this](const std::string& v) { SetDxfFileName(v); });
}

}  // namespace korvel
