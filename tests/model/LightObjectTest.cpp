// Light objects and their owning lists: ownership, change propagation, the copy protocol,
// creation of new items and the search by identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "model/LightObject.h"
#include "model/SObject.h"

using namespace korvel;

namespace {

// Live instances of the test item classes.
int gLive = 0;

// Item with two fields that counts its live instances: Create raises gLive and the destructor
// lowers it. Tests take a snapshot of the counter and compare it afterwards to see whether a list
// freed, kept or made items.
class TLItem : public TAObject {
  KORVEL_CLASS(TLItem, TAObject)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 73001; }
  ~TLItem() override { --gLive; }
  void SetDefaults() override {
    inherited::SetDefaults();
    value = 7;
    text = "начало";
  }
  void AssignFields(TBObject* source) override {
    inherited::AssignFields(source);
    // The cast gives null for a source that is no TLItem, and the fields then stay as they are. A
    // TLItemEx passes as a TLItem, so copying from the descendant works.
    if (auto* s = As<TLItem>(source)) {
      value = s->value;
      text = s->text;
    }
  }
  int value = 0;
  std::string text;

 protected:
  // Counts only after the inherited construction has succeeded.
  void Create(TBObject* owner) override {
    inherited::Create(owner);
    ++gLive;
  }
};

class TLItemEx : public TLItem {
  KORVEL_CLASS(TLItemEx, TLItem)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 73002; }
  void AssignFields(TBObject* source) override {
    inherited::AssignFields(source);
    // From a plain TLItem the inherited call still takes value and text, while extra keeps what it
    // had.
    if (auto* s = As<TLItemEx>(source)) extra = s->extra;
  }
  int extra = 0;
};

// Derives straight from TAObject, so it is neither ancestor nor descendant of TLItem. Copies
// between the two must raise, and it also serves as an object that cannot observe.
class TLOther : public TAObject {
  KORVEL_CLASS(TLOther, TAObject)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 73003; }
};

// A list of TLItem that also offers TLItemEx, with a field of its own.
class TLList : public TAObjectList {
  KORVEL_CLASS(TLList, TAObjectList)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 73004; }
  void InitList() override {
    inherited::InitList();
    // This class is used by AddNew and InsertNew, while AddNewByCode searches the class list
    // filled below, where 73001 finds TLItem and 73002 finds TLItemEx.
    SetItemClass(TLItem::StaticClass());
    ItemClasses().Add(TLItem::StaticClass());
    ItemClasses().Add(TLItemEx::StaticClass());
  }
  void AssignFields(TBObject* source) override {
    inherited::AssignFields(source);
    // The title travels with the fields and not with the items, which lets a test tell CopyFields
    // from a full copy.
    if (auto* s = As<TLList>(source)) title = s->title;
  }
  std::string title;
};

KORVEL_DEFINE_CLASS(TLItem)
KORVEL_DEFINE_CLASS(TLItemEx)
KORVEL_DEFINE_CLASS(TLOther)
KORVEL_DEFINE_CLASS(TLList)

