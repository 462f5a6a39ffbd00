#include "points/KV_Point.h"

#include "base/Numbers.h"
#include "base/Text.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TKV_Point)
KORVEL_DEFINE_CLASS(TKV_PointList)

namespace {

// Stores `value` in `field`; true when that is a change (a NaN on either side is one).
bool Store(double& field, double value) {
  const bool changed = !(field == value);
  field = value;
  return changed;
}

}  // namespace

void TKV_Point::Create(TBObject* owner) {
  inherited::Create(owner);
  hasHeight_ = false;
}

void TKV_Point::SetX(double value) {
  if (Store(x_, value)) SetModifiedFlag(true);
}

void TKV_Point::SetY(double value) {
  if (Store(y_, value)) SetModifiedFlag(true);
}

void TKV_Point::SetHeight(double value) {
  if (Store(height_, value)) SetModifiedFlag(true);
}

bool TKV_Point::ParseLine(std::string_view line, std::string& errorText) {
  TKV_ReadProblem problem;
  if (ParseLine(line, problem)) return true;
  errorText = LineProblemText(problem);
  return false;
}

namespace {

bool Refuse(TKV_ReadProblem& problem, TKV_ProblemKind kind, std::string_view text) {
  problem.kind = kind;
  problem.text.assign(text);
  return false;
}

}  // namespace

bool TKV_Point::ParseLine(std::string_view line, TKV_ReadProblem& problem) {
  using Kind = TKV_ProblemKind;
  hasHeight_ = false;
  line = Trim(line);
  if (line.empty()) return Refuse(problem, Kind::EmptyLine, line);
  // Only the space (code 32) separates fields; a tab belongs to its field.
  const auto p = line.find(' ');
  if (p == std::string_view::npos) return Refuse(problem, Kind::NoName, line);
  SetName(std::string(line.substr(0, p)));
  std::string_view rest = Trim(line.substr(p + 1));

  const auto q = rest.find(' ');
  if (q == std::string_view::npos) return Refuse(problem, Kind::NoY, line);
  const std::string xText = CommaToPoint(rest.substr(0, q));
  rest = Trim(rest.substr(q + 1));
  double value = 0;
  if (!TryStrToFloat(xText, value)) return Refuse(problem, Kind::BadX, xText);
  SetX(value);

  const auto r = rest.find(' ');
  if (r == std::string_view::npos) {  // name X Y
    const std::string yText = CommaToPoint(rest);
    if (!TryStrToFloat(yText, value)) return Refuse(problem, Kind::BadY, yText);
    SetY(value);
    return true;
  }
  // name X Y height: everything after the space that follows Y is the height text.
  const std::string yText = CommaToPoint(rest.substr(0, r));
  const std::string hText = CommaToPoint(Trim(rest.substr(r + 1)));
  if (!TryStrToFloat(yText, value)) return Refuse(problem, Kind::BadY, yText);
  SetY(value);
  hasHeight_ = true;
  if (!TryStrToFloat(hText, value)) return Refuse(problem, Kind::BadZ, hText);
  SetHeight(value);
  return true;
}

void TKV_PointList::Create(TBObject* owner) {
  inherited::Create(owner);
  SetItemClass(TKV_Point::StaticClass());
}

}  // namespace korvel
