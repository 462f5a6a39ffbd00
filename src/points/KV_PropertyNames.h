// The names of the tool's own property codes. The registry layout names every stored value
// after its property, so each code needs a name of its own; titles stay unregistered.
#pragma once

#include <cstdint>
#include <string>

namespace korvel {

// "SwapXY", "Use3D", "DxfFileName" and the drawing options ("TextHeight", "HeightDecimals",
// "SkipEmptyHeight", "PointNodes", "MarkerAtHeight", "LayerColours", "Extents") of the
// project, "Setting1".."Setting3" and the read options ("Encoding", "Separator", "Columns",
// "CodeColumn", "SkipLines", "CommentPrefix", "CountLine") of the point file; empty for
// other codes.
std::string KVPropertyName(std::uint32_t code);
// Puts KVPropertyName into the property-name registry unless it is there already. The
// classes that own these codes call it before they list their properties.
void RegisterKVPropertyNames();

}  // namespace korvel
