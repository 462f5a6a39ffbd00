#include "points/KV_Point.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/FixedPool.h"
#include "base/Numbers.h"
#include "base/Resources.h"
#include "base/Text.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TKV_Point)
KORVEL_DEFINE_CLASS(TKV_PointList)

std::string TKV_Point::TextTemplate(TMObjectClass self, int kind) {
  return kind == 1 ? Str(RS::rskv_classpoint) : inherited::TextTemplate(self, kind);
}

std::string TKV_PointList::TextTemplate(TMObjectClass self, int kind) {
  return kind == 1 ? Str(RS::rskv_classpointlist) : inherited::TextTemplate(self, kind);
}

namespace {

// Stores `value` in `field`; true when that is a change (a NaN on either side is one).
bool Store(double& field, double value) {
  const bool changed = !(field == value);
  field = value;
  return changed;
}

// A million points take a pool of this size times a million (on 64-bit systems).
static_assert(sizeof(void*) != 8 || sizeof(TKV_Point) <= 128);

TFixedPool& PointPool() {
  // Never destroyed: points in static objects may be freed after any static destructor.
  static auto* const pool = new TFixedPool(sizeof(TKV_Point));
  return *pool;
}

}  // namespace

void* TKV_Point::operator new(std::size_t size) {
  return size == sizeof(TKV_Point) ? PointPool().Allocate() : ::operator new(size);
}

void TKV_Point::operator delete(void* memory, std::size_t size) noexcept {
  if (size == sizeof(TKV_Point))
    PointPool().Free(memory);
  else
    ::operator delete(memory);
}

const TFixedPool& TKV_Point::Pool() { return PointPool(); }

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
  SetProblemText(problem, text);
  return false;
}

}  // namespace

bool TKV_Point::ParseLine(std::string_view line, TKV_ReadProblem& problem) {
  return ParseLine(line, TKV_LineFormat{}, problem);
}

namespace {

bool IsDelimited(TKV_Separator separator) {
  return separator != TKV_Separator::Space && separator != TKV_Separator::Whitespace;
}

char Delimiter(TKV_Separator separator) {
  return separator == TKV_Separator::Tab ? '\t' : separator == TKV_Separator::Comma ? ',' : ';';
}

// The first `c` in `text`, as text.find(c): fields are short, and eight bytes compared at a
// time find their end sooner than a call of the library's search would.
inline std::size_t FindShort(std::string_view text, char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, 8);
      word ^= pattern;  // a byte equal to `c` is now 0
      // The lowest flag marks the first zero byte (flags above one may be false).
      if (const std::uint64_t zero = (word - kOnes) & ~word & (kOnes << 7))
        return i + static_cast<std::size_t>(std::countr_zero(zero) / 8);
    }
  }
  for (; i < text.size(); ++i)
    if (text[i] == c) return i;
  return std::string_view::npos;
}

// Takes the field before the first separator of `rest` into `field` and leaves `rest` after
// it; false when `rest` holds no separator. Blanks and tabs separate fields only in their
// own modes: after a space the rest is trimmed (runs of spaces are one separator), after a
// delimiter each field is trimmed on its own (two delimiters enclose an empty field).
[[gnu::always_inline]] inline bool SplitField(std::string_view& rest, std::string_view& field,
                                              TKV_Separator separator) {
  std::size_t at;
  if (separator == TKV_Separator::Space)
    at = FindShort(rest, ' ');
  else if (separator == TKV_Separator::Whitespace)
    at = rest.find_first_of(" \t");
  else
    at = rest.find(Delimiter(separator));
  if (at == std::string_view::npos) return false;
  field = rest.substr(0, at);
  rest = rest.substr(at + 1);
  if (IsDelimited(separator))
    field = Trim(field);
  else
    rest = Trim(rest);
  return true;
}

// Converts a number field, its first comma taken as the point. False when it is no number:
// the problem then holds `kind` and the text as converted.
bool ReadNumber(std::string_view field, double& value, TKV_ReadProblem& problem,
                TKV_ProblemKind kind) {
  // A field with a comma never converts as it is: only a failure needs to look for one.
  if (TryStrToFloat(field, value)) return true;
  if (field.find(',') == std::string_view::npos) return Refuse(problem, kind, field);
  const std::string text = CommaToPoint(field);
  return TryStrToFloat(text, value) || Refuse(problem, kind, text);
}

}  // namespace

