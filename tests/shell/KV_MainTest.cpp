// The point-export main window: refresh, Create DXF, adding point files to a layer, the
// point-file editor, and opening a project whose point files moved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include <sys/stat.h>

#include "ShellTestUtil.h"
#include "korvel/ui/KV_DrawingPage.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_ExportCheck.h"
#include "korvel/ui/KV_FormatPage.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_Preview.h"
#include "korvel/ui/KV_Problems.h"
#include "points/KV_Project.h"
#include "settings/ProcessPaths.h"
#include "ui/FileDialogs.h"
#include "ui/ObjTreeView.h"
#include "ui/UiTestUtil.h"
#include "ui/UiText.h"

namespace korvel::uitest {
namespace {

using shell::TfmKV_Main;

// Each test gets its own window with an empty project and its own temporary folder. Tests write
// point files there, add layers to the project the window shows, run the window's commands and
// then look at tree rows, labels and dialogs. The file-dialog responder is set by a free function,
// not held by the window, and it captures the fixture; TearDown does not clear it, so a test that
// calls AnswerFiles ends by setting an empty one.
class KVMain : public testing::Test {
 protected:
  void SetUp() override {
    shell::RegisterKVUiClasses();
    window = ui::TfmCustomMain::Create<TfmKV_Main>();
  }
  // The window goes first, while the folder and the recorded requests it may still reach are
  // alive.
  void TearDown() override { window.reset(); }

  // Writes a point file of `count` points into the temporary folder.
  QString PointFile(const QString& name, int count, const std::string& extra = "") {
    // The first line holds the number of points, the others one point each: a count of 2 gives
    // "2", "p0 100.5 200.25 1.5" and "p1 101.5 200.25 1.5". Lines passed in `extra` follow and are
    // not included in that number.
    std::string text = std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
      text += "p" + std::to_string(i) + " " + std::to_string(100 + i) + ".5 200.25 1.5\n";
    // A second call with the same name replaces the text, which is how tests change a file the
    // window has already read.
    WriteText(folder.filePath(name), text + extra);
    return folder.filePath(name);
  }
  // Goes straight to the project, so no layer editor opens. The cast is unchecked and relies on
  // the project making TKV_DxfLayer objects. The project keeps the layer: the pointer must not be
  // used once New or Open has replaced that project.
  TKV_DxfLayer* AddLayer(const std::string& name) {
    auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
    layer->SetName(name);
    return layer;
  }
  // Answers the file dialogs with `paths`; records the requests.
  std::vector<ui::TFileDialogRequest> requests;
  // The paths are copied into the responder, so the same answer serves every later file dialog
  // until another call replaces it. Requests pile up across calls; a test that counts them from
  // some point on has to clear the vector there.
  void AnswerFiles(QStringList paths) {
    ui::SetFileDialogResponder([this, paths](const ui::TFileDialogRequest& r) {
      requests.push_back(r);
      return paths;
    });
  }
  // Looks the row up anew on each call, so a test sees the row the tree has now and not one from
  // before a change.
  TreeRow NodeOf(TMObject* object) { return RowOf(RootTree(window), object); }

