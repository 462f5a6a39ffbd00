// The registry layout (every stored kind comes back in RoundTripTest.cpp): whole trees
// through a key, the exact values and subkeys of a small tree, what a smaller tree leaves of a
// larger one, and the loads that fail or pass over.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "StoreTestClasses.h"
#include "base/Errors.h"
#include "base/Resources.h"
#include "model/Properties.h"
#include "platform/Registry.h"
#include "platform/RegistryFixture.h"
#include "points/KV_Data.h"
#include "store/MReaders.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// The test classes' properties get distinct names ("P67001"), as every stored tree needs.
std::string TestNames(std::uint32_t code) {
  return code >= 66000 && code < 68000 ? "P" + std::to_string(code) : std::string();
}

class RegRecorder : public RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    RegisterPropName(TestNames);
  }
  void TearDown() override {
    ResetPropertyRegistries();
    RegistryFixture::TearDown();
  }
  static constexpr TRegistryRoot kRoot = TRegistryRoot::CurrentUser;
  static std::string Key(const std::string& sub = {}) {
    return sub.empty() ? kTestKey : kTestKey + "\\" + sub;
  }
  // Runs `work` on an access object with the key open.
  static void At(const std::string& key, const std::function<void(TRegistry&)>& work) {
    TRegistry reg;
    reg.SetRootKey(kRoot);
    ASSERT_TRUE(reg.OpenKey(key, false)) << key;
    work(reg);
    reg.Close();
  }
};

TEST_F(RegRecorder, TreesWithSubItemListsChildrenAndHeldObjects) {
  auto from = NewObject<TStoreWithSubLists>();
  from->Plain()->AddNew()->SetName("p1");
  from->Unstored()->AddNew()->SetName("never stored");
  from->Mixed()->AddNewByCode(71011)->SetName("m1");
  static_cast<TStoreList*>(from->Mixed()->Item(0))->AddNew()->SetName("m1.a");
  from->SaveToRegistry(Key(), kRoot);

  auto to = NewObject<TStoreWithSubLists>();
  to->Plain()->AddNew()->SetName("already there");
  to->LoadFromRegistry(Key(), kRoot);
  ASSERT_EQ(2, to->Plain()->Count()) << "sub-item lists are added to";
  EXPECT_EQ("p1", to->Plain()->Item(1)->GetName());
  EXPECT_EQ(0, to->Unstored()->Count());
  ASSERT_EQ(1, to->Mixed()->Count());
  auto* nested = As<TStoreList>(to->Mixed()->Item(0));
  ASSERT_TRUE(nested);
  ASSERT_EQ(1, nested->Count());
  EXPECT_EQ("m1.a", nested->Item(0)->GetName());

  auto holder = NewObject<TStoreHolder>();
  holder->part->value = 42;
  holder->SaveToRegistry(Key("holder"), kRoot);
  At(Key("holder\\P66002"), [](TRegistry& reg) {
    EXPECT_FALSE(reg.ValueExists("ClassCode")) << "a held object's key has no class code";
    EXPECT_EQ(42, reg.ReadInteger("P66001"));
  });
  auto back = NewObject<TStoreHolder>();
  back->LoadFromRegistry(Key("holder"), kRoot);
  EXPECT_EQ(42, back->part->value);
}

