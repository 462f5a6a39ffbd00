#include "ui/ObjTreeView.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/ObjectList.h"
#include "model/Observers.h"
#include "ui/FormManager.h"
#include "ui/Images.h"
#include "ui/MessageBoxes.h"
#include "ui/TextKinds.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

constexpr int kObjectRole = Qt::UserRole;

// Runs `f` on the node and every node below it, children before their parent.
template <class F>
void ForSubtree(QTreeWidgetItem* node, F&& f) {
  for (int i = 0; i < node->childCount(); ++i)
    ForSubtree(node->child(i), f);
  f(node);
}

}  // namespace

TTreeViewInfo::TTreeViewInfo() {
  Filter = [this](TMObject* object) { return object && (!VisibleOnly || object->GetVisible()); };
}

// Observes every object that has a node, and knows its node; a freed object takes its
// node with it.
class TfrmMObjTreeView::TNodeGuard {
 public:
  explicit TNodeGuard(TfrmMObjTreeView& frame) : frame_(frame) {}

  void Watch(TMObject* object, QTreeWidgetItem* node) {
    auto found = watched_.find(object);
    if (found != watched_.end()) {
      found->second.node = node;
      return;
    }
    TObservation observation(TObserved::Of(object),
                             [this, object](TBObject*, TObserverOperation op) {
                               if (op == opFreeing)
                                 Freed(object);
                               else
                                 frame_.ObjectChanged(object);
                             });
    watched_.emplace(object, TEntry{std::move(observation), node});
  }
  void Forget(TMObject* object) { watched_.erase(object); }
  void ReleaseAll() { watched_.clear(); }
  // The node made last for the object, or none.
  QTreeWidgetItem* NodeOf(const TMObject* object) const {
    auto found = watched_.find(const_cast<TMObject*>(object));
    return found == watched_.end() ? nullptr : found->second.node;
  }

 private:
  struct TEntry {
    TObservation observation;
    QTreeWidgetItem* node;
  };
  void Freed(TMObject* object) {
    frame_.changed_.erase(object);
    auto found = watched_.find(object);
    if (found == watched_.end()) return;
    QTreeWidgetItem* node = found->second.node;
    watched_.erase(found);
    if (!node) return;
    node->setData(0, kObjectRole, QVariant::fromValue(static_cast<void*>(nullptr)));
    frame_.DropNode(node);
  }

  TfrmMObjTreeView& frame_;
  std::unordered_map<TMObject*, TEntry> watched_;
};

