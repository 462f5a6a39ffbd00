#include "points/KV_PointReader.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "base/Numbers.h"
#include "base/Resources.h"
#include "base/Text.h"
#include "points/KV_NameKeys.h"

namespace korvel {

void TKV_ReadReport::Clear() {
  std::vector<std::string>().swap(messages);
  std::vector<TKV_ReadProblem>().swap(problems);
  std::vector<TKV_ReadNotice>().swap(notices);
  errorCount = 0;
  pointCount = 0;
  noticesLeftOut_ = 0;
}

void TKV_ReadReport::AddNotice(TKV_ReadNotice notice) {
  if (notices.size() >= static_cast<std::size_t>(kMaxMessages)) {
    ++noticesLeftOut_;
    return;
  }
  notices.push_back(std::move(notice));
}

void TKV_ReadReport::Finish() {
  if (errorCount > kMaxMessages)
    messages.push_back(FormatResN(RS::rskv_moreerrors,
                                  static_cast<std::uint64_t>(errorCount - kMaxMessages),
                                  errorCount - kMaxMessages));
  if (noticesLeftOut_ > 0)
    notices.push_back(
        {0, TKV_NoticeKind::MoreNotices, FormatRes(RS::rskv_notice_more, noticesLeftOut_),
         std::to_string(noticesLeftOut_), ResTextMaker(RS::rskv_notice_more, noticesLeftOut_)});
  noticesLeftOut_ = 0;
}

namespace {

bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
  });
}

// A line of words and no digit: "Name X Y H", "Имя;Север;Восток".
bool LooksLikeHeader(std::string_view line) {
  line = Trim(line);
  const bool digit =
      std::any_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
  return !digit && HasLetter(line) && line.find_first_of(" \t;,") != std::string_view::npos;
}

RS SeparatorTitle(TKV_Separator separator) {
  switch (separator) {
    case TKV_Separator::Whitespace:
      return RS::rskv_sep_whitespace;
    case TKV_Separator::Tab:
      return RS::rskv_sep_tab;
    case TKV_Separator::Comma:
      return RS::rskv_sep_comma;
    case TKV_Separator::Semicolon:
      return RS::rskv_sep_semicolon;
    default:
      return RS::rskv_sep_space;
  }
}

}  // namespace

struct TKV_PointReader::Impl {
  Impl(const TKV_ReadOptions& o, TKV_PointList& p, TKV_ReadReport& r, const TTextLines& l,
       std::size_t lineLimit, bool keepPoints, std::vector<std::size_t>* pl = nullptr,
       std::size_t wanted = 0)
      : options(o),
        points(p),
        report(r),
        lines(l),
        limit(std::min(lineLimit, l.Count())),
        format(LineFormatOf(o, o.separator)),
        keep(keepPoints),
        pointLines(pl),
        linesWanted(wanted) {}

  const TKV_ReadOptions& options;
  TKV_PointList& points;
  TKV_ReadReport& report;
  const TTextLines& lines;
  std::size_t limit;  // lines from here on are not looked at
  TKV_LineFormat format;
  bool keep;  // the points go into the list, else they are only counted
  // Only finding the lines of the first linesWanted points (see PointLines): nothing kept.
  std::vector<std::size_t>* pointLines;
  std::size_t linesWanted;
  TKV_NameKeys names;
  std::unique_ptr<TKV_Point> scratch;  // reads lines again to compare names and guess
  bool separatorHint = false;
  bool headerHint = false;
  bool fieldsHint = false;
  bool negativeCount = false;
  std::size_t dataStart = 0;  // the first line after the count line (or the skipped lines)
  // While the names come in strictly increasing order (as numbered exports have them), no
  // name can have come before: only the last one is kept, and keys are made once the order
  // breaks.
  bool namesInOrder = true;
  bool haveName = false;
  std::string_view lastName;

  bool IsComment(std::string_view line) const {
    return !options.commentPrefix.empty() && TrimLeft(line).starts_with(options.commentPrefix);
  }
  // Blank, or nothing but the delimiter between empty fields (";;;;" where a spreadsheet
  // ends its export).
  bool IsEmptyRow(std::string_view line) const {
    const char delimiter = format.separator == TKV_Separator::Tab         ? '\t'
                           : format.separator == TKV_Separator::Comma     ? ','
                           : format.separator == TKV_Separator::Semicolon ? ';'
                                                                          : ' ';
    const char empty[] = {' ', '\t', delimiter};
    return Trim(line).empty() ||
           line.find_first_not_of(std::string_view(empty, std::size(empty))) == line.npos;
  }

