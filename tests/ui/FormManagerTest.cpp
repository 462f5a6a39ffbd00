// The form manager: which dialog serves which object, and the creation of new objects with
// the class dialog, the default name, the editor and the insertion into a container.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "UiTestUtil.h"
#include "model/LightObject.h"
#include "model/ObjectList.h"
#include "ui/ClassSelect.h"
#include "ui/FormManager.h"
#include "ui/MObjectEditor.h"
#include "ui/PropertyDialog.h"

namespace korvel::uitest {
namespace {

using ui::TfmClassSelect;
using ui::TFormManager;

// Accepts every dialog; the class dialog with its first entry (or none when `pick` < 0).
int AcceptAll(ui::TfmOkCancelDialog& dialog) { return ClickOk(dialog); }

TEST(FormManager, ListWithOneFixedClassCreatesWithoutClassDialog) {
  struct Case {
    int index;
    int expectedPosition;
  };
  for (const Case& c : {Case{0, 0}, Case{-1, 2}}) {
    auto list = NewObject<TNodeList>();
    list->AddNew();
    list->AddNew();
    DialogScript script(AcceptAll);
    MessageLog log;
    TMObject* made = TFormManager().CreateObject(nullptr, list.get(), nullptr, nullptr, c.index);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassType(), TGridNode::StaticClass());
    EXPECT_EQ(list->IndexOf(made), c.expectedPosition) << "index " << c.index;
    EXPECT_EQ(list->Count(), 3);
    // The editor only: no class dialog, no message.
    EXPECT_EQ(script.shown, std::vector<QString>{"korvel::ui::TfmMObjectEditor"});
    EXPECT_TRUE(log.texts.empty());
    // A unique default name from the class's template.
    EXPECT_EQ(made->GetName().rfind("Узел ", 0), 0u) << made->GetName();
  }
}

TEST(FormManager, ListWithItemClassesAsksForTheClassEvenForOne) {
  auto list = NewObject<TNodeList>();
  list->ItemClasses().Add(TBareNode::StaticClass());
  int entries = -1;
  DialogScript script([&](ui::TfmOkCancelDialog& dialog) {
    if (auto* select = qobject_cast<TfmClassSelect*>(&dialog))
      entries = Child<QTreeWidget>(select, "lvClassList")->topLevelItemCount();
    return ClickOk(dialog);
  });
  TMObject* made = TFormManager().CreateObject(nullptr, list.get(), nullptr, nullptr, -1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(made->ClassType(), TBareNode::StaticClass());
  EXPECT_EQ(script.shown.front(), "korvel::ui::TfmClassSelect");
}

TEST(FormManager, CancelCreatesNothingAndSaysNothing) {
  // Cancel in the class dialog, then Cancel in the editor (the object is freed: ASan).
  for (const char* cancelled : {"korvel::ui::TfmClassSelect", "korvel::ui::TfmMObjectEditor"}) {
    auto list = NewObject<TNodeList>();
    list->ItemClasses().Add(TGridNode::StaticClass());
    DialogScript script([&](ui::TfmOkCancelDialog& dialog) {
      return QString(dialog.metaObject()->className()) == cancelled ? ClickCancel(dialog)
                                                                    : ClickOk(dialog);
    });
    MessageLog log;
    EXPECT_EQ(TFormManager().CreateObject(nullptr, list.get(), nullptr, nullptr, -1), nullptr);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(log.texts.empty()) << cancelled;
  }
}

TEST(FormManager, ParentsWithoutAClassGiveTheirMessages) {
  auto noLists = NewObject<TNoLists>();
  auto emptyLists = NewObject<TEmptyLists>();
  auto light = NewObject<TAObject>();
  struct Case {
    TBObject* parent;
    std::vector<QString> messages;
  };
  const QString noClass = "Не выбран класс создаваемого объекта!";
  const std::vector<Case> cases = {
      {noLists.get(), {"Вложенные списки элементов не используются!", noClass}},
      {emptyLists.get(), {"Список вложенных элементов пустой!", noClass}},
      {light.get(), {"Не правильный тип объекта-контейнера TAObject", noClass}},
      // Nothing at all (the tree's add command with nothing selected): only the last box.
      {nullptr, {noClass}},
  };
  for (const Case& c : cases) {
    DialogScript script(AcceptAll);
    MessageLog log;
    EXPECT_EQ(TFormManager().CreateObject(nullptr, c.parent, nullptr, nullptr, -1), nullptr);
    EXPECT_EQ(log.texts, c.messages);
    EXPECT_TRUE(script.shown.empty());
  }
}

TEST(FormManager, TwoStepChoiceCreatesInTheChosenSubItemList) {
  auto owner = NewObject<TTwoLists>();
  // First step: the second list (it offers two classes); second step: the second class.
  DialogScript script([&](ui::TfmOkCancelDialog& dialog) {
    auto* select = qobject_cast<TfmClassSelect*>(&dialog);
    if (!select) return ClickOk(dialog);
    Child<QTreeWidget>(select, "lvClassList")
        ->setCurrentItem(Child<QTreeWidget>(select, "lvClassList")->topLevelItem(1));
    Child<QPushButton>(select, "btNext")->click();
    Child<QTreeWidget>(select, "lvClassList")
        ->setCurrentItem(Child<QTreeWidget>(select, "lvClassList")->topLevelItem(1));
    return ClickOk(dialog);
  });
  TMObject* made = TFormManager().CreateObject(nullptr, owner.get(), nullptr, nullptr, -1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassType(), TBareNode::StaticClass());
  EXPECT_EQ(owner->Mixed()->IndexOf(made), 0);
  EXPECT_EQ(owner->Nodes()->Count(), 0);
}

TEST(FormManager, ExistingObjectWithoutEditorOpensThePropertyDialog) {
  auto node = NewObject<TGridNode>();
  DialogScript script(ClickCancel);
  EXPECT_FALSE(TFormManager().EditObject(node.get(), nullptr));
  EXPECT_EQ(script.shown, std::vector<QString>{"korvel::ui::TfmMObjectProperties"});
}

}  // namespace
}  // namespace korvel::uitest