TfrmMObjTreeView::TfrmMObjTreeView(QWidget* owner)
    : QFrame(owner),
      info_(std::make_unique<TTreeViewInfo>()),
      guard_(std::make_unique<TNodeGuard>(*this)) {
  setObjectName("frmMObjTreeView");
  resize(319, 597);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  tvMObjTree = new QTreeWidget(this);
  tvMObjTree->setObjectName("tvMObjTree");
  tvMObjTree->setHeaderHidden(true);
  tvMObjTree->setFrameShape(QFrame::NoFrame);
  tvMObjTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvMObjTree->setIconSize(TdmImages::ilTreeObjects.Size);
  tvMObjTree->setContextMenuPolicy(Qt::CustomContextMenu);
  row->addWidget(tvMObjTree, 1);

  pnlMObjTreeTools = new QWidget(this);
  pnlMObjTreeTools->setObjectName("pnlMObjTreeTools");
  pnlMObjTreeTools->setFixedWidth(28);
  auto* column = new QVBoxLayout(pnlMObjTreeTools);
  column->setContentsMargins(1, 0, 1, 0);
  column->setSpacing(1);
  row->addWidget(pnlMObjTreeTools);

  const TImageList& images = TdmImages::ilActBreeze20;
  auto action = [&](const char* name, TActionImage image, const QKeySequence& key) {
    auto* made = new QAction(this);
    made->setObjectName(name);
    made->setIcon(images.Icon(image));
    made->setShortcut(key);
    made->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(made);
    return made;
  };
  actObjAdd = action("actObjAdd", TActionImage::New, QKeySequence(Qt::Key_Insert));
  actObjEdit = action("actObjEdit", TActionImage::Edit, QKeySequence(Qt::Key_F4));
  actObjUp = action("actObjUp", TActionImage::Up, {});
  actObjDown = action("actObjDown", TActionImage::Down, {});
  actObjDelete =
      action("actObjDelete", TActionImage::Delete, QKeySequence(Qt::CTRL | Qt::Key_Delete));
  actObjFind = action("actObjFind", TActionImage::Search, {});
  actObjPrint = action("actObjPrint", TActionImage::Print, {});
  actRefresh = action("actRefresh", TActionImage::Refresh, {});
  connect(actObjAdd, &QAction::triggered, this, &TfrmMObjTreeView::actObjAddExecute);
  connect(actObjEdit, &QAction::triggered, this, &TfrmMObjTreeView::actObjEditExecute);
  connect(actObjDelete, &QAction::triggered, this, &TfrmMObjTreeView::actObjDeleteExecute);
  connect(actObjUp, &QAction::triggered, this, &TfrmMObjTreeView::actObjUpExecute);
  connect(actObjDown, &QAction::triggered, this, &TfrmMObjTreeView::actObjDownExecute);
  connect(actRefresh, &QAction::triggered, this, &TfrmMObjTreeView::actRefreshExecute);

  // The seven object buttons run their actions and take their enabled state from them.
  auto button = [&](const char* name, QAction* command) {
    auto* made = new QToolButton(pnlMObjTreeTools);
    made->setObjectName(name);
    made->setAutoRaise(true);
    made->setFixedSize(25, 30);
    made->setIcon(command->icon());
    made->setIconSize(images.Size);
    connect(made, &QToolButton::clicked, command, &QAction::trigger);
    column->addWidget(made);
    return made;
  };
  btObjAdd = button("btObjAdd", actObjAdd);
  btObjEdit = button("btObjEdit", actObjEdit);
  btObjUp = button("btObjUp", actObjUp);
  btObjDown = button("btObjDown", actObjDown);
  btObjDelete = button("btObjDelete", actObjDelete);
  btObjFind = button("btObjFind", actObjFind);
  btObjPrint = button("btObjPrint", actObjPrint);
  sbRefresh = new QToolButton(pnlMObjTreeTools);
  sbRefresh->setObjectName("sbRefresh");
  sbRefresh->setAutoRaise(true);
  sbRefresh->setFixedSize(25, 30);
  sbRefresh->setDefaultAction(actRefresh);
  column->addWidget(sbRefresh);
  column->addStretch(1);

  pmTreeMenu = new QMenu(this);
  pmTreeMenu->setObjectName("pmTreeMenu");
  pmTreeMenu->addAction(actRefresh);
  pmTreeMenu->addSeparator();
  pmTreeMenu->addAction(actObjAdd);
  pmTreeMenu->addAction(actObjEdit);
  pmTreeMenu->addSeparator();
  pmTreeMenu->addAction(actObjUp);
  pmTreeMenu->addAction(actObjDown);
  pmTreeMenu->addSeparator();
  pmTreeMenu->addAction(actObjDelete);
  pmTreeMenu->addSeparator();
  pmTreeMenu->addAction(actObjFind);
  pmTreeMenu->addAction(actObjPrint);
  connect(tvMObjTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (QTreeWidgetItem* node = tvMObjTree->itemAt(at)) tvMObjTree->setCurrentItem(node);
    UpdateActions();
    pmTreeMenu->popup(tvMObjTree->viewport()->mapToGlobal(at));
  });
  connect(tvMObjTree, &QTreeWidget::itemDoubleClicked, this, [this] { actObjEditExecute(); });
  // A list remembers whether its node is open, so that a rebuilt subtree opens it again.
  auto remember = [](QTreeWidgetItem* node, bool open) {
    if (auto* list = dynamic_cast<TMObjectList*>(ObjectOf(node))) list->SetExpanded(open);
  };
  connect(tvMObjTree, &QTreeWidget::itemExpanded, this,
          [remember](QTreeWidgetItem* node) { remember(node, true); });
  connect(tvMObjTree, &QTreeWidget::itemCollapsed, this,
          [remember](QTreeWidgetItem* node) { remember(node, false); });
  connect(tvMObjTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
    if (TMObject* object = ObjectOf(node); object && OnSelectObject) OnSelectObject(object, 0);
  });

  OnAddObject = [this](TMObject* parent) -> TMObject* {
    return ActiveFormManager().CreateObject(nullptr, parent ? parent : root_, this, nullptr, -1);
  };
  OnEditObject = [this](TMObject* object) {
    return object->CanEdit() && ActiveFormManager().EditObject(object, this);
  };

  // Changes of the shown objects are followed once the command that made them is over.
  followTimer_ = new QTimer(this);
  followTimer_->setSingleShot(true);
  followTimer_->setInterval(0);
  connect(followTimer_, &QTimer::timeout, this, &TfrmMObjTreeView::FollowChanges);

  ApplyTexts();
  UpdateActions();
  // The enable rules follow the selection whenever the program is about to wait.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmMObjTreeView::UpdateActions);
}

