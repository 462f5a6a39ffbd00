// Identity, class references, the copy protocol, update brackets and observers.
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "base/Errors.h"

using namespace korvel;
using namespace korvel::test;

// Checks the managed object classes through the small classes of TestClasses.h: class references,
// identity, copying, update brackets, observers, and recovery after a failure. Each test builds
// its own objects with NewObject, makes a few calls and compares the resulting state and the
// notifications that a Recorder collected. TTestFailing is steered by static flags shared by the
// tests, so a test that sets one must clear it again. Recorders are attached by address and must
// be detached before they go out of scope, unless the observed object dies first.
TEST(ClassReference, ClassFunctionsAnswerForTheMostDerivedClass) {
  EXPECT_EQ(2048u, TBObject::StaticClass()->ClassCode());
  // TSObject answers the same code as the root, so a class code alone does not identify one class.
  EXPECT_EQ(2048u, TSObject::StaticClass()->ClassCode());
  EXPECT_EQ(2049u, TMObject::StaticClass()->ClassCode());
  EXPECT_EQ(2050u, TMObjectList::StaticClass()->ClassCode());
  EXPECT_EQ(70002u, TTestItemEx::StaticClass()->ClassCode());
  EXPECT_EQ("TTestItemEx", TTestItemEx::StaticClass()->ClassName());
  EXPECT_EQ(TTestItem::StaticClass(), TTestItemEx::StaticClass()->ClassParent());
  EXPECT_TRUE(TTestItemEx::StaticClass()->InheritsFrom(TMObject::StaticClass()));
  EXPECT_FALSE(TMObject::StaticClass()->InheritsFrom(TTestItem::StaticClass()));

  // Not redefined: inherited by name lookup; redefined: the own answer.
  auto ex = static_cast<TMObjectClass>(TTestItemEx::StaticClass());
  EXPECT_EQ("Файл", ex->TextTemplate(1));
  EXPECT_EQ("TestItemEx", ex->TextTemplate(0));
  EXPECT_EQ("MObject", NewObject<TMObject>()->GetName());
  // A class function asked through another answers for the class asked.
  auto plain = static_cast<TMObjectClass>(TTestPlain::StaticClass());
  EXPECT_FALSE(plain->SavesSubItemLists());

  // The virtual constructor makes the exact class and runs its construction chain.
  std::unique_ptr<TBObject> made = TTestItemEx::StaticClass()->Create(nullptr);
  EXPECT_EQ(TTestItemEx::StaticClass(), made->ClassType());
  // The 7 is the default value of the item, the proof that the defaults ran although the object
  // was made through a class reference.
  EXPECT_EQ(7, static_cast<TTestItemEx*>(made.get())->value);
  EXPECT_EQ(osIdle, static_cast<TSObject*>(made.get())->State());
}

// Code 2048 is refused although the ancestors TBObject and TSObject both answer it. Descendants do
// not count either: TTestItem does not have the 70002 of TTestItemEx, nor the 2050 of the list
// class, which is off its line.
TEST(ClassReference, ClassHasCodeWalksAncestorsBelowTheRoot) {
  EXPECT_TRUE(TBObject::ClassHasCode(TTestItemEx::StaticClass(), 70001));
  EXPECT_TRUE(TBObject::ClassHasCode(TTestItemEx::StaticClass(), 2049));
  EXPECT_FALSE(TBObject::ClassHasCode(TTestItemEx::StaticClass(), 2048));
  EXPECT_FALSE(TBObject::ClassHasCode(TTestItem::StaticClass(), 70002));
  EXPECT_FALSE(TBObject::ClassHasCode(TTestItem::StaticClass(), 2050));
}

// A new object counts as modified from the start, yet construction must leave no bracket open and
// the state idle.
TEST(Identity, NewObjectsAreModifiedWithDistinctGuids) {
  auto a = NewObject<TSObject>();
  auto b = NewObject<TSObject>();
  EXPECT_NE(a->ObjectGUID(), b->ObjectGUID());
  EXPECT_FALSE(a->ObjectGUID().IsNull());
  EXPECT_TRUE(a->GetModified());
  EXPECT_EQ(0, a->UpdateCount());
  EXPECT_EQ(osIdle, a->State());
}

