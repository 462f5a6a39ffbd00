/*
 * Shows managed objects as a tree and turns the user's commands into changes of those objects. The
 * constructor wires model, tree, actions and timer together, and ChildObjects is the callback that
 * tells the model which rows a node has. A command changes an object or its list, the model
 * announces pending changes, and the timer or a direct FollowChanges call brings the rows up to
 * date. New rows then pass through OpenNewRows, which opens them as the options and the lists say.
 * The commands act on SelectedObject, so anything that moves the selection also moves their
 * target.
 */
#include "ui/ObjTreeView.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <vector>

#include "model/ObjectList.h"
#include "model/Observers.h"
#include "ui/FormManager.h"
#include "ui/Images.h"
#include "ui/MessageBoxes.h"
#include "ui/ObjTreeModel.h"
#include "ui/TextBinder.h"
#include "ui/TextKinds.h"
#include "ui/UiText.h"

namespace korvel::ui {

TTreeViewInfo::TTreeViewInfo() {
  // The filter reads VisibleOnly of this very instance at each call, so changing the option needs
  // no new filter. A copied struct would still look at the flag of the original.
  Filter = [this](TMObject* object) { return object && (!VisibleOnly || object->GetVisible()); };
}

TfrmMObjTreeView::TfrmMObjTreeView(QWidget* owner)
    : QFrame(owner), info_(std::make_unique<TTreeViewInfo>()) {
  setObjectName("frmMObjTreeView");
  resize(319, 597);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  // Both callbacks read info_ at the time of the call, so option changes count from the next
  // refresh on. info_ is made in the initializer list and so is there before the model can ask.
  model_ = new TObjTreeModel(
      [this](TMObject* object, bool byInfo) { return ChildObjects(object, byInfo); },
      [this] { return info_->VisibleOnly ? TDisplayKind::VisibleCount : TDisplayKind::AllCount; },
      this);
  tvMObjTree = new QTreeView(this);
  tvMObjTree->setObjectName("tvMObjTree");
  tvMObjTree->setModel(model_);
  tvMObjTree->setHeaderHidden(true);
  tvMObjTree->setFrameShape(QFrame::NoFrame);
  tvMObjTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvMObjTree->setIconSize(TdmImages::ilTreeObjects.Size);
  tvMObjTree->setContextMenuPolicy(Qt::CustomContextMenu);
  row->addWidget(tvMObjTree, 1);
  setFocusProxy(tvMObjTree);  // the frame takes the focus to its tree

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
    // The keys work only while the focus is in this frame or a child of it, so Insert or F4
    // pressed elsewhere in the window is not taken. The shortcut needs the addAction below, since
    // an action that belongs to no widget never hears its key.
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

  // The speed buttons are the actions' own buttons: text, picture and state come with them.
  auto button = [&](const char* name, QAction* command) {
    auto* made = new QToolButton(pnlMObjTreeTools);
    made->setObjectName(name);
    made->setAutoRaise(true);
    made->setFixedSize(25, 30);
    made->setIconSize(images.Size);
    made->setDefaultAction(command);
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
  sbRefresh = button("sbRefresh", actRefresh);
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
    // A right click first makes its row current, so the menu acts on the row under the mouse. A
    // click below the rows keeps the present selection.
    if (const QModelIndex node = tvMObjTree->indexAt(at); node.isValid())
      tvMObjTree->setCurrentIndex(node);
    UpdateActions();
    // The position comes in viewport coordinates, so it must be mapped from the viewport and not
    // from the tree.
    pmTreeMenu->popup(tvMObjTree->viewport()->mapToGlobal(at));
  });
  // A double click does not go through the action, so the handler itself checks that editing is
  // enabled.
  connect(tvMObjTree, &QTreeView::doubleClicked, this, [this] { actObjEditExecute(); });
  // A list remembers whether its node is open, so that a node made again opens again.
  auto remember = [](const QModelIndex& node, bool open) {
    if (auto* list = dynamic_cast<TMObjectList*>(ObjectOf(node))) list->SetExpanded(open);
  };
  connect(tvMObjTree, &QTreeView::expanded, this,
          [remember](const QModelIndex& node) { remember(node, true); });
  connect(tvMObjTree, &QTreeView::collapsed, this,
          [remember](const QModelIndex& node) { remember(node, false); });
  // The selection model is made by setModel, so this connection has to come after it. A change to
  // no row raises no event.
  connect(tvMObjTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& node) {
            if (TMObject* object = ObjectOf(node); object && OnSelectObject)
              OnSelectObject(object, 0);
          });
  // Slots run in the order they were connected. The tree connected its own in setModel and has
  // therefore taken in the new rows before they are opened; the other way round, its handling of a
  // reset would close them again.
  connect(model_, &QAbstractItemModel::rowsInserted, this, &TfrmMObjTreeView::OpenNewRows);
  // A reset reports no inserted rows, so the top rows are handed over here. An empty model gives
  // the range 0 to -1, which opens nothing.
  connect(model_, &QAbstractItemModel::modelReset, this,
          [this] { OpenNewRows({}, 0, model_->rowCount() - 1); });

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
  connect(model_, &TObjTreeModel::changesPending, followTimer_, qOverload<>(&QTimer::start));

  // Each command's caption is its hint.
  TTextBinder& texts = TTextBinder::Of(this);
  const std::pair<QAction*, RS> captions[] = {
      {actObjAdd, RS::rsuiaddhint},     {actObjEdit, RS::rsuitreeedit},
      {actObjUp, RS::rsuiuphint},       {actObjDown, RS::rsuidownhint},
      {actObjDelete, RS::rsuidelhint},  {actObjFind, RS::rsuitreefind},
      {actObjPrint, RS::rsuiprinthint}, {actRefresh, RS::rsuirefreshhint}};
  for (const auto& [command, id] : captions)
    texts.Action(command, id, id);
  // Sets the first states at once, without waiting for the event loop to go idle.
  UpdateActions();
  // The enable rules follow the selection whenever the program is about to wait.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmMObjTreeView::UpdateActions);
}

