// What the owning lists of both branches tell their observers about their items: inserted,
// removed, moved and changed, each with the item and its index. An observer that keeps a
// copy of the order and applies every change to it must end with the list's own order; the
// item it is told about must still be alive (the sanitizer build reads it).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestClasses.h"
#include "model/LightObject.h"
#include "model/ObjectList.h"
#include "model/Observers.h"

using namespace korvel;

namespace {

struct Managed {
  using List = test::TTestLayer;
  static std::unique_ptr<List> Make() { return NewObject<List>(); }
};
struct Light {
  using List = TAObjectList;
  static std::unique_ptr<List> Make() {
    auto list = NewObject<TAObjectList>();
    list->SetItemClass(TAObject::StaticClass());
    return list;
  }
};

// The order an observer rebuilds from the changes alone, and what it heard.
struct TMirror {
  std::vector<TBObject*> order;
  std::vector<std::string> heard;

  void Apply(const TListChange& c) {
    const auto at = [&](std::int32_t i) { return order.begin() + i; };
    switch (c.Operation) {
      case TListOperation::Inserted:
        ASSERT_LE(c.Index, static_cast<std::int32_t>(order.size()));
        order.insert(at(c.Index), c.Item);
        heard.push_back("+" + std::to_string(c.Index));
        break;
      case TListOperation::Removed:
        ASSERT_LT(c.Index, static_cast<std::int32_t>(order.size()));
        EXPECT_EQ(order[static_cast<std::size_t>(c.Index)], c.Item);
        c.Item->ObjectGUID();  // still alive
        order.erase(at(c.Index));
        heard.push_back("-" + std::to_string(c.Index));
        break;
      case TListOperation::Moved:
        ASSERT_LT(c.From, static_cast<std::int32_t>(order.size()));
        EXPECT_EQ(order[static_cast<std::size_t>(c.From)], c.Item);
        order.erase(at(c.From));
        order.insert(at(c.Index), c.Item);
        heard.push_back(std::to_string(c.From) + ">" + std::to_string(c.Index));
        break;
      case TListOperation::Changed:
        EXPECT_EQ(order.at(static_cast<std::size_t>(c.Index)), c.Item);
        heard.push_back("*" + std::to_string(c.Index));
        break;
    }
  }
};

template <class Branch>
class ListChange : public ::testing::Test {
 protected:
  using List = typename Branch::List;
  std::unique_ptr<List> list = Branch::Make();
  TMirror mirror;
  std::vector<std::string> plain;  // the plain operations, in the same log
  TObservation watch;

  void SetUp() override {
    watch.Reset();
    list = Branch::Make();
    mirror = {};
    for (int i = 0; i < 3; ++i)
      list->AddNew();
    for (std::int32_t i = 0; i < list->Count(); ++i)
      mirror.order.push_back(list->Item(i));
    TBObject* watched = list.get();
    watch = TObservation(
        list.get(),
        [this](TBObject*, TObserverOperation op) {
          mirror.heard.push_back(op == opFreeing ? "freeing" : "changed");
        },
        [this, watched](TBObject* sender, const TListChange& c) {
          EXPECT_EQ(sender, watched);
          mirror.Apply(c);
        });
  }

  std::vector<TBObject*> Order() const {
    std::vector<TBObject*> order;
    for (std::int32_t i = 0; i < list->Count(); ++i)
      order.push_back(list->Item(i));
    return order;
  }
};

using Branches = ::testing::Types<Managed, Light>;
TYPED_TEST_SUITE(ListChange, Branches);

TYPED_TEST(ListChange, EveryChangeOfTheItemsIsToldWithItsItemAndIndex) {
  using Items = typename TypeParam::List;
  struct Case {
    const char* what;
    std::function<void(Items&)> change;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"add", [](Items& l) { l.AddNew(); }, {"+3", "changed"}},
      {"insert", [](Items& l) { l.InsertNew(1); }, {"+1", "changed"}},
      {"insert past the end", [](Items& l) { l.InsertNew(9); }, {"+3", "changed"}},
      {"delete", [](Items& l) { l.Delete(1); }, {"-1", "changed"}},
      {"remove", [](Items& l) { l.Remove(l.Item(0)); }, {"-0", "changed"}},
      {"extract",
       [](Items& l) {
         auto* item = l.Item(2);
         l.Extract(item);
         delete item;
       },
       {"-2", "changed"}},
      {"freed elsewhere", [](Items& l) { delete l.Item(1); }, {"-1", "changed"}},
      {"move down", [](Items& l) { l.Move(0, 2); }, {"0>2", "changed"}},
      {"move up", [](Items& l) { l.Move(2, 0); }, {"2>0", "changed"}},
      {"clear", [](Items& l) { l.Clear(); }, {"-2", "-1", "-0", "changed"}},
      {"an item changes", [](Items& l) { l.Item(1)->Changed(); }, {"*1", "changed"}},
      {"in a bracket",
       [](Items& l) {
         l.BeginUpdate();
         l.AddNew();
         l.Delete(0);
         l.EndUpdate();
       },
       {"+3", "-0", "changed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    this->SetUp();
    c.change(*this->list);
    EXPECT_EQ(this->mirror.heard, c.heard);
    EXPECT_EQ(this->mirror.order, this->Order());
  }
}

// An item's change inside its own bracket is told once, when the bracket closes.
TYPED_TEST(ListChange, AnItemsBracketHoldsItsChangeBack) {
  auto* item = this->list->Item(2);
  item->BeginUpdate();
  item->Changed();
  item->Changed();
  EXPECT_TRUE(this->mirror.heard.empty());
  item->EndUpdate();
  EXPECT_EQ(this->mirror.heard, (std::vector<std::string>{"*2", "changed"}));
}

// Copying a list replaces its items: an observer's copy of the order ends as the list's.
TYPED_TEST(ListChange, CopiesEndInTheSourcesOrder) {
  auto source = TypeParam::Make();
  source->AddNew();
  source->CopyFrom(this->list.get());  // the same identities as ours, plus nothing
  source->Move(0, 2);
  source->AddNew();
  this->list->CopyFrom(source.get());
  EXPECT_EQ(this->mirror.order, this->Order());
  this->list->CopyContents(source.get());
  EXPECT_EQ(this->mirror.order, this->Order());
}

// The list's own freeing: every item is told removed before the list's last word.
TYPED_TEST(ListChange, AFreedListToldItsItemsGoing) {
  this->list.reset();
  EXPECT_TRUE(this->mirror.order.empty());
  EXPECT_EQ(this->mirror.heard.back(), "freeing");
}

}  // namespace
