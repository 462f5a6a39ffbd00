/*
 * Frames that show one managed object and write edits back to it. SetObject watches the object and
 * loads it while Loaded is false; ApplyObject saves and then notifies the object. In the name
 * frame, typing applies at once only when both Loaded and AutoApply hold.
 */
#include "ui/ObjectFrames.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/ManagedObject.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::ui {

TfrmCustomMObject::TfrmCustomMObject(QWidget* owner) : QFrame(owner) { resize(384, 257); }

void TfrmCustomMObject::SetObject(TMObject* object) {
  // A reload of the same object keeps the existing watch. When the object is freed, the callback
  // sets none, so the plain pointer is not left behind.
  if (object != editedObject_) {
    watch_ = TObservation(TObserved::Of(object), [this](TBObject*, TObserverOperation op) {
      if (op == opFreeing) SetObject(nullptr);
    });
  }
  editedObject_ = object;
  loaded_ = false;
  // The destructor sets the flag on every way out, an exception included.
  struct TLoadedOnExit {
    bool& flag;
    ~TLoadedOnExit() { flag = true; }
  } loadedOnExit{loaded_};
  LoadFromObject(object);
}

void TfrmCustomMObject::ApplyObject() {
  SaveToObject();
  if (editedObject_) editedObject_->Changed();
}

void TfrmCustomMObject::ReloadObject() {
  if (editedObject_) SetObject(editedObject_);
}

TfrmMObject::TfrmMObject(QWidget* owner) : TfrmCustomMObject(owner) {
  setObjectName("frmMObject");
  resize(714, 477);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlName = new QWidget(this);
  pnlName->setObjectName("pnlName");
  pnlName->setFixedHeight(36);
  auto* nameRow = new QHBoxLayout(pnlName);
  edName = new QLineEdit(pnlName);
  edName->setObjectName("edName");
  nameRow->addWidget(edName);
  layout->addWidget(pnlName);
  pnlData = new QWidget(this);
  pnlData->setObjectName("pnlData");
  layout->addWidget(pnlData, 1);
  connect(edName, &QLineEdit::textChanged, this, [this] {
    // Filling the box during a load also raises textChanged; Loaded is false then, so it is not
    // taken for an edit.
    if (Loaded() && AutoApply()) ApplyObject();
  });
  // Computed: without an object the name box says so; with one it shows the object's name.
  TTextBinder::Of(this).Computed([this] {
    if (!EditedObject()) LoadFromObject(nullptr);
  });
}

void TfrmMObject::LoadFromObject(TMObject* object) {
  if (!object) {
    edName->setText(Tr(RS::rsuinoobject));
    edName->setEnabled(false);
    return;
  }
  pnlName->setVisible(object->MClass()->HasName());
  edName->setText(ToQ(object->GetName()));
  edName->setEnabled(object->CanEditName());
}

void TfrmMObject::SaveToObject() {
  TMObject* object = EditedObject();
  if (object && object->CanEditName()) object->SetName(FromQ(edName->text()));
  // Without an object the handler still runs and is given null.
  if (OnObjectChanged) OnObjectChanged(object);
}

}  // namespace korvel::ui
