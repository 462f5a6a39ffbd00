// Property descriptors: type names and text forms, the registries of property codes,
// descriptor construction, the builders, object-valued descriptors and descriptor lists.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Errors.h"
#include "base/Extended.h"
#include "base/Guid.h"
#include "model/LightObject.h"
#include "model/Properties.h"

using namespace korvel;

namespace {

// ---------------------------------------------------------------- helpers and test classes

using Fill = std::function<void(TPropertyItem&)>;
using Holds = std::function<bool(const TPropertyItem&)>;

// T has to be spelled out when called: Raw<std::uint8_t>(255) stores one byte, while a deduced int
// would store four. The value goes straight into the descriptor's bytes, so GetAsText can be
// checked without relying on SetAsText.
template <class T>
Fill Raw(T v) {
  return [v](TPropertyItem& p) { p.Set<T>(v); };
}

// Counterpart of Raw: reads the bytes back as T and compares with ==, so a stored value is checked
// without passing through its text form.
template <class T>
Holds Is(T v) {
  return [v](const TPropertyItem& p) { return p.Get<T>() == v; };
}

// Every value byte set to `byte`: a write that should not happen shows.
Fill Pattern(std::uint8_t byte) {
  // Fills the 16 value bytes and nothing else; StringValue, WideValue and Blob keep what they had,
  // so a test that watches those has to set them itself.
  return [byte](TPropertyItem& p) { p.Value.fill(byte); };
}

// A malformed text records a failure but does not stop the test, because EXPECT_TRUE is not fatal;
// the message then names the text that did not parse.
TGUID G(std::string_view text) {
  TGUID g;
  EXPECT_TRUE(TryStringToGUID(text, g)) << text;
  return g;
}

// Builds the day number plus the fraction of the day: 31.12.1899 18:00 is 1 + 0.75 = 1.75. Plain
// addition fits days from 30.12.1899 on, which covers the dates used here.
TDateTime Dt(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, date));
  EXPECT_TRUE(TryEncodeTime(h, n, s, 0, time));
  return date + time;
}

// A light object with two properties of its own besides the GUID.
class TPropBox : public TAObject {
  KORVEL_CLASS(TPropBox, TAObject)

 public:
  // A descriptor holding such an object takes this number as its TypeCode, so it must differ from
  // the other test classes' codes. The tests below spell 71001 out and have to change along with
  // it.
  static std::uint32_t ClassCode(TBObjectClass) { return 71001; }
  void SetDefaults() override {
    inherited::SetDefaults();
    // A box made by NewObject starts with width 3, not with the 0 of the member initializer; the
    // sub-property test relies on reading "3".
    width = 3;
  }
  void AssignFields(TBObject* source) override {
    inherited::AssignFields(source);
    // The cast yields null for a source that is no TPropBox, and then just the inherited part is
    // copied. A TPropBoxEx passes, which is what lets it be copied into a held TPropBox.
    if (auto* s = As<TPropBox>(source)) {
      width = s->width;
      label = s->label;
    }
  }
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override {
    // The inherited call puts the GUID descriptor in first, so a box lists three descriptors:
    // GUID, width, name.
    inherited::DefineProperties(mode, parameter, list);
    // The descriptors are bound to the addresses of this object's fields, so the object must still
    // exist whenever the list is fetched or applied.
    list.Add<TPropertyInt>(pcWidth, &width);
    list.Add<TPropertyString>(pcName, &label);
  }
  std::int32_t width = 0;
  std::string label;
};

// Adds no fields, just a class code of its own, so a test can tell whether a descriptor shows the
// class of the object it holds or that of the object copied from.
class TPropBoxEx : public TPropBox {
  KORVEL_CLASS(TPropBoxEx, TPropBox)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71002; }
};

// A sibling of TPropBox rather than a descendant: neither can be copied into the other, which the
// raising case of SetObject needs.
class TPropOther : public TAObject {
  KORVEL_CLASS(TPropOther, TAObject)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71003; }
};

// An object with an object-valued property: its box, shown with the box's own properties.
class TPropFrame : public TAObject {
  KORVEL_CLASS(TPropFrame, TAObject)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71004; }
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override {
    inherited::DefineProperties(mode, parameter, list);
    // Starts as tcNoObject because the class is not yet known to the descriptor; SetObject
    // replaces the code with that of the box, 71001.
    auto* item = list.Add(std::make_unique<TPropertyItem>(tcNoObject, 120, "Box", "Рамка"));
    item->SetObject(box.get());
    // Has to come after SetObject, since the sub-properties are those of the object held; a
    // descriptor holding nothing gets an empty list.
    item->FillSubProperties(mode, parameter);
  }
  // The frame owns the box and the descriptor merely refers to it, so a list filled by
  // DefineProperties must not be fetched or applied once the frame is gone.
  std::unique_ptr<TPropBox> box = NewObject<TPropBox>();
};

KORVEL_DEFINE_CLASS(TPropBox)
KORVEL_DEFINE_CLASS(TPropBoxEx)
KORVEL_DEFINE_CLASS(TPropOther)
KORVEL_DEFINE_CLASS(TPropFrame)

const char* const kGuidText = "{01234567-89AB-CDEF-0123-456789ABCDEF}";

// ---------------------------------------------------------------- type names

