// The drawing preview: the positions it draws against the DXF the export writes, the view
// (fit, zoom, pan, the point under the pointer) and how it follows the objects it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "korvel/ui/KV_Editors.h"
#include "korvel/ui/KV_Main.h"
#include "korvel/ui/KV_Preview.h"
#include "points/KV_Project.h"
#include "ui/ObjTreeView.h"
#include "ui/UiTestUtil.h"

namespace korvel::uitest {
namespace {

using shell::TKV_PreviewScene;

// A project of two layers: L1 with two files, L2 with one; the points as written here.
struct TPreviewProject {
  std::unique_ptr<TKV_Project> project = NewObject<TKV_Project>();
  TKV_PointFile* AddFile(TKV_DxfLayer* layer, const std::string& name, const std::string& text) {
    auto file = NewObject<TKV_PointFile>(layer);
    file->SetName(name);
    file->ReadText(text);
    TKV_PointFile* result = file.get();
    layer->Add(std::move(file));
    return result;
  }
  TKV_DxfLayer* AddLayer(const std::string& name) {
    auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
    layer->SetName(name);
    return layer;
  }
  TPreviewProject() {
    TKV_DxfLayer* l1 = AddLayer("L1");
    AddFile(l1, "a", "2\nP1 100 200 15.3\nP2 110.5 205.25 1\n");
    AddFile(l1, "b", "1\nB1 -40.125 7 0\n");
    AddFile(AddLayer("L2"), "c", "2\nC1 3000.75 -12.5\nC2 0 0 2.5\n");
  }
};

// The (10, 20) positions of the DXF's INSERT and TEXT entities, in file order.
struct TDxfPositions {
  std::vector<TKV_PreviewScene::TPos> inserts, texts;
};
TDxfPositions ReadPositions(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.substr(
        line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' ')));
  }
  TDxfPositions result;
  std::vector<TKV_PreviewScene::TPos>* current = nullptr;
  bool inEntities = false;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string& code = lines[i];
    const std::string& value = lines[i + 1];
    if (code == "2" && value == "ENTITIES") inEntities = true;
    if (!inEntities) continue;
    if (code == "0") {
      current = value == "INSERT" ? &result.inserts : value == "TEXT" ? &result.texts : nullptr;
      if (current) current->push_back({});
    } else if (current && code == "10") {
      current->back().x = std::stod(value);
    } else if (current && code == "20") {
      current->back().y = std::stod(value);
    }
  }
  return result;
}

// Swapped or not, with the default drawing options or with larger labels and no height label
// for points without a height.
class PreviewGeometry : public testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(PreviewGeometry, MarkersAndLabelsStandWhereTheExportPutsThem) {
  const auto [swapXY, ownOptions] = GetParam();
  TPreviewProject data;
  data.project->SetSwapXY(swapXY);
  if (ownOptions) {
    TKV_DrawOptions options;
    options.TextHeight = 3.5;
    options.SkipEmptyHeight = true;
    data.project->SetDrawOptions(options);
  }
  QTemporaryDir folder;
  const std::string dxf = folder.filePath("out.dxf").toStdString();
  data.project->ExportToDxf(dxf);
  const TDxfPositions written = ReadPositions(dxf);

  TKV_PreviewScene scene;
  scene.Build(data.project.get());
  ASSERT_EQ(scene.Count(), 5u);
  ASSERT_EQ(written.inserts.size(), 5u);
  // The scene keeps its items by cell; the export writes them file by file, point by point.
  std::vector<TKV_PreviewScene::TItem> items = scene.Items();
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return std::tie(a.file, a.index) < std::tie(b.file, b.index);
  });
  std::vector<TKV_PreviewScene::TPos> labels;  // as the preview draws them, in order
  TKV_PointGeometry g;
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(scene.PointOf(items[i]).GetName());
    EXPECT_DOUBLE_EQ(items[i].pos.x, written.inserts[i].x);
    EXPECT_DOUBLE_EQ(items[i].pos.y, written.inserts[i].y);
    scene.Layout().Place(scene.PointOf(items[i]), g);
    labels.push_back({g.NameX, g.NameY});
    if (g.HasHeightLabel) labels.push_back({g.HeightX, g.HeightY});
  }
  ASSERT_EQ(labels.size(), written.texts.size());
  EXPECT_EQ(labels.size(), ownOptions ? 9u : 10u);  // C1 has no height
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_DOUBLE_EQ(labels[i].x, written.texts[i].x) << i;
    EXPECT_DOUBLE_EQ(labels[i].y, written.texts[i].y) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(SwapAndOptions, PreviewGeometry,
                         testing::Combine(testing::Bool(), testing::Bool()), [](const auto& param) {
                           return std::string(std::get<0>(param.param) ? "Swapped" : "AsRead") +
                                  (std::get<1>(param.param) ? "OwnOptions" : "Defaults");
                         });

// The lines of a DXF file without their line ends and leading blanks.
std::vector<std::string> DxfLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(' ');
    lines.push_back(first == std::string::npos ? line : line.substr(first));
  }
  return lines;
}

