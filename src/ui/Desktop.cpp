/*
 * Sends a request to open a file to the installed opener or, without one, to QDesktopServices.
 */
#include "ui/Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace korvel::ui {
namespace {

TDesktopOpener& Opener() {
  static TDesktopOpener opener;
  return opener;
}

}  // namespace

bool OpenFileOnDesktop(const QString& path, long long line) {
  if (Opener()) return Opener()(path, line);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

TDesktopOpener SetDesktopOpener(TDesktopOpener opener) {
  TDesktopOpener previous = std::move(Opener());
  // A moved-from std::function has an unspecified state, so this assignment must follow.
  Opener() = std::move(opener);
  return previous;
}

}  // namespace korvel::ui
