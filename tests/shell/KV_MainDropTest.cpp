// Files dropped on the main window: point files on a layer or the project node, a project
// file anywhere (after the save question).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

#include "ShellTestUtil.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_Main.h"
#include "points/KV_Project.h"
#include "ui/ObjTreeView.h"
#include "ui/UiTestUtil.h"

namespace korvel::uitest {
namespace {

class MainDrop : public testing::Test {
 protected:
  void SetUp() override {
    shell::RegisterKVUiClasses();
    window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
    window->resize(900, 600);
    window->show();
  }
  QString PointFile(const QString& relative, int count) {
    const QString path = folder.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::string text = std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
      text += "p" + std::to_string(i) + " 1 2 3\n";
    WriteText(path, text);
    return path;
  }
  // Drops `paths` on `target` at the centre of its node (none: on the window), as a drag
  // from a file manager does: the enter event first, then the drop. Returns whether the
  // drop was accepted.
  bool Drop(const QStringList& paths, TMObject* target) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
      urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QWidget* receiver = window.get();
    QPointF at(5, 5);
    if (target) {
      QTreeView* tree = Child<QTreeView>(RootTree(window), "tvMObjTree");
      tree->expandAll();
      QApplication::processEvents();
      receiver = tree->viewport();
      at = RowOf(RootTree(window), target).rect().center();
    }
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    return drop.isAccepted();
  }
  TKV_DxfLayer* AddLayer(const std::string& name) {
    auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
    layer->SetName(name);
    return layer;
  }

  QTemporaryDir folder;
  std::unique_ptr<shell::TfmKV_Main> window;
};

TEST_F(MainDrop, PointFilesOnALayerOrOneOfItsFilesJoinThatLayer) {
  TKV_DxfLayer* other = AddLayer("Другой");
  TKV_DxfLayer* layer = AddLayer("Граница");
  ASSERT_TRUE(Drop({PointFile("b.txt", 2), PointFile("a.txt", 3)}, layer));
  ASSERT_EQ(layer->Count(), 2);
  EXPECT_EQ(layer->Item(0)->GetName(), "b");
  EXPECT_EQ(layer->PointFile(1)->Points().Count(), 3);
  EXPECT_TRUE(RowOf(RootTree(window), layer).isExpanded());
  ASSERT_TRUE(Drop({PointFile("c.txt", 1)}, layer->Item(0)));
  EXPECT_EQ(layer->Count(), 3);
  EXPECT_EQ(other->Count(), 0);
}

TEST_F(MainDrop, PointFilesOnTheProjectMakeALayerPerFolder) {
  const QStringList paths = {PointFile("north/n1.txt", 1), PointFile("south/s1.txt", 2),
                             PointFile("north/n2.txt", 3)};
  ASSERT_TRUE(Drop(paths, window->Project()));
  TKV_Project* project = window->Project();
  ASSERT_EQ(project->Count(), 2);
  EXPECT_EQ(project->Layer(0)->GetName(), "north");
  EXPECT_EQ(project->Layer(0)->Count(), 2);
  EXPECT_EQ(project->Layer(0)->Item(1)->GetName(), "n2");
  EXPECT_EQ(project->Layer(1)->GetName(), "south");
  // The tree shows the new layers with their files.
  const TreeRow node = RowOf(RootTree(window), project->Layer(1)->Item(0));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(0), "s1 (2)");
}

TEST_F(MainDrop, AProjectFileOpensAfterTheSaveQuestion) {
  // A saved project of one layer, then unsaved changes in the window.
  TKV_DxfLayer* layer = AddLayer("L");
  Drop({PointFile("p.txt", 4)}, layer);
  const QString saved = folder.filePath("saved.krv");
  window->SaveDocument(saved);
  AddLayer("unsaved");
  ASSERT_TRUE(window->Project()->GetModified());
  {
    MessageLog log(ui::TMsgAnswer::Cancel);
    EXPECT_TRUE(Drop({saved}, nullptr));
    EXPECT_EQ(log.texts.size(), 1u);  // the save question; Cancel keeps the project
  }
  EXPECT_EQ(window->Project()->Count(), 2);
  {
    MessageLog log(ui::TMsgAnswer::No);
    EXPECT_TRUE(Drop({PointFile("x.txt", 1), saved}, window->Project()->Layer(0)));
    EXPECT_EQ(log.texts.size(), 1u);
  }
  ASSERT_EQ(window->Project()->Count(), 1);
  EXPECT_EQ(window->Project()->Layer(0)->PointFile(0)->Points().Count(), 4);
  EXPECT_EQ(window->DocumentFileName(), saved);
}

TEST_F(MainDrop, DragsWithoutFilesAreRefused) {
  QMimeData text;
  text.setText("not a file");
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_FALSE(Drop({folder.filePath("missing.txt")}, nullptr));
}

}  // namespace
}  // namespace korvel::uitest
