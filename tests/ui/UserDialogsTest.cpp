// The user's editor and the login dialog: the form manager's choice of them, the defaults
// of a new user, the order of the name and password checks, the password mask, the
// program-wide choice to show passwords, the grid's "*****", system users in the tree, and
// the login dialog's name and focus.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include "UiTestUtil.h"
#include "korvel/ui/KV_Editors.h"
#include "model/ObjectList.h"
#include "platform/LoginName.h"
#include "ui/FormManager.h"
#include "ui/ObjTreeView.h"
#include "ui/PropertyDialog.h"
#include "ui/PropertyGrid.h"
#include "ui/UiText.h"
#include "users/PasswordHash.h"
#include "users/User.h"
#include "users/ui/LoginForm.h"
#include "users/ui/UserEditor.h"

namespace korvel::uitest {

// A user class of an application.
class TStaffUser : public TMUser {
  KORVEL_CLASS(TStaffUser, TMUser)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71101; }
};
KORVEL_DEFINE_CLASS(TStaffUser)

namespace {

using users::TfmLoginForm;
using users::TfmMUserEditor;

// Lowers the password hash cost for each test, so that setting and checking passwords is quick,
// and puts the earlier cost back afterwards. The choice to show passwords outlives an editor, so
// the destructor resets it too; otherwise a test that fails halfway could leave plain text boxes
// to the next one.
class UserDialogs : public ::testing::Test {
 protected:
  UserDialogs() : previousCost_(SetPasswordHashCost(MinimalPasswordHashCost())) {}
  ~UserDialogs() override {
    SetPasswordHashCost(previousCost_);
    TfmMUserEditor::SetShowPasswords(false);
  }
  // Types into a box as the user would (the box is marked edited).
  static void Type(QLineEdit* box, const QString& text) {
    // insert() leaves the box marked as modified, while setText() would clear that mark and the
    // text would look like the program's own.
    box->clear();
    box->insert(text);
  }