TEST(PropertyTypes, TypeNameNamesTheKnownCodesOnly) {
  struct Case {
    std::uint32_t type;
    const char* name;
  };
  // The codes are written as numbers, not as tc constants, so renumbering a constant cannot shift
  // the expectation with it. The gaps and the neighbours of named codes, such as 2047 and 2049
  // around 2048, must fall through to the default text, and so must a class code like 71001.
  const Case cases[] = {
      {1, "byte"},
      {2, "int8"},
      {3, "word"},
      {4, "int16"},
      {5, "longword"},
      {6, "int32"},
      {7, "int64"},
      {8, "single"},
      {10, "double"},
      {11, "extended"},
      {13, "datetime"},
      {16, "color"},
      {17, "char"},
      {18, "wide wchar"},
      {19, "string"},
      {20, "wide string"},
      {21, "GUID"},
      {32, "BLOB"},
      {33, "array"},
      {34, "list"},
      {35, "MColor"},
      {36, "ArrayInt"},
      {37, "ArraySingle"},
      {38, "ArrayDouble"},
      {2048, "object"},
      // unnamed codes
      {0, "unknow type"},
      {9, "unknow type"},
      {12, "unknow type"},
      {14, "unknow type"},
      {15, "unknow type"},
      {22, "unknow type"},
      {23, "unknow type"},
      {39, "unknow type"},
      {129, "unknow type"},
      {2047, "unknow type"},
      {2049, "unknow type"},
      {2052, "unknow type"},
      {71001, "unknow type"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.name, TypeName(c.type)) << "type " << c.type;
}

// ---------------------------------------------------------------- text forms

TEST(PropertyText, GetAsTextOfEveryTypeCode) {
  struct Case {
    const char* label;
    std::uint32_t type;
    // A function rather than a value, because the value lives in the raw bytes for most types but
    // in StringValue or WideValue for the two string types.
    Fill fill;
    std::string text;
  };
  // Currency is an integer count of ten-thousandths: 125000 / 10000 shows as 12.5, and -1 as
  // -0.0001. A double shows up to 15 significant digits: 123456789012345 still fits and stays
  // plain, while 1e15 needs 16 and turns to 1E15. A single stops at 7, so 3e10 is already
  // scientific. On the small side 0.00001 is plain and 0.000001 becomes 1E-6. A date-time omits
  // its time at midnight, and any nonzero boolean byte reads as "да".
  const Case cases[] = {
      {"byte", tcByte, Raw<std::uint8_t>(255), "255"},
      {"int8", tcInt8, Raw<std::int8_t>(-128), "-128"},
      {"word", tcWord, Raw<std::uint16_t>(65535), "65535"},
      {"int16", tcInt16, Raw<std::int16_t>(-32768), "-32768"},
      {"longword above the signed range", tcLongWord, Raw<std::uint32_t>(4294967295u),
       "4294967295"},
      {"int32", tcInt32, Raw<std::int32_t>(std::numeric_limits<std::int32_t>::min()),
       "-2147483648"},
      {"int64", tcInt64, Raw<std::int64_t>(std::numeric_limits<std::int64_t>::min()),
       "-9223372036854775808"},
      {"single", tcSingle, Raw<float>(0.1f), "0.1"},
      {"single, seven digits", tcSingle, Raw<float>(2.5f / 3), "0.8333333"},
      {"single, large", tcSingle, Raw<float>(3.0e10f), "3E10"},
      {"double", tcDouble, Raw<double>(0.1), "0.1"},
      {"double, fifteen digits", tcDouble, Raw<double>(1.0 / 3), "0.333333333333333"},
      {"double, negative", tcDouble, Raw<double>(-2.5), "-2.5"},
      {"double, small plain", tcDouble, Raw<double>(0.00001), "0.00001"},
      {"double, small scientific", tcDouble, Raw<double>(0.000001), "1E-6"},
      {"double, fifteen integer digits", tcDouble, Raw<double>(123456789012345.0),
       "123456789012345"},
      {"double, large scientific", tcDouble, Raw<double>(1e15), "1E15"},
      {"extended", tcExtended, Raw<TExtended80>(DoubleToExtended(-1.25)), "-1.25"},
      {"extended, fifteen digits", tcExtended, Raw<TExtended80>(DoubleToExtended(2.0 / 3)),
       "0.666666666666667"},
      {"currency", tcCurrency, Raw<std::int64_t>(125000), "12.5"},
      {"currency, smallest negative step", tcCurrency, Raw<std::int64_t>(-1), "-0.0001"},
      {"currency, whole", tcCurrency, Raw<std::int64_t>(30000), "3"},
      {"currency, zero", tcCurrency, Raw<std::int64_t>(0), "0"},
      {"date-time", tcDateTime, Raw<double>(Dt(2024, 3, 5, 13, 7, 9)), "05.03.2024 13:07:09"},
      {"date-time at midnight", tcDateTime, Raw<double>(Dt(2024, 3, 5)), "05.03.2024"},
      {"date-time zero", tcDateTime, Raw<double>(0.0), "30.12.1899"},
      {"date of a date-time", tcDate, Raw<double>(Dt(2024, 3, 5, 13, 7, 9)), "05.03.2024"},
      {"time of a date-time", tcTime, Raw<double>(Dt(2024, 3, 5, 13, 7, 9)), "13:07:09"},
      {"colour: highest byte first", tcColor, Raw<std::uint32_t>(0x00112233u), "00112233"},
      {"colour: upper-case digits", tcColor, Raw<std::uint32_t>(0xFF0000ABu), "FF0000AB"},
      {"char", tcChar, Raw<char>('A'), "A"},
      {"wide char", tcWideChar, Raw<char16_t>(u'Ж'), "Ж"},
      {"string", tcString, [](TPropertyItem& p) { p.StringValue = "Пикет 1"; }, "Пикет 1"},
      {"wide string", tcWideString, [](TPropertyItem& p) { p.WideValue = "Пикет 2"; }, "Пикет 2"},
      {"GUID", tcGUID, Raw<TGUID>(G("{01234567-89ab-cdef-0123-456789abcdef}")), kGuidText},
      {"boolean 1", tcBoolean, Raw<std::uint8_t>(1), "да"},
      {"boolean 128", tcBoolean, Raw<std::uint8_t>(128), "да"},
      {"boolean 255", tcBoolean, Raw<std::uint8_t>(255), "да"},
      {"boolean 0", tcBoolean, Raw<std::uint8_t>(0), "нет"},
      // Types without a text form stay empty whatever their bytes hold.
      {"nothing", tcNothing, Pattern(0x41), ""},
      {"BLOB", tcBLOB, Pattern(0x41), ""},
      {"array", tcArray, Pattern(0x41), ""},
      {"list", tcList, Pattern(0x41), ""},
      {"MColor", tcMColor, Pattern(0x41), ""},
      {"ArrayInt", tcArrayInt, Pattern(0x41), ""},
      {"ArraySingle", tcArraySingle, Pattern(0x41), ""},
      {"ArrayDouble", tcArrayDouble, Pattern(0x41), ""},
      {"first custom", tcFirstCustom, Pattern(0x41), ""},
      {"last custom", tcLastCustom, Pattern(0x41), ""},
      {"object", tcObject, Pattern(0), ""},
      {"no object", tcNoObject, Pattern(0), ""},
      {"class code", 71001, Pattern(0), ""},
  };
  for (const auto& c : cases) {
    // The property code 200 is arbitrary here: the text form depends on the type code and the
    // value.
    TPropertyItem item(c.type, 200);
    c.fill(item);
    EXPECT_EQ(c.text, item.GetAsText()) << c.label;
  }
}

TEST(PropertyText, SetAsTextParsesEveryTypeWithARule) {
  struct Case {
    std::uint32_t type;
    const char* text;
    std::string shown;  // GetAsText afterwards
  };
  // Integers are parsed first and narrowed afterwards: 300 - 256 = 44 for a byte, 200 - 256 = -56
  // for an int8, 70000 - 65536 = 4464 for a word, 40000 - 65536 = -25536 for an int16. Currency
  // rounds halves away from zero: 12.34565 is 123456.5 steps and becomes 123457, where rounding to
  // even would give 123456. Colour text runs red, green, blue while the shown value ends in red,
  // so "332211" comes back as 00112233.
  const Case cases[] = {
      {tcByte, "300", "44"},  // low 8 bits kept
      {tcByte, "-1", "255"},
      {tcInt8, "200", "-56"},
      {tcInt8, "-1", "-1"},
      {tcWord, "70000", "4464"},  // low 16 bits kept
      {tcWord, "-1", "65535"},
      {tcInt16, "40000", "-25536"},
      {tcLongWord, "2147483647", "2147483647"},
      {tcLongWord, "-1", "4294967295"},  // read as a signed 32-bit number
      {tcInt32, "-2147483648", "-2147483648"},
      {tcInt32, "+15", "15"},
      {tcInt64, "-9223372036854775808", "-9223372036854775808"},
      {tcInt64, "9223372036854775807", "9223372036854775807"},
      {tcSingle, "0.1", "0.1"},
      {tcSingle, "-1.5E3", "-1500"},
      {tcDouble, "2.5e-3", "0.0025"},
      {tcDouble, "0.333333333333333", "0.333333333333333"},
      {tcDouble, ".5", "0.5"},
      {tcDouble, "-7", "-7"},
      {tcExtended, "1.5", "1.5"},
      {tcExtended, "-1E-7", "-1E-7"},
      {tcCurrency, "12.5", "12.5"},
      {tcCurrency, "12.34565", "12.3457"},  // more than four decimals: rounded
      {tcCurrency, "-0.00005", "-0.0001"},
      {tcCurrency, "+7", "7"},
      {tcDateTime, "05.03.2024 13:07:09", "05.03.2024 13:07:09"},
      {tcDateTime, "5.3.2024 9:05", "05.03.2024 09:05:00"},
      {tcDateTime, "05.03.2024", "05.03.2024"},
      {tcDate, "29.02.2024", "29.02.2024"},
      {tcTime, "13:07:09", "13:07:09"},
      {tcTime, "7:05", "07:05:00"},
      {tcColor, "332211", "00112233"},  // red, green, blue in, highest byte first out
      {tcColor, "ffeedd", "00DDEEFF"},
      {tcColor, "33221100FF", "00112233"},  // only the first six characters count
      {tcString, "любой текст", "любой текст"},
      {tcString, "", ""},
      {tcGUID, "{01234567-89ab-cdef-0123-456789abcdef}", kGuidText},
      {tcBoolean, "да", "да"},
      {tcBoolean, "Да", "нет"},  // exact and case-sensitive
      {tcBoolean, "нет", "нет"},
      {tcBoolean, "1", "нет"},
      {tcBoolean, "", "нет"},
  };
  for (const auto& c : cases) {
    TPropertyItem item(c.type, 200);
    // Starts from nonzero bytes, so a parse that writes too few of them, or none, shows up in the
    // text read back. A boolean left at 0x5A, for example, would read "да" where "нет" is
    // expected.
    Pattern(0x5A)(item);
    // Fatal on purpose of order: after a throw the text compared next would be that of the old
    // bytes, which says nothing about the parse.
    ASSERT_NO_THROW(item.SetAsText(c.text)) << TypeName(c.type) << " \"" << c.text << "\"";
    EXPECT_EQ(c.shown, item.GetAsText()) << TypeName(c.type) << " \"" << c.text << "\"";
  }
}

TEST(PropertyText, SetAsTextStoresTheRawValue) {
  struct Case {
    std::uint32_t type;
    const char* text;
    Holds holds;
  };
  // Pins what a round trip through text cannot show. "да" is stored as 255, although 1 would read
  // back the same. Dates count days from 30.12.1899, so 01.01.1900 is 2.0, and time is a fraction
  // of a day: 18:00 on day 1 is 1.75 and 06:00 alone is 0.25. Currency 12.5 is stored as 12.5 *
  // 10000 = 125000.
  const Case cases[] = {
      {tcBoolean, "да", Is<std::uint8_t>(255)},
      {tcBoolean, "нет", Is<std::uint8_t>(0)},
      {tcColor, "332211", Is<std::uint32_t>(0x112233u)},
      {tcByte, "300", Is<std::uint8_t>(44)},
      {tcLongWord, "-1", Is<std::uint32_t>(0xFFFFFFFFu)},
      {tcCurrency, "12.5", Is<std::int64_t>(125000)},
      {tcCurrency, "-0.00005", Is<std::int64_t>(-1)},
      {tcSingle, "0.1", Is<float>(0.1f)},
      {tcExtended, "1.5", Is<TExtended80>(DoubleToExtended(1.5))},
      {tcDate, "30.12.1899", Is<double>(0.0)},
      {tcDate, "01.01.1900", Is<double>(2.0)},
      {tcDateTime, "31.12.1899 18:00", Is<double>(1.75)},
      {tcTime, "06:00", Is<double>(0.25)},
      {tcGUID, kGuidText, Is<TGUID>(G(kGuidText))},
  };
  for (const auto& c : cases) {
    TPropertyItem item(c.type, 200);
    item.SetAsText(c.text);
    EXPECT_TRUE(c.holds(item)) << TypeName(c.type) << " \"" << c.text << "\"";
  }
}

TEST(PropertyText, TextThatDoesNotParseRaisesAndLeavesTheValue) {
  struct Case {
    std::uint32_t type;
    const char* text;
  };
  // The whole text must match: a leading or trailing blank, a double sign or a stray letter
  // raises. Out of range for the narrow integers means outside signed 32 bits, not outside the
  // type: byte "300" wraps, but "4294967296" raises. Hence a longword above 2147483647 can be
  // shown but not read back. Currency "9999999999999999" fails because multiplied by 10000 it
  // exceeds the 64-bit range.
  const Case cases[] = {
      {tcByte, "abc"},
      {tcByte, ""},
      {tcByte, " 1"},
      {tcByte, "1.0"},
      {tcByte, "4294967296"},
      {tcInt8, "0x10"},
      {tcWord, "1e3"},
      {tcInt16, "--1"},
      {tcLongWord, "4294967295"},  // its own text: above the signed range
      {tcLongWord, "2147483648"},
      {tcInt32, "2147483648"},
      {tcInt32, "+-1"},
      {tcInt32, "12 "},
      {tcInt64, "9223372036854775808"},
      {tcInt64, ""},
      {tcSingle, "1,5"},  // the separator is a point
      {tcSingle, "abc"},
      {tcSingle, ""},
      {tcSingle, "inf"},
      {tcSingle, "1e39"},  // beyond the range of a single
      {tcDouble, "nan"},
      {tcDouble, "1.5.2"},
      {tcDouble, "1e400"},
      {tcDouble, "-"},
      {tcExtended, "e5"},
      {tcCurrency, "1,5"},
      {tcCurrency, ""},
      {tcCurrency, "."},
      {tcCurrency, "12a"},
      {tcCurrency, "9999999999999999"},
      {tcDateTime, "31.02.2024"},
      {tcDateTime, "05.03.2024 25:00"},
      {tcDateTime, "2024-03-05"},
      {tcDateTime, "05.03.2024T13:00"},
      {tcDate, "05.03.2024 10:00"},
      {tcDate, "5/3/2024"},
      {tcTime, "24:00"},
      {tcTime, "12:60"},
      {tcTime, "noon"},
      {tcColor, "12345"},
      {tcColor, "GG0000"},
      {tcColor, ""},
      {tcGUID, "{01234567-89AB-CDEF-0123-456789ABCDE}"},
      {tcGUID, "01234567-89AB-CDEF-0123-456789ABCDEF"},
      {tcGUID, "{0123456Z-89AB-CDEF-0123-456789ABCDEF}"},
  };
  for (const auto& c : cases) {
    TPropertyItem item(c.type, 200);
    Pattern(0x5A)(item);
    // Keeps all 16 bytes, so the comparison after the throw also catches a write beyond the width
    // of the type.
    const auto before = item.Value;
    EXPECT_THROW(item.SetAsText(c.text), EConvertError)
        << TypeName(c.type) << " \"" << c.text << "\"";
    // Parsing has to finish before anything is stored; an editor can then reject bad input and
    // still show the old value.
    EXPECT_EQ(before, item.Value) << TypeName(c.type) << " \"" << c.text << "\"";
  }
}

TEST(PropertyText, ConversionErrorNamesTheText) {
  TPropertyItem item(tcInt32, 200);
  // Caught by hand because the message is inspected; EXPECT_THROW would check just the type.
  try {
    item.SetAsText("abc");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    // Looks for the quoted text alone, which leaves the rest of the wording free to change.
    EXPECT_NE(std::string::npos, e.Message().find("\"abc\""));
  }
}

TEST(PropertyText, SetAsTextWithoutAParseRuleDoesNothing) {
  // Being ignored differs from being rejected: these types raise nothing, even for text that could
  // not suit them. tcWideString belongs here although GetAsText shows it, so its text has to be
  // set through SetValueText.
  const std::uint32_t types[] = {tcNothing,  tcChar,        tcWideChar,    tcWideString,
                                 tcBLOB,     tcArray,       tcList,        tcMColor,
                                 tcArrayInt, tcArraySingle, tcArrayDouble, 129,
                                 2047,       tcObject,      tcNoObject,    71001};
  for (std::uint32_t type : types) {
    TPropertyItem item(type, 200);
    // The pattern and the text are chosen to differ: "66" parsed as a byte would be 0x42 and not
    // 0x41, so an integer rule applied by mistake would change the value.
    Pattern(0x41)(item);
    item.WideValue = "before";
    item.StringValue = "before";
    const auto before = item.Value;
    EXPECT_NO_THROW(item.SetAsText("66")) << "type " << type;
    EXPECT_EQ(before, item.Value) << "type " << type;
    EXPECT_EQ("before", item.WideValue) << "type " << type;
    EXPECT_EQ("before", item.StringValue) << "type " << type;
  }
}

TEST(PropertyText, ValueTextReachesBothStringFieldsAndGoesThroughTextForOthers) {
  TPropertyItem narrow(tcString, 200);
  // For the two string types SetValueText writes the field that belongs to the type and leaves the
  // other empty, so the caller need not know which one is in use.
  narrow.SetValueText("Север");
  EXPECT_EQ("Север", narrow.StringValue);
  EXPECT_EQ("", narrow.WideValue);
  EXPECT_EQ("Север", narrow.ValueText());

  TPropertyItem wide(tcWideString, 200);
  wide.SetValueText("Юг");
  EXPECT_EQ("Юг", wide.WideValue);
  EXPECT_EQ("", wide.StringValue);
  EXPECT_EQ("Юг", wide.ValueText());
  EXPECT_EQ("Юг", wide.GetAsText());

  TPropertyItem number(tcInt32, 200);
  // For other types it goes through the SetAsText rules, so it can raise EConvertError, and a
  // failed parse keeps the previous -12.
  number.SetValueText("-12");
  EXPECT_EQ(-12, number.Get<std::int32_t>());
  EXPECT_EQ("-12", number.ValueText());
  EXPECT_THROW(number.SetValueText("twelve"), EConvertError);
  EXPECT_EQ(-12, number.Get<std::int32_t>());
}

// ---------------------------------------------------------------- registries

// Every test of the registries starts and ends with the framework's callbacks only.
class PropertyRegistry : public ::testing::Test {
 protected:
  // The registries are shared by the whole test program, so callbacks left by an earlier test
  // would change the answers here.
  void SetUp() override { ResetPropertyRegistries(); }
  // Tests outside this fixture also look up framework names, so nothing registered here may
  // survive, not even after a failed assertion.
  void TearDown() override { ResetPropertyRegistries(); }
};

TEST_F(PropertyRegistry, FrameworkCodesAndUnknownCodes) {
  struct Case {
    std::uint32_t code;
    const char* name;
    const char* title;
    std::int32_t header;
    std::int32_t value;
    std::int32_t width;
  };
  // The rows with "unknow property" show the fallback answers: header alignment 2, value alignment
  // 0, width 52. A known code may carry the same numbers, as 9 does, so these alone do not tell
  // whether a code is known. The unknown codes sit in the gaps and next to the ends of the known
  // ranges: 13, 108, 110 and 65537.
  const Case cases[] = {
      {1, "ObjectID", "ID", 2, 1, 70},
      {2, "GUID", "GUID", 2, 2, 300},
      {3, "Name", "Имя", 0, 0, 200},
      {4, "Comment", "Комментарий", 0, 0, 200},
      {5, "Видимость", "Видимость", 0, 0, 50},
      {6, "Имя файла", "Имя файла", 0, 0, 200},
      {7, "Активность", "Активность", 0, 0, 50},
      {8, "Flags", "Флаги", 0, 0, 70},
      {9, "Count", "Количество", 2, 0, 52},
      {10, "ArrayInt", "Массив целых чисел", 2, 0, 52},
      {11, "ArraySingle", "Массив чисел", 2, 0, 52},
      {12, "ArrayDouble", "Массив точных чисел", 2, 0, 52},
      {100, "Толщина линии", "Толщина линии", 0, 1, 50},
      {101, "Цвет", "Цвет", 2, 0, 50},
      {102, "Масштаб", "Масштаб", 2, 0, 70},
      {103, "Логин", "Пользователь", 2, 0, 100},
      {104, "Пароль", "Пароль", 2, 0, 100},
      {105, "Size", "Размер", 2, 1, 70},
      {106, "Width", "Ширина", 2, 1, 70},
      {107, "Height", "Высота", 2, 1, 70},
      {109, "Font", "Шрифт", 0, 0, 100},
      {65536, "Код пользователя", "Код пользователя", 2, 1, 70},
      // codes nobody knows
      {0, "unknow property", "неизвестное свойство", 2, 0, 52},
      {13, "unknow property", "неизвестное свойство", 2, 0, 52},
      {108, "unknow property", "неизвестное свойство", 2, 0, 52},
      {110, "unknow property", "неизвестное свойство", 2, 0, 52},
      {65537, "unknow property", "неизвестное свойство", 2, 0, 52},
      {99999, "unknow property", "неизвестное свойство", 2, 0, 52},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.name, PropertyName(c.code));
    EXPECT_EQ(c.title, PropertyTitle(c.code));
    // The title alignment is 0 for known and unknown codes alike, so the table has no column for
    // it.
    EXPECT_EQ(0, PropertyTitleAlignment(c.code));
    EXPECT_EQ(c.header, PropertyHeaderAlignment(c.code));
    EXPECT_EQ(c.value, PropertyValueAlignment(c.code));
    EXPECT_EQ(c.width, PropertyWidth(c.code));
  }
}

