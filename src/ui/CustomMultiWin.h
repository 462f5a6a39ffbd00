// TfmCustomMultiWin: a document window with the document's object tree on the left, a
// reserved property area below it and a reserved pages area on the right. The tree follows
// the document: it lets go of the old document before that is freed and shows the new one
// once it is set.
#pragma once

#include "ui/CustomMainFile.h"

class QFrame;
class QSplitter;

namespace korvel::ui {
class TfrmMObjTreeView;
}

namespace korvel::ui {

class TfmCustomMultiWin : public TfmCustomMainFile {
  Q_OBJECT

 public:
  void FreeDocument() override;
  void AfterNewDocument() override;

  QWidget* pnlTreeView = nullptr;
  ui::TfrmMObjTreeView* frmRootTreeView = nullptr;
  QSplitter* splObjProperty = nullptr;
  QFrame* pnlObjProperty = nullptr;
  QSplitter* splTreePages = nullptr;
  QFrame* pnlPages = nullptr;

 protected:
  TfmCustomMultiWin();
};

}  // namespace korvel::ui
