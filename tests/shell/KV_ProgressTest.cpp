// Progress of the long commands: no dialog for a short one; Cancel ends an export without
// touching the DXF file that stood there, and a refresh after the files read so far.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include "ShellTestUtil.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_Progress.h"
#include "points/KV_Project.h"
#include "ui/FileDialogs.h"
#include "ui/UiTestUtil.h"
#include "ui/UiText.h"

namespace korvel::uitest {
namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Progress : public testing::Test {
 protected:
  void SetUp() override {
    shell::RegisterKVUiClasses();
    window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
    layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
    layer->SetName("L");
  }
  void TearDown() override {
    shell::TKV_Progress::SetShowAfterMs(-1);
    shell::TKV_Progress::SetDialogWatcher({});
    ui::SetFileDialogResponder({});
  }
  QString PointFile(const QString& name, int count) {
    std::string text = std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
      text += "p" + std::to_string(i) + " " + std::to_string(1000 + i) + ".25 2000.5 3\n";
    WriteText(folder.filePath(name), text);
    return folder.filePath(name);
  }
  void Answer(const QStringList& paths) {
    ui::SetFileDialogResponder([paths](const ui::TFileDialogRequest&) { return paths; });
  }
  // Shows the dialog at once and presses its Cancel when `press` says so; counts the
  // dialog's updates.
  int updates = 0;
  void CancelWhen(std::function<bool(QProgressDialog&)> press) {
    shell::TKV_Progress::SetShowAfterMs(0);
    shell::TKV_Progress::SetDialogWatcher([this, press](QProgressDialog& dialog) {
      ++updates;
      if (press(dialog)) dialog.cancel();
    });
  }

  QTemporaryDir folder;
  std::unique_ptr<shell::TfmKV_Main> window;
  TKV_DxfLayer* layer = nullptr;
};

TEST_F(Progress, AShortCommandShowsNoDialog) {
  shell::TKV_Progress::SetDialogWatcher([this](QProgressDialog&) { ++updates; });
  Answer({PointFile("a.txt", 10), PointFile("b.txt", 10)});
  window->AddObject(layer);
  Answer({folder.filePath("out.dxf")});
  window->acSaveDXFExecute();
  window->acRefreshDataExecute();
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(QFile::exists(folder.filePath("out.dxf")));
}

TEST_F(Progress, CancelOfAnExportLeavesTheOldFileByteForByte) {
  Answer({PointFile("a.txt", 40000)});
  window->AddObject(layer);
  const QString target = folder.filePath("out.dxf");
  Answer({target});
  window->acSaveDXFExecute();
  const QByteArray before = Bytes(target);
  ASSERT_FALSE(before.isEmpty());
  // The next drawing would differ; Cancel while it is built, then while it is written.
  window->Project()->SetSwapXY(false);
  const QString building = ui::TrFormat(RS::rskv_progressbuilding, 0, 0).left(10);
  const QString writing = ui::TrFormat(RS::rskv_progresswriting, 0).left(10);
  for (const QString& phase : {building, writing}) {
    SCOPED_TRACE(phase.toStdString());
    updates = 0;
    CancelWhen([&phase](QProgressDialog& dialog) { return dialog.labelText().startsWith(phase); });
    window->acSaveDXFExecute();
    EXPECT_GT(updates, 0);
    EXPECT_EQ(Bytes(target), before);
    EXPECT_EQ(window->StatusPanel()->text(), ui::Tr(RS::rskv_cancelled));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList({"*.dxf*", ".*.tmp"}, QDir::Files | QDir::Hidden),
              QStringList{"out.dxf"});
  }
  // Without Cancel the new drawing replaces the old one.
  shell::TKV_Progress::SetDialogWatcher({});
  window->acSaveDXFExecute();
  EXPECT_NE(Bytes(target), before);
}

TEST_F(Progress, CancelOfARefreshKeepsTheFilesReadSoFar) {
  Answer({PointFile("a.txt", 1), PointFile("b.txt", 1), PointFile("c.txt", 1)});
  window->AddObject(layer);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    PointFile(name, 5);
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
  }
  // Cancel at the step before the second file.
  CancelWhen([this](QProgressDialog&) { return updates == 2; });
  window->acRefreshDataExecute();
  EXPECT_EQ(layer->PointFile(0)->Points().Count(), 5);
  EXPECT_EQ(layer->PointFile(1)->Points().Count(), 1);
  EXPECT_EQ(layer->PointFile(2)->Points().Count(), 1);
  EXPECT_EQ(window->StatusPanel()->text(), ui::Tr(RS::rskv_cancelled));
  shell::TKV_Progress::SetDialogWatcher({});
  window->acRefreshDataExecute();  // F5 reads the rest
  EXPECT_EQ(layer->PointFile(2)->Points().Count(), 5);
}

// The dialog stays in the language of the moment: switched while it is up, its Cancel button
// says the new language's word at once.
TEST_F(Progress, TheDialogFollowsALanguageSwitchWhileItIsUp) {
  std::vector<QString> cancel;
  shell::TKV_Progress::SetShowAfterMs(0);
  shell::TKV_Progress::SetDialogWatcher([&cancel](QProgressDialog& dialog) {
    if (cancel.empty()) {
      cancel.push_back(dialog.findChild<QPushButton*>()->text());
      UseLanguage("en");
      cancel.push_back(dialog.findChild<QPushButton*>()->text());
    }
  });
  Answer({PointFile("a.txt", 1), PointFile("b.txt", 1)});
  window->AddObject(layer);
  const QString english = ui::Tr(RS::rskv_progresscancel);
  UseLanguage("ru");
  ASSERT_EQ(cancel.size(), 2u);
  EXPECT_EQ(cancel[0], ui::Tr(RS::rskv_progresscancel));
  EXPECT_EQ(cancel[1], english);
  EXPECT_NE(cancel[1], cancel[0]);
  EXPECT_EQ(layer->Count(), 2);
}

}  // namespace
}  // namespace korvel::uitest