// Callbacks registered by a unit for its own codes 500 and 501 (and, wrongly, 3).
std::string NamesA(std::uint32_t code) {
  // An empty string means "not my code" and passes the question to the next callback. The answer
  // for 3 is there to show that a later callback cannot override the framework.
  return code == 500 ? "Глубина" : code == 3 ? "Не имя" : "";
}
// Shares 500 with NamesA, so registration order decides there, and alone knows 501, which is
// reached after NamesA has declined.
std::string NamesB(std::uint32_t code) {
  return code == 500 ? "Depth" : code == 501 ? "Отметка" : "";
}

TEST_F(PropertyRegistry, NamesAndTitlesTakeTheFirstNonEmptyAnswerInRegistrationOrder) {
  // Names and titles are registered in opposite orders. Code 500 therefore gives "Глубина" as its
  // name and "Depth" as its title, which also shows that the two registries are kept apart.
  RegisterPropName(NamesA);
  RegisterPropName(NamesB);
  RegisterPropTitle(NamesB);
  RegisterPropTitle(NamesA);

  EXPECT_EQ("Глубина", PropertyName(500));
  EXPECT_EQ("Depth", PropertyTitle(500));
  EXPECT_EQ("Отметка", PropertyName(501));  // A answers empty: B is asked
  EXPECT_EQ("Отметка", PropertyTitle(501));
  EXPECT_EQ("Name", PropertyName(3));  // the framework registered first
  EXPECT_EQ("Имя", PropertyTitle(3));
  EXPECT_EQ("unknow property", PropertyName(502));
  EXPECT_EQ("неизвестное свойство", PropertyTitle(502));

  // Drops the added callbacks but leaves the framework's working: 500 becomes unknown again while
  // 3 is still "Name".
  ResetPropertyRegistries();
  EXPECT_EQ("unknow property", PropertyName(500));
  EXPECT_EQ("неизвестное свойство", PropertyTitle(501));
  EXPECT_EQ("Name", PropertyName(3));
}

