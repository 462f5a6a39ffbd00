// The object frames: TfrmCustomMObject, the base of frames that show one managed object,
// and TfrmMObject, a frame with the object's name above an empty data area for derived
// frames (the form manager offers it; the property frame is in PropertyGrid.h).
#pragma once

#include <QFrame>
#include <functional>

#include "model/Observers.h"

class QLineEdit;

namespace korvel {
class TMObject;
}

namespace korvel::ui {

class TfrmCustomMObject : public QFrame {
  Q_OBJECT

 public:
  explicit TfrmCustomMObject(QWidget* owner);

  // Shows the object (not owned; none is allowed): Loaded is false while LoadFromObject
  // runs and true afterwards, even when it fails. An object freed while shown is let go
  // (the frame shows none).
  void SetObject(TMObject* object);
  TMObject* EditedObject() const { return editedObject_; }
  bool Loaded() const { return loaded_; }
  bool AutoApply() const { return autoApply_; }
  void SetAutoApply(bool value) { autoApply_ = value; }
  // Raised after the frame has written into the object.
  std::function<void(TMObject*)> OnObjectChanged;

  virtual void LoadFromObject(TMObject* /*object*/) {}
  virtual void SaveToObject() {}
  // SaveToObject, then the object's change notification (when there is an object).
  virtual void ApplyObject();
  // Loads the object again.
  virtual void ReloadObject();

 private:
  TMObject* editedObject_ = nullptr;
  // An object freed while shown leaves the frame empty.
  TObservation watch_;
  bool loaded_ = false;
  bool autoApply_ = false;
};

class TfrmMObject : public TfrmCustomMObject {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfrmMObject(QWidget* owner);

  void LoadFromObject(TMObject* object) override;
  void SaveToObject() override;

 protected:
  // The controls; tests reach them by their object names.
  QWidget* pnlName = nullptr;
  QLineEdit* edName = nullptr;
  QWidget* pnlData = nullptr;
};

}  // namespace korvel::ui
