// Saving and loading whole objects: every kind of value, trees of lists with sub-item lists
// and children, object-valued properties, light lists, the modified flags, and the release
// of the streams handed in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>

#include "StoreTestClasses.h"
#include "base/Errors.h"
#include "base/FileTime.h"
#include "points/KV_Data.h"
#include "store/MReaders.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// How an object travels: through a stream, through a file, through Save/Open.
struct Transport {
  const char* name;
  std::function<void(TBObject&, TBObject&)> carry;  // save the first, load the second
};
void PrintTo(const Transport& c, std::ostream* os) { *os << c.name; }

std::filesystem::path TempFile(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("korvel-store-") + name);
}

const Transport kTransports[] = {
    {"Stream", [](TBObject& from, TBObject& to) { LoadBytes(to, SaveBytes(from)); }},
    {"File",
     [](TBObject& from, TBObject& to) {
       const auto path = TempFile("roundtrip.bin").string();
       from.SaveToFile(path);
       to.LoadFromFile(path);
       std::filesystem::remove(path);
     }},
    {"SaveStreamOpenStream",
     [](TBObject& from, TBObject& to) {
       std::stringbuf buffer;
       from.SaveStream(std::make_unique<std::iostream>(&buffer));
       to.OpenStream(std::make_unique<std::stringstream>(buffer.str()));
     }},
    {"SaveFileOpenFile",
     [](TBObject& from, TBObject& to) {
       const auto path = TempFile("roundtrip.krv").string();
       from.SaveFile(path);
       to.OpenFile(path);
       std::filesystem::remove(path);
     }},
};

class RoundTrip : public ::testing::TestWithParam<Transport> {
 protected:
  void TearDown() override { ClearRegisteredClasses(); }
  void Carry(TBObject& from, TBObject& to) { GetParam().carry(from, to); }
};

// True when the object and everything below it report no modification.
void ExpectNothingModified(TMObject& object) {
  EXPECT_FALSE(object.GetModified()) << object.ClassName() << " " << object.GetName();
  if (auto* list = As<TMObjectList>(&object))
    for (std::int32_t i = 0; i < list->Count(); ++i)
      ExpectNothingModified(*list->Item(i));
}

TEST_P(RoundTrip, EveryKindOfValue) {
  auto from = NewObject<TStoreAllKinds>();
  from->SetName("Точки № 1");
  from->SetComment("line one\nline two");
  from->SetFlags(0x80000001u);
  from->byteValue = 250;
  from->int8Value = -100;
  from->wordValue = 65000;
  from->int16Value = -30000;
  from->int64Value = -1234567890123456789;
  from->singleValue = -0.1f;
  from->extendedValue = {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};  // 1 + 2^-63: no double has it
  from->currencyValue = -9223372036854775807 - 1;
  from->dateTimeValue = 45000.75;
  from->dateValue = -1;
  from->timeValue = 0.999988;
  from->colorValue = 0x00FF8040;
  from->charValue = 'z';
  from->wideCharValue = u'\xFFFF';
  from->mcolorValue = 0xFFFFFFFF;
  from->blob = {0, 255, 0, 1};
  from->longWordValue = 4294967295u;
  from->int32Value = -2147483647 - 1;
  from->doubleValue = 1e-300;
  from->stringValue = std::string("bytes \x01\xFF kept", 14);
  from->wideValue = "Широта и долгота, \xF0\x9F\x98\x80";
  from->booleanValue = true;
  from->ints = {0, -1, 2147483647};
  from->singles = {1.25f, -0.0f};
  from->doubles = {3.141592653589793, -1e308, 5e-324};

  auto to = NewObject<TStoreAllKinds>();
  to->ints = {9, 9, 9, 9, 9};  // replaced, not appended to
  Carry(*from, *to);

  EXPECT_EQ(from->ObjectGUID(), to->ObjectGUID()) << "the identity is stored";
  EXPECT_EQ(from->GetName(), to->GetName());
  EXPECT_EQ(from->GetComment(), to->GetComment());
  EXPECT_EQ(from->Flags(), to->Flags());
  EXPECT_EQ(from->byteValue, to->byteValue);
  EXPECT_EQ(from->int8Value, to->int8Value);
  EXPECT_EQ(from->wordValue, to->wordValue);
  EXPECT_EQ(from->int16Value, to->int16Value);
  EXPECT_EQ(from->int64Value, to->int64Value);
  EXPECT_EQ(0, std::memcmp(&from->singleValue, &to->singleValue, 4));
  EXPECT_EQ(from->extendedValue, to->extendedValue);
  EXPECT_EQ(from->currencyValue, to->currencyValue);
  EXPECT_EQ(from->dateTimeValue, to->dateTimeValue);
  EXPECT_EQ(from->dateValue, to->dateValue);
  EXPECT_EQ(from->timeValue, to->timeValue);
  EXPECT_EQ(from->colorValue, to->colorValue);
  EXPECT_EQ(from->charValue, to->charValue);
  EXPECT_EQ(from->wideCharValue, to->wideCharValue);
  EXPECT_EQ(from->mcolorValue, to->mcolorValue);
  EXPECT_EQ(from->blob, to->blob);
  EXPECT_EQ(from->longWordValue, to->longWordValue);
  EXPECT_EQ(from->int32Value, to->int32Value);
  EXPECT_EQ(from->doubleValue, to->doubleValue);
  EXPECT_EQ(from->stringValue, to->stringValue);
  EXPECT_EQ(from->wideValue, to->wideValue);
  EXPECT_EQ(from->booleanValue, to->booleanValue);
  EXPECT_EQ(from->ints, to->ints);
  ASSERT_EQ(from->singles.size(), to->singles.size());
  EXPECT_EQ(0, std::memcmp(from->singles.data(), to->singles.data(), 8)) << "-0.0 keeps its sign";
  EXPECT_EQ(from->doubles, to->doubles);
  EXPECT_FALSE(from->GetModified());
  EXPECT_FALSE(to->GetModified());
}

