// The value types of property descriptors: what each type code is, in one table.
//
// A row tells, for one type code, its name, where a descriptor holds the value and how many
// bytes it takes, the value's text for the user (the property grid, GetAsText) and how such a
// text is read back (SetAsText), and its stored text: the exact, locale-free text that text
// documents keep (the XML layout). The recorders add only what their layout adds (elements,
// keys, length prefixes, byte order); the descriptors and the property grid ask the same rows.
//
//     const TValueType& type = ValueTypeOf(item.TypeCode);
//     if (type.Editable() && !item.ReadOnly) item.SetValueText(edited);  // may raise EConvertError
//     if (type.Storage == TValueStorage::Object) ...                       // unfolds into
//     SubProperties
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

class TPropertyItem;

// ---- Type codes
inline constexpr std::uint32_t tcByte = 1;
inline constexpr std::uint32_t tcInt8 = 2;
inline constexpr std::uint32_t tcWord = 3;
inline constexpr std::uint32_t tcInt16 = 4;
inline constexpr std::uint32_t tcLongWord = 5;
inline constexpr std::uint32_t tcInt32 = 6;
inline constexpr std::uint32_t tcInt64 = 7;
inline constexpr std::uint32_t tcSingle = 8;
inline constexpr std::uint32_t tcNothing = 9;
inline constexpr std::uint32_t tcDouble = 10;
inline constexpr std::uint32_t tcExtended = 11;
inline constexpr std::uint32_t tcCurrency = 12;  // signed 64-bit count of ten-thousandths
inline constexpr std::uint32_t tcDateTime = 13;
inline constexpr std::uint32_t tcDate = 14;
inline constexpr std::uint32_t tcTime = 15;
inline constexpr std::uint32_t tcColor = 16;
inline constexpr std::uint32_t tcChar = 17;
inline constexpr std::uint32_t tcWideChar = 18;
inline constexpr std::uint32_t tcString = 19;
inline constexpr std::uint32_t tcWideString = 20;
inline constexpr std::uint32_t tcGUID = 21;
inline constexpr std::uint32_t tcBoolean = 22;
inline constexpr std::uint32_t tcBLOB = 32;
inline constexpr std::uint32_t tcArray = 33;
inline constexpr std::uint32_t tcList = 34;
inline constexpr std::uint32_t tcMColor = 35;
inline constexpr std::uint32_t tcArrayInt = 36;
inline constexpr std::uint32_t tcArraySingle = 37;
inline constexpr std::uint32_t tcArrayDouble = 38;
inline constexpr std::uint32_t tcFirstCustom = 129;
inline constexpr std::uint32_t tcLastCustom = 2047;
inline constexpr std::uint32_t tcObject = 2048;
inline constexpr std::uint32_t tcNoObject = 2052;

// Whether values of the type are object references: every code above 2048, the type code
// being the class code of the object's class (2052: no object).
constexpr bool IsObjectType(std::uint32_t typeCode) { return typeCode > tcObject; }

// Where a descriptor holds a value of the type.
enum class TValueStorage : std::uint8_t {
  Nothing,      // no value: type 9, arrays and lists (33, 34), custom types, 2048, unknown codes
  Fixed,        // the first Width bytes of TPropertyItem::Value, the machine's little-endian image
  String,       // TPropertyItem::StringValue (type 19)
  WideString,   // TPropertyItem::WideValue, UTF-8 in memory (type 20)
  Blob,         // TPropertyItem::Blob (type 32)
  ArrayInt,     // the TArrayInt the descriptor is bound to (type 36)
  ArraySingle,  // the TArraySingle the descriptor is bound to (type 37)
  ArrayDouble,  // the TArrayDouble the descriptor is bound to (type 38)
  Object,       // an object reference (IsObjectType)
};

// What one type code is. Every code has a row; codes the table does not list answer a row
// with no name, no value and no texts.
struct TValueType {
  // The value's text for the user; empty where the type has none.
  using TextFunc = std::string (*)(const TPropertyItem& item);
  // Reads a user's text into the value; raises EConvertError (value unchanged) when the text
  // does not parse.
  using ParseFunc = void (*)(TPropertyItem& item, std::string_view text);
  // Reads a stored text into the value; false when nothing was stored (the value stays).
  // Raises EConvertError for a text that a strict rule refuses.
  using ParseStoredFunc = bool (*)(TPropertyItem& item, std::string_view text);

  const char* Name;  // TypeName; none: "unknow type"
  TValueStorage Storage;
  std::uint8_t Width;   // bytes of a Fixed value, else 0
  TextFunc Text;        // none: no text
  ParseFunc Parse;      // none: a user's text changes nothing
  TextFunc StoredText;  // none: the stored record carries no text
  ParseStoredFunc ParseStored;

  // Whether a property grid may edit the value as text (TPropertyItem::SetValueText). Whether
  // the user may is the descriptor's ReadOnly besides.
  bool Editable() const { return Parse != nullptr || Storage == TValueStorage::WideString; }
  // Whether the value is an object that unfolds into sub-properties.
  bool Unfoldable() const { return Storage == TValueStorage::Object; }
};

// The row of a type code.
const TValueType& ValueTypeOf(std::uint32_t typeCode);

// ---- The stored texts of numbers (locale-free; the decimal separator is a point).
// A real in the general form with 15 significant digits, or 16 or 17 where 15 do not read
// back as the same double: every finite value reads back exactly.
std::string StoredFloatText(double value);
// A single in the general form with 15 significant digits (which always read back as it).
std::string StoredSingleText(float value);
// A decimal integer from `low` to `high`; EConvertError otherwise.
std::int64_t ParseStoredInteger(std::string_view text, std::int64_t low, std::int64_t high);
// A decimal integer of 32 bits, signed or unsigned (its bits are kept); EConvertError otherwise.
std::uint32_t ParseStoredInt32(std::string_view text);
// A decimal real with a point; EConvertError otherwise.
double ParseStoredFloat(std::string_view text);

}  // namespace korvel
