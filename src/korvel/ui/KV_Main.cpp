#include "korvel/ui/KV_Main.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QLocale>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <clocale>

#include "base/FileTime.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_ExportCheck.h"
#include "korvel/ui/KV_FileWatcher.h"
#include "korvel/ui/KV_FindWindow.h"
#include "korvel/ui/KV_FormatDialogs.h"
#include "korvel/ui/KV_Preview.h"
#include "korvel/ui/KV_Problems.h"
#include "korvel/ui/KV_Progress.h"
#include "points/KV_ClassFactory.h"
#include "points/KV_Options.h"
#include "points/KV_Project.h"
#include "points/KV_Session.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/ObjTreeView.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {

using ui::Tr;

TfmKV_Main::TfmKV_Main() {
  setObjectName("fmKV_Main");
  setAcceptDrops(true);
  resize(1018, 662);
  acRefreshData = MakeAction("acRefreshData", ui::TActionImage::Refresh, QKeySequence(Qt::Key_F5));
  acSaveDXF = MakeAction("acSaveDXF", ui::TActionImage::ExportDrawing, QKeySequence(Qt::Key_F9));
  acPointFormat = MakeAction("acPointFormat", ui::TActionImage::PointFormat, {});
  for (QAction* action : {acRefreshData, acSaveDXF, acPointFormat})
    addAction(action);  // the shortcuts work wherever the focus is
  ui::TTextBinder::Of(this)
      .Action(acRefreshData, RS::rskv_refreshcaption, RS::rskv_refreshhint)
      .Action(acSaveDXF, RS::rskv_savedxfcaption, RS::rskv_savedxfhint)
      .Action(acPointFormat, RS::rskv_pointformatcaption, RS::rskv_pointformathint);
  connect(acRefreshData, &QAction::triggered, this, &TfmKV_Main::acRefreshDataExecute);
  connect(acSaveDXF, &QAction::triggered, this, &TfmKV_Main::acSaveDXFExecute);
  connect(acPointFormat, &QAction::triggered, this, &TfmKV_Main::acPointFormatExecute);

  // Tool bar: ..., Refresh, a separator, Create DXF; the tree's menu starts with Create DXF.
  tbMain->addAction(acRefreshData);
  tbMain->widgetForAction(acRefreshData)->setObjectName("btRefresh");
  tbMain->addSeparator()->setObjectName("ToolButton3");
  tbMain->addAction(acSaveDXF);
  tbMain->widgetForAction(acSaveDXF)->setObjectName("btSaveDXF");
  frmRootTreeView->PutFirstInMenu({acSaveDXF, acPointFormat});

  auto* pagesLayout = new QVBoxLayout(pnlPages);
  pagesLayout->setContentsMargins(0, 0, 0, 0);
  frPreview = new TfrKV_Preview(pnlPages);
  pagesLayout->addWidget(frPreview);
  auto* propertyLayout = new QVBoxLayout(pnlObjProperty);
  propertyLayout->setContentsMargins(0, 0, 0, 0);
  frProblems = new TfrKV_Problems(pnlObjProperty);
  propertyLayout->addWidget(frProblems);
  frPreview->PointHovered = [this](const QString& text) { SetStatusText(text); };
  // Files dropped on a node go to its object (Qt hands drops only to widgets that take them).
  frmRootTreeView->RowsArea()->setAcceptDrops(true);
  frmRootTreeView->RowsArea()->installEventFilter(this);
  frmRootTreeView->OnSelectObject = [this](TMObject* object, int) { ShowSelected(object); };
  // Find and Print of the tree act on the project; Ctrl+F finds wherever the focus is.
  QAction* find = frmRootTreeView->FindCommand();
  find->setShortcut(QKeySequence::Find);
  find->setShortcutContext(Qt::WindowShortcut);
  connect(find, &QAction::triggered, this, &TfmKV_Main::acObjFindExecute);
  connect(frmRootTreeView->PrintCommand(), &QAction::triggered, this,
          &TfmKV_Main::acObjPrintExecute);
  fileWatcher = new TKV_FileWatcher(this);
  fileWatcher->setObjectName("fileWatcher");
  fileWatcher->OnChanged = [this] {
    // As F5, with a word in the status bar when a file was read.
    Cancellable([this] {
      if (RefreshProject()) SetStatusText(Tr(RS::rskv_filesreread));
    });
    SyncWatcher();
  };
}

TfmKV_Main::~TfmKV_Main() {
  frmRootTreeView->OnSelectObject = nullptr;
  frPreview->PointHovered = nullptr;
  fileWatcher->OnChanged = nullptr;
  if (fmFind) fmFind->OnChoose = nullptr;
}

TKV_Project* TfmKV_Main::Project() const { return dynamic_cast<TKV_Project*>(Document()); }

TMClassFactoryClass TfmKV_Main::ClassFactoryClass() const {
  return FactoryClassOf<TKV_ClassFactory>();
}

TMObjectClass TfmKV_Main::DocumentClass() const {
  return static_cast<TMObjectClass>(TKV_Project::StaticClass());
}