TEST(Copy, CloneKeepsIdentityDuplicateMakesNewOne) {
  auto list = NewObject<TTestLayer>();
  auto* item = static_cast<TTestItem*>(list->AddNew());
  item->value = 42;
  item->SetName("Точки");
  item->SetComment("примечание");

  // Both copy calls return a pointer to the root class. The raw pointer is released and wrapped
  // again at once, so ownership passes to the typed pointer.
  auto clone = std::unique_ptr<TTestItem>(
      static_cast<TTestItem*>(item->CloneWithIdentity(nullptr).release()));
  auto dup =
      std::unique_ptr<TTestItem>(static_cast<TTestItem*>(item->Duplicate(nullptr).release()));
  EXPECT_EQ(item->ObjectGUID(), clone->ObjectGUID());
  EXPECT_NE(item->ObjectGUID(), dup->ObjectGUID());
  for (TTestItem* copy : {clone.get(), dup.get()}) {
    EXPECT_EQ(42, copy->value);
    EXPECT_EQ("Точки", copy->GetName());
    EXPECT_EQ("примечание", copy->GetComment());
    EXPECT_EQ(list.get(), copy->Owner());  // no owner given: the source's owner
    // Having an owner does not put a copy into the list: it has no container, and the test's own
    // pointer frees it.
    EXPECT_EQ(nullptr, copy->Container());
  }
}

TEST(Copy, AlongTheClassLineWorksBothWaysSiblingsRaise) {
  auto base = NewObject<TTestItem>();
  auto derived = NewObject<TTestItemEx>();
  base->value = 1;
  derived->value = 2;
  derived->CopyFrom(base.get());
  EXPECT_EQ(1, derived->value);
  EXPECT_EQ(base->ObjectGUID(), derived->ObjectGUID());
  derived->value = 3;
  // Copying from a descendant to its ancestor works too; the ancestor takes the fields it knows,
  // here the 3.
  base->CopyContents(derived.get());
  EXPECT_EQ(3, base->value);

  auto other = NewObject<TTestOther>();
  // The refusal must come before anything is taken over, so the identity and the value 3 are
  // compared after the error.
  const TGUID before = base->ObjectGUID();
  try {
    base->CopyFrom(other.get());
    FAIL() << "no conversion error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ("Cannot assign a TTestOther to a TTestItem.", e.what());
  }
  EXPECT_EQ(before, base->ObjectGUID());
  EXPECT_EQ(3, base->value);

  // Itself, or an object outside the branch: nothing at all.
  base->SetModified(false);
  base->CopyFrom(base.get());
  auto light = NewObject<TAObject>();
  base->CopyContents(light.get());
  EXPECT_FALSE(base->GetModified());
}

TEST(Copy, FailingCopyRestoresState) {
  auto a = NewObject<TTestFailing>();
  auto b = NewObject<TTestFailing>();
  TTestFailing::failAssign = true;
  // The exception leaves in the middle of the copy. If the bracket were not closed on the way out,
  // the update count would stay above zero and later changes would remain pending.
  EXPECT_THROW(a->CopyFrom(b.get()), std::runtime_error);
  // EXPECT_THROW does not end the test when it fails, so this reset is reached and later tests do
  // not inherit the flag.
  TTestFailing::failAssign = false;
  EXPECT_EQ(osIdle, a->State());
  EXPECT_EQ(0, a->UpdateCount());
}

TEST(Construction, FailingConstructorDestroysThePartlyBuiltObject) {
  TTestFailing::destroyed = 0;
  TTestFailing::failConstruct = true;
  auto list = NewObject<TTestLayer>();
  // The class has to be offered by the list, so that code 70008 is found and the error comes from
  // the constructor.
  list->ItemClasses().Add(TTestFailing::StaticClass());
  EXPECT_THROW(TTestFailing::StaticClass()->Create(list.get()), std::runtime_error);
  EXPECT_THROW(list->AddNewByCode(70008), std::runtime_error);
  TTestFailing::failConstruct = false;
  // Two failed constructions, one through Create and one through AddNewByCode, give two destructor
  // runs. The list stays empty because a half-built item never gets into it.
  EXPECT_EQ(2, TTestFailing::destroyed);
  EXPECT_EQ(0, list->Count());
}

