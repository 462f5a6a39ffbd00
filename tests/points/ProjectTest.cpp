// DXF layers and the project: defaults, setters, properties, the classes of new children
// and the refresh of changed point files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/Portable.h"
#include "base/Errors.h"
#include "base/FileRead.h"
#include "common/Properties.h"
#include "model/Properties.h"
#include "points/KV_Data.h"
#include "points/PointTestUtil.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Whether this process may read the file (a superuser reads files without rights).
bool FileReadable(const std::string& path) {
  try {
    // Only EFileError means unreadable here; an exception of another type leaves the function and
    // fails the test that called it, so a fault of another sort is not taken for missing rights.
    CheckFileReadable(path);
    return true;
  } catch (const EFileError&) {
    return false;
  }
}

}  // namespace

TEST(Project, NewProjectAndTheClassesOfItsChildren) {
  auto project = NewObject<TKV_Project>();
  // The class code is compared with a literal, so a renumbered class shows up here; the layer's
  // code below is the next number, 65538.
  EXPECT_EQ(65537u, project->ClassType()->ClassCode());
  EXPECT_EQ("Проект 1", project->GetName());
  EXPECT_TRUE(project->SwapXY());
  EXPECT_FALSE(project->Use3D());
  EXPECT_EQ("", project->DxfFileName());
  EXPECT_EQ(0, project->Count());
  EXPECT_TRUE(project->MClass()->HasFileData());
  EXPECT_FALSE(project->MClass()->IsFileContent());

  auto* layer = project->AddNew();
  // ASSERT, since the static_cast below has no check at run time: with a layer of another class
  // the test must stop before the cast.
  ASSERT_EQ(TKV_DxfLayer::StaticClass(), layer->ClassType());
  EXPECT_EQ(65538u, layer->ClassType()->ClassCode());
  auto* file = static_cast<TKV_DxfLayer*>(layer)->AddNew();
  EXPECT_EQ(TKV_PointFile::StaticClass(), file->ClassType());
  EXPECT_EQ(project.get(), layer->Owner());
  EXPECT_EQ(layer, file->Owner());
}

TEST(Project, LayerNamesComeFromTheTemplate) {
  // TextTemplate is called through TMObjectClass, so the class reference has to be cast first.
  // Template 0 is the start of a new object's name, with its trailing blank; template 1 is the
  // class in words.
  TMObjectClass cls = static_cast<TMObjectClass>(TKV_DxfLayer::StaticClass());
  EXPECT_EQ("Слой ", cls->TextTemplate(0));
  EXPECT_EQ("слой DXF", cls->TextTemplate(1));

  auto project = NewObject<TKV_Project>();
  auto* first = project->AddNew();
  // AddNew gives the bare template as the name and adds no number. MakeUniqueName only returns a
  // name, which the caller has to set itself, as the next lines do.
  EXPECT_EQ("Слой ", first->GetName());
  EXPECT_EQ("Слой 001", project->MakeUniqueName(cls, true));
  first->SetName("Слой 001");
  project->AddNew()->SetName("Слой 003");
  // With 001 and 003 taken, the lowest free number is chosen: 002, not 004. The third argument of
  // the count, a gap, is what the name 003 is there for.
  EXPECT_EQ("Слой 002", project->MakeUniqueName(cls, true));
}

