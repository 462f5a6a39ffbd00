// TKV_Progress: the window's side of the progress of one long command (reading point files,
// refresh, export; the steps of KV_Steps.h). It shows nothing for the first half second; a
// command that takes longer gets a progress dialog with Cancel. Between steps the window
// repaints (no user input reaches it: the dialog, once shown, is modal to it). Cancel ends
// the command at its next step with EKV_Cancelled; what the command had done by then stays,
// and an export leaves the old DXF file as it was (the drawing is written to a temporary
// file).
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "points/KV_Steps.h"

class QProgressDialog;
class QWidget;

namespace korvel::shell {

class TKV_Progress final : public IKV_Progress {
 public:
  // How long a command runs before the dialog appears, in milliseconds.
  static constexpr int kShowAfterMs = 500;

  // `owner`: the window the dialog is modal to.
  explicit TKV_Progress(QWidget* owner);
  ~TKV_Progress() override;
  TKV_Progress(const TKV_Progress&) = delete;
  TKV_Progress& operator=(const TKV_Progress&) = delete;

  // One step, worded for the dialog (made only when the dialog is updated). Raises
  // EKV_Cancelled once the user has chosen Cancel. Cheap while nothing is due, so it may be
  // called for every small piece.
  void Step(const TKV_Step& step) override;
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
  // A null `text` keeps the one shown.
  void Update(std::int64_t done, std::int64_t total, const QString& text);

  QWidget* owner_;
  QElapsedTimer started_;
  QElapsedTimer sinceEvents_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace korvel::shell