TEST(Notification, NestedBracketsReportOnceToObserversAndOwner) {
  auto owner = NewObject<TTestLayer>();
  // The item only has the list as owner and is not added to it, so the reports counted below
  // travel through ownership.
  auto item = NewObject<TTestItem>(owner.get());
  Recorder ownerSeen, itemSeen;
  owner->AttachObserver(&ownerSeen);
  item->AttachObserver(&itemSeen);

  item->BeginUpdate();
  item->BeginUpdate();
  item->Changed();
  item->Changed();
  // The depth falls from 2 to 1, so nothing is sent yet. The second EndUpdate brings it to 0 and
  // turns three calls of Changed into one report.
  item->EndUpdate();
  item->Changed();
  EXPECT_EQ(0, itemSeen.Count(0));
  item->EndUpdate();
  EXPECT_EQ(1, itemSeen.Count(0));
  EXPECT_EQ(1, ownerSeen.Count(0));
  EXPECT_FALSE(item->ChangePending());

  // Outside a bracket every change is reported at once.
  item->Changed();
  EXPECT_EQ(2, itemSeen.Count(0));
  EXPECT_EQ(2, ownerSeen.Count(0));
  // The recorders were declared after the objects and are destroyed before them. Left attached,
  // they would be called by the dying objects when they no longer exist.
  item->DetachObserver(&itemSeen);
  owner->DetachObserver(&ownerSeen);
}

TEST(Notification, ObserversAreCalledLastFirstAndTheListIsFreedWhenEmpty) {
  auto item = NewObject<TTestItem>();
  std::vector<std::string> order;
  Recorder a, b, c;
  a.name = "a", b.name = "b", c.name = "c";
  // One log for the three recorders makes the order of their calls visible.
  a.log = b.log = c.log = &order;
  item->AttachObserver(&a);
  item->AttachObserver(&b);
  item->AttachObserver(&c);
  item->NotifyObservers(opChanged);
  EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), order);
  item->DetachObserver(&b);
  item->DetachObserver(&a);
  EXPECT_TRUE(item->Observers().Exists());
  item->DetachObserver(&c);
  EXPECT_FALSE(item->Observers().Exists());
}

TEST(Notification, ObserversHearTheFreeingOfTheirSubject) {
  // Declared outside the block so that it outlives the item, which sends operation 1 while it is
  // being freed.
  Recorder seen;
  TBObject* sender = nullptr;
  {
    auto item = NewObject<TTestItem>();
    // Kept for comparing addresses only; the object is gone when the check runs.
    sender = item.get();
    item->AttachObserver(&seen);
  }
  ASSERT_EQ(1u, seen.calls.size());
  EXPECT_EQ(1, seen.calls[0].operation);
  EXPECT_EQ(sender, seen.calls[0].sender);
}

TEST(Notification, OnlyObserversCanBeAttached) {
  auto item = NewObject<TTestItem>();
  auto light = NewObject<TAObject>();
  try {
    item->AttachObserver(light.get());
    FAIL() << "no observer error";
  } catch (const EObserverError& e) {
    EXPECT_STREQ("\"TAObject\" is not an observer", e.what());
  }
  // Detaching makes the same check as attaching and raises instead of ignoring the wrong object.
  EXPECT_THROW(item->DetachObserver(light.get()), EObserverError);
  auto other = NewObject<TTestItem>();
  item->AttachObserver(static_cast<TBObject*>(other.get()));  // every TSObject observes
  item->DetachObserver(static_cast<TBObject*>(other.get()));
  EXPECT_FALSE(item->Observers().Exists());
}

TEST(Persistence, FailingOpenAndSaveLeaveStateAndBracketsSound) {
  auto list = NewObject<TTestLayer>();
  EXPECT_THROW(list->OpenFile("/nonexistent/file.krv"), Exception);
  EXPECT_THROW(list->SaveFile("/nonexistent/file.krv"), Exception);
  EXPECT_THROW(list->OpenStream(nullptr), Exception);
  EXPECT_EQ(osIdle, list->State());
  EXPECT_EQ(0, list->UpdateCount());
  // A save that failed must not clear the modified flag, or the unsaved changes would look saved.
  EXPECT_TRUE(list->GetModified());
}

TEST(Reset, ResetDefaultsReportsOnceAndMarksModified) {
  auto item = NewObject<TTestItem>();
  item->value = 99;
  item->SetName("x");
  item->SetModified(false);
  Recorder seen;
  item->AttachObserver(&seen);
  item->ResetDefaults();
  EXPECT_EQ(7, item->value);
  EXPECT_EQ("TestItem", item->GetName());
  EXPECT_TRUE(item->GetModified());
  // The value and the name both change, but the reset runs as one bracket and is reported once.
  EXPECT_EQ(1, seen.Count(0));
  item->DetachObserver(&seen);
}
