// The names and titles of the tool's own property codes. The registry layout names every
// stored value after its property, so each code needs a name of its own; the titles are what
// the property grid, XML documents and korvel-cli show (in the current language).
#pragma once

#include <cstdint>
#include <string>

namespace korvel {

// "SwapXY", "Use3D", "DxfFileName" and the drawing options ("TextHeight", "HeightDecimals",
// "SkipEmptyHeight", "PointNodes", "MarkerAtHeight", "LayerColours", "Extents", "CodeLayers",
// "CodeLabel") of the project, "Setting1".."Setting3", the read options ("Encoding",
// "Separator", "Columns", "CodeColumn", "SkipLines", "CommentPrefix", "CountLine",
// "ColumnFields") and "FormatName" of the point file; empty for other codes.
std::string KVPropertyName(std::uint32_t code);
// "менять местами X и Y", "экспорт высоты (формат 3D)", "файл DXF", the drawing options and
// the three point-file settings, as resource strings; empty for other codes.
std::string KVPropertyTitle(std::uint32_t code);
// Puts KVPropertyName and KVPropertyTitle into the property-name and title registries unless
// they are there already. The classes that own these codes call it before they list their
// properties.
void RegisterKVPropertyNames();

}  // namespace korvel
