#include "UiTestUtil.h"

#include <gtest/gtest.h>
#include <QDir>

#include <QPushButton>
#include <QTreeView>

#include "settings/Translations.h"
#include "ui/ObjTreeModel.h"
#include "ui/ObjTreeView.h"
#include "ui/UiText.h"

namespace korvel::uitest {

void SaveScreenshot(QWidget& widget, const QString& name, const std::string& language) {
  const QString folder = QString(KORVEL_BINARY_DIR) + "/screenshots";
  QDir().mkpath(folder);
  widget.show();
  const QString path = folder + "/" + name + "-" + QString::fromStdString(language) + ".png";
  EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
  widget.hide();
}

KORVEL_DEFINE_CLASS(TGridNode)
KORVEL_DEFINE_CLASS(TBareNode)
KORVEL_DEFINE_CLASS(TNodeList)
KORVEL_DEFINE_CLASS(TTwoLists)
KORVEL_DEFINE_CLASS(TNoLists)
KORVEL_DEFINE_CLASS(TEmptyLists)

void TGridNode::DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  list.Add<TPropertyInt>(pcUserCode + 1, &number, "Number", "номер");
  // The child row exists only in mode 7 and only when there is a child. The item gets a bare
  // pointer; child_ remains the owner.
  if (mode == 7 && child_) {
    auto item = std::make_unique<TPropertyItem>(tcNoObject, pcUserCode + 2, "Child", "дочерний");
    list.Add(std::move(item))->SetObject(child_.get());
  }
}

void TGridNode::AssignFields(TBObject* source) {
  inherited::AssignFields(source);
  auto* node = As<TGridNode>(source);
  if (!node) return;
  number = node->number;
  // Dropping the old child first means a source without one leaves none here. The recursion below
  // copies the source's chain node by node, so the two objects share nothing.
  child_.reset();
  if (node->child_) {
    child_ = NewObject<TGridNode>(nullptr);
    child_->AssignFields(node->child_.get());
  }
}

// Replaces any child already there. With number 5, Grow(2) gives a child numbered 6 and a
// grandchild numbered 7.
void TGridNode::Grow(int depth) {
  if (depth <= 0) return;
  child_ = NewObject<TGridNode>(nullptr);
  child_->number = number + 1;
  child_->Grow(depth - 1);
}

void TTwoLists::Create(TBObject* owner) {
  inherited::Create(owner);
  // The order of the two Add calls matters: Nodes() reads item 0 and Mixed() reads item 1.
  SubItemLists()->Add(NewObject<TNodeList>(this));
  auto mixed = NewObject<TNodeList>(this);
  mixed->ItemClasses().Add(TGridNode::StaticClass());
  mixed->ItemClasses().Add(TBareNode::StaticClass());
  SubItemLists()->Add(std::move(mixed));
}

MessageLog::MessageLog(ui::TMsgAnswer answer) {
  previous_ = ui::SetMsgResponder([this, answer](ui::TMsgKind, const QString& text) {
    texts.push_back(text);
    return answer;
  });
}

MessageLog::~MessageLog() { ui::SetMsgResponder(std::move(previous_)); }

DialogScript::DialogScript(Step step) {
  previous_ = ui::SetDialogRunner([this, step = std::move(step)](ui::TfmOkCancelDialog& dialog) {
    shown.push_back(QString::fromLatin1(dialog.metaObject()->className()));
    return step(dialog);
  });
}

DialogScript::~DialogScript() { ui::SetDialogRunner(std::move(previous_)); }

int ClickOk(ui::TfmOkCancelDialog& dialog) {
  Child<QPushButton>(dialog, "btOk")->click();
  // A dialog that refused OK is still open, and that counts as Rejected whatever its result holds.
  return dialog.Closed() ? dialog.result() : QDialog::Rejected;
}

int ClickCancel(ui::TfmOkCancelDialog& dialog) {
  Child<QPushButton>(dialog, "btCancel")->click();
  return dialog.result();
}

void UseLanguage(const std::string& code) {
  SetLanguage(code, {std::string(KORVEL_SOURCE_DIR) + "/locale"});
  ui::NotifyLanguageChanged();
}

QString TreeRow::text(int) const { return index_.data().toString(); }

// To a Qt model an invalid parent means the root, so without the check an invalid row would report
// the number of top rows.
int TreeRow::childCount() const { return index_.isValid() ? frame_->Model()->rowCount(index_) : 0; }

TreeRow TreeRow::child(int row) const {
  return TreeRow(frame_, frame_->Model()->index(row, 0, index_));
}

bool TreeRow::isExpanded() const {
  return Child<QTreeView>(frame_, "tvMObjTree")->isExpanded(index_);
}

QRect TreeRow::rect() const { return Child<QTreeView>(frame_, "tvMObjTree")->visualRect(index_); }

TreeRow RowOf(const ui::TfrmMObjTreeView& frame, const TMObject* object) {
  return TreeRow(&frame, frame.FindNode(object));
}

int TopRowCount(const ui::TfrmMObjTreeView& frame) { return frame.Model()->rowCount(); }

TreeRow TopRow(const ui::TfrmMObjTreeView& frame, int row) {
  return TreeRow(&frame, frame.Model()->index(row, 0));
}

}  // namespace korvel::uitest