TEST(Project, SettersMarkModifiedOnlyOnChange) {
  auto project = NewObject<TKV_Project>();
  // Clears the flag before the change, so that each step is judged by itself. The values do carry
  // over from step to step, so the order counts: "same DXF path" is no change only because the
  // step before it set that path.
  auto check = [&](const char* what, auto change, bool expected) {
    project->SetModified(false);
    change();
    EXPECT_EQ(expected, project->GetModified()) << what;
  };
  // A new project has SwapXY on, so setting it to true changes nothing; the same goes for Use3D
  // and false below.
  check(
      "same SwapXY", [&] { project->SetSwapXY(true); }, false);
  check(
      "new SwapXY", [&] { project->SetSwapXY(false); }, true);
  check(
      "same Use3D", [&] { project->SetUse3D(false); }, false);
  check(
      "new Use3D", [&] { project->SetUse3D(true); }, true);
  check(
      "new DXF path", [&] { project->SetDxfFileName("C:\\out\\plan.dxf"); }, true);
  check(
      "same DXF path", [&] { project->SetDxfFileName("C:\\out\\plan.dxf"); }, false);
  // Paths are compared with their case: C:\OUT after C:\out is a change, even though Windows would
  // open the same file for both.
  check(
      "case differs", [&] { project->SetDxfFileName("C:\\OUT\\plan.dxf"); }, true);

  auto layer = NewObject<TKV_DxfLayer>();
  EXPECT_EQ(0, layer->Color());
  // Cleared first, so the check does not depend on the flag a new layer starts with. The color is
  // 0 already, so SetColor(0) must leave the flag down.
  layer->SetModified(false);
  layer->SetColor(0);
  EXPECT_FALSE(layer->GetModified());
  layer->SetColor(5);
  EXPECT_TRUE(layer->GetModified());
}

TEST(Project, DefaultsKeepTheDxfFileName) {
  auto project = NewObject<TKV_Project>();
  // Both switches are moved off their defaults (true and false), so the reset can be told from
  // doing nothing.
  project->SetSwapXY(false);
  project->SetUse3D(true);
  project->SetDxfFileName("/tmp/plan.dxf");
  project->ResetDefaults();
  EXPECT_TRUE(project->SwapXY());
  EXPECT_FALSE(project->Use3D());
  EXPECT_EQ("/tmp/plan.dxf", project->DxfFileName());
}

TEST(Project, PropertiesAfterTheInheritedOnes) {
  auto project = NewObject<TKV_Project>();
  project->SetUse3D(true);
  project->SetDxfFileName("plan.dxf");
  TPropertyList list;
  project->DefineProperties(1, 0, list);
  const std::size_t n = list.Count();
  // The project's own three properties come last, after the inherited ones. ASSERT guards the
  // subtractions below: n is unsigned, so with two entries n - 3 would wrap round to a huge index.
  ASSERT_GE(n, 3u);
  EXPECT_EQ(pcKV_SwapXY, list.Item(n - 3).Code);
  EXPECT_EQ(tcBoolean, list.Item(n - 3).TypeCode);
  EXPECT_TRUE(list.Item(n - 3).Get<bool>());
  EXPECT_EQ(pcKV_Use3D, list.Item(n - 2).Code);
  EXPECT_TRUE(list.Item(n - 2).Get<bool>());
  EXPECT_EQ(pcKV_DxfFileName, list.Item(n - 1).Code);
  EXPECT_EQ(tcString, list.Item(n - 1).TypeCode);
  EXPECT_EQ("plan.dxf", list.Item(n - 1).StringValue);

  // Taken back through the setters.
  project->SetModified(false);
  // The one entry that is edited; the others still hold what was just read from the project, so
  // the raised flag comes from the new DXF path.
  list.Item(n - 1).SetAsText("other.dxf");
  project->ApplyProperties(list);
  EXPECT_EQ("other.dxf", project->DxfFileName());
  EXPECT_TRUE(project->GetModified());

  auto layer = NewObject<TKV_DxfLayer>();
  layer->SetColor(7);
  // The color is the layer's own property and so stands at the end of the list, behind the
  // inherited codes.
  const auto codes = PropertyCodes(*layer, 1);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(pcColor, codes.back());
  TPropertyList layerList;
  layer->DefineProperties(7, 0, layerList);
  EXPECT_EQ(7, layerList.FindByCode(pcColor)->Get<std::int32_t>());
  EXPECT_EQ("Цвет", layerList.FindByCode(pcColor)->Title);
}

// A project with two layers and three point files on disk.
class ProjectRefresh : public ::testing::Test {
 protected:
  // Also called by hand for each case of the test of lost files: it then replaces the project,
  // writes the three files anew and points a_, b_ and c_ at the new objects.
  void SetUp() override {
    project_ = NewObject<TKV_Project>();
    auto* l1 = static_cast<TKV_DxfLayer*>(project_->AddNew());
    auto* l2 = static_cast<TKV_DxfLayer*>(project_->AddNew());
    // Two files in the first layer and one in the second, so that a refresh has to go on past one
    // layer. The name of the single point tells which version of the file was read.
    a_ = Add(l1, "a.txt", "1\nA 1 2\n");
    b_ = Add(l1, "b.txt", "1\nB 1 2\n");
    c_ = Add(l2, "c.txt", "1\nC 1 2\n");
  }