 private:
  TPasswordHashCost previousCost_;
};

// Asks both managers, each for new and for existing objects. TStaffUser registers no editor here
// and must get the one of its base class, while TGridNode, which is no user, gets the general
// object editor.
TEST_F(UserDialogs, FormManagersMapUsersToTheUserEditorAndOfferTheLoginForm) {
  const ui::TFormManager framework;
  const shell::TKV_FormManager tool;
  for (const ui::TFormManager* manager :
       {&framework, static_cast<const ui::TFormManager*>(&tool)}) {
    for (bool isNew : {false, true}) {
      EXPECT_EQ(&TfmMUserEditor::staticMetaObject,
                manager->GetEditorFormClass(TMUser::StaticClass(), isNew));
      EXPECT_EQ(&TfmMUserEditor::staticMetaObject,
                manager->GetEditorFormClass(TStaffUser::StaticClass(), isNew));
      EXPECT_EQ(&ui::TfmMObjectEditor::staticMetaObject,
                manager->GetEditorFormClass(TGridNode::StaticClass(), isNew));
    }
    EXPECT_EQ(&TfmLoginForm::staticMetaObject, manager->GetLoginFormClass());
  }
}

TEST_F(UserDialogs, NewUserShowsTheDefaultsAndOkWithEmptyPasswordsSucceeds) {
  MessageLog log;
  // The script runs inside CreateObject below, so these checks see the editor while the new object
  // is still being made. Two empty password boxes match, so OK raises no message and sets no
  // password.
  DialogScript script([](ui::TfmOkCancelDialog& dialog) {
    auto& editor = dynamic_cast<TfmMUserEditor&>(dialog);
    EXPECT_EQ("Фамилия", Child<QLineEdit>(editor, "edSurname")->text());
    EXPECT_EQ("Имя", Child<QLineEdit>(editor, "edNameObject")->text());
    EXPECT_EQ("Отчество", Child<QLineEdit>(editor, "edPatronymic")->text());
    EXPECT_EQ("Пользователь", Child<QLineEdit>(editor, "edLogin")->text());
    EXPECT_EQ("", Child<QLineEdit>(editor, "edPassword")->text());
    EXPECT_EQ("", Child<QLineEdit>(editor, "edPassDouble")->text());
    EXPECT_EQ(QLineEdit::Password, Child<QLineEdit>(editor, "edPassword")->echoMode());
    return ClickOk(dialog);
  });
  std::unique_ptr<TMObject> made(ui::ActiveFormManager().CreateObject(
      TStaffUser::StaticClass(), nullptr, nullptr, nullptr, -1));
  ASSERT_TRUE(made);
  auto* user = As<TStaffUser>(made.get());
  ASSERT_TRUE(user);
  EXPECT_FALSE(user->HasPassword());
  // The three defaults from the boxes, joined as surname, name and patronymic.
  EXPECT_EQ("Фамилия Имя Отчество", user->DisplayText(0));
  EXPECT_TRUE(log.texts.empty());
}

// Takes one editor through three attempts at OK: an empty name, then two different passwords, then
// a valid entry. The two refusals must leave both the editor open and the user untouched.
TEST_F(UserDialogs, NameCheckComesFirstThenMismatchingPasswordsKeepTheEditorOpen) {
  auto user = NewObject<TMUser>();
  TfmMUserEditor editor(nullptr);
  editor.SetObject(user.get());
  editor.show();
  MessageLog log;
  // Both faults are present at once, an empty name and unequal passwords. Only the message about
  // the name may appear, which shows the order of the checks.
  Child<QLineEdit>(editor, "edNameObject")->setText("");
  Type(Child<QLineEdit>(editor, "edPassword"), "один");
  Type(Child<QLineEdit>(editor, "edPassDouble"), "два");
  EXPECT_EQ(QDialog::Rejected, ClickOk(editor));
  EXPECT_EQ(std::vector<QString>{"Не задано имя объекта!"}, log.texts);
  EXPECT_EQ("один", Child<QLineEdit>(editor, "edPassword")->text())
      << "the password boxes are not yet looked at";

  Child<QLineEdit>(editor, "edNameObject")->setText("Иван");
  EXPECT_EQ(QDialog::Rejected, ClickOk(editor));
  EXPECT_FALSE(editor.Closed());
  ASSERT_EQ(2u, log.texts.size());
  EXPECT_EQ("Не совпадают пароли!", log.texts[1]);
  EXPECT_EQ("", Child<QLineEdit>(editor, "edPassword")->text());
  EXPECT_EQ("", Child<QLineEdit>(editor, "edPassDouble")->text());
  // focusWidget() tells which child would have the focus even when the window itself is not
  // active, so the check does not depend on the platform activating it.
  EXPECT_EQ(Child<QLineEdit>(editor, "edPassword"), editor.focusWidget());
  // The name box already holds a valid "Иван", yet the user keeps the default name: the passwords
  // are compared before anything is written.
  EXPECT_EQ("Имя", user->GetName()) << "nothing written";
  EXPECT_FALSE(user->HasPassword());

  Type(Child<QLineEdit>(editor, "edPassword"), "три");
  Type(Child<QLineEdit>(editor, "edPassDouble"), "три");
  EXPECT_EQ(QDialog::Accepted, ClickOk(editor));
  EXPECT_EQ("Иван", user->GetName());
  EXPECT_TRUE(user->CheckPassword("три"));
  // The stored verifier must not be the typed text itself.
  EXPECT_NE("три", user->PasswordVerifier());
}

// The user editor is given an object that is no user. "один" against an empty second box would be
// refused for a user; here OK is accepted without a message and the name is still written.
TEST_F(UserDialogs, ForAnotherObjectTheUserStepsAreSkipped) {
  auto node = NewObject<TGridNode>();
  node->SetName("узел");
  TfmMUserEditor editor(nullptr);
  editor.SetObject(node.get());
  Type(Child<QLineEdit>(editor, "edPassword"), "один");
  Child<QLineEdit>(editor, "edNameObject")->setText("другой");
  MessageLog log;
  EXPECT_EQ(QDialog::Accepted, ClickOk(editor));
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ("другой", node->GetName());
}

TEST_F(UserDialogs, AUserWithAPasswordShowsTheMaskAndMustConfirmIt) {
  auto user = NewObject<TMUser>();
  user->SetPassword("старый");
  const std::string verifier = user->PasswordVerifier();
  TfmMUserEditor editor(nullptr);
  editor.SetObject(user.get());
  EXPECT_EQ("*****", Child<QLineEdit>(editor, "edPassword")->text());
  EXPECT_EQ("", Child<QLineEdit>(editor, "edPassDouble")->text());
  {
    // The log lives only in this block. After it the runner's own responder is back, which fails
    // the test if one of the later editors shows a message box.
    MessageLog log;
    EXPECT_EQ(QDialog::Rejected, ClickOk(editor)) << "the mask against an empty box";
    EXPECT_EQ(std::vector<QString>{"Не совпадают пароли!"}, log.texts);
  }
  // The refused OK has not hashed the mask as if it were a new password.
  EXPECT_EQ(verifier, user->PasswordVerifier());

  // The mask confirmed in the second box keeps the password.
  TfmMUserEditor again(nullptr);
  again.SetObject(user.get());
  Type(Child<QLineEdit>(again, "edPassDouble"), "*****");
  EXPECT_EQ(QDialog::Accepted, ClickOk(again));
  EXPECT_EQ(verifier, user->PasswordVerifier());

  // The same password typed twice keeps it too; another one replaces it.
  for (const char* typed : {"старый", "новый"}) {
    // Each round opens a new editor on the same user, so it starts from the mask again. The old
    // password comes first; after the second round the verifier has to differ from the one saved
    // at the start.
    TfmMUserEditor editing(nullptr);
    editing.SetObject(user.get());
    Type(Child<QLineEdit>(editing, "edPassword"), typed);
    Type(Child<QLineEdit>(editing, "edPassDouble"), typed);
    EXPECT_EQ(QDialog::Accepted, ClickOk(editing));
    EXPECT_TRUE(user->CheckPassword(typed));
  }
  EXPECT_NE(verifier, user->PasswordVerifier());
}

TEST_F(UserDialogs, ChangingOnlyTheLoginDoesNotMarkTheUserModified) {
  auto user = NewObject<TMUser>();
  // Day 29221 is 1 January 1980 and .75 is 18:00. The date box holds only the day, so writing it
  // back unchanged would lose the time and turn the value into 29221.0.
  user->SetBirthDate(29221.75);  // a time of day the date box does not show
  // Clears the mark after the setup, so that what is read below comes from the editor alone.
  user->SetModified(false);
  TfmMUserEditor editor(nullptr);
  editor.SetObject(user.get());
  Type(Child<QLineEdit>(editor, "edLogin"), "ivanov");
  EXPECT_EQ(QDialog::Accepted, ClickOk(editor));
  EXPECT_EQ("ivanov", user->Login());
  // An untouched date box leaves the stored value as it was, fraction included.
  EXPECT_EQ(29221.75, user->BirthDate());
  EXPECT_FALSE(user->GetModified());

  TfmMUserEditor dated(nullptr);
  dated.SetObject(user.get());
  EXPECT_EQ(QDate(1980, 1, 1), Child<QDateEdit>(dated, "deBirthDay")->date());
  Child<QDateEdit>(dated, "deBirthDay")->setDate(QDate(1980, 1, 2));
  EXPECT_EQ(QDialog::Accepted, ClickOk(dated));
  // A date that was really changed is stored as a whole day: 29221.75 becomes 29222.0, without the
  // old 18:00, and this time the user is marked modified.
  EXPECT_EQ(29222.0, user->BirthDate());
  EXPECT_TRUE(user->GetModified());
}

TEST_F(UserDialogs, ShowPasswordsLastsFromOneEditorToTheNext) {
  auto user = NewObject<TMUser>();
  {
    TfmMUserEditor editor(nullptr);
    editor.SetObject(user.get());
    EXPECT_FALSE(Child<QCheckBox>(editor, "chPassView")->isChecked());
    Child<QCheckBox>(editor, "chPassView")->click();
    EXPECT_EQ(QLineEdit::Normal, Child<QLineEdit>(editor, "edPassword")->echoMode());
    EXPECT_EQ(QLineEdit::Normal, Child<QLineEdit>(editor, "edPassDouble")->echoMode());
    // Cancel discards the edits to the user but not the choice to show passwords, which belongs to
    // the class and not to one editor.
    ClickCancel(editor);
  }
  EXPECT_TRUE(TfmMUserEditor::ShowPasswords());
  TfmMUserEditor next(nullptr);
  next.SetObject(user.get());
  EXPECT_TRUE(Child<QCheckBox>(next, "chPassView")->isChecked());
  EXPECT_EQ(QLineEdit::Normal, Child<QLineEdit>(next, "edPassword")->echoMode());
  // The second click turns the choice off again; both the box and the shared value have to follow.
  Child<QCheckBox>(next, "chPassView")->click();
  EXPECT_EQ(QLineEdit::Password, Child<QLineEdit>(next, "edPassDouble")->echoMode());
  EXPECT_FALSE(TfmMUserEditor::ShowPasswords());
}

TEST_F(UserDialogs, TheGridShowsTheMaskAndOkKeepsThePassword) {
  auto user = NewObject<TMUser>();
  user->SetPassword("секрет");
  const std::string verifier = user->PasswordVerifier();
  DialogScript script([](ui::TfmOkCancelDialog& dialog) {
    auto& properties = dynamic_cast<ui::TfmMObjectProperties&>(dialog);
    int shown = 0;
    for (const TPropertyItem* row :
         Child<ui::TfrmMObjectProperties>(properties, "frmMObjectProperties")->Rows()) {
      // Checked for every row, so the hash cannot show up under another property either.
      EXPECT_EQ(std::string::npos, row->ValueText().find("$argon2id$"));
      if (row->Code != pcUserPassword) continue;
      EXPECT_EQ("*****", row->ValueText());
      EXPECT_EQ("Пароль", row->Title);
      ++shown;
    }
    // Without this count the test would also pass if the grid had no password row at all.
    EXPECT_EQ(1, shown);
    return ClickOk(dialog);
  });
  // The property dialog, as the generic editors use it for an existing object.
  ui::TfmMObjectProperties dialog(nullptr);
  dialog.SetObject(user.get());
  EXPECT_TRUE(dialog.Execute());
  // The mask was in the grid when OK was clicked. An equal verifier shows that it was not stored
  // as a new password.
  EXPECT_EQ(verifier, user->PasswordVerifier());
  EXPECT_TRUE(user->CheckPassword("секрет"));
}

// Two users of the same class differ here only in name and place in the list. Deleting must be
// offered for "Иван" and refused for "Администратор".
TEST_F(UserDialogs, TheTreeDeletesNoSystemUser) {
  auto users = NewObject<TMObjectList>();
  users->SetItemClass(TMUser::StaticClass());
  auto* admin = users->AddNew();
  admin->SetName("Администратор");
  auto* ivan = users->AddNew();
  ivan->SetName("Иван");
  ui::TfrmMObjTreeView tree(nullptr);
  tree.SetRootObject(users.get());
  // The log would answer Ok to a question about deleting, so a handler that asked would go on to
  // delete and the count below would drop to 1.
  MessageLog log(ui::TMsgAnswer::Ok);
  for (TMObject* user : {admin, ivan}) {
    tree.SelectObject(user);
    // Brings the actions in line with the new selection before their state is read.
    tree.UpdateActions();
    EXPECT_EQ(user == ivan, Child<QAction>(tree, "actObjDelete")->isEnabled()) << user->GetName();
  }
  tree.SelectObject(admin);
  // Calls the handler directly, past the disabled action, so the handler has to refuse by itself.
  tree.actObjDeleteExecute();
  EXPECT_EQ(2, users->Count());
  EXPECT_TRUE(log.texts.empty()) << "not even asked";
}

TEST_F(UserDialogs, LoginFormFillsTheLoginNameAndMovesTheFocus) {
  const QString name = ui::ToQ(LoginName());
  ASSERT_FALSE(name.isEmpty()) << "the test needs a login name";
  {
    TfmLoginForm form(nullptr);
    form.show();
    // Called by hand, so the test does not wait for the platform to activate the window.
    form.FormActivate();
    EXPECT_EQ(name, Child<QLineEdit>(form, "edLogin")->text());
    EXPECT_EQ(Child<QLineEdit>(form, "edPassword"), form.focusWidget());
    EXPECT_FALSE(Child<QLabel>(form, "lbDateVersion")->text().isEmpty())
        << "the program file's date";
  }
  {
    TfmLoginForm form(nullptr);
    // Set before the form is activated: only an empty login box is filled with the login name, and
    // the focus goes to the password in both cases.
    Child<QLineEdit>(form, "edLogin")->setText("ivanov");
    form.show();
    form.FormActivate();
    EXPECT_EQ("ivanov", Child<QLineEdit>(form, "edLogin")->text()) << "a login given is kept";
    EXPECT_EQ(Child<QLineEdit>(form, "edPassword"), form.focusWidget());
  }
  // The caller reads the boxes after Execute; the form checks and stores nothing.
  DialogScript script([](ui::TfmOkCancelDialog& dialog) {
    auto& form = dynamic_cast<TfmLoginForm&>(dialog);
    Child<QLineEdit>(form, "edPassword")->setText("pw");
    Child<QCheckBox>(form, "cbxSavePassword")->setChecked(true);
    return ClickOk(dialog);
  });
  // The form is created from the class the manager names, as a program would do it, and the
  // unique_ptr owns it. It has to outlive Execute, because its boxes are read afterwards.
  std::unique_ptr<TfmLoginForm> form(ui::TFormManager::CreateInstance<TfmLoginForm>(
      ui::ActiveFormManager().GetLoginFormClass(), nullptr));
  ASSERT_TRUE(form);
  EXPECT_EQ("Вход в программу", form->windowTitle());
  // isHidden() is true for a label hidden on purpose. isVisible() would prove nothing here, being
  // false for every child of a form not yet shown.
  EXPECT_TRUE(Child<QLabel>(form, "lblInfo")->isHidden());
  EXPECT_EQ(QLineEdit::Password, Child<QLineEdit>(form, "edPassword")->echoMode());
  EXPECT_TRUE(form->Execute());
  // The test never typed this name; the form filled it in. The password and the check box below
  // hold what the script entered.
  EXPECT_EQ(name, Child<QLineEdit>(form, "edLogin")->text());
  EXPECT_EQ("pw", Child<QLineEdit>(form, "edPassword")->text());
  EXPECT_TRUE(Child<QCheckBox>(form, "cbxSavePassword")->isChecked());
}

}  // namespace
}  // namespace korvel::uitest
