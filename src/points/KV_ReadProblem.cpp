#include "points/KV_ReadProblem.h"

#include <iterator>

#include "base/Resources.h"

namespace korvel {

std::string_view ProblemKindName(TKV_ProblemKind kind) {
  // In the order of the kinds.
  constexpr std::string_view kNames[] = {"no_data",    "bad_count", "count_exceeds",
                                         "empty_line", "no_name",   "no_y",
                                         "bad_x",      "bad_y",     "bad_z"};
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(kNames) ? kNames[index] : "unknown";
}

std::string_view NoticeKindName(TKV_NoticeKind kind) {
  // In the order of the kinds.
  constexpr std::string_view kNames[] = {
      "encoding",    "separator_guessed", "lines_after_count", "negative_count",
      "no_points",   "duplicate_name",    "separator_hint",    "header_hint",
      "fields_hint", "count_line_hint",   "more_notices"};
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(kNames) ? kNames[index] : "unknown";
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
    case TKV_ProblemKind::BadX:
      return FormatRes(RS::rskv_badx, problem.text);
    case TKV_ProblemKind::BadY:
      return FormatRes(RS::rskv_bady, problem.text);
    case TKV_ProblemKind::BadZ:
      return FormatRes(RS::rskv_badz, problem.text);
    default:
      return {};
  }
}

}  // namespace korvel
