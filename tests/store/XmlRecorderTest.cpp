// The XML layout (every kind of value comes back in RoundTripTest.cpp): the exact elements
// of a small tree, the rules for missing and odd elements, the root's class code, and XML
// files as input.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "StoreTestClasses.h"
#include "base/Errors.h"
#include "base/Numbers.h"
#include "base/Resources.h"
#include "model/Properties.h"
#include "model/ValueTypes.h"
#include "points/KV_Data.h"
#include "store/MReaders.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// The process id keeps test runs at the same time apart. Within one process the names must differ,
// and each test removes its own files.
std::filesystem::path TempFile(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string("korvel-xml-") + std::to_string(::getpid()) + "-" + name);
}

std::string Text(const pugi::xml_document& document) {
  std::ostringstream out;
  // Leaving out the declaration makes the text start at the root element, so expected strings hold
  // just the tree.
  document.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

void LoadText(TBObject& object, const std::string& xml) {
  pugi::xml_document document;
  // ASSERT_TRUE returns from this helper alone, not from the calling test, which goes on with an
  // object that was not loaded.
  ASSERT_TRUE(document.load_string(xml.c_str()));
  object.LoadFromXML(document);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps "\n" one byte on every platform, which the offset and byte comparisons rely
  // on. The temporary stream closes at the end of the statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(XmlRecorder, TreesKeepClassesSubItemListsAndChildren) {
  auto from = NewObject<TStoreWithSubLists>();
  from->Plain()->AddNew()->SetName("p1");
  from->Unstored()->AddNew()->SetName("never stored");
  // The codes choose the child's class: 71011 makes a TStoreList, which can take a child of its
  // own, and 71010 a TStoreItem.
  from->Mixed()->AddNewByCode(71011)->SetName("m1");
  static_cast<TStoreList*>(from->Mixed()->Item(0))->AddNew()->SetName("m1.a");
  from->Mixed()->AddNewByCode(71010)->SetName("m2");

  pugi::xml_document document;
  from->SaveToXML(document);
  auto to = NewObject<TStoreWithSubLists>();
  // A child in the target beforehand tells adding from replacing: afterwards it stands at index 0
  // and the loaded "p1" at index 1.
  to->Plain()->AddNew()->SetName("already there");
  to->LoadFromXML(document);

  ASSERT_EQ(2, to->Plain()->Count()) << "sub-item lists are added to";
  EXPECT_EQ("p1", to->Plain()->Item(1)->GetName());
  EXPECT_EQ(0, to->Unstored()->Count());
  ASSERT_EQ(2, to->Mixed()->Count());
  // The mixed list has no single item class, so the right classes here show that the stored codes
  // chose them.
  EXPECT_EQ(TStoreList::StaticClass(), to->Mixed()->Item(0)->ClassType());
  EXPECT_EQ(TStoreItem::StaticClass(), to->Mixed()->Item(1)->ClassType());
  auto* nested = static_cast<TStoreList*>(to->Mixed()->Item(0));
  ASSERT_EQ(1, nested->Count());
  EXPECT_EQ("m1.a", nested->Item(0)->GetName());
}

TEST(XmlRecorder, ObjectValuedPropertiesAndLightLists) {
  auto from = NewObject<TStoreHolder>();
  from->part->value = 42;
  auto to = NewObject<TStoreHolder>();
  {
    pugi::xml_document document;
    from->SaveToXML(document);
    to->LoadFromXML(document);
  }
  // The document is already destroyed at this point, so the value must have been copied out of its
  // nodes.
  EXPECT_EQ(42, to->part->value);
  EXPECT_FALSE(to->extra);

  auto lights = NewObject<TStoreLightList>();
  static_cast<TStoreLight*>(lights->AddNewByCode(71016))->value = 5;
  static_cast<TStoreLight*>(lights->AddNewByCode(71016))->value = 6;
  auto back = NewObject<TStoreLightList>();
  back->AddNewByCode(71016);  // the root list is cleared first
  pugi::xml_document document;
  lights->SaveToXML(document);
  back->LoadFromXML(document);
  // One child was there and two were loaded; a count of 3 would mean that the root list had not
  // been cleared.
  ASSERT_EQ(2, back->Count());
  EXPECT_EQ(6, static_cast<TStoreLight*>(back->Item(1))->value);
}

// The layout itself: names, attributes in order, value texts.
TEST(XmlRecorder, LayoutOfASmallTree) {
  auto list = NewObject<TStoreList>();
  auto* item = static_cast<TStoreItem*>(list->AddNew());
  item->value = -7;
  auto holder = NewObject<TScripted>();
  // One descriptor for each form of output: plain number, real, GUID, kinds written without a
  // Value, an array with child elements, and an object property that holds nothing.
  holder->define = [](TPropertyList& l) {
    l.Add(std::make_unique<TPropertyItem>(tcByte, 1, "", "B"))->Set<std::uint8_t>(200);
    l.Add(std::make_unique<TPropertyItem>(tcDouble, 2, "", "D"))->Set(1.5e-7);
    l.Add(std::make_unique<TPropertyItem>(tcGUID, 3, "", "G"))->Set(TGUID{});
    l.Add(std::make_unique<TPropertyItem>(tcBLOB, 4, "", "X"))->Blob = {1, 2};
    l.Add(std::make_unique<TPropertyItem>(200, 5, "", "C"));
    // Static because the descriptor keeps the address after the lambda has returned.
    static TArrayInt ints{3, -4};
    l.Add<TPropertyArrayInt>(6, &ints, "", "A");
    l.Add(std::make_unique<TPropertyItem>(tcObject + 10, 7, "", "O"));  // holds none
  };
  pugi::xml_document document;
  holder->SaveToXML(document);
  // PropItem numbers follow the order of the list from 0. An array's Value is its element count,
  // here 2, with the elements below it as ArrItem0 and ArrItem1. Type names come from TypeName, so
  // the test does not depend on their wording.
  EXPECT_EQ(
      "<MObject ClassName=\"TScripted\" ClassCode=\"71001\">\n"
      "  <PropList>\n"
      "    <PropItem0 TypeCode=\"1\" PropCode=\"1\" PropTitle=\"B\" TypeName=\"" +
          TypeName(tcByte) +
          "\" Value=\"200\" />\n"
          "    <PropItem1 TypeCode=\"10\" PropCode=\"2\" PropTitle=\"D\" TypeName=\"" +
          TypeName(tcDouble) +
          "\" Value=\"1.5E-7\" />\n"
          "    <PropItem2 TypeCode=\"21\" PropCode=\"3\" PropTitle=\"G\" TypeName=\"" +
          TypeName(tcGUID) +
          "\" Value=\"{00000000-0000-0000-0000-000000000000}\" />\n"
          "    <PropItem3 TypeCode=\"32\" PropCode=\"4\" PropTitle=\"X\" TypeName=\"" +
          TypeName(tcBLOB) +
          "\" />\n"
          "    <PropItem4 TypeCode=\"200\" PropCode=\"5\" PropTitle=\"C\" TypeName=\"" +
          TypeName(200) +
          "\" />\n"
          "    <PropItem5 TypeCode=\"36\" PropCode=\"6\" PropTitle=\"A\" TypeName=\"" +
          TypeName(tcArrayInt) +
          "\" Value=\"2\">\n"
          "      <ArrItem0 Value=\"3\" />\n"
          "      <ArrItem1 Value=\"-4\" />\n"
          "    </PropItem5>\n"
          "    <PropItem6 TypeCode=\"2052\" PropCode=\"7\" PropTitle=\"O\" TypeName=\"" +
          TypeName(tcObject + 10) +
          "\" />\n"
          "  </PropList>\n"
          "</MObject>\n",
      Text(document));

  // A second object goes under the first; a list's children carry code and class name.
  list->SaveToXML(document);
  // The document element is still the first object's MObject, so the second one is looked up as
  // its child.
  const pugi::xml_node second = document.document_element().child("MObject");
  ASSERT_TRUE(second);
  // The root element starts with ClassName, whereas a list child starts with ClassCode, as the
  // check on the child's first attribute shows.
  EXPECT_STREQ("TStoreList", second.first_attribute().value());
  const pugi::xml_node child = second.child("ObjList").child("ObjItem0");
  EXPECT_STREQ("ClassCode", child.first_attribute().name());
  EXPECT_STREQ("71010", child.attribute("ClassCode").value());
  EXPECT_STREQ("TStoreItem", child.attribute("ClassName").value());
  // Looked up by property code because the item's number depends on how many descriptors the base
  // class lists before it.
  const pugi::xml_node value = child.child("PropList").find_child_by_attribute("PropCode", "66001");
  EXPECT_STREQ("-7", value.attribute("Value").value());

  // Loading that document reads the first object.
  auto again = NewObject<TScripted>();
  // The same script gives the loader a matching descriptor for each stored item, so a code absent
  // from the result was skipped by the loader and not for want of a descriptor.
  again->define = holder->define;
  again->LoadFromXML(document);
  std::vector<std::uint32_t> applied;
  for (const auto& a : again->applied)
    applied.push_back(a.code);
  EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 6, 7}), applied)
      << "no BLOB and no custom kind; the object-valued property is set to none";
}