  QTemporaryDir folder;
  // Declared after the folder, so that even without TearDown it would be destroyed before the
  // folder is removed.
  std::unique_ptr<TfmKV_Main> window;
};

TEST_F(KVMain, StartsWithAnEmptyProjectShownAsItsOwnNode) {
  ASSERT_NE(window->Project(), nullptr);
  EXPECT_EQ(window->Project()->GetName(), "Проект 1");
  EXPECT_FALSE(window->Project()->GetModified());
  EXPECT_EQ(window->windowTitle(), "Корвел");
  // The single top row is the project itself; layers are rows below it and never add to this
  // count.
  EXPECT_EQ(TopRowCount(RootTree(window)), 1);
  EXPECT_EQ(Child<QAction>(window, "acRefreshData")->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(Child<QAction>(window, "acSaveDXF")->shortcut(), QKeySequence(Qt::Key_F9));
}

TEST_F(KVMain, ThreeFilesInOneDialogKeepTheirOrderAndExpandTheLayer) {
  TKV_DxfLayer* layer = AddLayer("Граница");
  // The order c, a, b is not alphabetical and the point counts differ, so neither sorted names nor
  // swapped contents would go unnoticed.
  AnswerFiles({PointFile("c.txt", 1), PointFile("a.txt", 2), PointFile("b.txt", 3)});
  // Null comes back although three files are added, so the result says nothing about success here;
  // the layer's count does.
  EXPECT_EQ(window->AddObject(layer), nullptr);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Kind, ui::TFileDialogKind::OpenMany);
  ASSERT_EQ(layer->Count(), 3);
  EXPECT_EQ(layer->Item(0)->GetName(), "c");
  EXPECT_EQ(layer->Item(1)->GetName(), "a");
  EXPECT_EQ(layer->Item(2)->GetName(), "b");
  EXPECT_EQ(layer->PointFile(2)->Points().Count(), 3);
  EXPECT_TRUE(NodeOf(layer)->isExpanded());
  // The row shows the file name without its extension, and in brackets the number of points read.
  EXPECT_EQ(NodeOf(layer->Item(1))->text(0), "a (2)");
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, RefreshWithUnchangedFilesKeepsTheTree) {
  TKV_DxfLayer* layer = AddLayer("L");
  AnswerFiles({PointFile("a.txt", 2)});
  window->AddObject(layer);
  // Kept to compare with the row found after the refresh: equality means the tree still has the
  // same row.
  const TreeRow before = NodeOf(layer->Item(0));
  window->acRefreshDataExecute();
  EXPECT_EQ(NodeOf(layer->Item(0)), before);  // not rebuilt

  // Same path, now five points instead of two.
  PointFile("a.txt", 5);
  {
    // The time can only be set through an open file, and the block closes it again before the
    // refresh reads it.
    QFile file(folder.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Ten seconds ahead, because the rewrite may fall within the same clock tick as the first
    // read; a comparison of modification times could then see no change.
    file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
  }
  window->acRefreshDataExecute();
  EXPECT_EQ(NodeOf(layer->Item(0))->text(0), "a (5)");
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, CreateDxfProposesTheProjectNameThenTheLastPath) {
  const QString target = folder.filePath("out.dxf");
  AnswerFiles({target});
  // An empty project has nothing unread to ask about, so both runs go directly to the file dialog.
  window->acSaveDXFExecute();
  window->acSaveDXFExecute();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].FileName, "Проект 1.dxf");
  // After the first drawing the proposal comes from the path written last, split into file name
  // and folder, and no longer from the project's name.
  EXPECT_EQ(requests[1].FileName, "out.dxf");
  EXPECT_EQ(requests[1].Folder, folder.path());
  EXPECT_TRUE(QFile::exists(target));
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, PointFileEditorShowsCountsAndMessages) {
  TKV_DxfLayer* layer = AddLayer("L");
  // Only the path matters here: the three good points are overwritten below before the window
  // reads the file.
  AnswerFiles({PointFile("bad.txt", 3, "")});
  // Two bad lines among three.
  WriteText(folder.filePath("bad.txt"), "3\np1 1 2\np2 x 2\np3 1\n");
  // Of the three point lines only "p1 1 2" is read: "p2 x 2" has no number for X and "p3 1" lacks
  // a coordinate. Hence one point and two errors.
  window->AddObject(layer);
  shell::TfmPointFileEditor editor(nullptr);
  editor.SetObject(layer->Item(0));
  EXPECT_EQ(Child<QLabel>(editor, "lbPointCount")->text(), " 1 ");
  EXPECT_EQ(Child<QLabel>(editor, "lbErrorCount")->text(), " 2 ");
  // One line break for two messages: they are separated by it, and none follows the last.
  EXPECT_EQ(Child<QLabel>(editor, "lbErrorCount")->toolTip().count('\n'), 1);
  EXPECT_TRUE(Child<QLabel>(editor, "lbErrorCount")->toolTip().contains("строке 3"));
  EXPECT_FALSE(Child<QLineEdit>(editor, "edNameObject")->isEnabled());
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, MovedPointFilesAreReadAgainAfterTheyAreBack) {
  TKV_DxfLayer* layer = AddLayer("L");
  const QString points = PointFile("p.txt", 4);
  AnswerFiles({points});
  window->AddObject(layer);
  const QString project = folder.filePath("p.krv");
  // Saved before the file is moved away, so the project refers to the old path and opening it
  // raises no save question.
  window->SaveDocument(project);
  QFile::rename(points, points + ".away");
  window->OpenDocumentFile(project);
  // Taken anew from the window, since opening replaces the project that `layer` belonged to. The
  // point file keeps its place in the layer even though it could not be read.
  TKV_DxfLayer* opened = window->Project()->Layer(0);
  EXPECT_EQ(opened->PointFile(0)->Points().Count(), 0);
  QFile::rename(points + ".away", points);
  // Renaming leaves the modification time as it was, so the refresh has to read a file that has
  // come back even though it is no newer.
  window->acRefreshDataExecute();
  EXPECT_EQ(window->Project()->Layer(0)->PointFile(0)->Points().Count(), 4);
  EXPECT_EQ(NodeOf(window->Project()->Layer(0)->Item(0))->text(0), "p (4)");
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, ProjectEditorShowsAndSetsTheDrawingOptions) {
  TKV_Project* project = window->Project();
  TKV_DrawOptions options;
  // Two check boxes are set and two keep their default of off, so the checks below cover both
  // states.
  options.TextHeight = 3.25;
  options.HeightDecimals = 3;
  options.LayerColours = true;
  options.CodeLabel = true;
  project->SetDrawOptions(options);
  // Cleared so that the flag afterwards tells only what saving from the editor did.
  project->SetModified(false);
  shell::TfmKV_ProjectEditor editor(nullptr);
  editor.SetObject(project);
  EXPECT_EQ(Child<QTabWidget>(editor, "pcPages")
                ->tabText(Child<QTabWidget>(editor, "pcPages")
                              ->indexOf(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"))),
            "Оформление");
  EXPECT_DOUBLE_EQ(
      Child<QDoubleSpinBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "edTextHeight")
          ->value(),
      3.25);
  EXPECT_EQ(
      Child<QSpinBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "edHeightDecimals")
          ->value(),
      3);
  EXPECT_TRUE(
      Child<QCheckBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "cbLayerColours")
          ->isChecked());
  EXPECT_FALSE(
      Child<QCheckBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "cbPointNodes")
          ->isChecked());
  EXPECT_TRUE(
      Child<QCheckBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "cbCodeLabel")
          ->isChecked());
  EXPECT_FALSE(
      Child<QCheckBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "cbCodeLayers")
          ->isChecked());
  // Unchanged, the options stay as they were.
  editor.SaveToObject(project);
  // Saving a page nobody touched must neither alter a value nor mark the project as modified, or
  // every look into the editor would lead to a save question.
  EXPECT_EQ(project->DrawOptions(), options);
  EXPECT_FALSE(project->GetModified());
  // The height and all four check boxes now get the opposite or another value, so a control that
  // is not written back shows up.
  Child<QDoubleSpinBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "edTextHeight")
      ->setValue(1.5);
  Child<QCheckBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "cbPointNodes")
      ->setChecked(true);
  Child<QCheckBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "cbLayerColours")
      ->setChecked(false);
  Child<QCheckBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "cbCodeLayers")
      ->setChecked(true);
  Child<QCheckBox>(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"), "cbCodeLabel")
      ->setChecked(false);
  editor.SaveToObject(project);
  EXPECT_TRUE(project->DrawOptions().CodeLayers);
  EXPECT_FALSE(project->DrawOptions().CodeLabel);
  EXPECT_DOUBLE_EQ(project->DrawOptions().TextHeight, 1.5);
  EXPECT_TRUE(project->DrawOptions().PointNodes);
  EXPECT_FALSE(project->DrawOptions().LayerColours);
  EXPECT_TRUE(project->GetModified());
}

