// The smaller pieces: pictures, the data module, the about box, the table list and the
// option pages.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "UiTestUtil.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_Main.h"
#include "model/ObjectList.h"
#include "points/KV_Project.h"
#include "settings/LocaleOptions.h"
#include "settings/Options.h"
#include "ui/About.h"
#include "ui/CustomData.h"
#include "ui/FormManager.h"
#include "ui/Images.h"
#include "ui/OptionFrames.h"
#include "ui/TableList.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"
#include "users/User.h"

namespace korvel::uitest {
namespace {

using ui::TImageSet;

// The numbers of each picture set, as images.table lists them.
std::map<TImageSet, std::set<int>> TableNumbers() {
  // The words the first column may hold. A word missing here fails the test with its whole line as
  // the message, and that line's number is left out of the result.
  const std::map<std::string, TImageSet> sets = {
      {"actions", TImageSet::Actions}, {"tree", TImageSet::Tree}, {"options", TImageSet::Options}};
  std::map<TImageSet, std::set<int>> numbers;
  std::ifstream table(std::string(KORVEL_SOURCE_DIR) + "/src/ui/images.table");
  EXPECT_TRUE(table.good());
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string list, name, icon;
    int number = -1;
    // Blank lines, "#" lines and lines that do not parse into a word, a number and two more words
    // are passed over without a failure. A line such as "tree 3 user" has only three fields and is
    // skipped, so a half-written line shows up later as a picture that is not listed.
    if (line.empty() || line[0] == '#' || !(fields >> list >> number >> name >> icon)) continue;
    EXPECT_TRUE(sets.count(list)) << line;
    // The check above does not stop the loop, so the word is tested again: at() would throw on an
    // unknown one. A number listed twice for a set is kept once.
    if (sets.count(list)) numbers[sets.at(list)].insert(number);
  }
  return numbers;
}

TEST(Images, TheProgramHasExactlyThePicturesOfTheTable) {
  const auto table = TableNumbers();
  // A set without a single line in the table has no entry in the map, and the loop below would
  // pass over it in silence. The count of three rules that out.
  ASSERT_EQ(3u, table.size());
  for (const auto& [set, numbers] : table) {
    // Both directions are checked for numbers 0 to 255: a listed number must have a picture, and
    // an unlisted one must have none. A number of 256 or more in the table is not looked at here.
    for (int n = 0; n < 256; ++n) {
      const bool listed = numbers.count(n) > 0;
      EXPECT_EQ(listed, ui::HasImage(set, n)) << static_cast<int>(set) << "/" << n;
      // The icon is drawn at 24 by 24 because a QIcon can be non-null and still have nothing to
      // draw. Only the pixmap shows that the picture loads.
      EXPECT_EQ(listed, !ui::ImageIcon(set, n).pixmap(24, 24).isNull())
          << static_cast<int>(set) << "/" << n;
    }
  }
}

// The tree's pictures of an object and everything below it.
void CollectNodeImages(TMObject& object, std::set<int>& images) {
  // The object's own number goes in first, then those of its items, recursively, if it is a list.
  // The set keeps distinct numbers, so the result tells which pictures occur and not how often.
  images.insert(object.NodeImageIndex());
  if (auto* list = As<TMObjectList>(&object))
    for (std::int32_t i = 0; i < list->Count(); ++i)
      CollectNodeImages(*list->Item(i), images);
}

void CollectOptionImages(const TOptionItem& item, std::set<int>& images) {
  images.insert(item.ImageIndex());
  for (const auto& child : item.Children())
    CollectOptionImages(*child, images);
}

// Every picture number the windows ask for, taken from the running program: the main
// window's actions, the tree's nodes (a project with a layer, a point file and one that is
// gone, and the framework's own classes) and the option items.
TEST(Images, EveryNumberTheWindowsUseIsInTheTable) {
  auto table = TableNumbers();
  shell::RegisterKVUiClasses();
  auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();

  std::set<int> actions;
  for (const QAction* action : window->findChildren<QAction*>()) {
    // An action without this property gives an invalid QVariant, whose toInt() is 0 and would
    // count as picture 0. Negative numbers are left out as well.
    const QVariant image = action->property("imageIndex");
    if (image.isValid() && image.toInt() >= 0) actions.insert(image.toInt());
  }
  // Guards against an empty pass: if no action carried the property, the set would be empty and
  // the loop over used numbers would check nothing for the actions.
  EXPECT_GE(actions.size(), 5u) << "the main window's actions carry their numbers";

  QTemporaryDir folder;
  const QString kept = folder.filePath("kept.txt"), gone = folder.filePath("gone.txt");
  for (const QString& path : {kept, gone}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\nп1 1 2 3\n");
  }
  auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
  window->AddPointFiles(layer, {kept, gone});
  // The file is removed after it was added and before the refresh, so the refresh meets a file
  // that was there and is gone. The other file stays, which puts both states into the tree.
  QFile::remove(gone);
  window->acRefreshDataExecute();
  std::set<int> tree;
  CollectNodeImages(*window->Project(), tree);
  const auto object = NewObject<TMObject>();
  const auto list = NewObject<TMObjectList>();
  const auto user = NewObject<TMUser>();
  // These objects are not in the project, so their numbers are asked for directly and join those
  // already collected from it.
  for (const TMObject* framework :
       {object.get(), static_cast<TMObject*>(list.get()), static_cast<TMObject*>(user.get())})
    tree.insert(framework->NodeImageIndex());
  // The set holds distinct numbers, so the project, the layer and the kept file must share
  // pictures with the four kinds named here. A class that brings a picture of its own raises the
  // count, and the number has to follow.
  EXPECT_EQ(4u, tree.size()) << "objects, lists, a file that is gone and users: a picture each";

  std::set<int> options;
  ASSERT_NE(Options(), nullptr);
  CollectOptionImages(*Options(), options);

  // Only the first element spells out std::pair; the element type of the list is deduced from it
  // and the other two braces convert to it.
  for (const auto& [set, used] : {std::pair{TImageSet::Actions, actions},
                                  {TImageSet::Tree, tree},
                                  {TImageSet::Options, options}})
    for (int n : used)
      EXPECT_TRUE(table[set].count(n)) << static_cast<int>(set) << "/" << n << " is not listed";
  // The buttons that take their pictures by number: the tree's and the table's.
  ui::TfrmTableList tableList(nullptr);
  for (QWidget* holder : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(&tableList)})
    for (const QToolButton* button : holder->findChildren<QToolButton*>()) {
      // A button with neither text nor icon would appear blank. Names starting with "qt_" belong
      // to buttons Qt makes for itself, which do not take their pictures from the table.
      if (button->text().isEmpty() && !button->objectName().startsWith("qt_")) {
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
      }
    }
  // A number outside the table is answered with "no picture" and a null icon.
  EXPECT_FALSE(ui::HasImage(TImageSet::Actions, 999));
  EXPECT_TRUE(ui::ImageIcon(TImageSet::Actions, 999).isNull());
}