void TfmKV_Main::InitMainForm() {
  ui::TfmCustomMultiWin::InitMainForm();
  frmRootTreeView->SetShowRoot(true);
  auto project = NewObject<TKV_Project>();
  project->SetModified(false);
  SetDocument(std::move(project));
  AfterNewDocument();
  // Ins, F4, F5 and F9 work at once: the tree has the focus, the project's node is chosen.
  frmRootTreeView->setFocus();
  previousAdd_ = frmRootTreeView->OnAddObject;
  frmRootTreeView->OnAddObject = [this](TMObject* parent) { return AddObject(parent); };
  // Numbers are written and read with a point, whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
}

void TfmKV_Main::UpdateActions() {
  ui::TfmCustomMultiWin::UpdateActions();
  const bool hasProject = Project() != nullptr;
  for (QAction* action : {acRefreshData, acSaveDXF, acSave, acSaveAs})
    if (action) action->setEnabled(hasProject);
  if (acPointFormat) acPointFormat->setEnabled(hasProject && !PointFilesOf(Project()).empty());
}

void TfmKV_Main::AfterNewDocument() {
  ui::TfmCustomMultiWin::AfterNewDocument();
  frmRootTreeView->SelectObject(Project());
  ShowSelected(Document());
  SyncWatcher();
}

void TfmKV_Main::FreeDocument() {
  fileWatcher->Sync(nullptr, false);
  ui::TfmCustomMultiWin::FreeDocument();
}

void TfmKV_Main::AfterOptionsChanged() {
  ui::TfmCustomMultiWin::AfterOptionsChanged();
  SyncWatcher();
}

void TfmKV_Main::SyncWatcher() {
  auto* user = Options() ? dynamic_cast<TKV_UserOptions*>(&Options()->UserOptions()) : nullptr;
  fileWatcher->Sync(Project(), user && user->WatchFiles());
}

void TfmKV_Main::ShowSelected(TMObject* object) {
  frPreview->ShowObject(object);
  frProblems->ShowObject(object);
}

void TfmKV_Main::ShowProjectExpanded() {
  TMObject* chosen = frmRootTreeView->SelectedObject();
  frmRootTreeView->FollowChanges();  // the rows the project has now, to be opened
  frmRootTreeView->Expand(Project(), true);
  // The chosen node stays chosen (else the project's), and the views keep what they show.
  if (!chosen || !frmRootTreeView->FindNode(chosen).isValid()) chosen = Project();
  if (frmRootTreeView->SelectedObject() != chosen) frmRootTreeView->SelectObject(chosen);
}

TMObject* TfmKV_Main::AddObject(TMObject* parent) {
  // On a point file: more files for its layer; on nothing: the project.
  if (auto* file = dynamic_cast<TKV_PointFile*>(parent)) parent = file->Container();
  if (!parent) parent = Project();
  if (!parent) {
    SetStatusText(Tr(RS::rskv_noproject));
    return nullptr;
  }
  auto* layer = dynamic_cast<TKV_DxfLayer*>(parent);
  if (!layer) return previousAdd_ ? previousAdd_(parent) : nullptr;
  ui::TFileDialogRequest request;
  request.Kind = ui::TFileDialogKind::OpenMany;
  request.Title = Tr(RS::rskv_addpointfilestitle);
  request.Filter = Tr(RS::rskv_pointfilefilter);
  request.DefaultExt = "txt";
  AddPointFiles(layer, ui::RunFileDialog(request, this));
  return nullptr;
}

void TfmKV_Main::AddPointFiles(TKV_DxfLayer* layer, const QStringList& given) {
  if (given.isEmpty()) return;
  // A file the project has already is refused (once for all of them), naming its layer; so
  // is one given twice.
  QStringList paths;
  QStringList refused;
  for (const QString& path : given) {
    QString why = RefusedAsTwice(*layer, path);
    for (const QString& earlier : paths)
      if (why.isEmpty() && (earlier == path || IsSameFile(ui::FromQ(earlier), ui::FromQ(path))))
        why = ui::TrFormat(RS::rskv_pointfiletwice, ui::FromQ(path), layer->GetName());
    if (why.isEmpty())
      paths << path;
    else
      refused << why;
  }
  if (!refused.isEmpty()) ui::WarningBox(refused.join('\n'));
  if (paths.isEmpty()) return;
  // One format for all of them, the one used last in the layer proposed.
  TKV_Format format;
  if (TfmKV_PointFormat::HasChoice(*layer)) {
    TfmKV_PointFormat dialog(this);
    dialog.ShowAdd(*layer, paths);
    if (!dialog.Execute()) return;
    format = {dialog.ChosenName(), dialog.ChosenOptions()};
    if (!format.name.empty()) RememberFormat(format.name);
  }
  // In the given order; a file that cannot be read ends the command, the files added
  // before it stay.
  struct TRefreshOnExit {
    TfmKV_Main& window;
    TKV_DxfLayer* layer;
    ~TRefreshOnExit() {
      window.SyncWatcher();
      window.frmRootTreeView->FollowChanges();  // the layer's new rows, to be opened
      window.frmRootTreeView->Expand(layer);
    }
  } refresh{*this, layer};
  std::vector<std::string> files;
  for (const QString& path : paths)
    files.push_back(ui::FromQ(path));
  TKV_Progress progress(this);
  TKV_Session(*Project()).AddPointFiles(*layer, files, format, progress);
}

