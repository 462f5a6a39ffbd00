// The "Формат" page of the point-file editor: the read options with a live preview of the
// file's first lines, OK reading the file again with them, Cancel leaving it alone; and the
// notices of a read in the problems list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "ShellTestUtil.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_FormatPage.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_Problems.h"
#include "points/KV_Project.h"
#include "ui/ObjTreeView.h"
#include "ui/UiTestUtil.h"

namespace korvel::uitest {
namespace {

using shell::TfrKV_ReadFormat;

// The preview's rows: the file line and the other cells joined by '|'.
std::vector<QString> PreviewRows(const TfrKV_ReadFormat& page) {
  // Cells without an item become empty strings, so every row has as many fields as the table has
  // columns and the positions stay fixed. A point without a third coordinate or a code therefore
  // ends in "||".
  std::vector<QString> rows;
  for (int r = 0; r < Child<QTableWidget>(page, "tbPreview")->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < Child<QTableWidget>(page, "tbPreview")->columnCount(); ++c) {
      const QTableWidgetItem* item = Child<QTableWidget>(page, "tbPreview")->item(r, c);
      cells << (item ? item->text() : QString());
    }
    rows.push_back(cells.join('|'));
  }
  return rows;
}

// Selects by the enum value stored as the entry's data, so the order and wording of the entries
// don't matter. findData gives -1 when no entry has the value. The assertion then leaves this
// function but not the calling test, which goes on with the old choice.
void Choose(QComboBox* box, int value) {
  const int index = box->findData(value);
  ASSERT_GE(index, 0);
  box->setCurrentIndex(index);
}

// Binary mode keeps the bytes as they are on disk, which the encoding tests depend on. A file that
// can't be opened gives an empty string and no failure here; the row counts checked by the caller
// catch it.
std::string FixtureBytes(const char* name) {
  std::ifstream in(std::string(KORVEL_TEST_DATA) + "/points/formats/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class FormatPage : public testing::Test {
 protected:
  void SetUp() override {
    shell::RegisterKVUiClasses();
    window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
    // The cast is unchecked, so it relies on the project's AddNew making a TKV_DxfLayer. The
    // fixture never deletes the layer through this pointer.
    layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
  }
  // Editors that a test keeps on its stack are destroyed before this runs, so they don't outlive
  // the window.
  void TearDown() override { window.reset(); }

  // A point file of the layer bound to `text` in the temporary folder.
  TKV_PointFile* AddFile(const std::string& text) {
    path = folder.filePath("pts.txt");
    WriteText(path, text);
    auto file = NewObject<TKV_PointFile>(layer);
    file->OpenFile(path.toStdString());
    file->SetNameFromFile();
    // Taken before the move below, which leaves `file` empty; the tests work with this plain
    // pointer while the layer holds the object.
    TKV_PointFile* added = file.get();
    layer->Add(std::move(file));
    // Cleared last, after opening, naming and adding, so that GetModified later tells of nothing
    // but what the test itself did.
    added->SetModified(false);
    return added;
  }

  // Declared before the window and so destroyed after it. The file name in it is fixed: a second
  // AddFile in one test would overwrite the first text.
  QTemporaryDir folder;
  QString path;
  std::unique_ptr<shell::TfmKV_Main> window;
  TKV_DxfLayer* layer = nullptr;
};

TEST_F(FormatPage, TabChosenThePreviewReadsTheLinesAndOkReadsTheFileAgain) {
  TKV_PointFile* file = AddFile("2\np1\t1\t2\t3\np2\t4\t5\n");
  // The text is separated by tabs and the default options don't split at them, so the read in
  // AddFile found no point. That gives the dialog something to correct.
  ASSERT_EQ(file->Points().Count(), 0);
  // Edited as the tree's edit command edits it.
  DialogScript script([&](ui::TfmOkCancelDialog& dialog) {
    auto& editor = dynamic_cast<shell::TfmPointFileEditor&>(dialog);
    TfrKV_ReadFormat& page = *Child<shell::TfrKV_ReadFormat>(editor, "tsFormat");
    EXPECT_EQ(Child<QTabWidget>(editor, "pcPages")
                  ->tabText(Child<QTabWidget>(editor, "pcPages")->indexOf(&page)),
              "Формат");
    // Spaces: both lines fail, in red, the reason spanning the row.
    std::vector<QString> rows = PreviewRows(page);
    EXPECT_EQ(rows.size(), 2u);
    // The check for an empty list is part of the condition because ASSERT_ macros can't be used in
    // a lambda that returns a value, and rows[0] must not be touched when there are no rows.
    EXPECT_TRUE(!rows.empty() && rows[0].startsWith("2|"));
    EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(0, 1)->foreground().color(),
              QColor(0xC0, 0, 0));
    // The table has six columns: the file line, then five for the name, three coordinates and the
    // code. The reason for a failure covers those five, and the span must go back to 1 once the
    // line can be read.
    EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->columnSpan(0, 1), 5);
    EXPECT_TRUE(Child<QLabel>(page, "lbNotices")->text().contains("табуляцией"));

    Choose(Child<QComboBox>(page, "cbSeparator"), static_cast<int>(TKV_Separator::Tab));
    EXPECT_EQ(PreviewRows(page),
              (std::vector<QString>{"2|p1|1.000|2.000|3.000|", "3|p2|4.000|5.000||"}));
    EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->columnSpan(0, 1), 1);
    EXPECT_TRUE(Child<QLabel>(page, "lbNotices")->text().isEmpty());
    EXPECT_EQ(file->Points().Count(), 0);  // nothing applied yet
    return ClickOk(dialog);
  });
  // The selection comes first and the actions are updated after it, because Qt ignores trigger()
  // on a disabled action. The script has to exist before the trigger, which shows the dialog.
  RootTree(window).SelectObject(file);
  RootTree(window).UpdateActions();  // as before the program waits
  Child<QAction>(RootTree(window), "actObjEdit")->trigger();
  // Without this check a dialog that never opened would skip the expectations inside the script
  // unnoticed.
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_EQ(file->ReadOptions().separator, TKV_Separator::Tab);
  EXPECT_EQ(file->Points().Count(), 2);
  EXPECT_EQ(file->ErrorCount(), 0);
  EXPECT_TRUE(file->GetModified());
  const TreeRow node = RowOf(RootTree(window), file);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(0), "pts (2)");
}

