// korvel: the desktop program.
//
//   korvel                 starts with a new project
//   korvel PROJECT.krv     starts with that project open (a double click on a project file)
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_Main.h"
#include "settings/ProcessPaths.h"
#include "ui/Application.h"
#include "ui/UiText.h"

int main(int argc, char** argv) {
  using namespace korvel;
  InitProcessPaths();
  ui::TKorvelApplication app(argc, argv);
  shell::RegisterKVUiClasses();
  auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
  window->show();
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) {
    // Absolute, so that the recent files find it again from any folder, and written as the
    // system writes paths (on Windows a drive letter and backslashes).
    const QString project = QDir::toNativeSeparators(QFileInfo(arguments[1]).absoluteFilePath());
    QTimer::singleShot(0, window.get(), [&window, project] {
      try {
        window->OpenDocumentFile(project);
      } catch (const std::exception& error) {
        ui::ShowCommandError(error);
      }
    });
  }
  return QApplication::exec();
}
