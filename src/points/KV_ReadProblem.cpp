/*
 * Turns the records of what a read of a point file refused or noticed into text. Reports get fixed
 * names looked up by the number of the kind, people get messages built from resource strings.
 * SetProblemText sets the kept text and the count of what was cut off together, and
 * LineProblemText shows both through ProblemTextExcerpt when a number was refused.
 */
#include "points/KV_ReadProblem.h"

#include <algorithm>
#include <iterator>

#include "base/Resources.h"

namespace korvel {

std::string_view ProblemKindName(TKV_ProblemKind kind) {
  // In the order of the kinds.
  constexpr std::string_view kNames[] = {"no_data", "bad_count", "count_exceeds", "empty_line",
                                         "no_name", "no_y",      "bad_x",         "bad_y",
                                         "bad_z",   "no_x"};
  // The names are found by position, so a kind inserted in the enum needs its name at the same
  // place here; a value past the table gives "unknown".
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(kNames) ? kNames[index] : "unknown";
}

std::string_view NoticeKindName(TKV_NoticeKind kind) {
  // In the order of the kinds.
  constexpr std::string_view kNames[] = {
      "encoding",    "separator_guessed", "lines_after_count", "negative_count",
      "no_points",   "duplicate_name",    "separator_hint",    "header_hint",
      "fields_hint", "count_line_hint",   "more_notices",      "duplicate_in_layer"};
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(kNames) ? kNames[index] : "unknown";
}

namespace {

// True for the second and later bytes of a UTF-8 character, which have 10 as their top bits: of
// 0xD0 0x90, only 0x90 passes.
bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void SetProblemText(TKV_ReadProblem& problem, std::string_view text) {
  // The end of the kKV_ProblemTextChars-th character: at the start of the next one.
  std::size_t end = 0;
  // Only a byte that starts a character raises chars. With a limit of 200 the loop stops at the
  // 201st such byte, so the last character kept has all its bytes.
  for (std::size_t chars = 0; end < text.size(); ++end)
    if (!Continues(text[end]) && chars++ == kKV_ProblemTextChars) break;
  problem.text.assign(text.substr(0, end));
  const std::string_view rest = text.substr(end);
  // Counts characters, not bytes: three two-byte letters left over are 6 bytes less 3 continuing
  // ones, so 3.
  problem.textCut = static_cast<std::uint64_t>(rest.size()) -
                    static_cast<std::uint64_t>(std::count_if(rest.begin(), rest.end(), Continues));
}

std::string ProblemTextExcerpt(const TKV_ReadProblem& problem) {
  if (problem.textCut == 0) return problem.text;
  return problem.text +
         FormatResN(RS::rskv_textcut, problem.textCut, static_cast<std::int64_t>(problem.textCut));
}

std::string NoticeText(const TKV_ReadNotice& notice) {
  return notice.remake ? notice.remake() : notice.text;
}

std::string LineProblemText(const TKV_ReadProblem& problem) {
  switch (problem.kind) {
    case TKV_ProblemKind::EmptyLine:
      return Str(RS::rskv_emptyline);
    case TKV_ProblemKind::NoName:
      return Str(RS::rskv_nopointname);
    case TKV_ProblemKind::NoY:
      return Str(RS::rskv_noy);
    case TKV_ProblemKind::NoX:
      return Str(RS::rskv_nox);
    case TKV_ProblemKind::BadX:
      return FormatRes(RS::rskv_badx, ProblemTextExcerpt(problem));
    case TKV_ProblemKind::BadY:
      return FormatRes(RS::rskv_bady, ProblemTextExcerpt(problem));
    case TKV_ProblemKind::BadZ:
      return FormatRes(RS::rskv_badz, ProblemTextExcerpt(problem));
    // NoData, BadCount and CountExceeds end here, as they concern no single data line.
    default:
      return {};
  }
}

}  // namespace korvel
