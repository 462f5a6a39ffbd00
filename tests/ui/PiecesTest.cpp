// The smaller pieces: pictures, the data module, the about box, the table list and the
// option pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "UiTestUtil.h"
#include "model/ObjectList.h"
#include "settings/LocaleOptions.h"
#include "settings/Options.h"
#include "ui/About.h"
#include "ui/CustomData.h"
#include "ui/FormManager.h"
#include "ui/Images.h"
#include "ui/OptionFrames.h"
#include "ui/TableList.h"

namespace korvel::uitest {
namespace {

using ui::TImageSet;

TEST(Images, EveryNumberTheWindowsUseHasAPicture) {
  struct Case {
    TImageSet set;
    std::vector<int> numbers;
  };
  const std::vector<Case> cases = {
      // actions, tree commands and the table's buttons
      {TImageSet::Actions, {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 15, 19, 20, 22, 23, 24, 32, 33}},
      // the classes: objects, lists, users
      {TImageSet::Tree, {0, 1, 35}},
      // option items: generic, the application's root, user options, language
      {TImageSet::Options, {11, 13, 20, 36}},
  };
  for (const Case& c : cases) {
    for (int n : c.numbers) {
      EXPECT_TRUE(ui::HasImage(c.set, n)) << static_cast<int>(c.set) << "/" << n;
      EXPECT_FALSE(ui::ImageIcon(c.set, n).pixmap(24, 24).isNull());
    }
  }
  EXPECT_FALSE(ui::HasImage(TImageSet::Actions, 999));
  EXPECT_TRUE(ui::ImageIcon(TImageSet::Actions, 999).isNull());
}

class RecordingData : public ui::TdmCustomData {
 public:
  std::vector<std::string> calls;

 protected:
  void DoOpen() override { calls.push_back("open"); }
  void DoClose() override { calls.push_back("close"); }
};

TEST(DataModule, ConnectedRunsTheHooksOnlyOnChange) {
  RecordingData data;
  EXPECT_FALSE(data.Connected());
  data.SetConnected(false);
  data.SetConnected(true);
  data.SetConnected(true);
  EXPECT_TRUE(data.Connected());
  data.SetConnected(false);
  EXPECT_EQ(data.calls, (std::vector<std::string>{"open", "close"}));
}

TEST(About, DateOfTheProgramFileAtTwoSecondResolution) {
  QTemporaryDir folder;
  const QString file = folder.filePath("prog");
  QFile made(file);
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  const QDateTime when(QDate(2024, 3, 7), QTime(23, 59, 59));
  ASSERT_TRUE(made.setFileTime(when, QFileDevice::FileModificationTime));
  made.close();
  EXPECT_EQ(ui::TfmAbout::ProgramDateText(file), "07.03.2024");
  EXPECT_EQ(ui::TfmAbout::ProgramDateText(folder.filePath("missing")), "");
  // The box opens in any case.
  ui::TfmAbout about(nullptr);
  EXPECT_FALSE(about.lbDateVersion->text().isEmpty());
  EXPECT_EQ(about.windowTitle(), "О программе");
}

TEST(TableList, ColumnsAreTheUnionOfTheItemsProperties) {
  auto list = NewObject<TMObjectList>();
  list->Add(NewObject<TBareNode>(list.get()));  // no properties at all
  auto* node = list->Add(NewObject<TGridNode>(list.get()));
  node->number = 9;
  auto* hidden = list->Add(NewObject<TGridNode>(list.get()));
  hidden->SetVisible(false);
  ui::TfrmTableList table(nullptr);
  table.SetObjectList(list.get());
  ASSERT_EQ(table.ShownItems().size(), 2u);  // the invisible one has no row
  ASSERT_NE(table.Columns(), nullptr);
  const TPropertyList& columns = *table.Columns();
  ASSERT_GT(columns.Count(), 0u);
  EXPECT_NE(columns.FindByCode(pcUserCode + 1), nullptr);
  auto* model = table.dgTable->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "№");
  EXPECT_EQ(model->data(model->index(1, 0)).toInt(), 2);

  table.SetReadOnly(true);
  EXPECT_FALSE(table.btAdd->isEnabled());
  table.SetAllowEditing(true);
  EXPECT_FALSE(table.AllowEditing());
  table.SetObjectList(nullptr);
  EXPECT_EQ(model->rowCount(), 0);
}

TEST(OptionPages, LanguageEntriesFromTheCatalogueFiles) {
  QTemporaryDir folder;
  for (const char* name :
       {"korvel.en.po", "ru.po", "korvel.de.po", "a.b.en.po", "korvel.po", "notes.txt", "eng.po"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QStringList entries = ui::TfrmLocaleOptionItem::LanguageEntries(folder.path());
  entries.sort();
  EXPECT_EQ(entries, QStringList({"de", "en - Английский", "ru - Русский"}));
}

TEST(OptionPages, PageAndItemUnlinkInEitherOrder) {
  auto options = TOptionItem::CreateRoot<TOptions>();
  TOptionItem& locale = options->UserOptions().LocaleOptions();
  ui::TFormManager manager;
  QWidget panel;
  {
    ui::TfrmOptionItem* page = manager.CreateOptionFrame(locale, &panel, &panel);
    ASSERT_NE(qobject_cast<ui::TfrmLocaleOptionItem*>(page), nullptr);
    EXPECT_EQ(locale.Page(), page);
    EXPECT_EQ(page->lbOptionName->text(), " выбор языка интерфейса");
    delete page;  // the page goes first: the item is unlinked
    EXPECT_EQ(locale.Page(), nullptr);
  }
  ui::TfrmOptionItem* page = manager.CreateOptionFrame(*options, &panel, &panel);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(std::string(page->metaObject()->className()), "korvel::ui::TfrmOptionItem");
  options.reset();  // the item goes first: it frees its page
  EXPECT_TRUE(panel.findChildren<ui::TfrmOptionItem*>().isEmpty());
}

}  // namespace
}  // namespace korvel::uitest
