// The table of value types: every row fits the descriptor's value storage, the answers a
// property grid asks for, and stored texts that read back to the value they were made from.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "base/Extended.h"
#include "base/Guid.h"
#include "model/Properties.h"
#include "model/ValueTypes.h"

using namespace korvel;

namespace {

// Every code up to past the object codes, and a few far above.
std::vector<std::uint32_t> AllCodes() {
  // The list comes out in ascending order: 0 to 2100 first, then the three far codes. The test of
  // editable kinds compares its result as a sequence and relies on that order.
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = 0; code <= 2100; ++code)
    codes.push_back(code);
  // 65537 is 0x10001, so a lookup that kept only the low 16 bits would mistake it for code 1. The
  // other two are the largest signed and the largest unsigned 32-bit values.
  for (std::uint32_t code : {65537u, 0x7FFFFFFFu, 0xFFFFFFFFu})
    codes.push_back(code);
  return codes;
}

TEST(ValueTypes, EveryRowFitsTheDescriptorAndNamesItsType) {
  for (std::uint32_t code : AllCodes()) {
    SCOPED_TRACE(code);
    const TValueType& type = ValueTypeOf(code);
    const bool fixed = type.Storage == TValueStorage::Fixed;
    // Width is non-zero exactly for fixed storage, so a row with any other storage has to report a
    // width of 0.
    EXPECT_EQ(fixed, type.Width > 0);
    EXPECT_LE(type.Width, sizeof(TPropertyItem::Value));
    // A row without a name has to answer with the same text as code 0, so TypeName gives a usable
    // string for unknown codes too.
    EXPECT_EQ(type.Name ? std::string(type.Name) : TypeName(0), TypeName(code));
    // Text is read back only where there is text to read.
    EXPECT_TRUE(!type.Parse || type.Text);
    EXPECT_TRUE(!type.ParseStored || type.StoredText);
    // The comparison is strict: tcObject itself does not unfold and is not an object type, while
    // every listed code above it is both, up to 0xFFFFFFFF.
    EXPECT_EQ(code > tcObject, type.Unfoldable());
    EXPECT_EQ(code > tcObject, IsObjectType(code));
  }
}

// What a property grid may edit as text: the kinds with a parse rule and wide strings.
TEST(ValueTypes, EditableAreTheKindsThatTakeAText) {
  // Keep these in ascending code order, because found is filled in the order of AllCodes and
  // vector equality compares position by position. A new editable kind has to be added here at its
  // place.
  const std::uint32_t editable[] = {tcByte,     tcInt8,       tcWord,   tcInt16,  tcLongWord,
                                    tcInt32,    tcInt64,      tcSingle, tcDouble, tcExtended,
                                    tcCurrency, tcDateTime,   tcDate,   tcTime,   tcColor,
                                    tcString,   tcWideString, tcGUID,   tcBoolean};
  std::vector<std::uint32_t> found;
  for (std::uint32_t code : AllCodes())
    if (ValueTypeOf(code).Editable()) found.push_back(code);
  EXPECT_EQ(std::vector<std::uint32_t>(std::begin(editable), std::end(editable)), found);

  // Each of them takes its own text back through SetValueText, as the grid edits it (the
  // colour's two texts do not invert each other).
  const std::pair<std::uint32_t, std::function<void(TPropertyItem&)>> values[] = {
      {tcByte, [](TPropertyItem& p) { p.Set<std::uint8_t>(200); }},
      {tcInt8, [](TPropertyItem& p) { p.Set<std::int8_t>(-100); }},
      {tcWord, [](TPropertyItem& p) { p.Set<std::uint16_t>(60000); }},
      {tcInt16, [](TPropertyItem& p) { p.Set<std::int16_t>(-30000); }},
      {tcLongWord, [](TPropertyItem& p) { p.Set<std::uint32_t>(2147483647); }},
      {tcInt32, [](TPropertyItem& p) { p.Set<std::int32_t>(-2147483647 - 1); }},
      {tcInt64, [](TPropertyItem& p) { p.Set<std::int64_t>(-9000000000000000000); }},
      {tcSingle, [](TPropertyItem& p) { p.Set<float>(2.5f); }},
      {tcDouble, [](TPropertyItem& p) { p.Set<double>(-1234.5678); }},
      {tcExtended, [](TPropertyItem& p) { p.Set(DoubleToExtended(1e300)); }},
      {tcCurrency, [](TPropertyItem& p) { p.Set<std::int64_t>(-12345678); }},
      {tcDateTime, [](TPropertyItem& p) { p.Set<double>(45000.75); }},
      {tcDate, [](TPropertyItem& p) { p.Set<double>(45000); }},
      {tcTime, [](TPropertyItem& p) { p.Set<double>(0.5); }},
      {tcString, [](TPropertyItem& p) { p.StringValue = "пп1021"; }},
      {tcWideString, [](TPropertyItem& p) { p.WideValue = "Опорная сеть"; }},
      {tcGUID,
       [](TPropertyItem& p) {
         p.Set(TGUID{0xA, 0xB, 0xC, {1, 2, 3, 4, 5, 6, 7, 8}});
       }},
      {tcBoolean, [](TPropertyItem& p) { p.Set<std::uint8_t>(255); }},
  };
  for (const auto& [code, fill] : values) {
    SCOPED_TRACE(std::to_string(code));
    ASSERT_TRUE(ValueTypeOf(code).Editable());
    // The copy starts without the sample value, so whatever matches afterwards must have travelled
    // through the text.
    TPropertyItem item(code, 200), copy(code, 200);
    fill(item);
    copy.SetValueText(item.ValueText());
    // The whole storage is compared, not a converted number, so a boolean held as 255 must come
    // back as 255 and not as 1. The string kinds keep their sample in StringValue or WideValue, so
    // for them the text comparison below is the one that counts.
    EXPECT_EQ(item.Value, copy.Value);
    EXPECT_EQ(item.ValueText(), copy.ValueText());
  }
}

