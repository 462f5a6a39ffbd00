/*
 * Implements the frame and life cycle of a main window. The constructor builds actions, menus,
 * tool bars and status panels; FormCreate then runs InitMainForm, which makes the factory and data
 * module and applies the language, and restores the window's state. While the window runs, hints,
 * activation and resizing are turned into updates of the panels and the caption. Closing goes
 * through CanExit and an optional question to FormDestroy, which saves and then frees the
 * services. The destroyed_ flag, shared with the destructor, makes this shutdown happen once.
 */
#include "ui/CustomMain.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "platform/LoginName.h"
#include "settings/Options.h"
#include "settings/Translations.h"
#include "ui/FormManager.h"
#include "ui/Images.h"
#include "ui/MessageBoxes.h"
#include "ui/OkCancelDialog.h"
#include "ui/QtTranslations.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"
#include "ui/WindowState.h"

namespace korvel::ui {

using ui::Tr;

namespace {

// The widths of the status panels: hint, (unused), status, language.
constexpr int kHintPanelWidth = 250;
constexpr int kPanel1Width = 75;
constexpr int kLanguagePanelWidth = 50;

}  // namespace

TfmCustomMain::TfmCustomMain() {
  setObjectName("fmCustomMain");
  resize(767, 538);

  acExit = MakeAction("acExit", ui::TActionImage::Exit, QKeySequence(Qt::ALT | Qt::Key_X));
  acAbout = MakeAction("acAbout", ui::TActionImage::About, {});
  acOptions = MakeAction("acOptions", ui::TActionImage::Options, {});
  connect(acExit, &QAction::triggered, this, &TfmCustomMain::acExitExecute);
  connect(acAbout, &QAction::triggered, this, &TfmCustomMain::acAboutExecute);
  connect(acOptions, &QAction::triggered, this, &TfmCustomMain::acOptionsExecute);

  // The menus and tool bars start with empty titles; the menu texts come from the binder below.
  miFileGroup = menuBar()->addMenu(QString());
  miFileGroup->setObjectName("miFileGroup");
  miExit = acExit;
  miFileGroup->addAction(acExit);
  miService = menuBar()->addMenu(QString());
  miService->setObjectName("miService");
  miService->addAction(acOptions);
  miHelpGroup = menuBar()->addMenu(QString());
  miHelpGroup->setObjectName("miHelpGroup");
  miHelpGroup->addAction(acAbout);

  // Two rows of tool bars: the window's own commands and a row for descendants.
  tbMain = addToolBar(QString());
  tbMain->setObjectName("tbMain");
  tbMain->setIconSize(ui::TdmImages::ilActBreeze24.Size);
  tbMain->setMovable(false);
  tbMain->addSeparator();
  tbMain->addAction(acExit);
  tbMain->addAction(acOptions);
  tbMain->addSeparator();
  // The break starts a new row, so tbTools lies under tbMain. It stays hidden until something
  // shows it.
  addToolBarBreak();
  tbTools = addToolBar(QString());
  tbTools->setObjectName("tbTools");
  tbTools->setIconSize(ui::TdmImages::ilActBreeze24.Size);
  tbTools->setMovable(false);
  tbTools->hide();

  BuildStatusBar();
  ui::TTextBinder::Of(this)
      .Action(acExit, RS::rstexitcaption, RS::rstexithint)
      .Action(acAbout, RS::rstaboutcaption, RS::rstabouthint)
      .Action(acOptions, RS::rstoptionscaption, RS::rstoptionshint)
      .Text(miFileGroup, RS::rstfilegroupcaption)
      .StatusTip(miFileGroup->menuAction(), RS::rstfilegrouphint)
      .Text(miService, RS::rstservicecaption)
      .StatusTip(miService->menuAction(), RS::rstservicehint)
      .Text(miHelpGroup, RS::rsthelpgroupcaption)
      .StatusTip(miHelpGroup->menuAction(), RS::rsthelpgrouphint)
      // Computed: the caption names the document.
      .Computed([this] { UpdateCaption(); });

  // The actions' enabled state follows the program's state whenever it is about to wait.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &TfmCustomMain::UpdateActions);
}

TfmCustomMain::~TfmCustomMain() {
  // A window destroyed without closing still frees what it started.
  if (!destroyed_) {
    destroyed_ = true;
    // The call is qualified because overrides in derived classes can no longer run here: their
    // parts of the object are already destroyed. Options and window state are not saved on this
    // path; FormDestroy does that.
    TfmCustomMain::DoneMainForm();
  }
}

QAction* TfmCustomMain::MakeAction(const char* name, std::optional<ui::TActionImage> image,
                                   const QKeySequence& shortcut) {
  auto* action = new QAction(this);
  action->setObjectName(name);
  if (image) action->setIcon(ui::TdmImages::ilActBreeze24.Icon(*image));
  // The picture's number is kept as a property beside the icon, with -1 for an action without a
  // picture.
  action->setProperty("imageIndex", image ? ui::ImageNumber(*image) : -1);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

// The positions in panels_ are fixed by this order: HintPanel() reads 0, StatusPanel() 2 and
// LanguagePanel() 3, so names and indexes must change together.
void TfmCustomMain::BuildStatusBar() {
  auto* holder = new QWidget(statusBar());
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  const char* names[4] = {"HintPanel", "Panel1", "StatusPanel", "LanguagePanel"};
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(holder);
    panels_[i]->setObjectName(names[i]);
    panels_[i]->setFrameShape(QFrame::StyledPanel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    row->addWidget(panels_[i]);
  }
  panels_[0]->setFixedWidth(kHintPanelWidth);
  panels_[1]->setFixedWidth(kPanel1Width);
  panels_[1]->setAlignment(Qt::AlignCenter);
  panels_[3]->setFixedWidth(kLanguagePanelWidth);
  panels_[3]->setText("RU");
  row->addStretch(1);
  // The panels take the window's whole width; the size grip may cover the last one's end,
  // but the panels never make the window wider.
  row->setSizeConstraint(QLayout::SetNoConstraint);
  holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  holder->setMinimumWidth(0);
  statusBar()->addWidget(holder, 1);
  FitStatusPanels();
}

// The status panel gets what the fixed panels leave. At the initial width of 767 that is 767 - 250
// - 75 - 50 = 392; at 400 only 25 would remain, so the minimum of 50 applies.
void TfmCustomMain::FitStatusPanels() {
  if (QLabel* status = StatusPanel())
    status->setFixedWidth(
        std::max(50, width() - kHintPanelWidth - kPanel1Width - kLanguagePanelWidth));
}

void TfmCustomMain::resizeEvent(QResizeEvent* event) {
  FitStatusPanels();
  QMainWindow::resizeEvent(event);
}

void TfmCustomMain::changeEvent(QEvent* event) {
  // This event arrives both when the window gains and when it loses activation; isActiveWindow
  // lets just the gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    UpdateCaption();
    AfterActivate();
  }
  QMainWindow::changeEvent(event);
}

bool TfmCustomMain::event(QEvent* event) {
  // Hints go to the hint panel, not over the whole status bar.
  if (event->type() == QEvent::StatusTip) {
    ShowApplicationHint(static_cast<QStatusTipEvent*>(event)->tip());
    // Returning true ends the event here. QMainWindow would otherwise show the tip as a temporary
    // status bar message, which hides the panels.
    return true;
  }
  return QMainWindow::event(event);
}

void TfmCustomMain::FormCreate() {
  InitMainForm();
  // Restoring comes last so that controls made by an override of InitMainForm already exist.
  ui::RestoreWindowState(*this);  // as the user left it the last time
}

void TfmCustomMain::InitMainForm() {
  dmImages = new ui::TdmImages(this);
  FitStatusPanels();

  // Frees a previous factory before the next one is constructed; assignment alone would construct
  // the new one while the old still lived.
  factory_.reset();
  factory_ = ClassFactoryClass()();
  if (auto* dataClass = dynamic_cast<const ui::TQtGuiClass*>(factory_->DataModuleClass())) {
    // The data module class needs an invokable constructor that takes a QObject*, otherwise
    // newInstance returns null and the window has no data module. The window becomes its parent.
    QObject* made = dataClass->Meta->newInstance(Q_ARG(QObject*, this));
    dataModule_ = made;
  }
  ApplyLanguage();
  if (TOptions* options = Options()) {
    std::string login = LoginName();
    // At most the first 100 bytes of the login are stored: a name of 130 loses its last 30.
    if (login.size() > 100) login.resize(100);
    options->UserOptions().SetOldLogin(login);
  }
  UpdateCaption();
}

// The code is resolved in order: the chosen language, then the fallback. With an empty choice and
// the fallback "en", the interface switches to "en" and the panel shows "EN". If both are empty,
// or there are no options, the current language stays, Qt's texts are still matched to it, and the
// panel keeps its text.
void TfmCustomMain::ApplyLanguage() {
  std::string code;
  if (TOptions* options = Options()) {
    const TLocaleOptions& locale = options->UserOptions().LocaleOptions();
    code = locale.LocaleStr();
    if (code.empty()) code = locale.FallbackStr();
  }
  if (!code.empty()) SetLanguage(code, DefaultCatalogueFolders());
  // Qt's own texts follow the language in use, also the built-in one.
  ui::SetQtLanguage(ui::ToQ(CurrentLanguage()));
  if (code.empty()) return;
  if (QLabel* panel = LanguagePanel()) panel->setText(ui::ToQ(code).toUpper());
  ui::NotifyLanguageChanged();
}

// The data module goes first, because its class came from the factory. Clearing the pointer lets
// this run again without deleting twice.
void TfmCustomMain::DoneMainForm() {
  delete dataModule_;
  dataModule_ = nullptr;
  factory_.reset();
}

TMClassFactoryClass TfmCustomMain::ClassFactoryClass() const {
  return FactoryClassOf<TMClassFactory>();
}

// Empty while no factory exists, that is before InitMainForm has made it and after DoneMainForm
// has freed it.
QString TfmCustomMain::AppCaption() const {
  return factory_ ? ui::ToQ(factory_->AppCaption()) : QString();
}

void TfmCustomMain::ShowApplicationHint(const QString& hint) {
  if (QLabel* panel = HintPanel()) panel->setText(" " + hint);
}

// Without options there is no question. An override can refuse by returning false or by throwing;
// closeEvent keeps the window open in both cases.
bool TfmCustomMain::CanExit(bool& ask) {
  ask = Options() ? Options()->CloseQuery() : false;
  return true;
}

void TfmCustomMain::UpdateCaption() {
  const QString title = DocumentTitle();
  setWindowTitle(title.isEmpty() ? AppCaption() : AppCaption() + " - " + title);
}

void TfmCustomMain::SetStatusText(const QString& text) {
  if (QLabel* panel = StatusPanel()) panel->setText(text);
}

void TfmCustomMain::acExitExecute() { close(); }

void TfmCustomMain::acAboutExecute() {
  ui::TFormManager* manager = ui::FormManagerUI();
  if (!manager) return;
  // The dialog has the window as its parent but is owned by this pointer, so it is freed when the
  // command ends and does not pile up under the window.
  std::unique_ptr<QDialog> about(manager->CreateAboutForm(this));
  if (about) about->exec();
}

void TfmCustomMain::acOptionsExecute() {
  ui::TFormManager* manager = ui::FormManagerUI();
  if (!manager) return;
  std::unique_ptr<QDialog> dialog(manager->CreateOptionsForm(this));
  auto* options = dynamic_cast<ui::TfmOkCancelDialog*>(dialog.get());
  // A dialog of another type is dropped without being shown, and a cancelled one changes nothing
  // here. After OK, descendants react to the new options before the language is applied again.
  if (!options || !options->Execute()) return;
  AfterOptionsChanged();
  ApplyLanguage();
}

void TfmCustomMain::closeEvent(QCloseEvent* event) {
  bool ask = false;
  bool canClose = false;
  // A save that fails on the way out keeps the window open with its document.
  try {
    canClose = CanExit(ask);
    if (canClose && ask) canClose = ui::ConfirmBox(Tr(RS::rsqfinishprogram));
  } catch (const std::exception& error) {
    ui::ErrorBox(ui::ToQ(error.what()));
    canClose = false;
  }
  if (!canClose) {
    event->ignore();
    return;
  }
  FormDestroy();
  event->accept();
}

void TfmCustomMain::FormDestroy() {
  if (destroyed_) return;
  // Set before any work, so that a second close during an error box, or the destructor afterwards,
  // does not repeat the shutdown.
  destroyed_ = true;
  // The options are saved also when something else fails; a failure to save them is
  // shown, and the program still ends.
  try {
    if (TOptions* options = Options()) options->SaveAll();
  } catch (const std::exception& error) {
    ui::ErrorBox(ui::ToQ(error.what()));
  }
  // The state is stored while the window's services still exist; DoneMainForm frees them next.
  ui::StoreWindowState(*this);
  DoneMainForm();
}

}  // namespace korvel::ui
