// Renders every dialog in both languages, checks what a user would see wrong in each, and
// keeps the pictures in build/screenshots/ for a person to look at: no label, button, check
// box or tab whose text is wider than its place; no Cyrillic in the English windows but in
// the data the test put there; none of the English catalogue's texts in the Russian ones.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "UiTestUtil.h"
#include "base/CodePage1251.h"
#include "base/Resources.h"
#include "korvel/ui/KV_DrawingPage.h"
#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_ExportCheck.h"
#include "korvel/ui/KV_FindWindow.h"
#include "korvel/ui/KV_FormatDialogs.h"
#include "korvel/ui/KV_FormatPage.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_Preview.h"
#include "korvel/ui/KV_Progress.h"
#include "model/ObjectList.h"
#include "points/KV_Formats.h"
#include "points/KV_Project.h"
#include "settings/Options.h"
#include "ui/About.h"
#include "ui/ClassSelect.h"
#include "ui/FileDialogs.h"
#include "ui/FormManager.h"
#include "ui/MObjectEditor.h"
#include "ui/ObjTreeView.h"
#include "ui/OptionFrames.h"
#include "ui/OptionsDialog.h"
#include "ui/PropertyDialog.h"
#include "ui/PropertyGrid.h"
#include "ui/TableList.h"
#include "ui/UiText.h"
#include "users/User.h"
#include "users/ui/LoginForm.h"
#include "users/ui/UserEditor.h"

namespace korvel::uitest {
namespace {

// ---- what the user reads

// A text as the user reads it: without accelerator marks and rich-text tags.
QString Plain(const QString& text) {
  QString plain = text;
  if (Qt::mightBeRichText(plain)) {
    QTextDocument document;
    document.setHtml(plain);
    plain = document.toPlainText();
  }
  plain.replace("&&", "\x01").remove('&').replace("\x01", "&");
  return plain.trimmed();
}

// The texts of the windows' own making that a widget shows or offers: captions, titles, tab
// and list entries, hints, column headers. Edit boxes' contents are the user's, left out.
std::vector<std::pair<QString, QString>> InterfaceTexts(QWidget& top) {
  std::vector<std::pair<QString, QString>> texts;
  auto add = [&](const QObject* where, const QString& text) {
    if (!Plain(text).isEmpty()) texts.emplace_back(where->objectName(), Plain(text));
  };
  add(&top, top.windowTitle());
  QList<QWidget*> widgets = top.findChildren<QWidget*>();
  widgets.prepend(&top);
  for (QWidget* w : widgets) {
    add(w, w->toolTip());
    add(w, w->statusTip());
    for (const QAction* action : w->actions()) {
      add(action, action->text());
      add(action, action->toolTip());
      add(action, action->statusTip());
    }
    if (auto* label = qobject_cast<QLabel*>(w)) add(w, label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) add(w, group->title());
    if (auto* menu = qobject_cast<QMenu*>(w)) add(w, menu->title());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) add(w, edit->placeholderText());
    if (auto* tabs = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i)
        add(w, tabs->tabText(i));
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i)
        add(w, combo->itemText(i));
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
      const QAbstractItemModel& model = *view->model();
      for (int c = 0; c < model.columnCount(); ++c)
        add(w, model.headerData(c, Qt::Horizontal).toString());
      // Every entry, down the tree.
      std::vector<QModelIndex> parents{QModelIndex()};
      while (!parents.empty() && texts.size() < 5000) {
        const QModelIndex parent = parents.back();
        parents.pop_back();
        for (int r = 0; r < model.rowCount(parent); ++r)
          for (int c = 0; c < model.columnCount(parent); ++c) {
            const QModelIndex index = model.index(r, c, parent);
            add(w, index.data(Qt::DisplayRole).toString());
            add(w, index.data(Qt::ToolTipRole).toString());
            if (c == 0) parents.push_back(index);
          }
      }
    }
  }
  return texts;
}

