// The main window shell and the document commands: start-up, caption, the save question
// before New, Open, a recent file and exit, the recent-files menus, the options dialog and
// the language switch on an open window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "ShellTestUtil.h"
#include "settings/Options.h"
#include "ui/FileDialogs.h"
#include "ui/Images.h"
#include "ui/OptionFrames.h"
#include "ui/OptionsDialog.h"
#include "ui/UiTestUtil.h"
#include "ui/UiText.h"

namespace korvel::uitest {
namespace {

using Window = TTestMainWindow;

// Closing a window stores its options and the next window loads them, so a recent list left by one
// test would reach the next. Tests that check stored entries after a restart must call Create
// directly, as OptionsSurviveASecondRun does.
std::unique_ptr<Window> Start() {
  auto window = ui::TfmCustomMain::Create<Window>();
  // Every test starts with an empty recent list.
  TFileList& files = Options()->UserOptions().FileList();
  // Taking the first name until the count is 0 needs no index that would shift as the list
  // shrinks.
  while (files.Count() > 0)
    files.RemoveFile(files.Strings(0));
  // The list was emptied directly and not through the window, so the menus have to be refreshed
  // here.
  window->UpdateRecentMenu(1);
  return window;
}

// Answers every file dialog with `paths` and records the requests.
class FileDialogScript {
 public:
  // With savePaths empty, paths answers Save dialogs as well. The installed lambda keeps this
  // object's address, so the script must stay where it was built until it is destroyed.
  explicit FileDialogScript(QStringList paths, QStringList savePaths = {}) {
    // Setting a responder hands back the one it replaces, which is kept for the destructor to put
    // back.
    previous_ =
        ui::SetFileDialogResponder([this, paths, savePaths](const ui::TFileDialogRequest& r) {
          requests.push_back(r);
          // With {other} and {saveTo}, a Save request gets saved.tdoc and an Open request
          // other.tdoc; with {path} alone both get path.
          return r.Kind == ui::TFileDialogKind::Save && !savePaths.isEmpty() ? savePaths : paths;
        });
  }
  // Restoring the old responder also drops the lambda that points at this object. Scripts must
  // therefore end in the reverse order of their creation.
  ~FileDialogScript() { ui::SetFileDialogResponder(std::move(previous_)); }
  std::vector<ui::TFileDialogRequest> requests;

