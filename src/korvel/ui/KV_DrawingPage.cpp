/*
 * Builds a form page for the drawing options and carries their values between its controls and a
 * TKV_DrawOptions. The constructor makes the controls and binds their texts, Load fills them, and
 * Options reads them back over a copy of a base. The page keeps no options of its own, so the base
 * handed to Options should be the one last given to Load; with another one, a text height nobody
 * touched can look like a change by the user.
 */
#include "korvel/ui/KV_DrawingPage.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>

#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {

using ui::Tr;

TfrKV_DrawingOptions::TfrKV_DrawingOptions(QWidget* parent) : QWidget(parent) {
  setObjectName("tsDrawing");
  auto* form = new QFormLayout(this);
  lbTextHeight = new QLabel(this);
  edTextHeight = new QDoubleSpinBox(this);
  edTextHeight->setObjectName("edTextHeight");
  // The C locale makes the box show and accept a decimal point, whatever separator the system
  // uses.
  edTextHeight->setLocale(QLocale::c());
  edTextHeight->setDecimals(2);
  edTextHeight->setRange(0.01, TKV_DrawOptions::kMaxTextHeight);
  lbHeightDecimals = new QLabel(this);
  edHeightDecimals = new QSpinBox(this);
  edHeightDecimals->setObjectName("edHeightDecimals");
  edHeightDecimals->setRange(0, TKV_DrawOptions::kMaxHeightDecimals);
  form->addRow(lbTextHeight, edTextHeight);
  form->addRow(lbHeightDecimals, edHeightDecimals);
  // Each pair holds the address of a member, so the loop stores the new box in that member; the
  // order of the pairs is the order of the rows.
  for (auto [box, name] :
       {std::pair{&cbSkipEmptyHeight, "cbSkipEmptyHeight"},
        std::pair{&cbPointNodes, "cbPointNodes"}, std::pair{&cbMarkerAtHeight, "cbMarkerAtHeight"},
        std::pair{&cbLayerColours, "cbLayerColours"}, std::pair{&cbExtents, "cbExtents"},
        std::pair{&cbCodeLayers, "cbCodeLayers"}, std::pair{&cbCodeLabel, "cbCodeLabel"}}) {
    *box = new QCheckBox(this);
    (*box)->setObjectName(name);
    form->addRow(*box);
  }
  // Has to follow the loop, because the check box pointers are null until it has run.
  ui::TTextBinder::Of(this)
      .Text(lbTextHeight, RS::rskv_drawtextheight)
      .Text(lbHeightDecimals, RS::rskv_drawheightdecimals)
      .Text(cbSkipEmptyHeight, RS::rskv_drawskipemptyheight)
      .Text(cbPointNodes, RS::rskv_drawpointnodes)
      .Text(cbMarkerAtHeight, RS::rskv_drawmarkeratheight)
      .Text(cbLayerColours, RS::rskv_drawlayercolours)
      .Text(cbExtents, RS::rskv_drawextents)
      .Text(cbCodeLayers, RS::rskv_drawcodelayers)
      .ToolTip(cbCodeLayers, RS::rskv_drawcodelayershint)
      .Text(cbCodeLabel, RS::rskv_drawcodelabel);
}

void TfrKV_DrawingOptions::Load(const TKV_DrawOptions& options) {
  edTextHeight->setValue(options.TextHeight);
  edHeightDecimals->setValue(options.HeightDecimals);
  cbSkipEmptyHeight->setChecked(options.SkipEmptyHeight);
  cbPointNodes->setChecked(options.PointNodes);
  cbMarkerAtHeight->setChecked(options.MarkerAtHeight);
  cbLayerColours->setChecked(options.LayerColours);
  cbExtents->setChecked(options.Extents);
  cbCodeLayers->setChecked(options.CodeLayers);
  cbCodeLabel->setChecked(options.CodeLabel);
}

TKV_DrawOptions TfrKV_DrawingOptions::Options(const TKV_DrawOptions& base) const {
  // With a base height of 1.234 the box shows 1.23; the base formatted to two decimals gives 1.23
  // too, so 1.234 is kept. If the user enters 1.5 the two differ and 1.5 is taken.
  TKV_DrawOptions options = base;
  // A height the box cannot show exactly stays as it was unless the user changed it.
  if (QString::number(base.TextHeight, 'f', 2).toDouble() != edTextHeight->value())
    options.TextHeight = edTextHeight->value();
  options.HeightDecimals = edHeightDecimals->value();
  options.SkipEmptyHeight = cbSkipEmptyHeight->isChecked();
  options.PointNodes = cbPointNodes->isChecked();
  options.MarkerAtHeight = cbMarkerAtHeight->isChecked();
  options.LayerColours = cbLayerColours->isChecked();
  options.Extents = cbExtents->isChecked();
  options.CodeLayers = cbCodeLayers->isChecked();
  options.CodeLabel = cbCodeLabel->isChecked();
  return options;
}

}  // namespace korvel::shell
