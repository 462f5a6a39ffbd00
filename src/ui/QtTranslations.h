// Qt's own texts (the standard buttons of the message boxes, the file dialog, the overwrite
// question, the context menus of edit boxes) in the interface language: Qt's catalogues
// "qtbase_<code>.qm", looked for in "translations" beside the program and in Qt's own
// translations folder.
#pragma once

#include <QString>
#include <QStringList>

namespace korvel::ui {

// The folders searched for Qt's catalogues, in order.
QStringList QtCatalogueFolders();

// Puts Qt's catalogue of language `code` ("ru", "en_GB": its first two letters) in place of
// the one installed before; with none found Qt's built-in (English) texts are used. Whether a
// catalogue was found.
bool SetQtLanguage(const QString& code);

}  // namespace korvel::ui