TEST_F(FormatPage, ShowsEveryOptionAndUnchangedKeepsTheFileUnmodified) {
  TKV_PointFile* file = AddFile("# made by hand\nName;Y;X\nb;1;2;3;k\n");
  TKV_ReadOptions options;
  options.encoding = TKV_Encoding::Cp1251;
  options.separator = TKV_Separator::Semicolon;
  options.columns = TKV_Columns::NameYX;
  options.codeColumn = true;
  options.skipLines = 1;
  options.commentPrefix = "#";
  options.countLine = false;
  file->SetReadOptions(options);
  // Setting the options must not count as a change here: the last expectation is about OK alone.
  file->SetModified(false);
  shell::TfmPointFileEditor editor(nullptr);
  editor.SetObject(file);
  const TfrKV_ReadFormat& page = *Child<shell::TfrKV_ReadFormat>(editor, "tsFormat");
  EXPECT_EQ(Child<QComboBox>(page, "cbSeparator")->currentData().toInt(),
            static_cast<int>(TKV_Separator::Semicolon));
  EXPECT_EQ(Child<QComboBox>(page, "cbColumns")->currentData().toInt(),
            static_cast<int>(TKV_Columns::NameYX));
  EXPECT_EQ(Child<QSpinBox>(page, "edSkipLines")->value(), 1);
  EXPECT_EQ(Child<QLineEdit>(page, "edComment")->text(), "#");
  EXPECT_FALSE(Child<QCheckBox>(page, "cbCountLine")->isChecked());
  // Compares the whole set as read back from the controls, which also covers the encoding and the
  // code column, not checked one by one above.
  EXPECT_EQ(page.Options(), options);
  // Line 2 is skipped; line 3 is Y, X and a code.
  const std::vector<QString> rows = PreviewRows(page);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].startsWith("2|")) << rows[0].toStdString();
  // The preview shows X before Y whatever the order in the file: the fields "1;2" are Y=1 and X=2,
  // so the cells read 2.000, then 1.000.
  EXPECT_EQ(rows[1], "3|b|2.000|1.000|3.000|k");
  EXPECT_EQ(ClickOk(editor), QDialog::Accepted);
  EXPECT_EQ(file->ReadOptions(), options);
  EXPECT_FALSE(file->GetModified());
}

