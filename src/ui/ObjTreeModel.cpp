/*
 * Keeps a tree of nodes in step with managed objects and presents it to Qt views. Reset builds the
 * nodes and observes their objects; a freed object or removed list item takes its row out at once,
 * while other reports put the node into a pending set that FollowChanges later works off through
 * Sync. The object map and the pending set hold plain pointers into the tree, so a node has to
 * pass through Forget before it is destroyed. Row changes are wrapped in Qt's begin and end calls,
 * which keeps the views' indexes valid.
 */
#include "ui/ObjTreeModel.h"

#include <algorithm>

#include "model/ManagedObject.h"
#include "model/Observers.h"
#include "ui/Images.h"
#include "ui/UiText.h"

namespace korvel::ui {

// A node owns its children and points back to its parent. Its address must not change while it
// lives, because model indexes, the object map and the observer callbacks hold it; moving the
// unique_ptr between rows leaves the address alone.
struct TObjTreeModel::TNode {
  // Null only in the top node, when the tree is empty or its root has a row of its own.
  TMObject* object = nullptr;
  TNode* parent = nullptr;
  std::vector<std::unique_ptr<TNode>> children;
  TDisplayKind textKind = TDisplayKind::Node;
  // Which variant of the child rule gave the rows. Build hands it down to new children, and Sync
  // sets it for each node but the top.
  bool byInfo = false;
  TObservation watch;

