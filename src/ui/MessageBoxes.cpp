/*
 * Shows the program's modal boxes and turns the button chosen into a TMsgAnswer. The public
 * functions go through one internal step, which asks the installed responder if there is one and
 * otherwise builds a QMessageBox and runs it. The responder is shared by the whole program and
 * stays installed until SetMsgResponder replaces it.
 */
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "settings/MClassFactory.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

TMsgResponder& Responder() {
  // Built on first use, so a responder can be set or asked for during static initialisation as
  // well.
  static TMsgResponder responder;
  return responder;
}

TMsgAnswer ShowModal(TMsgKind kind, const QString& text) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(kind, text);
  box->exec();
  switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Ok:
      return TMsgAnswer::Ok;
    case QMessageBox::Yes:
      return TMsgAnswer::Yes;
    case QMessageBox::No:
      return TMsgAnswer::No;
    default:
      // Closing a box with OK alone is its OK.
      return kind == TMsgKind::Warning || kind == TMsgKind::Error ? TMsgAnswer::Ok
                                                                  : TMsgAnswer::Cancel;
  }
}

TMsgAnswer Show(TMsgKind kind, const QString& text) {
  // An empty std::function tests as false, which is how an empty responder leads back to the modal
  // box.
  if (Responder()) return Responder()(kind, text);
  return ShowModal(kind, text);
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(TMsgKind kind, const QString& text) {
  const QString title =
      ClassFactory() ? ToQ(ClassFactory()->AppCaption()) : QApplication::applicationDisplayName();
  struct TLook {
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape;
  };
  const TLook look = [kind]() -> TLook {
    switch (kind) {
      case TMsgKind::Warning:
        return {QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok};
      case TMsgKind::Error:
        return {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
      case TMsgKind::WarningYesNoCancel:
        return {QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Cancel};
      case TMsgKind::Confirmation:
        break;
    }
    // Confirmation breaks out of the switch to this line, so a kind outside the enum would also
    // get OK and Cancel.
    return {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
  }();
  // The active window becomes the Qt parent although the unique_ptr owns the box, so the box must
  // be released before that window is destroyed. With no active window it has no parent.
  auto box = std::make_unique<QMessageBox>(look.icon, title, text, look.buttons,
                                           QApplication::activeWindow());
  // Escape and the window's close button count as this button: OK where it is the only one, else
  // Cancel.
  box->setEscapeButton(look.escape);
  return box;
}

// The help context is kept in the interface for callers that have one; no help file exists.
void WarningBox(const QString& text, int /*helpContext*/) { Show(TMsgKind::Warning, text); }

TMsgAnswer WarningYesNoCancel(const QString& text, int /*helpContext*/) {
  return Show(TMsgKind::WarningYesNoCancel, text);
}

void ErrorBox(const QString& text, int /*helpContext*/) { Show(TMsgKind::Error, text); }

bool ConfirmBox(const QString& text, int /*helpContext*/) {
  // Whatever is not Ok counts as refusal, including a Yes or No from a responder.
  return Show(TMsgKind::Confirmation, text) == TMsgAnswer::Ok;
}

TMsgResponder SetMsgResponder(TMsgResponder responder) {
  // The old responder is moved out before the slot is overwritten, so a caller can put it back
  // later by passing it in again.
  TMsgResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

}  // namespace korvel::ui