TEST_F(KVMain, AMovedProjectFolderOpensWithAllItsPoints) {
  // proj/p.krv with proj/data/a.txt, proj/b.txt and a file outside the folder.
  ASSERT_TRUE(QDir(folder.path()).mkpath("proj/data"));
  TKV_DxfLayer* layer = AddLayer("L");
  // One file in a subfolder of the project's folder, one beside the project file, one outside. The
  // different counts 3, 2 and 1 tell them apart after opening.
  AnswerFiles(
      {PointFile("proj/data/a.txt", 3), PointFile("proj/b.txt", 2), PointFile("outside.txt", 1)});
  window->AddObject(layer);
  window->SaveDocument(folder.filePath("proj/p.krv"));
  // The whole folder gets another name, so the paths stored in the project lead nowhere. A file
  // inside keeps its place relative to p.krv: data/a.txt is now found under copy/data. The outside
  // file is deleted so that its old path fails too.
  ASSERT_TRUE(QDir(folder.path()).rename("proj", "copy"));
  QFile::remove(folder.filePath("outside.txt"));

  window->OpenDocumentFile(folder.filePath("copy/p.krv"));
  TKV_DxfLayer* opened = window->Project()->Layer(0);
  EXPECT_EQ(opened->PointFile(0)->Points().Count(), 3);
  EXPECT_EQ(opened->PointFile(1)->Points().Count(), 2);
  EXPECT_EQ(opened->PointFile(2)->Points().Count(), 0);  // not beside the project
  EXPECT_EQ(ui::ToQ(opened->PointFile(0)->FileName()), folder.filePath("copy/data/a.txt"));
  EXPECT_EQ(ui::ToQ(opened->PointFile(1)->FileName()), folder.filePath("copy/b.txt"));
  // Two files were found at a new place; the third, found nowhere, is not counted.
  EXPECT_EQ(window->StatusPanel()->text(), ui::TrFormat(RS::rskv_movedfiles, 2));
  // The project file keeps the old paths until the user saves.
  EXPECT_FALSE(window->Project()->GetModified());
  // Saving stores the paths as found. The second opening therefore gets the files directly and has
  // no moved files to report.
  window->acSaveExecute();
  window->OpenDocumentFile(folder.filePath("copy/p.krv"));
  EXPECT_EQ(ui::ToQ(window->Project()->Layer(0)->PointFile(0)->FileName()),
            folder.filePath("copy/data/a.txt"));
  EXPECT_NE(window->StatusPanel()->text(), ui::TrFormat(RS::rskv_movedfiles, 2));
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, NewAndOpenReplaceTheProjectTheTreeShows) {
  TKV_DxfLayer* layer = AddLayer("L");
  AnswerFiles({PointFile("p.txt", 3)});
  window->AddObject(layer);
  const QString project = folder.filePath("p.krv");
  // With the project saved, the New below comes straight to its editor; otherwise a save question
  // would be asked first.
  window->SaveDocument(project);
  const ui::TfrmMObjTreeView& tree = RootTree(window);
  {
    // New opens the project editor for the new project; its check boxes are kept.
    DialogScript script(ClickOk);
    window->acNewExecute();
    EXPECT_EQ(script.shown, std::vector<QString>{"korvel::shell::TfmKV_ProjectEditor"});
  }
  ASSERT_NE(window->Project(), nullptr);
  EXPECT_EQ(window->Project()->Count(), 0);
  EXPECT_EQ(TopRowCount(tree), 1);
  // The row left is the new project's; the layer and file rows of the old one are gone with it.
  EXPECT_EQ(TopRow(tree, 0).childCount(), 0);
  {
    // Cancel in the editor: no project; Open makes a fresh one for the file. (The new
    // project has the editor's values, so the save question comes first.)
    DialogScript script(ClickCancel);
    MessageLog log(ui::TMsgAnswer::No);
    window->acNewExecute();
  }
  // Cancelling does not bring the former project back. Project() can thus be null while the window
  // is open, and code that uses it has to allow for that.
  EXPECT_EQ(window->Project(), nullptr);
  EXPECT_EQ(TopRowCount(tree), 0);
  // Opening must work from this state too, without a project to replace.
  window->OpenDocumentFile(project);
  ASSERT_NE(window->Project(), nullptr);
  EXPECT_EQ(NodeOf(window->Project()->Layer(0)->Item(0))->text(0), "p (3)");
  ui::SetFileDialogResponder({});
}

