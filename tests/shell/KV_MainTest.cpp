// The point-export main window: refresh, Create DXF, adding point files to a layer, the
// point-file editor, and opening a project whose point files moved.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sys/stat.h>

#include "ShellTestUtil.h"
#include "points/KV_Project.h"
#include "shell/KV_DrawingPage.h"
#include "shell/KV_Editors.h"
#include "shell/KV_Main.h"
#include "ui/FileDialogs.h"
#include "ui/ObjTreeView.h"
#include "ui/UiTestUtil.h"
#include "ui/UiText.h"

namespace korvel::uitest {
namespace {

using shell::TfmKV_Main;

void SaveScreenshot(QWidget& widget, const QString& name, const std::string& language) {
  const QString folder = QString(KORVEL_BINARY_DIR) + "/screenshots";
  QDir().mkpath(folder);
  widget.show();
  const QString path = folder + "/" + name + "-" + QString::fromStdString(language) + ".png";
  EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
  widget.hide();
}

class KVMain : public testing::Test {
 protected:
  void SetUp() override {
    shell::RegisterKVUiClasses();
    window = shell::TfmCustomMain::Create<TfmKV_Main>();
  }
  void TearDown() override { window.reset(); }

  // Writes a point file of `count` points into the temporary folder.
  QString PointFile(const QString& name, int count, const std::string& extra = "") {
    std::string text = std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
      text += "p" + std::to_string(i) + " " + std::to_string(100 + i) + ".5 200.25 1.5\n";
    WriteText(folder.filePath(name), text + extra);
    return folder.filePath(name);
  }
  TKV_DxfLayer* AddLayer(const std::string& name) {
    auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
    layer->SetName(name);
    return layer;
  }
  // Answers the file dialogs with `paths`; records the requests.
  std::vector<ui::TFileDialogRequest> requests;
  void AnswerFiles(QStringList paths) {
    ui::SetFileDialogResponder([this, paths](const ui::TFileDialogRequest& r) {
      requests.push_back(r);
      return paths;
    });
  }
  QTreeWidgetItem* NodeOf(TMObject* object) {
    return ui::TfrmMObjTreeView::FindObjectNode(window->frmRootTreeView->tvMObjTree, object);
  }

