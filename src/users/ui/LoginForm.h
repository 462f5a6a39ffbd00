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

  QLabel* imgSplash = nullptr;
  QLabel* lbVersionInfo = nullptr;
  QLabel* lbDateVersion = nullptr;
  QLabel* lblInfo = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* edLogin = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* edPassword = nullptr;
  QCheckBox* cbxSavePassword = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ApplyTexts();
};

}  // namespace korvel::users