// A project file that cannot be opened is said with its name, in words a user understands,
// and the project shown stays. A FIFO is never opened (that would wait for a writer). Each
// error box is also rendered in both languages (build/screenshots/open-error-*).
TEST_F(KVMain, BadProjectFilesAreSaidWithTheirNameAndTheProjectStays) {
  AddLayer("L");
  const QString good = folder.filePath("good.krv");
  window->SaveDocument(good);
  // Opened from disk, so that the project shown has good.krv as its file name and one layer; each
  // failed attempt below must leave both unchanged.
  window->OpenDocumentFile(good);
  QFile in(good);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  // The bytes of a valid project are the raw material for the damaged ones: a cut end, extra
  // bytes, another beginning.
  const QByteArray bytes = in.readAll();
  // The local QFile closes on return, so the content is on disk before the path is used.
  auto write = [this](const QString& name, const QByteArray& content) {
    QFile out(folder.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return folder.filePath(name);
  };
  const QString fifo = folder.filePath("fifo.krv");
  // Made by the system call, since QFile cannot create a FIFO; the call takes the path in the
  // local 8-bit encoding.
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  // A directory with a project's extension, so the name alone would pass for a project file.
  QDir(folder.path()).mkdir("folder.krv");
  struct Case {
    const char* what;
    QString path;
    const char* russian;  // %1: the path
    const char* english;
  };
  // The files are written once, while the table is built, and serve both languages. The layer
  // file's header is given with its length of 6, as its zero bytes would otherwise end the string
  // early. The truncated file lacks just its last byte; the one with junk has four bytes too many,
  // which is the 4 at the end of its message.
  const Case cases[] = {
      {"folder", folder.filePath("folder.krv"), "Файл %1 не является файлом проекта",
       "The file %1 is not a project file"},
      {"fifo", fifo, "Файл %1 не является файлом проекта", "The file %1 is not a project file"},
      {"empty", write("empty.krv", {}), "Файл %1 не является файлом проекта",
       "The file %1 is not a project file"},
      {"point-file", write("points.krv", "2\np1 1 2\np2 3 4\n"),
       "Файл %1 не является файлом проекта", "The file %1 is not a project file"},
      {"layer-file", write("layer.krv", QByteArray("SO\x02\x00\x01\x00", 6) + bytes.mid(6)),
       "Файл %1 не является файлом проекта", "The file %1 is not a project file"},
      {"truncated", write("cut.krv", bytes.left(bytes.size() - 1)),
       "Файл проекта %1 повреждён: файл обрывается раньше, чем кончается проект",
       "The project file %1 is damaged: the file ends before the project does"},
      {"junk-after-the-end", write("junk.krv", bytes + "junk"),
       "Файл проекта %1 повреждён: после конца записи (позиция %2) лишние байты: 4",
       "The project file %1 is damaged: stray bytes after the end of the record (offset %2): 4"},
      {"missing", folder.filePath("missing.krv"), "Файл %1 не найден!", "File %1 not found!"},
  };
  // Remembered in Russian, to be compared after the switch to English and back.
  const QString caption = window->windowTitle();
  for (const std::string language : {"ru", "en"}) {
    UseLanguage(language);
    for (const Case& c : cases) {
      MessageLog log;
      window->OpenDocumentFile(c.path);
      // arg() fills the lowest-numbered marker, so the path goes to %1 and a %2, if there is one,
      // is left for the next step.
      QString expected = QString::fromUtf8(language == "ru" ? c.russian : c.english).arg(c.path);
      // Only the junk case has this marker. The stray bytes begin where the valid record ends, so
      // the offset equals the size of the good file.
      if (expected.contains("%2")) expected = expected.arg(bytes.size());
      ASSERT_EQ(log.texts, std::vector<QString>{expected}) << c.what;
      // Stops here when the project is gone, because the following lines would go through a null
      // pointer.
      ASSERT_NE(window->Project(), nullptr) << c.what;
      EXPECT_EQ(window->Project()->Count(), 1) << c.what;
      EXPECT_EQ(window->Project()->FileName(), good.toStdString()) << c.what;
      // A box made just for the picture, with the text that was logged.
      QMessageBox box(QMessageBox::Critical, "Korvel", log.texts.front(), QMessageBox::Ok);
      SaveScreenshot(box, QString("open-error-") + c.what, language);
    }
  }
  UseLanguage("ru");
  EXPECT_EQ(window->windowTitle(), caption);
}

// ---- point files that cannot be read, the list before a drawing, the report after it

TEST_F(KVMain, APointFileGoneIsMarkedAndItsPointsNeverReachTheDrawing) {
  TKV_DxfLayer* layer = AddLayer("L");
  AnswerFiles({PointFile("a.txt", 2), PointFile("b.txt", 3), PointFile("c.txt", 2, "")});
  window->AddObject(layer);
  // Now three point lines with an unreadable X in the second: two points remain and one line is
  // lost.
  WriteText(folder.filePath("c.txt"), "3\np1 1 2\np2 x 2\np3 1 2\n");
  ASSERT_TRUE(QFile::remove(folder.filePath("b.txt")));
  window->acRefreshDataExecute();
  // The file that is gone stays in the layer as an object but gives up the points it had, so old
  // data cannot get into the drawing.
  TKV_PointFile* gone = layer->PointFile(1);
  EXPECT_EQ(gone->Points().Count(), 0);
  // "(!)" marks a file not read at all, "(2 !-1)" one with two points read and one line lost.
  EXPECT_EQ(NodeOf(gone)->text(0), "b (!)");
  EXPECT_EQ(NodeOf(layer->Item(2))->text(0), "c (2 !-1)");
  // The property area says what is wrong, with the path.
  RootTree(window).SelectObject(gone);
  // The window is not shown in this test, so isVisible() would be false for every child;
  // isHidden() tells whether the label itself was hidden.
  EXPECT_FALSE(Child<QLabel>(window, "lbFailure")->isHidden());
  EXPECT_TRUE(Child<QLabel>(window, "lbFailure")->text().contains("файл не найден"));
  EXPECT_TRUE(Child<QLabel>(window, "lbFailure")->text().contains(folder.filePath("b.txt")));
  RootTree(window).SelectObject(layer->Item(0));
  EXPECT_TRUE(Child<QLabel>(window, "lbFailure")->isHidden());

  // F9: one list of the two files first; Cancel writes nothing and asks for no file.
  const QString target = folder.filePath("out.dxf");
  // Drops the request made when the files were added, so an empty vector below proves that F9
  // asked for no path.
  requests.clear();
  AnswerFiles({target});
  std::vector<QStringList> listed;
  // Builds a dialog answer that records the rows and then clicks. The click is captured by value,
  // as the parameter no longer exists when the dialog opens; the list is captured by reference and
  // grows with each dialog shown, so it is checked before the second run adds its rows.
  auto answer = [&](int (*click)(ui::TfmOkCancelDialog&)) {
    return [&listed, click](ui::TfmOkCancelDialog& dialog) {
      // A cast to a reference throws if some other dialog appears, so the checks cannot run on the
      // wrong one.
      auto& check = dynamic_cast<shell::TfmKV_ExportCheck&>(dialog);
      EXPECT_EQ(Child<QPushButton>(check, "btOk")->text(), "Записать всё равно");
      EXPECT_EQ(Child<QPushButton>(check, "btCancel")->text(), "Отмена");
      for (int i = 0; i < Child<QTreeWidget>(check, "twFiles")->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < 3; ++c)
          row << Child<QTreeWidget>(check, "twFiles")->topLevelItem(i)->text(c);
        listed.push_back(row);
      }
      return click(dialog);
    };
  };
  {
    DialogScript script(answer(ClickCancel));
    window->acSaveDXFExecute();
    EXPECT_EQ(script.shown, std::vector<QString>{"korvel::shell::TfmKV_ExportCheck"});
  }
  EXPECT_TRUE(requests.empty());
  EXPECT_FALSE(QFile::exists(target));
  // The file read in full, a, is not in the list.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0][0], "b");
  EXPECT_EQ(listed[0][1], "файл не найден: " + folder.filePath("b.txt"));
  EXPECT_EQ(listed[0][2], "весь файл");
  EXPECT_EQ(listed[1][0], "c");
  // The number counts point lines, not lines of the text: "p2 x 2" is the second point but stands
  // on the third line.
  EXPECT_EQ(listed[1][1], "Ошибка в строке 2 - ошибка считывания значения X: x");
  // The last column says how much is lost: the whole file for b, a number of lines for c.
  EXPECT_EQ(listed[1][2], "1");

  // Written all the same: the drawing holds what was read, the status bar says so.
  {
    DialogScript script(answer(ClickOk));
    window->acSaveDXFExecute();
  }
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_TRUE(QFile::exists(target));
  // Four points are two from a and two from c. The three files include b, which gave none and is
  // counted again as the one not read; the skipped line is the one in c.
  EXPECT_EQ(window->StatusPanel()->text(),
            "Записан файл DXF " + target +
                ": точек 4, файлов точек 3, слоёв 1. Пропущено строк: 1, не прочитано файлов: 1.");
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, WithEveryFileReadTheDrawingIsWrittenAtOnceAndReported) {
  TKV_DxfLayer* layer = AddLayer("L");
  AnswerFiles({PointFile("a.txt", 2)});
  window->AddObject(layer);
  // An empty layer counts too, which makes two layers in the report.
  AddLayer("M");
  const QString target = folder.filePath("out.dxf");
  AnswerFiles({target});
  // Were the list to appear, it would be cancelled and no drawing written, so both checks below
  // would fail.
  DialogScript script(ClickCancel);
  window->acSaveDXFExecute();
  EXPECT_TRUE(script.shown.empty());
  EXPECT_TRUE(QFile::exists(target));
  // With nothing skipped or unread the report ends after the layers.
  EXPECT_EQ(window->StatusPanel()->text(),
            "Записан файл DXF " + target + ": точек 2, файлов точек 1, слоёв 2.");
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, AProjectOpenedWhileAFileIsMissingShowsItAtOnce) {
  TKV_DxfLayer* layer = AddLayer("L");
  AnswerFiles({PointFile("p.txt", 4), PointFile("q.txt", 1)});
  window->AddObject(layer);
  const QString project = folder.filePath("p.krv");
  window->SaveDocument(project);
  ASSERT_TRUE(QFile::remove(folder.filePath("p.txt")));
  window->OpenDocumentFile(project);
  TKV_DxfLayer* opened = window->Project()->Layer(0);
  // Set by opening alone: no refresh is needed before the failure and its mark are there.
  EXPECT_EQ(opened->PointFile(0)->Failure().kind, TKV_FailureKind::NotFound);
  EXPECT_EQ(NodeOf(opened->Item(0))->text(0), "p (!)");
  EXPECT_EQ(NodeOf(opened->Item(1))->text(0), "q (1)");
  ui::SetFileDialogResponder({});
}

