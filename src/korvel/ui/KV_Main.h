// TfmKV_Main: the tool's main window. Its document is a project (layers holding point files)
// shown as a tree; it adds the commands Refresh data (F5) and Create DXF (F9), adds point
// files to a layer through a multi-file dialog or by dropping them on the tree, and reads
// every point file anew when a project is opened. The pages area shows the drawing of the
// object selected in the tree, the property area the bad lines of a selected point file. At
// start the tree has the focus with the project's node chosen.
#pragma once

#include <functional>
#include <vector>

#include "ui/CustomMultiWin.h"

namespace korvel {
class TKV_Project;
class TKV_DxfLayer;
class TKV_PointFile;
class TKV_Point;
}  // namespace korvel

namespace korvel::shell {

class TfrKV_Preview;
class TfrKV_Problems;
class TKV_FileWatcher;
class TfmKV_Find;

class TfmKV_Main : public ui::TfmCustomMultiWin {
  Q_OBJECT

 public:
  TfmKV_Main();
  // The base classes free the document and the tree after this class is gone: its
  // handlers are taken off first.
  ~TfmKV_Main() override;

  TKV_Project* Project() const;

  void InitMainForm() override;
  TMClassFactoryClass ClassFactoryClass() const override;
  TMObjectClass DocumentClass() const override;
  bool NewViaEditor() const override { return true; }
  // Loads the project into the current project object, then reads every point file; point
  // files missing at their stored paths are looked for beside the project file (the
  // status bar tells how many were found; saving keeps their new paths).
  bool OpenDocument(const QString& fileName) override;
  bool SaveDocument(const QString& fileName) override;
  void UpdateActions() override;
  // The preview and the property area follow the new project.
  void AfterNewDocument() override;
  // The watcher lets go of the project before it is freed.
  void FreeDocument() override;
  // Watching the point files follows the option.
  void AfterOptionsChanged() override;

  void acRefreshDataExecute();
  // Reads the files changed on disk (as F5), lists the point files that could not be read or
  // had failing lines and writes nothing unless the user still wants the drawing; asks for
  // its path and writes it; the status bar tells what it holds.
  void acSaveDXFExecute();
  // The tree's add handler: point files for a layer (or for the layer of a point file),
  // else the previous handler; with nothing chosen, for the project. Without a project the
  // status bar says what to do.
  TMObject* AddObject(TMObject* parent);
  // Adds the point files at `paths` to `layer` in their order, each read and named after
  // its file, as the add command does; the first file that cannot be read ends it. A file
  // the project has already (or given twice) is refused in a warning that names its layer.
  // When there is a format to choose (TfmKV_PointFormat::HasChoice), the files get the one
  // chosen in that dialog, the layer's last proposed; Cancel there adds nothing.
  void AddPointFiles(TKV_DxfLayer* layer, const QStringList& paths);
  // "Формат файлов точек...": one format for the point files ticked in a list of the
  // project's files (those of the object chosen in the tree ticked first); those whose
  // options change are read again.
  void acPointFormatExecute();
  // The point files of a point file, a layer or the project, in order.
  static std::vector<TKV_PointFile*> PointFilesOf(const TMObject* object);

  // Dropped files: a project file (.krv) opens, after the save question; point files
  // dropped on a layer's node (or one of its files) join that layer, dropped on the
  // project's node or beside the nodes they go into a new layer per folder, named after
  // the folder. `target` is the object of the node they were dropped on (none: beside).
  // Returns whether anything was taken.
  bool DropFiles(const QStringList& paths, TMObject* target);

  // Watches the point files the project has now (or none, with the option off).
  void SyncWatcher();

  // The tree's Find (also Ctrl+F anywhere in the window): the window that finds points by
  // name across the project (KV_FindWindow.h).
  void acObjFindExecute();
  // The tree's Print: the drawing in view or the whole project (KV_Print.h).
  void acObjPrintExecute();
  // A point chosen in the find window: its file selected in the tree, the drawing centred on
  // the point and the point marked.
  void ShowFoundPoint(TKV_PointFile* file, const TKV_Point* point);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Drops on the tree's nodes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the project's node with everything below it.
  void ShowProjectExpanded();
  // The session's refresh of the project, file by file with progress (Cancel:
  // EKV_Cancelled); the tree shows what was read, also when cancelled. Whether a file was
  // read.
  bool RefreshProject();
  // Runs a long command; a Cancel of the user ends it with a word in the status bar.
  // Whether the command ran to its end.
  bool Cancellable(const std::function<void()>& command);
  // The views of the pages and property areas show `object` (the tree's selection).
  void ShowSelected(TMObject* object);
  std::function<TMObject*(TMObject*)> previousAdd_;

  // The controls and helpers; tests reach them by their object names.
  QAction* acRefreshData = nullptr;
  QAction* acSaveDXF = nullptr;
  QAction* acPointFormat = nullptr;
  // The drawing of the object selected in the tree, in the pages area.
  TfrKV_Preview* frPreview = nullptr;
  // The bad lines of the point file selected in the tree, in the property area.
  TfrKV_Problems* frProblems = nullptr;
  // Watches the project's point files while the user's option says so.
  TKV_FileWatcher* fileWatcher = nullptr;
  // Made on the first Find.
  TfmKV_Find* fmFind = nullptr;
};

}  // namespace korvel::shell
