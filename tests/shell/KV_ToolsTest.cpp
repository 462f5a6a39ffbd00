// Both languages both ways (the language page, Qt's own texts, texts already shown), classes
// named in words, and the main window's tools: finding points, the file viewer of the
// problems list and printing the drawing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "ShellTestUtil.h"
#include "base/CodePage1251.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_FileViewer.h"
#include "korvel/ui/KV_FindWindow.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_Preview.h"
#include "korvel/ui/KV_Print.h"
#include "korvel/ui/KV_Problems.h"
#include "points/KV_Project.h"
#include "settings/Options.h"
#include "settings/Translations.h"
#include "ui/Desktop.h"
#include "ui/FileDialogs.h"
#include "ui/MObjectEditor.h"
#include "ui/MessageBoxes.h"
#include "ui/ObjTreeView.h"
#include "ui/OptionFrames.h"
#include "ui/OptionsDialog.h"
#include "ui/QtTranslations.h"
#include "ui/UiTestUtil.h"
#include "ui/UiText.h"

namespace korvel::uitest {
namespace {

using shell::TfmKV_Main;

// Returns the live options object by reference, so a setter called on it changes the stored choice
// itself. Tests that need the window to follow call ApplyLanguage after the setter.
TLocaleOptions& Locale() { return Options()->UserOptions().LocaleOptions(); }

// The text comes in by value, so the caller's string keeps its accelerator mark: "В&ыход" gives
// "Выход". Each ampersand goes, a doubled one too.
QString NoAmpersand(QString text) { return text.remove('&'); }

// Shared ground of the tool tests: a temporary folder for the point files and outputs, and a main
// window on a fresh project. The interface language belongs to the process and not to the window,
// so both ends of a test set it back to Russian.
class KVTools : public testing::Test {
 protected:
  // Every test starts in the built-in Russian with no language chosen (the options live
  // with the window's class factory).
  void SetUp() override {
    shell::RegisterKVUiClasses();
    UseLanguage("ru");
    window = ui::TfmCustomMain::Create<TfmKV_Main>();
    // Written after Create, into the options the window came with, and applied by ApplyLanguage
    // below. An empty string means that nothing is chosen; it is not the same stored value as
    // "ru", though both show Russian.
    Locale().SetLocaleStr("");
    Locale().SetFallbackStr("");
    window->ApplyLanguage();
  }
  void TearDown() override {
    Locale().SetLocaleStr("");
    // The window goes before the language turns back, so no live widget has to be redone for the
    // switch. Qt's own texts are switched by a separate call.
    window.reset();
    UseLanguage("ru");
    ui::SetQtLanguage("ru");
    // The print test's responders hold references to strings local to it, which are gone when its
    // body returns; an empty responder keeps them from being called afterwards.
    ui::SetFileDialogResponder({});
  }

