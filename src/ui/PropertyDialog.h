// TfmMObjectProperties: the property dialog. It edits a copy of the object in the property
// frame and copies it back only on OK; Cancel leaves the object as it was.
#pragma once

#include <memory>

#include "ui/OkCancelDialog.h"

namespace korvel {
class TMObject;
class TBObject;
}  // namespace korvel

namespace korvel::ui {

class TfrmMObjectProperties;

class TfmMObjectProperties : public TfmOkCancelDialog {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfmMObjectProperties(QWidget* owner);
  ~TfmMObjectProperties() override;

  // Remembers the object and gives the frame an independent copy of it (same identity).
  void SetObject(TMObject* object);
  TMObject* Object() const { return object_; }
  // The copy the frame edits, while it has one.
  TMObject* Copy() const;

 protected:
  // OK: the copy takes the frame's values, the object takes the copy's; the copy is freed.
  void Apply() override;

 private:
  TMObject* object_ = nullptr;
  std::unique_ptr<TBObject> copy_;

 private:
  // The controls; tests reach them by their object names.
  TfrmMObjectProperties* frmMObjectProperties = nullptr;
};

}  // namespace korvel::ui