 private:
  ui::TFileDialogResponder previous_;
};

// Keeps the order of the menu, so comparing the result with a list checks the positions as well as
// the presence of the items.
QStringList Names(const QList<QAction*>& items, const QString& prefix) {
  QStringList names;
  for (QAction* item : items)
    if (item->objectName().startsWith(prefix)) names << item->objectName();
  return names;
}

TEST(Shell, StartUpAndCaption) {
  auto window = Start();
  // The test window logs this step before it calls the base class, so it precedes the steps logged
  // by the first new document.
  EXPECT_EQ(window->steps.front(), "InitMainForm");
  EXPECT_NE(ClassFactory(), nullptr);
  EXPECT_NE(Child<ui::TdmImages>(window, "dmImages"), nullptr);
  EXPECT_NE(window->DataModule(), nullptr);  // the framework's data module
  EXPECT_EQ(window->windowTitle(), "Тест");
  EXPECT_EQ(window->LanguagePanel()->text(), "RU");
  EXPECT_EQ(Options()->UserOptions().OldLogin().empty(), false);

  QTemporaryDir folder;
  const QString path = folder.filePath("data.tdoc");
  WriteText(path, "документ");
  window->OpenDocumentFile(path);
  // The caption takes the file name without its folder, after the application caption and a dash.
  EXPECT_EQ(window->windowTitle(), "Тест - data.tdoc");
  EXPECT_EQ(window->Document()->GetName(), "документ");

  // A hint under the pointer shows in the hint panel after a blank.
  QStatusTipEvent tip("Завершение работы");
  QApplication::sendEvent(window.get(), &tip);
  EXPECT_EQ(window->HintPanel()->text(), " Завершение работы");
  // The class factory and the options live only as long as the window, so nothing after this line
  // may use Options().
  window.reset();
  EXPECT_EQ(ClassFactory(), nullptr);
  EXPECT_EQ(Options(), nullptr);
}

// Runs each command with each answer, nine windows in all, and checks that the question comes
// exactly once and decides both the saving and the command.
TEST(Shell, SaveQuestionBeforeEveryCommand) {
  QTemporaryDir folder;
  const QString other = folder.filePath("other.tdoc");
  const QString saveTo = folder.filePath("saved.tdoc");
  WriteText(other, "другой");
  struct Command {
    const char* name;
    std::function<void(Window&)> run;
  };
  const std::vector<Command> commands = {
      {"New", [](Window& w) { w.acNewExecute(); }},
      {"Open", [](Window& w) { w.acOpenExecute(); }},
      {"Recent",
       [](Window& w) { w.mipOldFile01Click(Child<QMenu>(w, "pmOldFiles")->actions().value(0)); }},
  };
  struct Answer {
    ui::TMsgAnswer answer;
    bool commandRuns;
    bool saves;
  };
  // Cancel stops the command, No runs it and loses the changes, Yes saves first and then runs it.
  const std::vector<Answer> answers = {{ui::TMsgAnswer::Cancel, false, false},
                                       {ui::TMsgAnswer::No, true, false},
                                       {ui::TMsgAnswer::Yes, true, true}};
  for (const Command& command : commands) {
    for (const Answer& a : answers) {
      auto window = Start();
      // Gives the Recent command its first menu item; the other two commands don't need it.
      window->AddRecentFile(other);
      window->Document()->SetName("мой");
      // Turns the name into "мой+", the text that later shows whether the old document is still
      // open.
      window->Touch();
      // The save path differs from the opened one on purpose. Were both other.tdoc, answering Yes
      // would overwrite it with "мой+", and Open would then read that instead of "другой".
      FileDialogScript files({other}, {saveTo});
      MessageLog log(a.answer);
      // Every dialog that asks for a path gets one: Save As for Yes, Open for Open.
      command.run(*window);
      SCOPED_TRACE(std::string(command.name) + " answer " + std::to_string(int(a.answer)));
      ASSERT_EQ(log.texts.size(), 1u);
      EXPECT_EQ(log.texts[0], "Сохранить файл?");
      EXPECT_EQ(window->saved.size(), a.saves ? 1u : 0u);
      const std::string name = window->Document() ? window->Document()->GetName() : "";
      if (!a.commandRuns) {
        EXPECT_EQ(name, "мой+");  // the document stays as it was
      } else if (std::string(command.name) == "New") {
        EXPECT_NE(name, "мой+");  // a new document
        EXPECT_FALSE(window->Document()->GetModified());
      } else {
        EXPECT_EQ(name, "другой");
      }
    }
  }
}

TEST(Shell, NothingIsAskedWithoutChanges) {
  auto window = Start();
  MessageLog log;
  window->acNewExecute();
  EXPECT_TRUE(log.texts.empty());
}

TEST(Shell, ExitQuestions) {
  struct Case {
    bool closeQuery;
    bool modified;
    ui::TMsgAnswer answer;
    bool closes;
    std::vector<QString> questions;
  };
  const QString save = "Сохранить файл?";
  const QString finish = "Завершить работу программы?";
  // The columns are the exit-question option, unsaved changes, the answer given, whether the
  // window closes, and the questions expected in order.
  const std::vector<Case> cases = {
      {false, false, ui::TMsgAnswer::Cancel, true, {}},
      {true, false, ui::TMsgAnswer::Cancel, false, {finish}},
      {true, false, ui::TMsgAnswer::Ok, true, {finish}},
      // With unsaved changes only the save question: No ends without the exit question.
      {true, true, ui::TMsgAnswer::No, true, {save}},
      {true, true, ui::TMsgAnswer::Cancel, false, {save}},
  };
  for (const Case& c : cases) {
    auto window = Start();
    // Set after Start, because the options exist only while a window does.
    Options()->SetCloseQuery(c.closeQuery);
    if (c.modified) window->Touch();
    MessageLog log(c.answer);
    window->show();
    EXPECT_EQ(window->close(), c.closes);
    // Comparing the whole list checks the number and order of the questions; an empty list means
    // nothing was asked.
    EXPECT_EQ(log.texts, c.questions);
    if (!c.closes) Options()->SetCloseQuery(true);
  }
  auto window = Start();
  Options()->SetCloseQuery(true);
}

TEST(Shell, RecentFileMenus) {
  QTemporaryDir folder;
  for (int count : {0, 1, 3}) {
    auto window = Start();
    // The newest file goes to the front of the list, so adding f2, f1, f0 leaves f0 as File0 and
    // the numbers match the names.
    for (int i = count - 1; i >= 0; --i)
      window->AddRecentFile(folder.filePath(QString("f%1.tdoc").arg(i)));
    // The prefix "File" also matches FileSep, so the place of the separator is checked together
    // with the files.
    const QStringList fileItems = Names(Child<QMenu>(window, "miFileGroup")->actions(), "File");
    QStringList expected;
    // Without recent files the separator is left out too.
    if (count > 0) expected << "FileSep";
    QStringList dropDown;
    for (int i = 0; i < count; ++i) {
      expected << QString("File%1").arg(i);
      dropDown << QString("FileDn%1").arg(i);
    }
    EXPECT_EQ(fileItems, expected) << count;
    EXPECT_EQ(Names(Child<QMenu>(window, "pmOldFiles")->actions(), ""), dropDown);
    // Before the last separator and the exit item.
    const auto items = Child<QMenu>(window, "miFileGroup")->actions();
    EXPECT_EQ(items.last(), Child<QAction>(window, "acExit"));
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    if (count == 3) {
      EXPECT_EQ(Child<QMenu>(window, "pmOldFiles")->actions()[0]->statusTip(),
                folder.filePath("f0.tdoc"));
    }
  }
}

// The file gone.tdoc is never written. It is added last and so comes first in the menu, where the
// click finds it.
TEST(Shell, VanishedRecentFileIsWarnedAboutAndRemoved) {
  QTemporaryDir folder;
  auto window = Start();
  const QString gone = folder.filePath("gone.tdoc");
  const QString kept = folder.filePath("kept.tdoc");
  WriteText(kept, "x");
  window->AddRecentFile(kept);
  window->AddRecentFile(gone);
  const std::string before = window->Document()->GetName();
  MessageLog log;
  window->mipOldFile01Click(Child<QMenu>(window, "pmOldFiles")->actions().value(0));
  EXPECT_EQ(log.texts, std::vector<QString>{"Файл " + gone + " не найден!"});
  // The remaining entry is renumbered from 0, so kept.tdoc moves from the second place to the
  // first.
  EXPECT_EQ(Names(Child<QMenu>(window, "pmOldFiles")->actions(), ""), QStringList{"FileDn0"});
  EXPECT_EQ(Names(Child<QMenu>(window, "miFileGroup")->actions(), "File"),
            QStringList({"FileSep", "File0"}));
  // A position in the name list serves as an index into the actions, which holds only while every
  // action before File0 has an entry in that list.
  EXPECT_EQ(
      Child<QMenu>(window, "miFileGroup")
          ->actions()[Names(Child<QMenu>(window, "miFileGroup")->actions(), "").indexOf("File0")]
          ->statusTip(),
      kept);
  // The missing file must be noticed before anything is opened; opening it would have replaced the
  // document's name.
  EXPECT_EQ(window->Document()->GetName(), before);
}

TEST(Shell, SaveShowsThePathAndSaveAsProposesIt) {
  QTemporaryDir folder;
  auto window = Start();
  const QString path = folder.filePath("a.tdoc");
  {
    // The inner block ends this script, and so restores the responder, before the second script is
    // installed.
    FileDialogScript files({path});
    window->acSaveExecute();  // no path yet: Save As
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].Kind, ui::TFileDialogKind::Save);
    EXPECT_EQ(files.requests[0].DefaultExt, "tdoc");
  }
  EXPECT_EQ(window->StatusPanel()->text(), "Проект сохранён: " + path);
  // Answers with no path, so nothing is saved again and only the proposal in the request matters.
  FileDialogScript files({});
  window->acSaveAsExecute();
  ASSERT_EQ(files.requests.size(), 1u);
  // The path of the first save comes back split into folder and file name.
  EXPECT_EQ(files.requests[0].Folder, folder.path());
  EXPECT_EQ(files.requests[0].FileName, "a.tdoc");
}

