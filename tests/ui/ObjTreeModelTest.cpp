// The object tree's item model following changes of the objects made by any code: the rows
// it ends with are those a tree built afresh shows, no row ever shows an object under a list
// it has left, Qt's model checker finds nothing wrong on the way, and rows that stay keep
// their selection and expansion.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QTreeView>
#include <functional>
#include <utility>
#include <vector>

#include "UiTestUtil.h"
#include "model/ObjectList.h"
#include "ui/ObjTreeModel.h"
#include "ui/ObjTreeView.h"

namespace korvel::uitest {
namespace {

using ui::TfrmMObjTreeView;

// What Qt's model checker says while it is installed.
std::vector<QString> gChecker;

class TCheckerLog {
 public:
  TCheckerLog() {
    gChecker.clear();
    previous_ = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { gChecker.push_back(m); });
  }
  ~TCheckerLog() { qInstallMessageHandler(previous_); }

 private:
  QtMessageHandler previous_;
};

// The rows of a tree, depth first: (depth, object).
using TRows = std::vector<std::pair<int, TMObject*>>;

void Walk(const TfrmMObjTreeView& frame, const QModelIndex& parent, int depth, TRows& rows) {
  for (int i = 0; i < frame.Model()->rowCount(parent); ++i) {
    const QModelIndex row = frame.Model()->index(i, 0, parent);
    rows.emplace_back(depth, TfrmMObjTreeView::ObjectOf(row));
    Walk(frame, row, depth + 1, rows);
  }
}

TRows RowsOf(const TfrmMObjTreeView& frame) {
  TRows rows;
  Walk(frame, {}, 0, rows);
  return rows;
}

// Whether `object` is now one of the objects `parent` holds: an item of the list or one of
// its sub-item lists.
bool Holds(TMObject* parent, TMObject* object) {
  if (auto* list = dynamic_cast<TMObjectList*>(parent); list && list->IndexOf(object) >= 0)
    return true;
  if (TMSubItemList* lists = parent->ExistingSubItemLists())
    for (std::size_t i = 0; i < lists->Count(); ++i)
      if (lists->Item(i) == object) return true;
  return false;
}

// The rows whose object is no longer held by the object of the row above them.
QStringList Strays(const TfrmMObjTreeView& frame, const QModelIndex& parent = {}) {
  QStringList strays;
  for (int i = 0; i < frame.Model()->rowCount(parent); ++i) {
    const QModelIndex row = frame.Model()->index(i, 0, parent);
    if (parent.isValid() &&
        !Holds(TfrmMObjTreeView::ObjectOf(parent), TfrmMObjTreeView::ObjectOf(row)))
      strays << row.data().toString();
    strays << Strays(frame, row);
  }
  return strays;
}

// проект: A (a1 a2 a3), B (b1, C (c1 c2)).
struct TTree {
  std::unique_ptr<TNodeList> root = NewObject<TNodeList>();
  TNodeList* a = nullptr;
  TNodeList* b = nullptr;
  TNodeList* c = nullptr;

  TTree() {
    root->SetName("проект");
    a = Named(root->Add(NewObject<TNodeList>(root.get())), "A");
    b = Named(root->Add(NewObject<TNodeList>(root.get())), "B");
    for (const char* name : {"a1", "a2", "a3"})
      a->AddNew()->SetName(name);
    b->AddNew()->SetName("b1");
    c = Named(b->Add(NewObject<TNodeList>(b)), "C");
    for (const char* name : {"c1", "c2"})
      c->AddNew()->SetName(name);
  }
  static TNodeList* Named(TNodeList* list, const char* name) {
    list->SetName(name);
    return list;
  }
};

TEST(ObjTreeModel, FollowsEveryKindOfChangeAsAFreshTreeShowsIt) {
  struct Case {
    const char* what;
    std::function<void(TTree&)> change;
  };
  const std::vector<Case> cases = {
      {"added", [](TTree& t) { t.a->AddNew()->SetName("a4"); }},
      {"inserted first", [](TTree& t) { t.a->InsertNew(0)->SetName("a0"); }},
      {"deleted", [](TTree& t) { t.a->Delete(1); }},
      {"freed by other code", [](TTree& t) { delete t.a->Item(0); }},
      {"moved down", [](TTree& t) { t.a->Move(0, 2); }},
      {"lists swapped", [](TTree& t) { t.root->Move(1, 0); }},
      {"emptied", [](TTree& t) { t.a->Clear(); }},
      {"nested list freed", [](TTree& t) { t.b->Remove(t.c); }},
      {"added deep", [](TTree& t) { t.c->AddNew()->SetName("c3"); }},
      {"from one list to another",
       [](TTree& t) {
         TMObject* moving = t.a->Item(2);
         t.a->Extract(moving);
         t.b->Insert(0, moving);
       }},
      {"hidden",
       [](TTree& t) {
         t.a->Item(1)->SetVisible(false);
         t.a->Item(1)->Changed();
       }},
      {"several in one bracket",
       [](TTree& t) {
         t.root->BeginUpdate();
         t.a->Delete(0);
         t.c->AddNew();
         t.root->Move(0, 1);
         t.root->EndUpdate();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTree tree;
    TfrmMObjTreeView frame(nullptr);
    frame.SetShowRoot(true);
    frame.SetRootObject(tree.root.get());
    Child<QTreeView>(frame, "tvMObjTree")->expandAll();
    TMObject* chosen = tree.b->Item(0);  // b1 stays in every case
    frame.SelectObject(chosen);
    TCheckerLog checker;
    QAbstractItemModelTester tester(frame.Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    c.change(tree);
    // Before the change is followed: no row shows an object under a list it has left (nor,
    // so, an object that was freed).
    EXPECT_EQ(Strays(frame), QStringList());
    frame.FollowChanges();

    TfrmMObjTreeView fresh(nullptr);
    fresh.SetShowRoot(true);
    fresh.SetRootObject(tree.root.get());
    EXPECT_EQ(RowsOf(frame), RowsOf(fresh));
    EXPECT_TRUE(gChecker.empty()) << gChecker.front().toStdString();
    EXPECT_EQ(frame.SelectedObject(), chosen);
    EXPECT_TRUE(RowOf(frame, tree.b).isExpanded());
    if (tree.b->IndexOf(tree.c) >= 0) {
      EXPECT_TRUE(RowOf(frame, tree.c).isExpanded());
    }
  }
}

// A row made for a list that was open when its row went opens again; one that was closed
// stays closed.
TEST(ObjTreeModel, ANewRowOpensAsItsListWasLeft) {
  TTree tree;
  TfrmMObjTreeView frame(nullptr);
  frame.SetShowRoot(true);
  frame.SetRootObject(tree.root.get());
  Child<QTreeView>(frame, "tvMObjTree")->expand(frame.FindNode(tree.b));
  Child<QTreeView>(frame, "tvMObjTree")->collapse(frame.FindNode(tree.a));
  EXPECT_TRUE(tree.b->Expanded());
  EXPECT_FALSE(tree.a->Expanded());
  // Both lists leave the root and come back: new rows.
  for (TNodeList* list : {tree.a, tree.b}) {
    tree.root->Extract(list);
    tree.root->Add(list);
  }
  frame.FollowChanges();
  EXPECT_TRUE(RowOf(frame, tree.b).isExpanded());
  EXPECT_FALSE(RowOf(frame, tree.a).isExpanded());
}

}  // namespace
}  // namespace korvel::uitest