TEST(ValueTypes, StoredTextReadsBackToTheSameValue) {
  struct Case {
    std::uint32_t type;
    std::function<void(TPropertyItem&)> fill;
    std::string text;  // the stored text
  };
  // Many rows sit at the limits of their type. Others pin down the format: currency is an integer
  // in ten-thousandths, so -12345678 is written as -1234.5678, and a colour is written as a signed
  // number, so 0xFF112233 becomes 0xFF112233 - 2^32 = -15654349.
  const Case cases[] = {
      {tcByte, [](TPropertyItem& p) { p.Set<std::uint8_t>(255); }, "255"},
      {tcInt8, [](TPropertyItem& p) { p.Set<std::int8_t>(-128); }, "-128"},
      {tcWord, [](TPropertyItem& p) { p.Set<std::uint16_t>(65535); }, "65535"},
      {tcInt16, [](TPropertyItem& p) { p.Set<std::int16_t>(-32768); }, "-32768"},
      {tcLongWord, [](TPropertyItem& p) { p.Set<std::uint32_t>(4294967295u); }, "4294967295"},
      {tcInt32, [](TPropertyItem& p) { p.Set<std::int32_t>(-2147483647 - 1); }, "-2147483648"},
      {tcInt64, [](TPropertyItem& p) { p.Set(std::numeric_limits<std::int64_t>::min()); },
       "-9223372036854775808"},
      {tcSingle, [](TPropertyItem& p) { p.Set<float>(0.1f); }, "0.100000001490116"},
      {tcDouble, [](TPropertyItem& p) { p.Set<double>(-1234.5678); }, "-1234.5678"},
      {tcExtended, [](TPropertyItem& p) { p.Set(DoubleToExtended(2.5e-300)); }, "2.5E-300"},
      {tcCurrency, [](TPropertyItem& p) { p.Set<std::int64_t>(-12345678); }, "-1234.5678"},
      {tcDateTime, [](TPropertyItem& p) { p.Set<double>(45000.75); }, "45000.75"},
      {tcDate, [](TPropertyItem& p) { p.Set<double>(45000); }, "45000"},
      {tcTime, [](TPropertyItem& p) { p.Set<double>(0.5); }, "0.5"},
      {tcColor, [](TPropertyItem& p) { p.Set<std::uint32_t>(0xFF112233u); }, "-15654349"},
      {tcChar, [](TPropertyItem& p) { p.Set<std::uint8_t>(0xE9); }, "é"},
      {tcChar, [](TPropertyItem& p) { p.Set<std::uint8_t>(0); }, ""},
      {tcWideChar, [](TPropertyItem& p) { p.Set<char16_t>(u'Ж'); }, "Ж"},
      {tcString, [](TPropertyItem& p) { p.StringValue = "пп1021"; }, "пп1021"},
      {tcWideString, [](TPropertyItem& p) { p.WideValue = "Опорная сеть"; }, "Опорная сеть"},
      {tcGUID,
       [](TPropertyItem& p) {
         // Shows the grouping: the first three fields are padded with zeros to 8, 4 and 4 hex
         // digits, then the first two bytes of the array form the fourth group and the other six
         // the last.
         p.Set(TGUID{0xA, 0xB, 0xC, {1, 2, 3, 4, 5, 6, 7, 8}});
       },
       "{0000000A-000B-000C-0102-030405060708}"},
      {tcBoolean, [](TPropertyItem& p) { p.Set<std::uint8_t>(255); }, "255"},
      {tcMColor, [](TPropertyItem& p) { p.Set<std::int32_t>(-1); }, "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
    const TValueType& type = ValueTypeOf(c.type);
    // An assertion, not an expectation, because the pointer is called a few lines below.
    ASSERT_NE(nullptr, type.StoredText);
    TPropertyItem item(c.type, 200), back(c.type, 200);
    c.fill(item);
    back.Value.fill(0x5A);  // a byte a fixed-size parse does not write shows
    // Writing is checked against the literal, and reading starts from that same literal rather
    // than from the text just produced. A mistake in one direction therefore cannot be cancelled
    // by the same mistake in the other.
    EXPECT_EQ(c.text, type.StoredText(item));
    EXPECT_TRUE(type.ParseStored(back, c.text));
    // With other storage the parse has no reason to touch Value, which would still hold the 0x5A
    // filler and differ from the item's. Those kinds are covered by the two string comparisons
    // below, which also show that a fixed-size parse leaves the strings alone.
    if (type.Storage == TValueStorage::Fixed) {
      EXPECT_EQ(item.Value, back.Value);
    }
    EXPECT_EQ(item.StringValue, back.StringValue);
    EXPECT_EQ(item.WideValue, back.WideValue);
  }
}

// Reals of eight bytes and more are read tolerantly, the others strictly.
TEST(ValueTypes, StoredTextThatDoesNotConvert) {
  for (std::uint32_t code : {tcDouble, tcExtended, tcDateTime, tcDate, tcTime}) {
    SCOPED_TRACE(code);
    TPropertyItem item(code, 200);
    // The 7 only provides known bytes to compare with after the failed parse. It is written as a
    // double even for tcExtended, since it is never read back as a number.
    item.Set<double>(7);
    const auto before = item.Value;
    // A tolerant parse reports bad text by returning false, without an exception, and must leave
    // the earlier value untouched.
    EXPECT_FALSE(ValueTypeOf(code).ParseStored(item, "seven"));
    EXPECT_EQ(before, item.Value);
    EXPECT_TRUE(ValueTypeOf(code).ParseStored(item, "1,5"));  // either separator
  }
  // tcSingle is strict as a real of only four bytes, and tcCurrency because it is held as a scaled
  // 64-bit integer, not as a real.
  for (std::uint32_t code : {tcByte, tcInt32, tcInt64, tcSingle, tcCurrency, tcGUID}) {
    SCOPED_TRACE(code);
    TPropertyItem item(code, 200);
    EXPECT_THROW(ValueTypeOf(code).ParseStored(item, "seven"), EConvertError);
  }
  // The text is 2^32, one above the largest value that fits, 4294967295, which the round-trip test
  // accepts. It must be refused and not wrap round to 0.
  TPropertyItem longword(tcLongWord, 200);
  EXPECT_THROW(ValueTypeOf(tcLongWord).ParseStored(longword, "4294967296"), EConvertError);
}

}  // namespace
