/*
 * Drives one document through its commands: New, Open and the recent-file items first settle
 * unsaved changes through AskSaveIfModified, then hand over to NewDocument or OpenDocumentFile.
 * The file name in documentFileName_ is shared state: it feeds the title and the folder the
 * dialogs propose, and an empty one makes Save ask for a file. Open and Save As store a new name
 * only after OpenDocument or SaveDocument has returned true. Each such success also goes through
 * AddRecentFile, which updates the list in the options and rebuilds both recent-file menus from
 * it.
 */
#include "ui/CustomMainFile.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/FileTime.h"
#include "settings/Options.h"
#include "store/RWError.h"
#include "ui/FileDialogs.h"
#include "ui/FormManager.h"
#include "ui/MessageBoxes.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::ui {

using ui::Tr;

namespace {

// The dialog request of the factory's document type.
ui::TFileDialogRequest DocumentDialog(ui::TFileDialogKind kind, RS title) {
  ui::TFileDialogRequest request;
  request.Kind = kind;
  request.Title = Tr(title);
  // Without a class factory the request keeps its defaults: no filter, no extension and
  // FilterIndex 1.
  if (TMClassFactory* factory = ClassFactory()) {
    TFileDialogSetup setup;
    factory->SetupFileDialog(setup);
    request.DefaultExt = ui::ToQ(setup.DefaultExt);
    request.Filter = ui::ToQ(setup.Filter);
    request.FilterIndex = setup.FilterIndex;
  }
  return request;
}

int DisplayType() { return Options() ? Options()->DisplayType() : 1; }

}  // namespace

