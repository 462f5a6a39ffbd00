/*
 * Keeps at most one Qt base translator installed: the old one goes first, then the first folder
 * whose catalogue loads supplies the new one, so a failed search leaves none.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace korvel::ui {
namespace {

std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

QStringList QtCatalogueFolders() {
  return {QCoreApplication::applicationDirPath() + "/translations",
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool SetQtLanguage(const QString& code) {
  if (Installed()) {
    QCoreApplication::removeTranslator(Installed().get());
    Installed().reset();
  }
  const QString language = code.left(2).toLower();
  if (language.isEmpty()) return false;
  auto translator = std::make_unique<QTranslator>();
  for (const QString& folder : QtCatalogueFolders()) {
    if (!translator->load("qtbase_" + language, folder)) continue;
    // installTranslator() takes no ownership; the pointer moved into Installed() keeps the
    // translator alive while Qt uses it.
    QCoreApplication::installTranslator(translator.get());
    Installed() = std::move(translator);
    return true;
  }
  return false;
}

}  // namespace korvel::ui