  TKV_Point& Scratch() {
    if (!scratch) scratch = NewObject<TKV_Point>(points.Owner());
    return *scratch;
  }

  // The notice's text is made by `text`, now and again after a language switch.
  void Notice(std::size_t index, TKV_NoticeKind kind, TKV_TextMaker text, std::string detail = {}) {
    report.AddNotice({index == kWholeFile ? 0 : static_cast<std::int64_t>(index) + 1, kind, text(),
                      std::move(detail), std::move(text)});
  }
  static constexpr std::size_t kWholeFile = static_cast<std::size_t>(-1);

  void FileError(std::size_t index, TKV_ProblemKind kind, std::string_view text) {
    TKV_ReadProblem& problem = report.problems.emplace_back();
    problem.line = static_cast<std::int64_t>(index) + 1;
    problem.kind = kind;
    SetProblemText(problem, text);
    ++report.errorCount;
  }

  void Read();
  // Reads the count line at `index`; the number of points to read, or -1 to stop.
  std::int64_t CountLine(std::size_t index, std::size_t readable);
  void GuessSeparator(std::size_t from);
  // True when `line` reads as a point with one of the separators (and maybe a code).
  bool ReadsAsPoint(std::string_view line);
  // Reads `line`, the line at `index`.
  void DataLine(std::size_t index, std::string_view line, std::int32_t number);
  void Hints(std::size_t index, std::int32_t number, const TKV_ReadProblem& problem);
  // Notes the name of the point read from line `index`, to find names met twice.
  void NoteName(std::size_t index, std::string_view name);
  void ReportDuplicates();
  // True when there were such lines.
  bool LinesAfterCount(std::size_t from, std::int64_t count);
};

TKV_PointReader::TKV_PointReader(const TKV_ReadOptions& options, TKV_PointList& points,
                                 TKV_ReadReport& report)
    : options_(options), points_(points), report_(report) {}

void TKV_PointReader::Read(const TTextLines& lines, std::size_t lineLimit) {
  Impl(options_, points_, report_, lines, lineLimit, keepPoints_).Read();
  report_.Finish();
}

std::vector<std::size_t> TKV_PointReader::PointLines(const TTextLines& lines, std::size_t count) {
  std::vector<std::size_t> found;
  if (count == 0) return found;
  TKV_ReadReport unused;
  Impl(options_, points_, unused, lines, std::numeric_limits<std::size_t>::max(), false, &found,
       count)
      .Read();
  return found;
}

void TKV_PointReader::Impl::Read() {
  const std::size_t count = lines.Count();
  std::size_t i = std::min(static_cast<std::size_t>(std::max(options.skipLines, 0)), count);
  std::int64_t wanted = -1;  // all
  if (options.countLine) {
    std::size_t readable = 0;  // lines that are no comments
    if (options.commentPrefix.empty()) {
      readable = count - i;
    } else {
      for (std::size_t k = i; k < count; ++k)
        readable += IsComment(lines[k]) ? 0 : 1;
    }
    while (i < count && IsComment(lines[i]))
      ++i;
    wanted = CountLine(i, readable);
    if (wanted < 0) return;
    ++i;
  }
  if (options.separator == TKV_Separator::Auto) GuessSeparator(i);
  std::int32_t number = 0;  // of the data line, from 1
  dataStart = i;
  if (pointLines) {
    // Only the lines of the first points: read as below, nothing kept.
    TKV_ReadProblem unused;
    for (; i < limit && (wanted < 0 || number < wanted) && pointLines->size() < linesWanted; ++i) {
      const std::string_view line = lines[i];
      if (IsComment(line) || (wanted < 0 && IsEmptyRow(line))) continue;
      ++number;
      if (Scratch().ParseLine(line, format, unused)) pointLines->push_back(i);
    }
    return;
  }
  // Room for a point per line left, or for as many as the count line announces.
  std::size_t room = i < limit ? limit - i : 0;
  if (wanted >= 0) room = std::min(room, static_cast<std::size_t>(wanted));
  room += static_cast<std::size_t>(points.Count());
  if (keep)
    points.Reserve(static_cast<std::int32_t>(
        std::min(room, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))));
  for (; i < limit && (wanted < 0 || number < wanted); ++i) {
    const std::string_view line = lines[i];
    if (IsComment(line) || (wanted < 0 && IsEmptyRow(line))) continue;
    DataLine(i, line, ++number);
  }
  ReportDuplicates();
  if (limit < count) return;  // a preview: the rest is not known
  // What the count line left unread (a negative count has said so already).
  const bool unread = wanted >= 0 && !negativeCount && LinesAfterCount(i, wanted);
  // No point, and nothing said why.
  if ((keep ? points.Count() : report.pointCount) == 0 && report.errorCount == 0 &&
      !negativeCount && !unread)
    Notice(kWholeFile, TKV_NoticeKind::NoPoints, ResTextMaker(RS::rskv_notice_nopoints));
}