TfrmMObjTreeView::~TfrmMObjTreeView() {
  guard_->ReleaseAll();
  tvMObjTree->clear();
}

void TfrmMObjTreeView::ApplyTexts() {
  const std::pair<QAction*, RS> texts[] = {
      {actObjAdd, RS::rsuiaddhint},     {actObjEdit, RS::rsuitreeedit},
      {actObjUp, RS::rsuiuphint},       {actObjDown, RS::rsuidownhint},
      {actObjDelete, RS::rsuidelhint},  {actObjFind, RS::rsuitreefind},
      {actObjPrint, RS::rsuiprinthint}, {actRefresh, RS::rsuirefreshhint}};
  for (const auto& [command, id] : texts) {
    command->setText(Tr(id));
    command->setToolTip(Tr(id));
    command->setStatusTip(Tr(id));
  }
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {btObjAdd, actObjAdd},    {btObjEdit, actObjEdit},     {btObjUp, actObjUp},
      {btObjDown, actObjDown},  {btObjDelete, actObjDelete}, {btObjFind, actObjFind},
      {btObjPrint, actObjPrint}};
  for (const auto& [button, command] : buttons) {
    button->setToolTip(command->toolTip());
    button->setStatusTip(command->statusTip());
  }
}

void TfrmMObjTreeView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) ApplyTexts();
  QFrame::changeEvent(event);
}

