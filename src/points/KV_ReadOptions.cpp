/*
 * Translates read options between enum values, the names users type and the layout used to read a
 * line, and turns a point file's bytes into UTF-8. Column texts are split into words, tried
 * against the older fixed layouts and only then read as a free Fields layout. One table ties field
 * words to members of TKV_ColumnFields and serves parsing, naming and inserting a column. Decoding
 * is separate from all this and depends only on the bytes and the chosen encoding.
 */
#include "points/KV_ReadOptions.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/CodePage1251.h"
#include "base/Resources.h"
#include "base/Text.h"
#include "base/Utf8.h"

namespace korvel {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The words of `text` between commas and blanks.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ',' || c == ' ' || c == '\t' || c == ';') {
      // Empty words are dropped, so "x,, y" gives just x and y.
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // collected.
      word.clear();
    } else {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

std::string_view EncodingName(TKV_Encoding encoding) {
  switch (encoding) {
    case TKV_Encoding::Utf8:
      return "utf-8";
    case TKV_Encoding::Cp1251:
      return "cp1251";
    case TKV_Encoding::Utf16:
      return "utf-16";
    default:
      return "auto";
  }
}

std::string_view SeparatorName(TKV_Separator separator) {
  // The order must follow the numbers of TKV_Separator, which index this array. A stored number
  // outside it, negative ones included since they become huge as size_t, is named "space".
  constexpr std::string_view kNames[] = {"space", "whitespace", "tab",
                                         "comma", "semicolon",  "auto"};
  const auto index = static_cast<std::size_t>(separator);
  return index < std::size(kNames) ? kNames[index] : kNames[0];
}

std::string ColumnsName(TKV_Columns columns, bool codeColumn) {
  std::string name = columns == TKV_Columns::NameYX ? "name,y,x,h"
                     : columns == TKV_Columns::XY   ? "x,y,h"
                                                    : "name,x,y,h";
  if (codeColumn) name += ",code";
  return name;
}

std::optional<TKV_Encoding> EncodingFromName(std::string_view name) {
  const std::string n = Lower(name);
  if (n == "auto") return TKV_Encoding::Auto;
  if (n == "utf-8" || n == "utf8") return TKV_Encoding::Utf8;
  if (n == "cp1251" || n == "windows-1251") return TKV_Encoding::Cp1251;
  if (n == "utf-16" || n == "utf16") return TKV_Encoding::Utf16;
  return std::nullopt;
}

std::optional<TKV_Separator> SeparatorFromName(std::string_view name) {
  const std::string n = Lower(name);
  // Tries each separator against SeparatorName, so the names are written down once. Auto has to
  // remain the highest number, or values after it would not be found.
  for (int i = 0; i <= static_cast<int>(TKV_Separator::Auto); ++i) {
    const auto separator = static_cast<TKV_Separator>(i);
    if (n == SeparatorName(separator)) return separator;
  }
  return std::nullopt;
}

namespace {

// The field names of Fields layouts, as TKV_ColumnFields holds them.
struct TFieldName {
  std::string_view word;
  std::int8_t TKV_ColumnFields::*column;
};
// When two fields claim the same column, FieldsName shows the later entry of this table.
constexpr TFieldName kFieldNames[] = {{"name", &TKV_ColumnFields::name},
                                      {"x", &TKV_ColumnFields::x},
                                      {"y", &TKV_ColumnFields::y},
                                      {"h", &TKV_ColumnFields::height},
                                      {"code", &TKV_ColumnFields::code}};
// Kept out of the table because it may occur repeatedly and has no member to fill.
constexpr std::string_view kSkipWord = "skip";

// Today's values: the columns, then an optional "h" and an optional "code".
bool LegacyColumns(std::vector<std::string> words, TKV_Columns& columns, bool& codeColumn) {
  // "code" is taken off before "h" because it stands last: "name,x,y,h,code" shrinks to name, x, y
  // with a code column. In "name,x,y,code,h" only the h comes off, nothing matches, and the text
  // becomes a Fields layout.
  const bool code = !words.empty() && words.back() == "code";
  if (code) words.pop_back();
  if (!words.empty() && words.back() == "h") words.pop_back();
  using W = std::vector<std::string>;
  if (words == W{"name", "x", "y"})
    columns = TKV_Columns::NameXY;
  else if (words == W{"name", "y", "x"})
    columns = TKV_Columns::NameYX;
  else if (words == W{"x", "y"})
    columns = TKV_Columns::XY;
  else
    return false;
  codeColumn = code;
  return true;
}

}  // namespace

// Height and code are left out because a line may end before them. A missing name is -1 and does
// not affect the maximum: x in 0 and y in 2 give 2.
int TKV_ColumnFields::LastNeeded() const { return std::max({name, x, y}); }

TKV_LineFormat LineFormatOf(const TKV_ReadOptions& options, TKV_Separator separator) {
  TKV_LineFormat format;
  format.separator = separator;
  // Returning here leaves the defaults, name X Y without a code column, and keeps the given
  // separator.
  if (options.columns == TKV_Columns::Fields && !options.fields.Usable()) return format;
  format.columns = options.columns;
  format.codeColumn = options.codeColumn;
  if (format.columns == TKV_Columns::Fields) format.fields = options.fields;
  return format;
}

std::string FieldsName(const TKV_ColumnFields& fields) {
  std::string name;
  for (int column = 0; column < fields.count; ++column) {
    std::string_view word = kSkipWord;
    // With name 0, x 2, y 3, height 4 and a count of 5, no field claims column 1, so the result is
    // "name,skip,x,y,h".
    for (const TFieldName& field : kFieldNames)
      if (fields.*field.column == column) word = field.word;
    if (column) name += ',';
    name += word;
  }
  return name;
}

std::string ColumnsName(const TKV_ReadOptions& options) {
  return options.columns == TKV_Columns::Fields ? FieldsName(options.fields)
                                                : ColumnsName(options.columns, options.codeColumn);
}

TKV_ColumnsResult ColumnsFromName(std::string_view name, TKV_ReadOptions& options) {
  const std::vector<std::string> words = Words(name);
  TKV_Columns columns = TKV_Columns::NameXY;
  bool code = false;
  // Tried first so that a text such as "name,x,y,h" keeps its fixed enum value instead of turning
  // into an equivalent Fields layout.
  if (LegacyColumns(words, columns, code)) {
    options.columns = columns;
    options.codeColumn = code;
    options.fields = {};
    return {};
  }
  if (words.empty()) return {TKV_ColumnsError::Empty, {}};
  // Checked before any column is numbered, which keeps the indexes and the count within
  // std::int8_t.
  if (words.size() > static_cast<std::size_t>(TKV_ColumnFields::kMaxColumns))
    return {TKV_ColumnsError::TooMany, {}};
  // Filled as a local and copied into `options` only after the last check, so a refused text
  // leaves the options untouched.
  TKV_ColumnFields fields;
  for (const std::string& word : words) {
    if (word != kSkipWord) {
      const auto* field = std::find_if(std::begin(kFieldNames), std::end(kFieldNames),
                                       [&word](const TFieldName& f) { return f.word == word; });
      if (field == std::end(kFieldNames)) return {TKV_ColumnsError::UnknownField, word};
      if (fields.*field->column >= 0) return {TKV_ColumnsError::FieldTwice, word};
      fields.*field->column = fields.count;
    }
    // Skipped columns count too, which keeps later indexes right: "name,skip,y,x" gives name 0, y
    // 2, x 3 and a count of 4.
    ++fields.count;
  }
  if (fields.x < 0) return {TKV_ColumnsError::NoX, {}};
  if (fields.y < 0) return {TKV_ColumnsError::NoY, {}};
  options.columns = TKV_Columns::Fields;
  options.codeColumn = false;
  options.fields = fields;
  return {};
}

std::string ColumnsErrorText(const TKV_ColumnsResult& result) {
  switch (result.error) {
    case TKV_ColumnsError::Empty:
      return Str(RS::rskv_cols_empty);
    case TKV_ColumnsError::UnknownField:
      return FormatRes(RS::rskv_cols_unknown, result.word);
    case TKV_ColumnsError::FieldTwice:
      return FormatRes(RS::rskv_cols_twice, result.word);
    case TKV_ColumnsError::NoX:
      return FormatRes(RS::rskv_cols_missing, "x");
    case TKV_ColumnsError::NoY:
      return FormatRes(RS::rskv_cols_missing, "y");
    case TKV_ColumnsError::TooMany:
      return FormatRes(RS::rskv_cols_toomany, TKV_ColumnFields::kMaxColumns);
    case TKV_ColumnsError::None:
      break;
  }
  return {};
}

void AddCodeAfterHeight(TKV_ReadOptions& options) {
  if (options.columns != TKV_Columns::Fields) {
    options.codeColumn = true;
    return;
  }
  TKV_ColumnFields& f = options.fields;
  // A layout that has a code column, or is already at the column limit, is left unchanged.
  if (f.code >= 0 || f.count >= TKV_ColumnFields::kMaxColumns) return;
  const std::int8_t at = f.height >= 0 ? static_cast<std::int8_t>(f.height + 1) : f.count;
  // Columns from the insertion point on move one to the right; absent fields stay at -1. For
  // "x,h,name,y" the code goes to column 2, name moves to 3, y to 4, and the count becomes 5.
  // Without a height the code goes at the end and nothing moves.
  for (const TFieldName& field : kFieldNames)
    if (f.*field.column >= at) ++(f.*field.column);
  f.code = at;
  ++f.count;
}

TKV_DecodedText DecodePointFileText(std::string bytes, TKV_Encoding encoding) {
  TKV_DecodedText decoded;
  const std::string_view view(bytes);
  // `view` looks into `bytes`, so each branch must finish with it before `bytes` is moved or
  // shortened.
  const bool utf16Mark = view.starts_with(kUtf16LeMark) || view.starts_with(kUtf16BeMark);
  // UTF-16 asked for without a mark is read as little-endian from the first byte, as bigEndian is
  // set only by its mark.
  if (encoding == TKV_Encoding::Utf16 || (encoding == TKV_Encoding::Auto && utf16Mark)) {
    decoded.used = TKV_Encoding::Utf16;
    decoded.bigEndian = view.starts_with(kUtf16BeMark);
    decoded.byteOrderMark = utf16Mark;
    decoded.text = Utf16BytesToUtf8(view.substr(utf16Mark ? 2 : 0), decoded.bigEndian);
    decoded.original = std::move(bytes);
    return decoded;
  }
  const bool utf8Mark = view.starts_with(kUtf8Mark);
  // Under Auto a UTF-8 mark settles the matter without checking the rest. Pure ASCII is valid
  // UTF-8, so it ends here as well, and `original` stays empty because nothing was converted.
  if (encoding == TKV_Encoding::Utf8 ||
      (encoding == TKV_Encoding::Auto && (utf8Mark || IsValidUtf8(view)))) {
    // As it is: the bytes are the text.
    decoded.byteOrderMark = utf8Mark;
    if (utf8Mark) bytes.erase(0, kUtf8Mark.size());
    decoded.text = std::move(bytes);
    return decoded;
  }
  // Reached when Windows-1251 was asked for, or when Auto found no mark and the bytes are not
  // valid UTF-8.
  decoded.used = TKV_Encoding::Cp1251;
  AppendCp1251AsUtf8(decoded.text, view);
  decoded.original = std::move(bytes);
  return decoded;
}

// These are display names, unlike those of EncodingName, and EncodingFromName does not accept
// "UTF-16 LE" or "UTF-16 BE".
std::string_view DecodedEncodingName(const TKV_DecodedText& decoded) {
  switch (decoded.used) {
    case TKV_Encoding::Cp1251:
      return "Windows-1251";
    case TKV_Encoding::Utf16:
      return decoded.bigEndian ? "UTF-16 BE" : "UTF-16 LE";
    default:
      return "UTF-8";
  }
}

}  // namespace korvel
