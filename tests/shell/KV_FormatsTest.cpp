// The named formats in the window: saved, chosen, left and deleted on the format page (and
// shared with korvel-cli), a format this computer lacks, column orders typed in; files added
// to a layer read in the format proposed for it; several files given one format at once; a
// point file the project has already refused; the names two files of a layer share.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "ShellTestUtil.h"
#include "app/CliRun.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_FormatDialogs.h"
#include "korvel/ui/KV_FormatPage.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_Problems.h"
#include "points/KV_Data.h"
#include "ui/FileDialogs.h"
#include "ui/ObjTreeView.h"
#include "ui/UiTestUtil.h"
#include "ui/UiText.h"

namespace korvel::uitest {
namespace {

using shell::TfmKV_PointFormat;
using shell::TfrKV_ReadFormat;

// A spreadsheet's export: name, code, Y, X, height, separated by semicolons, no count line.
const std::string kSheet = "П1;опора;200;100;15.5\nП2;;201;101;\n";

TKV_ReadOptions SheetOptions() {
  TKV_ReadOptions options;
  options.separator = TKV_Separator::Semicolon;
  options.countLine = false;
  EXPECT_TRUE(ColumnsFromName("name,code,y,x,h", options));
  return options;
}

class Formats : public testing::Test {
 protected:
  void SetUp() override {
    shell::RegisterKVUiClasses();
    window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
    ASSERT_NE(KVFormats(), nullptr);
    layer = AddLayer("Съёмка");
  }
  void TearDown() override {
    // The formats live in the store all these tests share.
    for (const TKV_Format& format : KVFormats()->List())
      KVFormats()->Delete(format.name);
    KVFormats()->SetLastUsed({});
    ui::SetFileDialogResponder({});
    window.reset();
  }

  TKV_DxfLayer* AddLayer(const std::string& name) {
    auto* added = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
    added->SetName(name);
    return added;
  }
  QString Write(const QString& name, const std::string& text) {
    WriteText(folder.filePath(name), text);
    return folder.filePath(name);
  }
  // A point file of `into` bound to `text`, read with `options`.
  TKV_PointFile* AddFile(TKV_DxfLayer* into, const QString& name, const std::string& text,
                         const TKV_ReadOptions& options = {}, const std::string& format = {}) {
    auto file = NewObject<TKV_PointFile>(into);
    file->SetReadOptions(options);
    file->SetFormatName(format);
    file->OpenFile(Write(name, text).toStdString());
    file->SetNameFromFile();
    TKV_PointFile* added = into->Add(std::move(file));
    added->SetModified(false);
    return added;
  }
  static QString Chosen(const TfrKV_ReadFormat& page) {
    return Child<QComboBox>(page, "cbFormat")->currentText();
  }
  static void Choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
  }
  // korvel-cli, on the same settings as the window.
  static test::Result Cli(const std::vector<std::string>& args) {
    return test::RunProgram(test::kCli, args);
  }

  QTemporaryDir folder;
  std::unique_ptr<shell::TfmKV_Main> window;
  TKV_DxfLayer* layer = nullptr;
};

TEST_F(Formats, SavedOnTheFormatPageChosenLeftAndDeleted) {
  TKV_PointFile* file = AddFile(layer, "лист.csv", kSheet);
  shell::TfmPointFileEditor editor(nullptr);
  editor.SetObject(file);
  TfrKV_ReadFormat& page = *Child<shell::TfrKV_ReadFormat>(editor, "tsFormat");
  EXPECT_EQ(Chosen(page), "без имени");
  EXPECT_FALSE(Child<QPushButton>(page, "btDeleteFormat")->isEnabled());
  page.LoadBytes(SheetOptions(), kSheet);
  ASSERT_EQ(page.Options(), SheetOptions());
  // Save as: the name asked for, then the format is chosen.
  {
    DialogScript script([](ui::TfmOkCancelDialog& dialog) {
      Child<QLineEdit>(dialog, "edName")->setText("  Лист Excel ");
      return ClickOk(dialog);
    });
    page.SaveFormatAs();
    ASSERT_EQ(script.shown.size(), 1u);
  }
  EXPECT_EQ(Chosen(page), "Лист Excel");
  EXPECT_TRUE(Child<QPushButton>(page, "btDeleteFormat")->isEnabled());
  const std::optional<TKV_Format> saved = KVFormats()->Find("лист excel");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->name, "Лист Excel");
  EXPECT_EQ(saved->options, SheetOptions());
  // korvel-cli has it at once, and reads with it as the window does.
  EXPECT_EQ(Cli({"format", "list"}).out,
            "Лист Excel\t--separator semicolon --columns name,code,y,x,h --no-count-line\n");
  EXPECT_EQ(Cli({"check", "--format", "Лист Excel", folder.filePath("лист.csv").toStdString()}).out,
            "лист (2)\n");

