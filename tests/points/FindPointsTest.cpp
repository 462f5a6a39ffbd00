// Finding points by name across a project, a layer or a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "points/KV_Data.h"
#include "points/KV_FindPoints.h"
#include "points/PointTestUtil.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Two layers, three files: Опорная (stations.txt), Граница (edge.txt, spots.txt).
struct TFindFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<TKV_Project> project = NewObject<TKV_Project>();

  TKV_PointFile* AddFile(TKV_DxfLayer* layer, const char* name, const char* text) {
    auto file = NewObject<TKV_PointFile>(layer);
    file->OpenFile(dir.Write(name, text));
    file->SetNameFromFile();
    TKV_PointFile* raw = file.get();
    layer->Add(std::move(file));
    return raw;
  }
  TKV_DxfLayer* AddLayer(const char* name) {
    auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
    layer->SetName(name);
    return layer;
  }
  void SetUp() override {
    TKV_DxfLayer* control = AddLayer("Опорная");
    AddFile(control, "stations.txt", "3\nпп1021 10 20 152.4\nРп7 11 21\nT5 12 22 3\n");
    TKV_DxfLayer* edge = AddLayer("Граница");
    AddFile(edge, "edge.txt", "2\nн1 1 2\nН12 3 4 5\n");
    AddFile(edge, "spots.txt", "2\nПП1022 5 6 7\nx 7 8\n");
  }
  static std::vector<std::string> Names(const std::vector<TKV_FoundPoint>& found) {
    std::vector<std::string> names;
    for (const TKV_FoundPoint& f : found)
      names.push_back(f.point->GetName() + "@" + f.file->GetName() + "@" + f.layer->GetName());
    return names;
  }
};

}  // namespace

TEST_F(TFindFixture, WholeOrPartOfTheNameWithoutRegardToCase) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      // Cyrillic capitals and small letters alike, in the order of the tree.
      {"пп", {"пп1021@stations@Опорная", "ПП1022@spots@Граница"}},
      {"ПП102", {"пп1021@stations@Опорная", "ПП1022@spots@Граница"}},
      {"н1", {"н1@edge@Граница", "Н12@edge@Граница"}},
      {"рп7", {"Рп7@stations@Опорная"}},
      {"t5", {"T5@stations@Опорная"}},
      // The blanks around the text do not count; a whole name is found as a part.
      {"  x ", {"x@spots@Граница"}},
      {"1022", {"ПП1022@spots@Граница"}},
      {"нет такой", {}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.names, Names(FindPointsByName(*project, c.text))) << c.text;
}

TEST_F(TFindFixture, LayerOrFileAsTheRootAndTheLimit) {
  TKV_DxfLayer* edge = project->Layer(1);
  EXPECT_EQ((std::vector<std::string>{"Н12@edge@Граница"}), Names(FindPointsByName(*edge, "2", 1)));
  EXPECT_EQ((std::vector<std::string>{"Н12@edge@Граница", "ПП1022@spots@Граница"}),
            Names(FindPointsByName(*edge, "2")));
  EXPECT_EQ((std::vector<std::string>{"ПП1022@spots@Граница"}),
            Names(FindPointsByName(*edge->PointFile(1), "пп")));
  EXPECT_TRUE(FindPointsByName(*project, "п", 0).empty());
  // The point found is the file's own: its coordinates as read.
  const auto found = FindPointsByName(*project, "Рп7");
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(11.0, found[0].point->X());
  EXPECT_EQ(21.0, found[0].point->Y());
  EXPECT_FALSE(found[0].point->HasHeight());
}
