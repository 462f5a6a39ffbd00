#include "points/KV_ReadProblem.h"

#include "base/Resources.h"

namespace korvel {

std::string_view ProblemKindName(TKV_ProblemKind kind) {
  switch (kind) {
    case TKV_ProblemKind::NoData:
      return "no_data";
    case TKV_ProblemKind::BadCount:
      return "bad_count";
    case TKV_ProblemKind::CountExceeds:
      return "count_exceeds";
    case TKV_ProblemKind::EmptyLine:
      return "empty_line";
    case TKV_ProblemKind::NoName:
      return "no_name";
    case TKV_ProblemKind::NoY:
      return "no_y";
    case TKV_ProblemKind::BadX:
      return "bad_x";
    case TKV_ProblemKind::BadY:
      return "bad_y";
    case TKV_ProblemKind::BadZ:
      return "bad_z";
  }
  return "unknown";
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