// The names of the pictures name the numbers the classes give: a name put on the wrong line
// of the table shows here.
TEST(Images, TheNamesOfThePicturesAreTheNumbersTheClassesGive) {
  const auto object = NewObject<TMObject>();
  const auto list = NewObject<TMObjectList>();
  const auto user = NewObject<TMUser>();
  const auto options = TOptionItem::CreateRoot<TOptions>();
  const struct {
    const char* what;
    int given;
    int named;
  } cases[] = {
      {"object", object->NodeImageIndex(), ui::ImageNumber(ui::TTreeImage::Object)},
      {"list", list->NodeImageIndex(), ui::ImageNumber(ui::TTreeImage::List)},
      {"user", user->NodeImageIndex(), ui::ImageNumber(ui::TTreeImage::User)},
      {"option item", options->ImageIndex(), ui::ImageNumber(ui::TOptionImage::Options)},
      {"locale options", options->UserOptions().LocaleOptions().ImageIndex(),
       ui::ImageNumber(ui::TOptionImage::Locale)},
      {"user options", options->UserOptions().ImageIndex(),
       ui::ImageNumber(ui::TOptionImage::User)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.given, c.named) << c.what;
}

// Every kind of binding shows its text at once and again in the language switched to; a
// frame inside a window follows too, and a widget destroyed first is left alone.
TEST(TextBinder, EveryBoundTextFollowsTheLanguage) {
  QWidget window;
  auto* frame = new QWidget(&window);  // a frame with a binder of its own
  auto* label = new QLabel(frame);
  auto* button = new QPushButton(&window);
  auto* group = new QGroupBox(&window);
  auto* menu = new QMenu(&window);
  auto* action = new QAction(&window);
  auto* twoLines = new QAction(&window);  // a hint written on two lines
  auto* tabs = new QTabWidget(&window);
  auto* page = new QWidget();
  // The first page is bound to nothing and serves as the control: its "X" has to survive the
  // switches. The bound page is therefore at index 1.
  tabs->addTab(new QWidget(), "X");
  tabs->addTab(page, QString());
  auto* tree = new QTreeWidget(&window);
  auto* list = new QComboBox(&window);
  // Three entries for two bound texts, so the third one shows whether the binder writes past the
  // texts it was given.
  list->addItems({QString(), QString(), QString()});
  auto* gone = new QLabel(&window);
  // Counts the runs of the computed binding: one when it is bound, and a second after the switch
  // to English.
  int computed = 0;
  ui::TTextBinder::Of(frame).Text(label, RS::rsuicancel);
  ui::TTextBinder::Of(&window)
      .WindowTitle(&window, RS::rsuioptionscaption)
      .Text(button, RS::rsuihelp)
      .ToolTip(button, RS::rsuiaddhint)
      .Text(group, RS::rsuicommentgroup)
      .Text(menu, RS::rstfilegroupcaption)
      .StatusTip(menu->menuAction(), RS::rstfilegrouphint)
      .Action(action, RS::rstexitcaption, RS::rstexithint)
      .Action(twoLines, RS::rskv_refreshcaption, RS::rskv_refreshhint)
      .Tab(tabs, page, RS::rsuigeneralpage)
      .Headers(tree, {RS::rsuiclasscolumn, RS::rsuicancel})
      .Items(list, {RS::rskv_sepspace, RS::rskv_septab})
      .Text(gone, RS::rsuicancel)
      .Computed([&computed] { ++computed; });
  // The label goes while its binding is still registered, so both language switches below run with
  // a binding whose widget no longer exists.
  delete gone;

  // The status bar shows one line: there a line break of the hint is a space.
  const auto oneLine = [](RS id) { return ui::Tr(id).replace('\n', ' '); };
  // Each case reads its widget anew through a function, so the same table serves before and after
  // the switch. The expected text is the plain translation unless a case gives its own rule: a
  // hint "A\nB" is "A\nB" as a tool tip but "A B" as a status tip.
  const struct {
    const char* what;
    std::function<QString()> shown;
    RS id;
    std::function<QString(RS)> expected = [](RS text) { return ui::Tr(text); };
  } cases[] = {
      {"label in a frame", [&] { return label->text(); }, RS::rsuicancel},
      {"window title", [&] { return window.windowTitle(); }, RS::rsuioptionscaption},
      {"button", [&] { return button->text(); }, RS::rsuihelp},
      {"tool tip", [&] { return button->toolTip(); }, RS::rsuiaddhint},
      {"group box", [&] { return group->title(); }, RS::rsuicommentgroup},
      {"menu", [&] { return menu->title(); }, RS::rstfilegroupcaption},
      {"menu's status tip", [&] { return menu->menuAction()->statusTip(); }, RS::rstfilegrouphint},
      {"action", [&] { return action->text(); }, RS::rstexitcaption},
      {"action's tool tip", [&] { return action->toolTip(); }, RS::rstexithint},
      {"action's status tip", [&] { return action->statusTip(); }, RS::rstexithint},
      {"two-line hint as tool tip", [&] { return twoLines->toolTip(); }, RS::rskv_refreshhint},
      {"two-line hint as status tip", [&] { return twoLines->statusTip(); }, RS::rskv_refreshhint,
       oneLine},
      {"tab", [&] { return tabs->tabText(1); }, RS::rsuigeneralpage},
      {"first column", [&] { return tree->headerItem()->text(0); }, RS::rsuiclasscolumn},
      {"second column", [&] { return tree->headerItem()->text(1); }, RS::rsuicancel},
      {"first entry", [&] { return list->itemText(0); }, RS::rskv_sepspace},
      {"second entry", [&] { return list->itemText(1); }, RS::rskv_septab},
  };
  // Filled in the order of the cases, so russian[i] belongs to cases[i]; the last check of the
  // test relies on index 0 being the label.
  std::vector<QString> russian;
  for (const auto& c : cases) {
    EXPECT_EQ(c.shown(), c.expected(c.id)) << c.what;
    russian.push_back(c.shown());
  }
  EXPECT_EQ(1, computed);

  UseLanguage("en");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].shown(), cases[i].expected(cases[i].id)) << cases[i].what;
    // The comparison above would also hold if both the widget and Tr() had stayed Russian. This
    // one needs every text in the table to differ between the two languages, which a new case must
    // respect.
    EXPECT_NE(cases[i].shown(), russian[i]) << cases[i].what << " stayed Russian";
  }
  EXPECT_EQ(2, computed);
  EXPECT_EQ(tabs->tabText(0), "X") << "a tab nothing binds keeps its text";
  EXPECT_EQ(list->itemText(2), QString()) << "an entry nothing binds keeps its text";
  // Switching back checks the other direction and leaves the language Russian when the test ends.
  UseLanguage("ru");
  EXPECT_EQ(label->text(), russian[0]);
}

