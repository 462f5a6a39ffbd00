/*
 * Shows an object's properties as a flat table whose rows point into a tree of descriptors.
 * FillProperties has the object define the descriptors, BuildRows and ToggleRow lay the unfolded
 * ones out in rows_, and the model reads that vector through a pointer. Typing goes from the
 * delegate's editor through SetRowText into the descriptor; SaveToObject then passes the
 * descriptors to the object. As rows_ owns nothing, the model is detached before the descriptors
 * are cleared or destroyed.
 */
#include "ui/PropertyGrid.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "base/Errors.h"
#include "model/ManagedObject.h"
#include "model/Properties.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

// The property grid's mode of DefineProperties.
constexpr std::uint16_t kGridMode = 7;

// The in-place editor: starts from the descriptor's value text and passes every change on.
class TPropertyDelegate : public QStyledItemDelegate {
 public:
  explicit TPropertyDelegate(TfrmMObjectProperties* frame)
      : QStyledItemDelegate(frame), frame_(frame) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const int row = index.row();
    // textEdited fires for typing only, not for the setText in setEditorData, so opening an editor
    // writes nothing back. The row number is fixed when the editor is made.
    connect(editor, &QLineEdit::textEdited, editor, [this, editor, row](const QString& text) {
      // A text the value cannot take yet (a half-typed number) is shown in red; the value
      // keeps its last good state.
      const bool taken = frame_->SetRowText(row, text);
      editor->setStyleSheet(taken ? QString() : QStringLiteral("color: red;"));
    });
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }
  // The descriptor already has every change.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

 private:
  TfrmMObjectProperties* frame_;
};

}  // namespace

// ---- the rows model

void TPropertyRowsModel::SetRows(const std::vector<TPropertyItem*>* rows) {
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

// For rows changed in place: the vector is the same one, but the view has to drop its old indexes
// and read again.
void TPropertyRowsModel::Reset() {
  beginResetModel();
  endResetModel();
}

TPropertyItem* TPropertyRowsModel::Row(int row) const {
  // An invalid index has row -1, so the sign is checked before the cast to an unsigned type.
  if (!rows_ || row < 0 || static_cast<std::size_t>(row) >= rows_->size()) return nullptr;
  return (*rows_)[static_cast<std::size_t>(row)];
}

QString TPropertyRowsModel::TitleText(const TPropertyItem& item) {
  // At level 2 the text starts with 5 * 2 + 1 = 11 blanks; a folded descriptor then adds "[+] "
  // before its title.
  QString text(5 * item.Level + 1, QLatin1Char(' '));
  if (item.IsExpandable()) text += item.Expanded ? QStringLiteral("[-] ") : QStringLiteral("[+] ");
  return text + ToQ(item.Title);
}

int TPropertyRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->size());
}

int TPropertyRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant TPropertyRowsModel::data(const QModelIndex& index, int role) const {
  const TPropertyItem* item = Row(index.row());
  if (!item) return {};
  const bool title = index.column() == 0;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Both roles give the same text, so the editor opens with exactly what the cell shows.
      return title ? TitleText(*item) : ToQ(item->ValueText());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(
          CellAlignment(title ? item->TitleAlignment : item->ValueAlignment));
    default:
      return {};
  }
}

QVariant TPropertyRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return Tr(section == 0 ? RS::rsuipropcolumn : RS::rsuivaluecolumn);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

Qt::ItemFlags TPropertyRowsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Every value cell opens the editor; the descriptor decides what it takes.
  if (index.column() == 1) result |= Qt::ItemIsEditable;
  return result;
}

// ---- the frame

