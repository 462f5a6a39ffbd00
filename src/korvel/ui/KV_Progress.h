// TKV_Progress: the progress of one long command (reading point files, refresh, export). It
// shows nothing for the first half second; a command that takes longer gets a progress
// dialog with Cancel. Between steps the window repaints (no user input reaches it: the
// dialog, once shown, is modal to it). Cancel ends the command at its next step with
// EKV_Cancelled; what the command had done by then stays, and an export leaves the old DXF
// file as it was (the drawing is written to a temporary file).
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

#include "base/Errors.h"

class QProgressDialog;
class QWidget;

namespace korvel::shell {

// The user cancelled a long command.
class EKV_Cancelled : public Exception {
 public:
  using Exception::Exception;
};

class TKV_Progress {
 public:
  // How long a command runs before the dialog appears, in milliseconds.
  static constexpr int kShowAfterMs = 500;

  // `owner`: the window the dialog is modal to.
  explicit TKV_Progress(QWidget* owner);
  ~TKV_Progress();
  TKV_Progress(const TKV_Progress&) = delete;
  TKV_Progress& operator=(const TKV_Progress&) = delete;

  // One step: `done` of `total` (total 0: no end known); `text()` gives the dialog's text
  // and is called only when the dialog is updated. Raises EKV_Cancelled once the user has
  // chosen Cancel. Cheap while nothing is due, so it may be called for every small piece.
  template <class MakeText>
  void Step(long long done, long long total, MakeText&& text) {
    if (Due()) Update(done, total, text());
  }
  // The dialog, once shown.
  QProgressDialog* Dialog() const { return dialog_.get(); }

  // For tests: the dialog comes after `ms` instead of kShowAfterMs (negative: the default),
  // and with a value of 0 every step updates it; `watcher`, when set, is called after every
  // update of the dialog, as the user's hand (it may press Cancel). Both stay until
  // replaced.
  static void SetShowAfterMs(int ms);
  static void SetDialogWatcher(std::function<void(QProgressDialog&)> watcher);

 private:
  // Whether the dialog is to appear or the window to repaint now.
  bool Due() const;
  void Update(long long done, long long total, const QString& text);

  QWidget* owner_;
  QElapsedTimer started_;
  QElapsedTimer sinceEvents_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace korvel::shell
