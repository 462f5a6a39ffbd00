// Managed objects and object lists: ownership, texts, names, searches, copying, properties
// and the bound file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

#include "TestClasses.h"
#include "base/Errors.h"
#include "base/FileTime.h"
#include "base/Format.h"
#include "common/Properties.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// The cast is unchecked, so the list must build TTestItem children: its item class has to be set,
// or AddNew raises. The returned pointer is borrowed; the list goes on owning the item.
TTestItem* AddItem(TMObjectList& list, const std::string& name) {
  auto* item = static_cast<TTestItem*>(list.AddNew());
  item->SetName(name);
  return item;
}

}  // namespace

TEST(ObjectList, OwnershipOfChildren) {
  auto list = NewObject<TTestLayer>();
  auto* a = AddItem(*list, "a");
  auto* b = AddItem(*list, "b");
  auto* c = AddItem(*list, "c");
  EXPECT_EQ(list.get(), a->Container());
  EXPECT_EQ(list.get(), a->Owner());
  EXPECT_EQ(1, b->Index());

  // Extract keeps the child alive, without a container, its owner still the former list.
  EXPECT_EQ(1, list->Extract(b));
  // Nobody frees an extracted child, so a unique_ptr takes it over. Being declared after the list,
  // it is destroyed first, while the former list that the child still names as its owner is alive.
  std::unique_ptr<TTestItem> kept(b);
  EXPECT_EQ(nullptr, b->Container());
  EXPECT_EQ(list.get(), b->Owner());
  EXPECT_EQ(-1, b->Index());

  // SetIndex(-1) takes the child out without freeing it; other indexes move it.
  c->SetIndex(0);
  // With b gone the order was a, c; moving c to 0 gives c, a. Taking c out next leaves a alone at
  // index 0, which is the child deleted below.
  EXPECT_EQ(c, list->Item(0));
  c->SetIndex(-1);
  std::unique_ptr<TTestItem> keptC(c);
  EXPECT_EQ(1, list->Count());

  // Delete frees the child (the sanitizer run sees a leak or a double free otherwise).
  Recorder seen;
  // The recorder counts notices by operation code: here 1 is the notice of an object being freed,
  // and 0, used in later tests, is a change.
  a->AttachObserver(&seen);
  list->Delete(0);
  EXPECT_EQ(1, seen.Count(1));
  EXPECT_EQ(0, list->Count());

  // A child destroyed on its own takes itself out of its list.
  auto* d = AddItem(*list, "d");
  delete d;
  EXPECT_EQ(0, list->Count());
}

TEST(ObjectList, AddMarksTheListModifiedAndReportsTheChange) {
  auto list = NewObject<TTestLayer>();
  EXPECT_TRUE(list->GetModified());
  AddItem(*list, "a");
  // A new list already starts out modified, so the flag has to be cleared or the check after Add
  // would prove nothing. Clearing it on the list reaches the children too, as the next line shows.
  list->SetModified(false);
  EXPECT_FALSE(list->Item(0)->GetModified());
  Recorder seen;
  list->AttachObserver(&seen);
  list->Add(NewObject<TTestItem>());
  EXPECT_TRUE(list->GetModified());
  EXPECT_EQ(1, seen.Count(0));
  // A modified child makes the list report modified.
  list->SetModified(false);
  // Just the child is touched here. The list's own flag was cleared, so its answer has to take the
  // children's state into account.
  list->Item(0)->SetName("changed");
  EXPECT_TRUE(list->GetModified());
  // The recorder is declared after the list and so dies before it; without detaching, the list
  // would report its own freeing to a dead observer.
  list->DetachObserver(&seen);
}

TEST(ObjectList, ClearFreesChildrenAndReportsOnce) {
  auto list = NewObject<TTestLayer>();
  Recorder childSeen;
  AddItem(*list, "a")->AttachObserver(&childSeen);
  AddItem(*list, "b");
  // Adding the two items set the flag and sent changes, so the flag is cleared and the observer
  // attached after that. What is seen later comes from Clear alone.
  list->SetModified(false);
  Recorder seen;
  list->AttachObserver(&seen);
  list->Clear();
  EXPECT_EQ(0, list->Count());
  EXPECT_EQ(1, childSeen.Count(1));
  EXPECT_TRUE(list->GetModified());
  // Two children were freed, yet the list reports a single change for the whole operation.
  EXPECT_EQ(1, seen.Count(0));
  list->DetachObserver(&seen);
}