TfrmMObjectProperties::TfrmMObjectProperties(QWidget* owner) : TfrmCustomMObject(owner) {
  setObjectName("frmMObjectProperties");
  resize(439, 340);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  drgObjProperties = new QTableView(this);
  drgObjProperties->setObjectName("drgObjProperties");
  drgObjProperties->setFrameShape(QFrame::NoFrame);
  model_ = new TPropertyRowsModel(this);
  model_->SetRows(&rows_);
  drgObjProperties->setModel(model_);
  drgObjProperties->setItemDelegate(new TPropertyDelegate(this));
  drgObjProperties->verticalHeader()->hide();
  drgObjProperties->verticalHeader()->setDefaultSectionSize(26);
  drgObjProperties->horizontalHeader()->setDefaultSectionSize(200);
  drgObjProperties->horizontalHeader()->setStretchLastSection(true);
  drgObjProperties->setSelectionMode(QAbstractItemView::SingleSelection);
  drgObjProperties->setEditTriggers(
      QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
      QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  drgObjProperties->setTabKeyNavigation(true);
  drgObjProperties->setWordWrap(true);
  // Mouse presses on the cells arrive at the viewport, not at the table, so the filter has to sit
  // there.
  drgObjProperties->viewport()->installEventFilter(this);
  layout->addWidget(drgObjProperties, 1);

  gbComment = new QGroupBox(this);
  gbComment->setObjectName("gbComment");
  gbComment->setFixedHeight(105);
  auto* commentLayout = new QVBoxLayout(gbComment);
  mComment = new QPlainTextEdit(gbComment);
  mComment->setObjectName("mComment");
  commentLayout->addWidget(mComment);
  layout->addWidget(gbComment);
  TTextBinder::Of(this)
      .Text(gbComment, RS::rsuicommentgroup)
      // The column titles are the model's: it is told they changed.
      .Computed([this] { model_->headerDataChanged(Qt::Horizontal, 0, 1); });
}

// The model is a child object and outlives rows_, which goes with the members before the QObject
// base deletes its children; once detached, it has no rows to read.
TfrmMObjectProperties::~TfrmMObjectProperties() { model_->SetRows(nullptr); }

void TfrmMObjectProperties::LoadFromObject(TMObject* /*object*/) { FillProperties(); }

void TfrmMObjectProperties::FillProperties() {
  if (!propertyList_) propertyList_ = std::make_unique<TPropertyList>();
  // The model lets go first, because the pointers in rows_ must not be read once the list is
  // cleared. ShowRows attaches it again, with or without an object.
  model_->SetRows(nullptr);
  propertyList_->Clear();
  rows_.clear();
  if (TMObject* object = EditedObject()) {
    object->DefineProperties(kGridMode, 0, *propertyList_);
    BuildRows();
  }
  ShowRows();
}

void TfrmMObjectProperties::ShowRows() {
  model_->SetRows(&rows_);
  drgObjProperties->setVisible(!rows_.empty());
}

std::size_t TfrmMObjectProperties::InsertSubRows(TPropertyItem& item, std::size_t at) {
  // A list made earlier is kept, and with it the Expanded flags of the sub-descriptors.
  if (!item.SubProperties) item.FillSubProperties(kGridMode, 0);
  if (!item.SubProperties) return at;
  for (std::size_t i = 0; i < item.SubProperties->Count(); ++i) {
    TPropertyItem& sub = item.SubProperties->Item(i);
    sub.Level = item.Level + 1;
    // The iterator is taken anew each time because insert may reallocate. Example: the subs A and
    // B of row 2 start at 3; if A is unfolded with one sub of its own, A lands at 3, its sub at 4,
    // B at 5, and 6 is returned.
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at++), &sub);
    if (sub.IsExpandable() && sub.Expanded) at = InsertSubRows(sub, at);
  }
  return at;
}

void TfrmMObjectProperties::BuildRows() {
  rows_.clear();
  // Depth first; levels stay as they are.
  auto append = [this](auto&& self, TPropertyItem& item) -> void {
    // A descriptor comes directly before its sub-rows, the order ToggleRow relies on to find where
    // they end.
    rows_.push_back(&item);
    if (!item.IsExpandable() || !item.Expanded) return;
    item.FillSubProperties(kGridMode, 0);
    if (!item.SubProperties) return;
    for (std::size_t i = 0; i < item.SubProperties->Count(); ++i)
      self(self, item.SubProperties->Item(i));
  };
  for (std::size_t i = 0; i < propertyList_->Count(); ++i)
    append(append, propertyList_->Item(i));

  TMObject* object = EditedObject();
  const bool hasComment = object && object->MClass()->HasComment();
  gbComment->setVisible(hasComment);
  mComment->setPlainText(hasComment ? ToQ(object->GetComment()) : QString());
}

void TfrmMObjectProperties::ToggleRow(int row) {
  TPropertyItem* item = model_->Row(row);
  if (!item || !item->IsExpandable()) return;
  const std::size_t at = static_cast<std::size_t>(row) + 1;
  if (item->Expanded) {
    // The sub-rows are the run of deeper levels after the row. With levels 0, 1, 2, 1, 0, folding
    // row 0 gives at = 1 and end = 4, so three rows go.
    std::size_t end = at;
    while (end < rows_.size() && rows_[end]->Level > item->Level)
      ++end;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                rows_.begin() + static_cast<std::ptrdiff_t>(end));
    // Only this flag changes; unfolded sub-descriptors keep theirs, so they come back unfolded
    // next time.
    item->Expanded = false;
  } else {
    InsertSubRows(*item, at);
    item->Expanded = true;
  }
  model_->Reset();
  // Selected again because a model reset clears the selection.
  drgObjProperties->selectRow(row);
}

bool TfrmMObjectProperties::SetRowText(int row, const QString& text) {
  TPropertyItem* item = model_->Row(row);
  if (!item) return false;
  try {
    // Only EConvertError counts as a text the value cannot take; other exceptions pass to the
    // caller.
    item->SetValueText(FromQ(text));
  } catch (const EConvertError&) {
    return false;
  }
  // With AutoApply on, each accepted change of the text goes on to ApplyObject, not just the
  // finished value.
  if (AutoApply()) ApplyObject();
  return true;
}

bool TfrmMObjectProperties::eventFilter(QObject* watched, QEvent* event) {
  if (watched == drgObjProperties->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    const QModelIndex index = drgObjProperties->indexAt(press->position().toPoint());
    // A press in the title column selects the row and folds or unfolds it.
    if (index.isValid() && index.column() == 0) {
      // Selected here because ToggleRow returns early, without selecting, for a row that cannot
      // unfold. Returning true afterwards keeps the press from the table.
      drgObjProperties->selectRow(index.row());
      ToggleRow(index.row());
      return true;
    }
  }
  return TfrmCustomMObject::eventFilter(watched, event);
}

void TfrmMObjectProperties::SaveToObject() {
  TMObject* object = EditedObject();
  if (object && propertyList_) {
    object->ApplyProperties(*propertyList_);
    if (object->MClass()->HasComment()) object->SetComment(FromQ(mComment->toPlainText()));
  }
  // The callback runs even when nothing was stored, so it has to accept a null object.
  if (OnObjectChanged) OnObjectChanged(object);
}

}  // namespace korvel::ui
