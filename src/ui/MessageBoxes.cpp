#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "settings/MClassFactory.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

TMsgResponder& Responder() {
  static TMsgResponder responder;
  return responder;
}

TMsgAnswer ShowModal(TMsgKind kind, const QString& text) {
  QWidget* parent = QApplication::activeWindow();
  const QString title =
      ClassFactory() ? ToQ(ClassFactory()->AppCaption()) : QApplication::applicationDisplayName();
  switch (kind) {
    case TMsgKind::Warning:
      QMessageBox::warning(parent, title, text, QMessageBox::Ok);
      return TMsgAnswer::Ok;
    case TMsgKind::Error:
      QMessageBox::critical(parent, title, text, QMessageBox::Ok);
      return TMsgAnswer::Ok;
    case TMsgKind::WarningYesNoCancel: {
      const auto answer = QMessageBox::warning(
          parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      return answer == QMessageBox::Yes  ? TMsgAnswer::Yes
             : answer == QMessageBox::No ? TMsgAnswer::No
                                         : TMsgAnswer::Cancel;
    }
    case TMsgKind::Confirmation: {
      const auto answer =
          QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel);
      return answer == QMessageBox::Ok ? TMsgAnswer::Ok : TMsgAnswer::Cancel;
    }
  }
  return TMsgAnswer::Cancel;
}

TMsgAnswer Show(TMsgKind kind, const QString& text) {
  if (Responder()) return Responder()(kind, text);
  return ShowModal(kind, text);
}

}  // namespace

// The help context is kept in the interface for callers that have one; no help file exists.
void WarningBox(const QString& text, int /*helpContext*/) { Show(TMsgKind::Warning, text); }

TMsgAnswer WarningYesNoCancel(const QString& text, int /*helpContext*/) {
  return Show(TMsgKind::WarningYesNoCancel, text);
}

void ErrorBox(const QString& text, int /*helpContext*/) { Show(TMsgKind::Error, text); }

bool ConfirmBox(const QString& text, int /*helpContext*/) {
  return Show(TMsgKind::Confirmation, text) == TMsgAnswer::Ok;
}

TMsgResponder SetMsgResponder(TMsgResponder responder) {
  TMsgResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

}  // namespace korvel::ui