// The first callback answers the neutral value for 500 and 111 for 501 and 3; the second
// answers a value that is neutral only in other registries for 500, and 222 for 501.
template <std::int32_t Neutral>
std::int32_t FirstAnswer(std::uint32_t code) {
  // The neutral value is a template argument, so each registry can get a plain function that
  // declines in that registry's own terms: 0 for title and value alignment, 2 for header
  // alignment, 52 for width.
  return code == 501 || code == 3 ? 111 : Neutral;
}
template <std::int32_t Neutral>
std::int32_t SecondAnswer(std::uint32_t code) {
  // Gives a number that is neutral elsewhere but counts in this registry: 2 where 0 is neutral, 0
  // where 2 or 52 is. A lookup that skipped a fixed value such as 0 in every registry would fail
  // on it.
  if (code == 500) return Neutral == 0 ? 2 : 0;
  return code == 501 ? 222 : Neutral;
}

TEST_F(PropertyRegistry, NumericLookupsSkipTheirOwnNeutralAnswer) {
  struct Case {
    const char* registry;
    void (*reg)(TPropTextAlign);
    std::int32_t (*lookup)(std::uint32_t);
    TPropTextAlign first;
    TPropTextAlign second;
    std::int32_t for500;
    std::int32_t for3;  // framework answer, unless it is the neutral one
    std::int32_t neutral;
  };
  // For 500 the first callback declines, so the second one's 2 or 0 is taken. For 3 the framework
  // is asked first: its title and value alignments are 0, neutral there, so the 111 of the first
  // callback comes through; its header alignment 0 and width 200 are not neutral in their
  // registries and win.
  const Case cases[] = {
      {"title alignment", RegisterPropTitleAlign, PropertyTitleAlignment, FirstAnswer<0>,
       SecondAnswer<0>, 2, 111, 0},
      {"header alignment", RegisterPropHeaderAlign, PropertyHeaderAlignment, FirstAnswer<2>,
       SecondAnswer<2>, 0, 0, 2},
      {"value alignment", RegisterPropValueAlign, PropertyValueAlignment, FirstAnswer<0>,
       SecondAnswer<0>, 2, 111, 0},
      {"width", RegisterPropWidth, PropertyWidth, FirstAnswer<52>, SecondAnswer<52>, 0, 200, 52},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.registry);
    ResetPropertyRegistries();
    c.reg(c.first);
    c.reg(c.second);
    EXPECT_EQ(c.for500, c.lookup(500));
    // Both callbacks answer 501, with 111 and 222; the one registered earlier wins.
    EXPECT_EQ(111, c.lookup(501));
    EXPECT_EQ(c.for3, c.lookup(3));
    EXPECT_EQ(c.neutral, c.lookup(502));
    ResetPropertyRegistries();
    // The added callback would still say 111, so getting the neutral value proves that the reset
    // reached this registry too.
    EXPECT_EQ(c.neutral, c.lookup(501));
  }
}

