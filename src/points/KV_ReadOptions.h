// TKV_ReadOptions: how a point file is read. The defaults read the tool's own format: UTF-8
// text (a file that is no UTF-8 is taken as Windows-1251, one with a UTF-16 mark as UTF-16),
// a count line, then "name X Y [height]" separated by spaces. The other values read the files
// survey software writes: other encodings, tabs, commas or semicolons between the fields,
// other column orders, header lines, comments and files without a count line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// The encoding of a point file. The numbers are stored with the document.
enum class TKV_Encoding : std::int32_t {
  Auto = 0,    // UTF-8 when the file is valid UTF-8 (with or without its mark), UTF-16 after a
               // UTF-16 mark, Windows-1251 otherwise
  Utf8 = 1,    // UTF-8; bytes that are no UTF-8 stay in the text as they are
  Cp1251 = 2,  // Windows-1251 (Cyrillic)
  Utf16 = 3,   // UTF-16, big-endian after the mark FE FF, little-endian otherwise
};

// What separates the fields of a data line. The numbers are stored with the document.
enum class TKV_Separator : std::int32_t {
  Space = 0,       // one or more spaces; a tab belongs to its field
  Whitespace = 1,  // one or more spaces or tabs
  Tab = 2,         // each tab; blanks around a field are dropped
  Comma = 3,       // each comma (numbers then take a point as decimal separator)
  Semicolon = 4,   // each semicolon
  Auto = 5,        // the one of the above that reads the first data lines best
};

// The order of the columns of a data line; a height may follow. The numbers are stored.
enum class TKV_Columns : std::int32_t {
  NameXY = 0,  // name X Y
  NameYX = 1,  // name Y X
  XY = 2,      // X Y; the points are named by their number among the data lines (1, 2, ...)
  Fields = 3,  // the columns TKV_ReadOptions::fields lists, in any order
};

// Which column of a data line holds which field, counted from 0 (-1: none); columns that
// hold none of them are passed over. The last column takes the rest of the line (a code
// with its blanks; a number followed by more fields fails). Columns after the last of name,
// X and Y may be missing from a line: the point then has no height or no code. Without a
// name column a point is named by its number among the data lines.
struct TKV_ColumnFields {
  static constexpr int kMaxColumns = 64;

  std::int8_t name = -1;
  std::int8_t x = -1;
  std::int8_t y = -1;
  std::int8_t height = -1;
  std::int8_t code = -1;
  std::int8_t count = 0;  // the columns listed, passed-over ones included

  // X and Y each have a column.
  bool Usable() const { return x >= 0 && y >= 0 && count > 0; }
  // The column the fields of a line must reach: the last of name, X and Y.
  int LastNeeded() const;

  bool operator==(const TKV_ColumnFields&) const = default;
};

struct TKV_ReadOptions {
  TKV_Encoding encoding = TKV_Encoding::Auto;
  TKV_Separator separator = TKV_Separator::Space;
  TKV_Columns columns = TKV_Columns::NameXY;
  // A field after the height is kept as the point's code (its comment), the rest of the
  // line included; without it such a field joins the height text and fails. With Fields the
  // fields say where the code stands, and this stays false.
  bool codeColumn = false;
  // With Fields: the columns; empty otherwise.
  TKV_ColumnFields fields;
  // Lines at the start of the file that are not read at all (headers); the count line, if
  // any, follows them.
  std::int32_t skipLines = 0;
  // Lines that begin with this text (after blanks) are not read and do not count; empty:
  // no comments.
  std::string commentPrefix;
  // The first line read holds the number of points; without it every non-blank line is a
  // point.
  bool countLine = true;

  bool operator==(const TKV_ReadOptions&) const = default;
};

// How the fields of one data line are read: the options' separator once decided.
struct TKV_LineFormat {
  TKV_Separator separator = TKV_Separator::Space;  // never Auto
  TKV_Columns columns = TKV_Columns::NameXY;
  bool codeColumn = false;
  TKV_ColumnFields fields;  // with Fields: usable

