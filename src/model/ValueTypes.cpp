/*
 * Turns descriptor values into text and back, in one form for the user and one for storage, by
 * rules picked from the type code. Callers get a TValueType from ValueTypeOf, a record of name,
 * storage kind, width and four function pointers, and call the pointer they need on a descriptor.
 * The rules work on the descriptor's Value bytes, or on StringValue and WideValue for strings.
 * User parsers that can reject a text throw EConvertError; stored parsers return bool, and the
 * tolerant real ones answer false instead of throwing. The table is constant and the rules keep no
 * state between calls.
 */
#include "model/ValueTypes.h"

#include <array>
#include <cmath>
#include <limits>

#include "base/Currency.h"
#include "base/DateTime.h"
#include "base/Errors.h"
#include "base/Extended.h"
#include "base/Format.h"
#include "base/Numbers.h"
#include "base/Resources.h"
#include "base/Text.h"
#include "model/Properties.h"

namespace korvel {

// ---------------------------------------------------------------- stored texts of numbers
namespace {

// The parsers call this before they touch the descriptor, which is what keeps the promise of
// SetAsText that a failed text leaves the value unchanged. A new parser should read into a local
// and call Set last.
[[noreturn]] void Invalid(RS message, std::string_view text) {
  throw EConvertError(FormatRes(message, text));
}

}  // namespace

std::string StoredFloatText(double value) {
  std::string text = FloatToStr(value, 15);
  // Infinities and NaN leave here. NaN never equals itself, so the round-trip test below could not
  // succeed for it.
  if (!std::isfinite(value)) return text;
  // Fifteen digits wherever they give the value back; where they do not
  // (1.2345678901234567, or the largest double, which they round beyond), the fewest
  // digits that do.
  double back = 0;
  // Each pass tests the text made before it, so 0.1 stays at fifteen digits and the body never
  // runs. The 17-digit text is returned without a test, because 17 significant digits are enough
  // to identify any double.
  for (int digits = 16; digits <= 17 && !(TryStrToFloat(text, back) && back == value); ++digits)
    text = FloatToStr(value, digits);
  return text;
}

std::string StoredSingleText(float value) {
  // Fifteen digits always give a single back.
  return FloatToStr(value, 15);
}

// Both bounds are inclusive, and a number outside them raises the same error as a text that is no
// integer.
std::int64_t ParseStoredInteger(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  if (!TryStrToInt64(text, value) || value < low || value > high)
    Invalid(RS::rsinvalidinteger, text);
  return value;
}

// The range runs from -2147483648 to 4294967295, so one reader serves signed and unsigned types.
// "-1" and "4294967295" both give the bits FFFFFFFF, and the type that later reads them decides
// the sign.
std::uint32_t ParseStoredInt32(std::string_view text) {
  return static_cast<std::uint32_t>(ParseStoredInteger(
      text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max()));
}

// ParseReal uses this for the user's text too, so the strict stored form and the user's form
// accept the same spellings.
double ParseStoredFloat(std::string_view text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) Invalid(RS::rsinvalidfloat, text);
  return value;
}