TEST_F(PropertyRegistry, DescriptorsTakeMissingTextsAndTheAlignmentsFromTheRegistries) {
  // Registration has to come before the descriptors are built, since the constructor copies the
  // answers into the descriptor's fields.
  RegisterPropName(NamesA);
  RegisterPropTitle(NamesB);
  RegisterPropHeaderAlign(FirstAnswer<2>);
  struct Case {
    std::uint32_t type;
    std::uint32_t code;
    const char* name;
    const char* title;
    const char* expName;
    const char* expTitle;
    std::int32_t header;
    std::int32_t value;
  };
  // Name and title are filled in separately, so giving one does not suppress the lookup of the
  // other. Code 501 shows the registries apart: NamesA does not know it, so the name is the
  // fallback, while NamesB supplies the title "Отметка" and FirstAnswer<2> the header alignment
  // 111. For 500 that callback answers the neutral 2, which is also the fallback.
  const Case cases[] = {
      {tcBoolean, pcVisible, "", "", "Видимость", "Видимость", 0, 0},
      {tcDouble, pcSize, "", "", "Size", "Размер", 2, 1},
      {tcString, pcName, "Caption", "Подпись", "Caption", "Подпись", 0, 0},
      {tcString, pcComment, "Note", "", "Note", "Комментарий", 0, 0},
      {tcString, pcComment, "", "Заметка", "Comment", "Заметка", 0, 0},
      {tcInt32, 70500, "", "", "unknow property", "неизвестное свойство", 2, 0},
      {tcInt32, 500, "", "", "Глубина", "Depth", 2, 0},
      {tcInt32, 501, "", "", "unknow property", "Отметка", 111, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    TPropertyItem item(c.type, c.code, c.name, c.title);
    EXPECT_EQ(c.type, item.TypeCode);
    EXPECT_EQ(c.code, item.Code);
    EXPECT_EQ(TypeName(c.type), item.TypeName);
    EXPECT_EQ(c.expName, item.Name);
    EXPECT_EQ(c.expTitle, item.Title);
    EXPECT_EQ(0, item.TitleAlignment);
    EXPECT_EQ(c.header, item.HeaderAlignment);
    EXPECT_EQ(c.value, item.ValueAlignment);
    EXPECT_FALSE(item.ReadOnly);
    EXPECT_FALSE(item.Expanded);
    EXPECT_EQ(0, item.Level);
    EXPECT_EQ(nullptr, item.SubProperties);
    // A new descriptor starts with zeroed bytes; tests that must notice a missing write therefore
    // fill in a pattern first.
    EXPECT_EQ((std::array<std::uint8_t, 16>{}), item.Value);
  }
}

// ---------------------------------------------------------------- builders

// One traits class per descriptor class: the class, its type code, the property code it is
// built for and two distinct values.
template <class Prop, std::uint32_t Type, std::uint32_t Code>
struct Traits {
  using P = Prop;
  // The type code is listed here independently of the descriptor class, so the class's own choice
  // of TypeCode is checked against it.
  static constexpr std::uint32_t kType = Type;
  static constexpr std::uint32_t kCode = Code;
};
struct IntBuilder : Traits<TPropertyInt, tcInt32, pcWidth> {
  static std::int32_t A() { return 42; }
  static std::int32_t B() { return -7; }
};
struct BooleanBuilder : Traits<TPropertyBoolean, tcBoolean, pcVisible> {
  static bool A() { return true; }
  static bool B() { return false; }
};
struct LongWordBuilder : Traits<TPropertyLongWord, tcLongWord, pcFlags> {
  // Above 2147483647, so passing through a signed 32-bit number on the way would show.
  static std::uint32_t A() { return 4000000000u; }
  static std::uint32_t B() { return 1; }
};
struct DoubleBuilder : Traits<TPropertyDouble, tcDouble, pcScale> {
  static double A() { return 2.5; }
  // Both doubles are exact in binary, so the tests may compare with == and need no tolerance.
  static double B() { return -0.125; }
};
struct GUIDBuilder : Traits<TPropertyGUID, tcGUID, pcGUID> {
  static TGUID A() { return G(kGuidText); }
  static TGUID B() { return G("{FEDCBA98-7654-3210-FEDC-BA9876543210}"); }
};
struct StringBuilder : Traits<TPropertyString, tcString, pcName> {
  static std::string A() { return "альфа"; }
  static std::string B() { return "beta"; }
};
struct WideStringBuilder : Traits<TPropertyWideString, tcWideString, pcComment> {
  static std::string A() { return "гамма"; }
  static std::string B() { return "delta"; }
};
struct DateBuilder : Traits<TPropertyDate, tcDate, pcUserCode> {
  // Keeps a time part of 0.75 although the type is a date: binding, Store and Apply must pass the
  // number on unrounded, and leaving out the time is left to the text form.
  static double A() { return 45000.75; }
  static double B() { return -1; }
};

// The builder of the traits' class, for their property code.
template <class B>
typename B::P* Build(TPropertyList& list, typename B::P::ValueType* binding,
                     typename B::P::SetterFunc setter, typename B::P::GetterFunc getter) {
  // The empty name and title make the descriptor ask the registries. The list owns the descriptor;
  // the returned pointer stays valid while further ones are added, which the tests depend on, but
  // not beyond the life of the list.
  return list.Add<typename B::P>(B::kCode, binding, {}, {}, std::move(setter), std::move(getter));
}

template <class Builder>
class PropertyBuilder : public ::testing::Test {};
using Builders = ::testing::Types<IntBuilder, BooleanBuilder, LongWordBuilder, DoubleBuilder,
                                  DateBuilder, GUIDBuilder, StringBuilder, WideStringBuilder>;
TYPED_TEST_SUITE(PropertyBuilder, Builders);

TYPED_TEST(PropertyBuilder, AppendsADescriptorOfItsClassNamedByTheRegistry) {
  using B = TypeParam;
  TPropertyList list;
  auto field = B::A();
  // Goes in first so that the descriptor under test must land at index 1; with an empty list,
  // inserting at the front would look the same as appending.
  list.Add<TPropertyInt>(pcCount, nullptr);
  auto* item = Build<B>(list, &field, {}, {});
  ASSERT_EQ(2u, list.Count());
  EXPECT_EQ(item, &list.Item(1));
  EXPECT_EQ(B::kType, item->TypeCode);
  EXPECT_EQ(PropertyName(item->Code), item->Name);
  EXPECT_EQ(PropertyTitle(item->Code), item->Title);
}

TYPED_TEST(PropertyBuilder, BindingIsReadAtBuildAndWrittenByApply) {
  using B = TypeParam;
  TPropertyList list;
  auto field = B::A();
  // The descriptor holds a copy of the field's value. Load and Store work on that copy, Fetch
  // refreshes it from the field and Apply writes it back, so an edit can be dropped by simply not
  // applying it.
  auto* item = Build<B>(list, &field, {}, {});
  EXPECT_EQ(B::A(), item->Load());

  field = B::B();
  EXPECT_EQ(B::A(), item->Load());  // read once, at build
  item->Fetch();
  EXPECT_EQ(B::B(), item->Load());

  item->Store(B::A());
  EXPECT_EQ(B::B(), field);  // written only by Apply
  item->Apply();
  EXPECT_EQ(B::A(), field);
}

TYPED_TEST(PropertyBuilder, GetterAndSetterWinOverTheBinding) {
  using B = TypeParam;
  using V = typename B::P::ValueType;
  TPropertyList list;
  // The field holds B and the getter answers A, so the loaded value tells which source was read.
  V field = B::B();
  std::vector<V> set;
  auto* item = Build<B>(
      list, &field, [&set](const V& v) { set.push_back(v); }, [] { return B::A(); });
  EXPECT_EQ(B::A(), item->Load());  // from the getter
  item->Apply();
  // Stops the test here on failure, because the next check indexes the vector.
  ASSERT_EQ(1u, set.size());
  EXPECT_EQ(B::A(), set[0]);
  EXPECT_EQ(B::B(), field);  // the binding is left alone
}

TYPED_TEST(PropertyBuilder, WithoutBindingOnlyTheAccessorsAreUsed) {
  using B = TypeParam;
  using V = typename B::P::ValueType;
  TPropertyList list;
  // Value-initialized, and each A() differs from that zero or empty state, so a setter that was
  // not called would be noticed.
  V got{};
  auto* item = Build<B>(
      list, nullptr, [&got](const V& v) { got = v; }, [] { return B::A(); });
  EXPECT_EQ(B::A(), item->Load());
  item->Apply();
  EXPECT_EQ(B::A(), got);

  // Neither binding nor accessors: the descriptor keeps its own value.
  auto* bare = Build<B>(list, nullptr, {}, {});
  bare->Store(B::B());
  // With no source to read from, Fetch must leave the stored value as it is and not reset it to a
  // default.
  bare->Fetch();
  bare->Apply();
  EXPECT_EQ(B::B(), bare->Load());
}

TEST(PropertyBuilders, StringDescriptorsKeepTheirValueInTheirOwnField) {
  TPropertyList list;
  std::string narrow = "узкая", wide = "широкая";
  auto* s = list.Add<TPropertyString>(pcName, &narrow);
  auto* w = list.Add<TPropertyWideString>(pcComment, &wide);
  EXPECT_EQ("узкая", s->StringValue);
  EXPECT_EQ("", s->WideValue);
  EXPECT_EQ("широкая", w->WideValue);
  EXPECT_EQ("", w->StringValue);

  s->SetAsText("новая");
  // SetValueText and not SetAsText, which has no rule for tcWideString and would leave the old
  // text to be applied.
  w->SetValueText("другая");
  list.ApplyAll();
  EXPECT_EQ("новая", narrow);
  EXPECT_EQ("другая", wide);
}

TEST(PropertyBuilders, WideStringWithAccessorsOnly) {
  TPropertyList list;
  std::string stored = "исходный";
  auto* item = list.Add<TPropertyWideString>(
      pcComment, nullptr, "Remark", "Примечание", [&stored](const std::string& v) { stored = v; },
      [&stored] { return stored; });
  EXPECT_EQ("исходный", item->WideValue);
  EXPECT_EQ("Remark", item->Name);
  EXPECT_EQ("Примечание", item->Title);
  // Changes the descriptor alone; the variable behind the setter follows at Apply.
  item->SetValueText("изменённый");
  item->Apply();
  EXPECT_EQ("изменённый", stored);
}

TEST(PropertyBuilders, BooleanTextRoundTripsThroughTheBinding) {
  TPropertyList list;
  bool visible = false;
  auto* item = list.Add<TPropertyBoolean>(pcVisible, &visible);
  EXPECT_EQ("нет", item->GetAsText());
  item->SetAsText("да");
  item->Apply();
  EXPECT_TRUE(visible);
  // Any text other than the exact "да" counts as false and raises nothing, so this turns a visible
  // item invisible instead of reporting an error.
  item->SetAsText("Да");
  item->Apply();
  EXPECT_FALSE(visible);
}

TEST(PropertyBuilders, IntValueReadsTheBoundValueWithoutTouchingTheDescriptor) {
  TPropertyList list;
  std::int32_t color = 0x112233;
  auto* bound = list.Add<TPropertyInt>(pcColor, &color);
  color = 0x445566;
  // IntValue goes to the live source, the bound field here, while Load still answers the copy
  // taken when the descriptor was built.
  EXPECT_EQ(0x445566, bound->IntValue());
  EXPECT_EQ(0x112233, bound->Load());

  std::uint32_t flags = 5;
  // The getter takes precedence for IntValue as well: 9 comes from it, not the 5 in the bound
  // field.
  auto* byGetter = list.Add<TPropertyLongWord>(pcFlags, &flags, {}, {}, {}, [] { return 9u; });
  EXPECT_EQ(9, byGetter->IntValue());

  // An untyped descriptor is bound to nothing.
  TPropertyItem untyped(tcInt32, pcColor);
  untyped.Set<std::int32_t>(77);
  // The descriptor's own 77 is no substitute for a missing source, so the answer is 0.
  EXPECT_EQ(0, untyped.IntValue());
}

// ---------------------------------------------------------------- object-valued descriptors

TEST(PropertyObject, SetObjectTakesTheReferenceAndTheClassCode) {
  auto box = NewObject<TPropBox>();
  TPropertyItem item(tcNoObject, 120);
  EXPECT_EQ(nullptr, item.ObjectValue());

  // An empty descriptor takes the reference itself, not a copy, and box goes on owning the object.
  item.SetObject(box.get());
  EXPECT_EQ(box.get(), item.ObjectValue());
  EXPECT_EQ(71001u, item.TypeCode);
  EXPECT_TRUE(item.IsExpandable());

  // Clearing also has to happen before another object can be taken by reference: while one is
  // held, SetObject copies into it, and ex would have ended up as values in box.
  item.SetObject(nullptr);
  EXPECT_EQ(nullptr, item.ObjectValue());
  EXPECT_EQ(tcNoObject, item.TypeCode);

  auto ex = NewObject<TPropBoxEx>();
  item.SetObject(ex.get());
  EXPECT_EQ(ex.get(), item.ObjectValue());
  EXPECT_EQ(71002u, item.TypeCode);
}

TEST(PropertyObject, SetObjectOnAHeldObjectCopiesIntoIt) {
  auto held = NewObject<TPropBox>();
  auto other = NewObject<TPropBoxEx>();
  other->width = 40;
  other->label = "новая";
  const TGUID heldGuid = held->ObjectGUID();

  TPropertyItem item(tcNoObject, 120);
  item.SetObject(held.get());
  // The same call now means something else, because the descriptor already holds an object: the
  // fields of other are copied over, which works since TPropBoxEx descends from TPropBox.
  item.SetObject(other.get());
  EXPECT_EQ(held.get(), item.ObjectValue());  // the held object stays
  EXPECT_EQ(71001u, item.TypeCode);           // and so does its class
  EXPECT_EQ(40, held->width);
  EXPECT_EQ("новая", held->label);
  EXPECT_EQ(heldGuid, held->ObjectGUID());  // contents only, not identity

  auto unrelated = NewObject<TPropOther>();
  // The class check must come before any copying, so the held object, the type code and the width
  // are as they were.
  EXPECT_THROW(item.SetObject(unrelated.get()), EConvertError);
  EXPECT_EQ(held.get(), item.ObjectValue());
  EXPECT_EQ(71001u, item.TypeCode);
  EXPECT_EQ(40, held->width);
}

TEST(PropertyObject, AssignValueCopiesIntoAHeldObjectWithIdentity) {
  auto held = NewObject<TPropBox>();
  auto source = NewObject<TPropBox>();
  source->width = 17;
  TPropertyItem target(tcNoObject, 120), from(tcNoObject, 120);
  target.SetObject(held.get());
  from.SetObject(source.get());

  // Unlike SetObject on a held object, this copies the identity too: held ends up with the GUID of
  // source, so two objects then share one GUID.
  target.AssignValue(from);
  EXPECT_EQ(held.get(), target.ObjectValue());
  EXPECT_EQ(17, held->width);
  EXPECT_EQ(source->ObjectGUID(), held->ObjectGUID());
}

TEST(PropertyObject, AssignValueWithoutAHeldObjectTakesADuplicate) {
  auto source = NewObject<TPropBox>();
  source->width = 23;
  TPropertyItem from(tcNoObject, 120);
  from.SetObject(source.get());

  // Given the same code that SetObject put into from, so both sides agree on the type; a TypeCode
  // alone does not bring an object with it.
  TPropertyItem target(71001, 120);  // of the class, holding nothing yet
  ASSERT_EQ(nullptr, target.ObjectValue());
  target.AssignValue(from);
  auto* copy = As<TPropBox>(target.ObjectValue());
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(source.get(), copy);
  // The duplicate must be of the source's exact class; As alone would also accept a descendant.
  EXPECT_EQ(TPropBox::StaticClass(), copy->ClassType());
  EXPECT_EQ(23, copy->width);
  // A duplicate is a new object with a GUID of its own, whereas copying into a held object takes
  // the source's GUID over.
  EXPECT_NE(source->ObjectGUID(), copy->ObjectGUID());
  EXPECT_EQ(71001u, target.TypeCode);

  // Both holding nothing: nothing happens.
  TPropertyItem none1(tcNoObject, 120), none2(tcNoObject, 120);
  none1.AssignValue(none2);
  EXPECT_EQ(nullptr, none1.ObjectValue());
}

TEST(PropertyObject, SubPropertiesAreFilledFetchedAndApplied) {
  auto box = NewObject<TPropBox>();
  TPropertyItem item(tcNoObject, 120);
  item.SetObject(box.get());
  // Both arguments are handed on to the object's DefineProperties, which adds its descriptors to
  // the SubProperties list.
  item.FillSubProperties(7, 1);
  ASSERT_NE(nullptr, item.SubProperties);
  ASSERT_EQ(3u, item.SubProperties->Count());  // GUID, width, name
  // This pointer is good until the next FillSubProperties, which empties the list and with it
  // destroys the descriptor.
  TPropertyItem* width = item.SubProperties->FindByCode(pcWidth);
  ASSERT_NE(nullptr, width);
  EXPECT_EQ("3", width->GetAsText());

  box->width = 10;
  // Fetching the outer descriptor reaches the nested ones, which are bound to the fields of box;
  // without that the sub-property would still show 3.
  item.Fetch();
  EXPECT_EQ("10", width->GetAsText());

  width->SetAsText("20");
  // Apply likewise goes down into the sub-properties, so an edit made in a nested descriptor needs
  // just the outer call.
  item.Apply();
  EXPECT_EQ(20, box->width);

  width->SetAsText("30");
  item.ApplySubProperties();
  EXPECT_EQ(30, box->width);

  item.FillSubProperties(7, 1);  // emptied first, not appended to
  EXPECT_EQ(3u, item.SubProperties->Count());

  // A descriptor holding nothing still gets a list, an empty one, so callers can go through
  // SubProperties after filling without a null check.
  TPropertyItem empty(tcNoObject, 121);
  empty.FillSubProperties(7, 1);
  ASSERT_NE(nullptr, empty.SubProperties);
  EXPECT_EQ(0u, empty.SubProperties->Count());
}

TEST(PropertyObject, ApplyPropertiesTakesNestedAndReadOnlyValuesBack) {
  auto frame = NewObject<TPropFrame>();
  TPropertyList list;
  frame->DefineProperties(7, 1, list);
  ASSERT_EQ(2u, list.Count());  // GUID, box
  TPropertyItem* guid = list.FindByCode(pcGUID);
  ASSERT_NE(nullptr, guid);
  // ReadOnly is a hint for whoever shows the descriptor: SetAsText below still changes the value,
  // and ApplyProperties still writes it back into the object.
  EXPECT_TRUE(guid->ReadOnly);
  TPropertyItem* box = list.FindByCode(120);
  ASSERT_NE(nullptr, box);
  ASSERT_NE(nullptr, box->SubProperties);

  guid->SetAsText(kGuidText);
  // Edited two levels down, yet one ApplyProperties on the frame has to carry the value through
  // the box descriptor into box->width.
  box->SubProperties->FindByCode(pcWidth)->SetAsText("55");
  box->SubProperties->FindByCode(pcName)->SetAsText("Рамка 1");
  frame->ApplyProperties(list);
  EXPECT_EQ(G(kGuidText), frame->ObjectGUID());
  EXPECT_EQ(55, frame->box->width);
  EXPECT_EQ("Рамка 1", frame->box->label);
}

// ---------------------------------------------------------------- AssignValue, CopyDescriptor

TEST(PropertyValue, AssignValueBetweenDifferentTypesRaises) {
  TPropertyItem target(tcDouble, 200), source(tcInt32, 200);
  target.Set<double>(1.5);
  source.Set<std::int32_t>(3);
  try {
    target.AssignValue(source);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    // The message gives the source type first and the target second, as numbers: 6 is int32 and 10
    // is double.
    EXPECT_EQ("Невозможно преобразовать тип 6 в тип 10", e.Message());
  }
  EXPECT_EQ(tcDouble, target.TypeCode);
  // Types are compared before anything is copied, so a refused assignment leaves the target's
  // value intact.
  EXPECT_EQ(1.5, target.Get<double>());
}

TEST(PropertyValue, AssignValueCopiesWhatTheTypeKeeps) {
  struct Case {
    std::uint32_t type;
    bool bytes;   // the value bytes are copied
    bool narrow;  // StringValue is copied
    bool wide;    // WideValue is copied
  };
  // Each type copies just the part where its value lives: the bytes for plain values, one string
  // field for each string type. Custom types copy none of them and raise nothing either, so code
  // using such types cannot count on AssignValue to move these parts.
  const Case cases[] = {
      {tcInt32, true, false, false},        {tcDouble, true, false, false},
      {tcCurrency, true, false, false},     {tcDateTime, true, false, false},
      {tcGUID, true, false, false},         {tcBoolean, true, false, false},
      {tcColor, true, false, false},        {tcExtended, true, false, false},
      {tcString, false, true, false},       {tcWideString, false, false, true},
      {tcFirstCustom, false, false, false}, {tcLastCustom, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type) + " " + std::to_string(c.type));
    TPropertyItem source(c.type, 200), target(c.type, 201);
    Pattern(0x11)(source);
    source.StringValue = "источник";
    source.WideValue = "source";
    // Source and target differ in all three parts, so a part copied without need shows as clearly
    // as one left out.
    Pattern(0x22)(target);
    target.StringValue = "цель";
    target.WideValue = "target";
    const auto targetBytes = target.Value;

    target.AssignValue(source);
    EXPECT_EQ(c.bytes ? source.Value : targetBytes, target.Value);
    EXPECT_EQ(c.narrow ? "источник" : "цель", target.StringValue);
    EXPECT_EQ(c.wide ? "source" : "target", target.WideValue);
    // Assignment moves the value but not the property it belongs to: the target remains descriptor
    // 201.
    EXPECT_EQ(201u, target.Code);
  }
}

