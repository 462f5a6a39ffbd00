// The four message boxes of the program, all modal. Every warning, error or confirmation the
// windows show goes through here, so that tests can answer them through a responder instead
// of a modal window.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace korvel::ui {

enum class TMsgKind {
  Warning,             // OK
  WarningYesNoCancel,  // Yes, No, Cancel
  Error,               // OK
  Confirmation,        // OK, Cancel
};

enum class TMsgAnswer { Ok, Cancel, Yes, No };

// A warning box with OK.
void WarningBox(const QString& text, int helpContext = 0);
// A warning box with Yes, No and Cancel; answers the button chosen (closing the box is Cancel).
TMsgAnswer WarningYesNoCancel(const QString& text, int helpContext = 0);
// An error box with OK.
void ErrorBox(const QString& text, int helpContext = 0);
// A confirmation box with OK and Cancel; true when OK was chosen.
bool ConfirmBox(const QString& text, int helpContext = 0);

// The box of `kind` as it is shown (title, icon, buttons; Qt's texts of the buttons follow
// the interface language), not yet shown; for pictures and tests.
std::unique_ptr<QMessageBox> MakeMessageBox(TMsgKind kind, const QString& text);

// Answers the boxes instead of the user: gets the kind and text of each box and returns the
// button chosen. An empty responder brings back the modal boxes. Returns the previous one.
using TMsgResponder = std::function<TMsgAnswer(TMsgKind kind, const QString& text)>;
TMsgResponder SetMsgResponder(TMsgResponder responder);

}  // namespace korvel::ui
