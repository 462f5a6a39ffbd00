// TKV_PointFile: one point file inside a DXF layer. It is bound to a plain text file, keeps
// the file's lines, turns them into points and records every line it fails to read, with a
// message and an error count for the tree, the editor and the user. The document stores
// only the path and three settings; the points are rebuilt whenever the file is read.
//
// The file format: the first line holds the number N of data lines to read; each of the
// next N lines holds a point "name X Y" or "name X Y height", fields separated by spaces,
// a point or a comma as decimal separator. Lines after them are ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ManagedObject.h"
#include "points/KV_FileFailure.h"
#include "points/KV_Point.h"
#include "points/KV_PointReader.h"
#include "points/KV_ReadOptions.h"
#include "points/TextLines.h"

namespace korvel {

class TMDXFile;
class TKV_DxfExport;

// Property codes of the three stored settings of a point file. Nothing in the program
// reads them besides the editors and the persistence.
inline constexpr std::uint32_t pcKV_PointFileSetting1 = 65540;  // double, default 0.25
inline constexpr std::uint32_t pcKV_PointFileSetting2 = 65541;  // double, default 1.25
inline constexpr std::uint32_t pcKV_PointFileSetting3 = 65542;  // int32, default 1
// Property codes of the read options (see KV_ReadOptions.h), stored after the settings.
inline constexpr std::uint32_t pcKV_Encoding = 65560;       // int32, TKV_Encoding, default auto
inline constexpr std::uint32_t pcKV_Separator = 65561;      // int32, TKV_Separator, default space
inline constexpr std::uint32_t pcKV_Columns = 65562;        // int32, TKV_Columns, default name X Y
inline constexpr std::uint32_t pcKV_CodeColumn = 65563;     // Boolean, default false
inline constexpr std::uint32_t pcKV_SkipLines = 65564;      // int32, default 0
inline constexpr std::uint32_t pcKV_CommentPrefix = 65565;  // UTF-8 string, default empty
inline constexpr std::uint32_t pcKV_CountLine = 65566;      // Boolean, default true
// The columns of a Fields layout by their names ("name,code,y,x,h"; empty for today's
// values), and the name of the format the options were taken from (a hint only: the options
// above are what the file is read with), from 0x10030 up.
inline constexpr std::uint32_t pcKV_ColumnFields = 65584;  // UTF-8 string, default empty
inline constexpr std::uint32_t pcKV_FormatName = 65585;    // UTF-8 string, default empty

class TKV_PointFile : public TMObject {
  KORVEL_CLASS(TKV_PointFile, TMObject)

 public:
  ~TKV_PointFile() override;

  static std::uint32_t ClassCode(TBObjectClass) { return 65539; }
  // Kind 1, the class display text: "файл точек".
  static std::string TextTemplate(TMObjectClass self, int kind);
  static bool HasFileData(TMObjectClass) { return true; }
  static bool IsFileContent(TMObjectClass) { return true; }
  static std::string DefaultFileExt(TMObjectClass) { return ".txt"; }
  static std::string FileFilter(TMObjectClass);

  // The lines of the file as last read (a UTF-8 byte-order mark at its start is not part
  // of the first line).
  const TTextLines& Lines() const { return lines_; }
  // The points built from Lines, in file order.
  TKV_PointList& Points() const { return *points_; }
  // The number of points the last read found: Points().Count(), or the points counted by a
  // read that did not keep them.
  std::int32_t PointCount() const { return keepPoints_ ? points_->Count() : report_.pointCount; }
  // Whether reads keep the points (the default) or only count them, for a caller that needs
  // the counts and the messages alone: the file then has no points and costs no memory per
  // point. Takes effect at the next read; not stored.
  void SetKeepPoints(bool keep) { keepPoints_ = keep; }
  // One message per problem found by the last read, in order; after kMaxMessages of them
  // one more message tells how many further problems there were (ErrorCount counts all).
  const std::vector<std::string>& Messages() const { return report_.messages; }
  static constexpr std::int32_t kMaxMessages = TKV_ReadReport::kMaxMessages;
  std::int32_t ErrorCount() const { return report_.errorCount; }
  // One record per problem found by the last read, in order: the line an editor shows, the
  // kind and the refused text (see KV_ReadProblem.h). The count errors give one record where
  // Messages holds two; of failing data lines, only the first kMaxMessages get a record.
  const std::vector<TKV_ReadProblem>& Problems() const { return report_.problems; }
  // What the last read noticed besides errors (see KV_ReadProblem.h): points that may be
  // lost or misread, and hints at the options that read failing lines. Each names its line.
  const std::vector<TKV_ReadNotice>& Notices() const { return report_.notices; }