// The colour of every LAYER table entry of a DXF file, by layer name.
std::map<std::string, int> LayerColours(const std::string& path) {
  const std::vector<std::string> lines = DxfLines(path);
  std::map<std::string, int> colours;
  std::string name;
  bool inLayer = false;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] == "0") inLayer = lines[i + 1] == "LAYER";
    if (inLayer && lines[i] == "2") name = lines[i + 1];
    if (inLayer && lines[i] == "62") colours[name] = std::stoi(lines[i + 1]);
  }
  return colours;
}

TEST(PreviewScene, TakesTheLayerColoursTheDrawingGives) {
  TPreviewProject data;
  TKV_DrawOptions options;
  options.LayerColours = true;
  options.PointNodes = true;  // one more layer per tree layer, between the others' colours
  data.project->SetDrawOptions(options);
  QTemporaryDir folder;
  const std::string dxf = folder.filePath("out.dxf").toStdString();
  data.project->ExportToDxf(dxf);
  const std::map<std::string, int> written = LayerColours(dxf);
  TKV_PreviewScene scene;
  // The colours come from the whole project also when one file is shown.
  for (TMObject* shown : {static_cast<TMObject*>(data.project.get()),
                          static_cast<TMObject*>(data.project->Layer(1)->PointFile(0))}) {
    scene.Build(shown);
    for (const TKV_PreviewScene::TFile& file : scene.Files()) {
      const std::string layer = file.file->Container()->GetName();
      SCOPED_TRACE(layer);
      EXPECT_EQ(file.markerColour, written.at(layer));
      EXPECT_EQ(file.nameColour, written.at(layer + "_Name"));
      EXPECT_EQ(file.heightColour, written.at(layer + "_Height"));
    }
  }
  // Without the option the drawing gives none.
  data.project->SetDrawOptions(TKV_DrawOptions());
  scene.Build(data.project.get());
  EXPECT_EQ(scene.Files()[0].markerColour, 0);
}

// The layers of the INSERT entities of a DXF file, in file order.
std::vector<std::string> InsertLayers(const std::string& path) {
  const std::vector<std::string> lines = DxfLines(path);
  std::vector<std::string> layers;
  bool insert = false;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] == "0") insert = lines[i + 1] == "INSERT";
    if (insert && lines[i] == "8") layers.push_back(lines[i + 1]);
  }
  return layers;
}

// With code layers every point takes the colours of its code's layers, as the drawing gives
// them, its code label too.
TEST(PreviewScene, TakesTheColoursOfTheCodesLayers) {
  TPreviewProject data;
  TKV_DxfLayer* coded = data.AddLayer("Коды");
  auto file = NewObject<TKV_PointFile>(coded);
  TKV_ReadOptions options;
  options.codeColumn = true;
  file->SetReadOptions(options);
  file->ReadText("4\nK1 1 2 3 опора\nK2 4 5 6\nK3 7 8 9 колодец\nK4 9 9 9 опора\n");
  coded->Add(std::move(file));
  TKV_DrawOptions draw;
  draw.LayerColours = true;
  draw.CodeLayers = true;
  draw.CodeLabel = true;
  data.project->SetDrawOptions(draw);
  QTemporaryDir folder;
  const std::string dxf = folder.filePath("out.dxf").toStdString();
  data.project->ExportToDxf(dxf);
  const std::map<std::string, int> written = LayerColours(dxf);
  const std::vector<std::string> inserts = InsertLayers(dxf);
  ASSERT_EQ(inserts.size(), 9u);  // five points of the other layers first
  TKV_PreviewScene scene;
  scene.Build(coded);
  ASSERT_EQ(scene.Count(), 4u);
  std::set<int> markers;
  for (const TKV_PreviewScene::TItem& item : scene.Items()) {
    const std::string& layer = inserts[5 + static_cast<std::size_t>(item.index)];
    SCOPED_TRACE(layer);
    const TKV_PreviewScene::TColours colours = scene.ColoursOf(item);
    EXPECT_EQ(colours.marker, written.at(layer));
    EXPECT_EQ(colours.name, written.at(layer + "_Name"));
    EXPECT_EQ(colours.height, written.at(layer + "_Height"));
    EXPECT_EQ(colours.code, written.at(layer + "_Code"));
    markers.insert(colours.marker);
  }
  EXPECT_EQ(markers.size(), 3u) << "the layer's own, опора's and колодец's";
}

TEST(PreviewScene, ShowsTheProjectALayerOrAFile) {
  TPreviewProject data;
  TKV_PreviewScene scene;
  struct TCase {
    TMObject* object;
    std::size_t points, files;
  } cases[] = {
      {data.project.get(), 5, 3},
      {data.project->Layer(0), 3, 2},
      {data.project->Layer(1)->PointFile(0), 2, 1},
      {nullptr, 0, 0},
  };
  for (const TCase& c : cases) {
    scene.Build(c.object);
    EXPECT_EQ(scene.Count(), c.points);
    EXPECT_EQ(scene.Files().size(), c.files);
  }
  // A file of the second layer keeps the layer's place (its colour).
  scene.Build(data.project->Layer(1)->PointFile(0));
  EXPECT_EQ(scene.Files()[0].layer, 1);
}