std::int64_t TKV_PointReader::Impl::CountLine(std::size_t index, std::size_t readable) {
  const std::string_view text = index < lines.Count() ? Trim(lines[index]) : std::string_view();
  if (readable < 2) {
    report.messages.push_back(Str(RS::rskv_nodata));
    FileError(index, TKV_ProblemKind::NoData, text);
    return -1;
  }
  std::int32_t announced = 0;
  if (!TryStrToInt(text, announced)) {
    report.messages.push_back(Str(RS::rskv_badcount));
    FileError(index, TKV_ProblemKind::BadCount, text);
    const auto fileLine = static_cast<std::int64_t>(index) + 1;
    if (LooksLikeHeader(text)) {
      Notice(index, TKV_NoticeKind::HeaderHint, ResTextMaker(RS::rskv_notice_header, fileLine));
    } else if (ReadsAsPoint(text)) {
      // A point where the number of points should be: a file without a count line.
      Notice(index, TKV_NoticeKind::CountLineHint, ResTextMaker(RS::rskv_notice_nocount, fileLine));
    }
    return -1;
  }
  const auto dataLines = static_cast<std::int64_t>(readable - 1);
  if (announced > dataLines) {
    // No point is read then, not even from the lines that are there.
    report.messages.push_back(
        FormatResN(RS::rskv_countexceeds, static_cast<std::uint64_t>(announced), announced));
    report.messages.push_back(
        FormatResN(RS::rskv_fewlines, static_cast<std::uint64_t>(dataLines), dataLines));
    FileError(index, TKV_ProblemKind::CountExceeds, text);
    return -1;
  }
  if (announced < 0) {
    negativeCount = true;
    Notice(index, TKV_NoticeKind::NegativeCount,
           ResTextMaker(RS::rskv_notice_negativecount, static_cast<std::int64_t>(index) + 1,
                        announced),
           std::to_string(announced));
    return 0;
  }
  return announced;
}

// The separators in the order the automatic choice tries them: the delimiters first, since a
// name may hold blanks and a number a comma as its decimal sign.
constexpr TKV_Separator kGuesses[] = {TKV_Separator::Tab, TKV_Separator::Semicolon,
                                      TKV_Separator::Comma, TKV_Separator::Space,
                                      TKV_Separator::Whitespace};

bool TKV_PointReader::Impl::ReadsAsPoint(std::string_view line) {
  TKV_ReadProblem problem;
  return std::any_of(std::begin(kGuesses), std::end(kGuesses), [&](TKV_Separator separator) {
    // Fields after the height may be a code.
    TKV_LineFormat tried = format;
    tried.separator = separator;
    tried.codeColumn = tried.columns != TKV_Columns::Fields;
    return Scratch().ParseLine(line, tried, problem);
  });
}