// A move or a delete to no place of the list raises and leaves the list as it was.
TEST(ObjectList, IndexesOutOfRangeRaiseAndChangeNothing) {
  auto list = NewObject<TTestLayer>();
  TMObject* a = AddItem(*list, "a");
  TMObject* b = AddItem(*list, "b");
  list->SetModified(false);
  // With two items the valid indexes are 0 and 1. The moves fail in turn on a target past the end,
  // a negative target and a source past the end; the deletes fail on both sides of the range.
  const std::vector<std::function<void()>> calls = {
      [&] { list->Move(0, 2); }, [&] { list->Move(1, -1); }, [&] { list->Move(2, 0); },
      [&] { list->Delete(2); },  [&] { list->Delete(-1); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_THROW(calls[i](), std::out_of_range) << "call " << i;
    // An ASSERT, because the two reads by index below make sense only while both items are still
    // there.
    ASSERT_EQ(2, list->Count()) << "call " << i;
    EXPECT_EQ(a, list->Item(0)) << "call " << i;
    EXPECT_EQ(b, list->Item(1)) << "call " << i;
  }
  EXPECT_FALSE(list->GetModified());
}

TEST(ObjectList, NonOwningListNeverTouchesItsItems) {
  auto owner = NewObject<TTestLayer>();
  auto* a = AddItem(*owner, "a");
  auto refs = NewObject<TTestLayer>();
  // Set before the item goes in: an owning list would become the container of a and free it on
  // Clear, while this one merely refers to it. The owner is declared first, so it also outlives
  // the list of references.
  refs->SetOwnsItems(false);
  refs->Add(a);
  EXPECT_EQ(owner.get(), a->Container());
  refs->Clear();
  EXPECT_EQ(owner.get(), a->Container());
  EXPECT_EQ(1, owner->Count());
}

TEST(ObjectList, ChildrenOwnedByOwner) {
  auto top = NewObject<TTestLayer>();
  auto list = NewObject<TTestLayer>(top.get());
  // Owner and container part ways in this mode: the child gets the list's own owner, top, as its
  // owner, while the list stays its container.
  list->SetChildrenOwnedByOwner(true);
  auto* a = AddItem(*list, "a");
  EXPECT_EQ(top.get(), a->Owner());
  EXPECT_EQ(list.get(), a->Container());
}

TEST(ObjectList, CreatingChildren) {
  auto plain = NewObject<TMObjectList>();
  try {
    plain->AddNew();
    FAIL() << "no error";
  } catch (const EMObject& e) {
    // A bare TMObjectList has no item class, so AddNew and InsertNew raise, while AddNewByCode
    // answers an unknown code with null. Callers need to handle both kinds of failure.
    EXPECT_STREQ("Не задан класс элемента списка", e.what());
  }
  EXPECT_THROW(plain->InsertNew(0), EMObject);
  EXPECT_EQ(nullptr, plain->AddNewByCode(70001));
  plain->ItemClasses().Add(TTestItem::StaticClass());
  plain->ItemClasses().Add(TAObject::StaticClass());
  EXPECT_EQ(nullptr, plain->AddNewByCode(2053));  // not a managed class
  TMObject* made = plain->AddNewByCode(70001);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(TTestItem::StaticClass(), made->ClassType());
  EXPECT_EQ(1, plain->Count());
  // Two classes are registered, so someone has to pick one. The layer below has its one item class
  // and can create a child without asking.
  EXPECT_TRUE(plain->NeedsClassChoice());
  auto layer = NewObject<TTestLayer>();
  EXPECT_FALSE(layer->NeedsClassChoice());
  TMObject* inserted = layer->InsertNew(0);
  EXPECT_EQ(inserted, layer->Item(0));
}

TEST(Texts, DisplayTextOfLists) {
  auto layer = NewObject<TTestLayer>();
  layer->SetName("Слой 001");
  AddItem(*layer, "a");
  AddItem(*layer, "b");
  AddItem(*layer, "c")->SetVisible(false);
  struct Case {
    int kind;
    const char* text;
  };
  // Two of the three items are visible. Kind 1 shows visible and total as 2/3, kind 2 the visible
  // count, kind 3 the total; kinds 0 and 4 give the bare name.
  for (const Case& c : {Case{0, "Слой 001"}, Case{1, "Слой 001 (2/3)"}, Case{2, "Слой 001 (2)"},
                        Case{3, "Слой 001 (3)"}, Case{4, "Слой 001"}})
    EXPECT_EQ(c.text, layer->DisplayText(c.kind)) << c.kind;
  // An item that is not a list has nothing to count, so kind 1 yields its plain name.
  EXPECT_EQ("a", layer->Item(0)->DisplayText(1));
}

TEST(Texts, CommandTexts) {
  auto item = NewObject<TTestItem>();
  item->SetName("Точки");
  struct Case {
    int kind;
    const char* text;
  };
  // The item has a name, but of these texts just kind 5 includes it; kind 6 asks the same question
  // without it. An unknown kind such as 9 gives an empty text instead of raising.
  for (const Case& c :
       {Case{2, "Добавить Файл..."}, Case{3, "Изменить Файл..."}, Case{4, "Удалить Файл"},
        Case{5, "Удалить Файл Точки?"}, Case{6, "Удалить Файл?"}, Case{0, "TestItem"}, Case{9, ""}})
    EXPECT_EQ(c.text, item->CommandText(c.kind)) << c.kind;
  EXPECT_EQ("Объект", item->MClass()->KindTitle());
  EXPECT_EQ("Список", NewObject<TTestLayer>()->MClass()->KindTitle());
  EXPECT_EQ(1, NewObject<TTestLayer>()->NodeImageIndex());
}

TEST(UniqueNames, FirstFreeThreeDigitCounter) {
  auto doc = NewObject<TTestLayer>();
  auto layerClass = static_cast<TMObjectClass>(TTestLayer::StaticClass());
  EXPECT_EQ("Слой 001", doc->MakeUniqueName(layerClass, false));
  // The layer is released from its unique_ptr because doc takes it over through Add below; keeping
  // both owners would free it twice.
  auto* layers = NewObject<TTestLayer>(doc.get()).release();
  doc->ItemClasses().Add(TTestLayer::StaticClass());
  doc->Add(layers);
  layers->SetName("Слой 001");
  AddItem(*layers, "Слой 003");
  // 001 and 003 are taken, so the gap at 002 is filled; the counter does not continue from the
  // highest number.
  EXPECT_EQ("Слой 002", doc->MakeUniqueName(layerClass, false));
  // From the root: an object deep in the tree searches the whole document.
  auto* deep = AddItem(*layers, "x");
  // With false the search starts at the object itself, and nothing under deep carries such a name,
  // so 001 is free. With true it starts at the root, meets 001 and 003, and answers 002.
  EXPECT_EQ("Слой 001", deep->MakeUniqueName(layerClass, false));
  EXPECT_EQ("Слой 002", deep->MakeUniqueName(layerClass, true));

  auto many = NewObject<TTestLayer>();
  for (int i = 1; i <= 999; ++i)
    AddItem(*many, Format("Слой %.3d", i));
  // The three digits are a minimum width, not a limit: once 001 to 999 are used up the number
  // grows to four digits.
  EXPECT_EQ("Слой 1000", many->MakeUniqueName(layerClass, false));
}

TEST(Search, ByNameGuidAndContainment) {
  auto doc = NewObject<TTestLayer>();
  auto* layer = static_cast<TTestLayer*>(doc->Add(NewObject<TTestLayer>()));
  layer->SetName("L");
  auto* p = AddItem(*layer, "P");
  auto with = NewObject<TTestWithSubLists>();
  auto* inSub = AddItem(*with->Layers(), "S");

  EXPECT_EQ(p, doc->FindByName("P"));
  EXPECT_EQ(nullptr, doc->FindByName("p"));  // case-sensitive
  EXPECT_EQ(layer, doc->FindChildByName("L"));
  EXPECT_EQ(nullptr, doc->FindChildByName("P"));  // direct children only
  // The second argument decides whether the search goes into the sub-lists, where S lives; without
  // it the item is not found.
  EXPECT_EQ(nullptr, with->FindByName("S", false));
  EXPECT_EQ(inSub, with->FindByName("S", true));

  EXPECT_EQ(p, doc->FindByGUID(p->ObjectGUID()));
  EXPECT_EQ(doc.get(), doc->FindByGUID(doc->ObjectGUID()));
  EXPECT_EQ(inSub, with->FindByGUID(inSub->ObjectGUID()));
  EXPECT_EQ(nullptr, doc->FindByGUID(NewGUID()));
  // A class filter the item class does not descend from skips the children.
  EXPECT_EQ(nullptr, layer->FindByGUID(p->ObjectGUID(), TTestOther::StaticClass()));
  // TMObject is an ancestor of the item class, so this filter lets the children through.
  EXPECT_EQ(p, layer->FindByGUID(p->ObjectGUID(), TMObject::StaticClass()));

  EXPECT_TRUE(doc->Contains(p));
  EXPECT_TRUE(with->Contains(inSub));
  EXPECT_FALSE(layer->Contains(with.get()));
}

TEST(Copying, AssignItemsKeepsTheIdentityOfSurvivingChildren) {
  auto target = NewObject<TTestLayer>();
  auto* keep1 = AddItem(*target, "one");
  auto* drop = AddItem(*target, "gone");
  auto* keep2 = AddItem(*target, "two");
  Recorder dropSeen;
  drop->AttachObserver(&dropSeen);

  // The clone keeps the GUIDs of the children, which is what lets CopyFrom pair them with the
  // target's own later on. The result comes back as a base pointer, hence the release and the cast
  // into a new unique_ptr.
  auto source = std::unique_ptr<TTestLayer>(
      static_cast<TTestLayer*>(target->CloneWithIdentity(nullptr).release()));
  source->Remove(source->Item(1));
  static_cast<TTestItem*>(source->Item(0))->value = 100;
  source->Move(0, 1);  // order: two, one
  auto* fresh = AddItem(*source, "new");

  // The source now holds two, one, new. Matching by GUID reorders keep2 and keep1 in place and
  // updates their values, frees the child with no partner, and creates an object for the one the
  // target lacks.
  target->CopyFrom(source.get());
  ASSERT_EQ(3, target->Count());
  EXPECT_EQ(keep2, target->Item(0));
  EXPECT_EQ(keep1, target->Item(1));
  EXPECT_EQ(100, keep1->value);
  EXPECT_EQ(1, dropSeen.Count(1));  // freed
  // The source keeps its own child: the target gets a separate object with the same GUID, so
  // neither list shares an item with the other.
  EXPECT_NE(fresh, target->Item(2));
  EXPECT_EQ(fresh->ObjectGUID(), target->Item(2)->ObjectGUID());
  EXPECT_EQ(target.get(), target->Item(2)->Container());
}

TEST(Copying, DuplicateItemsMakesNewChildren) {
  auto source = NewObject<TTestLayer>();
  AddItem(*source, "a");
  AddItem(*source, "b");
  auto copy =
      std::unique_ptr<TTestLayer>(static_cast<TTestLayer*>(source->Duplicate(nullptr).release()));
  ASSERT_EQ(2, copy->Count());
  EXPECT_EQ("b", copy->Item(1)->GetName());
  // Unlike CloneWithIdentity, Duplicate gives the children new GUIDs, so a later copy between the
  // two lists could not pair them.
  EXPECT_NE(source->Item(0)->ObjectGUID(), copy->Item(0)->ObjectGUID());
  EXPECT_EQ(copy.get(), copy->Item(0)->Container());
  EXPECT_EQ(source->ItemClass(), copy->ItemClass());
}

TEST(SubItemLists, TakePartInModifiedStateCopiesAndRefresh) {
  auto with = NewObject<TTestWithSubLists>();
  AddItem(*with->Layers(), "S");
  with->SetModified(false);
  EXPECT_FALSE(with->Layers()->GetModified());
  with->Layers()->Item(0)->SetName("T");
  // The change was made two levels down, in an item of a sub-list, and the object holding that
  // sub-list still reports it.
  EXPECT_TRUE(with->GetModified());
  EXPECT_EQ(1u, with->SubItemLists()->StoredCount());
  EXPECT_EQ(with->Layers(), with->SubItemLists()->FindByClassCode(70004));
  EXPECT_EQ(with->Layers(), with->SubItemLists()->FindByClass(TMObjectList::StaticClass()));

  auto dup = std::unique_ptr<TTestWithSubLists>(
      static_cast<TTestWithSubLists*>(with->Duplicate(nullptr).release()));
  // The duplicate ends with one sub-list holding the copied item, not with a second list beside
  // its own.
  ASSERT_EQ(1u, dup->SubItemLists()->Count());
  ASSERT_EQ(1, dup->Layers()->Count());
  EXPECT_EQ("T", dup->Layers()->Item(0)->GetName());

  auto plain = NewObject<TTestPlain>();
  // An object without sub-lists returns null here, not an empty collection, so callers must check
  // before using it.
  EXPECT_EQ(nullptr, plain->SubItemLists());
}

TEST(Properties, DefinedCodesByMode) {
  auto item = NewObject<TMObject>();
  // The vectors compare order as well as content. Code 5 appears for modes 7 and 2 but not for 1
  // or 5, that is, where the bit of value 2 is set. Code 6 comes from the file item: a plain
  // TMObject lacks it even in mode 7.
  EXPECT_EQ((std::vector<std::uint32_t>{2, 8, 3, 4}), PropertyCodes(*item, 1));
  EXPECT_EQ((std::vector<std::uint32_t>{2, 8, 3, 4, 5}), PropertyCodes(*item, 7));
  auto plain = NewObject<TTestPlain>();
  EXPECT_EQ((std::vector<std::uint32_t>{2, 8, 3, 5}), PropertyCodes(*plain, 2));
  auto file = NewObject<TTestFileItem>();
  EXPECT_EQ((std::vector<std::uint32_t>{2, 8, 3, 4, 6}), PropertyCodes(*file, 5));
}

TEST(Properties, ValuesTravelThroughDescriptors) {
  auto item = NewObject<TTestItem>();
  item->SetName("старое");
  item->SetFlags(5);
  TPropertyList list;
  item->DefineProperties(7, 1, list);
  EXPECT_TRUE(list.FindByCode(pcGUID)->ReadOnly);
  EXPECT_EQ(GUIDToString(item->ObjectGUID()), list.FindByCode(pcGUID)->GetAsText());
  EXPECT_EQ("старое", list.FindByCode(pcName)->ValueText());
  EXPECT_EQ("Имя", list.FindByCode(pcName)->Title);
  EXPECT_EQ("5", list.FindByCode(pcFlags)->GetAsText());
  EXPECT_EQ("да", list.FindByCode(pcVisible)->GetAsText());

  // Cleared so that the modified flag checked at the end can come only from the edited values. The
  // edits are made on the descriptors, and ApplyProperties carries them to the item.
  item->SetModified(false);
  list.FindByCode(pcName)->SetValueText("новое");
  list.FindByCode(pcComment)->SetValueText("текст");
  list.FindByCode(pcVisible)->SetAsText("нет");
  item->ApplyProperties(list);
  EXPECT_EQ("новое", item->GetName());
  EXPECT_EQ("текст", item->GetComment());
  EXPECT_FALSE(item->GetVisible());
  EXPECT_TRUE(item->GetModified());
}

TEST(Flags, LockingAndTheFlagsEvent) {
  auto item = NewObject<TTestItem>();
  item->SetModified(false);
  int events = 0;
  item->SetOnFlagsChanged([&](TMObject* sender) {
    EXPECT_EQ(item.get(), sender);
    ++events;
  });
  EXPECT_FALSE(item->IsLocked());
  item->SetLocked(true);
  EXPECT_TRUE(item->IsLocked());
  EXPECT_EQ(1u, item->Flags());
  EXPECT_TRUE(item->GetModified());
  // The lock is the flag of value 1, so locking again and setting the flags to 1 both leave the
  // value as it is. Neither raises the event, and the count stays at one.
  item->SetLocked(true);
  item->SetFlags(1);
  EXPECT_EQ(1, events);
  item->SetLocked(false);
  EXPECT_EQ(2, events);
}

TEST(Setters, MarkModifiedOnlyOnRealChange) {
  auto item = NewObject<TTestItem>();
  item->SetName("a");
  item->SetComment("c");
  item->SetModified(false);
  item->SetName("a");
  item->SetComment("c");
  // An item is visible from the start, so this sets the value it already has, like the two calls
  // above.
  item->SetVisible(true);
  EXPECT_FALSE(item->GetModified());
  item->SetComment("");
  EXPECT_TRUE(item->GetModified());
  EXPECT_EQ("", item->GetComment());
}

TEST(GridColumns, ItemClassesContributeTheirNewColumns) {
  auto list = NewObject<TMObjectList>();
  list->ItemClasses().Add(TTestPlain::StaticClass());  // name only
  list->ItemClasses().Add(TTestItem::StaticClass());   // name and comment
  TGridColumnList columns;
  list->GetItemColumns(columns);
  // Both classes offer a name column, but the second one is dropped as already present; the
  // comment column is all that TTestItem adds, giving two columns and not three.
  ASSERT_EQ(2u, columns.size());
  EXPECT_EQ(3, columns[0].Code);
  EXPECT_EQ("Имя", columns[0].Title);
  EXPECT_EQ(200, columns[0].Width);
  EXPECT_TRUE(columns[0].LayoutFlag);
  EXPECT_EQ(4, columns[1].Code);
}

// Gives each test its own temporary directory with one file in it. The path is kept as a string,
// as the objects take it, and converted by ToPath whenever the file system is called.
class BoundFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture's address in the name keeps fixtures alive at the same time in one process from
    // sharing a directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("korvel-bound-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    path_ = FromPath(dir_ / "данные.txt");
    Write("first");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement; a read or
  // a change of the file time right after it sees the finished file.
  void Write(const std::string& text) { std::ofstream(ToPath(path_)) << text; }
  void Touch() {
    auto p = ToPath(path_);
    // Two writes in quick succession can end up with the same file time. Moving it two seconds
    // ahead makes the change visible even where times are kept in whole seconds.
    std::filesystem::last_write_time(p,
                                     std::filesystem::last_write_time(p) + std::chrono::seconds(2));
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(BoundFile, ReloadIfChangedReadsOnlyAfterAChangeOnDisk) {
  auto item = NewObject<TTestFileItem>();
  item->OpenFile(path_);
  EXPECT_EQ("first", item->content);
  EXPECT_EQ(path_, item->FileName());
  EXPECT_EQ(FileDateTime(path_), item->FileTime());
  EXPECT_EQ(1, item->afterLoad);
  EXPECT_TRUE(item->GetModified());  // file content: the flag is left as it was

  EXPECT_FALSE(item->ReloadIfChanged());
  Write("second");
  Touch();
  EXPECT_TRUE(item->ReloadIfChanged());
  EXPECT_EQ("second", item->content);
  // Opening runs the afterLoad hook and reloading the afterRead hook; each has run once by now.
  EXPECT_EQ(1, item->afterRead);
  EXPECT_FALSE(item->ReloadIfChanged());
  // One read for opening and one for the changed file: the calls that returned false did not touch
  // the content.
  EXPECT_EQ(2, item->reads);

  std::filesystem::remove(ToPath(path_));
  // A file that has disappeared is no error here: the call returns false and the item keeps what
  // it read last.
  EXPECT_FALSE(item->ReloadIfChanged());
  EXPECT_EQ("second", item->content);
}

TEST_F(BoundFile, RefreshVisitsEveryChild) {
  auto list = NewObject<TMObjectList>();
  auto* a = static_cast<TTestFileItem*>(list->Add(NewObject<TTestFileItem>()));
  auto* b = static_cast<TTestFileItem*>(list->Add(NewObject<TTestFileItem>()));
  a->OpenFile(path_);
  b->OpenFile(path_);
  EXPECT_FALSE(list->RefreshData());
  Touch();
  EXPECT_TRUE(list->RefreshData());
  // Each item was read once on opening and once on refresh. Stopping at the first child that
  // reports a change would leave b at one read.
  EXPECT_EQ(2, a->reads);
  EXPECT_EQ(2, b->reads);
  EXPECT_FALSE(NewObject<TMObjectList>()->RefreshData());
}

TEST_F(BoundFile, FailingReadRestoresStateAndSkipsTheHooks) {
  auto item = NewObject<TTestFileItem>();
  item->failNext = true;
  EXPECT_THROW(item->OpenFile(path_), EFileError);
  EXPECT_EQ(osIdle, item->State());
  EXPECT_EQ(0, item->afterLoad);
  // With no time recorded, a failed read cannot pass for a loaded version of the file.
  EXPECT_EQ(0, item->FileTime());  // not recorded
  item->failNext = true;
  EXPECT_THROW(item->ReloadFile(path_), EFileError);
  EXPECT_EQ(osIdle, item->State());
  EXPECT_EQ(0, item->afterRead);
}

TEST_F(BoundFile, SaveContentAndActivation) {
  auto item = NewObject<TTestFileItem>();
  item->content = "saved";
  const std::string other = FromPath(dir_ / "other.txt");
  // Saving also binds the item to the file: it takes over the name and the new file time.
  item->SaveContent(other);
  EXPECT_EQ(other, item->FileName());
  EXPECT_EQ(FileDateTime(other), item->FileTime());

  auto fresh = NewObject<TTestFileItem>();
  fresh->SetFileName(other);
  // With a file name set, activation is enough to bring the content in; OpenFile is not called.
  fresh->SetActive(true);
  EXPECT_TRUE(fresh->GetActive());
  EXPECT_EQ("saved", fresh->content);
  fresh->SetActive(false);
  EXPECT_FALSE(fresh->GetActive());
}
