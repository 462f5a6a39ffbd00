/*
 * Shows a list object's items in a grid and writes cell edits back to them. SetObjectList asks
 * each shown item for its properties, keeps one property list per row, merges them into the
 * columns and then resets the model. The model stores nothing itself: it reads the frame's rows,
 * columns and items on every call, so these must stay in step by index. An edit travels from
 * setData into the row's property and from there to the item. The read-only and editing flags meet
 * in UpdateButtons, which turns them into enabled buttons and edit triggers.
 */
#include "ui/TableList.h"

#include <QHeaderView>
#include <QPalette>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/Errors.h"
#include "model/ObjectList.h"
#include "model/Properties.h"
#include "ui/Images.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

// The table mode of DefineProperties.
constexpr std::uint16_t kTableMode = 8;
// The property code whose value is a colour, painted instead of written.
constexpr std::uint32_t kColourCode = 118;

}  // namespace

TTableListModel::TTableListModel(TfrmTableList* frame)
    : QAbstractTableModel(frame), frame_(frame) {}

void TTableListModel::Reset() {
  beginResetModel();
  endResetModel();
}

int TTableListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(frame_->RowProperties().size());
}

int TTableListModel::columnCount(const QModelIndex& parent) const {
  // Columns() is null until the first SetObjectList, which gives no columns at all. After it the
  // count is at least 1, for the row numbers, even with an empty list.
  if (parent.isValid() || !frame_->Columns()) return 0;
  return static_cast<int>(frame_->Columns()->Count()) + 1;
}

// View column n > 0 stands for property column n - 1: index.column() 3 reads Columns()->Item(2).
// The value comes from the row's own property list, looked up by the column's code and not by
// position, since the rows' lists may differ.
QVariant TTableListModel::data(const QModelIndex& index, int role) const {
  const auto row = static_cast<std::size_t>(index.row());
  if (index.column() == 0) {
    if (role == Qt::DisplayRole) return index.row() + 1;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
  }
  const TPropertyItem& column =
      frame_->Columns()->Item(static_cast<std::size_t>(index.column() - 1));
  const TPropertyItem* cell = frame_->RowProperties()[row]->FindByCode(column.Code);
  // The columns are a union over the items, so this item may not have the property; its cell then
  // stays blank.
  if (!cell) return {};
  // A colour cell answers the background role alone, so neither its number nor an alignment
  // reaches the view.
  if (cell->Code == kColourCode) {
    if (role != Qt::BackgroundRole) return {};
    // The cast to unsigned lets the shifts work on the plain bit pattern. For example 0x00FF8000
    // gives red 0, green 128 and blue 255.
    const auto rgb = static_cast<std::uint32_t>(cell->Get<std::int32_t>());
    // The value is a colour in the Windows layout: red in the lowest byte.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  }
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return ToQ(cell->ValueText());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(CellAlignment(cell->ValueAlignment));
    default:
      return {};
  }
}

QVariant TTableListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (section == 0) {
    if (role == Qt::DisplayRole) return Tr(RS::rsuinumbercolumn);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
  }
  const TPropertyItem& column = frame_->Columns()->Item(static_cast<std::size_t>(section - 1));
  if (role == Qt::DisplayRole) return ToQ(column.Title);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(CellAlignment(column.HeaderAlignment));
  return {};
}

Qt::ItemFlags TTableListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() > 0 && frame_->AllowEditing()) result |= Qt::ItemIsEditable;
  return result;
}

// Returns false, with the item untouched, for another role, for the number column, for a property
// the item lacks and for text that cannot be converted.
bool TTableListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || index.column() == 0) return false;
  const auto row = static_cast<std::size_t>(index.row());
  const TPropertyItem& column =
      frame_->Columns()->Item(static_cast<std::size_t>(index.column() - 1));
  TPropertyItem* cell = frame_->RowProperties()[row]->FindByCode(column.Code);
  if (!cell) return false;
  try {
    // The text goes into the row's property first; a conversion error ends the edit here, before
    // the item sees it.
    cell->SetValueText(FromQ(value.toString()));
  } catch (const EConvertError&) {
    return false;
  }
  // ShownItems() and RowProperties() are filled together, so one row index fits both.
  frame_->ShownItems()[row]->ApplyProperty(*cell);
  emit dataChanged(index, index);
  return true;
}