// The layout itself: value names, kinds and subkeys.
TEST_F(RegRecorder, LayoutOfASmallTree) {
  auto list = NewObject<TStoreList>();
  static_cast<TStoreItem*>(list->AddNew())->value = 7;
  list->SaveToRegistry(Key(), kRoot);

  TPropertyList listProperties;
  list->DefineProperties(3, 0, listProperties);
  At(Key(), [&](TRegistry& reg) {
    EXPECT_EQ(71011u, reg.ReadDWord("ClassCode"));
    EXPECT_EQ(listProperties.Count(), reg.ReadDWord("PropCount"));
    EXPECT_EQ(1u, reg.ReadDWord("ItemCount"));
    EXPECT_EQ(0u, reg.ReadDWord("SubItemsCount")) << "a managed object with no sub-item lists";
    EXPECT_EQ(std::vector<std::string>{"Item0"}, reg.GetKeyNames());
  });
  At(Key("Item0"), [&](TRegistry& reg) {
    EXPECT_EQ(71010u, reg.ReadDWord("ClassCode"));
    const std::uint32_t n = reg.ReadDWord("PropCount");
    ASSERT_GE(n, 1u);
    const std::string i = std::to_string(n - 1);  // the item's own property comes last
    EXPECT_EQ(tcInt32, reg.ReadDWord("TypeCode" + i));
    EXPECT_EQ(pcTestValue, reg.ReadDWord("PropCode" + i));
    EXPECT_EQ("P66001", reg.ReadString("PropName" + i));
    EXPECT_EQ(7u, reg.ReadDWord("P66001"));
  });

  // Strings, wide strings and BLOBs: a length or size DWORD beside the binary value.
  auto x = NewObject<TScripted>();
  x->define = [](TPropertyList& l) {
    l.Add(std::make_unique<TPropertyItem>(tcString, 1, "S"))->StringValue = "ab";
    l.Add(std::make_unique<TPropertyItem>(tcWideString, 2, "W"))->WideValue = "Я";
    l.Add(std::make_unique<TPropertyItem>(tcString, 3, "E"));
    l.Add(std::make_unique<TPropertyItem>(tcBLOB, 4, "B"))->Blob = {5, 6, 7};
    l.Add(std::make_unique<TPropertyItem>(tcWord, 5, "K"))->Set<std::uint16_t>(0x1234);
    l.Add(std::make_unique<TPropertyItem>(200, 6, "C"));
  };
  x->SaveToRegistry(Key("x"), kRoot);
  At(Key("x"), [](TRegistry& reg) {
    EXPECT_EQ(3, reg.ReadInteger("SLen"));
    EXPECT_EQ((std::vector<std::uint8_t>{'a', 'b', 0}), reg.ReadBinary("S"));
    EXPECT_EQ(4, reg.ReadInteger("WLen"));
    EXPECT_EQ((std::vector<std::uint8_t>{0x2F, 0x04, 0, 0}), reg.ReadBinary("W"));
    EXPECT_EQ(1, reg.ReadInteger("ELen"));
    EXPECT_FALSE(reg.ValueExists("E")) << "an empty string has no binary value";
    EXPECT_EQ(3, reg.ReadInteger("BSize"));
    EXPECT_EQ((std::vector<std::uint8_t>{5, 6, 7}), reg.ReadBinary("B"));
    EXPECT_EQ((std::vector<std::uint8_t>{0x34, 0x12}), reg.ReadBinary("K"));
    EXPECT_EQ(200u, reg.ReadDWord("TypeCode5"));
    EXPECT_FALSE(reg.ValueExists("C"));
    EXPECT_EQ(6u, reg.ReadDWord("PropCount"));
  });
}

// Everything under a key, one line per key and per value: its path below the key, and the
// value's kind and contents.
std::vector<std::string> Listing(const std::string& key) {
  std::vector<std::string> lines;
  TRegistry reg(TRegAccess::ReadOnly);
  reg.SetRootKey(TRegistryRoot::CurrentUser);
  std::function<void(const std::string&)> walk = [&](const std::string& below) {
    if (!reg.OpenKey(key + below, false)) return lines.push_back(below + " cannot be opened");
    lines.push_back(below.empty() ? "." : below);
    for (const std::string& name : reg.GetValueNames()) {
      const auto info = reg.GetValueInfo(name);
      std::string text = below + " " + name + " = " + DataTypeName(*info) + " ";
      if (info->Type == TRegDataType::DWord) text += std::to_string(reg.ReadDWord(name));
      if (info->Type == TRegDataType::String) text += reg.ReadString(name);
      if (info->Type == TRegDataType::Binary)
        for (std::uint8_t byte : reg.ReadBinary(name))
          text += std::to_string(byte) + ",";
      lines.push_back(text);
    }
    for (const std::string& sub : reg.GetKeyNames())
      walk(below + "\\" + sub);
  };
  walk("");
  return lines;
}

