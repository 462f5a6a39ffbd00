// TfrKV_ReadFormat: the "Формат" page of the point-file editor: how the file is read
// (TKV_ReadOptions: encoding, separator, column order, code column, header lines, comment
// prefix, count line) with a live preview of the file as it would be read with the options
// shown: one row per point or failing line (more rows come as the list is scrolled down, to
// the end of the file), how many points, errors and notices the whole file gives, and the
// notices. The controls keep their places whatever the preview shows.
#pragma once

#include <QWidget>
#include <memory>

#include "points/KV_Point.h"
#include "points/KV_PointReader.h"
#include "points/KV_ReadOptions.h"
#include "points/TextLines.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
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
  // be read shows its error instead.
  void Load(const TKV_ReadOptions& options, const std::string& fileName);
  // The same with the file's bytes given.
  void LoadBytes(const TKV_ReadOptions& options, std::string bytes);
  TKV_ReadOptions Options() const;

  QComboBox* cbEncoding = nullptr;
  QComboBox* cbSeparator = nullptr;
  QComboBox* cbColumns = nullptr;
  QCheckBox* cbCodeColumn = nullptr;
  QSpinBox* edSkipLines = nullptr;
  QLineEdit* edComment = nullptr;
  QCheckBox* cbCountLine = nullptr;
  QTableWidget* tbPreview = nullptr;
  QLabel* lbSummary = nullptr;  // the counts of the whole file
  QLabel* lbNotices = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ApplyTexts();
  // Reads the whole file with the options shown, then shows its first lines.
  void UpdatePreview();
  // The rows of the lines shown so far.
  void ShowRows();
  // Shows more lines when the list is scrolled to its end.
  void ScrolledTo(int value);

  QLabel* captions_[6] = {};
  std::string bytes_;
  std::string readError_;
  bool loading_ = false;
  // The last read of the whole file, and how many of its lines the list shows.
  TKV_ReadOptions readWith_;
  std::unique_ptr<TKV_PointList> points_;
  TTextLines lines_;
  TKV_ReadReport report_;
  std::size_t shownLines_ = kPreviewLines;
};

}  // namespace korvel::shell