TEST_P(RoundTrip, TreesOfListsKeepClassesOrderAndLinks) {
  auto from = NewObject<TStoreMixedList>();
  from->SetName("root");
  auto* a = static_cast<TStoreItem*>(from->AddNewByCode(71010));
  a->SetName("a");
  a->value = 1;
  auto* nested = static_cast<TStoreList*>(from->AddNewByCode(71011));
  nested->SetName("nested");
  for (int i = 0; i < 3; ++i) {
    auto* child = static_cast<TStoreItem*>(nested->AddNew());
    child->SetName("n" + std::to_string(i));
    child->value = 10 + i;
  }
  auto* b = static_cast<TStoreItem*>(from->AddNewByCode(71010));
  b->SetName("b");
  b->SetVisible(false);  // not stored: visibility comes back as the default

  auto to = NewObject<TStoreMixedList>();
  Carry(*from, *to);

  ASSERT_EQ(3, to->Count());
  EXPECT_EQ("root", to->GetName());
  const char* names[] = {"a", "nested", "b"};
  TBObjectClass classes[] = {TStoreItem::StaticClass(), TStoreList::StaticClass(),
                             TStoreItem::StaticClass()};
  for (int i = 0; i < 3; ++i) {
    TMObject* child = to->Item(i);
    EXPECT_EQ(names[i], child->GetName());
    EXPECT_EQ(classes[i], child->ClassType());
    EXPECT_EQ(to.get(), child->Container());
    EXPECT_EQ(to.get(), child->Owner());
    EXPECT_EQ(from->Item(i)->ObjectGUID(), child->ObjectGUID());
  }
  EXPECT_EQ(1, static_cast<TStoreItem*>(to->Item(0))->value);
  EXPECT_TRUE(to->Item(2)->GetVisible());
  auto* loadedNested = static_cast<TStoreList*>(to->Item(1));
  ASSERT_EQ(3, loadedNested->Count());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ("n" + std::to_string(i), loadedNested->Item(i)->GetName());
    EXPECT_EQ(10 + i, static_cast<TStoreItem*>(loadedNested->Item(i))->value);
    EXPECT_EQ(loadedNested, loadedNested->Item(i)->Owner());
  }
  ExpectNothingModified(*to);
}

TEST_P(RoundTrip, SubItemListsAreMatchedByClassAndAddedTo) {
  auto from = NewObject<TStoreWithSubLists>();
  from->Plain()->AddNew()->SetName("p1");
  from->Plain()->AddNew()->SetName("p2");
  from->Unstored()->AddNew()->SetName("never stored");
  from->Mixed()->AddNewByCode(71011)->SetName("m1");

  auto to = NewObject<TStoreWithSubLists>();
  to->Plain()->AddNew()->SetName("already there");
  TStoreList* plain = to->Plain();
  Carry(*from, *to);

  EXPECT_EQ(plain, to->Plain()) << "the sub-item lists stay the object's own";
  ASSERT_EQ(3, to->Plain()->Count());
  EXPECT_EQ("already there", to->Plain()->Item(0)->GetName());
  EXPECT_EQ("p1", to->Plain()->Item(1)->GetName());
  EXPECT_EQ("p2", to->Plain()->Item(2)->GetName());
  EXPECT_EQ(0, to->Unstored()->Count());
  ASSERT_EQ(1, to->Mixed()->Count());
  EXPECT_EQ(TStoreList::StaticClass(), to->Mixed()->Item(0)->ClassType());
  EXPECT_EQ(from->Plain()->ObjectGUID(), to->Plain()->ObjectGUID());
  EXPECT_FALSE(to->GetModified()) << "sub-item lists included";
}