  QTemporaryDir folder;
  std::unique_ptr<TfmKV_Main> window;
};

TEST_F(KVMain, StartsWithAnEmptyProjectShownAsItsOwnNode) {
  ASSERT_NE(window->Project(), nullptr);
  EXPECT_EQ(window->Project()->GetName(), "Проект 1");
  EXPECT_FALSE(window->Project()->GetModified());
  EXPECT_EQ(window->windowTitle(), "Корвел");
  EXPECT_EQ(window->frmRootTreeView->tvMObjTree->topLevelItemCount(), 1);
  EXPECT_EQ(window->acRefreshData->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(window->acSaveDXF->shortcut(), QKeySequence(Qt::Key_F9));
}

TEST_F(KVMain, ThreeFilesInOneDialogKeepTheirOrderAndExpandTheLayer) {
  TKV_DxfLayer* layer = AddLayer("Граница");
  window->frmRootTreeView->RefreshTree(nullptr);
  AnswerFiles({PointFile("c.txt", 1), PointFile("a.txt", 2), PointFile("b.txt", 3)});
  EXPECT_EQ(window->AddObject(layer), nullptr);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Kind, ui::TFileDialogKind::OpenMany);
  ASSERT_EQ(layer->Count(), 3);
  EXPECT_EQ(layer->Item(0)->GetName(), "c");
  EXPECT_EQ(layer->Item(1)->GetName(), "a");
  EXPECT_EQ(layer->Item(2)->GetName(), "b");
  EXPECT_EQ(layer->PointFile(2)->Points().Count(), 3);
  EXPECT_TRUE(NodeOf(layer)->isExpanded());
  EXPECT_EQ(NodeOf(layer->Item(1))->text(0), "a (2)");
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, RefreshWithUnchangedFilesKeepsTheTree) {
  TKV_DxfLayer* layer = AddLayer("L");
  AnswerFiles({PointFile("a.txt", 2)});
  window->AddObject(layer);
  QTreeWidgetItem* before = NodeOf(layer->Item(0));
  window->acRefreshDataExecute();
  EXPECT_EQ(NodeOf(layer->Item(0)), before);  // not rebuilt

  PointFile("a.txt", 5);
  {
    QFile file(folder.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
  }
  window->acRefreshDataExecute();
  EXPECT_EQ(NodeOf(layer->Item(0))->text(0), "a (5)");
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, CreateDxfProposesTheProjectNameThenTheLastPath) {
  const QString target = folder.filePath("out.dxf");
  AnswerFiles({target});
  window->acSaveDXFExecute();
  window->acSaveDXFExecute();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].FileName, "Проект 1.dxf");
  EXPECT_EQ(requests[1].FileName, "out.dxf");
  EXPECT_EQ(requests[1].Folder, folder.path());
  EXPECT_TRUE(QFile::exists(target));
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, PointFileEditorShowsCountsAndMessages) {
  TKV_DxfLayer* layer = AddLayer("L");
  AnswerFiles({PointFile("bad.txt", 3, "")});
  // Two bad lines among three.
  WriteText(folder.filePath("bad.txt"), "3\np1 1 2\np2 x 2\np3 1\n");
  window->AddObject(layer);
  shell::TfmPointFileEditor editor(nullptr);
  editor.SetObject(layer->Item(0));
  EXPECT_EQ(editor.lbPointCount->text(), " 1 ");
  EXPECT_EQ(editor.lbErrorCount->text(), " 2 ");
  EXPECT_EQ(editor.lbErrorCount->toolTip().count('\n'), 1);
  EXPECT_TRUE(editor.lbErrorCount->toolTip().contains("строке 3"));
  EXPECT_FALSE(editor.edNameObject->isEnabled());
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, MovedPointFilesAreReadAgainAfterTheyAreBack) {
  TKV_DxfLayer* layer = AddLayer("L");
  const QString points = PointFile("p.txt", 4);
  AnswerFiles({points});
  window->AddObject(layer);
  const QString project = folder.filePath("p.krv");
  window->SaveDocument(project);
  QFile::rename(points, points + ".away");
  window->OpenDocumentFile(project);
  TKV_DxfLayer* opened = window->Project()->Layer(0);
  EXPECT_EQ(opened->PointFile(0)->Points().Count(), 0);
  QFile::rename(points + ".away", points);
  window->acRefreshDataExecute();
  EXPECT_EQ(window->Project()->Layer(0)->PointFile(0)->Points().Count(), 4);
  EXPECT_EQ(NodeOf(window->Project()->Layer(0)->Item(0))->text(0), "p (4)");
  ui::SetFileDialogResponder({});
}

TEST_F(KVMain, ProjectEditorShowsAndSetsTheDrawingOptions) {
  TKV_Project* project = window->Project();
  TKV_DrawOptions options;
  options.TextHeight = 3.25;
  options.HeightDecimals = 3;
  options.LayerColours = true;
  project->SetDrawOptions(options);
  project->SetModified(false);
  shell::TfmKV_ProjectEditor editor(nullptr);
  editor.SetObject(project);
  EXPECT_EQ(editor.pcPages->tabText(editor.pcPages->indexOf(editor.tsDrawing)), "Оформление");
  EXPECT_DOUBLE_EQ(editor.tsDrawing->edTextHeight->value(), 3.25);
  EXPECT_EQ(editor.tsDrawing->edHeightDecimals->value(), 3);
  EXPECT_TRUE(editor.tsDrawing->cbLayerColours->isChecked());
  EXPECT_FALSE(editor.tsDrawing->cbPointNodes->isChecked());
  // Unchanged, the options stay as they were.
  editor.SaveToObject(project);
  EXPECT_EQ(project->DrawOptions(), options);
  EXPECT_FALSE(project->GetModified());
  editor.tsDrawing->edTextHeight->setValue(1.5);
  editor.tsDrawing->cbPointNodes->setChecked(true);
  editor.tsDrawing->cbLayerColours->setChecked(false);
  editor.SaveToObject(project);
  EXPECT_DOUBLE_EQ(project->DrawOptions().TextHeight, 1.5);
  EXPECT_TRUE(project->DrawOptions().PointNodes);
  EXPECT_FALSE(project->DrawOptions().LayerColours);
  EXPECT_TRUE(project->GetModified());
}

TEST_F(KVMain, AMovedProjectFolderOpensWithAllItsPoints) {
  // proj/p.krv with proj/data/a.txt, proj/b.txt and a file outside the folder.
  ASSERT_TRUE(QDir(folder.path()).mkpath("proj/data"));
  TKV_DxfLayer* layer = AddLayer("L");
  AnswerFiles(
      {PointFile("proj/data/a.txt", 3), PointFile("proj/b.txt", 2), PointFile("outside.txt", 1)});
  window->AddObject(layer);
  window->SaveDocument(folder.filePath("proj/p.krv"));
  ASSERT_TRUE(QDir(folder.path()).rename("proj", "copy"));
  QFile::remove(folder.filePath("outside.txt"));

  window->OpenDocumentFile(folder.filePath("copy/p.krv"));
  TKV_DxfLayer* opened = window->Project()->Layer(0);
  EXPECT_EQ(opened->PointFile(0)->Points().Count(), 3);
  EXPECT_EQ(opened->PointFile(1)->Points().Count(), 2);
  EXPECT_EQ(opened->PointFile(2)->Points().Count(), 0);  // not beside the project
  EXPECT_EQ(ui::ToQ(opened->PointFile(0)->FileName()), folder.filePath("copy/data/a.txt"));
  EXPECT_EQ(ui::ToQ(opened->PointFile(1)->FileName()), folder.filePath("copy/b.txt"));
  EXPECT_EQ(window->StatusPanel()->text(), ui::TrFormat(RS::rskv_movedfiles, 2));
  // The project file keeps the old paths until the user saves.
  EXPECT_FALSE(window->Project()->GetModified());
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
  window->SaveDocument(project);
  QTreeWidget* tree = window->frmRootTreeView->tvMObjTree;
  {
    // New opens the project editor for the new project; its check boxes are kept.
    DialogScript script(ClickOk);
    window->acNewExecute();
    EXPECT_EQ(script.shown, std::vector<QString>{"korvel::shell::TfmKV_ProjectEditor"});
  }
  ASSERT_NE(window->Project(), nullptr);
  EXPECT_EQ(window->Project()->Count(), 0);
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
  {
    // Cancel in the editor: no project; Open makes a fresh one for the file. (The new
    // project has the editor's values, so the save question comes first.)
    DialogScript script(ClickCancel);
    MessageLog log(ui::TMsgAnswer::No);
    window->acNewExecute();
  }
  EXPECT_EQ(window->Project(), nullptr);
  EXPECT_EQ(tree->topLevelItemCount(), 0);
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
  window->OpenDocumentFile(good);
  QFile in(good);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  auto write = [this](const QString& name, const QByteArray& content) {
    QFile out(folder.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return folder.filePath(name);
  };
  const QString fifo = folder.filePath("fifo.krv");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  QDir(folder.path()).mkdir("folder.krv");
  struct Case {
    const char* what;
    QString path;
    const char* russian;  // %1: the path
    const char* english;
  };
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
  const QString caption = window->windowTitle();
  for (const std::string language : {"ru", "en"}) {
    UseLanguage(language);
    for (const Case& c : cases) {
      MessageLog log;
      window->OpenDocumentFile(c.path);
      QString expected = QString::fromUtf8(language == "ru" ? c.russian : c.english).arg(c.path);
      if (expected.contains("%2")) expected = expected.arg(bytes.size());
      ASSERT_EQ(log.texts, std::vector<QString>{expected}) << c.what;
      ASSERT_NE(window->Project(), nullptr) << c.what;
      EXPECT_EQ(window->Project()->Count(), 1) << c.what;
      EXPECT_EQ(window->Project()->FileName(), good.toStdString()) << c.what;
      QMessageBox box(QMessageBox::Critical, "Korvel", log.texts.front(), QMessageBox::Ok);
      SaveScreenshot(box, QString("open-error-") + c.what, language);
    }
  }
  UseLanguage("ru");
  EXPECT_EQ(window->windowTitle(), caption);
}

}  // namespace
}  // namespace korvel::uitest