// The words of a text: runs of letters, digits, "-" and "_".
std::vector<QString> Words(const QString& text) {
  std::vector<QString> words;
  QString word;
  for (const QChar c : text + ' ') {
    if (c.isLetterOrNumber() || c == '-' || c == '_') {
      word += c;
    } else if (!word.isEmpty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

bool HasCyrillic(const QString& text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// The texts of the English catalogue that no built-in text has: whole, and the parts
// between their placeholders that hold two words or more. ("OK" is built in as well.)
struct EnglishTexts {
  std::set<QString> whole;
  std::set<QString> parts;
};

EnglishTexts EnglishCatalogue() {
  std::vector<QString> builtin;
  for (RS id : AllResourceStrings())
    builtin.push_back(Plain(QString::fromStdString(std::string(BuiltinStr(id)))));
  auto isBuiltin = [&](const QString& text) {
    return std::any_of(builtin.begin(), builtin.end(),
                       [&](const QString& b) { return b.contains(text); });
  };
  EnglishTexts english;
  UseLanguage("en");
  static const QRegularExpression placeholder("%[-+ #0-9.]*[a-zA-Z%]|\n");
  for (RS id : AllResourceStrings()) {
    const QString text = Plain(QString::fromStdString(Str(id)));
    if (isBuiltin(text)) continue;
    english.whole.insert(text);
    for (const QString& part : text.split(placeholder)) {
      const QString trimmed = part.trimmed();
      if (Words(trimmed).size() >= 2 && !isBuiltin(trimmed)) english.parts.insert(trimmed);
    }
  }
  UseLanguage("ru");
  return english;
}

const EnglishTexts& English() {
  static const EnglishTexts english = EnglishCatalogue();
  return english;
}

// The data the tests put into the windows (names, comments, point files): its words are the
// Cyrillic an English window may show.
std::set<QString>& DataWords() {
  static std::set<QString> words;
  return words;
}
void AddData(const std::string& text) {
  for (const QString& word : Words(QString::fromStdString(text)))
    DataWords().insert(word);
}
std::string Data(const std::string& text) {
  AddData(text);
  return text;
}

// Labels, buttons, check boxes and tabs that show less than their whole text.
void ExpectWholeTexts(QWidget& top, const QString& name) {
  QList<QWidget*> widgets = top.findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(&top) || w->width() <= 0) continue;
    // The status bar's panels show messages of any length, cut at the panel's end.
    bool inStatusBar = false;
    for (QWidget* above = w; above && !inStatusBar; above = above->parentWidget())
      inStatusBar = qobject_cast<QStatusBar*>(above) != nullptr;
    if (inStatusBar) continue;
    const std::string where = name.toStdString() + ": " + w->objectName().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      if (label->wordWrap())
        EXPECT_LE(label->heightForWidth(label->width()), label->height())
            << where << " \"" << label->text().toStdString() << "\"";
      else
        EXPECT_LE(label->sizeHint().width(), label->width())
            << where << " \"" << label->text().toStdString() << "\"";
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
      auto* tool = qobject_cast<QToolButton*>(button);
      if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
      const int needed = button->fontMetrics().horizontalAdvance(Plain(button->text()));
      QRect room = button->rect();
      if (qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
      } else if (qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
      } else if (auto* push = qobject_cast<QPushButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        if (!push->icon().isNull()) room.setWidth(room.width() - push->iconSize().width() - 4);
      } else if (tool) {
        room.setWidth(tool->sizeHint().width() <= tool->width() ? needed : 0);
      }
      EXPECT_LE(needed, room.width()) << where << " \"" << button->text().toStdString() << "\"";
    }
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
      for (int i = 0; i < tabs->count(); ++i) {
        const int needed = tabs->fontMetrics().horizontalAdvance(Plain(tabs->tabText(i)));
        EXPECT_LE(needed + padding, tabs->tabRect(i).width())
            << where << " tab \"" << tabs->tabText(i).toStdString() << "\"";
      }
    }
  }
}

// The texts of the other language: Cyrillic in English beyond the data, English catalogue
// texts in Russian.
void ExpectOneLanguage(QWidget& top, const QString& name, const std::string& language) {
  for (const auto& [where, text] : InterfaceTexts(top)) {
    const std::string shown =
        name.toStdString() + ": " + where.toStdString() + " \"" + text.toStdString() + "\"";
    if (language == "en") {
      const std::vector<QString> words = Words(text);
      if (std::any_of(words.begin(), words.end(), [](const QString& word) {
            return HasCyrillic(word) && !DataWords().count(word);
          }))
        ADD_FAILURE() << "Russian in the English window, " << shown;
    } else {
      if (English().whole.count(text)) {
        ADD_FAILURE() << "English in the Russian window, " << shown;
        continue;
      }
      for (const QString& part : English().parts)
        if (text.contains(part))
          ADD_FAILURE() << "English \"" << part.toStdString() << "\" in the Russian window, "
                        << shown;
    }
  }
}

