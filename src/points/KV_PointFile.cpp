#include "points/KV_PointFile.h"

#include <algorithm>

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

std::string TKV_PointFile::TextTemplate(TMObjectClass self, int kind) {
  return kind == 1 ? Str(RS::rskv_classpointfile) : inherited::TextTemplate(self, kind);
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// An enumeration stored as a 32-bit integer: a value this build does not know reads as the
// default.
template <class E>
E EnumFrom(std::int32_t value, E last) {
  return value >= 0 && value <= static_cast<std::int32_t>(last) ? static_cast<E>(value) : E{};
}

}  // namespace

std::string TKV_PointFile::FileFilter(TMObjectClass) { return Str(RS::rskv_pointfilefilter); }

void TKV_PointFile::Create(TBObject* owner) {
  inherited::Create(owner);
  lines_.Clear();
  points_ = NewObject<TKV_PointList>(this);
  report_.Clear();
}

TKV_PointFile::~TKV_PointFile() {
  report_.Clear();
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
  readOptions_ = TKV_ReadOptions();
  formatName_.clear();
}

void TKV_PointFile::SetReadOptions(const TKV_ReadOptions& options) {
  if (options == readOptions_) return;
  readOptions_ = options;
  SetModifiedFlag(true);
}

void TKV_PointFile::SetFormatName(const std::string& name) {
  if (name == formatName_) return;
  formatName_ = name;
  SetModifiedFlag(true);
}

template <class T>
void TKV_PointFile::SetOption(T TKV_ReadOptions::*field, T value) {
  TKV_ReadOptions options = readOptions_;
  options.*field = std::move(value);
  SetReadOptions(options);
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
  list.Add<TPropertyDouble>(pcKV_PointFileSetting1, &setting1_, {}, {},
                            [this](const double& v) { SetSetting1(v); });
  list.Add<TPropertyDouble>(pcKV_PointFileSetting2, &setting2_, {}, {},
                            [this](const double& v) { SetSetting2(v); });
  list.Add<TPropertyInt>(pcKV_PointFileSetting3, &setting3_, {}, {},
                         [this](const std::int32_t& v) { SetSetting3(v); });
  // The read options, each through its own setter.
  auto& o = readOptions_;
  list.Add<TPropertyInt>(
      pcKV_Encoding, nullptr, {}, {},
      [this](const std::int32_t& v) {
        SetOption(&TKV_ReadOptions::encoding, EnumFrom(v, TKV_Encoding::Utf16));
      },
      [&o] { return static_cast<std::int32_t>(o.encoding); });
  list.Add<TPropertyInt>(
      pcKV_Separator, nullptr, {}, {},
      [this](const std::int32_t& v) {
        SetOption(&TKV_ReadOptions::separator, EnumFrom(v, TKV_Separator::Auto));
      },
      [&o] { return static_cast<std::int32_t>(o.separator); });
  list.Add<TPropertyInt>(
      pcKV_Columns, nullptr, {}, {},
      [this](const std::int32_t& v) {
        SetOption(&TKV_ReadOptions::columns, EnumFrom(v, TKV_Columns::Fields));
      },
      [&o] { return static_cast<std::int32_t>(o.columns); });
  list.Add<TPropertyBoolean>(pcKV_CodeColumn, &o.codeColumn, {}, {},
                             [this](const bool& v) { SetOption(&TKV_ReadOptions::codeColumn, v); });
  list.Add<TPropertyInt>(pcKV_SkipLines, &o.skipLines, {}, {}, [this](const std::int32_t& v) {
    SetOption(&TKV_ReadOptions::skipLines, std::max(v, 0));
  });
  list.AddString(pcKV_CommentPrefix, &o.commentPrefix, {}, {},
                 [this](const std::string& v) { SetOption(&TKV_ReadOptions::commentPrefix, v); });
  list.AddBoolean(pcKV_CountLine, &o.countLine, {}, {},
                  [this](const bool& v) { SetOption(&TKV_ReadOptions::countLine, v); });
  // Stored after the options of old: a build that knows only those reads a Fields layout as
  // name X Y. A text that names no Fields layout leaves none.
  list.AddString(
      pcKV_ColumnFields, nullptr, {}, {},
      [this](const std::string& v) {
        TKV_ReadOptions read;
        const bool fields = ColumnsFromName(v, read) && read.columns == TKV_Columns::Fields;
        SetOption(&TKV_ReadOptions::fields, fields ? read.fields : TKV_ColumnFields());
      },
      [&o] { return o.columns == TKV_Columns::Fields ? FieldsName(o.fields) : std::string(); });
  list.AddString(pcKV_FormatName, &formatName_, {}, {},
                 [this](const std::string& v) { SetFormatName(v); });
}

