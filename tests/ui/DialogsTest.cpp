// The dialogs: the generic editor, the property dialog and grid, the class selection, the
// remembered sizes, the help button and the language switch on an open dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "UiTestUtil.h"
#include "base/Guid.h"
#include "model/ObjectList.h"
#include "ui/ClassSelect.h"
#include "ui/MObjectEditor.h"
#include "ui/PropertyDialog.h"
#include "ui/PropertyGrid.h"

namespace korvel::uitest {
namespace {

using ui::TfmClassSelect;
using ui::TfmMObjectEditor;
using ui::TfmMObjectProperties;
using ui::TfrmMObjectProperties;

// The caption is worked out again when the new flag changes, since SetIsNew comes after SetObject
// here and the title still has to turn from editing into creation.
TEST(ObjectEditor, CaptionsOfNewAndExistingObjects) {
  auto node = NewObject<TGridNode>();
  node->SetName("пп12");
  TfmMObjectEditor editor(nullptr);
  editor.SetObject(node.get());
  EXPECT_EQ(editor.windowTitle(), "Редактирование пп12");
  editor.SetIsNew(true);
  // The class in words (its display text), not its name in the code.
  EXPECT_EQ(editor.windowTitle(),
            "Создание объекта: " + QString::fromStdString(node->MClass()->TextTemplate(1)));
  // The expected text above is built from TextTemplate(1) itself, so a wrong class text would
  // match on both sides; the literal pins the words.
  EXPECT_EQ(editor.windowTitle(), "Создание объекта: объект");
}

// One editor goes through a refused OK and then an accepted one, so the refusal has to leave both
// the dialog and the typed fields usable.
TEST(ObjectEditor, EmptyNameKeepsTheDialogOpenAndWritesNothing) {
  auto node = NewObject<TGridNode>();
  node->SetName("old");
  node->SetComment("c");
  TfmMObjectEditor editor(nullptr);
  editor.SetObject(node.get());
  MessageLog log;
  Child<QLineEdit>(editor, "edNameObject")->setText("");
  Child<QPlainTextEdit>(editor, "meComment")->setPlainText("typed");
  // Rejected is also the result after Cancel, so it doesn't prove that the dialog stayed open;
  // Closed() on the next line settles that.
  EXPECT_EQ(ClickOk(editor), QDialog::Rejected);
  EXPECT_FALSE(editor.Closed());
  EXPECT_EQ(log.texts, std::vector<QString>{"Не задано имя объекта!"});
  EXPECT_EQ(node->GetName(), "old");
  // The typed comment was acceptable by itself, yet it isn't written either: with an empty name,
  // nothing at all reaches the object.
  EXPECT_EQ(node->GetComment(), "c");

  Child<QLineEdit>(editor, "edNameObject")->setText(" новое ");  // not trimmed
  EXPECT_EQ(ClickOk(editor), QDialog::Accepted);
  EXPECT_EQ(node->GetName(), " новое ");
  // "typed" was entered before the refused OK and not again, so the field kept its text through
  // the refusal.
  EXPECT_EQ(node->GetComment(), "typed");
}

TEST(ObjectEditor, CancelWritesNothing) {
  auto node = NewObject<TGridNode>();
  node->SetName("old");
  TfmMObjectEditor editor(nullptr);
  editor.SetObject(node.get());
  Child<QLineEdit>(editor, "edNameObject")->setText("new");
  EXPECT_EQ(ClickCancel(editor), QDialog::Rejected);
  EXPECT_EQ(node->GetName(), "old");
}

TEST(ObjectEditor, CopiesTheGuidInBracedUpperCase) {
  auto node = NewObject<TGridNode>();
  TfmMObjectEditor editor(nullptr);
  editor.SetObject(node.get());
  Child<QAction>(editor, "miCopyGUID")->trigger();
  const QString text = QApplication::clipboard()->text();
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(text.size(), 38);
  EXPECT_EQ(text, QString::fromStdString(GUIDToString(node->ObjectGUID())));
  EXPECT_EQ(text, text.toUpper());
  EXPECT_TRUE(text.startsWith('{') && text.endsWith('}'));
}

// The rows of a grid as their title texts.
std::vector<QString> Titles(const TfrmMObjectProperties& frame) {
  std::vector<QString> titles;
  // Rows() holds the rows as they are now unfolded, so a toggle changes its length and the
  // positions below the toggled row. Take the titles again after each toggle.
  for (const TPropertyItem* item : frame.Rows())
    titles.push_back(ui::TPropertyRowsModel::TitleText(*item));
  return titles;
}

// Finds the first row whose title ends with `title`, so the indent and fold mark may be left out:
// " [+] дочерний" is found by "дочерний" and by "[+] дочерний". Where several levels have the same
// property, the outermost one above the others wins. Gives -1 when no title matches.
int RowOf(const TfrmMObjectProperties& frame, const QString& title) {
  const auto titles = Titles(frame);
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (titles[i].trimmed().endsWith(title)) return static_cast<int>(i);
  return -1;
}

TEST(PropertyGrid, UnfoldsTwoLevelsAndFoldsBothBack) {
  auto node = NewObject<TGridNode>();
  // The two toggles below need a child to unfold and, inside it, a child of its own.
  node->Grow(2);
  TfrmMObjectProperties frame(nullptr);
  frame.SetObject(node.get());
  const std::size_t top = frame.Rows().size();
  const int child = RowOf(frame, "дочерний");
  // Stops the test on -1, which the cast to std::size_t below would turn into a huge index.
  ASSERT_GE(child, 0);
  EXPECT_EQ(Titles(frame)[static_cast<std::size_t>(child)], " [+] дочерний");

  frame.ToggleRow(child);
  // The outer row now reads "[-] дочерний", so searching with the "[+]" mark passes over it and
  // lands on the nested row of the same name.
  const int grandChild = RowOf(frame, "[+] дочерний");
  ASSERT_GT(grandChild, child);
  frame.ToggleRow(grandChild);
  // A level-2 title starts with 11 blanks.
  const auto unfolded = Titles(frame);
  // "номер" also appears on the outer levels, so RowOf would stop at the first of them; the exact
  // indent picks out the innermost one.
  const auto level2 = std::find_if(unfolded.begin(), unfolded.end(), [](const QString& t) {
    return t.startsWith(QString(11, ' ') + "номер");
  });
  EXPECT_NE(level2, unfolded.end());
  // `child` is still the right index, because unfolding inserts rows below the toggled one.
  EXPECT_EQ(unfolded[static_cast<std::size_t>(child)], " [-] дочерний");

  // Folding the outer row removes both levels; unfolding it brings both back.
  frame.ToggleRow(child);
  EXPECT_EQ(frame.Rows().size(), top);
  frame.ToggleRow(child);
  // Comparing the whole list also checks the inner row's "[-]" mark: its unfolded state was kept
  // while the row itself was gone.
  EXPECT_EQ(Titles(frame), unfolded);
}

TEST(PropertyGrid, HiddenForAnObjectWithoutProperties) {
  auto bare = NewObject<TBareNode>();
  bare->SetComment("заметка");
  TfrmMObjectProperties frame(nullptr);
  frame.SetObject(bare.get());
  // The frame is not shown in this test, so isVisible() would be false for both widgets;
  // isHidden() tells which one was hidden on purpose.
  EXPECT_TRUE(Child<QTableView>(frame, "drgObjProperties")->isHidden());
  EXPECT_FALSE(Child<QGroupBox>(frame, "gbComment")->isHidden());
  EXPECT_EQ(Child<QPlainTextEdit>(frame, "mComment")->toPlainText(), "заметка");
}

TEST(PropertyGrid, TextTheValueCannotTakeLeavesItUnchanged) {
  auto node = NewObject<TGridNode>();
  node->number = 5;
  TfrmMObjectProperties frame(nullptr);
  frame.SetObject(node.get());
  const int row = RowOf(frame, "номер");
  // "5x" begins with a valid number, but a partial parse doesn't count: the call returns false and
  // the row still reads "5".
  EXPECT_FALSE(frame.SetRowText(row, "5x"));
  EXPECT_EQ(frame.Rows()[static_cast<std::size_t>(row)]->ValueText(), "5");
  EXPECT_TRUE(frame.SetRowText(row, "-12"));
  frame.SaveToObject();
  EXPECT_EQ(node->number, -12);
}

TEST(PropertyDialog, CancelLeavesTheObjectAndOkCommits) {
  // Both passes make the same edits on a fresh node and dialog, and differ just in the button that
  // ends them.
  for (bool ok : {false, true}) {
    auto node = NewObject<TGridNode>();
    node->number = 1;
    node->SetName("узел");
    const TGUID guid = node->ObjectGUID();
    TfmMObjectProperties dialog(nullptr);
    dialog.SetObject(node.get());
    auto* frame = Child<ui::TfrmMObjectProperties>(dialog, "frmMObjectProperties");
    // The edits go into the copy, which is how Cancel can leave the node as it was. The copy keeps
    // the GUID, so it still stands for the same object.
    ASSERT_NE(frame->EditedObject(), node.get());  // a copy
    EXPECT_EQ(frame->EditedObject()->ObjectGUID(), guid);
    frame->SetRowText(RowOf(*frame, "номер"), "42");
    Child<QPlainTextEdit>(frame, "mComment")->setPlainText("новое примечание");
    // The dialog's result is not looked at; what counts is the state of the node afterwards.
    ok ? ClickOk(dialog) : ClickCancel(dialog);
    EXPECT_EQ(node->number, ok ? 42 : 1);
    EXPECT_EQ(node->GetComment(), ok ? "новое примечание" : "");
    // Neither the name nor the GUID was edited, so committing the copy must not disturb them.
    EXPECT_EQ(node->GetName(), "узел");
    EXPECT_EQ(node->ObjectGUID(), guid);
  }
}

TEST(ClassSelect, OnlyManagedClassesAreListed) {
  TBObjectClassList classes;
  classes.Add(TGridNode::StaticClass());
  classes.Add(TAObject::StaticClass());
  classes.Add(TBareNode::StaticClass());
  TfmClassSelect dialog(nullptr);
  dialog.SetClassList(classes);
  ASSERT_EQ(Child<QTreeWidget>(dialog, "lvClassList")->topLevelItemCount(), 2);
  EXPECT_EQ(Child<QTreeWidget>(dialog, "lvClassList")->topLevelItem(0)->text(0), "Узел ");
  // Nothing was clicked: the first entry is selected as soon as the list is set.
  EXPECT_EQ(dialog.SelectedClass(), TGridNode::StaticClass());
}

TEST(ClassSelect, TwoStepsForwardAndBack) {
  auto owner = NewObject<TTwoLists>();
  TfmClassSelect dialog(nullptr);
  dialog.SetSubItemLists(*owner->SubItemLists());
  // The steps run inside Execute(), while the dialog is open, so the script has to be in place
  // before that call.
  DialogScript script([&](ui::TfmOkCancelDialog&) {
    EXPECT_TRUE(dialog.TwoStep());
    // In the first step the entries are lists and give no class to create, so OK stays off until
    // ">>" has led to the classes.
    EXPECT_FALSE(Child<QPushButton>(dialog, "btOk")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog, "btPrev")->isEnabled());
    // The list with a choice: its classes are offered, OK becomes the way on.
    Child<QTreeWidget>(dialog, "lvClassList")
        ->setCurrentItem(Child<QTreeWidget>(dialog, "lvClassList")->topLevelItem(1));
    Child<QPushButton>(dialog, "btNext")->click();
    // Two lists and then two classes: the count is the same in both steps, so the button states
    // are what tells them apart.
    EXPECT_EQ(Child<QTreeWidget>(dialog, "lvClassList")->topLevelItemCount(), 2);
    EXPECT_TRUE(Child<QPushButton>(dialog, "btOk")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(dialog, "btPrev")->isEnabled());
    // "<<" shows the lists again and disables OK.
    Child<QPushButton>(dialog, "btPrev")->click();
    EXPECT_EQ(Child<QTreeWidget>(dialog, "lvClassList")->topLevelItemCount(), 2);
    EXPECT_FALSE(Child<QPushButton>(dialog, "btOk")->isEnabled());
    EXPECT_EQ(dialog.SelectedClass(), nullptr);  // list entries carry no class
    // The list with one fixed class closes the dialog with OK right after ">>".
    Child<QTreeWidget>(dialog, "lvClassList")
        ->setCurrentItem(Child<QTreeWidget>(dialog, "lvClassList")->topLevelItem(0));
    Child<QPushButton>(dialog, "btNext")->click();
    EXPECT_TRUE(dialog.Closed());
    // The dialog has already closed itself, so the script hands back its result instead of
    // clicking a button.
    return dialog.result();
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.SelectedClass(), TGridNode::StaticClass());
  EXPECT_EQ(dialog.SelectedList(), owner->Nodes());
}

TEST(DialogSizes, SurviveASecondRunThroughTheIniFile) {
  {
    // The inner block ends the first editor and its script before the second run, so the size
    // can't come from a dialog that is still alive.
    TfmMObjectEditor editor(nullptr);
    DialogScript script([](ui::TfmOkCancelDialog& dialog) {
      dialog.resize(700, 333);
      // The size is kept although the dialog is cancelled; Cancel drops the edits, not the layout.
      return ClickCancel(dialog);
    });
    editor.Execute();
  }
  TfmMObjectEditor again(nullptr);
  DialogScript script([](ui::TfmOkCancelDialog& dialog) {
    EXPECT_EQ(dialog.size(), QSize(700, 333));
    return ClickCancel(dialog);
  });
  again.Execute();
  // Another dialog keeps its own section.
  TfmMObjectProperties other(nullptr);
  DialogScript otherScript([](ui::TfmOkCancelDialog& dialog) {
    EXPECT_NE(dialog.size(), QSize(700, 333));
    return ClickCancel(dialog);
  });
  other.Execute();
}

// A program with help of its own gives its dialogs help contexts: the help button shows on
// those alone and opens the program's help at the dialog's context.
class THelpedEditor : public TfmMObjectEditor {
 public:
  using TfmMObjectEditor::TfmMObjectEditor;
  // The number serves as a marker that the test below looks for in the handler's log. The base
  // class, without this override, keeps its help button hidden.
  int DefaultHelpContext() const override { return 1207; }
};

TEST(DialogHelp, AHelpContextShowsTheHelpButtonThatOpensTheProgramsHelp) {
  std::vector<int> opened;
  // The handler is shared by all dialogs and this one refers to the local `opened`, so the
  // previous one must be put back before the test returns.
  const ui::THelpHandler previous =
      ui::SetHelpHandler([&](int context, ui::TfmOkCancelDialog&) { opened.push_back(context); });
  struct Case {
    std::unique_ptr<TfmMObjectEditor> dialog;
    bool help;
  };
  Case cases[] = {{std::make_unique<THelpedEditor>(nullptr), true},
                  {std::make_unique<TfmMObjectEditor>(nullptr), false}};
  // By reference, because a Case owns its dialog through a unique_ptr and can't be copied.
  for (Case& c : cases) {
    opened.clear();
    DialogScript script([&](ui::TfmOkCancelDialog& dialog) {
      EXPECT_EQ(c.help, !Child<QPushButton>(dialog, "btHelp")->isHidden());
      // Clicked in both cases: Qt lets click() work on a hidden button that is enabled, so the
      // plain editor also shows that no help opens without a context.
      Child<QPushButton>(dialog, "btHelp")->click();
      return ClickCancel(dialog);
    });
    c.dialog->Execute();
    EXPECT_EQ(c.help ? std::vector<int>{1207} : std::vector<int>{}, opened);
  }
  ui::SetHelpHandler(previous);
}

TEST(Language, AnOpenDialogSwitchesToEnglishAndBack) {
  auto node = NewObject<TGridNode>();
  node->SetName("пп1");
  TfmMObjectEditor editor(nullptr);
  editor.SetObject(node.get());
  editor.show();
  UseLanguage("en");
  // The texts are copied now because the switch back to Russian overwrites them in the open
  // dialog.
  const QString englishTitle = editor.windowTitle();
  const QString englishCancel = Child<QPushButton>(editor, "btCancel")->text();
  const QString englishComment = Child<QLabel>(editor, "lbComment")->text();
  UseLanguage("ru");
  EXPECT_EQ(englishCancel, "Cancel");
  EXPECT_TRUE(englishTitle.startsWith("Edit")) << englishTitle.toStdString();
  // The object's name is data, so it stays as it is while the words around it are translated.
  EXPECT_TRUE(englishTitle.endsWith("пп1"));
  EXPECT_EQ(englishComment, "&Comment:");
  EXPECT_EQ(Child<QPushButton>(editor, "btCancel")->text(), "Отмена");
  EXPECT_EQ(editor.windowTitle(), "Редактирование пп1");
}

}  // namespace
}  // namespace korvel::uitest
