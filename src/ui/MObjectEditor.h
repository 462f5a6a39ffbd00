// TfmMObjectEditor: the generic editor of a managed object (name and comment), and the base
// of the application's editors. A derived editor adds its controls to tsProperty, pnlName or
// new pages of pcPages, and extends LoadFromObject / SaveToObject (calling these first).
#pragma once

#include "ui/OkCancelDialog.h"

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace korvel {
class TMObject;
}

namespace korvel::ui {

class TfmMObjectEditor : public TfmOkCancelDialog {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfmMObjectEditor(QWidget* owner);

  // Shows the object (not owned); loads it when it differs from the one shown.
  void SetObject(TMObject* object);
  TMObject* EditedObject() const { return editedObject_; }
  bool IsNew() const { return isNew_; }
  void SetIsNew(bool value);

  // Fills the controls from the object (none: the name box is emptied and disabled).
  virtual void LoadFromObject(TMObject* object);
  // Writes the controls into the object.
  virtual void SaveToObject(TMObject* object);
  virtual void AfterSaveToObject() {}
  // The page shown first.
  virtual QWidget* FirstPage() const;
  // True when a name was typed; else a warning, the focus on the name, and false.
  virtual bool ValidateName();
  virtual void Activated() {}
  // The name when it can be edited, so the user can type it at once.
  QWidget* InitialControl() override;

  // Puts the edited object's GUID on the clipboard ("{XXXXXXXX-...}").
  void CopyGUID();

 protected:
  // Closing with OK: the name check, then SaveToObject, AfterSaveToObject and the object's
  // change notification; false keeps the dialog open.
  bool CanClose(int result) override;
  bool event(QEvent* event) override;
  // The caption for the object shown ("Создание объекта ..." / "Редактирование ...").
  void ApplyCaption();

 private:
  TMObject* editedObject_ = nullptr;
  bool isNew_ = false;

 protected:
  // The controls; tests reach them by their object names.
  QWidget* pnlName = nullptr;
  QLabel* lbNameObject = nullptr;
  QLineEdit* edNameObject = nullptr;
  QWidget* pnlClient = nullptr;  // object name "Panel1": the pages
  QTabWidget* pcPages = nullptr;
  QWidget* tsProperty = nullptr;
  QLabel* lbComment = nullptr;
  QPlainTextEdit* meComment = nullptr;
  QMenu* pmName = nullptr;  // object name "pm": the name label's menu
  QAction* miCopyGUID = nullptr;
};

}  // namespace korvel::ui