  // Opened without the Text flag, so the bytes reach the disk as given: CR LF stays CR LF and
  // Windows-1251 is not recoded. The file object closes on return, so the caller gets the path of
  // a finished file.
  QString Write(const QString& name, const std::string& bytes) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return folder.filePath(name);
  }
  TKV_DxfLayer* AddLayer(const std::string& name) {
    // The cast is unchecked and rests on the project's AddNew making DXF layers. The project keeps
    // the layer; the pointer handed back owns nothing.
    auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
    layer->SetName(name);
    return layer;
  }
  // Reads the file first and adds it to the layer afterwards. The raw pointer is taken before the
  // move, which leaves `file` empty, and it holds only as long as the layer keeps the file. The
  // name comes from the path without its extension: edge.txt becomes "edge".
  TKV_PointFile* AddFile(TKV_DxfLayer* layer, const QString& path) {
    auto file = NewObject<TKV_PointFile>(layer);
    file->OpenFile(path.toStdString());
    file->SetNameFromFile();
    TKV_PointFile* raw = file.get();
    layer->Add(std::move(file));
    return raw;
  }
  // Two layers, three files; Рп7 lies far from the others.
  void SampleProject() {
    // The order matters to the tests, which reach these objects by index: Layer(0) has stations as
    // file 0, Layer(1) has edge as file 0 and spots as file 1.
    TKV_DxfLayer* control = AddLayer("Опорная сеть");
    AddFile(control,
            Write("stations.txt", "3\nпп1021 1000 2000 152.4\nРп7 1500 2600\nT5 1010 2010 3\n"));
    TKV_DxfLayer* edge = AddLayer("Граница");
    AddFile(edge, Write("edge.txt", "2\nн1 1001 2001\nН12 1003 2004 5\n"));
    // ПП1022 is in capitals and пп1021 of the first layer is not, so a search for "пп" that finds
    // both shows that case is ignored, and that the search crosses layers.
    AddFile(edge, Write("spots.txt", "2\nПП1022 1005 2006 7\nx 1007 2008\n"));
  }
  // Runs the options dialog on the language page: `choose` (empty: no change), then OK.
  void OptionsOk(const QString& choose, QStringList* entries = nullptr,
                 QString* selected = nullptr) {
    // The script has to stand before the command opens the dialog. Its lambda refers to this
    // call's arguments, which is sound because the command returns before they go out of scope.
    DialogScript script([&](ui::TfmOkCancelDialog& dialog) {
      // A cast to a reference throws when some other dialog comes up, so a wrong dialog cannot
      // pass for the options.
      auto& options = dynamic_cast<ui::TfmOptions&>(dialog);
      options.SelectPage(3);
      auto* page = qobject_cast<ui::TfrmLocaleOptionItem*>(options.CurrentFrame());
      EXPECT_NE(page, nullptr);
      // Without the language page there is nothing to read or choose; Cancel still closes the
      // dialog, so the command can return and the failure above is reported.
      if (!page) return ClickCancel(dialog);
      if (entries) {
        entries->clear();
        for (int i = 0; i < Child<QComboBox>(page, "cbxSelectLanguage")->count(); ++i)
          *entries << Child<QComboBox>(page, "cbxSelectLanguage")->itemText(i);
      }
      // Read before the choice below is made, or the preselected entry would be lost.
      if (selected) *selected = Child<QComboBox>(page, "cbxSelectLanguage")->currentText();
      // The entry is found by its whole text, so `choose` has to be spelled in the language in
      // use: "en - Английский" under Russian, "ru - Russian" under English.
      if (!choose.isEmpty()) Child<QComboBox>(page, "cbxSelectLanguage")->setCurrentText(choose);
      return ClickOk(dialog);
    });
    window->acOptionsExecute();
  }