// A window and the class derived from it share one binder: a text the derived class binds
// over the base's stays the derived one after a language change.
TEST(TextBinder, TheDerivedClassesTextStaysOnTop) {
  QWidget window;
  auto* button = new QPushButton(&window);
  ui::TTextBinder::Of(&window).Text(button, RS::rsuicancel);  // the base class
  ui::TTextBinder::Of(&window).Text(button, RS::rsuihelp);    // the derived class
  // Both calls must give the same object, because the order of the two bindings on one button can
  // only be kept where they are held together.
  EXPECT_EQ(&ui::TTextBinder::Of(&window), &ui::TTextBinder::Of(&window));
  UseLanguage("en");
  EXPECT_EQ(button->text(), ui::Tr(RS::rsuihelp));
  UseLanguage("ru");
  EXPECT_EQ(button->text(), ui::Tr(RS::rsuihelp));
}

// Writes down the hooks in the order they run, so a test can compare the whole sequence, including
// calls that should not have happened.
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
  // The module starts closed, so this is no change and runs nothing. Of the four calls, the second
  // runs the open hook, the third repeats the state, and the last runs the close hook: two entries
  // in all.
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
  // The last second of a day is the edge case for two-second steps: rounded down it is 23:59:58 on
  // 7 March, rounded up it would be midnight and the date would read 08.03.2024.
  const QDateTime when(QDate(2024, 3, 7), QTime(23, 59, 59));
  // Qt sets a file's time only while the file is open, so this comes before close(). Nothing is
  // written to the file, so closing it leaves the time as set.
  ASSERT_TRUE(made.setFileTime(when, QFileDevice::FileModificationTime));
  made.close();
  EXPECT_EQ(ui::TfmAbout::ProgramDateText(file), "07.03.2024");
  EXPECT_EQ(ui::TfmAbout::ProgramDateText(folder.filePath("missing")), "");
  // The box opens in any case.
  ui::TfmAbout about(nullptr);
  EXPECT_FALSE(Child<QLabel>(about, "lbDateVersion")->text().isEmpty());
  EXPECT_EQ(about.windowTitle(), "О программе");
}

