// Where the drawing puts a point: its marker and its two labels, in drawing units. The export
// writes these positions to the DXF and the preview of the main window draws them, so both
// always agree.
//
// With SwapXY the file's Y is the drawing's X and the file's X the drawing's Y; the label
// offsets apply after the swap, in drawing axes.
#pragma once

namespace korvel {

class TKV_Point;

// Fixed geometry of the drawing.
inline constexpr double kKV_MarkerRadius = 0.25;  // the block's circle, centred on 0,0
inline constexpr double kKV_LabelHeight = 2.0;    // both labels
inline constexpr double kKV_NameDX = 1.0;         // name label, from the marker
inline constexpr double kKV_NameDY = 0.5;
inline constexpr double kKV_HeightDX = 1.0;  // height label, from the marker
inline constexpr double kKV_HeightDY = -2.5;
inline constexpr double kKV_MarkerAngle = 0;

// A position in the drawing.
struct TKV_DrawPos {
  double x = 0;
  double y = 0;
};

// The drawing position of a point read as `x`, `y` from its file.
constexpr TKV_DrawPos KV_DrawPosition(double x, double y, bool swapXY) {
  return swapXY ? TKV_DrawPos{y, x} : TKV_DrawPos{x, y};
}
TKV_DrawPos KV_DrawPosition(const TKV_Point& point, bool swapXY);

// The insertion points of the labels of a marker at `marker`.
constexpr TKV_DrawPos KV_NameLabelPosition(TKV_DrawPos marker) {
  return {marker.x + kKV_NameDX, marker.y + kKV_NameDY};
}
constexpr TKV_DrawPos KV_HeightLabelPosition(TKV_DrawPos marker) {
  return {marker.x + kKV_HeightDX, marker.y + kKV_HeightDY};
}

}  // namespace korvel