TEST_F(FormatPage, CancelChangesNothing) {
  TKV_PointFile* file = AddFile("2\np1\t1\t2\np2\t4\t5\n");
  shell::TfmPointFileEditor editor(nullptr);
  editor.SetObject(file);
  Choose(Child<QComboBox>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "cbSeparator"),
         static_cast<int>(TKV_Separator::Tab));
  Child<QSpinBox>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "edSkipLines")->setValue(3);
  Child<QCheckBox>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "cbCountLine")
      ->setChecked(false);
  EXPECT_EQ(ClickCancel(editor), QDialog::Rejected);
  EXPECT_EQ(file->ReadOptions(), TKV_ReadOptions());
  EXPECT_EQ(file->Points().Count(), 0);
  // Both errors come from the read in AddFile, where the two tabbed lines failed. Finding them
  // unchanged shows that Cancel did not read the file again.
  EXPECT_EQ(file->ErrorCount(), 2);
  EXPECT_FALSE(file->GetModified());
}

TEST_F(FormatPage, TheEncodingChosenDecidesTheNamesInThePreview) {
  TfrKV_ReadFormat page(nullptr);
  page.LoadBytes(TKV_ReadOptions(), FixtureBytes("cp1251.txt"));
  ASSERT_EQ(Child<QTableWidget>(page, "tbPreview")->rowCount(), 3);
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(0, 1)->text(), "пп1021");
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(2, 1)->text(), "Т5-ёж");
  EXPECT_TRUE(Child<QLabel>(page, "lbNotices")->text().contains("Windows-1251"));
  // A wrong encoding is chosen first and the right one after it. The names can come back only if
  // the page decodes the original bytes anew at each choice and not the text it already shows.
  Choose(Child<QComboBox>(page, "cbEncoding"), static_cast<int>(TKV_Encoding::Utf8));
  ASSERT_EQ(Child<QTableWidget>(page, "tbPreview")->rowCount(), 3);
  EXPECT_NE(Child<QTableWidget>(page, "tbPreview")->item(0, 1)->text(), "пп1021");
  EXPECT_FALSE(Child<QLabel>(page, "lbNotices")->text().contains("Windows-1251"));
  Choose(Child<QComboBox>(page, "cbEncoding"), static_cast<int>(TKV_Encoding::Cp1251));
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(0, 1)->text(), "пп1021");
}