  // Whether the points take their names from a column (else from their number).
  bool HasNames() const {
    return columns == TKV_Columns::Fields ? fields.name >= 0 : columns != TKV_Columns::XY;
  }
};

// Whether `options` read a code column: today's values with codeColumn, Fields with a code.
inline bool HasCodeColumn(const TKV_ReadOptions& options) {
  return options.columns == TKV_Columns::Fields ? options.fields.code >= 0 : options.codeColumn;
}

// The line format of `options` with `separator`: a Fields layout that is not usable (a
// stored value this build cannot read) reads as name X Y.
TKV_LineFormat LineFormatOf(const TKV_ReadOptions& options, TKV_Separator separator);

// The names of the values, as korvel-cli takes them: "auto", "utf-8", "cp1251", "utf-16";
// "space", "whitespace", "tab", "comma", "semicolon", "auto"; "name,x,y,h", "name,y,x,h",
// "x,y,h", each with ",code" when there is a code column.
std::string_view EncodingName(TKV_Encoding encoding);
std::string_view SeparatorName(TKV_Separator separator);
std::string ColumnsName(TKV_Columns columns, bool codeColumn);
// The columns of `options` by their field names: as above, or the Fields' columns in order
// ("name,code,y,x,h", "skip" for a column passed over).
std::string ColumnsName(const TKV_ReadOptions& options);
// The fields' columns in order: "name,skip,x,y,h"; empty for no columns.
std::string FieldsName(const TKV_ColumnFields& fields);
// The value of a name; none for an unknown name. Letter case does not matter; "utf8",
// "windows-1251" and "utf16" are taken as well.
std::optional<TKV_Encoding> EncodingFromName(std::string_view name);
std::optional<TKV_Separator> SeparatorFromName(std::string_view name);

// Why a text of columns was refused.
enum class TKV_ColumnsError {
  None,
  Empty,         // no field at all
  UnknownField,  // a word that is no field name
  FieldTwice,    // name, x, y, h or code given twice
  NoX,           // no x column
  NoY,           // no y column
  TooMany,       // more than TKV_ColumnFields::kMaxColumns columns
};

struct TKV_ColumnsResult {
  TKV_ColumnsError error = TKV_ColumnsError::None;
  std::string word;  // the word at fault (UnknownField, FieldTwice)
  explicit operator bool() const { return error == TKV_ColumnsError::None; }
};

// Reads a text of columns into `options` (columns, codeColumn and fields; nothing else, and
// nothing when it is refused). The words are the fields name, x, y, h, code and skip (a
// column passed over), separated by commas or blanks, letter case aside. Today's values keep
// their meaning: "name,x,y", "name,y,x" and "x,y", each optionally followed by "h" and
// "code", where the height is always optional and "code" stands after it. Any other order is
// a Fields layout, read as listed.
TKV_ColumnsResult ColumnsFromName(std::string_view name, TKV_ReadOptions& options);
// The reason as the user reads it: "the field y is missing", ...
std::string ColumnsErrorText(const TKV_ColumnsResult& result);
// `options` with a code column after the height, as the code-column switch gives it: today's
// values get codeColumn; Fields get a code column after their height column (at the end
// when they have none), unless they have a code column already.
void AddCodeAfterHeight(TKV_ReadOptions& options);

// The text of a point file in UTF-8, and what it was read as.
struct TKV_DecodedText {
  std::string text;
  TKV_Encoding used = TKV_Encoding::Utf8;  // Utf8, Cp1251 or Utf16
  bool bigEndian = false;                  // UTF-16 only
  bool byteOrderMark = false;              // the file began with the mark of its encoding
  std::string original;                    // the bytes given, when they were converted
};

// Decodes the bytes of a point file; the mark of the encoding used is no part of the text.
TKV_DecodedText DecodePointFileText(std::string bytes, TKV_Encoding encoding);
// "Windows-1251", "UTF-16 LE", "UTF-16 BE" or "UTF-8".
std::string_view DecodedEncodingName(const TKV_DecodedText& decoded);

}  // namespace korvel