TMObject* TfrmMObjTreeView::ObjectOf(const QTreeWidgetItem* node) {
  return node ? static_cast<TMObject*>(node->data(0, kObjectRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* TfrmMObjTreeView::FindNode(const TMObject* object) const {
  return object ? guard_->NodeOf(object) : nullptr;
}

QTreeWidgetItem* TfrmMObjTreeView::FindObjectNode(QTreeWidget* tree, const TMObject* object) {
  if (!object) return nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (ObjectOf(*it) == object) return *it;
  return nullptr;
}

void TfrmMObjTreeView::DropNode(QTreeWidgetItem* node) {
  ForSubtree(node, [this](QTreeWidgetItem* n) {
    if (TMObject* object = ObjectOf(n)) guard_->Forget(object);
  });
  delete node;
}

void TfrmMObjTreeView::ObjectChanged(TMObject* object) {
  changed_.insert(object);
  followTimer_->start();
}

bool TfrmMObjTreeView::ShowsChildrenOf(QTreeWidgetItem* node, TMObject* object) const {
  const std::vector<TMObject*> children = ChildObjects(object, true);
  if (static_cast<int>(children.size()) != node->childCount()) return false;
  for (int i = 0; i < node->childCount(); ++i)
    if (ObjectOf(node->child(i)) != children[static_cast<std::size_t>(i)]) return false;
  return true;
}

void TfrmMObjTreeView::FollowChanges() {
  followTimer_->stop();
  std::unordered_set<TMObject*> changed;
  changed.swap(changed_);
  TMObject* selected = SelectedObject();
  bool rebuilt = false;
  for (TMObject* object : changed) {
    // Only objects that still have their node are looked at: the others may be gone.
    QTreeWidgetItem* node = guard_->NodeOf(object);
    if (!node || ObjectOf(node) != object) continue;
    const bool same = ShowsChildrenOf(node, object);
    RefreshNode(node, !same);
    rebuilt = rebuilt || !same;
  }
  if (rebuilt && selected && SelectedObject() != selected && FindNode(selected))
    SelectObject(selected);
}

void TfrmMObjTreeView::Clear() {
  changed_.clear();
  guard_->ReleaseAll();
  tvMObjTree->clear();
}

void TfrmMObjTreeView::SetRootObject(TMObject* object) {
  if (object == root_) return;
  Clear();  // no node may keep an object that is about to go
  root_ = object;
  RebuildAll();
}

void TfrmMObjTreeView::SetShowRoot(bool value) {
  if (value == showRoot_) return;
  showRoot_ = value;
  Clear();
  RebuildAll();
}

bool TfrmMObjTreeView::PassesFilter(TMObject* object) const {
  if (!object) return false;
  return OnFilterObject ? OnFilterObject(object) : object->ShowInTree();
}

QTreeWidgetItem* TfrmMObjTreeView::MakeNode(TMObject* object, QTreeWidgetItem* parent,
                                            int textKind) {
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvMObjTree);
  node->setText(0, ToQ(object->DisplayText(textKind)));
  node->setIcon(0, TdmImages::ilTreeObjects.Icon(object->NodeImageIndex()));
  node->setData(0, kObjectRole, QVariant::fromValue(static_cast<void*>(object)));
  guard_->Watch(object, node);
  return node;
}

std::vector<TMObject*> TfrmMObjTreeView::ChildObjects(TMObject* object, bool useInfo) const {
  const bool showChildren = useInfo          ? info_->ShowChildren
                            : OnShowChildren ? OnShowChildren(object)
                                             : true;
  const bool showSubItems = useInfo          ? info_->ShowSubItems
                            : OnShowSubItems ? OnShowSubItems(object)
                                             : true;
  const bool subItemsLast = useInfo          ? info_->SubItemsLast
                            : OnSubItemsLast ? OnSubItemsLast(object)
                                             : false;
  std::vector<TMObject*> children;
  auto add = [&](TMObject* child) {
    if (useInfo ? child && (!info_->Filter || info_->Filter(child)) : PassesFilter(child))
      children.push_back(child);
  };
  auto subItems = [&] {
    if (!object->MClass()->UsesSubItemLists()) return;
    if (TMSubItemList* lists = object->ExistingSubItemLists())
      for (std::size_t i = 0; i < lists->Count(); ++i)
        add(lists->Item(i));
  };
  if (showSubItems && !subItemsLast) subItems();
  if (auto* list = dynamic_cast<TMObjectList*>(object); list && showChildren)
    for (std::int32_t i = 0; i < list->Count(); ++i)
      add(list->Item(i));
  if (showSubItems && subItemsLast) subItems();
  return children;
}

void TfrmMObjTreeView::AddSubtree(TMObject* object, QTreeWidgetItem* node, bool useInfo) {
  const bool autoExpand = useInfo ? info_->AutoExpand : OnAutoExpand ? OnAutoExpand(object) : true;
  for (TMObject* child : ChildObjects(object, useInfo)) {
    if (useInfo)
      AddInfoNode(child, node);
    else
      AddObjectNode(child, node);
  }
  auto* list = dynamic_cast<TMObjectList*>(object);
  if (node && list && autoExpand && list->Expanded()) node->setExpanded(true);
}

QTreeWidgetItem* TfrmMObjTreeView::AddObjectNode(TMObject* object, QTreeWidgetItem* parent) {
  if (!PassesFilter(object)) return nullptr;
  QTreeWidgetItem* node = MakeNode(object, parent, 0);
  AddSubtree(object, node, false);
  return node;
}

QTreeWidgetItem* TfrmMObjTreeView::AddInfoNode(TMObject* object, QTreeWidgetItem* parent) {
  if (!object || (info_->Filter && !info_->Filter(object))) return nullptr;
  QTreeWidgetItem* node = MakeNode(object, parent, info_->VisibleOnly ? 2 : 3);
  AddSubtree(object, node, true);
  if (info_->ExpandAll) node->setExpanded(true);
  return node;
}

void TfrmMObjTreeView::RefreshNode(QTreeWidgetItem* node, bool recurse) {
  TMObject* object = ObjectOf(node);
  if (!object) return;
  node->setIcon(0, TdmImages::ilTreeObjects.Icon(object->NodeImageIndex()));
  node->setText(0, DisplayText(*object, info_->VisibleOnly ? TDisplayKind::VisibleCount
                                                           : TDisplayKind::AllCount));
  if (!recurse) return;
  const bool wasExpanded = node->isExpanded();
  tvMObjTree->setUpdatesEnabled(false);
  while (node->childCount() > 0)
    DropNode(node->child(node->childCount() - 1));
  AddSubtree(object, node, true);
  node->setExpanded(wasExpanded);
  if (info_->ExpandAll) {
    ForSubtree(node, [](QTreeWidgetItem* n) { n->setExpanded(true); });
  }
  tvMObjTree->setUpdatesEnabled(true);
}

void TfrmMObjTreeView::RebuildAll() {
  tvMObjTree->setUpdatesEnabled(false);
  if (!root_) {
    Clear();
  } else if (showRoot_) {
    QTreeWidgetItem* top = nullptr;
    if (tvMObjTree->topLevelItemCount() == 0) {
      top = AddObjectNode(root_, nullptr);
    } else {
      top = FindNode(root_);
      RefreshNode(top, true);
    }
    if (top) top->setExpanded(true);
  } else {
    Clear();
    AddSubtree(root_, nullptr, false);
  }
  tvMObjTree->setUpdatesEnabled(true);
}

void TfrmMObjTreeView::RefreshTree(TMObject* object) {
  if (!object) {
    RebuildAll();
    return;
  }
  RefreshNode(FindNode(object), true);
}

TMObject* TfrmMObjTreeView::SelectedObject() const {
  QTreeWidgetItem* node = tvMObjTree->currentItem();
  return node && node->isSelected() ? ObjectOf(node) : nullptr;
}

void TfrmMObjTreeView::SelectObject(TMObject* object) {
  QTreeWidgetItem* node = FindNode(object);
  if (!node) {
    tvMObjTree->clearSelection();
    tvMObjTree->setCurrentItem(nullptr);
    return;
  }
  tvMObjTree->setCurrentItem(node);
  node->setSelected(true);
  tvMObjTree->scrollToItem(node);
}

void TfrmMObjTreeView::UpdateActions() {
  TMObject* object = SelectedObject();
  bool add = true, edit = false, del = false, up = false, down = false, other = false;
  if (object) {
    if (auto* list = dynamic_cast<TMObjectList*>(object)) {
      add = list->ItemClass() != nullptr || list->ItemClasses().Count() > 0;
    } else {
      TMSubItemList* lists = object->ExistingSubItemLists();
      add = object->MClass()->UsesSubItemLists() && lists && lists->Count() > 0;
    }
    edit = object->CanEdit();
    del = object != root_ && object->CanDelete();
    up = object->Index() > 0;
    TMObjectList* container = object->Container();
    down = container && container->IndexOf(object) < container->Count() - 1;
    other = true;
  }
  actObjAdd->setEnabled(add);
  actObjEdit->setEnabled(edit);
  actObjDelete->setEnabled(del);
  actObjUp->setEnabled(up);
  actObjDown->setEnabled(down);
  actObjFind->setEnabled(other);
  actObjPrint->setEnabled(other);
  actRefresh->setEnabled(true);
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {btObjAdd, actObjAdd},    {btObjEdit, actObjEdit},     {btObjUp, actObjUp},
      {btObjDown, actObjDown},  {btObjDelete, actObjDelete}, {btObjFind, actObjFind},
      {btObjPrint, actObjPrint}};
  for (const auto& [button, command] : buttons)
    button->setEnabled(command->isEnabled());
}

void TfrmMObjTreeView::actObjAddExecute() {
  if (!OnAddObject) return;
  // Nothing chosen in a tree that shows its root: the root is meant.
  TMObject* parent = SelectedObject();
  if (!parent && showRoot_) parent = root_;
  TMObject* made = OnAddObject(parent);
  if (!made) return;
  if (!parent) {
    AddObjectNode(made, nullptr);
  } else {
    QTreeWidgetItem* node = FindNode(made->Container());
    if (!node) node = FindNode(dynamic_cast<TMObject*>(made->Owner()));
    if (node)
      RefreshNode(node, true);
    else
      RebuildAll();  // the new object's list is the root, which has no node of its own
  }
  SelectObject(made);
}

void TfrmMObjTreeView::actObjEditExecute() {
  TMObject* object = SelectedObject();
  if (!object || !actObjEdit->isEnabled() || !OnEditObject) return;
  if (OnEditObject(object)) RefreshNode(FindNode(object), true);
}

void TfrmMObjTreeView::actObjDeleteExecute() {
  TMObject* object = SelectedObject();
  if (!object || object == root_ || !object->CanDelete()) return;
  if (!ConfirmBox(CommandText(*object, TCommandKind::DeleteQuestion))) return;
  QTreeWidgetItem* node = FindNode(object);
  if (node) {
    QTreeWidgetItem* parent = node->parent();
    const int at = parent ? parent->indexOfChild(node) : tvMObjTree->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : tvMObjTree->topLevelItemCount();
    auto sibling = [&](int index) {
      return parent ? parent->child(index) : tvMObjTree->topLevelItem(index);
    };
    if (at + 1 < count)
      tvMObjTree->setCurrentItem(sibling(at + 1));
    else if (at > 0)
      tvMObjTree->setCurrentItem(sibling(at - 1));
    DropNode(node);
  }
  // The object leaves its list, which frees it.
  if (TMObjectList* container = object->Container()) container->Remove(object);
}

void TfrmMObjTreeView::MoveSelected(int step) {
  TMObject* object = SelectedObject();
  TMObjectList* container = object ? object->Container() : nullptr;
  if (!container) return;
  const std::int32_t from = container->IndexOf(object);
  const std::int32_t to = from + step;
  if (from < 0 || to < 0 || to >= container->Count()) return;
  container->Move(from, to);
  if (QTreeWidgetItem* node = FindNode(container))
    RefreshNode(node, true);
  else
    RebuildAll();
  SelectObject(object);
}

void TfrmMObjTreeView::actObjUpExecute() { MoveSelected(-1); }
void TfrmMObjTreeView::actObjDownExecute() { MoveSelected(+1); }

void TfrmMObjTreeView::actRefreshExecute() {
  if (TMObject* object = SelectedObject()) {
    object->RefreshData();
    RefreshTree(object);
  } else {
    if (root_) root_->RefreshData();
    RefreshTree(nullptr);
  }
}

}  // namespace korvel::ui