  TKV_PointFile* Add(TKV_DxfLayer* layer, const char* name, const char* content) {
    auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
    file->OpenFile(dir_.Write(name, content));
    // The name becomes the file name without its extension, "a" for a.txt. Change() builds the
    // path back from it, so a test that renames a point file can't use Change() on it.
    file->SetNameFromFile();
    return file;
  }

  // Rewrites the file and moves its time, so that a refresh sees the change.
  void Change(TKV_PointFile* file, const char* content) {
    dir_.Write(file->GetName() + ".txt", content);
    // After the write, because writing sets a time of its own and would undo the shift.
    ShiftFileTime(file->FileName(), 10);
  }

  // "-" stands for a file without points; no point in these tests has that name.
  static std::string First(TKV_PointFile* file) {
    return file->Points().Count() ? file->Points().Point(0)->GetName() : "-";
  }

  // Declared before project_, so it is destroyed after it: the project is gone before the
  // directory its files came from.
  TempDir dir_;
  std::unique_ptr<TKV_Project> project_;
  // These point into the tree that project_ owns and are valid until project_ is replaced.
  TKV_PointFile* a_ = nullptr;
  TKV_PointFile* b_ = nullptr;
  TKV_PointFile* c_ = nullptr;
};

TEST_F(ProjectRefresh, NothingChangedReadsNothing) {
  // SetUp has read the files through OpenFile, so their times are known and nothing is newer. A
  // project without layers, or with an empty layer, has nothing to read either.
  EXPECT_FALSE(project_->RefreshData());
  auto empty = NewObject<TKV_Project>();
  EXPECT_FALSE(empty->RefreshData());
  empty->AddNew();
  EXPECT_FALSE(empty->RefreshData());
}

TEST_F(ProjectRefresh, ReadsOnlyTheChangedFilesAndVisitsThemAll) {
  // a is rewritten but keeps its time: the refresh must not read it.
  const SavedFileTime time(a_->FileName());
  dir_.Write("a.txt", "1\nA2 1 2\n");
  time.Restore();
  Change(b_, "1\nB2 1 2\n");
  Change(c_, "2\nC2 1 2\n");

  // c lies in another layer and comes after b, so a refresh that stopped at the first changed file
  // would still show "C" there.
  EXPECT_TRUE(project_->RefreshData());
  EXPECT_EQ("A", First(a_));
  EXPECT_EQ("B2", First(b_));
  EXPECT_EQ("-", First(c_));  // the count now exceeds the lines
  EXPECT_EQ(1, c_->ErrorCount());
  // The failed read of c counts as a read: its time has been taken over, and the bad content is
  // not read a second time.
  EXPECT_FALSE(project_->RefreshData());
}

