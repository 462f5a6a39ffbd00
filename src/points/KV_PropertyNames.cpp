/*
 * Maps the property codes of the project and its point files to two kinds of text: fixed names,
 * under which values are stored, and titles from the resources, which people read. Both lookups
 * are plain switches over the same codes and keep no state. RegisterKVPropertyNames hands them to
 * the framework's registries as function pointers, and TKV_Project::DefineProperties calls it
 * before adding its properties.
 */
#include "points/KV_PropertyNames.h"

#include "base/Resources.h"
#include "model/Properties.h"
#include "points/KV_PointFile.h"
#include "points/KV_Project.h"

namespace korvel {

// The names are literals and do not depend on the language, so a value stored under one language
// is found under another. Changing a literal changes the name a stored value is looked up by. The
// codes come from two headers and must differ from one another, as duplicate case labels do not
// compile.
std::string KVPropertyName(std::uint32_t code) {
  switch (code) {
    case pcKV_SwapXY:
      return "SwapXY";
    case pcKV_Use3D:
      return "Use3D";
    case pcKV_DxfFileName:
      return "DxfFileName";
    case pcKV_TextHeight:
      return "TextHeight";
    case pcKV_HeightDecimals:
      return "HeightDecimals";
    case pcKV_SkipEmptyHeight:
      return "SkipEmptyHeight";
    case pcKV_PointNodes:
      return "PointNodes";
    case pcKV_MarkerAtHeight:
      return "MarkerAtHeight";
    case pcKV_LayerColours:
      return "LayerColours";
    case pcKV_Extents:
      return "Extents";
    case pcKV_CodeLayers:
      return "CodeLayers";
    case pcKV_CodeLabel:
      return "CodeLabel";
    case pcKV_PointFileSetting1:
      return "Setting1";
    case pcKV_PointFileSetting2:
      return "Setting2";
    case pcKV_PointFileSetting3:
      return "Setting3";
    case pcKV_Encoding:
      return "Encoding";
    case pcKV_Separator:
      return "Separator";
    case pcKV_Columns:
      return "Columns";
    case pcKV_CodeColumn:
      return "CodeColumn";
    case pcKV_SkipLines:
      return "SkipLines";
    case pcKV_CommentPrefix:
      return "CommentPrefix";
    case pcKV_CountLine:
      return "CountLine";
    case pcKV_ColumnFields:
      return "ColumnFields";
    case pcKV_FormatName:
      return "FormatName";
    default:
      return std::string();
  }
}

// Covers the same codes as KVPropertyName. The switch is over a plain integer, so the compiler
// does not report a code left out: a new property needs a case in both functions, or its name or
// title comes back empty. The text is fetched on every call and not cached here.
std::string KVPropertyTitle(std::uint32_t code) {
  switch (code) {
    case pcKV_SwapXY:
      return Str(RS::rspt_kv_swapxy);
    case pcKV_Use3D:
      return Str(RS::rspt_kv_use3d);
    case pcKV_DxfFileName:
      return Str(RS::rspt_kv_dxffilename);
    case pcKV_TextHeight:
      return Str(RS::rspt_kv_textheight);
    case pcKV_HeightDecimals:
      return Str(RS::rspt_kv_heightdecimals);
    case pcKV_SkipEmptyHeight:
      return Str(RS::rspt_kv_skipemptyheight);
    case pcKV_PointNodes:
      return Str(RS::rspt_kv_pointnodes);
    case pcKV_MarkerAtHeight:
      return Str(RS::rspt_kv_markeratheight);
    case pcKV_LayerColours:
      return Str(RS::rspt_kv_layercolours);
    case pcKV_Extents:
      return Str(RS::rspt_kv_extents);
    case pcKV_CodeLayers:
      return Str(RS::rspt_kv_codelayers);
    case pcKV_CodeLabel:
      return Str(RS::rspt_kv_codelabel);
    case pcKV_PointFileSetting1:
      return Str(RS::rspt_kv_setting1);
    case pcKV_PointFileSetting2:
      return Str(RS::rspt_kv_setting2);
    case pcKV_PointFileSetting3:
      return Str(RS::rspt_kv_setting3);
    case pcKV_Encoding:
      return Str(RS::rspt_kv_encoding);
    case pcKV_Separator:
      return Str(RS::rspt_kv_separator);
    case pcKV_Columns:
      return Str(RS::rspt_kv_columns);
    case pcKV_CodeColumn:
      return Str(RS::rspt_kv_codecolumn);
    case pcKV_SkipLines:
      return Str(RS::rspt_kv_skiplines);
    case pcKV_CommentPrefix:
      return Str(RS::rspt_kv_commentprefix);
    case pcKV_CountLine:
      return Str(RS::rspt_kv_countline);
    case pcKV_ColumnFields:
      return Str(RS::rspt_kv_columnfields);
    case pcKV_FormatName:
      return Str(RS::rspt_kv_formatname);
    default:
      return std::string();
  }
}

// Runs each time a project lists its properties, so each registry is asked first and repeated
// calls add no second entry. The two checks are independent: if just one function is registered,
// the other is still added.
void RegisterKVPropertyNames() {
  if (!PropNameRegistered(&KVPropertyName)) RegisterPropName(&KVPropertyName);
  if (!PropTitleRegistered(&KVPropertyTitle)) RegisterPropTitle(&KVPropertyTitle);
}

}  // namespace korvel
