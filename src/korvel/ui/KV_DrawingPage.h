// TfrKV_DrawingOptions: the "Оформление" page of the project editor: how the project's points
// look in the drawing (TKV_DrawOptions): the labels' height and the height label's decimals,
// no height label for points without a height, point entities, markers at their height, a
// colour per drawing layer, the drawing's extents in its header, layers by the points' codes
// and a label with the code.
#pragma once

#include <QWidget>

#include "points/KV_DrawOptions.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace korvel::shell {

class TfrKV_DrawingOptions : public QWidget {
  Q_OBJECT

 public:
  explicit TfrKV_DrawingOptions(QWidget* parent);

  void Load(const TKV_DrawOptions& options);
  // The options the page shows; what the page does not show is taken from `base`.
  TKV_DrawOptions Options(const TKV_DrawOptions& base) const;

 private:
 private:
  // The controls; tests reach them by their object names.
  QLabel* lbTextHeight = nullptr;
  QDoubleSpinBox* edTextHeight = nullptr;
  QLabel* lbHeightDecimals = nullptr;
  QSpinBox* edHeightDecimals = nullptr;
  QCheckBox* cbSkipEmptyHeight = nullptr;
  QCheckBox* cbPointNodes = nullptr;
  QCheckBox* cbMarkerAtHeight = nullptr;
  QCheckBox* cbLayerColours = nullptr;
  QCheckBox* cbExtents = nullptr;
  QCheckBox* cbCodeLayers = nullptr;
  QCheckBox* cbCodeLabel = nullptr;
};

}  // namespace korvel::shell
