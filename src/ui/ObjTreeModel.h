// TObjTreeModel: an item model over a tree of managed objects, one row per shown object,
// that follows the objects by itself.
//
// Which objects are shown below an object is the frame's rule (`TChildRule`): the model
// asks it when it builds a node and again when the object or one of its lists reports a
// change. A node's text is the object's DisplayText of the node's text kind, its picture
// the object's NodeImageIndex in the tree's image list.
//
// Every shown object is observed. An object that is freed, or an item its list takes out,
// leaves the model at once, so no row ever points at a freed object. Insertions, moves and
// other changes are collected and shown together by FollowChanges (the frame calls it once
// the command that made them is over): a node shows its new text, and its rows are brought
// into the rule's order by removing, moving and inserting single rows, so rows that stay
// keep their selection and expansion.
#pragma once

#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/TextKinds.h"

namespace korvel {
class TMObject;
}

namespace korvel::ui {

class TObjTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // The objects shown below `object`, in their order; `byInfo` chooses the frame's refresh
  // options instead of its events.
  using TChildRule = std::function<std::vector<TMObject*>(TMObject* object, bool byInfo)>;

  TObjTreeModel(TChildRule rule, std::function<TDisplayKind()> infoTextKind, QObject* parent);
  ~TObjTreeModel() override;

  // Shows the tree below `root` (none: nothing): with `showRoot` the root as the only top
  // row, else its shown children as the top rows; built by the events, text kind 0.
  void Reset(TMObject* root, bool showRoot);
  // Forgets every node without touching an object (before the objects go).
  void Clear();
  // The node's text and picture anew, with the refresh options' text kind; with `recurse`,
  // its rows (and theirs) brought to the refresh options' rule.
  void Refresh(const QModelIndex& index, bool recurse);
  // Shows what the objects reported since the last call.
  void FollowChanges();
  bool HasPendingChanges() const { return !pending_.empty(); }

  // The row of the object (the one made last), or an invalid index.
  QModelIndex IndexOf(const TMObject* object) const;
  static TMObject* ObjectAt(const QModelIndex& index);
  // Whether the node's rows follow the refresh options (else the events).
  bool ByInfo(const QModelIndex& index) const;

  // --- QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 signals:
  // An object reported a change that FollowChanges will show.
  void changesPending();

 private:
  struct TNode;
  TNode* NodeAt(const QModelIndex& index) const;
  QModelIndex IndexOfNode(const TNode* node) const;
  std::unique_ptr<TNode> Build(TMObject* object, TNode* parent, bool byInfo, TDisplayKind textKind);
  void Watch(TNode& node);
  void Forget(TNode& node);
  // Removes the node's row (and its subtree) from the model.
  void RemoveNode(TNode* node);
  void Sync(TNode* node, bool recurse);
  // Whether the node's rows are those its rule wants now.
  bool ShowsWanted(const TNode* node) const;
  void Pend(TNode* node);

  TChildRule rule_;
  std::function<TDisplayKind()> infoTextKind_;
  std::unique_ptr<TNode> top_;  // holds the top rows; its object is none or the root
  std::unordered_map<const TMObject*, TNode*> nodes_;
  std::unordered_set<TNode*> pending_;
};

}  // namespace korvel::ui
