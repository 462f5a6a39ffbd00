/*
 * Turns resource strings and alignment codes into Qt values and announces a language change to the
 * top-level windows.
 */
#include "ui/UiText.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace korvel::ui {

QString Tr(RS id) { return QString::fromStdString(Str(id)); }

Qt::Alignment CellAlignment(std::int32_t alignment) {
  // Values other than 1 and 2 fall back to left.
  const Qt::Alignment horizontal = alignment == 1   ? Qt::AlignRight
                                   : alignment == 2 ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
  return horizontal | Qt::AlignTop;
}

void NotifyLanguageChanged() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // sendEvent() delivers before it returns, so a stack event is enough.
    QEvent event(QEvent::LanguageChange);
    QApplication::sendEvent(window, &event);
  }
}

}  // namespace korvel::ui
