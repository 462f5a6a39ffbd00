// TfrmTableList: the items of a list object as a table, one row per item and one column per
// property (the union of the items' table properties, in order of first appearance).
#pragma once

#include <QAbstractTableModel>
#include <QFrame>
#include <memory>
#include <vector>

class QTableView;
class QToolBar;
class QToolButton;

namespace korvel {
class TMObject;
class TMObjectList;
class TPropertyList;
}  // namespace korvel

namespace korvel::ui {

class TfrmTableList;

// The table's cells: "№" and the row numbers in column 0, then one column per property.
class TTableListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TTableListModel(TfrmTableList* frame);
  void Reset();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  TfrmTableList* frame_;
};

class TfrmTableList : public QFrame {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfrmTableList(QWidget* owner);
  ~TfrmTableList() override;

  // Shows the items of the list (not owned), or nothing.
  void SetObjectList(TMObjectList* list);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool AllowEditing() const { return allowEditing_; }
  // In-place editing of cells; stays off while ReadOnly.
  void SetAllowEditing(bool value);
  bool VisibleOnly() const { return visibleOnly_; }
  void SetVisibleOnly(bool value) { visibleOnly_ = value; }

  // The rows' property lists, the columns and the items shown, in row order.
  const std::vector<std::unique_ptr<TPropertyList>>& RowProperties() const { return rows_; }
  const TPropertyList* Columns() const { return columns_.get(); }
  const std::vector<TMObject*>& ShownItems() const { return shown_; }

 private:
  void UpdateButtons();

  std::vector<std::unique_ptr<TPropertyList>> rows_;
  std::unique_ptr<TPropertyList> columns_;
  std::vector<TMObject*> shown_;
  TTableListModel* model_ = nullptr;
  bool hasList_ = false;
  bool readOnly_ = false;
  bool allowEditing_ = false;
  bool visibleOnly_ = true;

 private:
  // The controls; tests reach them by their object names.
  QToolBar* tbTableControl = nullptr;
  QTableView* dgTable = nullptr;
  QToolButton *btAdd = nullptr, *btEdit = nullptr, *btDel = nullptr, *btUp = nullptr,
              *btDown = nullptr, *btPrint = nullptr, *btFind = nullptr, *btRefresh = nullptr,
              *btCopy = nullptr, *btCut = nullptr, *btPaste = nullptr;
};

}  // namespace korvel::ui
