// Small classes and helpers for the windows' tests: managed objects to edit, a recorder of
// the message boxes shown, and a scripted runner for the dialogs.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/MObject.h"
#include "ui/MessageBoxes.h"
#include "ui/OkCancelDialog.h"

namespace korvel::ui {
class TfrmMObjTreeView;
}

namespace korvel::uitest {

// Shows `widget`, saves its picture as build/screenshots/NAME-LANGUAGE.png, hides it again.
void SaveScreenshot(QWidget& widget, const QString& name, const std::string& language);

// A managed object with a number and, in the grid's mode, an object-valued child.
class TGridNode : public TMObject {
  KORVEL_CLASS(TGridNode, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71001; }
  static std::string TextTemplate(TMObjectClass self, int kind) {
    return kind == 0 ? "Узел " : TMObject::TextTemplate(self, kind);
  }
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  void AssignFields(TBObject* source) override;
  // A chain of `depth` children below this node.
  void Grow(int depth);
  TGridNode* Child() const { return child_.get(); }

  std::int32_t number = 0;

 private:
  std::unique_ptr<TGridNode> child_;
};

// An object without any property in the grid's mode.
class TBareNode : public TMObject {
  KORVEL_CLASS(TBareNode, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71002; }
  void DefineProperties(std::uint16_t, std::int32_t, TPropertyList&) override {}
};

// A list of TGridNode; `choice` adds the class list the user picks from.
class TNodeList : public TMObjectList {
  KORVEL_CLASS(TNodeList, TMObjectList)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71003; }
  static std::string TextTemplate(TMObjectClass self, int kind) {
    return kind == 0 ? "Список узлов " : TMObjectList::TextTemplate(self, kind);
  }

 protected:
  void Create(TBObject* owner) override {
    inherited::Create(owner);
    SetItemClass(TGridNode::StaticClass());
  }
};

// A managed object with two sub-item lists: nodes (one fixed class) and a list that offers
// a choice of classes.
class TTwoLists : public TMObject {
  KORVEL_CLASS(TTwoLists, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71004; }
  TNodeList* Nodes() { return static_cast<TNodeList*>(SubItemLists()->Item(0)); }
  TNodeList* Mixed() { return static_cast<TNodeList*>(SubItemLists()->Item(1)); }

 protected:
  void Create(TBObject* owner) override;
};

// A managed object that uses no sub-item lists.
class TNoLists : public TMObject {
  KORVEL_CLASS(TNoLists, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71005; }
  static bool UsesSubItemLists(TMObjectClass) { return false; }
};

// A managed object that uses sub-item lists but has none.
class TEmptyLists : public TMObject {
  KORVEL_CLASS(TEmptyLists, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71006; }
};

// Answers every message box with `answer` and records the texts, for one test.
class MessageLog {
 public:
  explicit MessageLog(ui::TMsgAnswer answer = ui::TMsgAnswer::Ok);
  ~MessageLog();
  std::vector<QString> texts;

 private:
  ui::TMsgResponder previous_;
};

// Runs every dialog through `script` instead of showing it, for one test.
class DialogScript {
 public:
  using Step = std::function<int(ui::TfmOkCancelDialog&)>;
  explicit DialogScript(Step step);
  ~DialogScript();
  std::vector<QString> shown;  // the class names of the dialogs run, in order

 private:
  ui::TDialogRunner previous_;
};

// The dialog's result after clicking its OK or Cancel button.
int ClickOk(ui::TfmOkCancelDialog& dialog);
int ClickCancel(ui::TfmOkCancelDialog& dialog);

// The window, frame or dialog a test looks into: an object, a pointer or an owning pointer.
inline const QObject* ObjectOf(const QObject& owner) { return &owner; }
inline const QObject* ObjectOf(const QObject* owner) { return owner; }
template <class T>
const QObject* ObjectOf(const std::unique_ptr<T>& owner) {
  return owner.get();
}

// The control of type T named `name` inside `owner` (a widget, action or menu, at any
// depth); a test that asks for one the window does not have fails there.
template <class T, class Owner>
T* Child(const Owner& owner, const char* name) {
  T* found = ObjectOf(owner)->template findChild<T*>(QString::fromLatin1(name));
  if (!found) throw std::logic_error(std::string("no control named ") + name);
  return found;
}

// The object tree of a document window (one built on TfmCustomMultiWin).
template <class Owner>
ui::TfrmMObjTreeView& RootTree(const Owner& window) {
  return *Child<ui::TfrmMObjTreeView>(window, "frmRootTreeView");
}

// Switches the texts to a language of the repository's catalogues and tells the windows.
void UseLanguage(const std::string& code);

// A row of an object tree as the user sees it: its text, its rows, whether it is open, where
// it is drawn. Two rows are equal when they are the same row of the model; an invalid one
// equals nullptr.
class TreeRow {
 public:
  TreeRow() = default;
  TreeRow(const ui::TfrmMObjTreeView* frame, QModelIndex index) : frame_(frame), index_(index) {}
  const TreeRow* operator->() const { return this; }
  QString text(int column = 0) const;
  int childCount() const;
  TreeRow child(int row) const;
  bool isExpanded() const;
  QRect rect() const;
  const QModelIndex& index() const { return index_; }
  bool operator==(const TreeRow& other) const { return index_ == other.index_; }
  bool operator==(std::nullptr_t) const { return !index_.isValid(); }

 private:
  const ui::TfrmMObjTreeView* frame_ = nullptr;
  QModelIndex index_;
};

// The row of the object in the frame's tree (an invalid row when it has none).
TreeRow RowOf(const ui::TfrmMObjTreeView& frame, const TMObject* object);
// The top rows of the frame's tree.
int TopRowCount(const ui::TfrmMObjTreeView& frame);
TreeRow TopRow(const ui::TfrmMObjTreeView& frame, int row);

}  // namespace korvel::uitest