// The tool's project through an XML file gives the same binary project file again.
TEST(XmlRecorder, AProjectThroughXmlGivesTheSameProjectFileBytes) {
  auto project = SampleProject();
  const std::string path = TempFile("project.xml").string();
  {
    // Saving and loading use separate documents, so the opened project can come from nothing but
    // the file.
    pugi::xml_document document;
    project->SaveXML(document);
    SaveXMLFile(document, path);
  }
  auto opened = NewObject<TKV_Project>();
  {
    pugi::xml_document document;
    LoadXMLFile(document, path);
    opened->OpenXML(document);
  }
  // Removed before the checks, since a failed ASSERT would leave the test early and the file
  // behind.
  std::filesystem::remove(path);
  EXPECT_FALSE(opened->GetModified());
  // Has to stop the test on failure, because Layer(1) below needs a second layer.
  ASSERT_EQ(2, opened->Count());
  EXPECT_EQ(2, opened->Layer(1)->Count());
  // Comparing the binary form checks every property it stores at once; Hex makes a difference
  // readable.
  EXPECT_EQ(Hex(SaveBytes(*project)), Hex(SaveBytes(*opened)));
}

// ---- loading hand-written documents into a scripted object
struct LoadCase {
  const char* name;
  const char* items;  // the children of PropList
  std::function<void(TScripted&)> check;
};
// GoogleTest finds this overload by argument type and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// Descriptors: 1 double, 2 array of doubles, 3 int64, 4 array of ints, 5 single, 6 char.
TArrayDouble gDoubles;
// The array descriptors are bound to these globals, so a load changes them directly and the checks
// read them instead of the applied records.
TArrayInt gInts;
void Define(TPropertyList& l) {
  // Not bound to a field, so the value lives in the descriptor. The preset -9 differs from every
  // value the cases load.
  l.Add<TPropertyDouble>(1, nullptr)->Set(-9.0);
  l.Add<TPropertyArrayDouble>(2, &gDoubles);
  l.Add(std::make_unique<TPropertyItem>(tcInt64, 3));
  l.Add<TPropertyArrayInt>(4, &gInts);
  l.Add(std::make_unique<TPropertyItem>(tcSingle, 5));
  // The preset 'q' would still be there if an empty text left the descriptor as it was.
  l.Add(std::make_unique<TPropertyItem>(tcChar, 6))->Set<std::uint8_t>('q');
}

