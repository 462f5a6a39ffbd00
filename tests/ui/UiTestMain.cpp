// The main of the windows' tests: a QApplication on the offscreen platform, in a folder of
// its own (the dialogs keep their sizes in an INI file in the current folder), with a
// registry store of its own (the settings go to XDG_CONFIG_HOME).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "ui/FileDialogs.h"
#include "ui/FormManager.h"
#include "ui/MessageBoxes.h"
#include "ui/OkCancelDialog.h"
#include "users/ui/UserEditor.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QTemporaryDir folder;
  QDir::setCurrent(folder.path());
  QDir(folder.path()).mkpath("user");
  QDir(folder.path()).mkpath("machine");
  qputenv("XDG_CONFIG_HOME", (folder.path() + "/user").toLocal8Bit());
  qputenv("XDG_CONFIG_DIRS", (folder.path() + "/machine").toLocal8Bit());
  korvel::ui::RegisterUiClasses();
  korvel::users::RegisterUserWindows();
  // No test ever waits for a user: a box or dialog that a test did not answer fails it.
  korvel::ui::SetMsgResponder([](korvel::ui::TMsgKind, const QString& text) {
    ADD_FAILURE() << "unanswered message box: " << text.toStdString();
    return korvel::ui::TMsgAnswer::Cancel;
  });
  korvel::ui::SetDialogRunner([](korvel::ui::TfmOkCancelDialog& dialog) {
    ADD_FAILURE() << "unanswered dialog: " << dialog.metaObject()->className();
    return 0;
  });
  korvel::ui::SetFileDialogResponder([](const korvel::ui::TFileDialogRequest& request) {
    ADD_FAILURE() << "unanswered file dialog: " << request.Title.toStdString();
    return QStringList();
  });
  return RUN_ALL_TESTS();
}