  // An option changed leaves the format; choosing it again brings its options back.
  Child<QSpinBox>(page, "edSkipLines")->setValue(1);
  EXPECT_EQ(Chosen(page), "без имени");
  EXPECT_FALSE(Child<QPushButton>(page, "btDeleteFormat")->isEnabled());
  Choose(Child<QComboBox>(page, "cbFormat"), "Лист Excel");
  EXPECT_EQ(Child<QSpinBox>(page, "edSkipLines")->value(), 0);
  EXPECT_EQ(page.Options(), SheetOptions());
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->rowCount(), 2);

  // OK: the file is read with it and keeps its name; it is the one the user chose last.
  EXPECT_EQ(ClickOk(editor), QDialog::Accepted);
  EXPECT_EQ(file->ReadOptions(), SheetOptions());
  EXPECT_EQ(file->FormatName(), "Лист Excel");
  EXPECT_EQ(file->Points().Count(), 2);
  EXPECT_EQ(KVFormats()->LastUsed(), "Лист Excel");

  // Saved again under its name: replaced after asking; deleted after asking.
  shell::TfmPointFileEditor again(nullptr);
  again.SetObject(file);
  TfrKV_ReadFormat& second = *Child<shell::TfrKV_ReadFormat>(again, "tsFormat");
  EXPECT_EQ(Chosen(second), "Лист Excel");
  Child<QLineEdit>(second, "edComment")->setText("#");
  {
    MessageLog log(ui::TMsgAnswer::Ok);
    DialogScript script([](ui::TfmOkCancelDialog& dialog) { return ClickOk(dialog); });
    second.SaveFormatAs();  // proposes the name of the format chosen last
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], "Формат \"Лист Excel\" уже есть. Заменить его?");
  }
  EXPECT_EQ(KVFormats()->Find("Лист Excel")->options.commentPrefix, "#");
  {
    MessageLog log(ui::TMsgAnswer::Ok);
    second.DeleteFormat();
    ASSERT_EQ(log.texts.size(), 1u);
  }
  EXPECT_FALSE(KVFormats()->Find("Лист Excel"));
  EXPECT_EQ(Chosen(second), "без имени");
  EXPECT_EQ(Child<QLineEdit>(second, "edComment")->text(), "#") << "the options shown stay";
}

// A format saved by korvel-cli is on the page; one the file's options came from that this
// computer lacks is shown by its name and kept while the options stay.
TEST_F(Formats, AFormatOfTheToolIsThereAndOneMissingHereIsKept) {
  ASSERT_EQ(Cli({"format", "save", "Тахеометр", "--separator", "tab", "--no-count-line"}).status,
            0);
  TKV_ReadOptions tab;
  tab.separator = TKV_Separator::Tab;
  tab.countLine = false;
  TKV_PointFile* fromTool = AddFile(layer, "t.txt", "p1\t1\t2\n", tab, "Тахеометр");
  TKV_PointFile* missing = AddFile(layer, "m.txt", "p1\t1\t2\n", tab, "Старый формат");
  {
    shell::TfmPointFileEditor editor(nullptr);
    editor.SetObject(fromTool);
    EXPECT_EQ(Chosen(*Child<shell::TfrKV_ReadFormat>(editor, "tsFormat")), "Тахеометр");
  }
  shell::TfmPointFileEditor editor(nullptr);
  editor.SetObject(missing);
  EXPECT_EQ(Chosen(*Child<shell::TfrKV_ReadFormat>(editor, "tsFormat")),
            "Старый формат (нет на этом компьютере)");
  EXPECT_FALSE(
      Child<QPushButton>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "btDeleteFormat")
          ->isEnabled());
  EXPECT_EQ(ClickOk(editor), QDialog::Accepted);
  EXPECT_EQ(missing->FormatName(), "Старый формат");
  EXPECT_FALSE(missing->GetModified());
  // Options of its own: the name goes.
  shell::TfmPointFileEditor changed(nullptr);
  changed.SetObject(missing);
  Child<QLineEdit>(Child<shell::TfrKV_ReadFormat>(changed, "tsFormat"), "edComment")->setText("//");
  EXPECT_EQ(Chosen(*Child<shell::TfrKV_ReadFormat>(changed, "tsFormat")), "без имени");
  EXPECT_EQ(ClickOk(changed), QDialog::Accepted);
  EXPECT_EQ(missing->FormatName(), "");
}