TEST(PropertyValue, AssignValueCopiesTheBlockOfABlob) {
  TPropertyItem source(tcBLOB, 200), target(tcBLOB, 200);
  source.Blob = {1, 2, 3};
  // A BLOB descriptor keeps something in both places, the raw bytes and the Blob vector, and both
  // have to arrive at the target.
  source.Set<std::int32_t>(3);
  target.AssignValue(source);
  EXPECT_EQ(3, target.Get<std::int32_t>());
  EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3}), target.Blob);
}

TEST(PropertyValue, CopyDescriptorIsAnUnboundCopyOfTypeTextsHintsAndRawValue) {
  TPropertyList list;
  std::int32_t width = 12;
  auto* original = list.Add<TPropertyInt>(pcWidth, &width, "W", "Ширина рамки");
  original->ReadOnly = true;
  // Each alignment is set away from the registry's answer for pcWidth, which is 0, 2 and 1, so a
  // copy that asked the registries again in its constructor and stopped there would be caught.
  original->TitleAlignment = 1;  // not what the registry says
  original->HeaderAlignment = 0;
  original->ValueAlignment = 2;
  original->Expanded = true;
  original->Level = 3;
  original->SubProperties = std::make_unique<TPropertyList>();

  auto copy = original->CopyDescriptor();
  // The copy is a plain TPropertyItem even though the original is typed, which is why it has no
  // binding and its Apply cannot reach width.
  EXPECT_EQ(nullptr, dynamic_cast<TPropertyInt*>(copy.get()));
  EXPECT_EQ(tcInt32, copy->TypeCode);
  EXPECT_EQ(pcWidth, copy->Code);
  EXPECT_EQ("W", copy->Name);
  EXPECT_EQ("Ширина рамки", copy->Title);
  EXPECT_EQ("int32", copy->TypeName);
  EXPECT_EQ(original->Value, copy->Value);
  EXPECT_TRUE(copy->ReadOnly);
  EXPECT_EQ(1, copy->TitleAlignment);
  EXPECT_EQ(0, copy->HeaderAlignment);
  EXPECT_EQ(2, copy->ValueAlignment);
  EXPECT_TRUE(copy->Expanded);
  EXPECT_EQ(3, copy->Level);
  // Nested descriptors are not carried over, although Expanded is; whoever needs them in the copy
  // has to fill them again.
  EXPECT_EQ(nullptr, copy->SubProperties);

  copy->SetAsText("99");
  copy->Apply();  // bound to nothing
  EXPECT_EQ(12, width);
}

