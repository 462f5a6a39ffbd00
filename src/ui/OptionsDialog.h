// TfmOptions: the options dialog. The option items as a tree of pages on the left, the page
// of the selected item on the right; pages are made when first shown. OK stores every page
// that was shown into its item and saves the XML settings files; Cancel stores nothing.
#pragma once

#include "ui/OkCancelDialog.h"

class QFrame;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace korvel {
class TOptionItem;
class TOptions;
}  // namespace korvel

namespace korvel::ui {

class TfrmOptionItem;

class TfmOptions : public TfmOkCancelDialog {
  Q_OBJECT

 public:
  // The dialog over the options root of the program (the class factory's).
  Q_INVOKABLE explicit TfmOptions(QWidget* owner);
  // The dialog over another options root (tests).
  TfmOptions(QWidget* owner, TOptions* root);

  // The code of the page shown when the dialog was last closed (0 before the first time).
  static int LastOptionsPage;

  virtual void AfterFillPages() {}
  virtual void BeforeSaveOptions() {}
  virtual void AfterSaveOptions() {}
  // Shows the page of the node's item (made on first use); none does nothing.
  virtual void ShowPage(QTreeWidgetItem* node);
  // Shows the page of the item with the code, without moving the tree's selection.
  void SelectPage(int code);

  TOptionItem* CurrentItem() const { return currentItem_; }
  TfrmOptionItem* CurrentFrame() const { return currentFrame_; }

  void done(int result) override;

 protected:
  // OK: every shown page stores into its item, then the XML settings files are saved.
  void Apply() override;

 private:
  void Build();
  void FillPages();
  void AddNode(TOptionItem& item, QTreeWidgetItem* parent);
  // Puts the page shown into the panel's layout (once).
  void FitFrame();
  QTreeWidgetItem* NodeOf(const TOptionItem* item) const;

  TOptions* root_ = nullptr;
  TOptionItem* currentItem_ = nullptr;
  TfrmOptionItem* currentFrame_ = nullptr;
  QVBoxLayout* pageLayout_ = nullptr;

 private:
  // The controls; tests reach them by their object names.
  QTreeWidget* tvPages = nullptr;
  QFrame* pnlPages = nullptr;
};

}  // namespace korvel::ui
