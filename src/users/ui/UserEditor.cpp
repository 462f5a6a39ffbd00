/*
 * Edits a TMUser on top of the generic object editor, whose name panel and property page the
 * constructor rearranges and extends. LoadFromObject copies the user into the controls and
 * SaveToObject copies them back, both after the base class has done its part. Two members remember
 * what was loaded: passwordMasked_ tells that edPassword holds the mask and not a password, and
 * loadedBirthDay_ is the date to compare with on saving. Whether passwords are readable is one
 * flag shared by all editors of the program.
 */
#include "users/ui/UserEditor.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "ui/FormManager.h"
#include "ui/MessageBoxes.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"
#include "users/User.h"
#include "users/ui/LoginForm.h"

namespace korvel::users {

using ui::FromQ;
using ui::ToQ;
using ui::Tr;

namespace {

// Shared by all editors. Changing it does not touch boxes already on screen: an editor follows at
// its next ShowPasswordCharacters.
bool showPasswords = false;

// Day 0 of the date-time values.
const QDate kDayZero(1899, 12, 30);

// The whole part counts days from kDayZero and the time of day is dropped: 2.75 gives 1 January
// 1900. NaN and infinity give an invalid QDate, which LoadFromObject tests for.
QDate DateOf(TDateTime value) {
  if (!std::isfinite(value)) return {};
  return kDayZero.addDays(static_cast<qint64>(std::floor(value)));
}

// The buddy has to exist already, so the constructor makes each box before its label.
QLabel* BuddyLabel(QWidget* parent, const char* name, QWidget* buddy) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  if (buddy) label->setBuddy(buddy);
  return label;
}

QLineEdit* Box(QWidget* parent, const char* name, int width) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMinimumWidth(width);
  return box;
}

}  // namespace

bool TfmMUserEditor::ShowPasswords() { return showPasswords; }
void TfmMUserEditor::SetShowPasswords(bool value) { showPasswords = value; }

TfmMUserEditor::TfmMUserEditor(QWidget* owner) : TfmMObjectEditor(owner) {
  setObjectName("fmMUserEditor");
  resize(854, 531);

  // The name row: surname, name and patronymic, each under its label.
  delete pnlName->layout();
  pnlName->setFixedHeight(88);
  edSurname = Box(pnlName, "edSurname", 240);
  lbFamil = BuddyLabel(pnlName, "lbFamil", edSurname);
  edPatronymic = Box(pnlName, "edPatronymic", 221);
  lbPatronymic = BuddyLabel(pnlName, "lbPatronymic", edPatronymic);
  edNameObject->setFixedWidth(136);
  lbNameObject->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A widget holds one layout and Qt refuses a second, which is why the inherited one is deleted
  // above. Deleting a layout leaves its widgets alive, so edNameObject and lbNameObject can be
  // placed again here.
  auto* names = new QGridLayout(pnlName);
  names->setContentsMargins(0, 0, 0, 4);
  names->setHorizontalSpacing(12);
  names->addWidget(lbFamil, 1, 0);
  names->addWidget(edSurname, 2, 0);
  names->addWidget(lbNameObject, 1, 1);
  names->addWidget(edNameObject, 2, 1);
  names->addWidget(lbPatronymic, 1, 2);
  names->addWidget(edPatronymic, 2, 2);
  names->setColumnStretch(0, 1);
  names->setColumnStretch(2, 1);
  names->setRowStretch(0, 1);  // the labels and boxes in the middle of the row
  names->setRowStretch(3, 1);
  // Without these calls the inherited name box would come before the surname, because Qt's default
  // tab order is the order of creation.
  setTabOrder(edSurname, edNameObject);
  setTabOrder(edNameObject, edPatronymic);

  // The page: login, the password twice, the external code and the birth date.
  edLogin = Box(tsProperty, "edLogin", 180);
  lbLogin = BuddyLabel(tsProperty, "lbLogin", edLogin);
  edPassword = Box(tsProperty, "edPassword", 180);
  lbPassword = BuddyLabel(tsProperty, "lbPassword", edPassword);
  edPassDouble = Box(tsProperty, "edPassDouble", 180);
  for (QLineEdit* box : {edPassword, edPassDouble})
    box->setStyleSheet("lineedit-password-character: 42");  // "*"
  chPassView = new QCheckBox(tsProperty);
  chPassView->setObjectName("chPassView");
  edExtCode = Box(tsProperty, "edExtCode", 303);
  lbExtCode = BuddyLabel(tsProperty, "lbExtCode", edExtCode);
  deBirthDay = new QDateEdit(tsProperty);
  deBirthDay->setObjectName("deBirthDay");
  deBirthDay->setCalendarPopup(true);
  deBirthDay->setDisplayFormat("dd.MM.yyyy");
  deBirthDay->setMinimumDate(kDayZero);
  deBirthDay->calendarWidget()->setNavigationBarVisible(true);
  deBirthDay->calendarWidget()->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  lbBirthDay = BuddyLabel(tsProperty, "lbLogin1", deBirthDay);

  auto* fields = new QGridLayout();
  fields->addWidget(lbLogin, 0, 0);
  fields->addWidget(edLogin, 0, 1, Qt::AlignLeft);
  fields->addWidget(lbPassword, 1, 0);
  fields->addWidget(edPassword, 1, 1, Qt::AlignLeft);
  fields->addWidget(edPassDouble, 2, 1, Qt::AlignLeft);
  fields->addWidget(chPassView, 3, 1);
  fields->addWidget(lbExtCode, 4, 0);
  fields->addWidget(edExtCode, 4, 1, Qt::AlignLeft);
  fields->addWidget(lbBirthDay, 5, 0);
  fields->addWidget(deBirthDay, 5, 1, Qt::AlignLeft);
  fields->setColumnStretch(2, 1);
  // Puts the fields above whatever the base class laid out on the page. The cast is unchecked: it
  // relies on the base class giving tsProperty a QVBoxLayout.
  static_cast<QVBoxLayout*>(tsProperty->layout())->insertLayout(0, fields);

  // clicked comes only from the user, not from setChecked, so loading an object does not run
  // chPassViewClick.
  connect(chPassView, &QCheckBox::clicked, this, &TfmMUserEditor::chPassViewClick);
  // textEdited is not emitted by setText, so filling in the mask does not count as an edit. From
  // the first keystroke that changes the text, SaveToObject treats it as a new password.
  connect(edPassword, &QLineEdit::textEdited, this, [this] { passwordMasked_ = false; });
  ui::TTextBinder::Of(this)
      .Text(lbFamil, RS::rsuserfamillabel)
      .Text(lbPatronymic, RS::rsuserpatronymiclabel)
      .Text(lbLogin, RS::rsuserloginlabel)
      .Text(lbPassword, RS::rsuserpasswordlabel)
      .Text(chPassView, RS::rsuserpassview)
      .Text(lbExtCode, RS::rsuserextcodelabel)
      .Text(lbBirthDay, RS::rsuserbirthdaylabel);
  ShowPasswordCharacters();
}

