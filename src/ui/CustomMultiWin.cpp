/*
 * Lays out the window as two nested splitters and keeps the tree's root in step with the document.
 * NewDocument of the base drives this through two virtual calls: FreeDocument before the new
 * object is made, AfterNewDocument once it is in place.
 */
#include "ui/CustomMultiWin.h"

#include <QFrame>
#include <QSplitter>

#include "ui/ObjTreeView.h"

namespace korvel::ui {

TfmCustomMultiWin::TfmCustomMultiWin() {
  setObjectName("fmCustomMultiWin");
  resize(1160, 774);
  splTreePages = new QSplitter(Qt::Horizontal, this);
  splTreePages->setObjectName("splTreePages");
  splTreePages->setHandleWidth(6);

  splObjProperty = new QSplitter(Qt::Vertical, splTreePages);
  splObjProperty->setObjectName("splObjProperty");
  splObjProperty->setHandleWidth(7);
  frmRootTreeView = new ui::TfrmMObjTreeView(splObjProperty);
  frmRootTreeView->setObjectName("frmRootTreeView");
  pnlObjProperty = new QFrame(splObjProperty);
  pnlObjProperty->setObjectName("pnlObjProperty");
  pnlObjProperty->setFrameShape(QFrame::StyledPanel);
  // Extra height goes to the tree, as extra width below goes to the pages.
  splObjProperty->setStretchFactor(0, 1);
  splObjProperty->setSizes({500, 259});

  pnlPages = new QFrame(splTreePages);
  pnlPages->setObjectName("pnlPages");
  pnlPages->setFrameShape(QFrame::NoFrame);
  splTreePages->setStretchFactor(1, 1);
  splTreePages->setSizes({336, 800});
  setCentralWidget(splTreePages);
}

void TfmCustomMultiWin::FreeDocument() {
  frmRootTreeView->SetRootObject(nullptr);
  TfmCustomMainFile::FreeDocument();
}

void TfmCustomMultiWin::AfterNewDocument() {
  TfmCustomMainFile::AfterNewDocument();
  // Document() is null after a cancelled creation, and the tree then gets a null root.
  frmRootTreeView->SetRootObject(Document());
}

}  // namespace korvel::ui