// Writes "name:operation" into a shared log for every notification.
class LogObserver : public IMObserver {
 public:
  // The log is held by reference and must outlive the observer; several observers may share one
  // log to show the order of their calls.
  LogObserver(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  void ObservedChanged(TBObject* sender, TObserverOperation operation, void*) override {
    log_.push_back(name_ + ":" + std::to_string(operation));
    lastSender = sender;
  }
  TBObject* lastSender = nullptr;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

// Moves ownership from a root pointer to a typed one. The cast is not checked, so the caller must
// know the real class of the object.
template <class T>
std::unique_ptr<T> Downcast(std::unique_ptr<TBObject> object) {
  return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

// Also an unchecked cast: the item at that index must be a TLItem or a descendant.
TLItem* ItemAt(const TAObjectList& list, std::int32_t i) {
  return static_cast<TLItem*>(list.Item(i));
}

// Gives the addresses in list order. Comparing them shows that the very same objects are held, not
// merely equal ones.
std::vector<TAObject*> ItemsOf(const TAObjectList& list) {
  std::vector<TAObject*> items;
  for (std::int32_t i = 0; i < list.Count(); ++i)
    items.push_back(list.Item(i));
  return items;
}

// The default 7 shows that SetDefaults ran, and the item class and the two offered classes show
// that InitList did. The brackets used during construction must be closed again and leave no
// change pending.
TEST(LightObject, ConstructionRunsTheDefaultsAndInitList) {
  EXPECT_EQ(2053u, TAObject::StaticClass()->ClassCode());
  EXPECT_EQ(2054u, TAObjectList::StaticClass()->ClassCode());

  auto item = NewObject<TLItem>();
  EXPECT_EQ(7, item->value);
  EXPECT_EQ(nullptr, item->Container());
  EXPECT_TRUE(item->GetModified());
  EXPECT_FALSE(item->ChangePending());
  EXPECT_EQ(0, item->UpdateCount());

  auto list = NewObject<TLList>();
  EXPECT_EQ(0, list->Count());
  EXPECT_TRUE(list->OwnsItems());
  EXPECT_EQ(TLItem::StaticClass(), list->ItemClass());
  EXPECT_EQ(2u, list->ItemClasses().Count());
  EXPECT_EQ(0, list->UpdateCount());
}

// ---------------------------------------------------------------- ownership

// A list holding three items a, b, c (values 1, 2, 3); a log of the list's notifications.
class LightOwnership : public ::testing::Test {
 protected:
  void SetUp() override {
    list = NewObject<TLList>();
    for (int v = 1; v <= 3; ++v)
      static_cast<TLItem*>(list->AddNew())->value = v;
    a = ItemAt(*list, 0);
    b = ItemAt(*list, 1);
    c = ItemAt(*list, 2);
    // Attached after the three additions, so the log starts empty. The modified flag is cleared
    // for the same reason: adding has set it.
    list->AttachObserver(&listObserver);
    list->SetModified(false);
    // Taken last, with the three items alive, so that a test can write "live - 1" for one freed
    // item.
    live = gLive;
  }
  void TearDown() override {
    // One test destroys the list itself and leaves a null pointer here.
    if (list) list->DetachObserver(&listObserver);
  }

  // Declared before the observer that keeps a reference to it, so that it is destroyed after it.
  Log log;
  LogObserver listObserver{"list", log};
  std::unique_ptr<TLList> list;
  // Borrowed from the list. Once a test has freed an item, its pointer may be compared but not
  // followed.
  TLItem *a = nullptr, *b = nullptr, *c = nullptr;
  int live = 0;
};

TEST_F(LightOwnership, AddAndInsertTakeTheItemAndReportTheChange) {
  // This form of Add takes a raw pointer and the list becomes its owner, so the unique pointer
  // must let go first. It answers the new index, 3 after the items 0 to 2.
  TLItem* raw = NewObject<TLItem>().release();
  EXPECT_EQ(3, list->Add(raw));
  EXPECT_EQ(list.get(), raw->Container());
  EXPECT_TRUE(list->GetModified());
  EXPECT_EQ(Log{"list:0"}, log);

  auto* y = NewObject<TLItem>().release();
  // Inserting at 1 pushes b and c one place back, which gives a, y, b, c, raw.
  list->Insert(1, y);
  EXPECT_EQ((std::vector<TAObject*>{a, y, b, c, raw}), ItemsOf(*list));
  EXPECT_EQ(list.get(), y->Container());
  EXPECT_EQ((Log{"list:0", "list:0"}), log);
}

TEST_F(LightOwnership, DeleteFreesTheItem) {
  Log itemLog;
  LogObserver itemObserver("b", itemLog);
  b->AttachObserver(&itemObserver);
  list->Delete(1);
  EXPECT_EQ(live - 1, gLive);
  // The item tells its own observers that it is being freed (operation 1), while the list reports
  // a plain change. The observer needs no detaching, because b is already gone.
  EXPECT_EQ(Log{"b:1"}, itemLog);
  EXPECT_EQ((std::vector<TAObject*>{a, c}), ItemsOf(*list));
  EXPECT_TRUE(list->GetModified());
  EXPECT_EQ(Log{"list:0"}, log);
}

TEST_F(LightOwnership, ExtractKeepsTheItemAliveWithoutAContainer) {
  EXPECT_EQ(1, list->Extract(b));
  // After Extract the list no longer frees the item, so the test has to take it over. Without this
  // b would leak.
  std::unique_ptr<TAObject> owned(b);
  EXPECT_EQ(nullptr, b->Container());
  EXPECT_EQ(live, gLive);
  EXPECT_EQ((std::vector<TAObject*>{a, c}), ItemsOf(*list));
  EXPECT_TRUE(list->GetModified());
  EXPECT_EQ(Log{"list:0"}, log);

  owned.reset();  // no longer the list's business
  EXPECT_EQ(2, list->Count());
  EXPECT_EQ(Log{"list:0"}, log);

  auto outsider = NewObject<TLItem>();
  // An item that is not in the list answers -1 and causes no report.
  EXPECT_EQ(-1, list->Extract(outsider.get()));
  EXPECT_EQ(Log{"list:0"}, log);
}

TEST_F(LightOwnership, RemoveFreesTheItemAndAnswersItsIndex) {
  EXPECT_EQ(2, list->Remove(c));
  EXPECT_EQ(live - 1, gLive);
  EXPECT_EQ((std::vector<TAObject*>{a, b}), ItemsOf(*list));

  auto outsider = NewObject<TLItem>();
  // The successful Remove above was logged; the log is emptied so that the failed one can be seen
  // to add nothing.
  log.clear();
  EXPECT_EQ(-1, list->Remove(outsider.get()));
  EXPECT_EQ(2, list->Count());
  EXPECT_TRUE(log.empty());
}

TEST_F(LightOwnership, ClearFreesEveryItem) {
  list->Clear();
  EXPECT_EQ(0, list->Count());
  EXPECT_EQ(live - 3, gLive);
  EXPECT_TRUE(list->GetModified());
  // Three items are freed, but the list reports the clearing once.
  EXPECT_EQ(Log{"list:0"}, log);
}

TEST_F(LightOwnership, DestroyingAnItemTakesItOutOfItsList) {
  // The item takes itself out of its container while it is destroyed. Otherwise the list would
  // keep a dangling pointer and free it a second time.
  delete b;
  EXPECT_EQ((std::vector<TAObject*>{a, c}), ItemsOf(*list));
  EXPECT_EQ(live - 1, gLive);
  EXPECT_EQ(Log{"list:0"}, log);
}

TEST_F(LightOwnership, DestroyingTheListFreesItsItems) {
  Log itemLog;
  LogObserver itemObserver("a", itemLog);
  a->AttachObserver(&itemObserver);
  // TearDown cannot detach from a list that no longer exists, so it is done here.
  list->DetachObserver(&listObserver);
  list.reset();
  EXPECT_EQ(live - 3, gLive);
  EXPECT_EQ(Log{"a:1"}, itemLog);
}

TEST_F(LightOwnership, ExchangeAndMoveReorder) {
  // Exchange swaps two places: a, b, c becomes c, b, a. Move takes the item out and puts it back
  // at the target index, so moving 0 to 2 gives b, a, c and moving 2 to 0 gives c, b, a again.
  list->Exchange(0, 2);
  EXPECT_EQ((std::vector<TAObject*>{c, b, a}), ItemsOf(*list));
  list->Move(0, 2);
  EXPECT_EQ((std::vector<TAObject*>{b, a, c}), ItemsOf(*list));
  list->Move(2, 0);
  EXPECT_EQ((std::vector<TAObject*>{c, b, a}), ItemsOf(*list));
  EXPECT_TRUE(list->GetModified());
  EXPECT_EQ((Log{"list:0", "list:0", "list:0"}), log);
}

// With three items the valid indexes are 0 to 2, so 3 and -1 are tried in both positions. The
// index has to be checked before anything happens: the order, the live count and the empty log
// show that no half-done change remains.
TEST_F(LightOwnership, IndexesOutOfRangeRaiseAndChangeNothing) {
  const std::vector<std::function<void()>> calls = {
      [&] { list->Exchange(0, 3); }, [&] { list->Exchange(-1, 0); }, [&] { list->Move(0, 3); },
      [&] { list->Move(3, 0); },     [&] { list->Delete(3); },       [&] { list->Delete(-1); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_THROW(calls[i](), std::out_of_range) << "call " << i;
    EXPECT_EQ((std::vector<TAObject*>{a, b, c}), ItemsOf(*list)) << "call " << i;
  }
  EXPECT_EQ(live, gLive);
  EXPECT_TRUE(log.empty());
}

TEST(LightOwnershipShared, AListThatDoesNotOwnItsItemsLeavesThemAlone) {
  auto x = NewObject<TLItem>();
  auto y = NewObject<TLItem>();
  const int live = gLive;
  auto list = NewObject<TAObjectList>();
  // The items belong to x and y in this test. The list gets bare pointers, does not become their
  // container, and Delete, Clear and its destructor drop the pointers without freeing anything.
  list->SetOwnsItems(false);
  list->Add(x.get());
  list->Add(y.get());
  EXPECT_EQ(nullptr, x->Container());
  list->Delete(0);
  EXPECT_EQ(live, gLive);
  EXPECT_EQ(1, list->Count());
  list->Clear();
  EXPECT_EQ(live, gLive);
  // Added again so that the list is not empty when it is destroyed.
  list->Add(x.get());
  list.reset();
  EXPECT_EQ(live, gLive);
}

// ---------------------------------------------------------------- change propagation

TEST(LightNotification, AnItemChangeReachesItsObserversThenItsListsUpwards) {
  Log log;
  LogObserver itemObserver("item", log), innerObserver("inner", log), outerObserver("outer", log);
  auto outer = NewObject<TAObjectList>();
  // This form of Add takes the unique pointer and returns the raw one, not an index; the object
  // now belongs to the outer list.
  auto* inner = static_cast<TLList*>(outer->Add(NewObject<TLList>()));
  auto* item = static_cast<TLItem*>(inner->AddNew());
  item->AttachObserver(&itemObserver);
  inner->AttachObserver(&innerObserver);
  outer->AttachObserver(&outerObserver);

  item->Changed();
  EXPECT_EQ((Log{"item:0", "inner:0", "outer:0"}), log);
  EXPECT_EQ(item, itemObserver.lastSender);
  // Each level reports itself as the sender: the inner list's observer is told of the list, not of
  // the item that changed.
  EXPECT_EQ(inner, innerObserver.lastSender);

  item->DetachObserver(&itemObserver);
  inner->DetachObserver(&innerObserver);
  outer->DetachObserver(&outerObserver);
}

TEST(LightNotification, NestedBracketsReportOnceAtTheOutermostEndUpdate) {
  Log log;
  LogObserver itemObserver("item", log), listObserver("list", log), outerObserver("outer", log);
  auto outer = NewObject<TAObjectList>();
  auto* list = static_cast<TLList*>(outer->Add(NewObject<TLList>()));
  auto* item = static_cast<TLItem*>(list->AddNew());
  item->AttachObserver(&itemObserver);
  list->AttachObserver(&listObserver);
  outer->AttachObserver(&outerObserver);

  // The list is at depth 2 when the item and the list change. Three changes are noted as one
  // pending change; the first EndUpdate only lowers the depth to 1, and the second sends one
  // report to the list's observers and then one to the outer list.
  list->BeginUpdate();
  list->BeginUpdate();
  item->Changed();  // the item is not updating: its observers hear at once
  item->Changed();
  list->Changed();
  EXPECT_EQ((Log{"item:0", "item:0"}), log);
  EXPECT_TRUE(list->ChangePending());
  list->EndUpdate();
  EXPECT_EQ((Log{"item:0", "item:0"}), log);
  list->EndUpdate();
  EXPECT_EQ((Log{"item:0", "item:0", "list:0", "outer:0"}), log);
  EXPECT_FALSE(list->ChangePending());

  log.clear();
  list->BeginUpdate();
  list->EndUpdate();  // nothing changed: nothing reported
  EXPECT_TRUE(log.empty());

  item->DetachObserver(&itemObserver);
  list->DetachObserver(&listObserver);
  outer->DetachObserver(&outerObserver);
}

TEST(LightNotification, ObserversAreCalledLastAttachedFirst) {
  Log log;
  LogObserver first("first", log), second("second", log), third("third", log);
  auto item = NewObject<TLItem>();
  item->AttachObserver(&first);
  item->AttachObserver(&second);
  item->AttachObserver(&third);
  // Called directly instead of through Changed, so just the order of the observers is tested.
  item->NotifyObservers(opChanged);
  EXPECT_EQ((Log{"third:0", "second:0", "first:0"}), log);

  item->DetachObserver(&second);
  item->DetachObserver(&second);  // not attached any more: ignored
  item->DetachObserver(&first);
  // The observer list lives as long as one observer is attached and is freed with the last one.
  EXPECT_TRUE(item->Observers().Exists());
  item->DetachObserver(&third);
  EXPECT_FALSE(item->Observers().Exists());
}

TEST(LightNotification, OnlyObserversCanBeAttached) {
  auto item = NewObject<TLItem>();
  auto other = NewObject<TLOther>();
  try {
    item->AttachObserver(other.get());
    FAIL() << "no error";
  } catch (const EObserverError& e) {
    EXPECT_EQ("\"TLOther\" is not an observer", e.Message());
  }
  EXPECT_THROW(item->DetachObserver(other.get()), EObserverError);
  // A refused attachment must not leave an empty observer list behind.
  EXPECT_FALSE(item->Observers().Exists());

  auto managed = NewObject<TSObject>();  // an object of the managed branch is an observer
  item->AttachObserver(static_cast<TBObject*>(managed.get()));
  EXPECT_EQ(1u, item->Observers().Count());
  item->Changed();
  item->DetachObserver(static_cast<TBObject*>(managed.get()));
  EXPECT_FALSE(item->Observers().Exists());
}

// ---------------------------------------------------------------- copy protocol

TEST(LightCopy, CopyContentsCopiesFieldsKeepsIdentityAndReportsTheChange) {
  auto source = NewObject<TLItem>();
  source->value = 41;
  source->text = "копия";
  auto target = NewObject<TLItem>();
  const TGUID guid = target->ObjectGUID();
  // New objects are modified already, so the flag is cleared to show that the copy sets it.
  target->SetModified(false);
  Log log;
  LogObserver observer("target", log);
  target->AttachObserver(&observer);

  target->CopyContents(source.get());
  EXPECT_EQ(41, target->value);
  EXPECT_EQ("копия", target->text);
  EXPECT_EQ(guid, target->ObjectGUID());
  EXPECT_TRUE(target->GetModified());
  EXPECT_EQ(Log{"target:0"}, log);

  source->value = 42;
  // CopyFrom copies the contents like CopyContents but also takes over the identity of the source,
  // so the two GUIDs are equal from here on.
  target->CopyFrom(source.get());
  EXPECT_EQ(42, target->value);
  EXPECT_EQ(source->ObjectGUID(), target->ObjectGUID());
  target->DetachObserver(&observer);
}

TEST(LightCopy, CopyFieldsLeavesTheItemsAlone) {
  auto source = NewObject<TLList>();
  source->title = "Источник";
  source->AddNew();
  auto target = NewObject<TLList>();
  // The item address is remembered, because the list must still hold this same object afterwards
  // and not the source's item or a copy.
  auto* kept = target->AddNew();
  const TGUID guid = target->ObjectGUID();
  target->CopyFields(source.get());
  EXPECT_EQ("Источник", target->title);
  EXPECT_EQ((std::vector<TAObject*>{kept}), ItemsOf(*target));
  EXPECT_EQ(guid, target->ObjectGUID());
}

TEST(LightCopy, AlongTheClassLineBothWaysUnrelatedClassesRaise) {
  using Make = std::function<std::unique_ptr<TAObject>()>;
  // Factories instead of objects, since each pair runs through three operations and a copy changes
  // its target.
  const Make item = [] { return std::unique_ptr<TAObject>(NewObject<TLItem>()); };
  const Make itemEx = [] { return std::unique_ptr<TAObject>(NewObject<TLItemEx>()); };
  const Make other = [] { return std::unique_ptr<TAObject>(NewObject<TLOther>()); };
  const Make list = [] { return std::unique_ptr<TAObject>(NewObject<TLList>()); };
  struct Case {
    Make target;
    Make source;
    const char* error;  // none: the copy works
  };
  const Case cases[] = {
      {item, itemEx, nullptr},
      {itemEx, item, nullptr},
      {item, other, "Cannot assign a TLOther to a TLItem."},
      {other, itemEx, "Cannot assign a TLItemEx to a TLOther."},
      {list, item, "Cannot assign a TLItem to a TLList."},
  };
  using Op = void (TBObject::*)(TBObject*);
  // The three operations must agree on which classes may be copied, so the same table of cases is
  // run through pointers to them.
  const std::pair<const char*, Op> ops[] = {{"CopyContents", &TBObject::CopyContents},
                                            {"CopyFields", &TBObject::CopyFields},
                                            {"CopyFrom", &TBObject::CopyFrom}};
  for (const auto& [opName, op] : ops) {
    for (const auto& c : cases) {
      auto target = c.target();
      auto source = c.source();
      // Differs from the default 7, so the target's value tells whether the copy took place.
      if (auto* s = As<TLItem>(source.get())) s->value = 99;
      SCOPED_TRACE(std::string(opName) + ": " + std::string(target->ClassName()) + " <- " +
                   std::string(source->ClassName()));
      target->SetModified(false);
      const TGUID guid = target->ObjectGUID();
      Log log;
      LogObserver observer("target", log);
      target->AttachObserver(&observer);
      if (c.error) {
        try {
          (target.get()->*op)(source.get());
          // Unlike FAIL this does not leave the test, so the observer is still detached and the
          // remaining cases run.
          ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
          EXPECT_EQ(c.error, e.Message());
        }
        // The classes must be checked before the target is touched: identity, flag, log and value
        // are as they were before the call.
        EXPECT_EQ(guid, target->ObjectGUID());
        EXPECT_FALSE(target->GetModified());
        EXPECT_TRUE(log.empty());
        if (auto* t = As<TLItem>(target.get())) {
          EXPECT_EQ(7, t->value);
        }
      } else {
        (target.get()->*op)(source.get());
        // The cast cannot give null here, since both cases without an error have a TLItem or its
        // descendant as target.
        EXPECT_EQ(99, As<TLItem>(target.get())->value);
        EXPECT_TRUE(target->GetModified());
        EXPECT_EQ(Log{"target:0"}, log);
      }
      target->DetachObserver(&observer);
    }
  }
}

TEST(LightCopy, CopyFromItselfOrFromOutsideTheBranchDoesNothing) {
  auto item = NewObject<TLItem>();
  item->SetModified(false);
  Log log;
  LogObserver observer("item", log);
  item->AttachObserver(&observer);
  auto managed = NewObject<TSObject>();
  const TGUID guid = item->ObjectGUID();
  // The three sources are the item itself, an object of the managed branch and null. None of them
  // raises, unlike an unrelated class of the light branch, which is refused with an error.
  for (TBObject* source :
       {static_cast<TBObject*>(item.get()), static_cast<TBObject*>(managed.get()),
        static_cast<TBObject*>(nullptr)}) {
    item->CopyContents(source);
    item->CopyFields(source);
    item->CopyFrom(source);
  }
  EXPECT_EQ(guid, item->ObjectGUID());
  EXPECT_FALSE(item->GetModified());
  EXPECT_TRUE(log.empty());
  item->DetachObserver(&observer);
}

TEST(LightCopy, DuplicateHasANewIdentityCloneTheSame) {
  auto list = NewObject<TLList>();
  // The code 73002 makes the list build a TLItemEx, so the cast holds.
  auto* item = static_cast<TLItemEx*>(list->AddNewByCode(73002));
  item->value = 5;
  item->extra = 6;

  auto dup = item->Duplicate(nullptr);
  auto clone = item->CloneWithIdentity(nullptr);
  for (TBObject* copy : {dup.get(), clone.get()}) {
    auto* c = As<TLItemEx>(copy);
    ASSERT_NE(nullptr, c);
    // The copy is made from the real class of the item, so the descendant's extra is not lost
    // although the calls return a more general type.
    EXPECT_EQ(TLItemEx::StaticClass(), c->ClassType());
    EXPECT_EQ(5, c->value);
    EXPECT_EQ(6, c->extra);
    EXPECT_EQ(nullptr, c->Container());
  }
  EXPECT_NE(item->ObjectGUID(), dup->ObjectGUID());
  EXPECT_EQ(item->ObjectGUID(), clone->ObjectGUID());
}

// ---------------------------------------------------------------- copying lists

// A source list whose items are TLItem 1 and TLItemEx 2, offering TLItemEx only.
std::unique_ptr<TLList> MakeSource() {
  auto source = NewObject<TLList>();
  source->title = "Источник";
  // Both items are added while the list still offers both classes. Narrowing it first would make
  // the code 73001 unknown and AddNewByCode would raise.
  static_cast<TLItem*>(source->AddNewByCode(73001))->value = 1;
  static_cast<TLItem*>(source->AddNewByCode(73002))->value = 2;
  source->SetItemClass(TLItemEx::StaticClass());
  source->ItemClasses().Clear();
  source->ItemClasses().Add(TLItemEx::StaticClass());
  return source;
}

TEST(LightListCopy, CopyContentsReplacesTheItemsByDuplicates) {
  auto source = MakeSource();
  auto target = NewObject<TLList>();
  target->AddNew();
  // Counts the two source items and the one old target item, three in all; after the copy there
  // are four.
  const int live = gLive;

  target->CopyContents(source.get());
  EXPECT_EQ(live - 1 + 2, gLive);  // the old item freed, two duplicates made
  EXPECT_EQ("Источник", target->title);
  EXPECT_EQ(TLItemEx::StaticClass(), target->ItemClass());
  // The class settings are replaced, not merged: the target's own two offered classes give way to
  // the source's single one.
  ASSERT_EQ(1u, target->ItemClasses().Count());
  EXPECT_EQ(TLItemEx::StaticClass(), target->ItemClasses().Item(0));
  ASSERT_EQ(2, target->Count());
  for (std::int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TAObject* copy = target->Item(i);
    TAObject* original = source->Item(i);
    EXPECT_NE(original, copy);
    // A duplicate has the class of its original. The first item stays a TLItem although the
    // target's item class is TLItemEx by now.
    EXPECT_EQ(original->ClassType(), copy->ClassType());
    EXPECT_EQ(ItemAt(*source, i)->value, ItemAt(*target, i)->value);
    EXPECT_NE(original->ObjectGUID(), copy->ObjectGUID());
    EXPECT_EQ(target.get(), copy->Container());
    EXPECT_EQ(source.get(), original->Container());
  }
}

TEST(LightListCopy, CopyFromKeepsTheSurvivingItemsInTheSourceOrder) {
  auto target = NewObject<TLList>();
  for (int v = 1; v <= 3; ++v)
    static_cast<TLItem*>(target->AddNew())->value = v;
  TLItem* a = ItemAt(*target, 0);
  TLItem* b = ItemAt(*target, 1);
  TLItem* c = ItemAt(*target, 2);
  Log log;
  LogObserver bObserver("b", log);
  b->AttachObserver(&bObserver);

  // The source: the same items in another order, b gone, a changed, d new.
  auto source = Downcast<TLList>(target->CloneWithIdentity(nullptr));
  // The clone's items carry the identities of a, b and c, by which the copy matches them. Removing
  // the second leaves a', c'; with d appended the order is a', c', d before the moves.
  source->Remove(source->Item(1));
  ItemAt(*source, 0)->value = 100;
  auto* d = static_cast<TLItem*>(source->AddNewByCode(73002));
  d->value = 4;
  source->Move(1, 0);  // c', a', d
  source->Move(2, 1);  // c', d, a'
  const int live = gLive;

  target->CopyFrom(source.get());
  ASSERT_EQ(3, target->Count());
  // Matched items stay the same objects and only receive new field values, so pointers to a and c
  // held elsewhere remain valid.
  EXPECT_EQ(c, target->Item(0));
  EXPECT_EQ(a, target->Item(2));
  EXPECT_EQ(100, a->value);
  EXPECT_EQ(3, c->value);
  // An item without a match is cloned with its identity and its class, so a later copy from the
  // same source would find it again.
  TAObject* newD = target->Item(1);
  EXPECT_NE(d, newD);
  EXPECT_EQ(TLItemEx::StaticClass(), newD->ClassType());
  EXPECT_EQ(d->ObjectGUID(), newD->ObjectGUID());
  EXPECT_EQ(4, ItemAt(*target, 1)->value);
  for (TAObject* item : ItemsOf(*target))
    EXPECT_EQ(target.get(), item->Container());
  EXPECT_EQ(Log{"b:1"}, log);  // b was freed
  EXPECT_EQ(live, gLive);      // one freed, one cloned
  EXPECT_EQ(source->ObjectGUID(), target->ObjectGUID());
}

TEST(LightListCopy, OfTwoItemsWithOneIdentityTheFirstIsKept) {
  auto target = NewObject<TLList>();
  TLItem* first = static_cast<TLItem*>(target->AddNew());
  TLItem* second = static_cast<TLItem*>(target->AddNew());
  // Forces two items with one identity, which separate construction would not give. The source
  // holds one item with that identity, so the second target item has no partner and is freed.
  second->SetObjectGUID(first->ObjectGUID());
  auto source = NewObject<TLList>();
  source->Add(first->CloneWithIdentity(nullptr));
  const int live = gLive;

  target->CopyFrom(source.get());
  EXPECT_EQ((std::vector<TAObject*>{first}), ItemsOf(*target));
  EXPECT_EQ(live - 1, gLive);
}

TEST(LightListCopy, AListThatDoesNotOwnItsItemsSharesTheSourceItems) {
  auto source = MakeSource();
  const std::vector<TAObject*> sourceItems = ItemsOf(*source);
  for (bool withIdentity : {false, true}) {
    SCOPED_TRACE(withIdentity ? "CopyFrom" : "CopyContents");
    auto target = NewObject<TLList>();
    target->SetOwnsItems(false);
    const int live = gLive;
    // Either way the target takes the source's own pointers instead of copies. The source stays
    // their container, and the target can be destroyed after each pass without freeing them.
    if (withIdentity)
      target->CopyFrom(source.get());
    else
      target->CopyContents(source.get());
    EXPECT_EQ(sourceItems, ItemsOf(*target));
    EXPECT_EQ(live, gLive);
    for (TAObject* item : sourceItems)
      EXPECT_EQ(source.get(), item->Container());
    EXPECT_EQ(TLItemEx::StaticClass(), target->ItemClass());
  }
}

TEST(LightListCopy, AFailingItemCopyLeavesTheListSound) {
  auto target = NewObject<TLList>();
  TAObject* x = target->AddNew();
  TAObject* y = target->AddNew();
  auto source = NewObject<TAObjectList>();
  auto* foreign = source->Add(NewObject<TLOther>());
  // The matching identity makes the copy choose x as the target for the foreign item, and copying
  // between these classes raises in the middle of the work.
  foreign->SetObjectGUID(x->ObjectGUID());  // same identity, unrelated class
  const int live = gLive;

  EXPECT_THROW(target->CopyFrom(source.get()), EConvertError);
  EXPECT_EQ(0, target->UpdateCount());
  EXPECT_EQ(live, gLive);
  const std::vector<TAObject*> items = ItemsOf(*target);
  // The order after a failure is left open, so the items are counted rather than compared in
  // sequence. A lost item would leak and one listed twice would be freed twice, so both must be
  // there exactly once.
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(1, std::count(items.begin(), items.end(), x));
  EXPECT_EQ(1, std::count(items.begin(), items.end(), y));
  for (TAObject* item : items)
    EXPECT_EQ(target.get(), item->Container());
}

// ---------------------------------------------------------------- new items

TEST(LightNewItems, AddNewInsertNewAndAddNewByCodeMakeItemsOfTheirClass) {
  auto list = NewObject<TLList>();
  TAObject* last = list->AddNew();
  // Goes in front of the item made before it, hence the names: first stands at 0 and last at 1.
  TAObject* first = list->InsertNew(0);
  // AddNew uses the list's single item class, while this call picks a class from the offered ones
  // by its code.
  TAObject* ex = list->AddNewByCode(73002);
  TAObject* plain = list->AddNewByCode(73001);
  EXPECT_EQ((std::vector<TAObject*>{first, last, ex, plain}), ItemsOf(*list));
  EXPECT_EQ(TLItem::StaticClass(), first->ClassType());
  EXPECT_EQ(TLItemEx::StaticClass(), ex->ClassType());
  EXPECT_EQ(TLItem::StaticClass(), plain->ClassType());
  for (TAObject* item : ItemsOf(*list)) {
    EXPECT_EQ(list.get(), item->Container());
    EXPECT_EQ(7, static_cast<TLItem*>(item)->value);  // constructed with defaults
  }
}

TEST(LightNewItems, WithoutASuitableClassTheListRaisesAndStaysAsItWas) {
  struct Case {
    const char* label;
    std::function<void(TAObjectList&)> prepare;
    std::function<void(TAObjectList&)> call;
  };
  // The plain TAObjectList is used because it has no item class of its own, unlike TLList. In the
  // last two cases a class is present, and TSObject does answer 2048, but it is outside the light
  // branch and is refused with the same error.
  const Case cases[] = {
      {"AddNew without item class", [](TAObjectList&) {}, [](TAObjectList& l) { l.AddNew(); }},
      {"InsertNew without item class", [](TAObjectList&) {},
       [](TAObjectList& l) { l.InsertNew(0); }},
      {"AddNewByCode with an unknown code",
       [](TAObjectList& l) { l.ItemClasses().Add(TLItem::StaticClass()); },
       [](TAObjectList& l) { l.AddNewByCode(73002); }},
      {"AddNewByCode with an empty class list", [](TAObjectList&) {},
       [](TAObjectList& l) { l.AddNewByCode(73001); }},
      {"AddNewByCode of a class outside the branch",
       [](TAObjectList& l) { l.ItemClasses().Add(TSObject::StaticClass()); },
       [](TAObjectList& l) { l.AddNewByCode(2048); }},
      {"AddNew of a class outside the branch",
       [](TAObjectList& l) { l.SetItemClass(TSObject::StaticClass()); },
       [](TAObjectList& l) { l.AddNew(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto list = NewObject<TAObjectList>();
    // A finished item can be added without an item class; the class is needed only when the list
    // has to make the item itself.
    TAObject* kept = list->Add(NewObject<TLItem>());
    c.prepare(*list);
    // Done after the preparation, so that the flag, the log and the live count show the effect of
    // the failing call alone.
    list->SetModified(false);
    Log log;
    LogObserver observer("list", log);
    list->AttachObserver(&observer);
    const int live = gLive;
    try {
      c.call(*list);
      ADD_FAILURE() << "no error";
    } catch (const EMObject& e) {
      EXPECT_EQ("Не задан класс элемента списка", e.Message());
    }
    EXPECT_EQ((std::vector<TAObject*>{kept}), ItemsOf(*list));
    EXPECT_EQ(live, gLive);
    EXPECT_FALSE(list->GetModified());
    EXPECT_TRUE(log.empty());
    list->DetachObserver(&observer);
  }
}

// ---------------------------------------------------------------- identity, modified, reset

TEST(LightList, FindByGUIDLooksAtTheListAndItsItems) {
  auto list = NewObject<TAObjectList>();
  TAObject* item = list->Add(NewObject<TLItem>());
  auto* inner = list->Add(NewObject<TLList>());
  TAObject* nested = inner->AddNew();
  // The list's own identity is found too, so the result may be the list and not one of its items.
  EXPECT_EQ(list.get(), list->FindByGUID(list->ObjectGUID()));
  EXPECT_EQ(item, list->FindByGUID(item->ObjectGUID()));
  EXPECT_EQ(inner, list->FindByGUID(inner->ObjectGUID()));
  EXPECT_EQ(nullptr, list->FindByGUID(nested->ObjectGUID()));  // direct items only
  EXPECT_EQ(nullptr, list->FindByGUID(NewGUID()));
}

TEST(LightList, AListIsModifiedWhileAnyItemIs) {
  auto list = NewObject<TLList>();
  TAObject* a = list->AddNew();
  TAObject* b = list->AddNew();
  // The new items are modified at first. Clearing the flag on the list reaches down to them,
  // otherwise the list would still answer true because of its items.
  list->SetModified(false);
  EXPECT_FALSE(list->GetModified());
  EXPECT_FALSE(a->GetModified());
  EXPECT_FALSE(b->GetModified());

  // The list's own flag is still clear, so its answer comes from asking the items.
  b->SetModified(true);
  EXPECT_TRUE(list->GetModified());
  list->SetModified(false);
  EXPECT_FALSE(b->GetModified());

  list->SetModified(true);  // setting the flag leaves the items alone
  EXPECT_FALSE(a->GetModified());
}

TEST(LightList, ResetDefaultsResetsTheListAndEveryItem) {
  auto list = NewObject<TLList>();
  for (int v = 1; v <= 2; ++v)
    static_cast<TLItem*>(list->AddNew())->value = v * 10;
  list->SetModified(false);
  Log log;
  LogObserver observer("list", log);
  list->AttachObserver(&observer);

  // The values 10 and 20 both return to 7, so the reset reaches the items and does not remove
  // them.
  list->ResetDefaults();
  EXPECT_EQ(7, ItemAt(*list, 0)->value);
  EXPECT_EQ(7, ItemAt(*list, 1)->value);
  EXPECT_TRUE(list->GetModified());
  // The number of reports is left open here; the test needs at least one, and closed brackets
  // afterwards.
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(0, list->UpdateCount());
  list->DetachObserver(&observer);
}

}  // namespace