// ---- start-up and the keyboard

TEST_F(KVMain, StartsWithTheTreeFocusedAndTheProjectChosen) {
  // focusWidget() gives the child that would have the focus, so this holds although the window is
  // neither shown nor active.
  EXPECT_EQ(window->focusWidget(), Child<QTreeView>(RootTree(window), "tvMObjTree"));
  EXPECT_EQ(RootTree(window).SelectedObject(), window->Project());
  // Called by hand so that the actions' enabled states match the selection before they are read.
  RootTree(window).UpdateActions();
  EXPECT_TRUE(Child<QAction>(RootTree(window), "actObjAdd")->isEnabled());
  EXPECT_TRUE(Child<QAction>(RootTree(window), "actObjEdit")->isEnabled());
}

// A language switch at run time reaches every text of the window's commands: the menus,
// the tool bars, the tree's menu and its buttons, in caption, tool tip and status bar; the
// switch back brings the Russian texts again.
TEST_F(KVMain, EveryCommandTextFollowsALanguageSwitch) {
  window->show();
  // Keeps a way to read a text, not the text itself, so the same entry gives the Russian, the
  // English and again the Russian wording.
  struct TShown {
    QString what;
    std::function<QString()> text;
  };
  std::vector<TShown> shown;
  // The search goes through all levels of children, so the tree's own actions are included.
  for (QAction* action : window->findChildren<QAction*>()) {
    const QString name = action->objectName();
    shown.push_back({name + " caption", [action] { return action->text(); }});
    shown.push_back({name + " tool tip", [action] { return action->toolTip(); }});
    shown.push_back({name + " status tip", [action] { return action->statusTip(); }});
  }
  for (QMenu* menu : window->findChildren<QMenu*>())
    shown.push_back({menu->objectName() + " title", [menu] { return menu->title(); }});
  for (QToolButton* button : window->findChildren<QToolButton*>())
    shown.push_back({button->objectName() + " hint", [button] { return button->toolTip(); }});
  // One Cyrillic letter is enough, so a half-translated text still counts as Russian.
  const auto cyrillic = [](const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
  };
  // The texts in Russian; one without a Russian word (a file's path) is no text to
  // translate and stays empty here.
  std::vector<QString> russian;
  // Same order and length as `shown`; both loops below rely on the common index.
  for (const TShown& each : shown)
    russian.push_back(cyrillic(each.text()) ? each.text() : QString());
  // Without this check a command whose text is empty from the start would be passed over below as
  // nothing to translate.
  for (const char* name :
       {"acRefreshData caption", "acRefreshData status tip", "acSaveDXF tool tip",
        "acPointFormat caption", "acNew caption", "acExit status tip", "miFileGroup title",
        "actObjAdd caption", "actObjFind tool tip", "btObjDelete hint", "sbRefresh hint",
        "btRefresh hint", "acOpenInEditor caption"}) {
    bool found = false;
    for (std::size_t i = 0; i < shown.size(); ++i)
      found = found || (shown[i].what == name && !russian[i].isEmpty());
    EXPECT_TRUE(found) << name << " is no Russian text";
  }

  UseLanguage("en");
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (russian[i].isEmpty()) continue;
    const QString text = shown[i].text();
    // An empty text has no Cyrillic letter either, so it needs a check of its own.
    EXPECT_FALSE(text.isEmpty()) << shown[i].what.toStdString();
    EXPECT_FALSE(cyrillic(text)) << shown[i].what.toStdString() << ": " << text.toStdString();
  }
  EXPECT_EQ(Child<QAction>(window, "acRefreshData")->statusTip(), "Refresh data of all files");
  // The tool tip breaks the line where the status bar text has a space.
  EXPECT_EQ(Child<QAction>(window, "acRefreshData")->toolTip(), "Refresh data\nof all files");
  UseLanguage("ru");
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (russian[i].isEmpty()) continue;
    // Must be equal to the first wording, not merely Russian again.
    EXPECT_EQ(shown[i].text(), russian[i]) << shown[i].what.toStdString();
  }
}