TEST_F(FormatPage, AFileThatCannotBeReadShowsItsErrorAndTheOptionsStillApply) {
  TKV_PointFile* file = AddFile("1\np1\t1\t2\n");
  // Removed after AddFile, so the object has been opened once and the editor is the first to meet
  // the missing file.
  ASSERT_TRUE(QFile::remove(path));
  shell::TfmPointFileEditor editor(nullptr);
  editor.SetObject(file);
  EXPECT_EQ(Child<QTableWidget>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "tbPreview")
                ->rowCount(),
            0);
  EXPECT_TRUE(Child<QLabel>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "lbNotices")
                  ->text()
                  .contains("pts.txt"));
  Choose(Child<QComboBox>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "cbSeparator"),
         static_cast<int>(TKV_Separator::Whitespace));
  EXPECT_EQ(ClickOk(editor), QDialog::Accepted);
  // The options are kept; the file is gone, so no points of it stay.
  EXPECT_EQ(file->ReadOptions().separator, TKV_Separator::Whitespace);
  EXPECT_EQ(file->Points().Count(), 0);
  EXPECT_EQ(file->Failure().kind, TKV_FailureKind::NotFound);
  // Read again once the file is back, empty: the old error is gone.
  WriteText(path, "");
  Child<shell::TfrKV_ReadFormat>(editor, "tsFormat")
      ->Load(file->ReadOptions(), file->FileName(), {});
  EXPECT_FALSE(Child<QLabel>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "lbNotices")
                   ->text()
                   .contains("pts.txt"));
}

TEST_F(FormatPage, TheSummaryCountsTheWholeFileAndScrollingReachesItsEnd) {
  std::string text;
  for (int i = 1; i <= 1000; ++i)
    text += i == 950 ? "bad line\n" : "p" + std::to_string(i) + " 1 2\n";
  text += ";;;;\n";  // with spaces between fields a failing line, with a hint at semicolons
  TfrKV_ReadFormat page(nullptr);
  // The page needs a size and must be visible for the table to be laid out and its scroll bar to
  // have a range.
  page.resize(600, 400);
  page.show();
  TKV_ReadOptions options;
  options.countLine = false;
  page.LoadBytes(options, text);
  EXPECT_EQ(Child<QLabel>(page, "lbSummary")->text().toStdString(),
            "Весь файл: точек 999, ошибок 2, замечаний 1");
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->rowCount(),
            static_cast<int>(TfrKV_ReadFormat::kPreviewLines));
  QScrollBar* bar = Child<QTableWidget>(page, "tbPreview")->verticalScrollBar();
  // Reaching the end of the bar makes the page add more rows. Events are processed first so that
  // the maximum takes in the rows added in the previous step; otherwise setValue would repeat the
  // old value and signal nothing. The limit of ten steps turns a list that stops growing into a
  // failed assertion instead of an endless loop.
  for (int step = 0; step < 10 && Child<QTableWidget>(page, "tbPreview")->rowCount() < 1001;
       ++step) {
    QApplication::processEvents();
    bar->setValue(bar->maximum());
  }
  ASSERT_EQ(Child<QTableWidget>(page, "tbPreview")->rowCount(), 1001);
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(949, 0)->text(), "950");
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(949, 1)->foreground().color(),
            QColor(0xC0, 0, 0));
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->item(999, 1)->text(), "p1000");
  // The separator chosen: the summary follows, the list starts at the top again.
  Choose(Child<QComboBox>(page, "cbSeparator"), static_cast<int>(TKV_Separator::Semicolon));
  // Without a semicolon the first 1000 lines are a single field each and fail. The last line,
  // ";;;;", has nothing but empty fields and counts neither as a point nor as an error.
  EXPECT_EQ(Child<QLabel>(page, "lbSummary")->text().toStdString(),
            "Весь файл: точек 0, ошибок 1000, замечаний 0");
  EXPECT_EQ(Child<QTableWidget>(page, "tbPreview")->rowCount(),
            static_cast<int>(TfrKV_ReadFormat::kPreviewLines));
}

