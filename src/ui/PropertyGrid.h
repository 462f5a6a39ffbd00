// TfrmMObjectProperties: every property of one managed object as a two-column table (title,
// value). Object-valued properties unfold into indented sub-rows by a click on their title;
// values are typed in place and passed to the descriptors at every change; the object's
// comment shows below the table.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "ui/ObjectFrames.h"

class QGroupBox;
class QPlainTextEdit;
class QTableView;

namespace korvel {
class TPropertyItem;
class TPropertyList;
}  // namespace korvel

namespace korvel::ui {

// The rows of the grid: the descriptors shown, one per row (not owned).
class TPropertyRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TPropertyRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

  void SetRows(const std::vector<TPropertyItem*>* rows);
  void Reset();
  TPropertyItem* Row(int row) const;

  // The title cell: 5 blanks per level and one more, "[-] " / "[+] " for an object-valued
  // descriptor, then the title.
  static QString TitleText(const TPropertyItem& item);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const std::vector<TPropertyItem*>* rows_ = nullptr;
};

class TfrmMObjectProperties : public TfrmCustomMObject {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfrmMObjectProperties(QWidget* owner);
  ~TfrmMObjectProperties() override;

  void LoadFromObject(TMObject* object) override;
  // The object takes back every top-level descriptor, then the comment.
  void SaveToObject() override;

  // Fills PropertyList from the object (the grid's mode), then BuildRows.
  virtual void FillProperties();
  // The rows: every top-level descriptor, followed by its sub-rows when it is unfolded.
  virtual void BuildRows();

  // Unfolds or folds the object-valued descriptor of a row (0-based, below the header).
  void ToggleRow(int row);
  // What the in-place editor passes on every change of its text; false when the descriptor
  // could not take the text (its value stays as it was).
  bool SetRowText(int row, const QString& text);

  TPropertyList* PropertyList() const { return propertyList_.get(); }
  const std::vector<TPropertyItem*>& Rows() const { return rows_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowRows();
  // Inserts the sub-rows of `item` at `at` (and of its unfolded sub-descriptors, one level
  // deeper each); answers the position after them.
  std::size_t InsertSubRows(TPropertyItem& item, std::size_t at);

  std::unique_ptr<TPropertyList> propertyList_;
  std::vector<TPropertyItem*> rows_;
  TPropertyRowsModel* model_ = nullptr;

 private:
  // The controls; tests reach them by their object names.
  QTableView* drgObjProperties = nullptr;
  QGroupBox* gbComment = nullptr;
  QPlainTextEdit* mComment = nullptr;
};

}  // namespace korvel::ui
