// How a project's points look in the drawing: TKV_DrawOptions, the options a project keeps
// (and the command line or a window fills), and TKV_PointLayout, which places one point's
// marker and labels. The export draws with the layout, and so can a preview: both get the
// same positions, heights and texts.
//
// Defaults give the drawing as it always was: labels 2 high, heights with two decimals, a
// height label "0.00" also for a point without height, markers flat, no point entities, no
// LAYER table, no extents in the header, and the codes of the points left out.
#pragma once

#include <cstdint>
#include <string>

namespace korvel {

class TKV_Point;

struct TKV_DrawOptions {
  // Height of the name and height labels; their offsets from the point scale with it (at
  // height h the name label starts at +h/2, +h/4 and the height label at +h/2, -5h/4). A
  // value that is not a positive number up to kMaxTextHeight (NaN, infinity, a stored
  // 1E308) draws as the default: a label offset stays far below what could carry a finite
  // coordinate past the largest double.
  double TextHeight = kDefaultTextHeight;
  // Digits after the point in height labels, 0..kMaxHeightDecimals (taken into that range).
  std::int32_t HeightDecimals = 2;
  // A point read without a height gets no height label (otherwise it reads "0.00").
  bool SkipEmptyHeight = false;
  // Every point also becomes a point entity on layer L + "_Node" at its drawing position and
  // its height (0 without one), also in a flat drawing: for snapping and surfaces in CAD.
  bool PointNodes = false;
  // In a 3D drawing the marker is inserted at the point's height (otherwise at 0).
  bool MarkerAtHeight = false;
  // The drawing gets a LAYER table giving every drawing layer a colour of its own.
  bool LayerColours = false;
  // The header carries the drawing's extents, so CAD opens it zoomed to the points.
  bool Extents = false;
  // A point with a code goes, with its labels, onto layers of its code: L + "_" + code,
  // with "_Name", "_Height" and so on (see KV_Export.h), so each code can be switched off.
  bool CodeLayers = false;
  // A point with a code gets a third label, its code, below the height label, on layer
  // L + "_Code" (at height h at +h/2, -11h/4).
  bool CodeLabel = false;

  static constexpr double kDefaultTextHeight = 2.0;
  // The largest label height, as the drawing page offers it.
  static constexpr double kMaxTextHeight = 10000.0;
  // Whether `height` is a label height the drawing uses: above 0, at most kMaxTextHeight.
  static constexpr bool UsableTextHeight(double height) {
    return height > 0 && height <= kMaxTextHeight;  // false for NaN
  }
  static constexpr std::int32_t kMaxHeightDecimals = 8;

  // Exact comparison: a NaN text height counts as a change.
  friend bool operator==(const TKV_DrawOptions&, const TKV_DrawOptions&) = default;
};

// One point as the drawing shows it, in drawing units.
struct TKV_PointGeometry {
  // The drawing position (after swapping X and Y) and the point's height (0 without one).
  double X = 0;
  double Y = 0;
  double Z = 0;
  // Where the name label and the height label start; both are TextHeight high.
  double NameX = 0;
  double NameY = 0;
  double HeightX = 0;
  double HeightY = 0;
  double TextHeight = 0;
  // The name label's text: the point's name.
  std::string Name;
  // The height label's text; meaningless when HasHeightLabel is false.
  std::string HeightText;
  bool HasHeightLabel = true;
  // The code label: where it starts and its text, the point's code; only with the option,
  // for a point with a code (else HasCodeLabel is false and the rest meaningless).
  double CodeX = 0;
  double CodeY = 0;
  std::string CodeText;
  bool HasCodeLabel = false;
};

// Places points by the options of a drawing.
class TKV_PointLayout {
 public:
  // With `swapXY` the file's Y is the drawing's X and the file's X the drawing's Y.
  TKV_PointLayout(const TKV_DrawOptions& options, bool swapXY);

  // The geometry of `point`; `geometry` is reused (its strings keep their buffers).
  void Place(const TKV_Point& point, TKV_PointGeometry& geometry) const;
  // The drawing position of `point` alone, as Place gives it (no texts made).
  void Position(const TKV_Point& point, double& x, double& y) const;

  // The label height used (TextHeight, or the default for an unusable value).
  double TextHeight() const { return textHeight_; }
  // Whether points with a code get the code label.
  bool CodeLabel() const { return codeLabel_; }
  // The radius of the marker circle each point file's block holds.
  static constexpr double kMarkerRadius = 0.25;

 private:
  bool swapXY_;
  bool skipEmptyHeight_;
  bool codeLabel_;
  std::int32_t decimals_;
  double textHeight_;
  double nameDX_;
  double nameDY_;
  double heightDX_;
  double heightDY_;
  double codeDY_;
};

}  // namespace korvel