// Any order of fields typed in: previewed as it reads; an order that cannot be used is said
// instead of the preview, and OK keeps the dialog open.
TEST_F(Formats, AColumnOrderTypedInIsPreviewedOrSaidWhyNot) {
  TKV_ReadOptions semicolons;
  semicolons.separator = TKV_Separator::Semicolon;
  semicolons.countLine = false;
  TKV_PointFile* file = AddFile(layer, "лист.csv", kSheet, semicolons);
  shell::TfmPointFileEditor editor(nullptr);
  editor.SetObject(file);
  TfrKV_ReadFormat& page = *Child<shell::TfrKV_ReadFormat>(editor, "tsFormat");
  EXPECT_FALSE(Child<QLineEdit>(page, "edColumns")->isEnabled());
  EXPECT_EQ(Child<QLineEdit>(page, "edColumns")->text(), "name,x,y,h");
  Child<QComboBox>(page, "cbColumns")
      ->setCurrentIndex(
          Child<QComboBox>(page, "cbColumns")->findData(static_cast<int>(TKV_Columns::Fields)));
  EXPECT_TRUE(Child<QLineEdit>(page, "edColumns")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(page, "cbCodeColumn")->isEnabled());
  Child<QLineEdit>(page, "edColumns")->setText("name,code,y,x,h");
  ASSERT_EQ(Child<QTableWidget>(page, "tbPreview")->rowCount(), 2);
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(0, 1)->text(), "П1");
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(0, 2)->text(), "100.000");
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(0, 5)->text(), "опора");
  EXPECT_EQ(page.Options(), SheetOptions());

  Child<QLineEdit>(page, "edColumns")->setText("name,code,y,y,h");
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->rowCount(), 0);
  EXPECT_EQ(Child<QLabel>(page, "lbNotices")->text(),
            "Порядок столбцов не подходит: поле y указано дважды");
  {
    MessageLog log;
    EXPECT_EQ(ClickOk(editor), QDialog::Rejected);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], "Порядок столбцов не подходит: поле y указано дважды");
  }
  EXPECT_EQ(file->ReadOptions(), semicolons);
  Child<QLineEdit>(page, "edColumns")->setText("NAME;CODE;Y;X;H");
  EXPECT_EQ(ClickOk(editor), QDialog::Accepted);
  EXPECT_EQ(file->ReadOptions(), SheetOptions());
  EXPECT_EQ(file->Points().Count(), 2);
}