namespace {

using Item = TPropertyItem;
using Text = std::string_view;

// ---------------------------------------------------------------- integers
// The decimal text of an integer kept as T (user and stored text alike).
template <class T>
std::string IntText(const Item& item) {
  // T decides the sign: a value byte of FF reads as 255 for std::uint8_t and as -1 for
  // std::int8_t.
  return IntToStr(item.Get<T>());
}

// A user's decimal 32-bit signed integer, kept in the low bytes of T.
template <class T>
void ParseInt(Item& item, Text text) {
  std::int32_t value;
  if (!TryStrToInt(text, value)) Invalid(RS::rsinvalidinteger, text);
  // The cast keeps the low bytes without a range check: for a one-byte T, 300 becomes 44 and -1
  // becomes 255.
  item.Set<T>(static_cast<T>(value));
}

void ParseInt64(Item& item, Text text) {
  std::int64_t value;
  if (!TryStrToInt64(text, value)) Invalid(RS::rsinvalidinteger, text);
  item.Set<std::int64_t>(value);
}

// A stored 32-bit integer, signed or unsigned, kept in the low bytes of T.
template <class T>
bool ParseStoredInt(Item& item, Text text) {
  // An int8 of -1 is stored as "-1", comes back as the byte FF and is shown by
  // IntText<std::int8_t> as -1 again. This is why signed types can share the unsigned parsers in
  // the table.
  item.Set<T>(static_cast<T>(ParseStoredInt32(text)));
  return true;
}

// The bounds are the full 64-bit range, so only a text that does not convert can fail here.
bool ParseStoredInt64(Item& item, Text text) {
  item.Set<std::int64_t>(ParseStoredInteger(text, std::numeric_limits<std::int64_t>::min(),
                                            std::numeric_limits<std::int64_t>::max()));
  return true;
}

// ---------------------------------------------------------------- reals
// The value as a double, whatever the width it is kept in.
template <class T>
double Real(const Item& item) {
  // The ten-byte format is not an arithmetic type here and needs an explicit conversion; the other
  // widths convert to double implicitly.
  if constexpr (std::is_same_v<T, TExtended80>) {
    return ExtendedToDouble(item.Get<TExtended80>());
  } else {
    return item.Get<T>();
  }
}

// The counterpart of Real. Set clears all sixteen value bytes first, so nothing of a wider earlier
// value remains behind a narrower one.
template <class T>
void SetReal(Item& item, double value) {
  if constexpr (std::is_same_v<T, TExtended80>) {
    item.Set<TExtended80>(DoubleToExtended(value));
  } else {
    item.Set<T>(static_cast<T>(value));
  }
}

// The general form with `Digits` significant digits.
template <class T, int Digits>
std::string RealText(const Item& item) {
  return FloatToStr(Real<T>(item), Digits);
}

// A single takes the fixed fifteen-digit path, and its trip through double is exact. Wider types
// take the round-trip search; an extended is narrowed to double first, so its text carries double
// precision.
template <class T>
std::string StoredRealText(const Item& item) {
  if constexpr (std::is_same_v<T, float>)
    return StoredSingleText(static_cast<float>(Real<T>(item)));
  else
    return StoredFloatText(Real<T>(item));
}

template <class T>
void ParseReal(Item& item, Text text) {
  const double value = ParseStoredFloat(text);
  if constexpr (std::is_same_v<T, float>) {
    // Tested on the double, before narrowing: 1e39 lies above the largest float, about 3.4e38, and
    // is refused as an invalid number. The other widths skip this test at compile time.
    if (std::fabs(value) > std::numeric_limits<float>::max()) Invalid(RS::rsinvalidfloat, text);
  }
  SetReal<T>(item, value);
}

// The strict reader, which the table gives only to singles: a bad text throws, so the answer is
// true whenever it returns.
template <class T>
bool ParseStoredReal(Item& item, Text text) {
  SetReal<T>(item, ParseStoredFloat(text));
  return true;
}

// Stored reals of 8 bytes and more are read tolerantly: either decimal separator, and a text
// that does not convert leaves the value as it was.
template <class T>
bool ParseStoredRealTolerant(Item& item, Text text) {
  double value = 0;
  if (!TryTextToFloat(text, value)) return false;
  SetReal<T>(item, value);
  return true;
}

// ---------------------------------------------------------------- currency, dates, times
std::string CurrencyText(const Item& item) { return CurrToStr(item.Get<std::int64_t>()); }

// The amount is kept as a 64-bit integer, not as a double. AlsoStored reuses this parser for
// stored texts, so a bad stored amount throws, whereas the stored reals and dates are read
// tolerantly.
void ParseCurrency(Item& item, Text text) {
  std::int64_t value;
  if (!TryStrToCurr(text, value)) Invalid(RS::rsinvalidcurrency, text);
  item.Set<std::int64_t>(value);
}

// Show is a template argument, so every instance is a plain function whose address fits the
// table's pointer type. Date, time and date-time share the same double and differ only in what is
// shown.
template <std::string (*Show)(double)>
std::string DateText(const Item& item) {
  return Show(item.Get<double>());
}

// Read and its error message are fixed per type at compile time. The local is used only after Read
// succeeds, so it needs no initial value.
template <bool (*Read)(std::string_view, double&), RS Message>
void ParseDate(Item& item, Text text) {
  double value;
  if (!Read(text, value)) Invalid(Message, text);
  item.Set<double>(value);
}

// ---------------------------------------------------------------- colours
std::string ColorText(const Item& item) { return Format("%.8X", item.Get<std::uint32_t>()); }

// Needs two characters from pos on, which the length check in ParseColor ensures. Either letter
// case is accepted: "8a" gives 8 * 16 + 10 = 138. A bad digit reports the whole text, not just the
// pair.
int Hex2(Text text, std::size_t pos) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  const int hi = digit(text[pos]);
  const int lo = digit(text[pos + 1]);
  if (hi < 0 || lo < 0) Invalid(RS::rsinvalidcolor, text);
  return hi * 16 + lo;
}

