// Renders every dialog to PNG in both languages (build/screenshots/), for a person to look
// at; the test itself checks only that each picture was written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <fstream>
#include "ui/ObjTreeView.h"

#include <QTabWidget>
#include "UiTestUtil.h"
#include "base/CodePage1251.h"
#include "model/ObjectList.h"
#include "points/KV_Formats.h"
#include "points/KV_Project.h"
#include "settings/Options.h"
#include "shell/KV_DrawingPage.h"
#include "shell/KV_Editors.h"
#include "shell/KV_ExportCheck.h"
#include "shell/KV_FormatDialogs.h"
#include "shell/KV_FormatPage.h"
#include "shell/KV_Main.h"
#include "shell/KV_Preview.h"
#include "ui/About.h"
#include "ui/ClassSelect.h"
#include "ui/FormManager.h"
#include "ui/MObjectEditor.h"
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

// The main window's views: the drawing preview of a whole project and of one layer (near
// enough for the labels), and the bad lines of a point file in the property area.
void SaveViews(const std::string& language) {
  QDir().mkpath(QString(KORVEL_BINARY_DIR) + "/screenshots");
  auto window = shell::TfmCustomMain::Create<shell::TfmKV_Main>();
  window->resize(1100, 720);
  const std::string samples = std::string(KORVEL_SOURCE_DIR) + "/samples/";
  // A file with bad lines beside the spot heights.
  QTemporaryDir folder;
  std::ofstream(folder.filePath("check.txt").toStdString(), std::ios::binary)
      << "6\nк1 6001221.40 402001.75 150.71\nк2 6001228,95 402009,10\nк3\n"
         "к4 6001231.5O 402011.20 150.70\n\nк6 6001226.10 402004.80 150,66 1\n";
  struct TLayerFiles {
    const char* layer;
    std::vector<std::string> files;
  } layers[] = {
      {"Опорная сеть", {samples + "stations.txt"}},
      {"Граница", {samples + "boundary.txt"}},
      {"Высоты", {samples + "spot-heights.txt", folder.filePath("check.txt").toStdString()}},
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
  window->frmRootTreeView->RefreshTree(nullptr);
  window->frmRootTreeView->tvMObjTree->expandAll();
  window->show();
  auto grab = [&](QWidget& widget, const QString& name) {
    QApplication::processEvents();
    const QString path = QString(KORVEL_BINARY_DIR) + "/screenshots/" + name + "-" +
                         QString::fromStdString(language) + ".png";
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
  };
  window->frmRootTreeView->SelectObject(window->Project());
  grab(*window, "preview-project");
  window->frmRootTreeView->SelectObject(shown[4]);  // the spot heights' layer
  grab(*window->frPreview, "preview-layer");
  window->frmRootTreeView->SelectObject(shown[6]);  // the file with bad lines
  grab(*window, "problems");
  window->hide();
  // The project editor's page of the drawing options.
  shell::TfmKV_ProjectEditor editor(nullptr);
  editor.SetObject(window->Project());
  editor.pcPages->setCurrentWidget(editor.tsDrawing);
  SaveScreenshot(editor, "project-drawing-page", language);
  // The point-file editor's format page on a Windows-1251 export with tabs, a header line,
  // codes, a bad line and a name given twice.
  const QString exported = folder.filePath("export.txt");
  std::ofstream(exported.toStdString(), std::ios::binary) << Utf8ToCp1251(
      "Имя\tX\tY\tH\tКод\nпп1021\t6001234.512\t401876.234\t152.418\tопора\n"
      "Рп7\t6001102.745\t402317.019\nТ5-ёж\t-12.5\t1000\t0\tколодец\n"
      "к9\t60012x\t401880.1\t150.2\nТ5-ёж\t6001240.3\t401890.6\t151.07\tугол\n");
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
  fileEditor.pcPages->setCurrentWidget(fileEditor.tsFormat);
  SaveScreenshot(fileEditor, "point-file-format-page", language);
}

// The named formats: the format page with a saved format chosen, read in a column order of
// its own with codes; its name dialog; one format for the files added to a layer and for
// several files of a project; the drawing page with the codes' options, and the preview
// that draws codes on layers of their own with their labels.
void SaveFormats(const std::string& language) {
  auto window = shell::TfmCustomMain::Create<shell::TfmKV_Main>();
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
  editor.pcPages->setCurrentWidget(editor.tsFormat);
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
  projectEditor.pcPages->setCurrentWidget(projectEditor.tsDrawing);
  SaveScreenshot(projectEditor, "project-drawing-codes", language);
  window->frmRootTreeView->RefreshTree(nullptr);
  window->show();
  window->frmRootTreeView->SelectObject(layer);
  QApplication::processEvents();
  window->frPreview->SetView({401879.5, 6001234}, 40);
  QApplication::processEvents();
  const QString path = QString(KORVEL_BINARY_DIR) + "/screenshots/preview-codes-" +
                       QString::fromStdString(language) + ".png";
  EXPECT_TRUE(window->frPreview->grab().save(path)) << path.toStdString();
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
  window->frmRootTreeView->RefreshTree(nullptr);
  window->frmRootTreeView->tvMObjTree->expandAll();
  window->frmRootTreeView->SelectObject(later);
  SaveScreenshot(*window, "problems-duplicates", language);
  window->hide();
  KVFormats()->Delete(format.name);
}

// A point file gone since it was read: its node marked, the property area saying why; and
// the list the drawing command shows first.
void SaveUnreadable(const std::string& language) {
  auto window = shell::TfmCustomMain::Create<shell::TfmKV_Main>();
  window->resize(1000, 640);
  QTemporaryDir folder;
  std::ofstream(folder.filePath("граница.txt").toStdString(), std::ios::binary)
      << "3\nг1 6001221.40 402001.75 150.71\nг2 6001228,95 402009,10\nг3 x 1\n";
  std::ofstream(folder.filePath("пикеты.txt").toStdString(), std::ios::binary)
      << "1\nп1 6001231.5 402011.20 150.70\n";
  auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
  layer->SetName("Съёмка");
  window->AddPointFiles(layer, {folder.filePath("граница.txt"), folder.filePath("пикеты.txt")});
  QFile::remove(folder.filePath("пикеты.txt"));
  window->acRefreshDataExecute();
  window->frmRootTreeView->SelectObject(layer->Item(1));
  SaveScreenshot(*window, "unreadable-file", language);
  shell::TfmKV_ExportCheck check(nullptr);
  check.ShowFiles(shell::TfmKV_ExportCheck::ProblemFiles(*window->Project()));
  SaveScreenshot(check, "export-check", language);
}

TEST(Render, EveryDialogInBothLanguages) {
  for (const std::string language : {"ru", "en"}) {
    UseLanguage(language);
    SaveViews(language);
    SaveFormats(language);
    SaveUnreadable(language);
    auto node = NewObject<TGridNode>();
    node->SetName("пп1021");
    node->SetComment("Пункт полигонометрии");
    node->number = 1021;
    node->Grow(2);

    ui::TfmMObjectEditor editor(nullptr);
    editor.SetObject(node.get());
    SaveScreenshot(editor, "object-editor", language);

    ui::TfmMObjectProperties properties(nullptr);
    properties.SetObject(node.get());
    properties.frmMObjectProperties->ToggleRow(
        static_cast<int>(properties.frmMObjectProperties->Rows().size()) - 1);
    SaveScreenshot(properties, "property-dialog", language);

    auto owner = NewObject<TTwoLists>();
    ui::TfmClassSelect select(nullptr);
    select.SetSubItemLists(*owner->SubItemLists());
    DialogScript script([](ui::TfmOkCancelDialog&) { return 0; });
    select.Execute();
    SaveScreenshot(select, "class-select", language);

    ui::TfmAbout about(nullptr);
    SaveScreenshot(about, "about", language);

    auto user = NewObject<TMUser>();
    user->SetName("Иван");
    user->SetSurname("Иванов");
    user->SetPatronymic("Петрович");
    user->SetLogin("ivanov");
    user->SetBirthDate(29221);
    user->SetPassword("секрет");
    users::TfmMUserEditor userEditor(nullptr);
    userEditor.SetObject(user.get());
    SaveScreenshot(userEditor, "user-editor", language);

    users::TfmLoginForm login(nullptr);
    login.FormActivate();
    SaveScreenshot(login, "login-form", language);

    auto list = NewObject<TNodeList>();
    for (int i = 0; i < 3; ++i)
      static_cast<TGridNode*>(list->AddNew())->number = 100 + i;
    ui::TfrmTableList table(nullptr);
    table.SetObjectList(list.get());
    SaveScreenshot(table, "table-list", language);

    auto options = TOptionItem::CreateRoot<TOptions>();
    QWidget panel;
    panel.resize(440, 270);
    ui::TFormManager().CreateOptionFrame(options->UserOptions().LocaleOptions(), &panel, &panel);
    SaveScreenshot(panel, "language-page", language);

    // The main window with a project of two layers, and the options dialog over its options.
    shell::RegisterKVUiClasses();
    auto window = shell::TfmCustomMain::Create<shell::TfmKV_Main>();
    for (const char* name : {"Опорная сеть", "Граница"}) {
      auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
      layer->SetName(name);
      auto file = NewObject<TKV_PointFile>(layer);
      file->OpenFile(std::string(KORVEL_SOURCE_DIR) + "/samples/stations.txt");
      file->SetNameFromFile();
      layer->Add(std::move(file));
    }
    window->frmRootTreeView->RefreshTree(nullptr);
    window->frmRootTreeView->tvMObjTree->expandAll();
    SaveScreenshot(*window, "main-window", language);
    ui::TfmOptions dialog(window.get());
    dialog.SelectPage(3);
    SaveScreenshot(dialog, "options-dialog", language);
  }
  UseLanguage("ru");
}

}  // namespace
}  // namespace korvel::uitest
