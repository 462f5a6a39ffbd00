// TfmMUserEditor: the editor of a user (TMUser and derived classes): surname, name and
// patronymic in the name row; login, password twice, birth date and comment on the page.
// For other objects it is the generic editor.
#pragma once

#include <QDate>

#include "ui/MObjectEditor.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace korvel::users {

class TfmMUserEditor : public ui::TfmMObjectEditor {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfmMUserEditor(QWidget* owner);

  // Whether the password boxes show their characters: the last state of chPassView, kept
  // for the life of the program (false at start).
  static bool ShowPasswords();
  static void SetShowPasswords(bool value);

  void LoadFromObject(TMObject* object) override;
  void SaveToObject(TMObject* object) override;
  // The name check first; then the two password boxes must agree, else a warning, both
  // boxes emptied, the focus on edPassword, and false.
  bool ValidateName() override;
  // ShowPasswords takes the check box's state; both password boxes follow it.
  void chPassViewClick();

 private:
  void ShowPasswordCharacters();

  // edPassword still holds the mask it was loaded with: the password stays as it is.
  bool passwordMasked_ = false;
  // The date deBirthDay was loaded with: unchanged, the birth date stays exactly as it is.
  QDate loadedBirthDay_;

 private:
  // The controls; tests reach them by their object names.
  QLabel* lbFamil = nullptr;
  QLineEdit* edSurname = nullptr;
  QLabel* lbPatronymic = nullptr;
  QLineEdit* edPatronymic = nullptr;
  QLabel* lbLogin = nullptr;
  QLineEdit* edLogin = nullptr;
  QLabel* lbPassword = nullptr;
  QLineEdit* edPassword = nullptr;
  QLineEdit* edPassDouble = nullptr;
  QCheckBox* chPassView = nullptr;
  QLabel* lbExtCode = nullptr;
  QLineEdit* edExtCode = nullptr;
  QLabel* lbBirthDay = nullptr;  // object name "lbLogin1"
  QDateEdit* deBirthDay = nullptr;
};

// Makes the users' windows known to the form managers: this editor for TMUser and the
// classes derived from it, and the login dialog (TfmLoginForm).
void RegisterUserWindows();

}  // namespace korvel::users
