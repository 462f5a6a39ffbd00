/*
 * Turns drawing options into fixed label offsets once, in the constructor, so that placing a point
 * afterwards takes only additions and the formatting of its texts. Place builds on Position, which
 * alone applies the swap, so the offsets always follow the drawing's axes.
 */
#include "points/KV_DrawOptions.h"

#include <algorithm>

#include "base/Numbers.h"
#include "points/KV_Point.h"

namespace korvel {

// Members initialise in the order the class declares them: textHeight_ must stay declared before
// the offsets computed from it.
TKV_PointLayout::TKV_PointLayout(const TKV_DrawOptions& options, bool swapXY)
    : swapXY_(swapXY),
      skipEmptyHeight_(options.SkipEmptyHeight),
      codeLabel_(options.CodeLabel),
      decimals_(std::clamp(options.HeightDecimals, 0, TKV_DrawOptions::kMaxHeightDecimals)),
      textHeight_(TKV_DrawOptions::UsableTextHeight(options.TextHeight)
                      ? options.TextHeight
                      : TKV_DrawOptions::kDefaultTextHeight),
      // At the default height 2: +1, +0.5 and +1, -2.5.
      nameDX_(textHeight_ * 0.5),
      nameDY_(textHeight_ * 0.25),
      heightDX_(textHeight_ * 0.5),
      heightDY_(textHeight_ * -1.25),
      // A line below the height label, as far as that is below the name label.
      codeDY_(textHeight_ * -2.75) {}

void TKV_PointLayout::Position(const TKV_Point& point, double& x, double& y) const {
  x = swapXY_ ? point.Y() : point.X();
  y = swapXY_ ? point.X() : point.Y();
}

void TKV_PointLayout::Place(const TKV_Point& point, TKV_PointGeometry& geometry) const {
  Position(point, geometry.X, geometry.Y);
  geometry.Z = point.Height();
  geometry.NameX = geometry.X + nameDX_;
  geometry.NameY = geometry.Y + nameDY_;
  geometry.HeightX = geometry.X + heightDX_;
  geometry.HeightY = geometry.Y + heightDY_;
  geometry.TextHeight = textHeight_;
  geometry.Name = point.GetName();
  geometry.HasHeightLabel = !skipEmptyHeight_ || point.HasHeight();
  if (geometry.HasHeightLabel) {  // into the string's own buffer, no new string a point
    char text[kMaxFixedChars];
    geometry.HeightText.assign(text, FormatFixed(text, geometry.Z, decimals_));
  }
  // The code fields stay untouched here, so a reused geometry must not come from a layout with
  // code labels.
  if (!codeLabel_) return;
  geometry.CodeText = point.Code();
  geometry.HasCodeLabel = !geometry.CodeText.empty();
  geometry.CodeX = geometry.X + heightDX_;
  geometry.CodeY = geometry.Y + codeDY_;
}

}  // namespace korvel