// The tree's menu starts with the drawing's commands, then the tree's own.
TEST_F(KVMain, TheTreesMenuStartsWithCreateDxfAndThePointFormat) {
  const QList<QAction*> items = Child<QMenu>(window, "pmTreeMenu")->actions();
  // An assertion, because the lines below index the list directly.
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(items[0], Child<QAction>(window, "acSaveDXF"));
  EXPECT_EQ(items[1], Child<QAction>(window, "acPointFormat"));
  EXPECT_EQ(items[2], Child<QAction>(window, "actRefresh"));
}

TEST_F(KVMain, InsWithNothingChosenAddsToTheProjectOrSaysWhatToChoose) {
  ui::TfrmMObjTreeView& tree = RootTree(window);
  Child<QTreeView>(tree, "tvMObjTree")->clearSelection();
  // clearSelection() leaves the current index in place, so it is reset as well; otherwise a chosen
  // object might remain.
  Child<QTreeView>(tree, "tvMObjTree")->setCurrentIndex({});
  ASSERT_EQ(tree.SelectedObject(), nullptr);
  // Stays in place for the whole test to catch any message box; the save question after New goes
  // to the inner log.
  MessageLog log;
  {
    DialogScript script(ClickOk);
    tree.actObjAddExecute();
    EXPECT_EQ(script.shown, std::vector<QString>{"korvel::shell::TfmLayerDxfEditor"});
  }
  EXPECT_EQ(window->Project()->Count(), 1);
  // The new layer becomes the selected object, so the next Ins adds a file to it without a further
  // choice.
  EXPECT_EQ(tree.SelectedObject(), window->Project()->Item(0));
  // Ins on a point file: more files for its layer.
  AnswerFiles({PointFile("a.txt", 1)});
  tree.actObjAddExecute();
  AnswerFiles({PointFile("b.txt", 1)});
  // A point file cannot hold files, so the second one joins the layer of the chosen file, which
  // then has two.
  tree.SelectObject(window->Project()->Layer(0)->Item(0));
  tree.actObjAddExecute();
  EXPECT_EQ(window->Project()->Layer(0)->Count(), 2);
  // No project at all (its editor cancelled after New): the status bar says what to do.
  {
    DialogScript script(ClickCancel);
    // The project was changed, so New asks whether to save it before the editor opens.
    MessageLog no(ui::TMsgAnswer::No);
    window->acNewExecute();
  }
  ASSERT_EQ(window->Project(), nullptr);
  tree.actObjAddExecute();
  EXPECT_EQ(window->StatusPanel()->text(), ui::Tr(RS::rskv_noproject));
  // front() is evaluated only when the check fails, that is, when the log has an entry.
  EXPECT_TRUE(log.texts.empty()) << log.texts.front().toStdString();
  ui::SetFileDialogResponder({});
}