  // Both search from the end, where lists take their items out first.
  int Row() const {
    if (!parent) return 0;
    for (std::size_t i = parent->children.size(); i > 0; --i)
      if (parent->children[i - 1].get() == this) return static_cast<int>(i - 1);
    return -1;
  }
  TNode* ChildOf(const TBObject* item) const {
    for (std::size_t i = children.size(); i > 0; --i)
      if (children[i - 1]->object == item) return children[i - 1].get();
    return nullptr;
  }
};

TObjTreeModel::TObjTreeModel(TChildRule rule, std::function<TDisplayKind()> infoTextKind,
                             QObject* parent)
    : QAbstractItemModel(parent),
      rule_(std::move(rule)),
      infoTextKind_(std::move(infoTextKind)),
      top_(std::make_unique<TNode>()) {}

// Clears while the map and the pending set still exist; the members' own destruction would take
// those two before the nodes.
TObjTreeModel::~TObjTreeModel() { Clear(); }

// ---------------------------------------------------------------- building
std::unique_ptr<TObjTreeModel::TNode> TObjTreeModel::Build(TMObject* object, TNode* parent,
                                                           bool byInfo, TDisplayKind textKind) {
  auto node = std::make_unique<TNode>();
  node->object = object;
  node->parent = parent;
  node->byInfo = byInfo;
  node->textKind = textKind;
  Watch(*node);
  // Recurses until the rule returns nothing, with no check for cycles, so the rule must not show
  // an object below itself.
  for (TMObject* child : rule_(object, byInfo))
    node->children.push_back(
        Build(child, node.get(), byInfo, byInfo ? infoTextKind_() : TDisplayKind::Node));
  return node;
}

void TObjTreeModel::Watch(TNode& node) {
  TNode* at = &node;
  // An object shown twice is mapped to the node made last.
  nodes_[node.object] = at;
  node.watch = TObservation(
      TObserved::Of(node.object),
      [this, at](TBObject*, TObserverOperation op) {
        if (op == opFreeing)
          RemoveNode(at);
        else
          Pend(at);
      },
      [this, at](TBObject*, const TListChange& change) {
        if (change.Operation != TListOperation::Removed) return Pend(at);
        // Out of its list: its row goes at once, as the item may be freed right after.
        if (TNode* child = at->ChildOf(change.Item)) RemoveNode(child);
      });
}

void TObjTreeModel::Forget(TNode& node) {
  // Children go first, so the whole subtree is out of the map and the pending set before its
  // memory is released.
  for (auto& child : node.children)
    Forget(*child);
  pending_.erase(&node);
  node.watch.Reset();
  auto found = nodes_.find(node.object);
  // The entry may belong to another node of the same object, which must stay findable.
  if (found != nodes_.end() && found->second == &node) nodes_.erase(found);
}

void TObjTreeModel::Reset(TMObject* root, bool showRoot) {
  beginResetModel();
  Forget(*top_);
  top_ = std::make_unique<TNode>();
  if (root && showRoot) {
    top_->children.push_back(Build(root, top_.get(), false, TDisplayKind::Node));
  } else if (root) {
    // Without a row of its own the root sits in the top node, which is observed so that changes to
    // its lists still reach the top rows.
    top_->object = root;
    Watch(*top_);
    for (TMObject* child : rule_(root, false))
      top_->children.push_back(Build(child, top_.get(), false, TDisplayKind::Node));
  }
  endResetModel();
}

void TObjTreeModel::Clear() {
  // An empty model skips the reset, so views are not told of one for nothing.
  if (top_->children.empty() && !top_->object) return;
  beginResetModel();
  Forget(*top_);
  top_ = std::make_unique<TNode>();
  endResetModel();
}

void TObjTreeModel::RemoveNode(TNode* node) {
  TNode* parent = node->parent;
  if (!parent) return Clear();  // the root of a tree without its own row
  const int row = node->Row();
  if (row < 0) return;
  beginRemoveRows(IndexOfNode(parent), row, row);
  // Must come before the erase, which destroys the node and its subtree.
  Forget(*node);
  parent->children.erase(parent->children.begin() + row);
  endRemoveRows();
}

// ---------------------------------------------------------------- following
void TObjTreeModel::Pend(TNode* node) {
  // The signal is sent only when the set goes from empty to filled: three changes in a row give
  // one signal, and the next comes after the set has been emptied.
  const bool first = pending_.empty();
  pending_.insert(node);
  if (first) emit changesPending();
}

void TObjTreeModel::FollowChanges() {
  // One at a time: showing one node's change may take others out of the tree.
  while (!pending_.empty()) {
    TNode* node = *pending_.begin();
    // Taken out before Sync, so a report arriving meanwhile can put the node back in.
    pending_.erase(pending_.begin());
    // Rows are rebuilt only where they differ from the rule; a mere change of name refreshes the
    // node's text and picture and leaves its subtree alone.
    Sync(node, !ShowsWanted(node));
  }
}

bool TObjTreeModel::ShowsWanted(const TNode* node) const {
  if (!node->object) return true;
  // Asks for the refresh options' rows even if the node was built by the events, since Sync is
  // about to switch it to them. The top node keeps to the events.
  const std::vector<TMObject*> want = rule_(node->object, node != top_.get() || node->byInfo);
  if (want.size() != node->children.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (node->children[i]->object != want[i]) return false;
  return true;
}

void TObjTreeModel::Refresh(const QModelIndex& index, bool recurse) {
  // An invalid index stands for the top node, which is left out here.
  if (TNode* node = NodeAt(index); node && node != top_.get()) Sync(node, recurse);
}

void TObjTreeModel::Sync(TNode* node, bool recurse) {
  const QModelIndex parent = IndexOfNode(node);  // none for the top
  if (node != top_.get()) {
    node->textKind = infoTextKind_();
    node->byInfo = true;
    emit dataChanged(parent, parent);
  }
  if (!recurse) return;
  std::vector<TMObject*> want;
  if (node->object) {
    want = rule_(node->object, node->byInfo);
  } else if (!node->children.empty()) {
    want.push_back(node->children.front()->object);  // the shown root stays the shown root
  }
  auto& rows = node->children;
  // Rows whose objects are no longer shown go; the others come into the wanted order.
  const std::unordered_set<const TMObject*> wanted(want.begin(), want.end());
  // Runs backwards, so a removal does not shift the rows still to be checked.
  for (int i = static_cast<int>(rows.size()); i > 0; --i)
    if (!wanted.count(rows[static_cast<std::size_t>(i - 1)]->object))
      RemoveNode(rows[static_cast<std::size_t>(i - 1)].get());
  // Rows before i already match the wanted order. With rows A B C and wanted C A D, B has gone
  // above; then C moves from 1 to 0, A fits at 1 and D is inserted at 2.
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (i < rows.size() && rows[i]->object == want[i]) continue;
    auto found = std::find_if(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.end(),
                              [&](const auto& n) { return n->object == want[i]; });
    const int to = static_cast<int>(i);
    if (found != rows.end()) {
      const int from = static_cast<int>(found - rows.begin());
      // The search starts at i and row i did not match, so from is greater than to. Qt refuses a
      // move onto its own place, and for an upward move the destination is the final row.
      beginMoveRows(parent, from, from, parent, to);
      std::unique_ptr<TNode> moving = std::move(*found);
      rows.erase(found);
      rows.insert(rows.begin() + to, std::move(moving));
      endMoveRows();
    } else {
      beginInsertRows(parent, to, to);
      rows.insert(rows.begin() + to, Build(want[i], node, node->byInfo,
                                           node->byInfo ? infoTextKind_() : TDisplayKind::Node));
      endInsertRows();
    }
  }
  // Goes down the whole subtree, rows just inserted included, and switches each node to the
  // refresh options.
  for (auto& child : rows)
    Sync(child.get(), true);
}

// ---------------------------------------------------------------- lookups
TObjTreeModel::TNode* TObjTreeModel::NodeAt(const QModelIndex& index) const {
  // Qt passes an invalid index for the parent of the top rows, which here is the top node.
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : top_.get();
}

QModelIndex TObjTreeModel::IndexOfNode(const TNode* node) const {
  if (!node || node == top_.get() || !node->parent) return {};
  // The row is searched for on each call and not stored, so it stays right after siblings move or
  // go.
  return createIndex(node->Row(), 0, const_cast<TNode*>(node));
}

QModelIndex TObjTreeModel::IndexOf(const TMObject* object) const {
  auto found = nodes_.find(object);
  return found == nodes_.end() ? QModelIndex() : IndexOfNode(found->second);
}

TMObject* TObjTreeModel::ObjectAt(const QModelIndex& index) {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer())->object : nullptr;
}

bool TObjTreeModel::ByInfo(const QModelIndex& index) const { return NodeAt(index)->byInfo; }

// ---------------------------------------------------------------- QAbstractItemModel
QModelIndex TObjTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const TNode* node = NodeAt(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return {};
  return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex TObjTreeModel::parent(const QModelIndex& child) const {
  return child.isValid() ? IndexOfNode(NodeAt(child)->parent) : QModelIndex();
}

int TObjTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children, as Qt's item model convention asks.
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeAt(parent)->children.size());
}

int TObjTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TObjTreeModel::data(const QModelIndex& index, int role) const {
  const TNode* node = index.isValid() ? NodeAt(index) : nullptr;
  if (!node || !node->object) return {};
  if (role == Qt::DisplayRole) return DisplayText(*node->object, node->textKind);
  if (role == Qt::DecorationRole)
    return TdmImages::ilTreeObjects.Icon(node->object->NodeImageIndex());
  return {};
}

}  // namespace korvel::ui
