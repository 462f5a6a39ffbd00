// TfrKV_ReadFormat: the "Формат" page of the point-file editor: how the file is read
// (TKV_ReadOptions: encoding, separator, column order, code column, header lines, comment
// prefix, count line) with a live preview of its first lines as they would be read with the
// options shown: one row per point or failing line, the notices below.
#pragma once

#include <QWidget>

#include "points/KV_ReadOptions.h"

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
  // The lines of the file the preview reads.
  static constexpr std::size_t kPreviewLines = 20;

  explicit TfrKV_ReadFormat(QWidget* parent);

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
  QLabel* lbNotices = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ApplyTexts();
  void UpdatePreview();

  QLabel* captions_[6] = {};
  std::string bytes_;
  std::string readError_;
  bool loading_ = false;
};

}  // namespace korvel::shell