// A save replaces what the key held: after a smaller tree the key holds exactly what a save
// into an empty key gives. A save that fails leaves the larger tree as it was.
TEST_F(RegRecorder, ASaveReplacesEverythingTheKeyHeld) {
  const std::string tree = Key("tree");
  auto big = NewObject<TStoreFailingList>();
  for (int i = 0; i < 3; ++i)
    static_cast<TStoreItem*>(big->AddNewByCode(TStoreItem::ClassCode(nullptr)))->value = i;
  big->SaveToRegistry(tree, kRoot);
  At(tree, [](TRegistry& reg) { reg.WriteString("Foreign", "left by someone else"); });
  At(tree + "\\Item2", [](TRegistry& reg) { ASSERT_TRUE(reg.OpenKey("Deeper\\Still", true)); });
  const std::vector<std::string> bigListing = Listing(tree);

  auto failing = NewObject<TStoreFailingList>();
  failing->AddNewByCode(TStoreItem::ClassCode(nullptr));
  failing->AddNewByCode(TStoreFailing::ClassCode(nullptr));
  TStoreFailing::failSave = true;
  EXPECT_THROW(failing->SaveToRegistry(tree, kRoot), std::runtime_error);
  TStoreFailing::failSave = false;
#ifndef _WIN32  // the Win32 registry has no transactions: what a failed save wrote stays
  EXPECT_EQ(bigListing, Listing(tree));
#endif

  auto small = NewObject<TStoreFailingList>();
  static_cast<TStoreItem*>(small->AddNewByCode(TStoreItem::ClassCode(nullptr)))->value = 9;
  small->SaveToRegistry(tree, kRoot);
  small->SaveToRegistry(Key("fresh"), kRoot);
  std::vector<std::string> fresh = Listing(Key("fresh"));
  EXPECT_EQ(fresh, Listing(tree));
  At(tree, [](TRegistry& reg) {
    EXPECT_EQ(std::vector<std::string>{"Item0"}, reg.GetKeyNames());
    EXPECT_FALSE(reg.ValueExists("Foreign"));
  });
  auto to = NewObject<TStoreFailingList>();
  to->LoadFromRegistry(tree, kRoot);
  ASSERT_EQ(1, to->Count());
  EXPECT_EQ(9, static_cast<TStoreItem*>(to->Item(0))->value);
}

// A key that cannot be opened, or that names the root itself, fails the save and the load
// with the recorder's error; nothing is written anywhere, the root least of all.
TEST_F(RegRecorder, AKeyThatCannotBeOpenedIsRefusedAndNothingIsWritten) {
  auto item = NewObject<TStoreItem>();
  item->SaveToRegistry(Key(), kRoot);  // the store exists and holds something
  const std::vector<std::string> before = Listing("\\");
  const std::string tooLong(256, 'x');
  for (const std::string& key : {std::string("\\"), std::string(), std::string("\\\\\\"), tooLong,
                                 Key(tooLong), Key(tooLong + "\\below")}) {
    SCOPED_TRACE(key);
    try {
      item->SaveToRegistry(key, kRoot);
      ADD_FAILURE() << "saved";
    } catch (const ERWError& e) {
      EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
    }
    EXPECT_THROW(item->LoadFromRegistry(key, kRoot), ERWError);
    EXPECT_EQ(before, Listing("\\"));
  }
  // A load of a key that does not exist creates nothing either.
  EXPECT_THROW(item->LoadFromRegistry(Key("missing"), kRoot), ERWError);
  EXPECT_EQ(before, Listing("\\"));
}

