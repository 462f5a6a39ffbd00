/*
 * Provides the edit dialogs for layers, projects and point files, and the form manager that picks
 * one by the object's class. RegisterKVUiClasses makes the manager known; it answers with a
 * dialog's meta-object, and the project and point file dialogs copy an object's values into their
 * controls in LoadFromObject and back in SaveToObject, each time after the base class has done its
 * part. The point file dialog also checks its columns in Validate, and its file button works on
 * the edited object directly instead of waiting for SaveToObject. Two free functions remember the
 * last format and refuse a file the project already has.
 */
#include "korvel/ui/KV_Editors.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/Errors.h"
#include "korvel/ui/KV_DrawingPage.h"
#include "korvel/ui/KV_FormatPage.h"
#include "korvel/ui/KV_OptionPages.h"
#include "points/KV_Formats.h"
#include "points/KV_Options.h"
#include "points/KV_Project.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"
#include "users/ui/UserEditor.h"

namespace korvel::shell {

using ui::Tr;

namespace {

// The page's layout, where the editors put their controls above the comment.
QVBoxLayout* PageLayout(QWidget* page) { return static_cast<QVBoxLayout*>(page->layout()); }

// Gives the class factory a way to build the form manager by name; each call of Create makes a new
// instance that the caller owns.
class TKV_FormManagerMeta : public TFormManagerMeta {
 public:
  TKV_FormManagerMeta() : TFormManagerMeta("TKV_FormManager") {}
  std::unique_ptr<TFormManagerBase> Create() const override {
    return std::make_unique<TKV_FormManager>();
  }
};

}  // namespace

// ---- the layer

TfmLayerDxfEditor::TfmLayerDxfEditor(QWidget* owner) : TfmMObjectEditor(owner) {
  setObjectName("fmLayerDxfEditor");
  setWindowTitle(Tr(RS::rskv_layereditorcaption));
}

// ---- the project

TfmKV_ProjectEditor::TfmKV_ProjectEditor(QWidget* owner) : TfmMObjectEditor(owner) {
  setObjectName("fmKV_ProjectEditor");
  cbSwapXtoY = new QCheckBox(tsProperty);
  cbSwapXtoY->setObjectName("cbSwapXtoY");
  cbUseHeightData = new QCheckBox(tsProperty);
  cbUseHeightData->setObjectName("cbUseHeightData");
  // PageLayout casts without a check, so tsProperty must carry a QVBoxLayout. Positions 0 and 1
  // keep the two boxes on top, in this order.
  PageLayout(tsProperty)->insertWidget(0, cbSwapXtoY);
  PageLayout(tsProperty)->insertWidget(1, cbUseHeightData);
  tsDrawing = new TfrKV_DrawingOptions(pcPages);
  // The tab is added without a title; the binder's Tab entry below supplies it.
  pcPages->addTab(tsDrawing, QString());
  ui::TTextBinder::Of(this)
      .Text(cbSwapXtoY, RS::rskv_swapxtoy)
      .Text(cbUseHeightData, RS::rskv_useheightdata)
      .Tab(pcPages, tsDrawing, RS::rskv_drawingpage);
}

void TfmKV_ProjectEditor::LoadFromObject(TMObject* object) {
  TfmMObjectEditor::LoadFromObject(object);
  // An object that is not a project leaves these controls as they are.
  if (auto* project = dynamic_cast<TKV_Project*>(object)) {
    cbSwapXtoY->setChecked(project->SwapXY());
    cbUseHeightData->setChecked(project->Use3D());
    tsDrawing->Load(project->DrawOptions());
  }
}

void TfmKV_ProjectEditor::SaveToObject(TMObject* object) {
  TfmMObjectEditor::SaveToObject(object);
  if (auto* project = dynamic_cast<TKV_Project*>(object)) {
    project->SetSwapXY(cbSwapXtoY->isChecked());
    project->SetUse3D(cbUseHeightData->isChecked());
    // The project's present options are the base, so a text height the user left alone keeps its
    // digits beyond the two the page shows.
    project->SetDrawOptions(tsDrawing->Options(project->DrawOptions()));
  }
}

// ---- the point file

TfmPointFileEditor::TfmPointFileEditor(QWidget* owner) : TfmMObjectEditor(owner) {
  setObjectName("fmPointFileEditor");
  resize(560, 300);
  edNameObject->setEnabled(false);
  auto* grid = new QGridLayout();
  lbFileCaption = new QLabel(tsProperty);
  lbCountCaption = new QLabel(tsProperty);
  lbErrorsCaption = new QLabel(tsProperty);
  lbPointFileName = new QLabel(tsProperty);
  lbPointFileName->setObjectName("lbPointFileName");
  QFont bold = lbPointFileName->font();
  bold.setBold(true);
  lbPointFileName->setFont(bold);
  // A label does not fill its own background by default; without this the green set in the palette
  // would not be seen.
  lbPointFileName->setAutoFillBackground(true);
  QPalette green = lbPointFileName->palette();
  green.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
  lbPointFileName->setPalette(green);
  lbPointFileName->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
  lbPointFileName->installEventFilter(this);
  lbPointFileName->setTextInteractionFlags(Qt::NoTextInteraction);
  btSelectPointFile = new QToolButton(tsProperty);
  btSelectPointFile->setObjectName("btSelectPointFile");
  btSelectPointFile->setText("...");
  lbPointCount = new QLabel(tsProperty);
  lbPointCount->setObjectName("lbPointCount");
  lbErrorCount = new QLabel(tsProperty);
  lbErrorCount->setObjectName("lbErrorCount");
  lbErrorCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbErrorCount->setFont(bold);
  QPalette red = lbErrorCount->palette();
  red.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
  lbErrorCount->setPalette(red);
  // Row 0 holds the caption across both columns, row 1 the file name and its button, row 2 the
  // counts across both.
  grid->addWidget(lbFileCaption, 0, 0, 1, 2);
  grid->addWidget(lbPointFileName, 1, 0);
  grid->addWidget(btSelectPointFile, 1, 1);
  auto* counts = new QHBoxLayout();
  counts->addWidget(lbCountCaption);
  counts->addWidget(lbPointCount);
  counts->addSpacing(20);
  counts->addWidget(lbErrorsCaption);
  counts->addWidget(lbErrorCount);
  counts->addStretch(1);
  grid->addLayout(counts, 2, 0, 1, 2);
  // Only the file name's column takes spare width, so the button stays beside it at its own size.
  grid->setColumnStretch(0, 1);
  PageLayout(tsProperty)->insertLayout(0, grid);
  connect(btSelectPointFile, &QToolButton::clicked, this,
          &TfmPointFileEditor::btSelectPointFileClick);
  tsFormat = new TfrKV_ReadFormat(pcPages);
  pcPages->addTab(tsFormat, QString());
  ui::TTextBinder::Of(this)
      .Text(lbFileCaption, RS::rskv_pointfilelabel)
      .Text(lbCountCaption, RS::rskv_pointcountlabel)
      .Text(lbErrorsCaption, RS::rskv_errorcountlabel)
      .ToolTip(btSelectPointFile, RS::rskv_selectpointfilehint)
      .StatusTip(btSelectPointFile, RS::rskv_selectpointfilehint)
      .Tab(pcPages, tsFormat, RS::rskv_formatpage)
      // Computed: the file's name, or without a file a text that says so.
      .Computed([this] {
        // Set only while no object is edited; otherwise the label holds the file name from
        // ShowFile, which a new run of this function must not overwrite.
        if (!EditedObject()) lbPointFileName->setText(Tr(RS::rskv_pointfiledesign));
      });
}

bool TfmPointFileEditor::eventFilter(QObject* watched, QEvent* event) {
  // A click on the file name acts like the button.
  if (watched == lbPointFileName && event->type() == QEvent::MouseButtonRelease) {
    btSelectPointFileClick();
    // Returning true ends the event here, so the label does not handle the release as well.
    return true;
  }
  return TfmMObjectEditor::eventFilter(watched, event);
}

void TfmPointFileEditor::ShowFile(TKV_PointFile& file) {
  lbPointFileName->setText(ui::ToQ(file.FileName()));
  lbPointCount->setText(" " + QString::number(file.Points().Count()) + " ");
  lbErrorCount->setText(" " + QString::number(file.ErrorCount()) + " ");
  // The label has room for the number only; the messages go into its tooltip, one to a line, and a
  // file without messages clears the tooltip of the one before.
  QStringList messages;
  for (const std::string& message : file.Messages())
    messages << ui::ToQ(message);
  lbErrorCount->setToolTip(messages.join('\n'));
}

void TfmPointFileEditor::LoadFromObject(TMObject* object) {
  TfmMObjectEditor::LoadFromObject(object);
  edNameObject->setEnabled(false);  // the name comes from the file
  if (auto* file = dynamic_cast<TKV_PointFile*>(object)) {
    ShowFile(*file);
    tsFormat->Load(file->ReadOptions(), file->FileName(), file->FormatName());
  }
}

bool TfmPointFileEditor::Validate() {
  const std::string problem = tsFormat->ColumnsProblem();
  // An empty text means the columns can be used, and only then do the base class's checks run.
  if (problem.empty()) return TfmMObjectEditor::Validate();
  // The format page comes to the front before the message, so the user sees which columns it
  // speaks of.
  pcPages->setCurrentWidget(tsFormat);
  tsFormat->FocusColumns();
  ui::WarningBox(ui::TrFormat(RS::rskv_fmtbadcolumns, problem));
  return false;
}

void TfmPointFileEditor::SaveToObject(TMObject* object) {
  TfmMObjectEditor::SaveToObject(object);
  auto* file = dynamic_cast<TKV_PointFile*>(object);
  if (!file) return;
  const TKV_ReadOptions options = tsFormat->Options();
  const std::string format = tsFormat->FormatName();
  // Compared before SetReadOptions below, after which both sides would be equal. The result and
  // the format name decide together: unchanged options with an empty name keep the file's old
  // format name, while changed options with an empty name clear it.
  const bool changed = !(file->ReadOptions() == options);
  // Options left as they were keep the format they came from, also one not saved here.
  if (changed || !format.empty()) file->SetFormatName(format);
  if (!format.empty()) RememberFormat(format);
  // Without a change in the options the points already read still fit them, so the file is not
  // read again.
  if (!changed) return;
  // Must come before ReadAgain, which would otherwise read with the old options.
  file->SetReadOptions(options);
  // Read again as the refresh command reads: a file gone or refused keeps no points.
  file->ReadAgain();
}

void TfmPointFileEditor::btSelectPointFileClick() {
  auto* file = dynamic_cast<TKV_PointFile*>(EditedObject());
  if (!file) return;
  ui::TFileDialogRequest request;
  request.Kind = ui::TFileDialogKind::Open;
  request.Title = Tr(RS::rskv_selectpointfiletitle);
  request.Filter = Tr(RS::rskv_pointfilefilter);
  request.DefaultExt = "txt";
  // The dialog opens in the current file's folder with that file's name proposed.
  const QFileInfo current(ui::ToQ(file->FileName()));
  request.Folder = current.absolutePath();
  request.FileName = current.fileName();
  const QStringList chosen = ui::RunFileDialog(request, this);
  if (chosen.isEmpty()) return;
  // Another file the project has already is refused, as adding it is.
  if (const QString refused = RefusedAsTwice(*file, chosen.front()); !refused.isEmpty()) {
    ui::WarningBox(refused);
    return;
  }
  // Runs only after the check above, so a refused or cancelled choice leaves the point file and
  // the labels untouched.
  file->OpenFile(ui::FromQ(chosen.front()));
  ShowFile(*file);
  // Only the last suffix is dropped: "north.2.txt" gives "north.2".
  edNameObject->setText(QFileInfo(chosen.front()).completeBaseName());
  file->SetModified(true);
}

// ---- the named formats

void RememberFormat(const std::string& name) {
  TKV_Formats* store = KVFormats();
  // There may be no store; the name is then simply not remembered.
  if (!store) return;
  try {
    store->SetLastUsed(name);
  } catch (const std::exception&) {
    // Only a proposal for the next time: nothing is lost without it.
  }
}

QString RefusedAsTwice(const TMObject& near, const QString& path) {
  const TKV_Project* project = nullptr;
  // The walk starts at the object itself, so a project may be passed as well as a layer or a point
  // file; it stops at the first project found.
  for (const TMObject* up = &near; up && !project; up = up->Container())
    project = dynamic_cast<const TKV_Project*>(up);
  // An object outside a project has nothing to be compared with, so its file is accepted.
  const TKV_PointFile* there = project ? project->FindPointFile(ui::FromQ(path)) : nullptr;
  // Finding the very file being edited is no duplicate: the user may pick its present path again.
  if (!there || there == &near) return {};
  // The message needs a layer name; an empty one stands in when the container is not a layer.
  const auto* layer = dynamic_cast<const TKV_DxfLayer*>(there->Container());
  return ui::TrFormat(RS::rskv_pointfiletwice, ui::FromQ(path),
                      layer ? layer->GetName() : std::string());
}

// ---- the form manager

const QMetaObject* TKV_FormManager::GetEditorFormClass(TBObjectClass cls, bool isNew) const {
  // The class must match exactly here; any other class goes to the base manager.
  if (cls == TKV_PointFile::StaticClass()) return &TfmPointFileEditor::staticMetaObject;
  if (cls == TKV_DxfLayer::StaticClass()) return &TfmLayerDxfEditor::staticMetaObject;
  if (cls == TKV_Project::StaticClass()) return &TfmKV_ProjectEditor::staticMetaObject;
  return TFormManager::GetEditorFormClass(cls, isNew);
}

const QMetaObject* TKV_FormManager::GetOptionFrameClass(const TOptionItem& item) const {
  // Unlike the comparison of classes above, the cast also accepts classes derived from
  // TKV_Options.
  if (dynamic_cast<const TKV_Options*>(&item)) return &TfrKV_GeneralOptions::staticMetaObject;
  return TFormManager::GetOptionFrameClass(item);
}

void RegisterKVUiClasses() {
  ui::RegisterUiClasses();
  users::RegisterUserWindows();
  // Static, so the object outlives this call and is built once even if the function runs again.
  static const TKV_FormManagerMeta formManagerClass;
  RegisterGuiClass(formManagerClass);
}

}  // namespace korvel::shell