  QTemporaryDir folder;
  std::unique_ptr<TfmKV_Main> window;
};

// ---------------------------------------------------------------- languages
TEST_F(KVTools, LanguagePageListsRussianAndEveryCatalogueAndOkAloneChangesNothing) {
  // The entries name the languages in the language in use, so the list for "en" differs from the
  // other two. The first row has nothing stored, yet Russian is preselected, as it is the language
  // shown.
  struct Case {
    const char* stored;       // LocaleStr before
    const char* selected;     // the entry preselected
    QStringList entries;      // in the language in use
    const char* exitCaption;  // after OK without a change
  } cases[] = {
      {"", "ru - Русский", {"ru - Русский", "en - Английский"}, "В&ыход"},
      {"ru", "ru - Русский", {"ru - Русский", "en - Английский"}, "В&ыход"},
      {"en", "en - English", {"ru - Russian", "en - English"}, "E&xit"},
  };
  for (const Case& c : cases) {
    Locale().SetLocaleStr(c.stored);
    window->ApplyLanguage();
    QStringList entries;
    QString selected;
    // The empty first argument leaves the combo box alone, so the script only reads the page and
    // presses OK.
    OptionsOk({}, &entries, &selected);
    EXPECT_EQ(entries, c.entries) << c.stored;
    EXPECT_EQ(selected, c.selected) << c.stored;
    // Telling for the first row: the page shows "ru - Русский", but OK must not turn the empty
    // string into "ru".
    EXPECT_EQ(Locale().LocaleStr(), c.stored) << "OK alone keeps the stored language";
    EXPECT_EQ(Child<QAction>(window, "acExit")->text(), c.exitCaption) << c.stored;
  }
}

TEST_F(KVTools, LanguagePageSwitchesToEnglishAndBackToRussian) {
  OptionsOk("en - Английский");
  EXPECT_EQ(Locale().LocaleStr(), "en");
  EXPECT_EQ(Child<QAction>(window, "acExit")->text(), "E&xit");
  EXPECT_EQ(window->LanguagePanel()->text(), "EN");
  // The interface is English by now, so the entry for Russian is looked up under its English name.
  OptionsOk("ru - Russian");
  // A choice made by hand is stored as "ru"; it does not go back to the empty string the test
  // started from.
  EXPECT_EQ(Locale().LocaleStr(), "ru");
  EXPECT_EQ(Child<QAction>(window, "acExit")->text(), "В&ыход");
  EXPECT_EQ(window->LanguagePanel()->text(), "RU");
}

TEST_F(KVTools, QtsOwnTextsFollowTheInterfaceLanguage) {
  struct Case {
    const char* code;
    QStringList buttons;  // Yes, No, Cancel, OK
    const char* copy;     // in an edit box's context menu
  } cases[] = {
      {"", {"Да", "Нет", "Отмена", "OK"}, "Копировать"},  // the built-in Russian at start
      {"en", {"Yes", "No", "Cancel", "OK"}, "Copy"},
      {"ru", {"Да", "Нет", "Отмена", "OK"}, "Копировать"},
  };
  // The rows run in this order on one window: Russian at the start, then English, then Russian
  // again, so the last one proves the way back and not just the first state.
  for (const Case& c : cases) {
    Locale().SetLocaleStr(c.code);
    window->ApplyLanguage();
    // The save question as the program shows it.
    const auto box = ui::MakeMessageBox(ui::TMsgKind::WarningYesNoCancel, "?");
    // The box is built after ApplyLanguage, so its buttons take their words from the language just
    // set. Qt adds accelerator marks to some of them, which are dropped before the comparison.
    const QStringList buttons = {NoAmpersand(box->button(QMessageBox::Yes)->text()),
                                 NoAmpersand(box->button(QMessageBox::No)->text()),
                                 NoAmpersand(box->button(QMessageBox::Cancel)->text())};
    // mid(0, 3) leaves Yes, No and Cancel, in the order in which the list above was filled.
    EXPECT_EQ(buttons, c.buttons.mid(0, 3)) << c.code;
    const auto confirm = ui::MakeMessageBox(ui::TMsgKind::Confirmation, "?");
    EXPECT_EQ(NoAmpersand(confirm->button(QMessageBox::Cancel)->text()), c.buttons[2]);
    QLineEdit edit;
    // createStandardContextMenu hands the menu to its caller, so the smart pointer has to delete
    // it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // An action's text may carry its shortcut after a tab: "&Copy\tCtrl+C" is cut to "Copy".
    // Separators give empty strings, which do no harm to the search below.
    for (QAction* action : menu->actions())
      texts << NoAmpersand(action->text()).section('\t', 0, 0);
    EXPECT_TRUE(texts.contains(c.copy)) << c.code << ": " << texts.join(", ").toStdString();
  }
}

TEST_F(KVTools, NoticesAndThePointUnderThePointerAreMadeAnewInTheNewLanguage) {
  TKV_DxfLayer* layer = AddLayer("Слой");
  // A name given twice and data after the count: two notices.
  TKV_PointFile* file = AddFile(layer, Write("twice.txt", "2\nа1 1 2\nа1 3 4\nа3 5 6\n"));
  RootTree(window).SelectObject(file);
  QTreeWidget* list = Child<QTreeWidget>(window, "twProblems");
  // Reads the reason column afresh at each call, so the same lambda serves before and after each
  // switch.
  auto reasons = [list] {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      texts << list->topLevelItem(i)->text(2);
    return texts;
  };
  const QStringList russian = reasons();
  ASSERT_EQ(russian.size(), 2);
  // The file is not selected again: the list has to make its rows anew by itself when the language
  // changes.
  UseLanguage("en");
  const QStringList english = reasons();
  ASSERT_EQ(english.size(), 2);
  // The rows are compared in pairs, so the switch must keep their order as well as their number.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(russian[i], english[i]);
    EXPECT_TRUE(english[i].startsWith("Line ")) << english[i].toStdString();
  }
  UseLanguage("ru");
  EXPECT_EQ(reasons(), russian);