void TKV_PointFile::ReadContent(const std::string& fileName) {
  std::string bytes = ReadFileBytes(fileName);
  failure_ = {};  // before the points report their change
  ReadText(std::move(bytes));
}

bool TKV_PointFile::RefreshData() {
  const std::string path = FileName();
  if (path.empty()) return inherited::RefreshData();
  try {
    // Gone, or refused since the last read (rights change no file time).
    CheckFileReadable(path);
    const bool wasFailed = failure_.Failed();
    if (wasFailed) FileData()->Clear();  // read again whatever its time
    return inherited::RefreshData() || wasFailed;
  } catch (const std::exception& error) {
    TKV_FileFailure failure = TKV_FileFailure::Of(error);
    const bool changed = failure.kind != failure_.kind || !lines_.Empty() || points_->Count() != 0;
    failure_ = std::move(failure);
    if (!changed) return false;
    // Nothing of the file stays to be drawn or written as if it were still there.
    FileData()->Clear();
    TTextLines none;
    lines_.Swap(none);
    hasByteOrderMark_ = false;
    convertedFrom_.clear();
    encodingNotice_ = {};
    WithinUpdate(*points_, [this] {
      points_->Clear();
      report_.Clear();
    });
    return true;
  }
}

void TKV_PointFile::ReadText(std::string bytes) {
  // A byte-order mark (as Windows editors write it) is no part of the count line.
  TKV_DecodedText decoded = DecodePointFileText(std::move(bytes), readOptions_.encoding);
  {
    TTextLines lines(std::move(decoded.text));
    lines_.Swap(lines);
  }  // the old lines are freed here, before the points are built
  const bool converted = decoded.used != TKV_Encoding::Utf8;
  hasByteOrderMark_ = decoded.byteOrderMark && !converted;
  convertedFrom_ = std::move(decoded.original);
  // Said when the choice was the reader's own.
  encodingNotice_ = EncodingNotice(decoded, readOptions_.encoding);
  ReadPoints();
}

void TKV_PointFile::WriteContent(const std::string& fileName) {
  WriteFileAtomically(fileName, [this](TAtomicFile& file) {
    if (!convertedFrom_.empty()) return file.Write(convertedFrom_);
    if (hasByteOrderMark_) file.Write(kByteOrderMark);
    file.Write(lines_.Text());
  });
}

void TKV_PointFile::ReadPoints() {
  // The list reports its change once, when the read is complete.
  WithinUpdate(*points_, [this] {
    points_->Clear();
    report_.Clear();
    if (!encodingNotice_.text.empty()) report_.AddNotice(encodingNotice_);
    TKV_PointReader reader(readOptions_, *points_, report_);
    reader.SetKeepPoints(keepPoints_);
    reader.Read(lines_);
  });
}

void TKV_PointFile::SetNameFromFile() { SetName(FileTitle()); }

std::vector<std::size_t> TKV_PointFile::PointLines(std::size_t count) const {
  TKV_ReadReport unused;
  return TKV_PointReader(readOptions_, *points_, unused).PointLines(lines_, count);
}

void TKV_PointFile::ReadAgain() {
  if (FileData()) FileData()->Clear();
  RefreshData();
}

std::string TKV_PointFile::DisplayText(int kind) const {
  std::string text = GetName();
  if ((kind == 0 || kind == 2 || kind == 3) && failure_.Failed()) {
    text += " (!)";
  } else if (kind == 0 || kind == 2 || kind == 3) {
    text += " (" + std::to_string(PointCount());
    if (ErrorCount() != 0) text += " !-" + std::to_string(ErrorCount());
    text += ")";
  }
  return text;
}

std::int32_t TKV_PointFile::NodeImageIndex() const {
  return failure_.Failed() ? kFailedImage : inherited::NodeImageIndex();
}

}  // namespace korvel