TEST_P(RoundTrip, TheRootListIsClearedFirst) {
  auto from = NewObject<TStoreList>();
  from->AddNew()->SetName("new");
  auto to = NewObject<TStoreList>();
  to->AddNew()->SetName("old 1");
  to->AddNew()->SetName("old 2");
  Carry(*from, *to);
  ASSERT_EQ(1, to->Count());
  EXPECT_EQ("new", to->Item(0)->GetName());
}

TEST_P(RoundTrip, ObjectValuedProperties) {
  auto from = NewObject<TStoreHolder>();
  from->part->value = 42;
  from->part->SetName("part");
  auto extra = NewObject<TStoreItem>();
  extra->value = 7;
  extra->SetName("extra");
  from->extra = std::move(extra);

  // The held part takes the body; without a registered class the extra cannot be made.
  auto to = NewObject<TStoreHolder>();
  TStoreItem* part = to->part.get();
  try {
    Carry(*from, *to);
    FAIL() << "no class for the extra object";
  } catch (const ERWError& e) {
    EXPECT_STREQ("тип свойства объекта:2052 и тип загружаемого объекта:71010 не совпадают!",
                 e.what());
  }

  // With the class registered it is made, given the holder as owner, and loaded.
  RegisterClass(TStoreItem::StaticClass());
  Carry(*from, *to);
  EXPECT_EQ(part, to->part.get());
  EXPECT_EQ(42, to->part->value);
  EXPECT_EQ("part", to->part->GetName());
  ASSERT_NE(nullptr, to->extra);
  auto* loadedExtra = As<TStoreItem>(to->extra.get());
  ASSERT_NE(nullptr, loadedExtra);
  EXPECT_EQ(7, loadedExtra->value);
  EXPECT_EQ(from->extra->ObjectGUID(), loadedExtra->ObjectGUID());

  // A stored "no object" lets the holder drop the one it has.
  from->extra.reset();
  Carry(*from, *to);
  EXPECT_EQ(nullptr, to->extra);
}

TEST_P(RoundTrip, LightLists) {
  auto from = NewObject<TStoreLightList>();
  for (int i = 0; i < 3; ++i)
    static_cast<TStoreLight*>(from->AddNewByCode(71016))->value = i * 100;
  auto to = NewObject<TStoreLightList>();
  to->AddNewByCode(71016);
  Carry(*from, *to);
  ASSERT_EQ(3, to->Count());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(i * 100, static_cast<TStoreLight*>(to->Item(i))->value);
    EXPECT_EQ(to.get(), to->Item(i)->Container());
  }
  EXPECT_FALSE(to->GetModified());
}

