/*
 * Turns an option tree into a tree of pages and writes the pages back on OK. Construction builds
 * the controls, adds a node per visible item and shows a page; after that a change of the tree's
 * current node leads to ShowPage, which reuses the page linked to the item or has the form manager
 * make one. Apply finds the pages through the items' links, not through the tree. Nodes and
 * currentItem_ hold plain pointers, so the options root has to live as long as the dialog uses it.
 */
#include "ui/OptionsDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "settings/MClassFactory.h"
#include "settings/Options.h"
#include "ui/FormManager.h"
#include "ui/Images.h"
#include "ui/OptionFrames.h"
#include "ui/TextBinder.h"
#include "ui/TextKinds.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

constexpr int kItemRole = Qt::UserRole;

// The cast from void* is valid because AddNode stores the pointer as a TOptionItem. A null node
// gives null.
TOptionItem* ItemOf(const QTreeWidgetItem* node) {
  return node ? static_cast<TOptionItem*>(node->data(0, kItemRole).value<void*>()) : nullptr;
}

// Runs `f` on the item and, depth first, on its descendants.
template <class F>
void ForEachItem(TOptionItem& item, F&& f) {
  f(item);
  for (const auto& child : item.Children())
    ForEachItem(*child, f);
}

// Runs `f` on every item the dialog shows pages for: the machine root's items, then the
// user's (the root itself has no page).
template <class F>
void ForEachPageItem(TOptions& root, F&& f) {
  for (const auto& child : root.Children())
    ForEachItem(*child, f);
  ForEachItem(root.UserOptions(), f);
}

}  // namespace

// Shared by all dialogs of the process, so a new one reopens the last page. SelectPage ignores 0
// and -1, which leaves the first page showing.
int TfmOptions::LastOptionsPage = 0;

TfmOptions::TfmOptions(QWidget* owner) : TfmOptions(owner, Options()) {}

TfmOptions::TfmOptions(QWidget* owner, TOptions* root)
    : TfmOkCancelDialog(owner, "fmOptions"), root_(root) {
  resize(700, 489);
  Build();
  FillPages();
}

void TfmOptions::Build() {
  auto* row = new QHBoxLayout();
  tvPages = new QTreeWidget(this);
  tvPages->setObjectName("tvPages");
  tvPages->setFixedWidth(206);
  tvPages->setHeaderHidden(true);
  tvPages->setFrameShape(QFrame::NoFrame);
  tvPages->setIndentation(21);
  tvPages->setIconSize(TdmImages::ilOptions.Size);
  tvPages->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(tvPages, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { ShowPage(node); });
  pnlPages = new QFrame(this);
  pnlPages->setObjectName("pnlPages");
  pnlPages->setFrameShape(QFrame::Panel);
  pnlPages->setFrameShadow(QFrame::Sunken);
  // The page shown fills the panel; the hidden ones take no room.
  pageLayout_ = new QVBoxLayout(pnlPages);
  pageLayout_->setContentsMargins(4, 4, 4, 4);
  row->addWidget(tvPages);
  row->addWidget(pnlPages, 1);
  ClientLayout()->addLayout(row, 1);
  TTextBinder::Of(this)
      .WindowTitle(this, RS::rsuioptionscaption)
      // Computed: the tree's entries are the items' titles.
      .Computed([this] {
        for (QTreeWidgetItemIterator it(tvPages); *it; ++it)
          if (TOptionItem* item = ItemOf(*it)) (*it)->setText(0, Title(*item, TTitleKind::Tree));
      });
}

void TfmOptions::AddNode(TOptionItem& item, QTreeWidgetItem* parent) {
  // A hidden item takes its whole subtree with it, even children that would show themselves.
  if (!item.ShowInDialog()) return;
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvPages);
  node->setText(0, Title(item, TTitleKind::Tree));
  node->setIcon(0, TdmImages::ilOptions.Icon(item.ImageIndex()));
  node->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(&item)));
  for (const auto& child : item.Children())
    AddNode(*child, node);
  if (node->childCount() > 0) node->setExpanded(true);
}

void TfmOptions::FillPages() {
  tvPages->clear();
  if (!root_) return;
  {
    // Keeps currentItemChanged from reaching ShowPage, and so from making pages, while the tree is
    // half filled.
    const QSignalBlocker quiet(tvPages);
    for (const auto& child : root_->Children())
      AddNode(*child, nullptr);
    AddNode(root_->UserOptions(), nullptr);
  }
  AfterFillPages();
  if (!tvPages->currentItem() && tvPages->topLevelItemCount() > 0) {
    QTreeWidgetItem* first = tvPages->topLevelItem(0);
    ShowPage(first);
    first->setExpanded(true);
  }
  SelectPage(LastOptionsPage);
}

QTreeWidgetItem* TfmOptions::NodeOf(const TOptionItem* item) const {
  for (QTreeWidgetItemIterator it(tvPages); *it; ++it)
    if (ItemOf(*it) == item) return *it;
  return nullptr;
}

void TfmOptions::FitFrame() {
  // indexOf is below 0 only for a page not yet in the layout, so showing a page again does not add
  // it twice.
  if (currentFrame_ && pageLayout_->indexOf(currentFrame_) < 0)
    pageLayout_->addWidget(currentFrame_, 1);
}

void TfmOptions::ShowPage(QTreeWidgetItem* node) {
  if (!node) return;
  // The page shown so far stays alive and linked to its item, out of sight.
  if (currentFrame_) currentFrame_->hide();
  // Cleared before the item is checked, so a node without an item leaves no stale frame behind.
  currentFrame_ = nullptr;
  currentItem_ = ItemOf(node);
  if (!currentItem_) return;
  if (auto* page = dynamic_cast<TfrmOptionItem*>(currentItem_->Page())) {
    currentFrame_ = page;
  } else {
    currentFrame_ = ActiveFormManager().CreateOptionFrame(*currentItem_, pnlPages, pnlPages);
  }
  FitFrame();
  if (currentFrame_) currentFrame_->show();
}

void TfmOptions::SelectPage(int code) {
  if (code <= 0 || !root_) return;
  if (currentItem_ && currentItem_->OptionCode() == code) return;
  // The page may be one of the machine's items or one of the user's (the language page).
  TOptionItem* item = nullptr;
  auto find = [&](TOptionItem& candidate) {
    // The first match wins: if a code occurs twice, the machine's item comes before the user's.
    if (!item && candidate.OptionCode() == code) item = &candidate;
  };
  ForEachPageItem(*root_, find);
  // An item under a hidden parent has no node; NodeOf then gives null and ShowPage does nothing.
  if (item && item->ShowInDialog()) ShowPage(NodeOf(item));
}

void TfmOptions::Apply() {
  if (!root_) return;
  auto save = [](TOptionItem& item) {
    if (auto* page = dynamic_cast<TfrmOptionItem*>(item.Page())) page->SaveItem();
  };
  // An item without a linked page is passed over and keeps its values. Both hooks run after the
  // pages have stored and before the files are written.
  ForEachPageItem(*root_, save);
  BeforeSaveOptions();
  AfterSaveOptions();
  root_->SaveXMLFiles();
}

void TfmOptions::done(int result) {
  TfmOkCancelDialog::done(result);
  // The base may refuse to close, so the page is remembered only once Closed() confirms it.
  if (Closed()) LastOptionsPage = currentItem_ ? currentItem_->OptionCode() : -1;
}

}  // namespace korvel::ui