// A file that went or can no longer be read loses its points (none of them may reach a
// drawing as if the file were still there) and keeps why; once it can be read again, the
// next refresh reads it.
TEST_F(ProjectRefresh, AFileThatCannotBeReadAnyMoreLosesItsPointsAndSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;
    TKV_FailureKind kind;
    std::string_view text;
  };
  const Case cases[] = {
      {"removed", [](const auto& p) { std::filesystem::remove(p); }, TKV_FailureKind::NotFound,
       "файл не найден"},
      {"a folder now",
       [](const auto& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       },
       TKV_FailureKind::NotAFile, "не файл: папка или устройство"},
      {"no rights",
       [](const auto& p) { std::filesystem::permissions(p, std::filesystem::perms::none); },
       TKV_FailureKind::NoAccess, "нет доступа"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const auto path = ToPath(b_->FileName());
    c.spoil(path);
    // Taking the rights away does not stop a superuser, so there the case can't be set up and is
    // skipped.
    if (c.kind == TKV_FailureKind::NoAccess && FileReadable(b_->FileName())) continue;  // root
    // A second change, in the other layer, shows that the failure of b does not end the refresh.
    Change(c_, "1\nC2 1 2\n");
    EXPECT_TRUE(project_->RefreshData());
    EXPECT_EQ("-", First(b_));
    EXPECT_EQ(0u, b_->Lines().Count());
    // A file that can't be opened is no error in its lines: the count stays 0 and the reason is
    // kept in Failure().
    EXPECT_EQ(0, b_->ErrorCount());
    EXPECT_EQ(c.kind, b_->Failure().kind);
    EXPECT_EQ(c.text, b_->Failure().KindText());
    EXPECT_NE(std::string::npos, b_->Failure().message.find(b_->FileName()));
    EXPECT_EQ("b (!)", b_->DisplayText(2));
    EXPECT_EQ(TKV_PointFile::kFailedImage, b_->NodeImageIndex());
    EXPECT_EQ("C2", First(c_));
    EXPECT_FALSE(project_->RefreshData());  // told once

    // Back: read again, whatever its time.
    std::error_code ignored;
    // Rights first, or the write below would fail in the "no rights" case. The error code takes
    // the place of an exception, since in the "removed" case there is nothing at the path. A
    // folder must go as well before a file can have its name.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    if (std::filesystem::is_directory(path)) std::filesystem::remove(path);
    dir_.Write("b.txt", "1\nB3 1 2\n");
    EXPECT_TRUE(project_->RefreshData());
    EXPECT_EQ("B3", First(b_));
    EXPECT_FALSE(b_->Failure().Failed());
    EXPECT_EQ("b (1)", b_->DisplayText(2));
    EXPECT_EQ(0, b_->NodeImageIndex());
    EXPECT_FALSE(project_->RefreshData());
  }
}

TEST_F(ProjectRefresh, AfterLoadingTheFirstRefreshReadsEveryFileThatExists) {
  // A loaded project knows the paths but holds no points, and its file times are 0.
  auto loaded = NewObject<TKV_Project>();
  auto* layer = static_cast<TKV_DxfLayer*>(loaded->AddNew());
  std::vector<TKV_PointFile*> files;
  for (const char* name : {"a.txt", "gone.txt", "c.txt"}) {
    auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
    // Sets the path without reading anything, which leaves the file as a loaded project has it.
    // The missing file stands in the middle, so c shows that the refresh goes on after it.
    file->SetFileName(dir_.Path(name));
    files.push_back(file);
  }
  EXPECT_TRUE(loaded->RefreshData());
  EXPECT_EQ("A", First(files[0]));
  EXPECT_EQ(0, files[1]->Points().Count());
  EXPECT_EQ(0, files[1]->ErrorCount());
  EXPECT_EQ(TKV_FailureKind::NotFound, files[1]->Failure().kind);
  EXPECT_EQ("C", First(files[2]));
  // The missing file is still missing, but that was told the first time and is no news.
  EXPECT_FALSE(loaded->RefreshData());
}

TEST(Project, ClassesNameThemselvesInWords) {
  struct Case {
    TBObjectClass cls;
    const char* text;
  };
  const Case cases[] = {
      {TKV_Project::StaticClass(), "проект"},           {TKV_DxfLayer::StaticClass(), "слой DXF"},
      {TKV_PointFile::StaticClass(), "файл точек"},     {TKV_Point::StaticClass(), "точка"},
      {TKV_PointList::StaticClass(), "список точек"},   {TMObject::StaticClass(), "объект"},
      {TMObjectList::StaticClass(), "список объектов"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, static_cast<TMObjectClass>(c.cls)->TextTemplate(1)) << c.cls->ClassName();
  // The commands and the delete question name the class in words, never by its C++ name.
  auto project = NewObject<TKV_Project>();
  auto* layer = project->AddNew();
  layer->SetName("Слой 001");
  // An object asked for its command texts names its own class, so the layer, not the project,
  // gives the text for adding a layer. The delete question adds the object's name.
  EXPECT_EQ("Удалить слой DXF Слой 001?", layer->CommandText(5));
  EXPECT_EQ("Добавить слой DXF...", layer->CommandText(2));
  EXPECT_EQ("Изменить проект...", project->CommandText(3));
}
