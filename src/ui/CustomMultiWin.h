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

 protected:
  TfmCustomMultiWin();

  // The places a derived window fills; tests reach the controls by their object names.
  ui::TfrmMObjTreeView* frmRootTreeView = nullptr;
  QFrame* pnlObjProperty = nullptr;
  QFrame* pnlPages = nullptr;

 private:
  QSplitter* splObjProperty = nullptr;
  QSplitter* splTreePages = nullptr;
};

}  // namespace korvel::ui