TEST(PreviewScene, FindsTheNearestPointThroughItsCells) {
  // Many points on a grid, so that the index has many cells.
  std::string text = "10000\n";
  for (int i = 0; i < 10000; ++i)
    text += "p" + std::to_string(i) + " " + std::to_string(i / 100) + " " +
            std::to_string(i % 100) + "\n";
  TPreviewProject data;
  TKV_PointFile* file = data.AddFile(data.project->Layer(1), "grid", text);
  TKV_PreviewScene scene;
  scene.Build(file);
  ASSERT_EQ(scene.Count(), 10000u);
  // Swapped: drawing (x, y) = file (Y, X); the point p(100*X+Y).
  const TKV_PreviewScene::TItem* hit = scene.Nearest({37.2, 12.9}, 0.5);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(scene.PointOf(*hit).GetName(), "p1337");
  EXPECT_EQ(scene.Nearest({37.5, 12.5}, 0.2), nullptr);
  EXPECT_EQ(scene.Nearest({-5, -5}, 1), nullptr);
  std::size_t seen = 0;
  scene.ForEachIn({-1, -1, 200, 200}, [&](const auto&) { ++seen; });
  EXPECT_EQ(seen, 10000u);
}

class Preview : public testing::Test {
 protected:
  void SetUp() override {
    preview.resize(400, 300);
    preview.ShowObject(data.project.get());
    preview.FitAll();
  }
  TPreviewProject data;
  shell::TfrKV_Preview preview{nullptr};
};

TEST_F(Preview, FitAllShowsEveryMarkerAndHomeBringsItBack) {
  auto allInside = [this] {
    for (const auto& item : preview.Scene().Items())
      if (!preview.rect().contains(preview.ToScreen(item.pos).toPoint())) return false;
    return true;
  };
  EXPECT_TRUE(allInside());
  preview.ZoomAt(QPointF(10, 10), 8);
  preview.PanBy(QPointF(150, -40));
  EXPECT_FALSE(allInside());
  QTest::keyClick(&preview, Qt::Key_Home);
  EXPECT_TRUE(allInside());
}

TEST_F(Preview, ZoomKeepsThePointUnderThePointerAndDragPans) {
  const QPointF pixel(123, 77);
  const TKV_PreviewScene::TPos before = preview.ToDrawing(pixel);
  preview.ZoomAt(pixel, 3);
  const QPointF after = preview.ToScreen(before);
  EXPECT_NEAR(after.x(), pixel.x(), 1e-6);
  EXPECT_NEAR(after.y(), pixel.y(), 1e-6);

  const TKV_PreviewScene::TPos centre = preview.ToDrawing(QPointF(200, 150));
  QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(200, 150));
  QMouseEvent move(QEvent::MouseMove, QPointF(230, 110), QPointF(230, 110), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&preview, &move);
  QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(230, 110));
  const QPointF moved = preview.ToScreen(centre);
  EXPECT_NEAR(moved.x(), 230, 1e-6);
  EXPECT_NEAR(moved.y(), 110, 1e-6);
}

TEST_F(Preview, ThePointUnderThePointerIsToldWithItsFile) {
  std::vector<QString> told;
  preview.PointHovered = [&told](const QString& text) { told.push_back(text); };
  const TKV_Point& c1 = *data.project->Layer(1)->PointFile(0)->Points().Point(0);
  const QPointF at = preview.ToScreen({c1.Y(), c1.X()}) + QPointF(2, -1);
  QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&preview, &move);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].startsWith("Точка C1: X 3000.75, Y -12.5, H -, файл"))
      << told[0].toStdString();
  // The same point again tells nothing; empty space tells an empty text.
  QApplication::sendEvent(&preview, &move);
  QMouseEvent away(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&preview, &away);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_TRUE(told[1].isEmpty());
}

TEST_F(Preview, FollowsFilesThatAreReadAgainOrGo) {
  EXPECT_EQ(preview.Scene().Count(), 5u);
  data.project->Layer(0)->PointFile(1)->ReadText("3\nx 1 1\ny 2 2\nz 3 3\n");
  EXPECT_EQ(preview.Scene().Count(), 7u);
  data.project->Layer(0)->Delete(0);  // a file goes
  EXPECT_EQ(preview.Scene().Count(), 5u);
  preview.grab();  // paints without the freed file
  data.project.reset();
  EXPECT_EQ(preview.ShownObject(), nullptr);
  EXPECT_EQ(preview.Scene().Count(), 0u);
}

TEST(PreviewInWindow, FollowsTheTreesSelection) {
  shell::RegisterKVUiClasses();
  auto window = ui::TfmCustomMain::Create<shell::TfmKV_Main>();
  EXPECT_EQ(Child<shell::TfrKV_Preview>(window, "frKV_Preview")->ShownObject(), window->Project());
  auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
  RootTree(window).SelectObject(layer);
  EXPECT_EQ(Child<shell::TfrKV_Preview>(window, "frKV_Preview")->ShownObject(), layer);
}

}  // namespace
}  // namespace korvel::uitest
