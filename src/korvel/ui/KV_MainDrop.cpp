// TfmKV_Main: files dropped on the window or on the tree's nodes.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "korvel/ui/KV_Main.h"
#include "points/KV_Project.h"
#include "ui/ObjTreeView.h"
#include "ui/UiText.h"

namespace korvel::shell {
namespace {

// The local files a drag carries, as the system writes their paths.
QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
      paths << QDir::toNativeSeparators(url.toLocalFile());
  return paths;
}

bool IsProjectFile(const QString& path) {
  return QFileInfo(path).suffix().compare("krv", Qt::CaseInsensitive) == 0;
}

}  // namespace

// The result says whether the drop was taken; dragEnterEvent's sibling handlers accept the action
// by it. The first project file in the list wins and the other dropped files are then ignored.
// Without an open project, point files have nowhere to go and the answer is false.
bool TfmKV_Main::DropFiles(const QStringList& paths, TMObject* target) {
  if (paths.isEmpty()) return false;
  for (const QString& path : paths)
    if (IsProjectFile(path)) {
      // Refusing at the save question still counts as handled, so the remaining files are not
      // added as points instead.
      if (AskSaveIfModified()) OpenDocumentFile(path);
      return true;
    }
  TKV_Project* project = Project();
  if (!project) return false;
  // A drop on a point file means its layer: the target is replaced before the next cast looks for
  // one.
  if (auto* file = dynamic_cast<TKV_PointFile*>(target)) target = file->Container();
  if (auto* layer = dynamic_cast<TKV_DxfLayer*>(target)) {
    AddPointFiles(layer, paths);
    return true;
  }
  // One new layer per folder, in the order the folders first come; the tree shows them
  // also when a file cannot be read.
  struct TShowOnExit {
    // The destructor runs on every way out from here, an exception in AddPointFiles included. The
    // returns above come before it and do not trigger it.
    TfmKV_Main& window;
    ~TShowOnExit() { window.ShowProjectExpanded(); }
  } show{*this};
  QStringList folders;
  for (const QString& path : paths) {
    const QString folder = QFileInfo(path).absolutePath();
    // For a/1.txt, b/2.txt, a/3.txt the list becomes a, b, and layer a later takes files 1 and 3.
    if (!folders.contains(folder)) folders << folder;
  }
  for (const QString& folder : folders) {
    auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
    // A root folder has no directory name, so its whole path names the layer.
    const QString name = QDir(folder).dirName();
    layer->SetName(ui::FromQ(name.isEmpty() ? folder : name));
    QStringList inFolder;
    for (const QString& path : paths)
      if (QFileInfo(path).absolutePath() == folder) inFolder << path;
    AddPointFiles(layer, inFolder);
  }
  return true;
}

void TfmKV_Main::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfmKV_Main::dropEvent(QDropEvent* event) {
  if (DropFiles(LocalFiles(event->mimeData()), nullptr)) event->acceptProposedAction();
}

bool TfmKV_Main::eventFilter(QObject* watched, QEvent* event) {
  if (watched != frmRootTreeView->RowsArea())
    return ui::TfmCustomMultiWin::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (LocalFiles(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList paths = LocalFiles(drop->mimeData());
      if (paths.isEmpty()) return false;
      TMObject* target = frmRootTreeView->ObjectAt(drop->position().toPoint());
      if (DropFiles(paths, target)) drop->acceptProposedAction();
      // True even when nothing was added: the event ends here and does not reach the rows area.
      return true;
    }
    default:
      return ui::TfmCustomMultiWin::eventFilter(watched, event);
  }
}

}  // namespace korvel::shell
