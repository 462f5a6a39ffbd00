#include "korvel/ui/KV_Progress.h"

#include <QApplication>
#include <QProgressDialog>
#include <string>

#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {
namespace {

// The window repaints at most this often while a command works, in milliseconds.
constexpr int kEventsEveryMs = 40;
// The dialog's bar counts in these units, so that counts beyond int fit.
constexpr int kBarSteps = 1000;

int& ShowAfterMs() {
  static int ms = -1;
  return ms;
}

std::function<void(QProgressDialog&)>& DialogWatcher() {
  static std::function<void(QProgressDialog&)> watcher;
  return watcher;
}

}  // namespace

TKV_Progress::TKV_Progress(QWidget* owner) : owner_(owner) {
  started_.start();
  sinceEvents_.start();
}

TKV_Progress::~TKV_Progress() = default;

void TKV_Progress::SetShowAfterMs(int ms) { ShowAfterMs() = ms; }

void TKV_Progress::SetDialogWatcher(std::function<void(QProgressDialog&)> watcher) {
  DialogWatcher() = std::move(watcher);
}

void TKV_Progress::Step(const TKV_Step& step) {
  if (!Due()) return;
  QString text;
  switch (step.activity) {
    case TKV_Activity::Reading:
      // Once all are read, the bar fills under the last file's text.
      if (!step.item.empty())
        text = ui::TrFormat(RS::rskv_progressreading, step.done + 1, step.total,
                            std::string(step.item));
      break;
    case TKV_Activity::Building:
      text = ui::TrFormat(RS::rskv_progressbuilding, step.done, step.total);
      break;
    case TKV_Activity::Writing:
      text = ui::TrFormat(RS::rskv_progresswriting, static_cast<std::uint64_t>(step.done) >> 20);
      break;
  }
  // The writing knows no end: the bar only shows that something goes on.
  Update(step.done, step.activity == TKV_Activity::Writing ? 0 : step.total, text);
}

bool TKV_Progress::Due() const {
  if (ShowAfterMs() == 0) return true;
  if (!dialog_)
    return started_.elapsed() >= (ShowAfterMs() > 0 ? ShowAfterMs() : kShowAfterMs) ||
           sinceEvents_.elapsed() >= kEventsEveryMs;
  return sinceEvents_.elapsed() >= kEventsEveryMs;
}

void TKV_Progress::Update(std::int64_t done, std::int64_t total, const QString& text) {
  const int showAfter = ShowAfterMs() >= 0 ? ShowAfterMs() : kShowAfterMs;
  if (!dialog_ && started_.elapsed() >= showAfter) {
    dialog_ = std::make_unique<QProgressDialog>(owner_);
    dialog_->setObjectName("dlgKV_Progress");
    dialog_->setWindowTitle(QApplication::applicationDisplayName());
    // Computed: the dialog makes its Cancel button itself and names it through this call.
    ui::TTextBinder::Of(dialog_.get()).Computed([dialog = dialog_.get()] {
      dialog->setCancelButtonText(ui::Tr(RS::rskv_progresscancel));
    });
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->show();
  }
  if (dialog_) {
    if (!text.isNull()) dialog_->setLabelText(text);
    dialog_->setMaximum(total > 0 ? kBarSteps : 0);
    if (total > 0) dialog_->setValue(static_cast<int>(done * kBarSteps / total));
    if (DialogWatcher()) DialogWatcher()(*dialog_);
  }
  sinceEvents_.restart();
  // Before the dialog is there, the window only repaints: no click may start another
  // command in the middle of this one.
  QApplication::processEvents(dialog_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  if (dialog_ && dialog_->wasCanceled()) throw EKV_Cancelled(ui::FromQ(ui::Tr(RS::rskv_cancelled)));
}

}  // namespace korvel::shell