// Shows the widget, checks what the user reads in it, and keeps its picture.
void Render(QWidget& widget, const QString& name, const std::string& language) {
  const bool wasVisible = widget.isVisible();
  widget.show();
  QApplication::processEvents();
  ExpectWholeTexts(widget, name);
  ExpectOneLanguage(widget, name, language);
  SaveScreenshot(widget, name, language);
  if (wasVisible) widget.show();
}

// The point files the test shows (their names, points and codes are data).
const std::string kCheckFile = Data(
    "6\nк1 6001221.40 402001.75 150.71\nк2 6001228,95 402009,10\nк3\n"
    "к4 6001231.5O 402011.20 150.70\n\nк6 6001226.10 402004.80 150,66 1\n");
const std::string kExportFile = Data(
    "Имя\tX\tY\tH\tКод\nпп1021\t6001234.512\t401876.234\t152.418\tопора\n"
    "Рп7\t6001102.745\t402317.019\nТ5-ёж\t-12.5\t1000\t0\tколодец\n"
    "к9\t60012x\t401880.1\t150.2\nТ5-ёж\t6001240.3\t401890.6\t151.07\tугол\n");
const std::string kBoundaryFile =
    Data("3\nг1 6001221.40 402001.75 150.71\nг2 6001228,95 402009,10\nг3 x 1\n");
const std::string kPicketFile = Data("1\nп1 6001231.5 402011.20 150.70\n");
const std::string kSamples = std::string(KORVEL_SOURCE_DIR) + "/samples/";