// The first six characters as red, green and blue in two hexadecimal digits each.
void ParseColor(Item& item, Text text) {
  if (text.size() < 6) Invalid(RS::rsinvalidcolor, text);
  const auto red = static_cast<std::uint32_t>(Hex2(text, 0));
  const auto green = static_cast<std::uint32_t>(Hex2(text, 2));
  const auto blue = static_cast<std::uint32_t>(Hex2(text, 4));
  // Red goes into the lowest byte: "FF8000" gives 255 + 128 * 256 + 0 * 65536 = 33023.
  item.Set<std::uint32_t>(red + green * 256 + blue * 65536);
}

// ---------------------------------------------------------------- characters
std::string CharText(const Item& item) { return std::string(1, static_cast<char>(item.Value[0])); }

// Stored: ASCII as itself, the upper half as the Latin-1 character of that code (the
// document stays UTF-8); the zero character as no text.
std::string StoredCharText(const Item& item) {
  // Read as unsigned, so a code above 127 is not sign-extended when widened: E9 becomes U+00E9.
  const std::uint8_t c = item.Value[0];
  if (c == 0) return {};
  return Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(c)));
}

// A first character below 256 is that code (as StoredCharText writes it); any other text
// gives the first byte of its UTF-8 form; no text gives zero.
bool ParseStoredChar(Item& item, Text text) {
  std::uint8_t c = 0;
  // An empty text has no first byte to fall back on, so it skips the decoding and leaves zero.
  if (!text.empty()) {
    const std::u16string units = Utf8ToUtf16(text);
    // "é" arrives as the two bytes C3 A9 and decodes to E9, which is kept. "€" decodes to 20AC,
    // which does not fit a byte, so its first UTF-8 byte, E2, is kept instead.
    c = !units.empty() && units[0] < 0x100 ? static_cast<std::uint8_t>(units[0])
                                           : static_cast<std::uint8_t>(text[0]);
  }
  item.Set<std::uint8_t>(c);
  return true;
}

// Unlike the stored form, this passes a zero character on as a one-unit string instead of
// returning an empty text.
std::string WideCharText(const Item& item) {
  return Utf16ToUtf8(std::u16string(1, item.Get<char16_t>()));
}

// Stored: the zero character as no text.
std::string StoredWideCharText(const Item& item) {
  const auto c = item.Get<char16_t>();
  return c != 0 ? Utf16ToUtf8(std::u16string(1, c)) : std::string();
}

// Only the first UTF-16 unit is kept. Empty text gives zero, which matches StoredWideCharText
// writing zero as no text.
bool ParseStoredWideChar(Item& item, Text text) {
  const std::u16string units = Utf8ToUtf16(text);
  item.Set<char16_t>(units.empty() ? char16_t{0} : units[0]);
  return true;
}

// ---------------------------------------------------------------- strings
std::string StringText(const Item& item) { return item.StringValue; }
// Nothing can fail here: the text goes into StringValue as it stands, and the Value bytes are not
// touched.
void ParseString(Item& item, Text text) { item.StringValue = text; }
std::string WideText(const Item& item) { return item.WideValue; }
// WideValue is already UTF-8 in memory, so storing and loading need no conversion.
bool ParseStoredWide(Item& item, Text text) {
  item.WideValue = text;
  return true;
}

// ---------------------------------------------------------------- GUIDs, booleans
std::string GuidText(const Item& item) { return GUIDToString(item.Get<TGUID>()); }

void ParseGuid(Item& item, Text text) {
  TGUID guid;
  if (!TryStringToGUID(text, guid)) Invalid(RS::rsinvalidguid, text);
  item.Set<TGUID>(guid);
}