std::vector<TKV_PointFile*> TfmKV_Main::PointFilesOf(const TMObject* object) {
  std::vector<TKV_PointFile*> files;
  if (auto* file = dynamic_cast<const TKV_PointFile*>(object)) {
    files.push_back(const_cast<TKV_PointFile*>(file));
  } else if (auto* layer = dynamic_cast<const TKV_DxfLayer*>(object)) {
    for (std::int32_t i = 0; i < layer->Count(); ++i)
      files.push_back(layer->PointFile(i));
  } else if (auto* project = dynamic_cast<const TKV_Project*>(object)) {
    for (std::int32_t l = 0; l < project->Count(); ++l)
      for (TKV_PointFile* each : PointFilesOf(project->Layer(l)))
        files.push_back(each);
  }
  return files;
}

void TfmKV_Main::acPointFormatExecute() {
  TKV_Project* project = Project();
  if (!project || PointFilesOf(project).empty()) return;
  TMObject* chosen = frmRootTreeView->SelectedObject();
  TfmKV_PointFormat dialog(this);
  dialog.ShowFiles(*project, PointFilesOf(chosen ? chosen : project));
  if (!dialog.Execute()) return;
  const TKV_Format format{dialog.ChosenName(), dialog.ChosenOptions()};
  if (!format.name.empty()) RememberFormat(format.name);
  const std::vector<TKV_PointFile*> files = dialog.CheckedFiles();
  Cancellable([&] {
    TKV_Progress progress(this);
    TKV_Session(*project).SetFormat(files, format, progress);
  });
  ShowProjectExpanded();
  SyncWatcher();
}

bool TfmKV_Main::RefreshProject() {
  TKV_Project* project = Project();
  if (!project) return false;
  // Every file in order; the tree shows what was read also after a Cancel.
  struct TShowOnExit {
    TfmKV_Main& window;
    bool read = false;
    ~TShowOnExit() {
      if (read) window.ShowProjectExpanded();
    }
  } show{*this};
  TKV_Progress progress(this);
  TKV_Session(*project).Refresh(progress, show.read);
  return show.read;
}

bool TfmKV_Main::Cancellable(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const EKV_Cancelled& cancelled) {
    SetStatusText(ui::ToQ(cancelled.what()));
    return false;
  }
}

void TfmKV_Main::acRefreshDataExecute() {
  Cancellable([this] { RefreshProject(); });
  SyncWatcher();
}

void TfmKV_Main::acSaveDXFExecute() {
  TKV_Project* project = Project();
  if (!project) return;
  // The drawing takes what is on disk now; files that could not be read, or only in part,
  // are listed first, and Cancel there writes nothing.
  const bool refreshed = Cancellable([this] { RefreshProject(); });
  SyncWatcher();
  if (!refreshed || !TfmKV_ExportCheck::ConfirmExport(*project, this)) return;
  QString proposed = ui::ToQ(project->DxfFileName());
  if (proposed.isEmpty()) proposed = ui::ToQ(project->GetName()) + ".dxf";
  ui::TFileDialogRequest request;
  request.Kind = ui::TFileDialogKind::Save;
  request.Title = Tr(RS::rskv_savedxftitle);
  request.Filter = Tr(RS::rskv_dxffilter);
  request.DefaultExt = "dxf";
  const QFileInfo info(proposed);
  if (info.isAbsolute()) request.Folder = info.absolutePath();
  request.FileName = info.fileName();
  const QStringList chosen = ui::RunFileDialog(request, this);
  if (chosen.isEmpty()) return;
  TKV_Progress progress(this);
  Cancellable([&] {
    TKV_Session(*project).Export(ui::FromQ(chosen.front()), progress);
    SetStatusText(KV_ExportReport(*project, chosen.front()));
  });
}

bool TfmKV_Main::OpenDocument(const QString& fileName) {
  // After a New whose editor was cancelled there is no project: a fresh one takes the file.
  if (!Project()) {
    auto project = NewObject<TKV_Project>();
    SetDocument(std::move(project));
    AfterNewDocument();
  }
  TKV_Project* project = Project();
  // A copied project folder: its point files beside the project file. The project stays
  // unmodified: the new paths go into the project file when the user saves it.
  const std::int32_t moved = TKV_Session(*project).Open(ui::FromQ(fileName), true);
  // Cancel leaves the files not read yet without points; F5 reads them.
  bool read = false;
  const bool complete = Cancellable([this, &read] { read = RefreshProject(); });
  if (!read) ShowProjectExpanded();
  if (moved && complete) SetStatusText(ui::TrFormat(RS::rskv_movedfiles, moved));
  SyncWatcher();
  return true;
}

bool TfmKV_Main::SaveDocument(const QString& fileName) {
  TKV_Project* project = Project();
  if (!project) return false;
  project->SaveFile(ui::FromQ(fileName));
  return true;
}

}  // namespace korvel::shell
