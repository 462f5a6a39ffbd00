/*
 * The frame of a modal dialog with OK, Cancel and Help buttons that remembers its size in an ini
 * file. Execute prepares the dialog through FinishCreate and runs it; OK passes Validate and
 * Apply, and both OK and Cancel end in done, which may refuse to close. The dialog runner and the
 * help handler are shared by all these dialogs.
 */
#include "ui/OkCancelDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "settings/ProcessPaths.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

// Built at first use, so it can be set even while other static objects are still being made.
TDialogRunner& Runner() {
  static TDialogRunner runner;
  return runner;
}

THelpHandler& Help() {
  static THelpHandler help;
  return help;
}

QPushButton* MakeButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setMinimumSize(90, 32);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// Returns the runner it replaces, so a caller can put it back afterwards. An empty runner means
// the normal exec.
TDialogRunner SetDialogRunner(TDialogRunner runner) {
  TDialogRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

THelpHandler SetHelpHandler(THelpHandler handler) {
  THelpHandler previous = std::move(Help());
  Help() = std::move(handler);
  return previous;
}

TfmOkCancelDialog::TfmOkCancelDialog(QWidget* owner, const QString& name) : QDialog(owner) {
  setObjectName(name);
  resize(610, 360);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  client_ = new QVBoxLayout();
  client_->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(client_, 1);

  pnlControl = new QFrame(this);
  pnlControl->setObjectName("pnlControl");
  pnlControl->setFrameShape(QFrame::StyledPanel);
  pnlControl->setFrameShadow(QFrame::Sunken);
  auto* bar = new QHBoxLayout(pnlControl);
  bar->setContentsMargins(4, 4, 4, 4);
  btHelp = MakeButton(pnlControl, "btHelp");
  btOk = MakeButton(pnlControl, "btOk");
  btCancel = MakeButton(pnlControl, "btCancel");
  bar->addWidget(btHelp);
  bar->addStretch(1);
  bar->addWidget(btOk);
  bar->addWidget(btCancel);
  layout->addWidget(pnlControl);

  btOk->setDefault(true);
  btOk->setAutoDefault(true);
  btCancel->setAutoDefault(false);
  btHelp->setAutoDefault(false);
  connect(btOk, &QPushButton::clicked, this, &TfmOkCancelDialog::OkClick);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btHelp, &QPushButton::clicked, this, &TfmOkCancelDialog::HelpClick);
  TTextBinder::Of(this)
      .Text(btOk, RS::rsuiok)
      .Text(btCancel, RS::rsuicancel)
      .Text(btHelp, RS::rsuihelp);
}

TfmOkCancelDialog::~TfmOkCancelDialog() = default;

void TfmOkCancelDialog::FinishCreate() {
  // Execute and showEvent both come here. The flag lets only the first call through, so a later
  // show does not move the focus or undo the user's resizing.
  if (created_) return;
  created_ = true;
  // The help button shows only for a dialog with a help context.
  btHelp->setVisible(GetHelpContext() != 0);
  if (QWidget* first = InitialControl()) first->setFocus();
  RestoreSize();
}

void TfmOkCancelDialog::showEvent(QShowEvent* event) {
  FinishCreate();
  QDialog::showEvent(event);
}

bool TfmOkCancelDialog::Execute() {
  FinishCreate();
  BeforeExecute();
  closed_ = false;
  // A runner that is set takes the place of exec, and its result is read the same way.
  const int result = Runner() ? Runner()(*this) : exec();
  return result == QDialog::Accepted;
}

void TfmOkCancelDialog::OkClick() {
  // Failed validation leaves the dialog open with nothing applied.
  if (!Validate()) return;
  Apply();
  done(QDialog::Accepted);
}

void TfmOkCancelDialog::HelpClick() {
  if (const int context = GetHelpContext(); context != 0 && Help()) Help()(context, *this);
}

void TfmOkCancelDialog::done(int result) {
  // A refusal keeps the dialog open and stores no size. Cancel comes through here too, so its size
  // is also kept.
  if (!CanClose(result)) return;
  StoreSize();
  closed_ = true;
  QDialog::done(result);
}

void TfmOkCancelDialog::RestoreSize() {
  QSettings ini(ToQ(IniFileName()), QSettings::IniFormat);
  ini.beginGroup(objectName());
  const int height = ini.value("Height", 0).toInt();
  const int width = ini.value("Width", 0).toInt();
  ini.endGroup();
  // Missing values read as 0, so unless both are positive the present size stays. The group is the
  // object name, so dialogs with the same name share one size.
  if (height > 0 && width > 0) resize(width, height);
}

void TfmOkCancelDialog::StoreSize() const {
  QSettings ini(ToQ(IniFileName()), QSettings::IniFormat);
  ini.beginGroup(objectName());
  ini.setValue("Height", height());
  ini.setValue("Width", width());
  ini.endGroup();
}

}  // namespace korvel::ui