// Empties the model while the frame is still whole. The model and the tree are Qt children,
// deleted only after info_ and the other members are gone, and the model's callbacks use info_.
TfrmMObjTreeView::~TfrmMObjTreeView() { model_->Clear(); }

void TfrmMObjTreeView::PutFirstInMenu(const QList<QAction*>& commands) {
  // The first entry is taken once, before the loop, so each command lands in front of the same
  // one: A and B put before Refresh give A, B, Refresh. A later call puts its commands before
  // those of an earlier one.
  QAction* first = pmTreeMenu->actions().value(0);
  for (QAction* command : commands)
    pmTreeMenu->insertAction(first, command);
}

void TfrmMObjTreeView::Expand(const TMObject* object, bool subtree) {
  const QModelIndex row = FindNode(object);
  if (!row.isValid()) return;
  if (subtree)
    tvMObjTree->expandRecursively(row);
  else
    tvMObjTree->expand(row);
}

QWidget* TfrmMObjTreeView::RowsArea() const { return tvMObjTree->viewport(); }

TMObject* TfrmMObjTreeView::ObjectAt(const QPoint& inRowsArea) const {
  return ObjectOf(tvMObjTree->indexAt(inRowsArea));
}

TMObject* TfrmMObjTreeView::ObjectOf(const QModelIndex& index) {
  return TObjTreeModel::ObjectAt(index);
}

// No object gives an invalid index, the same answer as for an object without a row, so callers
// need only one test.
QModelIndex TfrmMObjTreeView::FindNode(const TMObject* object) const {
  return object ? model_->IndexOf(object) : QModelIndex();
}

void TfrmMObjTreeView::FollowChanges() {
  // The stop comes first: this call does the work the timer was waiting to do, while a change
  // reported during the update can still start it again.
  followTimer_->stop();
  model_->FollowChanges();
}

void TfrmMObjTreeView::SetRootObject(TMObject* object) {
  // Setting the same root again does nothing; RefreshTree without an object is the way to rebuild
  // it.
  if (object == root_) return;
  model_->Clear();  // no row may keep an object that is about to go
  root_ = object;
  RebuildAll();
}

