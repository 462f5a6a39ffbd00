// TfrmMObjTreeView: a document's object tree with the object commands: add, edit, delete,
// move up and down, find, print and refresh. The tree is a view over an item model of the
// managed objects (TObjTreeModel), which follows the objects by itself: once the command
// that changed an object is over, its row shows its new text and picture, and its rows the
// children that came, went or moved. A row never outlives its object. Creating and editing
// go through two replaceable events whose defaults ask the form manager.
#pragma once

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QTimer;
class QMenu;
class QPoint;
class QToolButton;
class QTreeView;

namespace korvel {
class TMObject;
}

namespace korvel::ui {

class TObjTreeModel;

// The options used when a node is refreshed.
struct TTreeViewInfo {
  bool ShowChildren = true;
  bool ShowSubItems = true;
  bool SubItemsLast = false;
  bool AutoExpand = true;
  bool ExpandAll = false;
  // Hide invisible objects; node texts with the count of visible children.
  bool VisibleOnly = true;
  // Whether an object gets a node (default: a present object, visible while VisibleOnly).
  std::function<bool(TMObject*)> Filter;
  TTreeViewInfo();
};

class TfrmMObjTreeView : public QFrame {
  Q_OBJECT

 public:
  explicit TfrmMObjTreeView(QWidget* owner);
  ~TfrmMObjTreeView() override;

  TMObject* RootObject() const { return root_; }
  // Rebuilds the tree for another object (none empties it).
  void SetRootObject(TMObject* object);
  bool ShowRoot() const { return showRoot_; }
  void SetShowRoot(bool value);
  TTreeViewInfo& TreeViewInfo() { return *info_; }

  // With an object: its row is refreshed and its rows brought to the refresh options; none:
  // the whole tree rebuilt.
  void RefreshTree(TMObject* object);
  TMObject* SelectedObject() const;
  // Selects the object's row and shows it (no row: nothing is selected).
  void SelectObject(TMObject* object);
  // The row of the object in this frame's tree, or an invalid index.
  QModelIndex FindNode(const TMObject* object) const;
  static TMObject* ObjectOf(const QModelIndex& index);
  TObjTreeModel* Model() const { return model_; }

  // Shows the changes the objects reported since the last call (done by itself as soon as
  // the program is back in its event loop); the selection stays.
  void FollowChanges();

  // The enable rules of the commands for the current selection.
  void UpdateActions();

  // --- the events (see the defaults in the constructor)
  std::function<TMObject*(TMObject* parent)> OnAddObject;
  std::function<bool(TMObject* object)> OnEditObject;
  std::function<bool(TMObject* object)> OnFilterObject;
  std::function<bool(TMObject* object)> OnShowChildren;
  std::function<bool(TMObject* object)> OnShowSubItems;
  std::function<bool(TMObject* object)> OnSubItemsLast;
  std::function<bool(TMObject* object)> OnAutoExpand;
  std::function<void(TMObject* object, int flag)> OnSelectObject;

  // --- the commands
  void actObjAddExecute();
  void actObjEditExecute();
  void actObjDeleteExecute();
  void actObjUpExecute();
  void actObjDownExecute();
  void actRefreshExecute();

  // --- what the window that holds the frame adds
  // Find and Print do nothing of their own: the window connects them to its work.
  QAction* FindCommand() const { return actObjFind; }
  QAction* PrintCommand() const { return actObjPrint; }
  // Puts the window's commands first in the tree's context menu, in their order.
  void PutFirstInMenu(const QList<QAction*>& commands);
  // Opens the object's row (with `subtree`, also every row below it).
  void Expand(const TMObject* object, bool subtree = false);
  // The area the rows are drawn in (where a window may take dropped files), and the object
  // of the row at a point of it (none between or below the rows).
  QWidget* RowsArea() const;
  TMObject* ObjectAt(const QPoint& inRowsArea) const;

 private:
  void RebuildAll();
  bool PassesFilter(TMObject* object) const;
  // The objects that get rows below the object's row, in their order.
  std::vector<TMObject*> ChildObjects(TMObject* object, bool useInfo) const;
  // Opens the rows from `first` to `last` below `parent` and their subtrees as the options
  // and the lists' remembered state say.
  void OpenNewRows(const QModelIndex& parent, int first, int last);
  void MoveSelected(int step);

  // The controls; tests reach them by their object names.
  QTreeView* tvMObjTree = nullptr;
  QWidget* pnlMObjTreeTools = nullptr;
  QMenu* pmTreeMenu = nullptr;
  QAction *actObjAdd = nullptr, *actObjEdit = nullptr, *actObjUp = nullptr, *actObjDown = nullptr,
          *actObjDelete = nullptr, *actObjFind = nullptr, *actObjPrint = nullptr,
          *actRefresh = nullptr;
  QToolButton *btObjAdd = nullptr, *btObjEdit = nullptr, *btObjUp = nullptr, *btObjDown = nullptr,
              *btObjDelete = nullptr, *btObjFind = nullptr, *btObjPrint = nullptr,
              *sbRefresh = nullptr;

  TMObject* root_ = nullptr;
  bool showRoot_ = false;
  std::unique_ptr<TTreeViewInfo> info_;
  TObjTreeModel* model_ = nullptr;
  QTimer* followTimer_ = nullptr;
};

}  // namespace korvel::ui
