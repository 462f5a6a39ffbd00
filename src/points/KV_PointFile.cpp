#include "points/KV_PointFile.h"

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/FileRead.h"
#include "base/FileTime.h"
#include "base/Numbers.h"
#include "base/Resources.h"
#include "base/Text.h"
#include "model/Properties.h"
#include "points/KV_PropertyNames.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TKV_PointFile)

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string TKV_PointFile::FileFilter(TMObjectClass) { return Str(RS::rskv_pointfilefilter); }

void TKV_PointFile::Create(TBObject* owner) {
  inherited::Create(owner);
  lines_.Clear();
  points_ = NewObject<TKV_PointList>(this);
  messages_.clear();
  problems_.clear();
  errorCount_ = 0;
}

TKV_PointFile::~TKV_PointFile() {
  messages_.clear();
  if (points_) {
    // The points leave with their file: no change reports while they are freed.
    points_->BeginUpdate();
    points_.reset();
  }
  lines_.Clear();
}

void TKV_PointFile::SetDefaults() {
  inherited::SetDefaults();
  setting1_ = 0.25;
  setting2_ = 1.25;
  setting3_ = 1;
}

void TKV_PointFile::SetSetting1(double value) {
  if (!(value == setting1_)) SetModifiedFlag(true);
  setting1_ = value;
}

void TKV_PointFile::SetSetting2(double value) {
  if (!(value == setting2_)) SetModifiedFlag(true);
  setting2_ = value;
}

void TKV_PointFile::SetSetting3(std::int32_t value) {
  if (value == setting3_) return;
  setting3_ = value;
  SetModifiedFlag(true);
}

void TKV_PointFile::DefineProperties(std::uint16_t mode, std::int32_t parameter,
                                     TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  RegisterKVPropertyNames();  // the names the registry layout gives the values
  list.AddDouble(pcKV_PointFileSetting1, &setting1_, {}, {},
                 [this](const double& v) { SetSetting1(v); });
  list.AddDouble(pcKV_PointFileSetting2, &setting2_, {}, {},
                 [this](const double& v) { SetSetting2(v); });
  list.AddInt(pcKV_PointFileSetting3, &setting3_, {}, {},
              [this](const std::int32_t& v) { SetSetting3(v); });
}

void TKV_PointFile::ReadContent(const std::string& fileName) { ReadText(ReadFileBytes(fileName)); }

void TKV_PointFile::ReadText(std::string bytes) {
  // A byte-order mark (as Windows editors write it) is no part of the count line.
  const bool mark = std::string_view(bytes).starts_with(kByteOrderMark);
  if (mark) bytes.erase(0, kByteOrderMark.size());
  {
    TTextLines lines(std::move(bytes));
    lines_.Swap(lines);
  }  // the old lines are freed here, before the points are built
  hasByteOrderMark_ = mark;
  ReadPoints();
}

void TKV_PointFile::WriteContent(const std::string& fileName) {
  WriteFileAtomically(fileName, [this](TAtomicFile& file) {
    if (hasByteOrderMark_) file.Write(kByteOrderMark);
    file.Write(lines_.Text());
  });
}

void TKV_PointFile::ReadPoints() {
  // The list reports its change once, when the read is complete.
  WithinUpdate(*points_, [this] {
    points_->Clear();
    std::vector<std::string>().swap(messages_);
    std::vector<TKV_ReadProblem>().swap(problems_);
    errorCount_ = 0;

    const std::string_view countLine = lines_.Empty() ? std::string_view() : Trim(lines_[0]);
    if (lines_.Count() < 2) {
      AddMessage(Str(RS::rskv_nodata));
      AddFileProblem(TKV_ProblemKind::NoData, countLine);
      errorCount_ = 1;
      return;
    }
    std::int32_t count = 0;
    if (!TryStrToInt(countLine, count)) {
      AddMessage(Str(RS::rskv_badcount));
      AddFileProblem(TKV_ProblemKind::BadCount, countLine);
      ++errorCount_;
      return;
    }
    const auto dataLines = static_cast<std::int64_t>(lines_.Count() - 1);
    if (count > dataLines) {
      // No point is read then, not even from the lines that are there.
      AddMessage(FormatRes(RS::rskv_countexceeds, count));
      AddMessage(FormatRes(RS::rskv_fewlines, dataLines));
      AddFileProblem(TKV_ProblemKind::CountExceeds, countLine);
      errorCount_ = 1;
      return;
    }
    TKV_ReadProblem problem;
    for (std::int32_t i = 1; i <= count; ++i) {
      auto point = NewObject<TKV_Point>(this);
      if (point->ParseLine(lines_[static_cast<std::size_t>(i)], problem)) {
        points_->Add(std::move(point));
      } else {
        // Messages count data lines (the line after the count line is line 1); the record
        // counts the lines of the file, as an editor does.
        problem.line = std::int64_t{i} + 1;
        AddLineError(std::move(problem));
      }
    }
    // The messages left out, as one.
    if (errorCount_ > kMaxMessages)
      AddMessage(FormatRes(RS::rskv_moreerrors, errorCount_ - kMaxMessages));
  });
}

void TKV_PointFile::AddFileProblem(TKV_ProblemKind kind, std::string_view text) {
  problems_.push_back({1, kind, std::string(text)});
}

void TKV_PointFile::AddLineError(TKV_ReadProblem problem) {
  if (++errorCount_ > kMaxMessages) return;
  AddMessage(FormatRes(RS::rskv_lineerror, problem.line - 1, LineProblemText(problem)));
  problems_.push_back(std::move(problem));
}

void TKV_PointFile::SetNameFromFile() { SetName(FileTitle()); }

std::string TKV_PointFile::DisplayText(int kind) const {
  std::string text = GetName();
  if (kind == 0 || kind == 2 || kind == 3) {
    text += " (" + std::to_string(points_->Count());
    if (errorCount_ != 0) text += " !-" + std::to_string(errorCount_);
    text += ")";
  }
  return text;
}

}  // namespace korvel