void TfrmMObjTreeView::SetShowRoot(bool value) {
  if (value == showRoot_) return;
  showRoot_ = value;
  // The rows must go before the rebuild. When the root becomes shown, the old top rows are its
  // children, and RebuildAll would take them for a tree that already has a root row to refresh.
  model_->Clear();
  RebuildAll();
}

// A handler in OnFilterObject replaces the ShowInTree rule altogether, but it is never asked about
// a null object.
bool TfrmMObjTreeView::PassesFilter(TMObject* object) const {
  if (!object) return false;
  return OnFilterObject ? OnFilterObject(object) : object->ShowInTree();
}

// The row order follows from the options: with sub item lists S1, S2 and list items C1, C2, the
// result is S1, S2, C1, C2, or C1, C2, S1, S2 when SubItemsLast holds. The object must not be
// null.
std::vector<TMObject*> TfrmMObjTreeView::ChildObjects(TMObject* object, bool useInfo) const {
  // With useInfo the shared options in info_ decide; otherwise the events are asked for this
  // object, and an event that is not set leaves its default: show both kinds, sub items first.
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
    // The filter is chosen the same way. With useInfo and an empty Filter, any child that is not
    // null gets a row.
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
  // Only a list has items of its own; another object can get rows from its sub item lists alone.
  if (auto* list = dynamic_cast<TMObjectList*>(object); list && showChildren)
    for (std::int32_t i = 0; i < list->Count(); ++i)
      add(list->Item(i));
  if (showSubItems && subItemsLast) subItems();
  return children;
}

// Works from the bottom up: the rows below a row are opened before the row itself. The recursion
// ends at a row without children, whose range is 0 to -1.
void TfrmMObjTreeView::OpenNewRows(const QModelIndex& parent, int first, int last) {
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model_->index(row, 0, parent);
    TMObject* object = ObjectOf(index);
    if (!object) continue;
    const bool byInfo = model_->ByInfo(index);
    const bool autoExpand = byInfo ? info_->AutoExpand : OnAutoExpand ? OnAutoExpand(object) : true;
    auto* list = dynamic_cast<TMObjectList*>(object);
    // A list opens when automatic opening is on and it remembers being open, so one the user
    // closed stays closed. ExpandAll overrides this, also for objects that are no lists, but only
    // in rows made by the refresh options.
    const bool open = (list && autoExpand && list->Expanded()) || (byInfo && info_->ExpandAll);
    OpenNewRows(index, 0, model_->rowCount(index) - 1);
    if (open) tvMObjTree->expand(index);
  }
}

void TfrmMObjTreeView::RebuildAll() {
  // A root row that is already there is refreshed in place; Reset is for an empty tree, a hidden
  // root or no root.
  if (root_ && showRoot_ && model_->rowCount() > 0) {
    model_->Refresh(FindNode(root_), true);
  } else {
    model_->Reset(root_, showRoot_);
  }
  // The root row is opened whatever its list remembers, since OpenNewRows may have left it closed.
  if (showRoot_ && root_) tvMObjTree->expand(FindNode(root_));
}

void TfrmMObjTreeView::RefreshTree(TMObject* object) {
  if (!object) {
    RebuildAll();
    return;
  }
  model_->Refresh(FindNode(object), true);
}

// The current row counts only while it is also selected. Qt keeps a current row after the
// selection is cleared, and without this test the commands would act on a row that does not look
// chosen.
TMObject* TfrmMObjTreeView::SelectedObject() const {
  const QModelIndex current = tvMObjTree->currentIndex();
  return current.isValid() && tvMObjTree->selectionModel()->isSelected(current) ? ObjectOf(current)
                                                                                : nullptr;
}

void TfrmMObjTreeView::SelectObject(TMObject* object) {
  FollowChanges();  // a row for an object just added
  const QModelIndex row = FindNode(object);
  if (!row.isValid()) {
    tvMObjTree->clearSelection();
    // Clearing the selection leaves the current row in place, so that is reset as well.
    tvMObjTree->setCurrentIndex({});
    return;
  }
  tvMObjTree->setCurrentIndex(row);
  // SelectedObject needs the row to be both current and selected, so the selection is set outright
  // here.
  tvMObjTree->selectionModel()->select(row, QItemSelectionModel::Select);
  tvMObjTree->scrollTo(row);
}