// Gives the first record for the code, or null when the loader did not apply it. The pointer is
// valid until the applied vector changes.
const TScripted::Applied* Find(const TScripted& x, std::uint32_t code) {
  for (const auto& a : x.applied)
    if (a.code == code) return &a;
  return nullptr;
}
// Reads the raw value bytes as V, which must be trivially copyable and at most 16 bytes long. A
// code that was not applied gives zero, so use Find where absence matters.
template <class V>
V Applied(const TScripted& x, std::uint32_t code) {
  const TScripted::Applied* a = Find(x, code);
  V v{};
  if (a) std::memcpy(&v, a->value.data(), sizeof v);
  return v;
}

// The items reach a descriptor of Define by property code and type code together: type 6 for code
// 1, which is a double, is ignored without an error.
const LoadCase kLoadCases[] = {
    {"CommaInADouble", R"(<PropItem0 TypeCode="10" PropCode="1" Value="1,5"/>)",
     [](TScripted& x) { EXPECT_EQ(1.5, Applied<double>(x, 1)); }},
    {"UnreadableDoubleLeavesTheValue", R"(<PropItem0 TypeCode="10" PropCode="1" Value="n/a"/>)",
     [](TScripted& x) { EXPECT_FALSE(Find(x, 1)); }},
    {"GapEndsTheProperties",
     R"(<PropItem0 TypeCode="10" PropCode="1" Value="2"/><PropItem1 TypeCode="7" PropCode="3" Value="1"/>)"
     R"(<PropItem3 TypeCode="8" PropCode="5" Value="1"/>)",
     [](TScripted& x) {
       // Items are looked up by name as PropItem0, PropItem1 and so on, and the first missing
       // number ends the search.
       EXPECT_TRUE(Find(x, 1));
       EXPECT_TRUE(Find(x, 3));
       EXPECT_FALSE(Find(x, 5)) << "PropItem3 after a missing PropItem2";
     }},
    {"FirstOfTwoSameNames",
     R"(<PropItem0 TypeCode="10" PropCode="1" Value="3"/><PropItem0 TypeCode="10" PropCode="1" Value="4"/>)",
     [](TScripted& x) { EXPECT_EQ(3.0, Applied<double>(x, 1)); }},
    {"Int64BeyondThirtyTwoBits",
     R"(<PropItem0 TypeCode="7" PropCode="3" Value="-9000000000000000000"/>)",
     [](TScripted& x) { EXPECT_EQ(-9000000000000000000, Applied<std::int64_t>(x, 3)); }},
    {"ArrayWithAGapAndCount",
     R"(<PropItem0 TypeCode="36" PropCode="4" Value="4"><ArrItem2 Value="7"/><ArrItem0 Value="5"/>)"
     R"(<ArrItem9 Value="1"/></PropItem0>)",
     [](TScripted&) {
       // The count 4 sets the length. ArrItem0 and ArrItem2 fill their places whatever their order
       // in the document, the missing 1 and 3 become 0, and ArrItem9 lies beyond the count and is
       // ignored.
       EXPECT_EQ((TArrayInt{5, 0, 7, 0}), gInts);
     }},
    {"ArrayDoubleWithComma",
     R"(<PropItem0 TypeCode="38" PropCode="2" Value="1"><ArrItem0 Value="2.5"/></PropItem0>)",
     [](TScripted&) { EXPECT_EQ((TArrayDouble{2.5}), gDoubles); }},
    {"OtherTypeCodeIsNotApplied", R"(<PropItem0 TypeCode="6" PropCode="1" Value="3"/>)",
     [](TScripted& x) { EXPECT_TRUE(x.applied.empty()); }},
    {"EmptyCharIsZero", R"(<PropItem0 TypeCode="17" PropCode="6" Value=""/>)",
     [](TScripted& x) { EXPECT_EQ(0, Applied<std::uint8_t>(x, 6)); }},
};

class XmlLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(XmlLoad, ReadsWhatTheRulesSay) {
  // The globals are shared by all cases, so they are reset here. Two elements of 8 also make
  // leftovers visible when a case loads a different length.
  gDoubles = {8, 8};
  gInts = {8, 8};
  auto x = NewObject<TScripted>();
  x->define = Define;
  LoadText(*x, std::string(R"(<MObject ClassName="TScripted" ClassCode="71001"><PropList>)") +
                   GetParam().items + "</PropList></MObject>");
  GetParam().check(*x);
}
INSTANTIATE_TEST_SUITE_P(Documents, XmlLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- documents that fail
struct FailCase {
  const char* name;
  const char* xml;
  std::string message;  // empty: a conversion error
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

// The decimal comma is accepted for a single double value, but the same "1,5" is a conversion
// error in an array element or a tcSingle. A negative count is reported with the count and the
// property code, here -1 and 4.
const FailCase kFailCases[] = {
    {"NoClassCode", R"(<MObject ClassName="TScripted"/>)", Str(RS::rsesreadernostart)},
    {"OtherClass", R"(<MObject ClassCode="71010"/>)",
     FormatRes(RS::rsesreaderbadloadobjcode, "TScripted", 71001, 71010)},
    {"BaseObjectCodeIsNoAncestorCode", R"(<MObject ClassCode="2048"/>)",
     FormatRes(RS::rsesreaderbadloadobjcode, "TScripted", 71001, 2048)},
    {"ClassCodeNotANumber", R"(<MObject ClassCode="7x"/>)", ""},
    {"ArrayDoubleWithComma",
     R"(<MObject ClassCode="71001"><PropList><PropItem0 TypeCode="38" PropCode="2" Value="1">)"
     R"(<ArrItem0 Value="1,5"/></PropItem0></PropList></MObject>)",
     ""},
    {"SingleWithComma",
     R"(<MObject ClassCode="71001"><PropList><PropItem0 TypeCode="8" PropCode="5" Value="1,5"/>)"
     R"(</PropList></MObject>)",
     ""},
    {"MissingPropCode",
     R"(<MObject ClassCode="71001"><PropList><PropItem0 TypeCode="8"/></PropList></MObject>)", ""},
    {"NegativeArrayCount",
     R"(<MObject ClassCode="71001"><PropList><PropItem0 TypeCode="36" PropCode="4" Value="-1"/>)"
     R"(</PropList></MObject>)",
     FormatRes(RS::rsesreaderxmlarraycount, -1, 4)},
};

class XmlLoadFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(XmlLoadFails, WithItsMessageAndNothingChanged) {
  auto x = NewObject<TScripted>();
  x->define = Define;
  // A successful load clears the modified flag, so finding it still set afterwards shows that the
  // failed load did not get that far.
  x->SetModified(true);
  try {
    LoadText(*x, GetParam().xml);
    ADD_FAILURE() << "no error";
  } catch (const ERWError& e) {
    // A case that expects a conversion error has an empty message and so fails here if an ERWError
    // with a text arrives instead.
    EXPECT_EQ(GetParam().message, e.what());
  } catch (const EConvertError& e) {
    // Passes just for cases without an expected message; the conversion error's own text is not
    // compared.
    EXPECT_EQ("", GetParam().message) << e.what();
  }
  EXPECT_TRUE(x->GetModified());
}
INSTANTIATE_TEST_SUITE_P(Documents, XmlLoadFails, ::testing::ValuesIn(kFailCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(XmlRecorder, AncestorCodesLoadIntoDerivedClasses) {
  // The object's own code is 71020, but the document below names its ancestor's 71010. The value
  // then lands in the inherited field.
  auto item = NewObject<TStoreFailing>();  // derives from TStoreItem (71010)
  LoadText(*item, R"(<MObject ClassCode="71010"><PropList>)"
                  R"(<PropItem0 TypeCode="6" PropCode="66001" Value="12"/></PropList></MObject>)");
  EXPECT_EQ(12, item->value);
  // Passes by not throwing. Code 2049 is accepted for a managed class, while 2048 is refused for
  // TScripted in kFailCases.
  LoadText(*item, R"(<MObject ClassCode="2049"/>)");  // the managed object's code
}

TEST(XmlRecorder, ADocumentWithoutMObjectLoadsNothing) {
  auto list = NewObject<TStoreList>();
  // The child and the modified flag are set first so that the load's clearing of both can be seen.
  list->AddNew();
  list->SetModified(true);
  LoadText(*list, "<Other ClassCode=\"1\"/>");
  EXPECT_EQ(0, list->Count()) << "the root list is still cleared";
  EXPECT_FALSE(list->GetModified());

  pugi::xml_document empty;
  list->LoadFromXML(empty);  // no document element: nothing, no error
}

TEST(XmlRecorder, NoDocumentFailsBothWays) {
  auto item = NewObject<TStoreItem>();
  TRW_XMLParam param(nullptr);
  // The recorder is driven directly because SaveToXML and LoadFromXML take a document object and
  // so cannot pass the null one held by the parameter.
  auto recorder = TMRecorder::Create<TMXMLRecorder>(&param);
  // Saving and loading report the same message, which names the object's class.
  const std::string message = FormatRes(RS::rsesreadernosavexmldoc, "TStoreItem");
  try {
    recorder->Save(item.get());
    ADD_FAILURE();
  } catch (const ERWError& e) {
    EXPECT_EQ(message, e.what());
  }
  try {
    recorder->Load(item.get());
    ADD_FAILURE();
  } catch (const ERWError& e) {
    EXPECT_EQ(message, e.what());
  }
}

TEST(TryTextToFloat, EitherSeparator) {
  // Either separator may stand for the decimal point, but just one may occur: "1.000,5" is refused
  // and not read as a thousand and a half.
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"1.5", true, 1.5},  {"1,5", true, 1.5},   {"-2,25E3", true, -2250},
               {"1.5,5", false, 0}, {"1,5,5", false, 0},  {"", false, 0},
               {"abc", false, 0},   {"1.000,5", false, 0}};
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(c.ok, TryTextToFloat(c.text, v)) << c.text;
    // The output is compared on success alone, so its content after a failure is left open.
    if (c.ok) {
      EXPECT_EQ(c.value, v) << c.text;
    }
  }
}

// A real is written with 15 significant digits wherever they give it back (so documents of
// today read and write unchanged), else with the fewest digits that do.
TEST(XmlRecorder, RealsReadBackExactlyIn15DigitsOrTheFewestThatDo) {
  // Rounded to 15 digits this would be 1.79769313486232E308, which lies above the largest double,
  // so all 17 digits are needed.
  constexpr double kLargest = std::numeric_limits<double>::max();
  // Fifteen digits are kept where they read back, even if fewer would do: 5e-324 is written as
  // 4.94065645841247E-324. The sum 0.1 + 0.2 would become 0.3, a different double, and so gets 17
  // digits.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2, "2"},
      {0.1, "0.1"},
      {3.14159265358979, "3.14159265358979"},
      {-1e308, "-1E308"},
      {45000.75, "45000.75"},
      {5e-324, "4.94065645841247E-324"},
      {123456789012345.6, "123456789012345.6"},  // 16 digits
      {1.2345678901234567, "1.2345678901234567"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0000000000000002, "1.0000000000000002"},
      {kLargest, "1.7976931348623157E308"},  // 15 digits would read as infinity
      {-kLargest, "-1.7976931348623157E308"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, StoredFloatText(c.value));
    auto from = NewObject<TStoreAllKinds>();
    from->doubleValue = c.value;
    // The value is stored a second time as an array element, so that both ways of writing a real
    // are covered.
    from->doubles = {c.value};
    pugi::xml_document document;
    from->SaveToXML(document);
    EXPECT_NE(Text(document).find(std::string("Value=\"") + c.text + "\""), std::string::npos)
        << c.text;
    auto to = NewObject<TStoreAllKinds>();
    to->LoadFromXML(document);
    // Compared for exact equality on purpose; a tolerance would hide a lost last digit.
    EXPECT_EQ(c.value, to->doubleValue) << c.text;
    EXPECT_EQ(std::vector<double>{c.value}, to->doubles) << c.text;
  }

  // A project's text height as large as a double goes, through XML and back.
  auto project = NewObject<TKV_Project>();
  // This is a copy, so the new height reaches the project through SetDrawOptions and not before.
  TKV_DrawOptions draw = project->DrawOptions();
  draw.TextHeight = kLargest;
  project->SetDrawOptions(draw);
  pugi::xml_document document;
  project->SaveToXML(document);
  auto back = NewObject<TKV_Project>();
  back->LoadFromXML(document);
  EXPECT_EQ(kLargest, back->DrawOptions().TextHeight);
}