// ---- the views follow every change

TEST_F(KVMain, TheTreeCountsFollowFilesAndLayersAddedRemovedAndMoved) {
  TKV_DxfLayer* layer = AddLayer("L");
  AnswerFiles({PointFile("a.txt", 2), PointFile("b.txt", 3)});
  window->AddObject(layer);
  TKV_DxfLayer* other = AddLayer("M");
  // The layer was added through the project, not by a command of the window; a turn of the event
  // loop lets the tree take it in before its row is looked at.
  QApplication::processEvents();
  ui::TfrmMObjTreeView& tree = RootTree(window);
  // A layer counts its files, not their five points; the project's row counts its layers.
  EXPECT_EQ(NodeOf(layer)->text(0), "L (2)");
  ASSERT_NE(NodeOf(other), nullptr);
  EXPECT_EQ(NodeOf(window->Project())->text(0), "Проект 1 (2)");

  // The tree's delete command.
  tree.SelectObject(layer->Item(0));
  {
    // Answers the question asked before deleting.
    MessageLog yes(ui::TMsgAnswer::Ok);
    tree.actObjDeleteExecute();
  }
  QApplication::processEvents();
  EXPECT_EQ(NodeOf(layer)->text(0), "L (1)");
  // A file removed and a layer moved by other code: nodes, counts and order follow, the
  // chosen node stays chosen.
  tree.SelectObject(other);
  // Index 0 is b by now, because a was deleted above. Moving from 1 to 0 then puts M before L.
  layer->Delete(0);
  window->Project()->Move(1, 0);
  QApplication::processEvents();
  EXPECT_EQ(NodeOf(layer)->text(0), "L (0)");
  EXPECT_EQ(NodeOf(layer)->childCount(), 0);
  const TreeRow top = NodeOf(window->Project());
  ASSERT_EQ(top->childCount(), 2);
  EXPECT_EQ(top->child(0)->text(0), "M (0)");
  // The chosen layer has changed its position, so the selection has to follow the object and not
  // the row number.
  EXPECT_EQ(tree.SelectedObject(), other);
  ui::SetFileDialogResponder({});
}

