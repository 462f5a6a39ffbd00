// The object tree frame: which objects get nodes and in what order, the node texts, the
// enable rules of the commands, add and delete, and nodes never outliving their objects.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <functional>

#include "UiTestUtil.h"
#include "model/ObjectList.h"
#include "ui/ObjTreeView.h"

namespace korvel::uitest {
namespace {

using ui::TfrmMObjTreeView;

// The texts of the top rows in the order shown. Without SetShowRoot(true) these are the children
// of the root object; with it, the root itself is the one top row.
QStringList TopTexts(const TfrmMObjTreeView& frame) {
  QStringList texts;
  for (int i = 0; i < TopRowCount(frame); ++i)
    texts << TopRow(frame, i).text(0);
  return texts;
}

std::unique_ptr<TNodeList> ListWithSubList() {
  auto root = NewObject<TNodeList>();
  root->SetName("корень");
  auto sub = NewObject<TNodeList>(root.get());
  sub->SetName("вложенный");
  // The move hands the list over and leaves `sub` empty, which is why the name is set beforehand.
  // The list goes among the root's sub-item lists, apart from the items added below.
  root->SubItemLists()->Add(std::move(sub));
  for (const char* name : {"а", "б"})
    root->AddNew()->SetName(name);
  return root;
}

TEST(ObjTree, SubItemListsComeFirstUnlessTheEventSaysOtherwise) {
  auto root = ListWithSubList();
  TfrmMObjTreeView frame(nullptr);
  frame.SetRootObject(root.get());
  EXPECT_EQ(TopTexts(frame), QStringList({"вложенный", "а", "б"}));
  frame.OnSubItemsLast = [](TMObject*) { return true; };
  // The event is set after the tree was built, so the tree has to be rebuilt to ask it for the
  // order.
  frame.RefreshTree(nullptr);
  EXPECT_EQ(TopTexts(frame), QStringList({"а", "б", "вложенный"}));
}

TEST(ObjTree, HiddenObjectsHaveNoNodesNorTheirDescendants) {
  auto root = NewObject<TNodeList>();
  auto* hidden = root->Add(NewObject<TNodeList>(root.get()));
  hidden->SetName("скрытый");
  // This item is itself visible; it gets no row because the list above it is hidden.
  hidden->AddNew()->SetName("внутри");
  hidden->SetVisible(false);
  root->AddNew()->SetName("виден");
  TfrmMObjTreeView frame(nullptr);
  frame.SetRootObject(root.get());
  EXPECT_EQ(TopTexts(frame), QStringList({"виден"}));
  EXPECT_EQ(RowOf(frame, hidden->Item(0)), nullptr);
  EXPECT_EQ(RowOf(frame, hidden), nullptr);
}

TEST(ObjTree, AddIntoAListWithOneFixedClassSelectsTheNewNode) {
  auto root = NewObject<TNodeList>();
  root->SetName("проект");
  TfrmMObjTreeView frame(nullptr);
  frame.SetShowRoot(true);
  frame.SetRootObject(root.get());
  // Taken before the add and read again after it, so the root's row has to be updated in place,
  // not replaced.
  const TreeRow top = TopRow(frame, 0);
  EXPECT_EQ(top->text(0), "проект");  // a new node: the bare name
  frame.SelectObject(root.get());
  DialogScript script(ClickOk);
  frame.actObjAddExecute();
  EXPECT_EQ(script.shown, std::vector<QString>{"korvel::ui::TfmMObjectEditor"});
  // Stops here if nothing was added, because the next line reads Item(0).
  ASSERT_EQ(root->Count(), 1);
  EXPECT_EQ(frame.SelectedObject(), root->Item(0));
  // The list's node was refreshed: its name with the count of children.
  EXPECT_EQ(top->text(0), QString::fromStdString(root->DisplayText(2)));
  // Guards the check above: if DisplayText(2) gave the bare name, a row that was not refreshed
  // would pass as well.
  EXPECT_NE(top->text(0), "проект");
}

TEST(ObjTree, InsWithNothingSelectedAddsATopLevelNode) {
  auto root = NewObject<TNodeList>();
  TfrmMObjTreeView frame(nullptr);
  frame.SetRootObject(root.get());
  // Starts as a value other than null, so finding null afterwards proves that the handler ran and
  // was given no parent.
  TMObject* parentSeen = root.get();
  // The handler takes the place of the usual creation with its dialogs, so no DialogScript is
  // needed. It picks the root itself, whose items are the top rows here.
  frame.OnAddObject = [&](TMObject* parent) {
    parentSeen = parent;
    return root->AddNew();
  };
  frame.actObjAddExecute();
  EXPECT_EQ(parentSeen, nullptr);
  EXPECT_EQ(TopRowCount(frame), 1);
}

TEST(ObjTree, EnableRules) {
  auto root = NewObject<TNodeList>();
  auto* first = root->AddNew();
  // In spite of its name this ends up as the middle of three items, since choiceList is added
  // after it; hence both up and down are expected for it.
  auto* last = root->AddNew();
  // Being the third and last item, it can move up but not down. With no item class there is
  // nothing to create in it, so add is off too.
  auto* choiceList = root->Add(NewObject<TMObjectList>(root.get()));  // no item class
  TfrmMObjTreeView frame(nullptr);
  frame.SetShowRoot(true);
  frame.SetRootObject(root.get());
  struct Case {
    TMObject* selected;
    bool add, edit, del, up, down, find;
  };
  const std::vector<Case> cases = {
      {nullptr, true, false, false, false, false, false},
      {root.get(), true, true, false, false, false, true},  // the root: no delete
      {first, false, true, true, false, true, true},        // no sub-item lists to add into
      {last, false, true, true, true, true, true},
      {choiceList, false, true, true, true, false, true},
  };
  for (const Case& c : cases) {
    frame.SelectObject(c.selected);
    // The states are worked out from the selection by this call, so it has to follow SelectObject.
    frame.UpdateActions();
    SCOPED_TRACE(c.selected ? c.selected->GetName() : "nothing");
    EXPECT_EQ(Child<QAction>(frame, "actObjAdd")->isEnabled(), c.add);
    EXPECT_EQ(Child<QAction>(frame, "actObjEdit")->isEnabled(), c.edit);
    EXPECT_EQ(Child<QAction>(frame, "actObjDelete")->isEnabled(), c.del);
    EXPECT_EQ(Child<QAction>(frame, "actObjUp")->isEnabled(), c.up);
    EXPECT_EQ(Child<QAction>(frame, "actObjDown")->isEnabled(), c.down);
    EXPECT_EQ(Child<QAction>(frame, "actObjFind")->isEnabled(), c.find);
    // The button is checked besides its action, to show that it takes over the state.
    EXPECT_EQ(Child<QToolButton>(frame, "btObjDelete")->isEnabled(), c.del);
    EXPECT_TRUE(Child<QAction>(frame, "actRefresh")->isEnabled());
  }
}

// Each speed button is its command's button: it shows the command's hint, is enabled while
// the command is, and a click runs the command.
TEST(ObjTree, EachSpeedButtonIsItsCommand) {
  TfrmMObjTreeView frame(nullptr);
  frame.OnAddObject = nullptr;  // nothing to ask for
  const std::pair<QToolButton*, QAction*> pairs[] = {
      {Child<QToolButton>(frame, "btObjAdd"), Child<QAction>(frame, "actObjAdd")},
      {Child<QToolButton>(frame, "btObjEdit"), Child<QAction>(frame, "actObjEdit")},
      {Child<QToolButton>(frame, "btObjUp"), Child<QAction>(frame, "actObjUp")},
      {Child<QToolButton>(frame, "btObjDown"), Child<QAction>(frame, "actObjDown")},
      {Child<QToolButton>(frame, "btObjDelete"), Child<QAction>(frame, "actObjDelete")},
      {Child<QToolButton>(frame, "btObjFind"), Child<QAction>(frame, "actObjFind")},
      {Child<QToolButton>(frame, "btObjPrint"), Child<QAction>(frame, "actObjPrint")},
      {Child<QToolButton>(frame, "sbRefresh"), Child<QAction>(frame, "actRefresh")},
  };
  for (const auto& [button, command] : pairs) {
    SCOPED_TRACE(command->objectName().toStdString());
    EXPECT_FALSE(button->toolTip().isEmpty());
    EXPECT_EQ(button->toolTip(), command->toolTip());
    // False comes first so that the command is left enabled; a disabled button would ignore the
    // click below.
    for (const bool enabled : {false, true}) {
      command->setEnabled(enabled);
      EXPECT_EQ(button->isEnabled(), enabled);
    }
    int runs = 0;
    QObject::connect(command, &QAction::triggered, [&runs] { ++runs; });
    button->click();
    EXPECT_EQ(runs, 1);
  }
}

TEST(ObjTree, DeleteAsksAndFreesNodeAndObject) {
  auto root = NewObject<TNodeList>();
  auto* parent = root->Add(NewObject<TNodeList>(root.get()));
  parent->SetName("родитель");
  auto* only = parent->AddNew();
  only->SetName("единственный");
  TfrmMObjTreeView frame(nullptr);
  frame.SetRootObject(root.get());
  frame.SelectObject(only);
  {
    // The log also answers the question, here with Cancel. Its block ends before the second log is
    // made, which answers OK.
    MessageLog cancel(ui::TMsgAnswer::Cancel);
    frame.actObjDeleteExecute();
    EXPECT_EQ(parent->Count(), 1);
    // Exactly one question is asked, and texts[0] may be read after this check.
    ASSERT_EQ(cancel.texts.size(), 1u);
    EXPECT_EQ(cancel.texts[0], QString::fromStdString(only->CommandText(5)));
  }
  MessageLog ok(ui::TMsgAnswer::Ok);
  frame.actObjDeleteExecute();
  // `only` has been freed by now, so the result is checked through its parent, whose own row stays
  // and merely loses its child.
  EXPECT_EQ(parent->Count(), 0);
  EXPECT_EQ(RowOf(frame, parent)->childCount(), 0);
}

TEST(ObjTree, NoNodeOutlivesItsObject) {
  auto root = NewObject<TNodeList>();
  auto* list = root->Add(NewObject<TNodeList>(root.get()));
  list->AddNew();
  TfrmMObjTreeView frame(nullptr);
  frame.SetRootObject(root.get());
  // Freed behind the tree's back: the node goes with it.
  root->Remove(list);
  // Neither RefreshTree nor FollowChanges was called: the row of a freed object goes at once,
  // without waiting for the change to be followed.
  EXPECT_EQ(TopRowCount(frame), 0);
  // A new document replaces the old one: no node keeps an object of the old one.
  root->AddNew();
  frame.RefreshTree(nullptr);
  auto next = NewObject<TNodeList>();
  // The frame is moved to the new root while the old one still exists; the old one is freed after
  // that, and the frame must not reach for it.
  frame.SetRootObject(next.get());
  root.reset();
  EXPECT_EQ(TopRowCount(frame), 0);
  // `next` was declared after the frame and so is destroyed before it. Letting go of the root here
  // keeps the frame from holding a freed object.
  frame.SetRootObject(nullptr);
}

TEST(ObjTree, UpAndDownMoveWithinTheList) {
  auto root = NewObject<TNodeList>();
  for (const char* name : {"1", "2", "3"})
    root->AddNew()->SetName(name);
  TfrmMObjTreeView frame(nullptr);
  frame.SetRootObject(root.get());
  TMObject* third = root->Item(2);
  frame.SelectObject(third);
  frame.actObjUpExecute();
  EXPECT_EQ(TopTexts(frame), QStringList({"1", "3", "2"}));
  // The selection follows the object and not the position, so the down command that comes next
  // moves the same item back from index 1 to 2.
  EXPECT_EQ(frame.SelectedObject(), third);
  frame.actObjDownExecute();
  EXPECT_EQ(TopTexts(frame), QStringList({"1", "2", "3"}));
}

// Lists changed by any code: once the change is followed, the list's node shows it as a
// refresh would, its children in the list's order, and the chosen object stays chosen.
TEST(ObjTree, NodesFollowTheChangesTheirObjectsReport) {
  struct Case {
    const char* what;
    std::function<void(TNodeList&)> change;
    QStringList children;
  };
  // From а, б, в: Delete(0) leaves б, в, and Move(2, 0) takes в from the end to the front, giving
  // в, а, б.
  const Case cases[] = {
      {"added", [](TNodeList& l) { l.AddNew()->SetName("г"); }, {"а", "б", "в", "г"}},
      {"removed", [](TNodeList& l) { l.Delete(0); }, {"б", "в"}},
      {"moved", [](TNodeList& l) { l.Move(2, 0); }, {"в", "а", "б"}},
      {"emptied", [](TNodeList& l) { l.Clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = NewObject<TNodeList>();
    root->SetName("проект");
    for (const char* name : {"а", "б", "в"})
      root->AddNew()->SetName(name);
    TfrmMObjTreeView frame(nullptr);
    frame.SetShowRoot(true);
    frame.SetRootObject(root.get());
    // Selects "б", which is neither deleted nor moved directly in the first three cases, so its
    // selection has to survive them.
    frame.SelectObject(root->Item(1));
    c.change(*root);
    // Rows for added and moved items are brought up to date here, so the row and its children are
    // read after this call.
    frame.FollowChanges();
    const TreeRow top = TopRow(frame, 0);
    QStringList children;
    for (int i = 0; i < top->childCount(); ++i)
      children << top->child(i)->text(0);
    EXPECT_EQ(children, c.children);
    EXPECT_EQ(top->text(0), QString::fromStdString(root->DisplayText(2)));
    // After Clear() there is no "б" left to be selected, so that case skips the check.
    if (root->FindChildByName("б")) {
      ASSERT_NE(frame.SelectedObject(), nullptr);
      EXPECT_EQ(frame.SelectedObject()->GetName(), "б");
    }
  }
}

}  // namespace
}  // namespace korvel::uitest
