/*
 * Lets the user edit a clone of an object and copies the result back on OK: SetObject makes the
 * clone and hands it to the frame, Apply stores through it and drops it.
 */
#include "ui/PropertyDialog.h"

#include <QVBoxLayout>

#include "model/ManagedObject.h"
#include "ui/PropertyGrid.h"
#include "ui/TextBinder.h"

namespace korvel::ui {

TfmMObjectProperties::TfmMObjectProperties(QWidget* owner)
    : TfmOkCancelDialog(owner, "fmMObjectProperties") {
  frmMObjectProperties = new TfrmMObjectProperties(this);
  ClientLayout()->addWidget(frmMObjectProperties, 1);
  TTextBinder::Of(this).WindowTitle(this, RS::rsuipropertiescaption);
}

// The frame goes before the copy it may still show.
TfmMObjectProperties::~TfmMObjectProperties() {
  // Left to Qt, the child frame would be deleted only after the copy_ member is gone.
  delete frmMObjectProperties;
  frmMObjectProperties = nullptr;
}

TMObject* TfmMObjectProperties::Copy() const { return dynamic_cast<TMObject*>(copy_.get()); }

void TfmMObjectProperties::SetObject(TMObject* object) {
  object_ = object;
  // The frame lets go of the old copy before it is freed.
  frmMObjectProperties->SetObject(nullptr);
  copy_.reset();
  if (object) copy_ = object->CloneWithIdentity(nullptr);
  frmMObjectProperties->SetObject(Copy());
}

void TfmMObjectProperties::Apply() {
  TMObject* copy = Copy();
  if (!copy || frmMObjectProperties->EditedObject() != copy) return;
  frmMObjectProperties->SaveToObject();
  if (object_) object_->CopyFrom(copy);
  frmMObjectProperties->SetObject(nullptr);
  copy_.reset();
}

}  // namespace korvel::ui