void TKV_PointReader::Impl::GuessSeparator(std::size_t from) {
  // The first data lines, at most this many.
  constexpr std::size_t kSample = 20;
  std::vector<std::string_view> sample;
  for (std::size_t k = from; k < limit && sample.size() < kSample; ++k) {
    const std::string_view line = lines[k];
    if (!IsComment(line) && !Trim(line).empty()) sample.push_back(line);
  }
  TKV_Separator best = TKV_Separator::Space;
  std::size_t bestScore = 0;
  TKV_ReadProblem problem;
  // The first that reads the most lines.
  for (const TKV_Separator candidate : kGuesses) {
    TKV_LineFormat tried = format;
    tried.separator = candidate;
    std::size_t score = 0;
    for (const std::string_view line : sample)
      score += Scratch().ParseLine(line, tried, problem) ? 1 : 0;
    if (score > bestScore) best = candidate, bestScore = score;
  }
  format.separator = best;
  Notice(
      kWholeFile, TKV_NoticeKind::SeparatorGuessed,
      [best] { return FormatRes(RS::rskv_notice_separator, Str(SeparatorTitle(best))); },
      std::string(SeparatorName(best)));
}

void TKV_PointReader::Impl::DataLine(std::size_t index, std::string_view line,
                                     std::int32_t number) {
  // A point that is only counted is read into the scratch point.
  std::unique_ptr<TKV_Point> kept = keep ? NewObject<TKV_Point>(points.Owner()) : nullptr;
  TKV_Point& point = kept ? *kept : Scratch();
  TKV_ReadProblem problem;
  std::string_view name;  // a part of `line`
  if (point.ParseLine(line, format, problem, &name)) {
    if (format.HasNames())
      NoteName(index, name);
    else if (kept)
      kept->SetName(std::to_string(number));
    ++report.pointCount;
    if (kept) points.Add(std::move(kept));
    return;
  }
  // Messages count data lines (the line after the count line is line 1); the record counts
  // the lines of the file, as an editor does.
  problem.line = static_cast<std::int64_t>(index) + 1;
  Hints(index, number, problem);
  if (++report.errorCount > TKV_ReadReport::kMaxMessages) return;
  report.messages.push_back(FormatRes(RS::rskv_lineerror, number, LineProblemText(problem)));
  report.problems.push_back(std::move(problem));
}

void TKV_PointReader::Impl::Hints(std::size_t index, std::int32_t number,
                                  const TKV_ReadProblem& problem) {
  const std::string_view line = lines[index];
  const auto fileLine = static_cast<std::int64_t>(index) + 1;
  const TKV_Separator sep = format.separator;
  auto holds = [line](char c) { return line.find(c) != std::string_view::npos; };
  if (!separatorHint) {
    const bool fieldsMissing = problem.kind == TKV_ProblemKind::NoName ||
                               problem.kind == TKV_ProblemKind::NoY ||
                               problem.kind == TKV_ProblemKind::NoX;
    RS hint = RS::rskv_notice_tabs;
    TKV_Separator hinted = TKV_Separator::Tab;
    bool found = true;
    if (sep != TKV_Separator::Tab && sep != TKV_Separator::Whitespace && holds('\t'))
      hint = RS::rskv_notice_tabs, hinted = TKV_Separator::Tab;
    else if (sep != TKV_Separator::Semicolon && holds(';'))
      hint = RS::rskv_notice_semicolons, hinted = TKV_Separator::Semicolon;
    else if (sep != TKV_Separator::Comma && fieldsMissing && holds(','))
      hint = RS::rskv_notice_commas, hinted = TKV_Separator::Comma;
    else
      found = false;
    if (found) {
      separatorHint = true;
      Notice(index, TKV_NoticeKind::SeparatorHint, ResTextMaker(hint, fileLine),
             std::string(SeparatorName(hinted)));
    }
  }
  if (!headerHint && number == 1 && LooksLikeHeader(line)) {
    headerHint = true;
    // After a count line the lines up to the header are skipped, and the count with them.
    if (options.countLine)
      Notice(index, TKV_NoticeKind::HeaderHint,
             ResTextMaker(RS::rskv_notice_headerdata, fileLine, fileLine));
    else
      Notice(index, TKV_NoticeKind::HeaderHint, ResTextMaker(RS::rskv_notice_header, fileLine));
  }
  // The last column takes the rest of the line: with more fields than columns, its text
  // holds a separator (of today's values only the height can be last).
  const bool lastField =
      problem.kind == TKV_ProblemKind::BadZ ||
      (format.columns == TKV_Columns::Fields &&
       (problem.kind == TKV_ProblemKind::BadX || problem.kind == TKV_ProblemKind::BadY));
  if (!fieldsHint && lastField &&
      problem.text.find_first_of(sep == TKV_Separator::Whitespace ? " \t"
                                 : sep == TKV_Separator::Space    ? " "
                                 : sep == TKV_Separator::Tab      ? "\t"
                                 : sep == TKV_Separator::Comma    ? ","
                                                                  : ";") != std::string::npos) {
    fieldsHint = true;
    Notice(index, TKV_NoticeKind::FieldsHint, ResTextMaker(RS::rskv_notice_fields, fileLine));
  }
}

