#include "points/KV_ReadOptions.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/CodePage1251.h"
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
      if (!word.empty()) words.push_back(std::move(word));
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
  for (int i = 0; i <= static_cast<int>(TKV_Separator::Auto); ++i) {
    const auto separator = static_cast<TKV_Separator>(i);
    if (n == SeparatorName(separator)) return separator;
  }
  return std::nullopt;
}

bool ColumnsFromName(std::string_view name, TKV_Columns& columns, bool& codeColumn) {
  std::vector<std::string> words = Words(name);
  const bool code = !words.empty() && words.back() == "code";
  if (code) words.pop_back();
  if (!words.empty() && words.back() == "h") words.pop_back();
  using W = std::vector<std::string>;
  TKV_Columns found;
  if (words == W{"name", "x", "y"})
    found = TKV_Columns::NameXY;
  else if (words == W{"name", "y", "x"})
    found = TKV_Columns::NameYX;
  else if (words == W{"x", "y"})
    found = TKV_Columns::XY;
  else
    return false;
  columns = found;
  codeColumn = code;
  return true;
}

TKV_DecodedText DecodePointFileText(std::string bytes, TKV_Encoding encoding) {
  TKV_DecodedText decoded;
  const std::string_view view(bytes);
  const bool utf16Mark = view.starts_with(kUtf16LeMark) || view.starts_with(kUtf16BeMark);
  if (encoding == TKV_Encoding::Utf16 || (encoding == TKV_Encoding::Auto && utf16Mark)) {
    decoded.used = TKV_Encoding::Utf16;
    decoded.bigEndian = view.starts_with(kUtf16BeMark);
    decoded.byteOrderMark = utf16Mark;
    decoded.text = Utf16BytesToUtf8(view.substr(utf16Mark ? 2 : 0), decoded.bigEndian);
    decoded.original = std::move(bytes);
    return decoded;
  }
  const bool utf8Mark = view.starts_with(kUtf8Mark);
  if (encoding == TKV_Encoding::Utf8 ||
      (encoding == TKV_Encoding::Auto && (utf8Mark || IsValidUtf8(view)))) {
    // As it is: the bytes are the text.
    decoded.byteOrderMark = utf8Mark;
    if (utf8Mark) bytes.erase(0, kUtf8Mark.size());
    decoded.text = std::move(bytes);
    return decoded;
  }
  decoded.used = TKV_Encoding::Cp1251;
  AppendCp1251AsUtf8(decoded.text, view);
  decoded.original = std::move(bytes);
  return decoded;
}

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