TfmCustomMainFile::TfmCustomMainFile() {
  setObjectName("fmCustomMainFile");
  acNew = MakeAction("acNew", ui::TActionImage::New, QKeySequence(Qt::CTRL | Qt::Key_N));
  acOpen = MakeAction("acOpen", ui::TActionImage::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
  acSave = MakeAction("acSave", ui::TActionImage::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
  acSaveAs = MakeAction("acSaveAs", std::nullopt, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
  connect(acNew, &QAction::triggered, this, &TfmCustomMainFile::acNewExecute);
  connect(acOpen, &QAction::triggered, this, &TfmCustomMainFile::acOpenExecute);
  connect(acSave, &QAction::triggered, this, &TfmCustomMainFile::acSaveExecute);
  connect(acSaveAs, &QAction::triggered, this, &TfmCustomMainFile::acSaveAsExecute);

  // File menu: New, -, Open, Save, Save As, -, (recent files), Exit.
  QAction* exit = miExit;
  // Each insertion goes directly before the exit item, so the order of these calls is the order in
  // the menu. The separator N7 ends up next to the exit item, and UpdateRecentMenu relies on that
  // place.
  miFileGroup->insertAction(exit, acNew);
  miFileGroup->insertSeparator(exit)->setObjectName("N6");
  miFileGroup->insertAction(exit, acOpen);
  miFileGroup->insertAction(exit, acSave);
  miFileGroup->insertAction(exit, acSaveAs);
  miFileGroup->insertSeparator(exit)->setObjectName("N7");

  // Tool bar: New, Open (with the recent files as its drop-down), Save.
  pmOldFiles = new QMenu(this);
  pmOldFiles->setObjectName("pmOldFiles");
  // The action at index 1 is the anchor, so New, Open and Save land after the tool bar's first
  // action. With fewer than two actions value() gives null, and Qt then appends instead.
  QAction* first = tbMain->actions().value(1);
  tbMain->insertAction(first, acNew);
  tbOpenObject = new QToolButton(tbMain);
  tbOpenObject->setObjectName("tbOpenObject");
  tbOpenObject->setDefaultAction(acOpen);
  tbOpenObject->setMenu(pmOldFiles);
  // The button itself triggers acOpen; only its arrow opens the recent files.
  tbOpenObject->setPopupMode(QToolButton::MenuButtonPopup);
  tbMain->insertWidget(first, tbOpenObject);
  tbMain->insertAction(first, acSave);
  ui::TTextBinder::Of(this)
      .Action(acNew, RS::rstnewcaption, RS::rstnewhint)
      .Action(acOpen, RS::rstopencaption, RS::rstopenhint)
      .Action(acSave, RS::rstsavecaption, RS::rstsavehint)
      .Action(acSaveAs, RS::rstsaveascaption, RS::rstsaveashint)
      // A window with documents keeps its options for the document's work.
      .ToolTip(acOptions, RS::rstoptionsfilehint)
      .StatusTip(acOptions, RS::rstoptionsfilehint);
}

TfmCustomMainFile::~TfmCustomMainFile() = default;

TMObjectClass TfmCustomMainFile::DocumentClass() const {
  return static_cast<TMObjectClass>(TMObject::StaticClass());
}

// The assignment frees the former document at once and calls neither FreeDocument nor
// AfterNewDocument. A descendant whose views point into the old document must detach them before
// this call.
void TfmCustomMainFile::SetDocument(std::unique_ptr<TMObject> document) {
  document_ = std::move(document);
}

void TfmCustomMainFile::InitMainForm() {
  TfmCustomMain::InitMainForm();
  // The menus are first filled here and not in the constructor, where a virtual call would not
  // reach a descendant's UpdateRecentMenu.
  UpdateRecentMenu(DisplayType());
}

void TfmCustomMainFile::DoneMainForm() {
  // Freed through the virtual call while the window is still whole, so a descendant's override
  // takes part. The destructor alone would release document_ without it.
  FreeDocument();
  TfmCustomMain::DoneMainForm();
}

QString TfmCustomMainFile::DocumentTitle() const {
  return documentFileName_.isEmpty() ? QString() : QFileInfo(documentFileName_).fileName();
}

void TfmCustomMainFile::FreeDocument() { document_.reset(); }

// The old document goes first, so when the editor is cancelled, or no form manager is there, the
// window is left without a document. AfterNewDocument runs in that case too, and its overrides
// must accept a null Document().
void TfmCustomMainFile::NewDocument() {
  FreeDocument();
  if (NewViaEditor()) {
    // No parent and no container are passed, so no list receives the object and the window becomes
    // its owner.
    if (ui::TFormManager* manager = ui::FormManagerUI())
      document_.reset(manager->CreateObject(DocumentClass(), nullptr, this, nullptr, -1));
  } else {
    std::unique_ptr<TBObject> made = DocumentClass()->Create(nullptr);
    if (auto* object = dynamic_cast<TMObject*>(made.get())) {
      // Ownership passes to document_ only after the cast has succeeded; an object of another type
      // stays in `made` and is freed with it. The flag is then cleared, so that an untouched new
      // document raises no save question.
      made.release();
      document_.reset(object);
      document_->SetModified(false);
    }
  }
  AfterNewDocument();
}

bool TfmCustomMainFile::OpenDocument(const QString& /*fileName*/) { return false; }

bool TfmCustomMainFile::SaveDocument(const QString& /*fileName*/) { return true; }

QString TfmCustomMainFile::RecentFileName(int index) const {
  const TOptions* options = Options();
  if (!options) return {};
  const TFileList& files = options->UserOptions().FileList();
  // An index outside the list gives an empty name, as missing options do.
  if (index < 0 || index >= files.Count()) return {};
  return ui::ToQ(files.DisplayName(index));
}

bool TfmCustomMainFile::IsModified() const { return document_ && document_->GetModified(); }

QString TfmCustomMainFile::SaveQuestion() const { return Tr(RS::rsmsgneedsavefile); }

// No leaves the document and its modified flag alone. Cancelling the file dialog that follows in
// acOpenExecute therefore loses nothing, and the question comes again next time.
bool TfmCustomMainFile::SettleChanges() {
  switch (ui::WarningYesNoCancel(SaveQuestion())) {
    case ui::TMsgAnswer::Yes:
      // The command goes on only when the document was really saved.
      if (documentFileName_.isEmpty()) return SaveDocumentAs() && lastSaveDone_;
      return SaveDocumentFile();
    case ui::TMsgAnswer::No:
      return true;
    default:
      return false;
  }
}

bool TfmCustomMainFile::AskSaveIfModified() { return !IsModified() || SettleChanges(); }

void TfmCustomMainFile::acNewExecute() {
  if (!AskSaveIfModified()) return;
  // Cleared before the new document is made, so that its first Save asks for a name instead of
  // writing over the previous file.
  documentFileName_.clear();
  NewDocument();
  UpdateCaption();
}

void TfmCustomMainFile::acOpenExecute() {
  if (!AskSaveIfModified()) return;
  ui::TFileDialogRequest request =
      DocumentDialog(ui::TFileDialogKind::Open, RS::rstopendialogtitle);
  // The dialog starts in the folder of the current document; without a name the folder stays
  // empty.
  if (!documentFileName_.isEmpty()) request.Folder = QFileInfo(documentFileName_).absolutePath();
  const QStringList chosen = ui::RunFileDialog(request, this);
  if (!chosen.isEmpty()) OpenDocumentFile(chosen.front());
}

namespace {

// Why the file at `path` cannot be a document, in the user's words; empty when it may be
// one. Only the kind and size of the file are looked at: a FIFO is never opened, as that
// would wait for a writer.
QString NoDocumentReason(const std::string& path) {
  // The overloads with an error code report failures without throwing, which matters because this
  // check runs outside the try block of OpenDocumentFile.
  std::error_code error;
  const auto status = std::filesystem::status(ToPath(path), error);
  if (!std::filesystem::exists(status)) return ui::TrFormat(RS::rserrorfilenotfound, path);
  // The size is asked only of a regular file. If it cannot be read, file_size returns the largest
  // value of its type and not 0, so the file passes here and the loader reports what is wrong.
  if (!std::filesystem::is_regular_file(status) ||
      std::filesystem::file_size(ToPath(path), error) == 0)
    return ui::TrFormat(RS::rsmsgnotdocumentfile, path);
  return {};
}

}  // namespace

void TfmCustomMainFile::OpenDocumentFile(const QString& fileName) {
  const std::string path = ui::FromQ(fileName);
  if (const QString reason = NoDocumentReason(path); !reason.isEmpty()) {
    ui::ErrorBox(reason);
    return;
  }
  // What a loader finds wrong with the file is said with the file's name; the document
  // stays as it was.
  try {
    // A false result ends the command without a message from here; file name, caption and recent
    // files keep their state.
    if (!OpenDocument(fileName)) return;
  } catch (const EForeignRecord&) {
    ui::ErrorBox(ui::TrFormat(RS::rsmsgnotdocumentfile, path));
    return;
  } catch (const EReadError&) {
    ui::ErrorBox(ui::TrFormat(RS::rsmsgdamageddocument, path, Str(RS::rsmsgdocumentcut)));
    return;
  } catch (const ERWError& e) {
    ui::ErrorBox(ui::TrFormat(RS::rsmsgdamageddocument, path, std::string(e.what())));
    return;
  }
  // Reached only after a successful load. The name is set before UpdateCaption and
  // AfterOpenDocument, so both already see the new file.
  documentFileName_ = fileName;
  UpdateCaption();
  AfterOpenDocument();
  AddRecentFile(fileName);
}

// Writes straight to the known file unless there is none or AlwaysAskFileName demands the dialog.
// The result then comes from SaveDocumentAs and means that a file was chosen.
bool TfmCustomMainFile::SaveDocumentFile() {
  if (!documentFileName_.isEmpty() && !AlwaysAskFileName()) return SaveDocument(documentFileName_);
  return SaveDocumentAs();
}

// Returns whether the user chose a file; whether it was written is kept in lastSaveDone_.
bool TfmCustomMainFile::SaveDocumentAs() {
  ui::TFileDialogRequest request =
      DocumentDialog(ui::TFileDialogKind::Save, RS::rstsavedialogtitle);
  if (!documentFileName_.isEmpty()) {
    const QFileInfo info(documentFileName_);
    request.Folder = info.absolutePath();
    request.FileName = info.fileName();
  }
  // Reset before the dialog, so that a cancelled one does not leave the success of an earlier save
  // behind.
  lastSaveDone_ = false;
  const QStringList chosen = ui::RunFileDialog(request, this);
  if (chosen.isEmpty()) return false;
  const QString path = chosen.front();
  lastSaveDone_ = SaveDocument(path);
  // After a failed write the document keeps its former file name, and the chosen path does not
  // enter the recent files.
  if (lastSaveDone_) {
    documentFileName_ = path;
    UpdateCaption();
    AddRecentFile(path);
  }
  return true;
}

void TfmCustomMainFile::acSaveExecute() {
  if (!SaveDocumentFile()) return;
  QString text = Tr(RS::rsprojectsaved);
  if (!documentFileName_.isEmpty()) text += ": " + documentFileName_;
  SetStatusText(text);
}

void TfmCustomMainFile::acSaveAsExecute() { SaveDocumentAs(); }

bool TfmCustomMainFile::CanExit(bool& ask) {
  bool result = TfmCustomMain::CanExit(ask);
  // With unsaved changes the answer to the save question becomes the result: Cancel gives false,
  // No gives true. `ask` is cleared because the user has already been asked.
  if (IsModified()) {
    result = SettleChanges();
    ask = false;
  }
  return result;
}

void TfmCustomMainFile::AddRecentFile(const QString& fileName) {
  if (TOptions* options = Options()) options->UserOptions().FileList().AddFile(ui::FromQ(fileName));
  UpdateRecentMenu(DisplayType());
}

// Takes the items out of the menu; they are freed later, as one of them may be the item
// whose click is running.
static void DropItems(QMenu* menu, const QString& prefix) {
  // The list is a copy, so removing actions from the menu does not disturb the loop.
  const QList<QAction*> items = menu->actions();
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    if (!items[i]->objectName().startsWith(prefix)) continue;
    menu->removeAction(items[i]);
    items[i]->deleteLater();
  }
}

void TfmCustomMainFile::UpdateRecentMenu(int displayType) {
  // Every object name starts with the empty prefix, so this empties the whole drop-down.
  DropItems(pmOldFiles, QString());
  TOptions* options = Options();
  if (options) options->UserOptions().FileList().SetDisplayType(displayType);

  // Takes out the items named "File0", "File1" and so on together with "FileSep"; N6 and N7 stay.
  // A fixed item of this menu must not get a name beginning with "File", or the next rebuild
  // removes it.
  DropItems(miFileGroup, "File");
  if (!options) return;
  const TFileList& files = options->UserOptions().FileList();
  // The recent files go before the last separator and the exit item.
  QAction* before = miFileGroup->actions().value(miFileGroup->actions().size() - 2);
  if (files.Count() > 0) {
    QAction* separator = new QAction(miFileGroup);
    separator->setSeparator(true);
    separator->setObjectName("FileSep");
    miFileGroup->insertAction(before, separator);
  }
  for (int i = 0; i < files.Count(); ++i) {
    const QString caption = RecentFileName(i);
    const QString path = ui::ToQ(files.Strings(i));
    // Called twice for each file, because each menu owns its own action. The caption is the
    // display name, which may differ from the path, so the full path travels in the status tip,
    // where mipOldFile01Click reads it.
    auto make = [&](QWidget* menu, const QString& name) {
      auto* item = new QAction(caption, menu);
      item->setObjectName(name);
      item->setStatusTip(path);
      item->setToolTip(path);
      item->setData(i);
      connect(item, &QAction::triggered, this, [this, item] { mipOldFile01Click(item); });
      return item;
    };
    pmOldFiles->addAction(make(pmOldFiles, "FileDn" + QString::number(i)));
    // `before` stays the same throughout the loop, so the items keep the order of the list:
    // FileSep, File0, File1, then the last separator.
    miFileGroup->insertAction(before, make(miFileGroup, "File" + QString::number(i)));
  }
}

void TfmCustomMainFile::mipOldFile01Click(QAction* item) {
  if (!item || !AskSaveIfModified()) return;
  // Copied out of the item first, since opening the file rebuilds the menus and drops this very
  // item.
  const QString path = item->statusTip();
  // A path that is there, but no file to open, is said so by the open itself.
  std::error_code error;
  if (std::filesystem::exists(ToPath(ui::FromQ(path)), error)) {
    OpenDocumentFile(path);
    return;
  }
  ui::WarningBox(ui::TrFormat(RS::rserrorfilenotfound, ui::FromQ(path)));
  // A file that is gone also leaves the recent list, and the rebuilt menus no longer offer it.
  if (TOptions* options = Options()) options->UserOptions().FileList().RemoveFile(ui::FromQ(path));
  UpdateRecentMenu(DisplayType());
}

}  // namespace korvel::ui
