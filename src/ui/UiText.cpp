#include "ui/UiText.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace korvel::ui {

QString Tr(RS id) { return QString::fromStdString(Str(id)); }

void NotifyLanguageChanged() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QEvent event(QEvent::LanguageChange);
    QApplication::sendEvent(window, &event);
  }
}

}  // namespace korvel::ui
