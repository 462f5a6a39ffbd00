// TfmOkCancelDialog: the base of every dialog that changes something. OK, Cancel and Help
// buttons in a bar at the bottom (Help only for a dialog with a help context, which a
// program with help of its own gives its dialogs), a remembered size, and the hooks a
// dialog overrides:
// Validate and Apply on OK, BeforeExecute before it shows, InitialControl for the focus,
// and CanClose, asked whenever the dialog is about to close.
//
// Dialogs are created per use with the caller's window as owner, run with Execute and freed
// by the caller at once. Execute shows the dialog modally; tests install a runner instead
// (SetDialogRunner), which drives the dialog and closes it, so no test waits for a user.
#pragma once

#include <QDialog>
#include <functional>

class QFrame;
class QPushButton;
class QVBoxLayout;

namespace korvel::ui {

class TfmOkCancelDialog : public QDialog {
  Q_OBJECT

 public:
  // `name` is the component name: the section of the INI file that keeps the dialog's size.
  explicit TfmOkCancelDialog(QWidget* owner, const QString& name = "fmOkCancelDialog");
  ~TfmOkCancelDialog() override;

  // Runs BeforeExecute, then shows the dialog modally; true when it was closed with OK.
  bool Execute();

  // The dialog's place in the program's help; 0: none, and then no help button.
  virtual int DefaultHelpContext() const { return 0; }
  virtual int GetHelpContext() const { return DefaultHelpContext(); }
  // Asked by OK: false keeps the dialog open and applies nothing.
  virtual bool Validate() { return true; }
  // Run by OK after Validate agreed, before the dialog closes.
  virtual void Apply() {}
  // The control that gets the focus when the dialog opens; none keeps Qt's choice.
  virtual QWidget* InitialControl() { return nullptr; }
  virtual void BeforeExecute() {}

  // Closes the dialog with `result` unless CanClose refuses.
  void done(int result) override;
  // Whether the dialog was closed (by OK, Cancel or the close box) since it was created.
  bool Closed() const { return closed_; }

 protected:
  // The area above the button bar, where derived dialogs put their controls.
  QVBoxLayout* ClientLayout() const { return client_; }
  // Asked when the dialog is about to close with `result`; false keeps it open.
  virtual bool CanClose(int /*result*/) { return true; }
  void showEvent(QShowEvent* event) override;

 private:
  // The creation steps that ask virtual operations: the help button and the first focus.
  void FinishCreate();
  void RestoreSize();
  void StoreSize() const;
  void OkClick();
  void HelpClick();

  QVBoxLayout* client_ = nullptr;
  bool created_ = false;
  bool closed_ = false;

 protected:
  // The controls; tests reach them by their object names.
  QFrame* pnlControl = nullptr;
  QPushButton* btOk = nullptr;
  QPushButton* btCancel = nullptr;
  QPushButton* btHelp = nullptr;
};

// Replaces the modal run of every dialog: the runner gets the dialog, ready to be shown,
// and answers its result (QDialog::Accepted or Rejected), usually after clicking its
// buttons. An empty runner brings back the modal run. Returns the previous runner.
using TDialogRunner = std::function<int(TfmOkCancelDialog& dialog)>;
TDialogRunner SetDialogRunner(TDialogRunner runner);

// The program's help: the help button of a dialog with a help context asks it for that
// context. A program with help installs it at start; without one the button does nothing.
// Returns the previous handler.
using THelpHandler = std::function<void(int helpContext, TfmOkCancelDialog& dialog)>;
THelpHandler SetHelpHandler(THelpHandler handler);

}  // namespace korvel::ui