// ---- XML files as outside input
TEST(XmlFile, MalformedFileNamesPositionAndReason) {
  const auto path = TempFile("bad.xml");
  WriteFile(path, "<MObject ClassCode=\"1\">\n  <PropList>\n</MObject>");
  pugi::xml_document document;
  try {
    LoadXMLFile(document, path.string());
    ADD_FAILURE() << "no error";
  } catch (const EXMLParseError& e) {
    EXPECT_EQ(path.string(), e.Path());
    // The first line takes 23 bytes and its newline 1, the second 12 and 1, so the closing tag
    // starts at 37. The "</" fills 37 and 38, which puts the tag's name at 39.
    EXPECT_EQ(39, e.Offset()) << "at the mismatched closing tag";
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("39"), std::string::npos) << e.what();
  }
  // A failed parse leaves the document without a root element, not with the part read so far.
  EXPECT_FALSE(document.document_element());
  std::filesystem::remove(path);
  // With the file gone the failure is a file error, distinct from the parse error above.
  EXPECT_THROW(LoadXMLFile(document, path.string()), EFileError);
}

TEST(XmlFile, NoExternalEntityOrDtdExpansion) {
  const auto secret = TempFile("secret.txt");
  WriteFile(secret, "SECRET");
  const auto path = TempFile("entity.xml");
  // Declares one entity that refers to a file and one with its text inline, then uses the first as
  // element content and the second in an attribute.
  WriteFile(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE MObject [\n  <!ENTITY e SYSTEM \"file://" +
                      secret.string() + "\">\n  <!ENTITY big \"xxxxxxxxxxxx\">\n]>\n" +
                      "<MObject ClassCode=\"1\" ClassName=\"&big;\">&e;</MObject>");
  pugi::xml_document document;
  try {
    LoadXMLFile(document, path.string());
  } catch (const EXMLParseError&) {
    // refusing the document is as good as not expanding it
  }
  // Searching the saved text covers element content and attributes alike. The file's name has
  // "secret" in lower case, so the path itself cannot match.
  EXPECT_EQ(std::string::npos, Text(document).find("SECRET"));
  // The declaration holds these letters too, so a DOCTYPE kept in the document would also fail
  // this check.
  EXPECT_EQ(std::string::npos, Text(document).find("xxxxxxxxxxxx"));
  std::filesystem::remove(path);
  std::filesystem::remove(secret);
}

TEST(XmlFile, WritesIndentedUtf8AndReplacesTheWholeFile) {
  const auto path = TempFile("out.xml");
  // Much longer than the new document, so that any old bytes left at the end would break the
  // comparison.
  WriteFile(path, std::string(10000, 'z'));
  pugi::xml_document document;
  document.append_child("Ä").append_child("b");
  SaveXMLFile(document, path.string());
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Read in binary, so the line ends must be a bare "\n" and the non-ASCII tag name must be in
  // UTF-8.
  EXPECT_EQ("<?xml version=\"1.0\"?>\n<Ä>\n  <b />\n</Ä>\n", bytes);
  in.close();  // Windows removes no open file
  std::filesystem::remove(path);
}

}  // namespace