// The words come from resources and serve the user only. The table stores booleans as numbers
// through IntText, so a true set by ParseBoolean is written as "255" and does not depend on those
// words.
std::string BooleanText(const Item& item) { return Str(item.Value[0] != 0 ? RS::rsyes : RS::rsno); }

// 255 exactly when the text is the word for yes (case matters), else 0.
void ParseBoolean(Item& item, Text text) {
  item.Set<std::uint8_t>(text == Str(RS::rsyes) ? 255 : 0);
}

// A user's parse rule that stored texts follow as well.
template <TValueType::ParseFunc Parse>
bool AlsoStored(Item& item, Text text) {
  // A rejected text leaves as the parser's exception, so reaching the return means the value was
  // set.
  Parse(item, text);
  return true;
}

// ---------------------------------------------------------------- the table
using S = TValueStorage;

// One table entry: a type code and its rules. A null function pointer means that the type has no
// such text form or parser, so callers must test it before calling. Width counts bytes of Value
// and is 0 for storage kinds other than Fixed. A null name marks a type listed without one.
struct Row {
  std::uint32_t code;
  TValueType type;
};

// clang-format off
constexpr Row kRows[] = {
  //               name           storage         width  user text               parse                      stored text                  parse stored
  {tcByte,        {"byte",        S::Fixed,       1,     IntText<std::uint8_t>,  ParseInt<std::uint8_t>,    IntText<std::uint8_t>,       ParseStoredInt<std::uint8_t>}},
  {tcInt8,        {"int8",        S::Fixed,       1,     IntText<std::int8_t>,   ParseInt<std::uint8_t>,    IntText<std::int8_t>,        ParseStoredInt<std::uint8_t>}},
  {tcWord,        {"word",        S::Fixed,       2,     IntText<std::uint16_t>, ParseInt<std::uint16_t>,   IntText<std::uint16_t>,      ParseStoredInt<std::uint16_t>}},
  {tcInt16,       {"int16",       S::Fixed,       2,     IntText<std::int16_t>,  ParseInt<std::uint16_t>,   IntText<std::int16_t>,       ParseStoredInt<std::uint16_t>}},
  {tcLongWord,    {"longword",    S::Fixed,       4,     IntText<std::uint32_t>, ParseInt<std::uint32_t>,   IntText<std::uint32_t>,      ParseStoredInt<std::uint32_t>}},
  {tcInt32,       {"int32",       S::Fixed,       4,     IntText<std::int32_t>,  ParseInt<std::int32_t>,    IntText<std::int32_t>,       ParseStoredInt<std::uint32_t>}},
  {tcInt64,       {"int64",       S::Fixed,       8,     IntText<std::int64_t>,  ParseInt64,                IntText<std::int64_t>,       ParseStoredInt64}},
  {tcSingle,      {"single",      S::Fixed,       4,     RealText<float, 7>,     ParseReal<float>,          StoredRealText<float>,       ParseStoredReal<float>}},
  {tcNothing,     {nullptr,       S::Nothing,     0,     nullptr,                nullptr,                   nullptr,                     nullptr}},
  {tcDouble,      {"double",      S::Fixed,       8,     RealText<double, 15>,   ParseReal<double>,         StoredRealText<double>,      ParseStoredRealTolerant<double>}},
  {tcExtended,    {"extended",    S::Fixed,       10,    RealText<TExtended80, 15>, ParseReal<TExtended80>, StoredRealText<TExtended80>, ParseStoredRealTolerant<TExtended80>}},
  {tcCurrency,    {nullptr,       S::Fixed,       8,     CurrencyText,           ParseCurrency,             CurrencyText,                AlsoStored<ParseCurrency>}},
  {tcDateTime,    {"datetime",    S::Fixed,       8,     DateText<DateTimeToStr>, ParseDate<TryStrToDateTime, RS::rsinvaliddatetime>, StoredRealText<double>, ParseStoredRealTolerant<double>}},
  {tcDate,        {nullptr,       S::Fixed,       8,     DateText<DateToStr>,    ParseDate<TryStrToDate, RS::rsinvaliddate>, StoredRealText<double>, ParseStoredRealTolerant<double>}},
  {tcTime,        {nullptr,       S::Fixed,       8,     DateText<TimeToStr>,    ParseDate<TryStrToTime, RS::rsinvalidtime>, StoredRealText<double>, ParseStoredRealTolerant<double>}},
  {tcColor,       {"color",       S::Fixed,       4,     ColorText,              ParseColor,                IntText<std::int32_t>,       ParseStoredInt<std::uint32_t>}},
  {tcChar,        {"char",        S::Fixed,       1,     CharText,               nullptr,                   StoredCharText,              ParseStoredChar}},
  {tcWideChar,    {"wide wchar",  S::Fixed,       2,     WideCharText,           nullptr,                   StoredWideCharText,          ParseStoredWideChar}},
  {tcString,      {"string",      S::String,      0,     StringText,             ParseString,               StringText,                  AlsoStored<ParseString>}},
  {tcWideString,  {"wide string", S::WideString,  0,     WideText,               nullptr,                   WideText,                    ParseStoredWide}},
  {tcGUID,        {"GUID",        S::Fixed,       16,    GuidText,               ParseGuid,                 GuidText,                    AlsoStored<ParseGuid>}},
  {tcBoolean,     {nullptr,       S::Fixed,       1,     BooleanText,            ParseBoolean,              IntText<std::uint8_t>,       ParseStoredInt<std::uint8_t>}},
  {tcBLOB,        {"BLOB",        S::Blob,        0,     nullptr,                nullptr,                   nullptr,                     nullptr}},
  {tcArray,       {"array",       S::Nothing,     0,     nullptr,                nullptr,                   nullptr,                     nullptr}},
  {tcList,        {"list",        S::Nothing,     0,     nullptr,                nullptr,                   nullptr,                     nullptr}},
  {tcMColor,      {"MColor",      S::Fixed,       4,     nullptr,                nullptr,                   IntText<std::int32_t>,       ParseStoredInt<std::uint32_t>}},
  {tcArrayInt,    {"ArrayInt",    S::ArrayInt,    0,     nullptr,                nullptr,                   nullptr,                     nullptr}},
  {tcArraySingle, {"ArraySingle", S::ArraySingle, 0,     nullptr,                nullptr,                   nullptr,                     nullptr}},
  {tcArrayDouble, {"ArrayDouble", S::ArrayDouble, 0,     nullptr,                nullptr,                   nullptr,                     nullptr}},
};
// clang-format on

