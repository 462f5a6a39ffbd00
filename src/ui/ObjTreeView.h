// TfrmMObjTreeView: a document's object tree with the object commands: add, edit, delete,
// move up and down, find, print and refresh. Each node carries its managed object (never
// owned). Creating and editing go through two replaceable events whose defaults ask the
// form manager.
//
// The nodes follow their objects: once the command that changed an object is over, its
// node shows its new text and picture, and its children anew when they came, went or moved
// (the object model's change notifications say which objects changed).
//
// A node never outlives its object: the tree is emptied before its root object changes,
// the delete command frees the node before the object, and a node whose object is freed
// by other code goes with it (every shown object is observed).
#pragma once

#include <QFrame>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class QAction;
class QTimer;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvel {
class TMObject;
}

namespace korvel::ui {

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

  // With an object: its node is refreshed and its subtree rebuilt; none: the whole tree.
  void RefreshTree(TMObject* object);
  TMObject* SelectedObject() const;
  // Selects the object's node and shows it (no node: nothing is selected).
  void SelectObject(TMObject* object);
  // Adds the node and subtree of an object below `parent` (none: top level).
  QTreeWidgetItem* AddObjectNode(TMObject* object, QTreeWidgetItem* parent);
  // Re-renders the node; with `recurse`, rebuilds its subtree.
  void RefreshNode(QTreeWidgetItem* node, bool recurse);
  // The first node whose object is `object`, or none (a walk over the tree's nodes).
  static QTreeWidgetItem* FindObjectNode(QTreeWidget* tree, const TMObject* object);
  // The node of the object in this frame's tree, or none (without a walk).
  QTreeWidgetItem* FindNode(const TMObject* object) const;
  static TMObject* ObjectOf(const QTreeWidgetItem* node);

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

  QTreeWidget* tvMObjTree = nullptr;
  QWidget* pnlMObjTreeTools = nullptr;
  QMenu* pmTreeMenu = nullptr;
  QAction *actObjAdd = nullptr, *actObjEdit = nullptr, *actObjUp = nullptr, *actObjDown = nullptr,
          *actObjDelete = nullptr, *actObjFind = nullptr, *actObjPrint = nullptr,
          *actRefresh = nullptr;
  QToolButton *btObjAdd = nullptr, *btObjEdit = nullptr, *btObjUp = nullptr, *btObjDown = nullptr,
              *btObjDelete = nullptr, *btObjFind = nullptr, *btObjPrint = nullptr,
              *sbRefresh = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  class TNodeGuard;
  void ApplyTexts();
  void RebuildAll();
  void Clear();
  bool PassesFilter(TMObject* object) const;
  // The node of an object with the refresh options, and its subtree.
  QTreeWidgetItem* AddInfoNode(TMObject* object, QTreeWidgetItem* parent);
  void AddSubtree(TMObject* object, QTreeWidgetItem* node, bool useInfo);
  // The objects that get nodes below the object's node, in their order.
  std::vector<TMObject*> ChildObjects(TMObject* object, bool useInfo) const;
  // Whether the node's children are those of ChildObjects with the refresh options.
  bool ShowsChildrenOf(QTreeWidgetItem* node, TMObject* object) const;
  // An object with a node reported a change.
  void ObjectChanged(TMObject* object);
  QTreeWidgetItem* MakeNode(TMObject* object, QTreeWidgetItem* parent, int textKind);
  void MoveSelected(int step);
  // Takes a node and its subtree out of the tree (their objects stay).
  void DropNode(QTreeWidgetItem* node);

  TMObject* root_ = nullptr;
  bool showRoot_ = false;
  std::unique_ptr<TTreeViewInfo> info_;
  std::unique_ptr<TNodeGuard> guard_;
  std::unordered_set<TMObject*> changed_;
  QTimer* followTimer_ = nullptr;
};

}  // namespace korvel::ui