// The samples' points, the names the test gives and the texts of the test classes.
void AddTheData() {
  for (const char* sample : {"stations.txt", "boundary.txt", "spot-heights.txt"}) {
    std::ifstream in(kSamples + sample, std::ios::binary);
    AddData(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  for (const char* text : {"Опорная сеть", "Граница", "Высоты", "Съёмка", "граница.txt",
                           "пикеты.txt", "пп1021", "Пункт полигонометрии", "Иван", "Иванов",
                           "Петрович", "Узел", "Список узлов", "номер", "дочерний"})
    AddData(text);
}

// The main window's views: the drawing preview of a whole project and of one layer (near
// enough for the labels), and the bad lines of a point file in the property area.
void SaveViews(const std::string& language) {
  auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
  window->resize(1100, 720);
  // A file with bad lines beside the spot heights.
  QTemporaryDir folder;
  std::ofstream(folder.filePath("check.txt").toStdString(), std::ios::binary) << kCheckFile;
  struct TLayerFiles {
    const char* layer;
    std::vector<std::string> files;
  } layers[] = {
      {"Опорная сеть", {kSamples + "stations.txt"}},
      {"Граница", {kSamples + "boundary.txt"}},
      {"Высоты", {kSamples + "spot-heights.txt", folder.filePath("check.txt").toStdString()}},
  };
  std::vector<TMObject*> shown;
  for (const TLayerFiles& entry : layers) {
    auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
    layer->SetName(entry.layer);
    shown.push_back(layer);
    for (const std::string& path : entry.files) {
      auto file = NewObject<TKV_PointFile>(layer);
      file->OpenFile(path);
      file->SetNameFromFile();
      shown.push_back(file.get());
      layer->Add(std::move(file));
    }
  }
  RootTree(window).RefreshTree(nullptr);
  Child<QTreeView>(RootTree(window), "tvMObjTree")->expandAll();
  window->show();
  RootTree(window).SelectObject(window->Project());
  Render(*window, "preview-project", language);
  RootTree(window).SelectObject(shown[4]);  // the spot heights' layer
  Render(*Child<shell::TfrKV_Preview>(window, "frKV_Preview"), "preview-layer", language);
  RootTree(window).SelectObject(shown[6]);  // the file with bad lines
  Render(*window, "problems", language);
  window->hide();
  // The project editor's page of the drawing options.
  shell::TfmKV_ProjectEditor editor(nullptr);
  editor.SetObject(window->Project());
  Child<QTabWidget>(editor, "pcPages")
      ->setCurrentWidget(Child<shell::TfrKV_DrawingOptions>(editor, "tsDrawing"));
  Render(editor, "project-drawing-page", language);
  // The point-file editor's format page on a Windows-1251 export with tabs, a header line,
  // codes, a bad line and a name given twice.
  const QString exported = folder.filePath("export.txt");
  std::ofstream(exported.toStdString(), std::ios::binary) << Utf8ToCp1251(kExportFile);
  auto file = NewObject<TKV_PointFile>();
  TKV_ReadOptions options;
  options.separator = TKV_Separator::Tab;
  options.codeColumn = true;
  options.skipLines = 1;
  options.countLine = false;
  file->SetReadOptions(options);
  file->OpenFile(exported.toStdString());
  file->SetNameFromFile();
  shell::TfmPointFileEditor fileEditor(nullptr);
  fileEditor.resize(640, 560);
  fileEditor.SetObject(file.get());
  Child<QTabWidget>(fileEditor, "pcPages")
      ->setCurrentWidget(Child<shell::TfrKV_ReadFormat>(fileEditor, "tsFormat"));
  Render(fileEditor, "point-file-format-page", language);
}

// The named formats: the format page with a saved format chosen, read in a column order of
// its own with codes; its name dialog; one format for the files added to a layer and for
// several files of a project; the drawing page with the codes' options, and the preview
// that draws codes on layers of their own with their labels.
void SaveFormats(const std::string& language) {
  auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
  window->resize(1100, 720);
  QTemporaryDir folder;
  const QString csv = folder.filePath("съёмка.csv");
  std::ofstream(csv.toStdString(), std::ios::binary)
      << "Имя;Код;Y;X;H\nпп1021;опора;401876.234;6001234.512;152.418\n"
         "к7;колодец;401880.10;6001239.95;151.07\nк8;колодец;401884.55;6001236.20;\n"
         "Т5;;401872.40;6001231.05;150.92\nк9;опора;40188x.1;6001230.5;150.2\n";
  TKV_Format format;
  format.name = language == "ru" ? "Таблица Excel" : "Excel table";
  format.options.separator = TKV_Separator::Semicolon;
  format.options.skipLines = 1;
  format.options.countLine = false;
  ColumnsFromName("name,code,y,x,h", format.options);
  KVFormats()->Save(format);
  auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
  layer->SetName("Съёмка");
  auto file = NewObject<TKV_PointFile>(layer);
  file->SetReadOptions(format.options);
  file->SetFormatName(format.name);
  file->OpenFile(csv.toStdString());
  file->SetNameFromFile();
  TKV_PointFile* added = layer->Add(std::move(file));

  shell::TfmPointFileEditor editor(nullptr);
  editor.resize(640, 600);
  editor.SetObject(added);
  Child<QTabWidget>(editor, "pcPages")
      ->setCurrentWidget(Child<shell::TfrKV_ReadFormat>(editor, "tsFormat"));
  SaveScreenshot(editor, "point-file-format-named", language);
  shell::TfmKV_FormatName name(nullptr, ui::ToQ(format.name));
  SaveScreenshot(name, "format-name-dialog", language);
  shell::TfmKV_PointFormat adding(nullptr);
  adding.ShowAdd(*layer, {folder.filePath("съёмка-2.csv"), folder.filePath("съёмка-3.csv")});
  SaveScreenshot(adding, "point-format-adding", language);
  shell::TfmKV_PointFormat several(nullptr);
  several.ShowFiles(*window->Project(), {added});
  SaveScreenshot(several, "point-format-files", language);

  TKV_DrawOptions draw;
  draw.CodeLayers = true;
  draw.CodeLabel = true;
  draw.LayerColours = true;
  draw.TextHeight = 0.6;
  window->Project()->SetDrawOptions(draw);
  shell::TfmKV_ProjectEditor projectEditor(nullptr);
  projectEditor.SetObject(window->Project());
  Child<QTabWidget>(projectEditor, "pcPages")
      ->setCurrentWidget(Child<shell::TfrKV_DrawingOptions>(projectEditor, "tsDrawing"));
  SaveScreenshot(projectEditor, "project-drawing-codes", language);
  RootTree(window).RefreshTree(nullptr);
  window->show();
  RootTree(window).SelectObject(layer);
  QApplication::processEvents();
  Child<shell::TfrKV_Preview>(window, "frKV_Preview")->SetView({401879.5, 6001234}, 40);
  QApplication::processEvents();
  const QString path = QString(KORVEL_BINARY_DIR) + "/screenshots/preview-codes-" +
                       QString::fromStdString(language) + ".png";
  EXPECT_TRUE(Child<shell::TfrKV_Preview>(window, "frKV_Preview")->grab().save(path))
      << path.toStdString();
  // The next day's file of the layer measured к7 again: its notice among the bad lines.
  const QString nextDay = folder.filePath("съёмка-2.csv");
  std::ofstream(nextDay.toStdString(), std::ios::binary)
      << "Имя;Код;Y;X;H\nк7;колодец;401880.16;6001239.90;151.07\nк10;опора;401890.2;6001241.7;150."
         "9\n";
  auto second = NewObject<TKV_PointFile>(layer);
  second->SetReadOptions(format.options);
  second->OpenFile(nextDay.toStdString());
  second->SetNameFromFile();
  TKV_PointFile* later = layer->Add(std::move(second));
  RootTree(window).RefreshTree(nullptr);
  Child<QTreeView>(RootTree(window), "tvMObjTree")->expandAll();
  RootTree(window).SelectObject(later);
  SaveScreenshot(*window, "problems-duplicates", language);
  window->hide();
  KVFormats()->Delete(format.name);
}

// A point file gone since it was read: its node marked, the property area saying why; and
// the list the drawing command shows first.
void SaveUnreadable(const std::string& language) {
  auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
  window->resize(1000, 640);
  QTemporaryDir folder;
  std::ofstream(folder.filePath("граница.txt").toStdString(), std::ios::binary) << kBoundaryFile;
  std::ofstream(folder.filePath("пикеты.txt").toStdString(), std::ios::binary) << kPicketFile;
  auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
  layer->SetName("Съёмка");
  window->AddPointFiles(layer, {folder.filePath("граница.txt"), folder.filePath("пикеты.txt")});
  QFile::remove(folder.filePath("пикеты.txt"));
  window->acRefreshDataExecute();
  RootTree(window).SelectObject(layer->Item(1));
  AddData(folder.path().toStdString());  // the folder's name is in the messages
  Render(*window, "unreadable-file", language);
  shell::TfmKV_ExportCheck check(nullptr);
  check.ShowFiles(shell::TfmKV_ExportCheck::ProblemFiles(*window->Project()));
  Render(check, "export-check", language);
}

// The progress dialog of a long command: while point files are added, and while the drawing
// is built, where Cancel ends the export with a word in the status bar.
void SaveProgress(const std::string& language) {
  auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
  QTemporaryDir folder;
  std::ofstream(folder.filePath("pickets.txt").toStdString(), std::ios::binary) << kPicketFile;
  std::ofstream(folder.filePath("stations.txt").toStdString(), std::ios::binary) << kPicketFile;
  auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
  layer->SetName("Съёмка");
  shell::TKV_Progress::SetShowAfterMs(0);
  // Shows the dialog the first time its text starts as `phase` does; with `cancel`, presses
  // its Cancel then.
  auto renderAt = [&language](const QString& phase, const QString& name, bool cancel) {
    shell::TKV_Progress::SetDialogWatcher(
        [=, &language, done = false](QProgressDialog& dialog) mutable {
          if (done || !dialog.labelText().startsWith(phase)) return;
          done = true;
          Render(dialog, name, language);
          if (cancel) dialog.cancel();
        });
  };
  renderAt(ui::TrFormat(RS::rskv_progressreading, 2, 2, "").left(12), "progress-reading", false);
  window->AddPointFiles(layer, {folder.filePath("pickets.txt"), folder.filePath("stations.txt")});
  EXPECT_EQ(layer->Count(), 2);
  renderAt(ui::TrFormat(RS::rskv_progressbuilding, 0, 0).left(12), "progress-export", true);
  const ui::TFileDialogResponder files = ui::SetFileDialogResponder(
      [&folder](const ui::TFileDialogRequest&) { return QStringList{folder.filePath("out.dxf")}; });
  window->acSaveDXFExecute();
  EXPECT_EQ(window->StatusPanel()->text(), ui::Tr(RS::rskv_cancelled));
  EXPECT_FALSE(QFile::exists(folder.filePath("out.dxf")));
  shell::TKV_Progress::SetShowAfterMs(-1);
  shell::TKV_Progress::SetDialogWatcher({});
  ui::SetFileDialogResponder(files);
}

TEST(Render, EveryDialogInBothLanguages) {
  AddTheData();
  for (const std::string language : {"ru", "en"}) {
    UseLanguage(language);
    SaveViews(language);
    SaveFormats(language);
    SaveUnreadable(language);
    SaveProgress(language);
    auto node = NewObject<TGridNode>();
    node->SetName("пп1021");
    node->SetComment("Пункт полигонометрии");
    node->number = 1021;
    node->Grow(2);

    ui::TfmMObjectEditor editor(nullptr);
    editor.SetObject(node.get());
    Render(editor, "object-editor", language);

    ui::TfmMObjectProperties properties(nullptr);
    properties.SetObject(node.get());
    Child<ui::TfrmMObjectProperties>(properties, "frmMObjectProperties")
        ->ToggleRow(
            static_cast<int>(Child<ui::TfrmMObjectProperties>(properties, "frmMObjectProperties")
                                 ->Rows()
                                 .size()) -
            1);
    Render(properties, "property-dialog", language);

    auto owner = NewObject<TTwoLists>();
    ui::TfmClassSelect select(nullptr);
    select.SetSubItemLists(*owner->SubItemLists());
    DialogScript script([](ui::TfmOkCancelDialog&) { return 0; });
    select.Execute();
    Render(select, "class-select", language);

    ui::TfmAbout about(nullptr);
    Render(about, "about", language);

    auto user = NewObject<TMUser>();
    user->SetName("Иван");
    user->SetSurname("Иванов");
    user->SetPatronymic("Петрович");
    user->SetLogin("ivanov");
    user->SetBirthDate(29221);
    user->SetPassword("секрет");
    users::TfmMUserEditor userEditor(nullptr);
    userEditor.SetObject(user.get());
    Render(userEditor, "user-editor", language);

    users::TfmLoginForm login(nullptr);
    login.FormActivate();
    Render(login, "login-form", language);

    auto list = NewObject<TNodeList>();
    for (int i = 0; i < 3; ++i)
      static_cast<TGridNode*>(list->AddNew())->number = 100 + i;
    ui::TfrmTableList table(nullptr);
    table.SetObjectList(list.get());
    Render(table, "table-list", language);

    auto options = TOptionItem::CreateRoot<TOptions>();
    QWidget panel;
    panel.resize(440, 270);
    ui::TFormManager().CreateOptionFrame(options->UserOptions().LocaleOptions(), &panel, &panel);
    Render(panel, "language-page", language);

    // The main window with a project of two layers, and the options dialog over its options.
    shell::RegisterKVUiClasses();
    auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
    for (const char* name : {"Опорная сеть", "Граница"}) {
      auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
      layer->SetName(name);
      auto file = NewObject<TKV_PointFile>(layer);
      file->OpenFile(kSamples + "stations.txt");
      file->SetNameFromFile();
      layer->Add(std::move(file));
    }
    RootTree(window).RefreshTree(nullptr);
    Child<QTreeView>(RootTree(window), "tvMObjTree")->expandAll();
    Render(*window, "main-window", language);
    Render(RootTree(window), "tree-frame", language);
    {
      shell::TfmKV_Find find(window.get(), [&window] { return window->Project(); });
      Child<QLineEdit>(find, "edFind")->setText("п");
      find.Search();
      Render(find, "find-window", language);
    }
    QWidget generalPanel;
    generalPanel.resize(440, 270);
    ui::ActiveFormManager().CreateOptionFrame(*Options(), &generalPanel, &generalPanel);
    Render(generalPanel, "general-page", language);
    ui::TfmOptions dialog(window.get());
    dialog.SelectPage(3);
    Render(dialog, "options-dialog", language);
  }
  UseLanguage("ru");
}

}  // namespace
}  // namespace korvel::uitest