TEST(Shell, OptionsSurviveASecondRun) {
  // Declared outside the block so that it answers the exit question of both windows.
  MessageLog log(ui::TMsgAnswer::Ok);
  {
    auto window = Start();
    Options()->UserOptions().LocaleOptions().SetLocaleStr("en");
    QTemporaryDir folder;
    window->AddRecentFile(folder.filePath("r.tdoc"));
    window->show();
    ASSERT_TRUE(window->close());
  }
  // Start would empty the recent list and defeat the count checked below.
  auto window = ui::TfmCustomMain::Create<Window>();
  EXPECT_EQ(Options()->UserOptions().LocaleOptions().LocaleStr(), "en");
  EXPECT_EQ(window->LanguagePanel()->text(), "EN");
  EXPECT_EQ(Child<QAction>(window, "acExit")->text(), "E&xit");
  // The file r.tdoc was never written, so start-up keeps entries without looking for them on disk.
  EXPECT_EQ(Options()->UserOptions().FileList().Count(), 1);
  // Back to Russian for the other tests.
  Options()->UserOptions().LocaleOptions().SetLocaleStr("ru");
  window->ApplyLanguage();
  // Closing stores the Russian setting, which later windows would otherwise load as English.
  window->close();
}

TEST(Shell, LanguageSwitchOnAnOpenWindow) {
  auto window = Start();
  window->show();
  UseLanguage("en");
  // The English texts are copied first and checked only after the switch back, so Russian is
  // restored before any check can fail.
  const QString english[] = {
      Child<QAction>(window, "acNew")->text(), Child<QAction>(window, "acNew")->statusTip(),
      Child<QMenu>(window, "miFileGroup")->title(), Child<QAction>(window, "acExit")->text()};
  UseLanguage("ru");
  EXPECT_EQ(english[0], "New...");
  EXPECT_EQ(english[1], "create new...");
  EXPECT_EQ(english[2], "&File");
  EXPECT_EQ(english[3], "E&xit");
  EXPECT_EQ(Child<QAction>(window, "acNew")->text(), "Новый...");
  EXPECT_EQ(Child<QMenu>(window, "miFileGroup")->title(), "&Файл");
}