// Runs each time the event loop is about to wait, so it should stay quick. Without a selection
// only Add and Refresh are enabled.
void TfrmMObjTreeView::UpdateActions() {
  TMObject* object = SelectedObject();
  bool add = true, edit = false, del = false, up = false, down = false, other = false;
  if (object) {
    if (auto* list = dynamic_cast<TMObjectList*>(object)) {
      // A list can take a new object only if it knows at least one class for its items; any other
      // object needs a sub item list to put it in.
      add = list->ItemClass() != nullptr || list->ItemClasses().Count() > 0;
    } else {
      TMSubItemList* lists = object->ExistingSubItemLists();
      add = object->MClass()->UsesSubItemLists() && lists && lists->Count() > 0;
    }
    edit = object->CanEdit();
    del = object != root_ && object->CanDelete();
    const std::int32_t index = object->Index();
    TMObjectList* container = object->Container();
    up = index > 0;
    // In a container of three, index 0 can only go down, 1 both ways and 2 only up. Without a
    // container, down stays off.
    down = container && index < container->Count() - 1;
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
}

void TfrmMObjTreeView::actObjAddExecute() {
  if (!OnAddObject) return;
  // Nothing chosen in a tree that shows its root: the root is meant.
  TMObject* parent = SelectedObject();
  if (!parent && showRoot_) parent = root_;
  // A null result means that nothing was made, and the selection stays as it was. The parent may
  // be null when the root is hidden; the default handler then uses the root.
  if (TMObject* made = OnAddObject(parent)) SelectObject(made);
}

void TfrmMObjTreeView::actObjEditExecute() {
  TMObject* object = SelectedObject();
  if (!object || !actObjEdit->isEnabled() || !OnEditObject) return;
  OnEditObject(object);
}

void TfrmMObjTreeView::actObjDeleteExecute() {
  TMObject* object = SelectedObject();
  // Repeats the enable rule, because this method can also be called without the action.
  if (!object || object == root_ || !object->CanDelete()) return;
  if (!ConfirmBox(CommandText(*object, TCommandKind::DeleteQuestion))) return;
  // The next row of the list is chosen, else the one before.
  if (const QModelIndex row = FindNode(object); row.isValid()) {
    const QModelIndex next = row.siblingAtRow(row.row() + 1);
    const QModelIndex before = row.siblingAtRow(row.row() - 1);
    // The choice is made while the row still exists to find its neighbours. Of rows 0 to 2,
    // deleting 1 chooses 2 and deleting 2 chooses 1; for a single row both neighbours are invalid
    // and no row is current.
    tvMObjTree->setCurrentIndex(next.isValid() ? next : before);
  }
  // The object leaves its list, which frees it; its row goes with it.
  if (TMObjectList* container = object->Container()) container->Remove(object);
}

void TfrmMObjTreeView::MoveSelected(int step) {
  TMObject* object = SelectedObject();
  TMObjectList* container = object ? object->Container() : nullptr;
  if (!container) return;
  // Positions are those in the container, so objects hidden by a filter count as steps too.
  const std::int32_t from = container->IndexOf(object);
  const std::int32_t to = from + step;
  // With three items, moving 0 up gives -1 and moving 2 down gives 3, and both are refused. An
  // object its container does not find is refused as well.
  if (from < 0 || to < 0 || to >= container->Count()) return;
  container->Move(from, to);
  // Brings the moved row to its new place at once and selects it again, so the command can be
  // repeated.
  SelectObject(object);
}

void TfrmMObjTreeView::actObjUpExecute() { MoveSelected(-1); }
void TfrmMObjTreeView::actObjDownExecute() { MoveSelected(+1); }

void TfrmMObjTreeView::actRefreshExecute() {
  if (TMObject* object = SelectedObject()) {
    // The object renews its data before its rows are rebuilt from it. Without a selection the same
    // is done from the root.
    object->RefreshData();
    RefreshTree(object);
  } else {
    if (root_) root_->RefreshData();
    RefreshTree(nullptr);
  }
}

}  // namespace korvel::ui
