// Saving and loading whole objects: every kind of value through every layout (binary,
// registry, XML), trees of lists with sub-item lists
// and children, object-valued properties, light lists, the modified flags, and the release
// of the streams handed in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <ostream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "StoreTestClasses.h"
#include "base/Errors.h"
#include "base/Extended.h"
#include "base/FileTime.h"
#include "base/Guid.h"
#include "platform/RegistryFixture.h"
#include "points/KV_Data.h"
#include "store/MReaders.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// How an object travels: through a stream, through a file, through Save/Open.
struct Transport {
  // Becomes the suffix of the generated test names, so it holds only characters GoogleTest accepts
  // there: letters and digits, no spaces or dashes.
  const char* name;
  std::function<void(TBObject&, TBObject&)> carry;  // save the first, load the second
};
// GoogleTest finds this by argument-dependent lookup. Without it a failing case would print the
// parameter as raw bytes.
void PrintTo(const Transport& c, std::ostream* os) { *os << c.name; }

std::filesystem::path TempFile(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("korvel-store-") + name);
}

// Layouts() copies these entries too, so a transport added here runs through the RoundTrip tests
// and the AllKinds test alike.
const Transport kTransports[] = {
    {"Stream", [](TBObject& from, TBObject& to) { LoadBytes(to, SaveBytes(from)); }},
    {"File",
     [](TBObject& from, TBObject& to) {
       // A load that throws skips the remove below. ObjectValuedProperties relies on that being
       // harmless: its second carry saves over the file its first one left.
       const auto path = TempFile("roundtrip.bin").string();
       from.SaveToFile(path);
       to.LoadFromFile(path);
       std::filesystem::remove(path);
     }},
    {"SaveStreamOpenStream",
     [](TBObject& from, TBObject& to) {
       // The iostream only points at the buffer and does not own it. SaveStream may therefore
       // release the stream while the bytes stay here to be read back through a new stream that
       // starts at position 0.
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

// Every test runs once per transport. Tests call Carry and stay unaware of the way taken; one test
// may carry several times between the same two objects.
class RoundTrip : public ::testing::TestWithParam<Transport> {
 protected:
  // Registered classes outlive a test. ObjectValuedProperties first expects that no class is
  // registered, so without this its run with the second transport would find TStoreItem and miss
  // the expected error.
  void TearDown() override { ClearRegisteredClasses(); }
  void Carry(TBObject& from, TBObject& to) { GetParam().carry(from, to); }
};

// True when the object and everything below it report no modification.
void ExpectNothingModified(TMObject& object) {
  // Recurses through list items only; a sub-item list is not walked here. The message names the
  // object, since one failure may come from any depth.
  EXPECT_FALSE(object.GetModified()) << object.ClassName() << " " << object.GetName();
  if (auto* list = As<TMObjectList>(&object))
    for (std::int32_t i = 0; i < list->Count(); ++i)
      ExpectNothingModified(*list->Item(i));
}

// The tree is three levels deep: the root holds "a", "nested" and "b", and "nested" holds three
// items of its own.
TEST_P(RoundTrip, TreesOfListsKeepClassesOrderAndLinks) {
  auto from = NewObject<TStoreMixedList>();
  from->SetName("root");
  // The casts match the class codes: 71010 makes a TStoreItem, 71011 a TStoreList. A changed code
  // needs a changed cast.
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
  // An item after the nested list shows that reading goes on in the root's own sequence once the
  // nested list has ended.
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
    // The links must lead to the loaded list, not to the one saved, while the GUID below is the
    // saved object's: identity travels, ownership is made anew.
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

// The two objects go in with different contents, so the test tells apart a stored list, a list
// that is added to and a list that is not stored.
TEST_P(RoundTrip, SubItemListsAreMatchedByClassAndAddedTo) {
  auto from = NewObject<TStoreWithSubLists>();
  from->Plain()->AddNew()->SetName("p1");
  from->Plain()->AddNew()->SetName("p2");
  // Filled on purpose: with an empty list here, the count of 0 expected after the load would hold
  // even if the list were stored.
  from->Unstored()->AddNew()->SetName("never stored");
  from->Mixed()->AddNewByCode(71011)->SetName("m1");

  auto to = NewObject<TStoreWithSubLists>();
  to->Plain()->AddNew()->SetName("already there");
  // Kept from before the load, to show that the items go into the existing list object and no new
  // list takes its place.
  TStoreList* plain = to->Plain();
  Carry(*from, *to);

  EXPECT_EQ(plain, to->Plain()) << "the sub-item lists stay the object's own";
  // One item already there plus two loaded, in that order. Only a list loaded as the root is
  // emptied first, as TheRootListIsClearedFirst shows.
  ASSERT_EQ(3, to->Plain()->Count());
  EXPECT_EQ("already there", to->Plain()->Item(0)->GetName());
  EXPECT_EQ("p1", to->Plain()->Item(1)->GetName());
  EXPECT_EQ("p2", to->Plain()->Item(2)->GetName());
  EXPECT_EQ(0, to->Unstored()->Count());
  ASSERT_EQ(1, to->Mixed()->Count());
  EXPECT_EQ(TStoreList::StaticClass(), to->Mixed()->Item(0)->ClassType());
  // The list object stays, but it takes over the GUID of the stored one.
  EXPECT_EQ(from->Plain()->ObjectGUID(), to->Plain()->ObjectGUID());
  EXPECT_FALSE(to->GetModified()) << "sub-item lists included";
}

// Two old items and one stored one must leave a count of 1; a load that added to the list would
// give 3.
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
  // The same two objects are carried three times: without a registered class, with one, and with
  // no extra object. Each step starts from what the one before left, so their order matters.
  auto from = NewObject<TStoreHolder>();
  from->part->value = 42;
  from->part->SetName("part");
  auto extra = NewObject<TStoreItem>();
  extra->value = 7;
  extra->SetName("extra");
  from->extra = std::move(extra);

  // The held part takes the body; without a registered class the extra cannot be made.
  auto to = NewObject<TStoreHolder>();
  // The address before any load. It must be the same after the second carry, since a part the
  // holder already has is loaded in place.
  TStoreItem* part = to->part.get();
  try {
    Carry(*from, *to);
    FAIL() << "no class for the extra object";
  } catch (const ERWError& e) {
    // 71010 is the class code stored for the extra object. The whole text is compared, so a
    // reworded message fails here.
    EXPECT_STREQ("тип свойства объекта:2052 и тип загружаемого объекта:71010 не совпадают!",
                 e.what());
  }

  // With the class registered it is made, given the holder as owner, and loaded.
  RegisterClass(TStoreItem::StaticClass());
  // `to` is the object whose load has just failed; it needs no reset before it is loaded again.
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
  // `to` still has the extra object of the second carry, so a load that merely skipped the stored
  // null would leave it there and fail the check.
  Carry(*from, *to);
  EXPECT_EQ(nullptr, to->extra);
}

TEST_P(RoundTrip, LightLists) {
  auto from = NewObject<TStoreLightList>();
  for (int i = 0; i < 3; ++i)
    static_cast<TStoreLight*>(from->AddNewByCode(71016))->value = i * 100;
  auto to = NewObject<TStoreLightList>();
  // An item from before the load: the count of 3 below, not 4, shows that a light list is cleared
  // as well.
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

// ---- every kind of value through every layout
// One object with a value of every kind goes through each layout and comes back field by
// field. What a layout cannot hold is data of its row: the values it is given instead of the
// common ones, and the fields it does not store (the loading object keeps its own).

// A field of TStoreAllKinds as text, exact to the bit (floats in hexadecimal).
struct Field {
  // Layout::notStored refers to fields by this text. A name there that matches no entry has no
  // effect, and the field is expected to come back.
  const char* name;
  // Takes a non-const object and gives text, so fields of all types fit one table and a failure
  // shows both values.
  std::function<std::string(TStoreAllKinds&)> text;
};

// Callers cast numbers to exactly one of these three types; a plain int would be ambiguous between
// the overloads.
std::string Shown(std::int64_t v) { return std::to_string(v); }
std::string Shown(std::uint64_t v) { return std::to_string(v); }
std::string Shown(double v) {
  std::ostringstream out;
  // Hexadecimal output loses no bits and keeps the sign of zero: -0.0 gives "-0x0p+0" and 0.0
  // gives "0x0p+0", though == calls them equal.
  out << std::hexfloat << v;
  return out.str();
}
std::string Shown(const std::string& v) { return '"' + v + '"'; }
template <class T>
std::string Shown(const std::vector<T>& values) {
  std::string text = "[";
  for (const T& v : values) {
    // Text longer than the opening bracket means an element is already there, so {0, -1} gives
    // "[0, -1]" and an empty vector "[]".
    if (text.size() > 1) text += ", ";
    if constexpr (std::is_floating_point_v<T>)
      text += Shown(static_cast<double>(v));
    else if constexpr (std::is_signed_v<T>)
      text += Shown(static_cast<std::int64_t>(v));
    else
      text += Shown(static_cast<std::uint64_t>(v));
  }
  return text + "]";
}
// Shown byte by byte, because a conversion to double could round two different values to the same
// text.
std::string Shown(const TExtended80& v) {
  return Shown(std::vector<std::uint8_t>(v.begin(), v.end()));
}

// The field `member` shown through a number type of its kind.
template <auto member>
Field F(const char* name) {
  // The member is a template argument, so the lambda captures nothing. The reference must be
  // stripped from the type first, as the type traits are false for references. Strings, vectors
  // and extended values take the last branch.
  return {name, [](TStoreAllKinds& o) {
            const auto& v = o.*member;
            using V = std::remove_cvref_t<decltype(v)>;
            if constexpr (std::is_floating_point_v<V>)
              return Shown(static_cast<double>(v));
            else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>)
              return Shown(static_cast<std::int64_t>(v));
            else if constexpr (std::is_integral_v<V>)
              return Shown(static_cast<std::uint64_t>(v));
            else
              return Shown(v);
          }};
}

// A field added to TStoreAllKinds is checked only once it has an entry here, a value in
// CommonValues and a different one in EarlierValues.
const Field kFields[] = {
    {"ObjectGUID", [](TStoreAllKinds& o) { return GUIDToString(o.ObjectGUID()); }},
    {"Name", [](TStoreAllKinds& o) { return Shown(o.GetName()); }},
    {"Comment", [](TStoreAllKinds& o) { return Shown(o.GetComment()); }},
    {"Flags", [](TStoreAllKinds& o) { return Shown(std::uint64_t{o.Flags()}); }},
    F<&TStoreAllKinds::byteValue>("byte"),
    F<&TStoreAllKinds::int8Value>("int8"),
    F<&TStoreAllKinds::wordValue>("word"),
    F<&TStoreAllKinds::int16Value>("int16"),
    F<&TStoreAllKinds::int64Value>("int64"),
    F<&TStoreAllKinds::singleValue>("single"),
    F<&TStoreAllKinds::extendedValue>("extended"),
    F<&TStoreAllKinds::currencyValue>("currency"),
    F<&TStoreAllKinds::dateTimeValue>("datetime"),
    F<&TStoreAllKinds::dateValue>("date"),
    F<&TStoreAllKinds::timeValue>("time"),
    F<&TStoreAllKinds::colorValue>("color"),
    F<&TStoreAllKinds::charValue>("char"),
    F<&TStoreAllKinds::wideCharValue>("wide char"),
    F<&TStoreAllKinds::mcolorValue>("MColor"),
    F<&TStoreAllKinds::blob>("BLOB"),
    F<&TStoreAllKinds::longWordValue>("longword"),
    F<&TStoreAllKinds::int32Value>("int32"),
    F<&TStoreAllKinds::doubleValue>("double"),
    F<&TStoreAllKinds::stringValue>("string"),
    F<&TStoreAllKinds::wideValue>("wide string"),
    F<&TStoreAllKinds::booleanValue>("boolean"),
    F<&TStoreAllKinds::ints>("ArrayInt"),
    F<&TStoreAllKinds::singles>("ArraySingle"),
    F<&TStoreAllKinds::doubles>("ArrayDouble"),
};

// The values the saved object has in every layout: the extremes of each kind.
void CommonValues(TStoreAllKinds& o) {
  // Besides Cyrillic letters, the name has the five characters that XML marks up: <, &, ", ' and
  // >.
  o.SetName("Точки № 1 <&\"'>");
  o.SetComment("line one\nline two");
  o.SetFlags(0x80000001u);
  // The small integers show a wrong sign on reading: 250 read as signed would be -6, and -100 read
  // as unsigned 156. Likewise 65000 would turn into -536 and -30000 into 35536.
  o.byteValue = 250;
  o.int8Value = -100;
  o.wordValue = 65000;
  o.int16Value = -30000;
  // Has more significant bits than a double's 53, so a detour through floating point would change
  // it.
  o.int64Value = -1234567890123456789;
  o.singleValue = -0.1f;
  o.extendedValue = {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};  // 1 + 2^-63: no double has it
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal; the
  // minus sign applies only after the literal is read. int32Value below is built the same way.
  o.currencyValue = -9223372036854775807 - 1;
  o.dateTimeValue = 45000.75;
  o.dateValue = -1;
  o.timeValue = 0.999988;
  o.colorValue = 0x00FF8040;
  o.charValue = 'z';
  o.wideCharValue = u'\xFFFF';
  o.mcolorValue = 0xFFFFFFFF;
  // The zeros, one of them first, show that the length and not a terminator decides how much is
  // kept.
  o.blob = {0, 255, 0, 1};
  o.longWordValue = 4294967295u;
  o.int32Value = -2147483647 - 1;
  o.doubleValue = 1e-300;
  // The text has 13 bytes; the count of 14 takes in the literal's closing zero, so the value
  // itself ends in a zero byte that must come back too.
  o.stringValue = std::string("bytes \x01\xFF kept", 14);
  // The last four bytes are one character in UTF-8 that lies beyond U+FFFF, so in UTF-16 it takes
  // two units.
  o.wideValue = "Широта и долгота, \xF0\x9F\x98\x80";
  o.booleanValue = true;
  o.ints = {0, -1, 2147483647};
  // The negative zero is told from a positive one only because fields are compared as text.
  o.singles = {1.25f, -0.0f};
  o.doubles = {3.141592653589793, -1e308, 5e-324};
}

// The loading object before the load: every field differs from the saved one.
void EarlierValues(TStoreAllKinds& o) {
  o.SetName("earlier");
  o.SetComment("earlier");
  o.byteValue = 1;
  o.int8Value = 1;
  o.wordValue = 1;
  o.int16Value = 1;
  o.int64Value = 1;
  o.singleValue = 1;
  // The extended value is an array of bytes, so a number has to be converted first.
  o.extendedValue = DoubleToExtended(1);
  o.currencyValue = 1;
  o.dateTimeValue = 1;
  o.dateValue = 1;
  o.timeValue = 0.5;
  o.colorValue = 1;
  o.charValue = 'a';
  o.wideCharValue = u'a';
  o.mcolorValue = 1;
  o.blob = {7};
  o.longWordValue = 1;
  o.int32Value = 1;
  o.doubleValue = 1;
  o.stringValue = "replaced";
  o.wideValue = "replaced";
  o.booleanValue = false;
  o.ints = {9, 9, 9, 9, 9};  // replaced, not appended to
  o.singles = {9};
  o.doubles = {9};
}

struct Layout {
  const char* name;
  std::function<void(TBObject&, TBObject&)> carry;  // save the first, load the second
  // May be empty, which means that the common values stand; the test checks this before the call.
  std::function<void(TStoreAllKinds&)> instead;     // values in place of the common ones
  // Names from kFields. For these the test expects the values of EarlierValues after the load.
  std::vector<std::string> notStored;               // fields the loading object keeps
};
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

// The test classes' properties get distinct names ("P67001"), as every stored tree needs.
std::string TestNames(std::uint32_t code) {
  // Covers 66000 to 67999; 66001 gives "P66001". In the registry a property's name is also the
  // name of its value, so two properties of one object sharing a name would share one value.
  return code >= 66000 && code < 68000 ? "P" + std::to_string(code) : std::string();
}

std::vector<Layout> Layouts() {
  std::vector<Layout> layouts;
  // The binary transports get no replacement values and no exceptions: they must bring back every
  // field in kFields.
  for (const Transport& t : kTransports)
    layouts.push_back({t.name, t.carry, {}, {}});
  // The empty comment must replace "earlier" in the loading object, so an empty string counts as
  // stored. The three arrays do not, and keep their earlier elements.
  layouts.push_back({"Registry",
                     [](TBObject& from, TBObject& to) {
                       // Names are set for this carry alone and reset after the load. If something
                       // throws in between, the fixture's TearDown resets them.
                       RegisterPropName(TestNames);
                       from.SaveToRegistry(kTestKey, TRegistryRoot::CurrentUser);
                       to.LoadFromRegistry(kTestKey, TRegistryRoot::CurrentUser);
                       ResetPropertyRegistries();
                     },
                     [](TStoreAllKinds& o) { o.SetComment(""); },
                     {"ArrayInt", "ArraySingle", "ArrayDouble"}});
  layouts.push_back({"XmlFile",
                     [](TBObject& from, TBObject& to) {
                       const std::string path = TempFile("kinds.xml").string();
                       {
                         // This block ends the saved document before the load, which therefore has
                         // nothing but the file to read from.
                         pugi::xml_document document;
                         from.SaveToXML(document);
                         SaveXMLFile(document, path);
                       }
                       pugi::xml_document document;
                       LoadXMLFile(document, path);
                       to.LoadFromXML(document);
                       std::filesystem::remove(path);
                     },
                     [](TStoreAllKinds& o) {
                       // What a UTF-8 document and decimal numbers hold.
                       o.extendedValue = DoubleToExtended(-2.5e300);
                       o.currencyValue = -92233720368547758;
                       // The cast is needed because 0xE9 is 233, beyond the 127 a signed char can
                       // hold; there it becomes -23.
                       o.charValue = static_cast<char>(0xE9);  // é in Latin-1
                       // Replaces U+FFFF, which XML 1.0 does not allow in a document.
                       o.wideCharValue = u'Ж';
                       // The byte 0xFF never occurs in UTF-8 and is left out; the control byte 1
                       // stays. Being a plain literal, this value has no zero byte at its end.
                       o.stringValue = "bytes \x01 kept";
                       // The last value is the largest finite float: decimal text rounded upwards
                       // too far would no longer read back as a float.
                       o.singles = {1.25f, -0.5f, 3.4028235e38f};
                       // Pi has 15 significant digits here, one fewer than in the common values,
                       // and 0.1 takes the place of the smallest positive double.
                       o.doubles = {3.14159265358979, -1e308, 0.1};
                     },
                     {"BLOB"}});
  return layouts;
}

// RegistryFixture already brings in the GoogleTest base class, so the parameter comes through
// WithParamInterface; TestWithParam would bring that base in a second time.
class AllKinds : public RegistryFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  void TearDown() override {
    ResetPropertyRegistries();
    RegistryFixture::TearDown();
  }
};

TEST_P(AllKinds, ComesBackOrIsLeftAsItWas) {
  const Layout& layout = GetParam();
  auto from = NewObject<TStoreAllKinds>();
  CommonValues(*from);
  // Must follow CommonValues, whose values it overrides. Calling an empty std::function would
  // throw.
  if (layout.instead) layout.instead(*from);
  auto to = NewObject<TStoreAllKinds>();
  EarlierValues(*to);
  // A second object with the earlier values, never loaded into: `to` itself can no longer tell
  // what it held before the load.
  auto earlier = NewObject<TStoreAllKinds>();
  EarlierValues(*earlier);

  layout.carry(*from, *to);

  for (const Field& field : kFields) {
    // For the registry row "ArrayInt" is listed, so [9, 9, 9, 9, 9] is expected; for the XML row
    // the BLOB must still be [7].
    const bool stored = std::find(layout.notStored.begin(), layout.notStored.end(), field.name) ==
                        layout.notStored.end();
    EXPECT_EQ(field.text(stored ? *from : *earlier), field.text(*to))
        << field.name << (stored ? " comes back" : " is left as it was");
  }
  EXPECT_FALSE(from->GetModified()) << "saving clears the flag";
  EXPECT_FALSE(to->GetModified()) << "loading clears the flag";
}

// ValuesIn copies the rows, so the temporary vector may go at once.
INSTANTIATE_TEST_SUITE_P(Layouts, AllKinds, ::testing::ValuesIn(Layouts()),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the project of the tool, as the main window saves and opens it
TEST(ProjectFile, SaveFileAndOpenFileKeepTheProject) {
  const auto path = TempFile("project.krv").string();
  auto project = SampleProject();
  project->SaveFile(path);
  EXPECT_FALSE(project->GetModified());
  EXPECT_EQ(path, project->FileName());

  auto opened = NewObject<TKV_Project>();
  opened->OpenFile(path);
  EXPECT_EQ(path, opened->FileName());
  // Compared with the time of the file on disk, so the file must still exist here; it is removed
  // only at the end of the test.
  EXPECT_EQ(FileDateTime(path), opened->FileTime());
  EXPECT_FALSE(opened->GetModified());
  EXPECT_EQ("Съёмка", opened->GetName());
  EXPECT_TRUE(opened->SwapXY());
  EXPECT_TRUE(opened->Use3D());
  EXPECT_EQ("/tmp/out & <1>.dxf", opened->DxfFileName());
  ASSERT_EQ(2, opened->Count());
  // The expected values follow the pattern of SampleProject and must change along with it. For l =
  // 1 and f = 1: layer "Слой 002" with color 4, file "/data/pts11.txt", settings 1.5, 3.5 and 11.
  for (int l = 0; l < 2; ++l) {
    TKV_DxfLayer* layer = opened->Layer(l);
    EXPECT_EQ("Слой 00" + std::to_string(l + 1), layer->GetName());
    EXPECT_EQ(l + 3, layer->Color());
    ASSERT_EQ(2, layer->Count());
    for (int f = 0; f < 2; ++f) {
      TKV_PointFile* file = layer->PointFile(f);
      EXPECT_EQ("/data/pts" + std::to_string(l) + std::to_string(f) + ".txt", file->FileName());
      EXPECT_EQ("pts" + std::to_string(l) + std::to_string(f), file->GetName());
      EXPECT_EQ(0.5 + l, file->Setting1());
      EXPECT_EQ(2.5 + f, file->Setting2());
      EXPECT_EQ(l * 10 + f, file->Setting3());
      EXPECT_EQ(0, file->Points().Count()) << "points are never stored";
    }
  }
  std::filesystem::remove(path);
}

// ---- streams handed in are released by the operation
class WatchedStream : public std::stringstream {
 public:
  // Keeps a reference to the flag, which must therefore outlive the stream.
  WatchedStream(std::string bytes, bool& released)
      : std::stringstream(bytes), released_(released) {}
  // Runs even when the stream is deleted through a std::iostream pointer, since the stream classes
  // have virtual destructors.
  ~WatchedStream() override { released_ = true; }

 private:
  bool& released_;
};

TEST(Streams, AreReleasedAfterLoadAndSaveAlsoOnFailure) {
  // One item serves all cases, so those after the failing load also show that it can still be
  // saved and opened.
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
    // Declared before the stream, so it is destroyed after it, and set back to false for every
    // case.
    bool released = false;
    auto stream = std::make_unique<WatchedStream>(c.bytes, released);
    if (c.fails)
      EXPECT_THROW(c.run(*item, std::move(stream)), Exception) << c.name;
    else
      c.run(*item, std::move(stream));
    // Read while the item is still alive: an object that held on to the stream would leave the
    // flag false.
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
  // The stream is a good one, so the error can only be about the missing object.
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
  // Skips the six characters of "prefix"; a load from position 0 would meet them instead of the
  // record.
  stream->seekg(6);
  loaded->LoadFromStream(std::move(stream));
  EXPECT_EQ(99, loaded->value);

  std::stringbuf buffer("head:");
  auto out = std::make_unique<std::iostream>(&buffer);
  // A string buffer made from text starts writing at its beginning, so without this the record
  // would overwrite "head:".
  out->seekp(0, std::ios::end);
  item->SaveToStream(std::move(out));
  // The buffer outlives the stream that was handed over. The comparison also needs a second save
  // of the unchanged item to give the same bytes as the first.
  EXPECT_EQ("head:" + record, buffer.str());
}

}  // namespace