  // The status bar's text of the point under the pointer.
  window->resize(900, 600);
  // The preview needs its real size before a point can be turned into screen coordinates, hence
  // the show and the handled events.
  window->show();
  QApplication::processEvents();
  shell::TfrKV_Preview* preview = Child<shell::TfrKV_Preview>(window, "frKV_Preview");
  const auto& scene = preview->Scene();
  // Stops the test here, because the first item is taken below and an empty scene has none.
  ASSERT_GT(scene.Count(), 0u);
  const QPointF at = preview->ToScreen(scene.Items()[0].pos);
  // The event is made by hand and sent straight to the preview, so the result does not depend on
  // where the real pointer is. It carries the place both in the widget's own and in global
  // coordinates.
  QMouseEvent move(QEvent::MouseMove, at, preview->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(preview, &move);
  EXPECT_TRUE(window->StatusPanel()->text().startsWith("Точка "))
      << window->StatusPanel()->text().toStdString();
  // No second mouse move follows: the text already in the status bar has to change with the
  // language.
  UseLanguage("en");
  EXPECT_TRUE(window->StatusPanel()->text().startsWith("Point "))
      << window->StatusPanel()->text().toStdString();
}

// ---------------------------------------------------------------- readable names
TEST_F(KVTools, NoTitleOrQuestionNamesAClassByItsCodeName) {
  SampleProject();
  // The layer Граница and its file edge, the names the expected questions below contain.
  TKV_DxfLayer* layer = window->Project()->Layer(1);
  TKV_PointFile* file = layer->PointFile(0);
  struct Case {
    const char* language;
    QString newLayer, newProject, deleteLayer, deleteFile;
  } cases[] = {
      {"ru", "Создание объекта: слой DXF", "Создание объекта: проект", "Удалить слой DXF Граница?",
       "Удалить файл точек edge?"},
      {"en", "New object: DXF layer", "New object: project", "Delete DXF layer Граница?",
       "Delete point file edge?"},
  };
  for (const Case& c : cases) {
    UseLanguage(c.language);
    // Asks a local editor for its title without showing it. The object is an old one; SetIsNew
    // alone makes the title that of a creation.
    auto newCaption = [](TMObject* object) {
      ui::TfmMObjectEditor editor(nullptr);
      editor.SetObject(object);
      editor.SetIsNew(true);
      return editor.windowTitle();
    };
    EXPECT_EQ(newCaption(layer), c.newLayer);
    EXPECT_EQ(newCaption(window->Project()), c.newProject);
    // A new log for each language, so the indexes 0 and 1 below mean this round's questions. The
    // answer Cancel also keeps both objects alive for the next round.
    MessageLog log(ui::TMsgAnswer::Cancel);  // nothing is deleted
    // The list type is written out because a layer pointer and a file pointer have different
    // types, and a bare braced list of them would not compile.
    for (TMObject* object : std::initializer_list<TMObject*>{layer, file}) {
      RootTree(window).SelectObject(object);
      // The test does not go idle between the selection and the command, so the update of the
      // actions is made by hand; they then fit the object just selected.
      RootTree(window).UpdateActions();  // as when the program waits
      Child<QAction>(RootTree(window), "actObjDelete")->trigger();
    }
    ASSERT_EQ(log.texts.size(), 2u);
    EXPECT_EQ(log.texts[0], c.deleteLayer);
    EXPECT_EQ(log.texts[1], c.deleteFile);
    // Nothing the tree offers names a class by its code name either.
    for (QAction* action : RootTree(window).actions())
      EXPECT_FALSE(action->text().contains("KV_")) << action->text().toStdString();
  }
}

// ---------------------------------------------------------------- finding points
TEST_F(KVTools, FindListsThePointsAndChoosingOneSelectsItsFileAndCentresTheDrawing) {
  SampleProject();
  window->resize(1000, 700);
  window->show();
  // Starting from the project makes the later selection of the stations file the work of Choose
  // alone.
  RootTree(window).SelectObject(window->Project());
  EXPECT_EQ(Child<QAction>(RootTree(window), "actObjFind")->shortcut(),
            QKeySequence(QKeySequence::Find));
  RootTree(window).UpdateActions();  // as when the program waits
  Child<QAction>(RootTree(window), "actObjFind")->trigger();
  shell::TfmKV_Find* find = Child<shell::TfmKV_Find>(window, "fmKV_Find");
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  // Matches пп1021 and ПП1022 but not Рп7, whose letters before the digit are "рп".
  Child<QLineEdit>(find, "edFind")->setText("пп");
  find->Search();
  ASSERT_EQ(Child<QTreeWidget>(find, "twFound")->topLevelItemCount(), 2);
  // The six columns are name, file, layer, X, Y and height. The list is looked up at each call, so
  // the lambda stays good after another search.
  auto row = [find](int i) {
    QStringList texts;
    for (int c = 0; c < 6; ++c)
      texts << Child<QTreeWidget>(find, "twFound")->topLevelItem(i)->text(c);
    return texts;
  };
  EXPECT_EQ(row(0), (QStringList{"пп1021", "stations", "Опорная сеть", "1000", "2000", "152.4"}));
  EXPECT_EQ(row(1), (QStringList{"ПП1022", "spots", "Граница", "1005", "2006", "7"}));
  EXPECT_EQ(Child<QLabel>(find, "lbCount")->text(), "Найдено точек: 2");

  Child<QLineEdit>(find, "edFind")->setText("рП7");
  find->Search();
  ASSERT_EQ(Child<QTreeWidget>(find, "twFound")->topLevelItemCount(), 1);
  // The line "Рп7 1500 2600" ends after Y, so the height column shows a dash and not a zero.
  EXPECT_EQ(row(0)[5], "-");  // no height
  find->Choose(Child<QTreeWidget>(find, "twFound")->topLevelItem(0));
  TKV_PointFile* stations = window->Project()->Layer(0)->PointFile(0);
  EXPECT_EQ(RootTree(window).SelectedObject(), stations);
  shell::TfrKV_Preview* preview = Child<shell::TfrKV_Preview>(window, "frKV_Preview");
  EXPECT_EQ(preview->ShownObject(), stations);
  // Points count from 0, so this is Рп7, the second point of stations.txt.
  const TKV_Point* point = stations->Points().Point(1);
  EXPECT_EQ(preview->MarkedPoint(), point);
  // The point is in the middle of the drawing, near enough for its labels.
  for (const auto& item : preview->Scene().Items()) {
    // Compared by address and not by name: the scene has to refer to the very point the file
    // holds.
    if (&preview->Scene().PointOf(item) != point) continue;
    const QPointF at = preview->ToScreen(item.pos);
    // One pixel of play allows for rounding and for a size that does not halve evenly.
    EXPECT_NEAR(at.x(), preview->width() / 2.0, 1.0);
    EXPECT_NEAR(at.y(), preview->height() / 2.0, 1.0);
  }
  // Scale times text height gives the height of a label on the screen, which must reach 6 pixels
  // to be readable.
  EXPECT_GE(preview->Scale() * preview->Scene().Layout().TextHeight(), 6.0);

  // Nothing found, and a point whose file left the project: searched again, nothing chosen.
  Child<QLineEdit>(find, "edFind")->setText("нет такой");
  find->Search();
  EXPECT_EQ(Child<QTreeWidget>(find, "twFound")->topLevelItemCount(), 0);
  EXPECT_EQ(Child<QLabel>(find, "lbCount")->text(), "Точек с таким именем нет");
  Child<QLineEdit>(find, "edFind")->setText("x");
  find->Search();
  ASSERT_EQ(Child<QTreeWidget>(find, "twFound")->topLevelItemCount(), 1);
  // The row is taken while its point still exists; deleting the file below leaves the row behind,
  // as happens when the Find window stays open during other work.
  QTreeWidgetItem* stale = Child<QTreeWidget>(find, "twFound")->topLevelItem(0);
  window->Project()->Layer(1)->Delete(1);  // spots.txt
  // The repeated search empties the list, so `stale` must not be used after this call.
  find->Choose(stale);
  EXPECT_EQ(Child<QTreeWidget>(find, "twFound")->topLevelItemCount(), 0);
  EXPECT_EQ(Child<QLabel>(find, "lbCount")->text(), "Точки больше нет в проекте; поиск повторён");
}

// ---------------------------------------------------------------- the file viewer
TEST_F(KVTools, DoubleClickShowsTheLineInTheViewerAndTheMenuHandsTheFileToTheEditor) {
  // A UTF-8 file with CR LF, and a long Windows-1251 file whose bad line is far down.
  std::string longFile = "200\n";
  for (int i = 1; i <= 200; ++i)
    longFile += (i == 150 ? "пункт150 1a 2\n" : "пункт" + std::to_string(i) + " 1 2\n");
  struct Case {
    const char* name;
    std::string bytes;
    TKV_Encoding encoding;
    long long line;
    QString text;
    bool scrolled;
  } cases[] = {
      {"crlf.txt", "3\r\np1 1 2\r\np2 1 y\r\np3 1 2\r\n", TKV_Encoding::Auto, 3, "p2 1 y", false},
      {"cp1251.txt", Utf8ToCp1251(longFile), TKV_Encoding::Auto, 151, "пункт150 1a 2", true},
  };
  TKV_DxfLayer* layer = AddLayer("Слой");
  window->resize(900, 600);
  window->show();
  for (const Case& c : cases) {
    TKV_PointFile* file = AddFile(layer, Write(c.name, c.bytes));
    RootTree(window).SelectObject(file);
    QApplication::processEvents();
    QTreeWidget* list = Child<QTreeWidget>(window, "twProblems");
    // The error first; a notice of the encoding may follow.
    ASSERT_GE(list->topLevelItemCount(), 1) << c.name;
    // The opener writes into this round's vector and reports success, so no outside program
    // starts. The one before it is kept, to be put back in the same round.
    std::vector<std::pair<QString, long long>> opened;
    ui::TDesktopOpener previous =
        ui::SetDesktopOpener([&opened](const QString& path, long long line) {
          opened.emplace_back(path, line);
          return true;
        });
    // The rectangle is in the viewport's coordinates, so the clicks go to the viewport and not to
    // the list itself.
    const QRect cell = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    EXPECT_TRUE(opened.empty()) << "the double click stays in the program";
    auto* viewer = window->findChild<shell::TfmKV_FileViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(Child<QPlainTextEdit>(viewer, "mmText")->isReadOnly());
    EXPECT_EQ(viewer->MarkedLine(), c.line) << c.name;
    EXPECT_EQ(viewer->MarkedText(), c.text) << c.name;
    EXPECT_EQ(Child<QPlainTextEdit>(viewer, "mmText")->textCursor().blockNumber() + 1, c.line);
    EXPECT_EQ(viewer->FirstVisibleLine() > 1, c.scrolled) << viewer->FirstVisibleLine();
    EXPECT_TRUE(
        Child<QLabel>(viewer, "lbLine")->text().startsWith(QString("Строка %1 из").arg(c.line)))
        << Child<QLabel>(viewer, "lbLine")->text().toStdString();
    // The second command: the desktop's editor.
    Child<QAction>(window, "acOpenInEditor")->trigger();
    // Put back before the checks below: a failed ASSERT leaves the test at once, and the opener
    // must not outlive the vector it writes to.
    ui::SetDesktopOpener(std::move(previous));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, folder.filePath(c.name));
    EXPECT_EQ(opened[0].second, c.line);
  }
  // One viewer serves every line.
  EXPECT_EQ(window->findChildren<shell::TfmKV_FileViewer*>().size(), 1);
}

