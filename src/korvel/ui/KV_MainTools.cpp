// The main window's tools: finding points and printing the drawing.
#include <QAction>
#include <algorithm>

#include "korvel/ui/KV_FindWindow.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_Preview.h"
#include "korvel/ui/KV_Print.h"
#include "points/KV_Project.h"
#include "ui/ObjTreeView.h"

namespace korvel::shell {

void TfmKV_Main::acObjFindExecute() {
  if (!fmFind) {
    fmFind = new TfmKV_Find(this, [this] { return Project(); });
    fmFind->OnChoose = [this](TKV_PointFile* file, const TKV_Point* point) {
      ShowFoundPoint(file, point);
    };
    // At the lower left, over the property area: the drawing's middle, where a point found
    // is shown, stays in sight.
    const QRect area = geometry();
    fmFind->move(area.left() + 16, std::max(area.top(), area.bottom() - fmFind->height() - 16));
  }
  fmFind->show();
  fmFind->raise();
  fmFind->activateWindow();
  fmFind->FocusSearchText();
}

void TfmKV_Main::ShowFoundPoint(TKV_PointFile* file, const TKV_Point* point) {
  frmRootTreeView->SelectObject(file);
  // Already selected: the tree does not tell the selection again.
  if (frPreview->ShownObject() != file) ShowSelected(file);
  frPreview->CentreOn(point);
}

void TfmKV_Main::acObjPrintExecute() {
  TfmKV_Print dialog(this, frPreview, Project());
  if (dialog.Execute() && !dialog.Outcome().isEmpty()) SetStatusText(dialog.Outcome());
}

}  // namespace korvel::shell