  // Why the file could not be read at the last refresh (none when it was read). A file
  // that failed has no lines, points or problems: nothing of it goes into a drawing.
  const TKV_FileFailure& Failure() const { return failure_; }

  // How the file is read. Setting them marks the object modified when they change; they take
  // effect at the next read (ReadPoints applies all but the encoding, which needs the file).
  const TKV_ReadOptions& ReadOptions() const { return readOptions_; }
  void SetReadOptions(const TKV_ReadOptions& options);
  // The name of the named format (KV_Formats.h) the read options were last taken from; empty
  // when none. Only a hint: the file is read with its own options, whether or not a format
  // of that name exists where the project is opened. Marks the object modified on a change.
  const std::string& FormatName() const { return formatName_; }
  void SetFormatName(const std::string& name);

  // The line (from 0) each of the first `count` points was read from, in the order of
  // Points: the lines are read again for it (nothing of the file changes), so it costs a
  // read up to the last of them.
  std::vector<std::size_t> PointLines(std::size_t count = static_cast<std::size_t>(-1)) const;

  double Setting1() const { return setting1_; }
  double Setting2() const { return setting2_; }
  std::int32_t Setting3() const { return setting3_; }
  // Each sets Modified only when the value changes (a NaN counts as a change).
  void SetSetting1(double value);
  void SetSetting2(double value);
  void SetSetting3(std::int32_t value);

  // Replaces Lines with the file's lines, then ReadPoints. A file that cannot be opened or
  // read raises EFileError (path and the system's reason) and changes nothing.
  void ReadContent(const std::string& fileName) override;
  // Replaces Lines with the lines of `bytes`, the whole content of a point file, then
  // ReadPoints.
  void ReadText(std::string bytes);
  // Writes the file back exactly as it was read (byte-order mark, line breaks and encoding
  // included).
  void WriteContent(const std::string& fileName) override;
  // Rebuilds Points, Messages and ErrorCount from Lines.
  void ReadPoints();
  // Reads the file again when it changed on disk, as every bound object does; besides, a
  // file that has gone or cannot be opened any more loses its lines and points and keeps
  // the failure instead (read again as soon as it can be). True when the points changed.
  bool RefreshData() override;
  // Reads the file now, whatever its time; a file that cannot be read is recorded as by
  // RefreshData.
  void ReadAgain();
  // The name becomes the bound file's name without folder and extension.
  void SetNameFromFile();

  // Adds this file to `dxf` (see KV_Export.h): its block on `layer` (a cleaned layer name)
  // holding the marker circle, also when the file has no points, and for every point its
  // marker on `layer`, its name label on layer + "_Name", its height label on
  // layer + "_Height" and, as the drawing options say, its point entity on layer + "_Node".
  // The entities are taken from the points when `dxf` is written: this file must stay
  // unchanged until then.
  void ExportPointFile(const std::string& layer, TMDXFile& dxf, bool use3D, bool swapXY) const;
  // The same within an export that is already running.
  void ExportPointFile(const std::string& layer, TKV_DxfExport& job) const;

  void SetDefaults() override;
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  // Kinds 0, 2 and 3: the name with the point count and, when there were errors, the error
  // count: "pts (120)", "pts (120 !-3)". Other kinds: the name alone.
  // A file that could not be read shows the error mark alone: "pts (!)".
  std::string DisplayText(int kind) const override;
  // The tree's picture: a file that could not be read has a picture of its own.
  std::int32_t NodeImageIndex() const override;
  static constexpr std::int32_t kFailedImage = 2;

 protected:
  void Create(TBObject* owner) override;

 private:
  // Each option's setter for its descriptor; marks the object modified on a change.
  template <class T>
  void SetOption(T TKV_ReadOptions::*field, T value);

  TTextLines lines_;
  std::unique_ptr<TKV_PointList> points_;
  TKV_ReadReport report_;
  TKV_FileFailure failure_;
  TKV_ReadOptions readOptions_;
  std::string formatName_;
  bool hasByteOrderMark_ = false;  // the file began with one; WriteContent puts it back
  bool keepPoints_ = true;
  // The file's bytes when they were converted to UTF-8 (another encoding), for WriteContent.
  std::string convertedFrom_;
  TKV_ReadNotice encodingNotice_;  // the encoding used, when it was not UTF-8 (else no text)
  double setting1_ = 0.25;
  double setting2_ = 1.25;
  std::int32_t setting3_ = 1;
};

}  // namespace korvel