TEST(OptionsDialog, RemembersThePageAndCancelStoresNothing) {
  auto window = Start();
  // The page number is static and outlives each dialog, so an earlier test could have left another
  // page in it.
  ui::TfmOptions::LastOptionsPage = 0;
  TLocaleOptions& locale = Options()->UserOptions().LocaleOptions();
  locale.SetLocaleStr("ru");
  {
    ui::TfmOptions dialog(window.get());
    // First opening: the first page.
    ASSERT_NE(dialog.CurrentItem(), nullptr);
    // Each tree item carries the address of its options object as user data, which is compared
    // here with the current item.
    EXPECT_EQ(dialog.CurrentItem(), Child<QTreeWidget>(dialog, "tvPages")
                                        ->topLevelItem(0)
                                        ->data(0, Qt::UserRole)
                                        .value<void*>());
    dialog.SelectPage(3);  // the language page
    auto* page = qobject_cast<ui::TfrmLocaleOptionItem*>(dialog.CurrentFrame());
    // Stops the test if page 3 is not the language page, before the null pointer is used.
    ASSERT_NE(page, nullptr);
    Child<QComboBox>(page, "cbxSelectLanguage")->setCurrentText("en - Английский");
    DialogScript script(ClickCancel);
    EXPECT_FALSE(dialog.Execute());
  }
  EXPECT_EQ(locale.LocaleStr(), "ru");  // Cancel stored nothing
  // The page is remembered even after Cancel; only the option values are dropped.
  EXPECT_EQ(ui::TfmOptions::LastOptionsPage, 3);
  ui::TfmOptions again(window.get());
  // The second dialog opens on page 3 without a SelectPage call, so its item is the locale options
  // object.
  EXPECT_EQ(again.CurrentItem(), &locale);
}

}  // namespace
}  // namespace korvel::uitest
