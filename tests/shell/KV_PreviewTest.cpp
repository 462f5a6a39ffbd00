// The drawing preview: the positions it draws against the DXF the export writes, the view
// (fit, zoom, pan, the point under the pointer) and how it follows the objects it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>

#include "points/KV_DrawGeometry.h"
#include "points/KV_Project.h"
#include "shell/KV_Editors.h"
#include "shell/KV_Main.h"
#include "shell/KV_Preview.h"
#include "ui/ObjTreeView.h"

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
  std::vector<TKV_DrawPos> inserts, texts;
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
  std::vector<TKV_DrawPos>* current = nullptr;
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

class PreviewGeometry : public testing::TestWithParam<bool> {};

TEST_P(PreviewGeometry, MarkersAndLabelsStandWhereTheExportPutsThem) {
  const bool swapXY = GetParam();
  TPreviewProject data;
  data.project->SetSwapXY(swapXY);
  QTemporaryDir folder;
  const std::string dxf = folder.filePath("out.dxf").toStdString();
  data.project->ExportToDxf(dxf);
  const TDxfPositions written = ReadPositions(dxf);

  TKV_PreviewScene scene;
  scene.Build(data.project.get());
  ASSERT_EQ(scene.Count(), 5u);
  ASSERT_EQ(written.inserts.size(), 5u);
  ASSERT_EQ(written.texts.size(), 10u);
  // The scene keeps its items by cell; the export writes them file by file, point by point.
  std::vector<TKV_PreviewScene::TItem> items = scene.Items();
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return std::tie(a.file, a.index) < std::tie(b.file, b.index);
  });
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(scene.PointOf(items[i]).GetName());
    const TKV_DrawPos marker = items[i].pos;
    EXPECT_DOUBLE_EQ(marker.x, written.inserts[i].x);
    EXPECT_DOUBLE_EQ(marker.y, written.inserts[i].y);
    const TKV_DrawPos name = KV_NameLabelPosition(marker);
    const TKV_DrawPos height = KV_HeightLabelPosition(marker);
    EXPECT_DOUBLE_EQ(name.x, written.texts[2 * i].x);
    EXPECT_DOUBLE_EQ(name.y, written.texts[2 * i].y);
    EXPECT_DOUBLE_EQ(height.x, written.texts[2 * i + 1].x);
    EXPECT_DOUBLE_EQ(height.y, written.texts[2 * i + 1].y);
  }
  // North up: the drawing's Y grows upwards on the screen, whichever file axis it is.
  const TKV_Point& p1 = *data.project->Layer(0)->PointFile(0)->Points().Point(0);
  EXPECT_DOUBLE_EQ(KV_DrawPosition(p1, swapXY).y, swapXY ? p1.X() : p1.Y());
}

INSTANTIATE_TEST_SUITE_P(SwapXY, PreviewGeometry, testing::Bool(),
                         [](const auto& param) { return param.param ? "Swapped" : "AsRead"; });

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
  const TKV_DrawPos before = preview.ToDrawing(pixel);
  preview.ZoomAt(pixel, 3);
  const QPointF after = preview.ToScreen(before);
  EXPECT_NEAR(after.x(), pixel.x(), 1e-6);
  EXPECT_NEAR(after.y(), pixel.y(), 1e-6);

  const TKV_DrawPos centre = preview.ToDrawing(QPointF(200, 150));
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
  const QPointF at = preview.ToScreen(KV_DrawPosition(c1, true)) + QPointF(2, -1);
  QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&preview, &move);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].startsWith("Точка C1: X 3000.75, Y -12.5, H 0.00")) << told[0].toStdString();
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
  auto window = shell::TfmCustomMain::Create<shell::TfmKV_Main>();
  EXPECT_EQ(window->frPreview->ShownObject(), window->Project());
  auto* layer = static_cast<TKV_DxfLayer*>(window->Project()->AddNew());
  window->frmRootTreeView->RefreshTree(nullptr);
  window->frmRootTreeView->SelectObject(layer);
  EXPECT_EQ(window->frPreview->ShownObject(), layer);
}

}  // namespace
}  // namespace korvel::uitest