TEST(PropertyValue, CopyDescriptorLeavesTheStringsOut) {
  TPropertyItem narrow(tcString, pcName), wide(tcWideString, pcComment);
  narrow.StringValue = "текст";
  wide.WideValue = "текст";
  // Only the raw value bytes travel, so a copied string descriptor is empty until its text is
  // assigned separately, for example with AssignValue.
  EXPECT_EQ("", narrow.CopyDescriptor()->StringValue);
  EXPECT_EQ("", wide.CopyDescriptor()->WideValue);
}

// ---------------------------------------------------------------- lists

TEST(PropertyList, FindByCodeAnswersTheFirstDescriptor) {
  TPropertyList list;
  auto* first = list.Add<TPropertyInt>(pcWidth, nullptr, "first");
  // Codes need not be unique within a list; a second descriptor with the same code is kept, but
  // FindByCode does not reach it.
  list.Add<TPropertyInt>(pcWidth, nullptr, "second");
  EXPECT_EQ(first, list.FindByCode(pcWidth));
  EXPECT_EQ(nullptr, list.FindByCode(pcHeight));
}

TEST(PropertyList, FetchAllAndApplyAllGoInListOrder) {
  TPropertyList list;
  std::vector<std::string> log;
  // The lambdas capture name by value, since the loop variable is gone by the time the list is
  // fetched; it points to a literal, so the copied pointer stays good.
  for (const char* name : {"a", "b", "c"}) {
    list.Add<TPropertyInt>(
        pcWidth, nullptr, name, {}, [&log, name](const std::int32_t&) { log.push_back(name); },
        [&log, name] {
          log.push_back(std::string("get ") + name);
          return 0;
        });
  }
  // Building each descriptor already called its getter once, so the entries logged so far have to
  // go before the order is checked.
  log.clear();
  list.FetchAll();
  list.ApplyAll();
  EXPECT_EQ((std::vector<std::string>{"get a", "get b", "get c", "a", "b", "c"}), log);
}