TEST(TableList, ColumnsAreTheUnionOfTheItemsProperties) {
  auto list = NewObject<TMObjectList>();
  // The item without properties comes first, so columns taken from the first item alone would
  // leave out those of the grid nodes.
  list->Add(NewObject<TBareNode>(list.get()));  // no properties at all
  auto* node = list->Add(NewObject<TGridNode>(list.get()));
  node->number = 9;
  auto* hidden = list->Add(NewObject<TGridNode>(list.get()));
  // The list now holds three items, of which two are visible; the table must count rows by the
  // visible ones.
  hidden->SetVisible(false);
  ui::TfrmTableList table(nullptr);
  table.SetObjectList(list.get());
  ASSERT_EQ(table.ShownItems().size(), 2u);  // the invisible one has no row
  ASSERT_NE(table.Columns(), nullptr);
  const TPropertyList& columns = *table.Columns();
  ASSERT_GT(columns.Count(), 0u);
  // The bare node has no properties, so this column can only come from a grid node.
  EXPECT_NE(columns.FindByCode(pcUserCode + 1), nullptr);
  auto* model = Child<QTableView>(table, "dgTable")->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "№");
  // The first column numbers the rows from one: row index 1 shows 2.
  EXPECT_EQ(model->data(model->index(1, 0)).toInt(), 2);

  table.SetReadOnly(true);
  EXPECT_FALSE(Child<QToolButton>(table, "btAdd")->isEnabled());
  // Read-only wins over a later request to allow editing: the request is made, and the table still
  // reports that editing is not allowed.
  table.SetAllowEditing(true);
  EXPECT_FALSE(table.AllowEditing());
  // A null list is valid input and empties the table; the model itself stays and reports no rows.
  table.SetObjectList(nullptr);
  EXPECT_EQ(model->rowCount(), 0);
}