TEST_F(KVTools, AViewerOfAFileThatWentSaysSoAndShowsNothingStale) {
  TKV_DxfLayer* layer = AddLayer("Слой");
  TKV_PointFile* file = AddFile(layer, Write("gone.txt", "2\np1 1 2\np2 x 2\n"));
  RootTree(window).SelectObject(file);
  // Removed after it was read: the row with the bad line is still in the list, but the viewer has
  // no file to show.
  QFile::remove(folder.filePath("gone.txt"));
  MessageLog log;
  Child<shell::TfrKV_Problems>(window, "frKV_Problems")
      ->ViewRow(Child<QTreeWidget>(window, "twProblems")->topLevelItem(0));
  ASSERT_EQ(log.texts.size(), 1u);
  EXPECT_TRUE(log.texts[0].contains("gone.txt")) << log.texts[0].toStdString();
  QApplication::processEvents();
  auto* viewer = window->findChild<shell::TfmKV_FileViewer*>();
  // Either outcome will do: no viewer was made at all, or there is one and it stays hidden.
  EXPECT_TRUE(!viewer || !viewer->isVisible());
}

// ---------------------------------------------------------------- printing
TEST_F(KVTools, PrintWritesThePdfOfTheViewOrTheWholeProject) {
  SampleProject();
  window->resize(1000, 700);
  window->show();
  // The view shows one layer while the project has two, so the whole drawing and the view are
  // different things to print.
  RootTree(window).SelectObject(window->Project()->Layer(1));
  QApplication::processEvents();
  struct Case {
    bool whole;
    const char* name;
  } cases[] = {{true, "whole.pdf"}, {false, "view.pdf"}};
  for (const Case& c : cases) {
    const QString path = folder.filePath(c.name);
    ui::SetFileDialogResponder([&path](const ui::TFileDialogRequest& request) {
      EXPECT_EQ(request.Kind, ui::TFileDialogKind::Save);
      EXPECT_EQ(request.DefaultExt, "pdf");
      return QStringList{path};
    });
    // Set up before the command below, which brings up the dialog; it chooses what to print and
    // the PDF as the target, then presses OK.
    DialogScript script([&c](ui::TfmOkCancelDialog& dialog) {
      auto& print = dynamic_cast<shell::TfmKV_Print&>(dialog);
      (c.whole ? Child<QRadioButton>(print, "rbWhole") : Child<QRadioButton>(print, "rbInView"))
          ->setChecked(true);
      Child<QRadioButton>(print, "rbPdf")->setChecked(true);
      return ClickOk(dialog);
    });
    RootTree(window).UpdateActions();
    // Printing is over when trigger returns, so the file can be read at once.
    Child<QAction>(RootTree(window), "actObjPrint")->trigger();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << c.name;
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-")) << c.name;
    // A PDF ends with the mark %%EOF, after which a line break may follow; trimmed drops it.
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF")) << c.name;
    EXPECT_EQ(window->StatusPanel()->text(), "Чертёж записан в PDF: " + path);
  }
  // A folder that is not there: an error, and no file.
  const QString bad = folder.filePath("no/such/folder/x.pdf");
  ui::SetFileDialogResponder([&bad](const ui::TFileDialogRequest&) { return QStringList{bad}; });
  // Apply is called directly on a dialog that is not shown, so that its exception reaches the
  // test.
  shell::TfmKV_Print print(window.get(), Child<shell::TfrKV_Preview>(window, "frKV_Preview"),
                           window->Project());
  Child<QRadioButton>(print, "rbPdf")->setChecked(true);
  EXPECT_ANY_THROW(print.Apply());
  EXPECT_FALSE(QFile::exists(bad));
  // The outcome text tells of a finished print; after the error it has to stay empty.
  EXPECT_TRUE(print.Outcome().isEmpty());
}