// Files added to a layer: the format of the layer's last file is proposed, in an empty layer
// the one the user chose last; without anything to choose no question is asked.
TEST_F(Formats, FilesAddedToALayerGetTheFormatProposedForIt) {
  // Nothing saved, nothing read otherwise: added as before (an unanswered dialog would fail).
  window->AddPointFiles(layer, {Write("plain.txt", "1\nP 1 2\n")});
  ASSERT_EQ(layer->Count(), 1);

  KVFormats()->Save({"Лист", SheetOptions()});
  TKV_DxfLayer* sheets = AddLayer("Листы");
  AddFile(sheets, "1.csv", kSheet, SheetOptions(), "Лист");
  const QStringList paths{Write("2.csv", kSheet), Write("3.csv", kSheet)};
  {
    DialogScript script([](ui::TfmOkCancelDialog& dialog) {
      auto& chooser = dynamic_cast<TfmKV_PointFormat&>(dialog);
      EXPECT_EQ(chooser.ChosenName(), "Лист");
      EXPECT_EQ(Child<QTreeWidget>(chooser, "twFiles")->topLevelItemCount(), 2);
      EXPECT_EQ(Child<QLabel>(chooser, "lbFiles")->text(),
                "Файлов точек к добавлению: 2. В каком формате их читать?");
      return ClickOk(dialog);
    });
    window->AddPointFiles(sheets, paths);
    ASSERT_EQ(script.shown.size(), 1u);
  }
  ASSERT_EQ(sheets->Count(), 3);
  for (std::int32_t i = 1; i < 3; ++i) {
    EXPECT_EQ(sheets->PointFile(i)->ReadOptions(), SheetOptions());
    EXPECT_EQ(sheets->PointFile(i)->FormatName(), "Лист");
    EXPECT_EQ(sheets->PointFile(i)->Points().Count(), 2);
  }
  EXPECT_EQ(KVFormats()->LastUsed(), "Лист");

  // An empty layer: the one chosen last. Cancel adds nothing.
  TKV_DxfLayer* empty = AddLayer("Пустой");
  {
    DialogScript script([](ui::TfmOkCancelDialog& dialog) {
      EXPECT_EQ(dynamic_cast<TfmKV_PointFormat&>(dialog).ChosenName(), "Лист");
      return ClickCancel(dialog);
    });
    window->AddPointFiles(empty, {Write("4.csv", kSheet)});
  }
  EXPECT_EQ(empty->Count(), 0);

  // A layer whose last file has options of its own, of no format: "as that file".
  TKV_ReadOptions tab;
  tab.separator = TKV_Separator::Tab;
  TKV_DxfLayer* tabs = AddLayer("Табуляция");
  AddFile(tabs, "t1.txt", "1\np\t1\t2\n", tab);
  {
    DialogScript script([](ui::TfmOkCancelDialog& dialog) {
      auto& chooser = dynamic_cast<TfmKV_PointFormat&>(dialog);
      EXPECT_EQ(Child<QComboBox>(chooser, "cbFormat")->currentText(), "как у файла \"t1\"");
      EXPECT_EQ(chooser.ChosenName(), "");
      return ClickOk(dialog);
    });
    window->AddPointFiles(tabs, {Write("t2.txt", "1\nq\t3\t4\n")});
  }
  ASSERT_EQ(tabs->Count(), 2);
  EXPECT_EQ(tabs->PointFile(1)->ReadOptions(), tab);
  EXPECT_EQ(tabs->PointFile(1)->Points().Count(), 1);
}