TEST(OptionPages, LanguageEntriesFromTheCatalogueFiles) {
  QTemporaryDir folder;
  // The files are left empty because the entries come from the names alone. The first three give
  // en, ru and de; the other four add no entry, among them a name with too many dots, one without
  // a language and one with a three-letter code.
  for (const char* name :
       {"korvel.en.po", "ru.po", "korvel.de.po", "a.b.en.po", "korvel.po", "notes.txt", "eng.po"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QStringList entries = ui::TfrmLocaleOptionItem::LanguageEntries(folder.path());
  // Sorted here so that the check does not depend on the order in which the folder is read. "de"
  // stands as a bare code, while the other two carry a language name.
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
    // The manager picks the page class by the item it is given: the locale item gets its own page
    // class, and the root options item further down gets the plain one.
    ASSERT_NE(qobject_cast<ui::TfrmLocaleOptionItem*>(page), nullptr);
    EXPECT_EQ(locale.Page(), page);
    EXPECT_EQ(Child<QLabel>(page, "lbOptionName")->text(), " выбор языка интерфейса");
    delete page;  // the page goes first: the item is unlinked
    EXPECT_EQ(locale.Page(), nullptr);
  }
  ui::TfrmOptionItem* page = manager.CreateOptionFrame(*options, &panel, &panel);
  ASSERT_NE(page, nullptr);
  // The exact class name is compared because qobject_cast would also accept a derived page.
  EXPECT_EQ(std::string(page->metaObject()->className()), "korvel::ui::TfrmOptionItem");
  options.reset();  // the item goes first: it frees its page
  // The panel is the page's parent and would still list the page if the item had not freed it.
  // From the reset on, the page pointer dangles and must not be used.
  EXPECT_TRUE(panel.findChildren<ui::TfrmOptionItem*>().isEmpty());
}

}  // namespace
}  // namespace korvel::uitest
