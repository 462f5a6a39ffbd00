/*
 * Runs one tree widget through one or two steps. With a class list alone, the entries are classes
 * and OK takes the current one. With sub-item lists, the entries are first lists; NextClick
 * remembers the chosen list and refills the same widget with its classes, and PrevClick goes back.
 * SetSubItemLists must be called before the dialog executes, because BeforeExecute decides the
 * form from lists_. SelectedClass and SelectedList give the result.
 */
#include "ui/ClassSelect.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/ClassList.h"
#include "model/ObjectList.h"
#include "ui/Images.h"
#include "ui/TextBinder.h"
#include "ui/TextKinds.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

// Entry data: a class (class entries) or a sub-item list (list entries).
constexpr int kClassRole = Qt::UserRole;
// The two kinds of entry use separate roles, so asking an entry for the kind it does not hold
// gives a null pointer instead of a wrongly typed one.
constexpr int kListRole = Qt::UserRole + 1;

}  // namespace

TfmClassSelect::TfmClassSelect(QWidget* owner) : TfmOkCancelDialog(owner, "fmClassSelect") {
  resize(682, 360);
  lvClassList = new QTreeWidget(this);
  lvClassList->setObjectName("lvClassList");
  lvClassList->setColumnCount(1);
  lvClassList->setRootIsDecorated(false);
  lvClassList->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvClassList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvClassList->header()->resizeSection(0, 200);
  lvClassList->setIconSize(TdmImages::ilTreeObjects.Size);
  ClientLayout()->addWidget(lvClassList);
  connect(lvClassList, &QTreeWidget::itemDoubleClicked, this, [this] { DoubleClick(); });

  // "<<" and ">>" stand left of OK.
  auto* bar = static_cast<QHBoxLayout*>(pnlControl->layout());
  btPrev = new QPushButton(pnlControl);
  btPrev->setObjectName("btPrev");
  btNext = new QPushButton(pnlControl);
  btNext->setObjectName("btNext");
  for (QPushButton* button : {btPrev, btNext}) {
    button->setMinimumSize(90, 31);
    button->setAutoDefault(false);
  }
  // Both buttons are inserted at the current index of OK, which moves right each time, so the
  // order becomes "<<", ">>", OK.
  bar->insertWidget(bar->indexOf(btOk), btPrev);
  bar->insertWidget(bar->indexOf(btOk), btNext);
  connect(btNext, &QPushButton::clicked, this, &TfmClassSelect::NextClick);
  connect(btPrev, &QPushButton::clicked, this, &TfmClassSelect::PrevClick);
  btPrev->setText("<<");  // the same in every language
  btNext->setText(">>");
  btPrev->hide();
  btNext->hide();
  TTextBinder::Of(this)
      .WindowTitle(this, RS::rsuiclassselectcaption)
      .Headers(lvClassList, {RS::rsuiclasscolumn});
}

void TfmClassSelect::AddClassEntry(TBObjectClass cls) {
  auto mcls = static_cast<TMObjectClass>(cls);
  auto* entry = new QTreeWidgetItem(lvClassList, {TextTemplate(mcls, TCommandKind::DefaultName)});
  entry->setIcon(0, TdmImages::ilTreeObjects.Icon(mcls->ImageIndex()));
  entry->setData(0, kClassRole, QVariant::fromValue(static_cast<const void*>(cls)));
}

void TfmClassSelect::SelectFirst() {
  if (QTreeWidgetItem* first = lvClassList->topLevelItem(0)) lvClassList->setCurrentItem(first);
}

void TfmClassSelect::SetClassList(const TBObjectClassList& classes) {
  classes_ = &classes;
  lvClassList->clear();
  for (std::size_t i = 0; i < classes.Count(); ++i) {
    TBObjectClass cls = classes.Item(i);
    // AddClassEntry casts to TMObjectClass without a check, so null entries and classes outside
    // TMObject must be dropped here.
    if (cls && cls->InheritsFrom(TMObject::StaticClass())) AddClassEntry(cls);
  }
  SelectFirst();
}

void TfmClassSelect::SetSubItemLists(const TMSubItemList& lists) {
  // The address is kept and PrevClick reads the lists again through it, so the caller's object
  // must live as long as the dialog is in use.
  lists_ = &lists;
  lvClassList->clear();
  for (std::size_t i = 0; i < lists.Count(); ++i) {
    TMObject* list = lists.Item(i);
    auto* entry = new QTreeWidgetItem(lvClassList, {DisplayText(*list, TDisplayKind::Node)});
    entry->setIcon(0, TdmImages::ilTreeObjects.Icon(list->MClass()->ImageIndex()));
    // The pointer is stored as void* made from TMObject*, and NextClick must cast it back to that
    // same type before its dynamic_cast.
    entry->setData(0, kListRole, QVariant::fromValue(static_cast<void*>(list)));
  }
  SelectFirst();
}

// Also gives none while the first step is showing, since list entries carry no class data.
TBObjectClass TfmClassSelect::SelectedClass() const {
  QTreeWidgetItem* entry = lvClassList->currentItem();
  if (!entry || !entry->isSelected()) return nullptr;
  return static_cast<TBObjectClass>(entry->data(0, kClassRole).value<const void*>());
}

// Keeps exactly one of ">>" and OK enabled and default, so Enter goes forward in the first step
// and confirms in the second.
void TfmClassSelect::SetStepButtons(bool secondStep) {
  btPrev->setEnabled(secondStep);
  btNext->setEnabled(!secondStep);
  btNext->setDefault(!secondStep);
  btOk->setEnabled(secondStep);
  btOk->setDefault(secondStep);
}

void TfmClassSelect::BeforeExecute() {
  twoStep_ = lists_ != nullptr;
  btPrev->setVisible(twoStep_);
  btNext->setVisible(twoStep_);
  if (twoStep_) {
    SetStepButtons(false);
  } else {
    btOk->setEnabled(true);
    btOk->setDefault(true);
  }
}

// A list that needs a choice shows its classes and waits. A list with one fixed item class gets a
// single selected entry and the dialog confirms itself, so the user sees no second step.
void TfmClassSelect::NextClick() {
  QTreeWidgetItem* entry = lvClassList->currentItem();
  auto* list = entry && entry->isSelected()
                   ? static_cast<TMObject*>(entry->data(0, kListRole).value<void*>())
                   : nullptr;
  if (list) selectedList_ = dynamic_cast<TMObjectList*>(list);
  if (selectedList_ && selectedList_->NeedsClassChoice()) {
    SetClassList(selectedList_->ItemClasses());
  } else {
    lvClassList->clear();
    if (!selectedList_ || !selectedList_->ItemClass()) return;
    AddClassEntry(selectedList_->ItemClass());
    SelectFirst();
    // OK is disabled during the first step and click() does nothing on a disabled button, so the
    // step must change before the click.
    SetStepButtons(true);
    btOk->click();
    return;
  }
  SetStepButtons(true);
}

void TfmClassSelect::PrevClick() {
  if (lists_) SetSubItemLists(*lists_);
  SetStepButtons(false);
}

// A double click acts like the button that leads on from the current step: ">>" while it is
// enabled in the two-step form, otherwise OK.
void TfmClassSelect::DoubleClick() {
  if (twoStep_ && btNext->isEnabled())
    btNext->click();
  else
    btOk->click();
}

}  // namespace korvel::ui
