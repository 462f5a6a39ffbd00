// TfmClassSelect: the dialog "Создать новый объект", where the user picks the class of a new
// object, either from a list of classes (one step) or first the sub-item list that will hold
// the object and then its class (two steps).
#pragma once

#include "model/BObject.h"
#include "ui/OkCancelDialog.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace korvel {
class TBObjectClassList;
class TMSubItemList;
class TMObjectList;
}  // namespace korvel

namespace korvel::ui {

class TfmClassSelect : public TfmOkCancelDialog {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfmClassSelect(QWidget* owner);

  // One step: an entry per class that derives from TMObject, in order; the first is selected.
  void SetClassList(const TBObjectClassList& classes);
  // Two steps: an entry per sub-item list; the first is selected.
  void SetSubItemLists(const TMSubItemList& lists);

  // The class of the selected entry, or none.
  TBObjectClass SelectedClass() const;
  // The sub-item list chosen in the first step (two steps only), or none.
  TMObjectList* SelectedList() const { return selectedList_; }
  bool TwoStep() const { return twoStep_; }

  // ">>" and "<<" of the two-step form.
  void NextClick();
  void PrevClick();

 protected:
  void BeforeExecute() override;

 private:
  void FillLists();
  void AddClassEntry(TBObjectClass cls);
  void SelectFirst();
  void DoubleClick();
  void SetStepButtons(bool secondStep);

  const TBObjectClassList* classes_ = nullptr;
  const TMSubItemList* lists_ = nullptr;
  TMObjectList* selectedList_ = nullptr;
  bool twoStep_ = false;

 private:
  // The controls; tests reach them by their object names.
  QTreeWidget* lvClassList = nullptr;
  QPushButton* btPrev = nullptr;
  QPushButton* btNext = nullptr;
};

}  // namespace korvel::ui