void TfmMUserEditor::ShowPasswordCharacters() {
  const auto mode = showPasswords ? QLineEdit::Normal : QLineEdit::Password;
  edPassword->setEchoMode(mode);
  edPassDouble->setEchoMode(mode);
}

void TfmMUserEditor::chPassViewClick() {
  showPasswords = chPassView->isChecked();
  ShowPasswordCharacters();
}

void TfmMUserEditor::LoadFromObject(TMObject* object) {
  TfmMObjectEditor::LoadFromObject(object);
  if (auto* user = As<TMUser>(object)) {
    edSurname->setText(ToQ(user->Surname()));
    edPatronymic->setText(ToQ(user->Patronymic()));
    edLogin->setText(ToQ(user->Login()));
    // This is the mask, never the password, so a stored password reads as five asterisks even when
    // characters are shown.
    edPassword->setText(ToQ(user->PasswordText()));
    passwordMasked_ = user->HasPassword();
    edPassDouble->clear();
    loadedBirthDay_ = DateOf(user->BirthDate());
    // QDateEdit ignores an invalid date and would go on showing the previous one, so kDayZero is
    // set instead.
    deBirthDay->setDate(loadedBirthDay_.isValid() ? loadedBirthDay_ : kDayZero);
  }
  chPassView->setChecked(showPasswords);
  ShowPasswordCharacters();
}

void TfmMUserEditor::SaveToObject(TMObject* object) {
  TfmMObjectEditor::SaveToObject(object);
  auto* user = As<TMUser>(object);
  if (!user) return;
  user->SetSurname(FromQ(edSurname->text()));
  user->SetPatronymic(FromQ(edPatronymic->text()));
  user->SetLogin(FromQ(edLogin->text()));
  // SetPassword does not recognize the mask; without the flag, five asterisks would become the
  // user's password.
  if (!passwordMasked_) user->SetPassword(FromQ(edPassword->text()));
  // The control knows only days. A stored 2.75 is shown as 01.01.1900, and writing that back would
  // store 2 and mark the user modified, so only a changed date is saved.
  if (deBirthDay->date() != loadedBirthDay_)
    user->SetBirthDate(static_cast<TDateTime>(kDayZero.daysTo(deBirthDay->date())));
}

bool TfmMUserEditor::ValidateName() {
  if (!TfmMObjectEditor::ValidateName()) return false;
  if (!As<TMUser>(EditedObject()) || edPassword->text() == edPassDouble->text()) return true;
  ui::WarningBox(Tr(RS::rsuserpasswordsdiffer));
  edPassword->clear();
  edPassDouble->clear();
  // clear does not emit textEdited, so the flag is reset by hand now that the mask is gone from
  // the box.
  passwordMasked_ = false;
  edPassword->setFocus();
  return false;
}

void RegisterUserWindows() {
  // The managers get meta-objects, not windows. Qt can create an object from one only through a
  // Q_INVOKABLE constructor, so both forms must keep theirs, taking a QWidget*.
  ui::RegisterEditorForm(TMUser::StaticClass(), TfmMUserEditor::staticMetaObject);
  ui::RegisterLoginForm(TfmLoginForm::staticMetaObject);
}

}  // namespace korvel::users