TEST_F(RegRecorder, ASubItemListOfAnUnknownClassIsPassedOver) {
  auto from = NewObject<TStoreWithSubLists>();
  from->Plain()->AddNew()->SetName("p1");
  from->Mixed()->AddNewByCode(71010)->SetName("m1");
  from->SaveToRegistry(Key(), kRoot);
  At(Key("SubItems0"), [](TRegistry& reg) { reg.WriteDWord("ClassCode", 99999); });

  auto to = NewObject<TStoreWithSubLists>();
  to->LoadFromRegistry(Key(), kRoot);
  EXPECT_EQ(0, to->Plain()->Count());
  ASSERT_EQ(1, to->Mixed()->Count());
  EXPECT_EQ("m1", to->Mixed()->Item(0)->GetName());
}

TEST_F(RegRecorder, FailedLoadsNameTheirCauseAndChangeNothing) {
  auto list = NewObject<TStoreList>();
  list->AddNew()->SetName("kept");
  list->SetModified(true);
  list->SaveToRegistry(Key(), kRoot);
  list->SetModified(true);

  auto item = NewObject<TStoreItem>();
  try {
    item->LoadFromRegistry(Key(), kRoot);
    ADD_FAILURE() << "no error";
  } catch (const ERWError& e) {
    EXPECT_EQ(FormatRes(RS::rsesreaderbadloadobjcode, "TStoreItem", 71010, 71011), e.what());
  }

  At(Key("Item0"), [](TRegistry& reg) { reg.DeleteValue("ClassCode"); });
  const ERegistryError missing = ErrorOf([&] { list->LoadFromRegistry(Key(), kRoot); });
  EXPECT_EQ("ClassCode", missing.ValueName());
  ASSERT_EQ(1, list->Count());
  EXPECT_EQ("kept", list->Item(0)->GetName());
  EXPECT_TRUE(list->GetModified());

  At(Key(), [](TRegistry& reg) { reg.WriteString("PropCount", "1"); });
  const ERegistryError kind = ErrorOf([&] { list->LoadFromRegistry(Key(), kRoot); });
  EXPECT_EQ("PropCount", kind.ValueName());
}

// The tool's project through the registry gives the same binary project file again: every
// property of the project, its layers and point files has a value of its own.
TEST_F(RegRecorder, AProjectThroughTheRegistryGivesTheSameProjectFileBytes) {
  ResetPropertyRegistries();  // the application's own names, no test names
  auto project = SampleProject();
  project->SaveRegistry(Key(), kRoot);
  auto opened = NewObject<TKV_Project>();
  opened->OpenRegistry(Key(), kRoot);
  EXPECT_TRUE(opened->SwapXY());
  EXPECT_EQ("/tmp/out & <1>.dxf", opened->DxfFileName());
  ASSERT_EQ(2, opened->Count());
  EXPECT_EQ(10, opened->Layer(1)->PointFile(0)->Setting3());
  EXPECT_EQ(Hex(SaveBytes(*project)), Hex(SaveBytes(*opened)));
}

TEST_F(RegRecorder, NoRegistryAccessObjectIsARecorderError) {
  auto item = NewObject<TStoreItem>();
  TRW_XMLParam wrong(nullptr);
  auto recorder = TMRecorder::Create<TMRegRecorder>(&wrong);
  try {
    recorder->Save(item.get());
    ADD_FAILURE();
  } catch (const ERWError& e) {
    EXPECT_EQ(FormatRes(RS::rsesreadernosaveregname, "TStoreItem"), e.what());
  }
  try {
    recorder->Load(item.get());
    ADD_FAILURE();
  } catch (const ERWError& e) {
    EXPECT_EQ(FormatRes(RS::rsesreadernoloadregname, "TStoreItem"), e.what());
  }
}

}  // namespace
