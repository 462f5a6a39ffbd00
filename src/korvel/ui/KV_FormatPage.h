// TfrKV_ReadFormat: the "Формат" page of the point-file editor: how the file is read
// (TKV_ReadOptions: encoding, separator, column order, code column, header lines, comment
// prefix, count line) with a live preview of the file as it would be read with the options
// shown: one row per point or failing line (more rows come as the list is scrolled down, to
// the end of the file), how many points, errors and notices the whole file gives, and the
// notices. The controls keep their places whatever the preview shows.
//
// Above them the named formats (KV_Formats.h): choosing one shows its options, changing an
// option leaves it ("без имени" again), "Сохранить как..." keeps the options shown under a
// name and "Удалить" removes the format chosen. A format the file's options were taken from
// that this computer does not have is shown by its name as such. The column order is one of
// today's three or any order of fields typed in (name, x, y, h, code, skip); a text that
// names no usable order is said in the notices instead of a preview.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "points/KV_Formats.h"
#include "points/KV_Point.h"
#include "points/KV_PointReader.h"
#include "points/KV_ReadOptions.h"
#include "points/TextLines.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace korvel::shell {

class TfrKV_ReadFormat : public QWidget {
  Q_OBJECT

 public:
  // The lines of the file the preview shows at first, and more each time it is scrolled to
  // its end.
  static constexpr std::size_t kPreviewLines = 200;

  explicit TfrKV_ReadFormat(QWidget* parent);
  // Takes its handlers off first: QWidget's destructor hides the children, and the preview's
  // scroll bar then reports a change to a page whose own part is already gone.
  ~TfrKV_ReadFormat() override;

  // Shows `options` and previews the file at `fileName`, read once here; a file that cannot
  // be read shows its error instead. `formatName` is the format the options were taken from
  // (TKV_PointFile::FormatName): it is chosen when it is saved here with these options.
  void Load(const TKV_ReadOptions& options, const std::string& fileName,
            const std::string& formatName = {});
  // The same with the file's bytes given.
  void LoadBytes(const TKV_ReadOptions& options, std::string bytes,
                 const std::string& formatName = {});
  // The options shown; with a column order that is refused (ColumnsProblem), today's default.
  TKV_ReadOptions Options() const;
  // The name of the format chosen (also one this computer does not have); empty for none.
  std::string FormatName() const;
  // Why the column order typed in cannot be used; empty when it can.
  std::string ColumnsProblem() const;
  // Puts the focus on the column order (after its problem was said).
  void FocusColumns();

  // "Сохранить как...": asks for a name (proposing the format chosen, or the one chosen last
  // before an option changed) and saves the options
  // shown under it, after asking whether to replace a format of that name; the format is
  // chosen then. A store that does not take it is said in an error box.
  void SaveFormatAs();
  // "Удалить": removes the format chosen, after asking; the options shown stay.
  void DeleteFormat();
  // Reads the list of formats anew, keeping the choice.
  void ReloadFormats();

 private:
  // Shows `options` in the controls, without a preview.
  void ShowOptions(const TKV_ReadOptions& options);
  // An option changed: the format chosen stays only while the options are its own; then the
  // preview.
  void OptionChanged();
  // A format chosen in the list: its options are shown.
  void FormatChosen();
  // The column order chosen: the field text follows, and the code column's box.
  void ColumnsChosen();
  // Reads the formats saved.
  void ReadStore();
  // Fills the list with the formats read, choosing `name` when it is there (else "без
  // имени").
  void FillFormats(const std::string& name);
  // Reads the whole file with the options shown, then shows its first lines.
  void UpdatePreview();
  // The rows of the lines shown so far.
  void ShowRows();
  // Shows more lines when the list is scrolled to its end.
  void ScrolledTo(int value);

  // The captions of the controls.
  QLabel *lbEncoding = nullptr, *lbSeparator = nullptr, *lbColumns = nullptr,
         *lbSkipLines = nullptr, *lbComment = nullptr, *lbPreview = nullptr, *lbFormat = nullptr;
  std::string bytes_;
  // The formats in the list (by their place after "без имени"), and a name not saved here.
  std::vector<TKV_Format> formats_;
  std::string missingName_;
  TKV_ReadOptions loaded_;  // as Load gave them
  std::string lastChosen_;  // the format chosen last, which "Сохранить как..." proposes
  std::string readError_;
  bool loading_ = false;
  // The last read of the whole file, and how many of its lines the list shows.
  TKV_ReadOptions readWith_;
  std::unique_ptr<TKV_PointList> points_;
  TTextLines lines_;
  TKV_ReadReport report_;
  std::size_t shownLines_ = kPreviewLines;

 private:
  // The controls; tests reach them by their object names.
  QComboBox* cbFormat = nullptr;
  QPushButton* btSaveFormat = nullptr;
  QPushButton* btDeleteFormat = nullptr;
  QComboBox* cbEncoding = nullptr;
  QComboBox* cbSeparator = nullptr;
  QComboBox* cbColumns = nullptr;
  // The fields of a column order in any order; used with cbColumns' last entry.
  QLineEdit* edColumns = nullptr;
  QCheckBox* cbCodeColumn = nullptr;
  QSpinBox* edSkipLines = nullptr;
  QLineEdit* edComment = nullptr;
  QCheckBox* cbCountLine = nullptr;
  QTableWidget* tbPreview = nullptr;
  QLabel* lbSummary = nullptr;  // the counts of the whole file
  QLabel* lbNotices = nullptr;
};

}  // namespace korvel::shell
