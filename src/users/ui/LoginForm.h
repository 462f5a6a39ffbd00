// TfmLoginForm: the login dialog an application may show at start. It neither checks nor
// keeps the credentials: its caller reads edLogin, edPassword and cbxSavePassword after
// Execute.
#pragma once

#include "ui/OkCancelDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace korvel::users {

class TfmLoginForm : public ui::TfmOkCancelDialog {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfmLoginForm(QWidget* owner);

  // What the dialog does when it becomes active: the program file's date under the version
  // (when that shows), the login name of the user of the operating system in an empty
  // edLogin, and the focus on edPassword when a login is there, else on edLogin.
  void FormActivate();

  QWidget* InitialControl() override;
  // The dialog is made active before it runs.
  void BeforeExecute() override;

 protected:
  bool event(QEvent* event) override;

 private:
  // The controls; tests reach them by their object names.
  QLabel* imgSplash = nullptr;
  QLabel* lbVersionInfo = nullptr;
  QLabel* lbDateVersion = nullptr;
  QLabel* lblInfo = nullptr;
  QLabel* lbLogin = nullptr;  // object name "Label1"
  QLineEdit* edLogin = nullptr;
  QLabel* lbPassword = nullptr;  // object name "Label2"
  QLineEdit* edPassword = nullptr;
  QCheckBox* cbxSavePassword = nullptr;
};

}  // namespace korvel::users
