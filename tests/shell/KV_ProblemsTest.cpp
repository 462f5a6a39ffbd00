// The bad lines of a point file in the property area: one row per problem with the file's
// line, its text and the reason; a double click shows the line in the program's viewer, the
// row's menu hands the file to the desktop.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "ShellTestUtil.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_FileViewer.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_Problems.h"
#include "points/KV_Project.h"
#include "ui/Desktop.h"
#include "ui/ObjTreeView.h"
#include "ui/UiTestUtil.h"

namespace korvel::uitest {
namespace {

struct TRow {
  QString line, text, reason;
};
std::vector<TRow> Rows(const shell::TfrKV_Problems& frame) {
  std::vector<TRow> rows;
  for (int i = 0; i < Child<QTreeWidget>(frame, "twProblems")->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = Child<QTreeWidget>(frame, "twProblems")->topLevelItem(i);
    rows.push_back({item->text(0), item->text(1), item->text(2)});
  }
  return rows;
}

TEST(Problems, OneRowPerProblemWithTheFilesLineItsTextAndTheReason) {
  struct TCase {
    const char* content;
    std::vector<TRow> rows;
  } cases[] = {
      {"4\np1 1 2\np2 1a 2\n\np4 1\n",
       {{"3", "p2 1a 2", "ошибка считывания значения X: 1a"},
        {"4", "", "получена пустая строка"},
        {"5", "p4 1", "нет значения Y"}}},
      {"9\np1 1 2\n",
       {{"1", "9",
         "В первой строке указано количество 9 точек. Но в файле всего 1 строк данных."}}},
      {"x\np1 1 2\n", {{"1", "x", "Ошибка считывания количества точек в первой строке"}}},
      {"1\np1 1 2\n", {}},
  };
  auto file = NewObject<TKV_PointFile>();
  shell::TfrKV_Problems frame(nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.content);
    file->ReadText(c.content);
    frame.ShowObject(file.get());
    const std::vector<TRow> rows = Rows(frame);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].line, c.rows[i].line);
      EXPECT_EQ(rows[i].text, c.rows[i].text);
      EXPECT_EQ(rows[i].reason, c.rows[i].reason);
    }
  }
}

TEST(Problems, FollowsTheFileAndEmptiesForOtherObjects) {
  auto layer = NewObject<TKV_DxfLayer>();
  auto file = NewObject<TKV_PointFile>();
  file->ReadText("2\na 1\nb 1 2\n");
  shell::TfrKV_Problems frame(nullptr);
  frame.ShowObject(file.get());
  EXPECT_EQ(Rows(frame).size(), 1u);
  file->ReadText("2\na x\nb 1\n");  // read again: the list follows (its notices after)
  EXPECT_EQ(Rows(frame).size(), 2u + file->Notices().size());
  frame.ShowObject(layer.get());
  EXPECT_TRUE(Rows(frame).empty());
  frame.ShowObject(file.get());
  file.reset();  // the file goes: so does the list
  EXPECT_EQ(frame.ShownFile(), nullptr);
  EXPECT_TRUE(Rows(frame).empty());
}

// A name an earlier file of the layer has too is a notice of the chosen file, and follows
// those files: also one that came into the layer after the file was chosen, and no more one
// that left it.
TEST(Problems, FollowsTheEarlierFilesOfTheLayerAsTheyComeAndGo) {
  auto layer = NewObject<TKV_DxfLayer>();
  auto* shown = layer->Add(NewObject<TKV_PointFile>(layer.get()));
  shown->ReadText("1\nп1 1 2\n");
  shell::TfrKV_Problems frame(nullptr);
  frame.ShowObject(shown);
  ASSERT_TRUE(Rows(frame).empty());
  auto* earlier = NewObject<TKV_PointFile>(layer.get()).release();
  layer->Insert(0, earlier);
  earlier->ReadText("1\nп2 3 4\n");
  EXPECT_TRUE(Rows(frame).empty());
  earlier->ReadText("1\nп1 3 4\n");  // read again: now the name is in both files
  EXPECT_EQ(Rows(frame).size(), 1u);
  layer->Extract(earlier);
  const std::unique_ptr<TKV_PointFile> gone(earlier);
  EXPECT_TRUE(Rows(frame).empty());
  gone->ReadText("1\nп1 5 6\n");
  EXPECT_TRUE(Rows(frame).empty());
}

TEST(Problems, DoubleClickShowsTheLineAndTheMenuHandsTheFileAndLineToTheDesktop) {
  QTemporaryDir folder;
  const QString path = folder.filePath("bad.txt");
  WriteText(path, "3\np1 1 2\np2 1 y\np3 1 2\n");
  shell::RegisterKVUiClasses();
  auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
  auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
  auto file = NewObject<TKV_PointFile>(layer);
  file->OpenFile(path.toStdString());
  TKV_PointFile* shown = file.get();
  layer->Add(std::move(file));
  RootTree(window).SelectObject(shown);
  ASSERT_EQ(Child<shell::TfrKV_Problems>(window, "frKV_Problems")->ShownFile(), shown);

  std::vector<std::pair<QString, long long>> opened;
  ui::TDesktopOpener previous = ui::SetDesktopOpener([&opened](const QString& p, long long line) {
    opened.emplace_back(p, line);
    return true;
  });
  window->show();  // the rows get their places
  QApplication::processEvents();
  QTreeWidget* list = Child<QTreeWidget>(window, "twProblems");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  const QRect cell = list->visualItemRect(list->topLevelItem(0));
  // A view takes a double click for the row it was pressed on: the first click presses it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  auto* viewer = window->findChild<shell::TfmKV_FileViewer*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->MarkedLine(), 3);
  EXPECT_TRUE(opened.empty());
  list->setCurrentItem(list->topLevelItem(0));
  Child<QAction>(window, "acOpenInEditor")->trigger();
  ui::SetDesktopOpener(std::move(previous));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, path);
  EXPECT_EQ(opened[0].second, 3);
}

}  // namespace
}  // namespace korvel::uitest