INSTANTIATE_TEST_SUITE_P(Transports, RoundTrip, ::testing::ValuesIn(kTransports),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the project of the tool, as the main window saves and opens it
TEST(ProjectFile, SaveFileAndOpenFileKeepTheProject) {
  const auto path = TempFile("project.krv").string();
  auto project = NewObject<TKV_Project>();
  project->SetName("Съёмка");
  project->SetSwapXY(false);
  project->SetUse3D(true);
  project->SetDxfFileName("/tmp/out.dxf");
  for (int l = 0; l < 2; ++l) {
    auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
    layer->SetName("Слой 00" + std::to_string(l + 1));
    layer->SetColor(l + 3);
    for (int f = 0; f < 2; ++f) {
      auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
      file->SetFileName("/data/pts" + std::to_string(l) + std::to_string(f) + ".txt");
      file->SetNameFromFile();
      file->SetSetting3(l * 10 + f);
    }
  }
  project->SaveFile(path);
  EXPECT_FALSE(project->GetModified());
  EXPECT_EQ(path, project->FileName());

  auto opened = NewObject<TKV_Project>();
  opened->OpenFile(path);
  EXPECT_EQ(path, opened->FileName());
  EXPECT_EQ(FileDateTime(path), opened->FileTime());
  EXPECT_FALSE(opened->GetModified());
  EXPECT_EQ("Съёмка", opened->GetName());
  EXPECT_FALSE(opened->SwapXY());
  EXPECT_TRUE(opened->Use3D());
  EXPECT_EQ("/tmp/out.dxf", opened->DxfFileName());
  ASSERT_EQ(2, opened->Count());
  for (int l = 0; l < 2; ++l) {
    TKV_DxfLayer* layer = opened->Layer(l);
    EXPECT_EQ("Слой 00" + std::to_string(l + 1), layer->GetName());
    EXPECT_EQ(l + 3, layer->Color());
    ASSERT_EQ(2, layer->Count());
    for (int f = 0; f < 2; ++f) {
      TKV_PointFile* file = layer->PointFile(f);
      EXPECT_EQ("/data/pts" + std::to_string(l) + std::to_string(f) + ".txt", file->FileName());
      EXPECT_EQ("pts" + std::to_string(l) + std::to_string(f), file->GetName());
      EXPECT_EQ(l * 10 + f, file->Setting3());
      EXPECT_EQ(0, file->Points().Count()) << "points are never stored";
    }
  }
  std::filesystem::remove(path);
}

// ---- streams handed in are released by the operation
class WatchedStream : public std::stringstream {
 public:
  WatchedStream(std::string bytes, bool& released)
      : std::stringstream(bytes), released_(released) {}
  ~WatchedStream() override { released_ = true; }

 private:
  bool& released_;
};

TEST(Streams, AreReleasedAfterLoadAndSaveAlsoOnFailure) {
  auto item = NewObject<TStoreItem>();
  const std::string good = SaveBytes(*item);
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(TBObject&, std::unique_ptr<std::iostream>)> run;
    bool fails;
  };
  const Case cases[] = {
      {"load", good, [](TBObject& o, auto s) { o.LoadFromStream(std::move(s)); }, false},
      {"failing load", "XX", [](TBObject& o, auto s) { o.LoadFromStream(std::move(s)); }, true},
      {"save", "", [](TBObject& o, auto s) { o.SaveToStream(std::move(s)); }, false},
      {"open", good, [](TBObject& o, auto s) { o.OpenStream(std::move(s)); }, false},
      {"save stream", "", [](TBObject& o, auto s) { o.SaveStream(std::move(s)); }, false},
  };
  for (const Case& c : cases) {
    bool released = false;
    auto stream = std::make_unique<WatchedStream>(c.bytes, released);
    if (c.fails)
      EXPECT_THROW(c.run(*item, std::move(stream)), Exception) << c.name;
    else
      c.run(*item, std::move(stream));
    EXPECT_TRUE(released) << c.name;
  }
}

TEST(Streams, MissingStreamOrObjectIsARecorderError) {
  auto item = NewObject<TStoreItem>();
  try {
    item->LoadFromStream(nullptr);
    FAIL();
  } catch (const ERWError& e) {
    EXPECT_STREQ("не создан поток для чтения TStoreItem", e.what());
  }
  try {
    item->SaveToStream(nullptr);
    FAIL();
  } catch (const ERWError& e) {
    EXPECT_STREQ("не создан поток для записи TStoreItem", e.what());
  }
  TRWStreamParam param(std::make_unique<std::stringstream>(SaveBytes(*item)));
  auto recorder = TMRecorder::Create<TMStreamRecorder>(&param);
  try {
    recorder->LoadObject(nullptr);
    FAIL();
  } catch (const ERWError& e) {
    EXPECT_STREQ("не создан объект для загрузки данных", e.what());
  }
}

TEST(Streams, ReadingAndWritingStartAtTheStreamPosition) {
  auto item = NewObject<TStoreItem>();
  item->value = 99;
  const std::string record = SaveBytes(*item);
  // Bytes before the record are not looked at; bytes after its end marker neither.
  auto loaded = NewObject<TStoreItem>();
  auto stream = std::make_unique<std::stringstream>("prefix" + record + "garbage after");
  stream->seekg(6);
  loaded->LoadFromStream(std::move(stream));
  EXPECT_EQ(99, loaded->value);

  std::stringbuf buffer("head:");
  auto out = std::make_unique<std::iostream>(&buffer);
  out->seekp(0, std::ios::end);
  item->SaveToStream(std::move(out));
  EXPECT_EQ("head:" + record, buffer.str());
}

}  // namespace
