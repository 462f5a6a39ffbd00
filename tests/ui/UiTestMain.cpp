// The main of the windows' tests: a QApplication on the offscreen platform, in a folder of
// its own (the dialogs keep their sizes in an INI file in the current folder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "ui/FormManager.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QTemporaryDir folder;
  QDir::setCurrent(folder.path());
  korvel::ui::RegisterUiClasses();
  return RUN_ALL_TESTS();
}
