// The drawing options of a project through the three storage forms (project file, XML
// document, registry key), and project files written before the options existed, which load
// with the default options whatever the project held before.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "StoreTestClasses.h"
#include "model/Properties.h"
#include "platform/RegistryFixture.h"
#include "points/KV_Data.h"
#include "points/PointTestUtil.h"
#include "store/XmlFile.h"

using namespace korvel;
using namespace korvel::test;

namespace {

const std::string kData = KORVEL_TEST_DATA "/points/";

// Every option away from its default.
TKV_DrawOptions Changed() {
  TKV_DrawOptions draw;
  draw.TextHeight = 3.75;
  draw.HeightDecimals = 3;
  draw.SkipEmptyHeight = true;
  draw.PointNodes = true;
  draw.MarkerAtHeight = true;
  draw.LayerColours = true;
  draw.Extents = true;
  return draw;
}

// Some options changed otherwise, as a project may hold them before a load.
TKV_DrawOptions Other() {
  TKV_DrawOptions draw;
  draw.TextHeight = 0.5;
  draw.PointNodes = true;
  return draw;
}

// A form: how a project is written there and read back.
struct Form {
  const char* name;
  std::function<void(TKV_Project&, const std::string& where)> save;
  std::function<void(TKV_Project&, const std::string& where)> open;
};

const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = {
      {"project file", [](TKV_Project& p, const std::string& where) { p.SaveFile(where + ".krv"); },
       [](TKV_Project& p, const std::string& where) { p.OpenFile(where + ".krv"); }},
      {"XML document",
       [](TKV_Project& p, const std::string& where) {
         pugi::xml_document document;
         p.SaveXML(document);
         SaveXMLFile(document, where + ".xml");
       },
       [](TKV_Project& p, const std::string& where) {
         pugi::xml_document document;
         LoadXMLFile(document, where + ".xml");
         p.OpenXML(document);
       }},
      {"registry key",
       [](TKV_Project& p, const std::string&) {
         p.SaveRegistry(kTestKey + "\\Project", TRegistryRoot::CurrentUser);
       },
       [](TKV_Project& p, const std::string&) {
         p.OpenRegistry(kTestKey + "\\Project", TRegistryRoot::CurrentUser);
       }},
  };
  return forms;
}

class DrawOptionsStore : public RegistryFixture {
 protected:
  void TearDown() override {
    ResetPropertyRegistries();
    RegistryFixture::TearDown();
  }
  std::string Where() const { return files_.Path("project"); }

  TempDir files_;
};

}  // namespace

TEST_F(DrawOptionsStore, RoundTripThroughEveryForm) {
  ResetPropertyRegistries();  // the application's own names only
  for (const Form& form : Forms()) {
    for (const TKV_DrawOptions& draw : {Changed(), TKV_DrawOptions()}) {
      auto project = NewObject<TKV_Project>();
      project->SetSwapXY(false);
      project->SetDrawOptions(draw);
      static_cast<TKV_DxfLayer*>(project->AddNew())->SetName("L");
      form.save(*project, Where());

      auto opened = NewObject<TKV_Project>();
      opened->SetDrawOptions(Other());
      form.open(*opened, Where());
      EXPECT_EQ(opened->DrawOptions(), draw) << form.name;
      EXPECT_FALSE(opened->SwapXY()) << form.name;
      EXPECT_EQ(opened->Count(), 1) << form.name;
      EXPECT_FALSE(opened->GetModified()) << form.name;
      // Nothing is lost on the way: the same project file again.
      EXPECT_EQ(Hex(SaveBytes(*opened)), Hex(SaveBytes(*project))) << form.name;
    }
  }
}

// Files written before the drawing options existed (by the program of that time, with swap
// off, 3D on, one layer "Съёмка" holding the point file /data/pts.txt): they open as they
// did, with the default drawing options, also into a project that had others.
TEST_F(DrawOptionsStore, OlderProjectFilesLoadWithTheDefaultOptions) {
  struct Old {
    const char* file;
    std::function<void(TKV_Project&, const std::string&)> open;
  };
  const Old olds[] = {
      {"old-project.krv", [](TKV_Project& p, const std::string& path) { p.OpenFile(path); }},
      {"old-project.xml",
       [](TKV_Project& p, const std::string& path) {
         pugi::xml_document document;
         LoadXMLFile(document, path);
         p.OpenXML(document);
       }},
  };
  for (const Old& old : olds) {
    auto project = NewObject<TKV_Project>();
    project->SetDrawOptions(Other());
    old.open(*project, kData + old.file);
    EXPECT_EQ(project->DrawOptions(), TKV_DrawOptions()) << old.file;
    EXPECT_FALSE(project->SwapXY()) << old.file;
    EXPECT_TRUE(project->Use3D()) << old.file;
    ASSERT_EQ(project->Count(), 1) << old.file;
    EXPECT_EQ(project->Layer(0)->GetName(), "Съёмка") << old.file;
    ASSERT_EQ(project->Layer(0)->Count(), 1) << old.file;
    EXPECT_EQ(project->Layer(0)->PointFile(0)->FileName(), "/data/pts.txt") << old.file;
    EXPECT_FALSE(project->GetModified()) << old.file;
  }
}