// A file read anew with other options after the format page's OK: the preview shows its
// points, in view, while the file stays chosen.
TEST_F(KVMain, ThePreviewFollowsTheFormatPagesOk) {
  window->show();
  TKV_DxfLayer* layer = AddLayer("L");
  WriteText(folder.filePath("tabs.txt"), "2\np1\t6001234.5\t401876.2\np2\t6001240.5\t401880.7\n");
  AnswerFiles({folder.filePath("tabs.txt")});
  window->AddObject(layer);
  QApplication::processEvents();
  RootTree(window).SelectObject(layer->Item(0));
  shell::TfrKV_Preview& preview = *Child<shell::TfrKV_Preview>(window, "frKV_Preview");
  EXPECT_EQ(preview.Scene().Count(), 0u);  // spaces: both lines fail
  DialogScript script([](ui::TfmOkCancelDialog& dialog) {
    auto& editor = dynamic_cast<shell::TfmPointFileEditor&>(dialog);
    Child<QComboBox>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "cbSeparator")
        ->setCurrentIndex(
            Child<QComboBox>(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"), "cbSeparator")
                ->findData(static_cast<int>(TKV_Separator::Tab)));
    return ClickOk(dialog);
  });
  // A disabled action ignores trigger(), so its state is brought up to date with the selection
  // first.
  RootTree(window).UpdateActions();
  Child<QAction>(RootTree(window), "actObjEdit")->trigger();
  ASSERT_EQ(script.shown.size(), 1u);
  QApplication::processEvents();
  EXPECT_EQ(preview.ShownObject(), layer->Item(0));
  ASSERT_EQ(preview.Scene().Count(), 2u);
  for (const auto& item : preview.Scene().Items()) {
    // The points lie millions of units from the origin; they are within the widget only if the
    // view was fitted again after the new reading.
    const QPointF at = preview.ToScreen(item.pos);
    EXPECT_TRUE(QRectF(preview.rect()).contains(at)) << at.x() << " " << at.y();
  }
  EXPECT_EQ(NodeOf(layer->Item(0))->text(0), "tabs (2)");
  ui::SetFileDialogResponder({});
}

// ---- the window between runs, the status bar

TEST_F(KVMain, TheStatusPanelTakesTheWidthTheOtherPanelsLeave) {
  window->show();
  for (int width : {1018, 760, 1240}) {
    window->resize(width, 600);
    QApplication::processEvents();
    // If the window refused the size, the subtraction below would start from the wrong width.
    EXPECT_EQ(window->width(), width);
    // The other panels take 375 together: a window of 1018 leaves 643, one of 760 leaves 385 and
    // one of 1240 leaves 865.
    EXPECT_EQ(window->StatusPanel()->width(), width - 250 - 75 - 50);
  }
}

TEST_F(KVMain, SizeSplittersAndColumnsAreAsTheUserLeftThem) {
  window->show();
  window->resize(900, 640);
  QApplication::processEvents();
  Child<QSplitter>(window, "splTreePages")->setSizes({230, 670});
  Child<QSplitter>(window, "splObjProperty")->setSizes({300, 200});
  Child<QTreeWidget>(window, "twProblems")->setColumnWidth(1, 222);
  // Read back instead of reusing the numbers set, as a splitter fits the requested sizes to the
  // room it has.
  const QList<int> across = Child<QSplitter>(window, "splTreePages")->sizes();
  const QList<int> down = Child<QSplitter>(window, "splObjProperty")->sizes();
  {
    MessageLog log;
    // The layout must be stored by now, since the next window is made while this one still exists.
    window->close();
  }
  auto next = ui::TfmCustomMain::Create<TfmKV_Main>();
  next->show();
  // Sizes are settled only once the window is shown and its events are handled.
  QApplication::processEvents();
  EXPECT_EQ(next->size(), QSize(900, 640));
  EXPECT_EQ(Child<QSplitter>(next, "splTreePages")->sizes(), across);
  EXPECT_EQ(Child<QSplitter>(next, "splObjProperty")->sizes(), down);
  EXPECT_EQ(Child<QTreeWidget>(next, "twProblems")->columnWidth(1), 222);
  // Later tests start from the program's own layout.
  QSettings(ui::ToQ(IniFileName()), QSettings::IniFormat).remove(next->objectName());
}

}  // namespace
}  // namespace korvel::uitest
