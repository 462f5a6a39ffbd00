// Watching the point files: the option on the general page (off by default), and a file
// changed on disk read by itself, once per save.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ShellTestUtil.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_FileWatcher.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_OptionPages.h"
#include "points/KV_Options.h"
#include "points/KV_Project.h"
#include "ui/FileDialogs.h"
#include "ui/FormManager.h"
#include "ui/UiTestUtil.h"

namespace korvel::uitest {
namespace {

TKV_UserOptions& UserOptions() { return dynamic_cast<TKV_UserOptions&>(Options()->UserOptions()); }

class Watch : public testing::Test {
 protected:
  void SetUp() override {
    shell::RegisterKVUiClasses();
    window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
    path = folder.filePath("p.txt");
    WriteText(path, "1\na 1 2\n");
    layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
    ui::SetFileDialogResponder([this](const ui::TFileDialogRequest&) { return QStringList{path}; });
    window->AddObject(layer);
    ui::SetFileDialogResponder({});
  }
  // Writes the file as an editor saves it, with a later modification time.
  void Save(const std::string& text, int secondsLater) {
    WriteText(path, text);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater),
                     QFileDevice::FileModificationTime);
  }
  // Counts the reads of the point file.
  int reads = 0;
  TObservation CountReads() {
    return TObservation(TObserved::Of(&layer->PointFile(0)->Points()),
                        [this](TBObject*, TObserverOperation op) { reads += op == opChanged; });
  }

  QTemporaryDir folder;
  QString path;
  std::unique_ptr<shell::TfmKV_Main> window;
  TKV_DxfLayer* layer = nullptr;
};

TEST_F(Watch, TheOptionIsOffByDefaultAndSetOnTheGeneralPage) {
  EXPECT_FALSE(UserOptions().WatchFiles());
  EXPECT_TRUE(Child<shell::TKV_FileWatcher>(window, "fileWatcher")->Watched().isEmpty());
  auto* page = dynamic_cast<shell::TfrKV_GeneralOptions*>(
      ui::ActiveFormManager().CreateOptionFrame(*Options(), nullptr, nullptr));
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Child<QCheckBox>(page, "cbWatchFiles")->isChecked());
  Child<QCheckBox>(page, "cbWatchFiles")->setChecked(true);
  page->SaveItem();
  delete page;
  EXPECT_TRUE(UserOptions().WatchFiles());
  EXPECT_TRUE(UserOptions().Modified());
  window->AfterOptionsChanged();
  EXPECT_EQ(Child<shell::TKV_FileWatcher>(window, "fileWatcher")->Watched(), QStringList{path});
  UserOptions().SetWatchFiles(false);
  window->AfterOptionsChanged();
  EXPECT_TRUE(Child<shell::TKV_FileWatcher>(window, "fileWatcher")->Watched().isEmpty());
}

TEST_F(Watch, TheOptionIsKeptFromRunToRun) {
  for (const bool value : {true, false}) {
    UserOptions().SetWatchFiles(value);
    // Closing the window saves the options; no question stops it.
    window->Project()->SetModified(false);
    Options()->SetCloseQuery(false);
    ASSERT_TRUE(window->close());
    window.reset();
    window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
    EXPECT_EQ(UserOptions().WatchFiles(), value);
  }
}

TEST_F(Watch, AFileChangedOnDiskIsReadOnceAfterTheSave) {
  UserOptions().SetWatchFiles(true);
  window->AfterOptionsChanged();
  TObservation counting = CountReads();
  // An editor's save that touches the file twice in a moment.
  Save("2\na 1 2\nb 3 4\n", 10);
  Save("3\na 1 2\nb 3 4\nc 5 6\n", 11);
  QTRY_COMPARE_WITH_TIMEOUT(reads, 1, 5000);
  QTest::qWait(2 * shell::TKV_FileWatcher::kQuietMs);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(layer->PointFile(0)->Points().Count(), 3);
  // The next save is heard too.
  Save("1\nz 0 0\n", 20);
  QTRY_COMPARE_WITH_TIMEOUT(reads, 2, 5000);
  EXPECT_EQ(layer->PointFile(0)->Points().Count(), 1);
  UserOptions().SetWatchFiles(false);
}

TEST_F(Watch, NothingIsReadWithTheOptionOff) {
  TObservation counting = CountReads();
  Save("2\na 1 2\nb 3 4\n", 10);
  QTest::qWait(3 * shell::TKV_FileWatcher::kQuietMs);
  EXPECT_EQ(reads, 0);
}

}  // namespace
}  // namespace korvel::uitest