TEST_F(KVTools, ThePrintedDrawingShowsThePointsOfTheView) {
  SampleProject();
  window->resize(1000, 700);
  window->show();
  RootTree(window).SelectObject(window->Project());
  QApplication::processEvents();
  // Count the pixels that are neither white nor the header's black.
  auto inked = [](const shell::TKV_PrintJob& job) {
    QImage page(1100, 780, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      // The inner block ends the painter before the pixels of the page are read.
      QPainter painter(&page);
      shell::PaintDrawing(painter, QRectF(0, 0, page.width(), page.height()), job);
    }
    int coloured = 0;
    // Starts at row 40 to leave out the band with the header.
    for (int y = 40; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        // White, black and the greys between them have saturation 0, so neither paper nor smoothed
        // black text counts; the limit of 60 also drops faint tints.
        if (c.saturation() > 60) ++coloured;
      }
    return coloured;
  };
  // The last argument is false for the whole project and true for the part in the view.
  const shell::TKV_PrintJob whole = shell::PrintJobOf(
      *Child<shell::TfrKV_Preview>(window, "frKV_Preview"), window->Project(), false);
  EXPECT_GT(inked(whole), 0);
  EXPECT_EQ(whole.header, "Проект 1 - Весь проект");
  // The view moved far away from every point: the page of the view holds none.
  Child<shell::TfrKV_Preview>(window, "frKV_Preview")
      ->SetView({-1e6, -1e6}, Child<shell::TfrKV_Preview>(window, "frKV_Preview")->Scale());
  // The job is made after the view has moved. The sample points lie between 1000 and 2600 on both
  // axes, about a million units from the new place, and the scale is unchanged, so none can fall
  // on the page.
  const shell::TKV_PrintJob empty = shell::PrintJobOf(
      *Child<shell::TfrKV_Preview>(window, "frKV_Preview"), window->Project(), true);
  EXPECT_EQ(inked(empty), 0);
}