constexpr TValueType kUnlisted{nullptr, S::Nothing, 0, nullptr, nullptr, nullptr, nullptr};
// The plain object type has a name but no stored value; the other object types below are stored as
// object references and have no name here.
constexpr TValueType kRootObject{"object", S::Nothing, 0, nullptr, nullptr, nullptr, nullptr};
constexpr TValueType kObjectReference{nullptr, S::Object, 0, nullptr, nullptr, nullptr, nullptr};

// One slot per code up to tcArrayDouble, which must stay the highest code in kRows; a greater one
// needs this bound raised.
constexpr std::size_t kListedCodes = tcArrayDouble + 1;

// Builds an index from code to rules. The pointers lead into kRows, whose static storage keeps
// them valid. Codes without a row stay null, and of two rows with the same code the later one
// would win.
constexpr std::array<const TValueType*, kListedCodes> ByCode() {
  std::array<const TValueType*, kListedCodes> byCode{};
  for (const Row& row : kRows)
    byCode[row.code] = &row.type;
  return byCode;
}

}  // namespace

const TValueType& ValueTypeOf(std::uint32_t typeCode) {
  // Built at compile time, so a row whose code lies beyond the index stops the build instead of
  // writing out of bounds.
  static constexpr std::array<const TValueType*, kListedCodes> kByCode = ByCode();
  // The range test must come first, as custom and object codes may lie far beyond the index. A
  // null slot falls through to the tests below.
  if (typeCode < kListedCodes && kByCode[typeCode]) return *kByCode[typeCode];
  // Asked before IsObjectType, so the plain object type gets its own entry whatever that test says
  // of it.
  if (typeCode == tcObject) return kRootObject;
  if (IsObjectType(typeCode)) return kObjectReference;
  // An unknown code still gets a valid reference, to an entry without name, storage or rules, so
  // callers need no separate failure path for the lookup.
  return kUnlisted;
}

}  // namespace korvel