TfrmTableList::TfrmTableList(QWidget* owner) : QFrame(owner) {
  setObjectName("frmTableList");
  resize(722, 586);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tbTableControl = new QToolBar(this);
  tbTableControl->setObjectName("tbTableControl");
  tbTableControl->setIconSize(TdmImages::ilActBreeze24.Size);
  auto button = [this](const char* name, TActionImage image) {
    auto* made = new QToolButton(tbTableControl);
    made->setObjectName(name);
    made->setFixedSize(30, 30);
    made->setIconSize(TdmImages::ilActBreeze24.Size);
    made->setIcon(TdmImages::ilActBreeze24.Icon(image));
    tbTableControl->addWidget(made);
    return made;
  };
  btAdd = button("btAdd", TActionImage::New);
  btEdit = button("btEdit", TActionImage::Edit);
  btDel = button("btDel", TActionImage::Delete);
  tbTableControl->addSeparator();
  tbTableControl->addSeparator();
  btUp = button("btUp", TActionImage::Up);
  btDown = button("btDown", TActionImage::Down);
  tbTableControl->addSeparator();
  btPrint = button("btPrint", TActionImage::Print);
  btFind = button("btFind", TActionImage::Find);
  btRefresh = button("btRefresh", TActionImage::Refresh);
  tbTableControl->addSeparator();
  btCopy = button("btCopy", TActionImage::Copy);
  btCut = button("btCut", TActionImage::Cut);
  btPaste = button("btPaste", TActionImage::Paste);
  tbTableControl->addSeparator();
  layout->addWidget(tbTableControl);

  dgTable = new QTableView(this);
  dgTable->setObjectName("dgTable");
  // The model must exist before the binder below is set up, because Computed runs its callback at
  // once.
  model_ = new TTableListModel(this);
  dgTable->setModel(model_);
  dgTable->verticalHeader()->hide();
  dgTable->verticalHeader()->setDefaultSectionSize(26);
  dgTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(dgTable, 1);
  TTextBinder::Of(this)
      .ToolTip(btAdd, RS::rsuiaddhint)
      .ToolTip(btDel, RS::rsuidelhint)
      .ToolTip(btUp, RS::rsuiuphint)
      .ToolTip(btDown, RS::rsuidownhint)
      .ToolTip(btPrint, RS::rsuiprinthint)
      .ToolTip(btFind, RS::rsuifindhint)
      .ToolTip(btRefresh, RS::rsuirefreshhint)
      .ToolTip(btCopy, RS::rsuicopyhint)
      .ToolTip(btCut, RS::rsuicuthint)
      // The column titles are the model's: it is told they changed.
      .Computed([this] {
        // Only section 0 takes its title from Tr on each request; the others show titles stored in
        // the columns. The count is still 0 when the callback first runs during construction, and
        // then there is no section to report.
        if (model_->columnCount() > 0) model_->headerDataChanged(Qt::Horizontal, 0, 0);
      });
  // Needs the buttons and the table, so it comes after both are made.
  UpdateButtons();
}

// Defined here, where TPropertyList is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete it.
TfrmTableList::~TfrmTableList() = default;

// Derives the controls' state from both flags, so every setter that changes a flag has to end with
// this call. The buttons outside the loop do not depend on read-only.
void TfrmTableList::UpdateButtons() {
  for (QToolButton* button : {btAdd, btEdit, btDel, btUp, btDown})
    button->setEnabled(!readOnly_);
  dgTable->setEditTriggers(allowEditing_ && !readOnly_ ? QAbstractItemView::DoubleClicked |
                                                             QAbstractItemView::EditKeyPressed
                                                       : QAbstractItemView::NoEditTriggers);
}

void TfrmTableList::SetReadOnly(bool value) {
  readOnly_ = value;
  // Read-only drops the editing flag for good: SetReadOnly(false) does not bring it back, and the
  // caller has to call SetAllowEditing(true) again.
  if (readOnly_) allowEditing_ = false;
  UpdateButtons();
}

void TfrmTableList::SetAllowEditing(bool value) {
  // A request made while read-only is lost, not remembered for later.
  allowEditing_ = value && !readOnly_;
  UpdateButtons();
}

// Takes a snapshot: items added to the list later, or a changed VisibleOnly, show only after
// another call. The item pointers are borrowed, and setData writes through them, so the items must
// outlive their rows here.
void TfrmTableList::SetObjectList(TMObjectList* list) {
  rows_.clear();
  shown_.clear();
  // Made anew even for a null list, which leaves an empty table with just the number column.
  columns_ = std::make_unique<TPropertyList>();
  if (list) {
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      TMObject* item = list->Item(i);
      if (visibleOnly_ && !item->GetVisible()) continue;
      auto properties = std::make_unique<TPropertyList>();
      item->DefineProperties(kTableMode, 0, *properties);
      columns_->MergeFrom(*properties, 1);
      // Both vectors grow in the same step and only for items that passed the filter, which keeps
      // row i and item i together.
      rows_.push_back(std::move(properties));
      shown_.push_back(item);
    }
  }
  model_->Reset();
  // Widths are set after the reset, when the header has its sections. Property j stands in view
  // column j + 1, behind the number column.
  dgTable->setColumnWidth(0, 50);
  for (std::size_t j = 0; j < columns_->Count(); ++j)
    dgTable->setColumnWidth(static_cast<int>(j) + 1, PropertyWidth(columns_->Item(j).Code));
}

}  // namespace korvel::ui
