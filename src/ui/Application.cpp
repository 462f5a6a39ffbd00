/*
 * Routes event delivery through notify, which turns an exception from a handler into an error box
 * and reports the event as unhandled.
 */
#include "ui/Application.h"

#include <exception>

#include "ui/MessageBoxes.h"
#include "ui/UiText.h"

namespace korvel::ui {

TKorvelApplication::TKorvelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void ShowCommandError(const std::exception& error) { ui::ErrorBox(ui::ToQ(error.what())); }

bool TKorvelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowCommandError(error);
  } catch (...) {
    // Such an exception offers no what() text, so a fixed message is shown.
    ui::ErrorBox(ui::Tr(RS::rsuiunknownerror));
  }
  return false;
}

}  // namespace korvel::ui