// ---------------------------------------------------------------- pictures
// The changed windows in both languages (build/screenshots/), for a person to look at.
TEST_F(KVTools, RenderTheToolsInBothLanguages) {
  SampleProject();
  // One file with several kinds of problem for the pictures: an unreadable X in к2, the name к1
  // given twice and no Y for к4.
  TKV_PointFile* bad = AddFile(window->Project()->Layer(1),
                               Write("bad.txt", "4\nк1 10 20\nк2 1a 20\nк1 11 21\nк4 12\n"));
  const QString shots = QString(KORVEL_BINARY_DIR) + "/screenshots/";
  // Makes the missing folders of the path; saving a picture does not create them.
  QDir().mkpath(shots);
  window->resize(1100, 720);
  window->show();
  for (const std::string language : {"ru", "en"}) {
    Locale().SetLocaleStr(language);
    window->ApplyLanguage();
    const QString suffix = "-" + QString::fromStdString(language) + ".png";
    // Handles the waiting events first, so that layout and texts are up to date when the widget is
    // grabbed.
    auto save = [&](QWidget& widget, const char* name) {
      QApplication::processEvents();
      EXPECT_TRUE(widget.grab().save(shots + name + suffix)) << name;
    };
    // The language page.
    {
      // Shown and not run as a modal dialog, so the test goes on without an answer; the block
      // removes it before the next picture.
      ui::TfmOptions options(window.get());
      options.SelectPage(3);
      options.show();
      save(options, "options-language-page");
    }
    // Find, with a point chosen: the main window marks it.
    RootTree(window).SelectObject(window->Project());
    window->acObjFindExecute();
    Child<QLineEdit>(Child<shell::TfmKV_Find>(window, "fmKV_Find"), "edFind")->setText("п");
    Child<shell::TfmKV_Find>(window, "fmKV_Find")->Search();
    save(*Child<shell::TfmKV_Find>(window, "fmKV_Find"), "find-window");
    Child<QLineEdit>(Child<shell::TfmKV_Find>(window, "fmKV_Find"), "edFind")->setText("рп7");
    Child<shell::TfmKV_Find>(window, "fmKV_Find")->Search();
    Child<shell::TfmKV_Find>(window, "fmKV_Find")
        ->Choose(Child<QTreeWidget>(Child<shell::TfmKV_Find>(window, "fmKV_Find"), "twFound")
                     ->topLevelItem(0));
    save(*window, "find-chosen");
    // Hidden and not deleted: the next language uses the Find window again.
    Child<shell::TfmKV_Find>(window, "fmKV_Find")->hide();
    // The viewer at a bad line.
    RootTree(window).SelectObject(bad);
    Child<shell::TfrKV_Problems>(window, "frKV_Problems")
        ->ViewRow(Child<QTreeWidget>(window, "twProblems")->topLevelItem(0));
    auto* viewer = window->findChild<shell::TfmKV_FileViewer*>();
    ASSERT_NE(viewer, nullptr);
    save(*viewer, "file-viewer");
    viewer->close();
    // The print dialog and the printed page of the whole project.
    {
      shell::TfmKV_Print print(window.get(), Child<shell::TfrKV_Preview>(window, "frKV_Preview"),
                               window->Project());
      print.show();
      save(print, "print-dialog");
    }
    QImage page(1123, 794, QImage::Format_RGB32);  // A4 landscape at 96 dpi
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      // A margin of 38 pixels at 96 dpi is about 10 mm, which leaves 1123 - 76 = 1047 by 794 - 76
      // = 718 pixels for the drawing.
      shell::PaintDrawing(painter, QRectF(38, 38, page.width() - 76, page.height() - 76),
                          shell::PrintJobOf(*Child<shell::TfrKV_Preview>(window, "frKV_Preview"),
                                            window->Project(), false));
    }
    EXPECT_TRUE(page.save(shots + "print-page" + suffix));
    // The delete question and the save question, as the program shows them.
    const auto question = ui::MakeMessageBox(ui::TMsgKind::Confirmation,
                                             ui::ToQ(window->Project()->Layer(0)->CommandText(5)));
    question->show();
    save(*question, "delete-question");
    const auto save_question =
        ui::MakeMessageBox(ui::TMsgKind::WarningYesNoCancel, ui::Tr(RS::rsmsgneedsavefile));
    save_question->show();
    save(*save_question, "save-question");
  }
}

}  // namespace
}  // namespace korvel::uitest