void TKV_PointReader::Impl::NoteName(std::size_t index, std::string_view name) {
  if (namesInOrder) {
    if (!haveName || lastName < name) {
      haveName = true;
      lastName = name;
      return;
    }
    // The order breaks: the names of the points read so far, from their lines again.
    namesInOrder = false;
    TKV_ReadProblem unused;
    for (std::size_t k = dataStart; k < index; ++k) {
      const std::string_view line = lines[k];
      std::string_view earlier;
      if (!IsComment(line) && Scratch().ParseLine(line, format, unused, &earlier))
        names.Add(earlier, k);
    }
  }
  names.Add(name, index);
}

void TKV_PointReader::Impl::ReportDuplicates() {
  std::vector<TKV_ReadNotice> found;
  names.Duplicates(
      [this](std::size_t at) {
        std::string_view seen;
        TKV_ReadProblem unused;
        Scratch().ParseLine(lines[at], format, unused, &seen);
        return seen;
      },
      [&](std::size_t line, std::size_t earlier) {
        std::string_view name;
        TKV_ReadProblem unused;
        Scratch().ParseLine(lines[line], format, unused, &name);
        TKV_TextMaker text =
            ResTextMaker(RS::rskv_notice_duplicate, static_cast<std::int64_t>(line) + 1,
                         std::string(name), static_cast<std::int64_t>(earlier) + 1);
        found.push_back({static_cast<std::int64_t>(line) + 1, TKV_NoticeKind::DuplicateName, text(),
                         std::string(name), text});
      });
  if (found.empty()) return;
  std::sort(found.begin(), found.end(),
            [](const TKV_ReadNotice& a, const TKV_ReadNotice& b) { return a.line < b.line; });
  for (TKV_ReadNotice& notice : found)
    report.AddNotice(std::move(notice));
  // In the order of the lines, the notices of the whole file first.
  std::stable_sort(
      report.notices.begin(), report.notices.end(),
      [](const TKV_ReadNotice& a, const TKV_ReadNotice& b) { return a.line < b.line; });
}

bool TKV_PointReader::Impl::LinesAfterCount(std::size_t from, std::int64_t count) {
  std::size_t first = 0;
  std::int64_t left = 0;
  for (std::size_t k = from; k < lines.Count(); ++k) {
    const std::string_view line = lines[k];
    if (IsComment(line) || Trim(line).empty()) continue;
    if (left++ == 0) first = k;
  }
  if (left == 0) return false;
  Notice(
      first, TKV_NoticeKind::LinesAfterCount,
      ResTextMaker(RS::rskv_notice_aftercount, static_cast<std::int64_t>(first) + 1, count, left),
      std::to_string(left));
  return true;
}

TKV_ReadNotice EncodingNotice(const TKV_DecodedText& decoded, TKV_Encoding chosen) {
  if (chosen != TKV_Encoding::Auto || decoded.used == TKV_Encoding::Utf8) return {};
  const std::string used(DecodedEncodingName(decoded));
  return {0, TKV_NoticeKind::Encoding, FormatRes(RS::rskv_notice_encoding, used), used,
          ResTextMaker(RS::rskv_notice_encoding, used)};
}

TKV_ReadReport PreviewPointFile(std::string bytes, const TKV_ReadOptions& options,
                                std::size_t maxLines, TKV_PointList& points, TTextLines* lines) {
  TKV_DecodedText decoded = DecodePointFileText(std::move(bytes), options.encoding);
  TKV_ReadReport report;
  TKV_ReadNotice notice = EncodingNotice(decoded, options.encoding);
  if (!notice.text.empty()) report.AddNotice(std::move(notice));
  TTextLines decodedLines(std::move(decoded.text));
  points.Clear();
  TKV_PointReader(options, points, report).Read(decodedLines, maxLines);
  if (lines) lines->Swap(decodedLines);
  return report;
}

}  // namespace korvel
