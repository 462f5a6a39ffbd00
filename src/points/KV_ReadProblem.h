// TKV_ReadProblem: one problem the reader of point files found, as a record beside its
// message, so that a window or a script can point at the line an editor shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Resources.h"

namespace korvel {

enum class TKV_ProblemKind : std::uint8_t {
  NoData,        // fewer than two lines
  BadCount,      // the first line holds no integer
  CountExceeds,  // the first line announces more data lines than the file has
  EmptyLine,     // a data line is empty or blank
  NoName,        // a data line holds no space, so no name can be separated
  NoY,           // nothing but one number follows the name (Fields: no Y column)
  BadX,          // the X text is no number
  BadY,          // the Y text is no number
  BadZ,          // the height text is no number (also a line with four or more fields)
  NoX,           // a line of a Fields layout ends before its X column
};

// The most characters of a refused text that a problem keeps: a line of a gigabyte is not
// copied into its record, its messages or a report.
inline constexpr std::size_t kKV_ProblemTextChars = 200;

struct TKV_ReadProblem {
  // The line of the file as an editor numbers it: the count line is line 1 (also for a file
  // without data), the first data line line 2.
  std::int64_t line = 0;
  TKV_ProblemKind kind = TKV_ProblemKind::NoData;
  // What was refused: the number text as it was converted (a comma taken as the point) for
  // BadX, BadY and BadZ, the trimmed line for the other kinds (empty for NoData without
  // lines); at most its first kKV_ProblemTextChars characters (see SetProblemText).
  std::string text;
  // How many characters of the refused text `text` leaves out.
  std::uint64_t textCut = 0;
};

// Sets the problem's text: `text` whole, or its first kKV_ProblemTextChars characters (cut
// between two characters of UTF-8) with the number of the others in textCut.
void SetProblemText(TKV_ReadProblem& problem, std::string_view text);

// The problem's text as messages show it: the text, and for a cut one "…" and how many
// characters more the line holds.
std::string ProblemTextExcerpt(const TKV_ReadProblem& problem);

// What a read noticed besides errors: a point that may have been lost or misread, or a hint
// at the option that reads a failing line. Notices change neither the points nor the errors.
enum class TKV_NoticeKind : std::uint8_t {
  Encoding,          // the file was not UTF-8: which encoding was used
  SeparatorGuessed,  // which separator the automatic choice took
  LinesAfterCount,   // lines with data follow the number of points the count line announced
  NegativeCount,     // the count line announces a negative number of points
  NoPoints,          // the file gave no point, and no error says why
  DuplicateName,     // a point name that an earlier line of the file already had
  SeparatorHint,     // a failing line holds tabs, semicolons or commas between its fields
  HeaderHint,        // a failing line looks like a header
  FieldsHint,        // a failing line holds more fields than there are columns
  CountLineHint,     // a point stands where the number of points should be
  MoreNotices,       // how many notices were left out
  DuplicateInLayer,  // a point name that an earlier point file of the same layer has too
};

// Makes a text from resource strings in the language of the moment.
using TKV_TextMaker = std::function<std::string()>;

// A maker of the resource string `id` formatted with copies of `args`.
template <class... Args>
TKV_TextMaker ResTextMaker(RS id, Args... args) {
  return [id, args...] { return FormatRes(id, args...); };
}

struct TKV_ReadNotice {
  // The line of the file as an editor numbers it; 0 for the file as a whole.
  std::int64_t line = 0;
  TKV_NoticeKind kind = TKV_NoticeKind::NoPoints;
  // The notice as the user reads it; it names its line ("Строка 12: ...").
  std::string text;
  // What the notice is about, the same in every language, for machine-readable reports: the
  // encoding used ("Windows-1251"), the separator chosen or hinted at ("tab"), the repeated
  // name, the number of lines left unread or of notices left out, the negative count; empty
  // for the other kinds.
  std::string detail;
  // Makes `text` anew, after the interface language changed; empty: `text` stays as it is.
  TKV_TextMaker remake;
};

// The notice's text in the language of the moment.
std::string NoticeText(const TKV_ReadNotice& notice);

// The name of a notice kind in machine-readable reports: "encoding", "separator_guessed",
// "lines_after_count", "negative_count", "no_points", "duplicate_name", "separator_hint",
// "header_hint", "fields_hint", "count_line_hint", "more_notices", "duplicate_in_layer".
std::string_view NoticeKindName(TKV_NoticeKind kind);

// The name of a kind in machine-readable reports: "no_data", "bad_count", "count_exceeds",
// "empty_line", "no_name", "no_y", "bad_x", "bad_y", "bad_z", "no_x".
std::string_view ProblemKindName(TKV_ProblemKind kind);

// The reason a data line failed, as its message has it ("ошибка считывания значения X: 1a");
// empty for the kinds of the whole file.
std::string LineProblemText(const TKV_ReadProblem& problem);

}  // namespace korvel