bool TKV_Point::ParseLine(std::string_view line, const TKV_LineFormat& format,
                          TKV_ReadProblem& problem, std::string_view* nameField) {
  using Kind = TKV_ProblemKind;
  const TKV_Separator sep = format.separator;
  hasHeight_ = false;
  line = Trim(line);
  if (IsDelimited(sep)) {
    // Delimiters at the end (as spreadsheets write them) end no field.
    while (!line.empty() && line.back() == Delimiter(sep))
      line = Trim(line.substr(0, line.size() - 1));
  }
  if (line.empty()) return Refuse(problem, Kind::EmptyLine, line);
  if (format.columns == TKV_Columns::Fields) return ParseFields(line, format, problem, nameField);
  std::string_view rest = line;
  std::string_view field;
  if (format.columns != TKV_Columns::XY) {
    if (!SplitField(rest, field, sep)) return Refuse(problem, Kind::NoName, line);
    SetName(std::string(field));
    if (nameField) *nameField = field;
  }
  // The first and the second number: X and Y, or Y and X.
  const bool yFirst = format.columns == TKV_Columns::NameYX;
  const Kind firstBad = yFirst ? Kind::BadY : Kind::BadX;
  const Kind secondBad = yFirst ? Kind::BadX : Kind::BadY;
  auto set = [this](bool y, double value) { y ? SetY(value) : SetX(value); };

  if (!SplitField(rest, field, sep)) return Refuse(problem, Kind::NoY, line);
  double value = 0;
  if (!ReadNumber(field, value, problem, firstBad)) return false;
  set(yFirst, value);

  // After a blank separator the rest is trimmed already; after a delimiter it is not.
  const bool delimited = IsDelimited(sep);
  if (!SplitField(rest, field, sep)) {  // no height
    if (!ReadNumber(delimited ? Trim(rest) : rest, value, problem, secondBad)) return false;
    set(!yFirst, value);
    return true;
  }
  // Everything after the separator that follows the second number is the height text,
  // unless a code column takes the fields after the height.
  const std::string_view second = field;
  std::string_view height = delimited ? Trim(rest) : rest;
  if (format.codeColumn && SplitField(rest, field, sep)) {
    height = Trim(field);
    SetComment(std::string(Trim(rest)));
  }
  if (!ReadNumber(second, value, problem, secondBad)) return false;
  set(!yFirst, value);
  if (height.empty() && delimited) return true;  // an empty height field: no height
  hasHeight_ = true;
  if (!ReadNumber(height, value, problem, Kind::BadZ)) return false;
  SetHeight(value);
  return true;
}

bool TKV_Point::ParseFields(std::string_view line, const TKV_LineFormat& format,
                            TKV_ReadProblem& problem, std::string_view* nameField) {
  using Kind = TKV_ProblemKind;
  const TKV_ColumnFields& columns = format.fields;
  const TKV_Separator sep = format.separator;
  const bool delimited = IsDelimited(sep);
  // The fields of the line, at most one per column; the last column takes the rest.
  std::string_view fields[TKV_ColumnFields::kMaxColumns];
  int count = 0;
  std::string_view rest = line;
  while (count < columns.count) {
    if (count == columns.count - 1 || !SplitField(rest, fields[count], sep)) {
      fields[count++] = delimited ? Trim(rest) : rest;
      break;
    }
    ++count;
  }
  // A line that ends before the last of name, X and Y: the first of them it lacks.
  if (count <= columns.LastNeeded()) {
    std::int8_t first = TKV_ColumnFields::kMaxColumns;
    Kind kind = Kind::NoName;
    for (const auto& [column, missing] :
         {std::pair{columns.name, Kind::NoName}, std::pair{columns.x, Kind::NoX},
          std::pair{columns.y, Kind::NoY}})
      if (column >= count && column < first) first = column, kind = missing;
    return Refuse(problem, kind, line);
  }
  // In the order of the columns: the first field that fails is the one reported.
  for (int column = 0; column < count; ++column) {
    const std::string_view field = fields[column];
    double value = 0;
    if (column == columns.name) {
      SetName(std::string(field));
      if (nameField) *nameField = field;
    } else if (column == columns.x) {
      if (!ReadNumber(field, value, problem, Kind::BadX)) return false;
      SetX(value);
    } else if (column == columns.y) {
      if (!ReadNumber(field, value, problem, Kind::BadY)) return false;
      SetY(value);
    } else if (column == columns.height) {
      if (field.empty() && delimited) continue;  // an empty height field: no height
      hasHeight_ = true;
      if (!ReadNumber(field, value, problem, Kind::BadZ)) return false;
      SetHeight(value);
    } else if (column == columns.code) {
      if (!field.empty()) SetComment(std::string(field));
    }
  }
  return true;
}

void TKV_PointList::Create(TBObject* owner) {
  inherited::Create(owner);
  SetItemClass(TKV_Point::StaticClass());
}

}  // namespace korvel