TEST(PropertyList, MergeFromAddsCopiesOfMissingCodesOnlyWithFlagOne) {
  // Overlaps with the target in width and name, and holds pcHeight twice to see how a duplicate
  // within the source is treated.
  auto makeOther = [](TPropertyList& other) {
    other.Add<TPropertyInt>(pcWidth, nullptr, "other width");
    other.Add<TPropertyInt>(pcHeight, nullptr, "height");
    other.Add<TPropertyInt>(pcHeight, nullptr, "height again");
    other.Add<TPropertyString>(pcName, nullptr, "other name");
    other.Add<TPropertyInt>(pcSize, nullptr, "size");
  };
  struct Case {
    int flag;
    std::vector<std::string> names;
  };
  // With flag 1 the width and name already present are kept, and missing codes are appended in
  // source order. The second height is skipped because the first has been merged by then and its
  // code is no longer missing. Flags 0 and 2 add nothing, so the flag is compared with 1 and not
  // tested for being nonzero.
  const Case cases[] = {
      {0, {"width", "name"}},
      {2, {"width", "name"}},
      {1, {"width", "name", "height", "size"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    TPropertyList list, other;
    list.Add<TPropertyInt>(pcWidth, nullptr, "width");
    list.Add<TPropertyString>(pcName, nullptr, "name");
    makeOther(other);
    list.MergeFrom(other, c.flag);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.Count(); ++i)
      names.push_back(list.Item(i).Name);
    EXPECT_EQ(c.names, names);
    // The source list keeps all five descriptors, because merging copies them and does not move
    // them out.
    EXPECT_EQ(5u, other.Count());
  }
  TPropertyList list, other;
  makeOther(other);
  list.MergeFrom(other, 1);
  // Even into an empty list five descriptors become four, as the repeated pcHeight counts once.
  ASSERT_EQ(4u, list.Count());
  EXPECT_NE(&other.Item(0), &list.Item(0));  // copies, not the descriptors themselves
  // The merged entries are plain descriptors like those from CopyDescriptor, so applying the
  // merged list does not write to anything the source list was bound to.
  EXPECT_EQ(nullptr, dynamic_cast<TPropertyInt*>(&list.Item(0)));
}

}  // namespace