TEST_F(FormatPage, NoControlMovesWhenAnOptionChanges) {
  std::string text = "3\n";
  for (int i = 1; i <= 3; ++i)
    text += "p" + std::to_string(i) + "\t1\t2\n";
  TKV_PointFile* file = AddFile(text);
  shell::TfmPointFileEditor editor(nullptr);
  editor.resize(640, 560);
  editor.SetObject(file);
  // The page has to be the current tab before the editor is shown, since a hidden tab page gets no
  // proper layout to compare.
  Child<QTabWidget>(editor, "pcPages")
      ->setCurrentWidget(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"));
  editor.show();
  QApplication::processEvents();
  TfrKV_ReadFormat& page = *Child<shell::TfrKV_ReadFormat>(editor, "tsFormat");
  // Positions are mapped to the editor, not to the direct parent, so a shift of an enclosing
  // widget shows up too. The editor's own size goes in last, to catch a dialog that grows to make
  // room.
  auto places = [&] {
    std::vector<QRect> rects;
    for (QWidget* w : std::initializer_list<QWidget*>{
             Child<QComboBox>(page, "cbEncoding"), Child<QComboBox>(page, "cbSeparator"),
             Child<QComboBox>(page, "cbColumns"), Child<QCheckBox>(page, "cbCodeColumn"),
             Child<QSpinBox>(page, "edSkipLines"), Child<QLineEdit>(page, "edComment"),
             Child<QCheckBox>(page, "cbCountLine"), Child<QTableWidget>(page, "tbPreview"),
             Child<QPushButton>(editor, "btOk")})
      rects.emplace_back(w->mapTo(&editor, QPoint()), w->size());
    rects.emplace_back(QPoint(), editor.size());
    return rects;
  };
  const std::vector<QRect> before = places();  // spaces: every line fails, notices
  ASSERT_FALSE(Child<QLabel>(page, "lbNotices")->text().isEmpty());
  Choose(Child<QComboBox>(page, "cbSeparator"), static_cast<int>(TKV_Separator::Tab));  // no notice
  // Layout changes are posted as events; without this the rectangles would be compared before a
  // move could happen.
  QApplication::processEvents();
  // The notices must really have gone from some text to none, or equal places would prove nothing.
  ASSERT_TRUE(Child<QLabel>(page, "lbNotices")->text().isEmpty());
  EXPECT_EQ(places(), before);
  Child<QCheckBox>(page, "cbCountLine")->setChecked(false);
  QApplication::processEvents();
  EXPECT_EQ(places(), before);
}

TEST(ProblemsNotices, FollowTheErrorsInAnotherColourWithTheirLineAndText) {
  auto file = NewObject<TKV_PointFile>();
  file->ReadText("2\np1 1 2\np1 x 4\np1 5 6\n");
  ASSERT_EQ(file->ErrorCount(), 1);
  ASSERT_GE(file->Notices().size(), 1u);
  shell::TfrKV_Problems frame(nullptr);
  frame.ShowObject(file.get());
  QTreeWidget& list = *Child<QTreeWidget>(frame, "twProblems");
  ASSERT_EQ(list.topLevelItemCount(), static_cast<int>(1 + file->Notices().size()));
  const QTreeWidgetItem* error = list.topLevelItem(0);
  EXPECT_FALSE(shell::TfrKV_Problems::IsNotice(error));
  EXPECT_EQ(error->text(0), "3");
  for (std::size_t i = 0; i < file->Notices().size(); ++i) {
    const TKV_ReadNotice& notice = file->Notices()[i];
    // The single error takes row 0, so notice i is in row i + 1. The count asserted above keeps
    // these rows within the list.
    const QTreeWidgetItem* row = list.topLevelItem(static_cast<int>(i + 1));
    SCOPED_TRACE(notice.text);
    EXPECT_TRUE(shell::TfrKV_Problems::IsNotice(row));
    EXPECT_EQ(row->text(2), QString::fromStdString(notice.text));
    EXPECT_EQ(shell::TfrKV_Problems::LineOf(row), notice.line);
    EXPECT_EQ(row->text(0), notice.line > 0 ? QString::number(notice.line) : QString());
    if (notice.line > 0) {
      EXPECT_EQ(row->text(1), QString::fromStdString(std::string(
                                  file->Lines()[static_cast<std::size_t>(notice.line - 1)])));
    }
    EXPECT_NE(row->foreground(2).color(), error->foreground(2).color());
  }
}

}  // namespace
}  // namespace korvel::uitest