// "Формат файлов точек...": the files of the object chosen in the tree ticked, one format for
// those ticked, each read again; without a file ticked the dialog stays.
TEST_F(Formats, SeveralPointFilesGetOneFormatAtOnce) {
  KVFormats()->Save({"Лист", SheetOptions()});
  TKV_PointFile* a = AddFile(layer, "a.csv", kSheet);
  TKV_PointFile* b = AddFile(layer, "b.csv", kSheet);
  TKV_PointFile* c = AddFile(layer, "c.csv", kSheet);
  TKV_PointFile* other = AddFile(AddLayer("Другой"), "d.csv", kSheet);
  ASSERT_EQ(a->Points().Count(), 0);
  RootTree(window).SelectObject(layer);
  window->UpdateActions();
  ASSERT_TRUE(Child<QAction>(window, "acPointFormat")->isEnabled());
  int round = 0;
  DialogScript script([&](ui::TfmOkCancelDialog& dialog) {
    auto& chooser = dynamic_cast<TfmKV_PointFormat&>(dialog);
    QTreeWidget& list = *Child<QTreeWidget>(chooser, "twFiles");
    EXPECT_EQ(list.topLevelItemCount(), 4);
    if (round++ == 0) {
      for (int i = 0; i < list.topLevelItemCount(); ++i)
        list.topLevelItem(i)->setCheckState(0, Qt::Unchecked);
      MessageLog log;
      EXPECT_EQ(ClickOk(dialog), QDialog::Rejected);
      EXPECT_EQ(log.texts, std::vector<QString>{"Не отмечено ни одного файла точек"});
      return ClickCancel(dialog);
    }
    EXPECT_EQ(list.topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(list.topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_EQ(list.topLevelItem(3)->checkState(0), Qt::Unchecked) << "another layer's";
    list.topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(chooser.ChooseFormat("лист"));
    return ClickOk(dialog);
  });
  Child<QAction>(window, "acPointFormat")->trigger();
  EXPECT_EQ(a->Points().Count(), 0) << "cancelled";
  Child<QAction>(window, "acPointFormat")->trigger();
  for (TKV_PointFile* given : {a, c}) {
    EXPECT_EQ(given->ReadOptions(), SheetOptions());
    EXPECT_EQ(given->FormatName(), "Лист");
    EXPECT_EQ(given->Points().Count(), 2);
  }
  for (TKV_PointFile* left : {b, other}) {
    EXPECT_EQ(left->ReadOptions(), TKV_ReadOptions());
    EXPECT_EQ(left->Points().Count(), 0);
  }
  const TreeRow node = RowOf(RootTree(window), a);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(0), "a (2)");
}

// A point file the project has already is refused wherever it would come in again: added
// (also through a link, or twice at once) or chosen for another point file.
TEST_F(Formats, APointFileTheProjectHasIsRefusedNamingItsLayer) {
  TKV_PointFile* first = AddFile(layer, "a.txt", "1\nP 1 2\n");
  const QString fresh = Write("b.txt", "1\nQ 1 2\n");
  ASSERT_TRUE(QFile::link(folder.filePath("a.txt"), folder.filePath("link.txt")));
  TKV_DxfLayer* second = AddLayer("Второй");
  {
    MessageLog log;
    window->AddPointFiles(second,
                          {folder.filePath("a.txt"), fresh, folder.filePath("link.txt"), fresh});
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(
        log.texts[0],
        ui::TrFormat(RS::rskv_pointfiletwice, folder.filePath("a.txt").toStdString(), "Съёмка") +
            "\n" +
            ui::TrFormat(RS::rskv_pointfiletwice, folder.filePath("link.txt").toStdString(),
                         "Съёмка") +
            "\n" + ui::TrFormat(RS::rskv_pointfiletwice, fresh.toStdString(), "Второй"));
  }
  ASSERT_EQ(second->Count(), 1);
  EXPECT_EQ(second->PointFile(0)->GetName(), "b");
  // The point-file editor's other file.
  ui::SetFileDialogResponder([&](const ui::TFileDialogRequest&) { return QStringList{fresh}; });
  shell::TfmPointFileEditor editor(nullptr);
  editor.SetObject(first);
  {
    MessageLog log;
    editor.btSelectPointFileClick();
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_TRUE(log.texts[0].contains("\"Второй\"")) << log.texts[0].toStdString();
  }
  EXPECT_EQ(first->FileName(), folder.filePath("a.txt").toStdString());
}

// The problems list of a point file ends with the names an earlier file of its layer has, and
// follows that file when it is read again.
TEST_F(Formats, TheProblemsListTheNamesAnEarlierFileOfTheLayerHas) {
  TKV_PointFile* earlier = AddFile(layer, "a.txt", "2\nP1 1 2\nP2 3 4\n");
  TKV_PointFile* later = AddFile(layer, "b.txt", "1\nP2 3 4\n");
  shell::TfrKV_Problems& problems = *Child<shell::TfrKV_Problems>(window, "frKV_Problems");
  problems.ShowObject(later);
  QTreeWidget& list = *Child<QTreeWidget>(problems, "twProblems");
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_TRUE(shell::TfrKV_Problems::IsNotice(list.topLevelItem(0)));
  EXPECT_EQ(shell::TfrKV_Problems::LineOf(list.topLevelItem(0)), 2);
  EXPECT_EQ(list.topLevelItem(0)->text(2),
            "Строка 2: точка \"P2\" (файл b.txt) есть и в файле a.txt того же слоя, строка 3; "
            "координаты совпадают");
  WriteText(folder.filePath("a.txt"), "1\nP1 1 2\n");
  earlier->ReadAgain();
  EXPECT_EQ(list.topLevelItemCount(), 0);
}

}  // namespace
}  // namespace korvel::uitest
