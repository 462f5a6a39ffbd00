// The project session both programs use: the steps it reports (in order, ending at their
// totals), a cancel in the middle of each command, and the errors of files that cannot be
// read, with and without a caller that reports them.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/FileRead.h"
#include "points/KV_Data.h"
#include "points/KV_Session.h"
#include "points/PointTestUtil.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// A step as it came, with its item kept.
struct Seen {
  TKV_Activity activity;
  std::int64_t done;
  std::int64_t total;
  std::string item;
};

// Keeps every step; cancels at the first step `cancelAt` chooses.
class Recorder final : public IKV_Progress {
 public:
  std::function<bool(const TKV_Step&)> cancelAt;
  std::vector<Seen> steps;

  void Step(const TKV_Step& step) override {
    steps.push_back({step.activity, step.done, step.total, std::string(step.item)});
    if (cancelAt && cancelAt(step)) throw EKV_Cancelled("cancelled");
  }
  std::vector<Seen> Of(TKV_Activity activity) const {
    std::vector<Seen> of;
    for (const Seen& s : steps)
      if (s.activity == activity) of.push_back(s);
    return of;
  }
};

// The steps of one activity never go back and end at their total (writing has none); the
// last reading step names no file.
void ExpectMonotoneToTheEnd(const Recorder& progress, TKV_Activity activity,
                            const std::string& what) {
  const std::vector<Seen> steps = progress.Of(activity);
  ASSERT_FALSE(steps.empty()) << what;
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_LE(steps[i - 1].done, steps[i].done) << what << " step " << i;
    EXPECT_EQ(steps[i - 1].total, steps[i].total) << what << " step " << i;
  }
  if (activity == TKV_Activity::Writing) {
    EXPECT_EQ(steps.back().total, 0) << what;
    EXPECT_GT(steps.back().done, 0) << what;
    return;
  }
  EXPECT_EQ(steps.back().done, steps.back().total) << what;
  if (activity == TKV_Activity::Reading) {
    EXPECT_EQ(steps.back().item, "") << what;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
      EXPECT_NE(steps[i].item, "") << what << " step " << i;
  }
}

std::string Points(int count, double x = 1000) {
  std::string text = std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i)
    text += "p" + std::to_string(i) + " " + std::to_string(x + i) + " 2000.5 3\n";
  return text;
}

class Session : public testing::Test {
 protected:
  void SetUp() override {
    project = NewObject<TKV_Project>();
    layer = project->Add(NewObject<TKV_DxfLayer>(project.get()));
    layer->SetName("L");
  }
  // Adds point files of `count` points each to the layer, read at once.
  void AddFiles(const std::vector<std::string>& names, int count) {
    std::vector<std::string> paths;
    for (const std::string& name : names)
      paths.push_back(dir.Write(name, Points(count)));
    TKV_NoProgress quiet;
    TKV_Session(*project).AddPointFiles(*layer, paths, {}, quiet);
  }
  // Rewrites the point file `name` with `count` points, with a later time.
  void Rewrite(const std::string& name, int count) {
    dir.Write(name, Points(count, 5000));
    ShiftFileTime(dir.Path(name), 10);
  }
  std::vector<std::int32_t> Counts() const {
    std::vector<std::int32_t> counts;
    for (std::int32_t i = 0; i < layer->Count(); ++i)
      counts.push_back(layer->PointFile(i)->Points().Count());
    return counts;
  }

  TempDir dir;
  std::unique_ptr<TKV_Project> project;
  TKV_DxfLayer* layer = nullptr;
};

TEST_F(Session, EveryCommandReportsItsStepsInOrderUpToTheTotal) {
  AddFiles({"a.txt", "b.txt"}, 3);
  struct Case {
    const char* command;
    std::function<void(TKV_Session&, Recorder&)> run;
    std::vector<TKV_Activity> activities;
  };
  const std::vector<Case> cases = {
      {"add",
       [this](TKV_Session& s, Recorder& p) {
         s.AddPointFiles(*layer, {dir.Write("c.txt", Points(2)), dir.Write("d.txt", Points(2))}, {},
                         p);
       },
       {TKV_Activity::Reading}},
      {"refresh",
       [](TKV_Session& s, Recorder& p) {
         bool changed = false;
         s.Refresh(p, changed);
       },
       {TKV_Activity::Reading}},
      {"format",
       [](TKV_Session& s, Recorder& p) {
         TKV_Format format;
         format.options.separator = TKV_Separator::Whitespace;
         s.SetFormat(s.PointFiles(), format, p);
       },
       {TKV_Activity::Reading}},
      {"export",
       [this](TKV_Session& s, Recorder& p) { s.Export(dir.Path("out.dxf"), p); },
       {TKV_Activity::Building, TKV_Activity::Writing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TKV_Session session(*project);
    Recorder progress;
    c.run(session, progress);
    for (TKV_Activity activity : c.activities)
      ExpectMonotoneToTheEnd(progress, activity, c.command);
    // Nothing but the command's own activities, and the activities one after the other.
    std::vector<TKV_Activity> order;
    for (const Seen& s : progress.steps)
      if (order.empty() || order.back() != s.activity) order.push_back(s.activity);
    EXPECT_EQ(order, c.activities);
  }
  // The reading names each file before it is read, and counts the files of the command.
  Recorder progress;
  bool changed = false;
  TKV_Session(*project).Refresh(progress, changed);
  ASSERT_EQ(progress.steps.size(), 5u);
  EXPECT_EQ(progress.steps[1].item, layer->PointFile(1)->FileName());
  EXPECT_EQ(progress.steps[1].done, 1);
  EXPECT_EQ(progress.steps[1].total, 4);
  // The building counts the points of the whole project.
  Recorder exporting;
  TKV_Session(*project).Export(dir.Path("out.dxf"), exporting);
  EXPECT_EQ(exporting.Of(TKV_Activity::Building).back().total, 3 + 3 + 2 + 2);
}

TEST_F(Session, ACancelledExportLeavesTheOldDrawingByteForByte) {
  AddFiles({"a.txt", "b.txt"}, 2000);
  const std::string target = dir.Path("out.dxf");
  TKV_NoProgress quiet;
  TKV_Session(*project).Export(target, quiet);
  const std::string before = ReadFileBytes(target);
  project->SetSwapXY(false);  // the next drawing would differ
  struct Case {
    const char* where;
    std::function<bool(const TKV_Step&)> cancelAt;
  };
  const std::vector<Case> cases = {
      {"after the first file's points",
       [](const TKV_Step& s) { return s.activity == TKV_Activity::Building; }},
      {"once all points are in",
       [](const TKV_Step& s) { return s.activity == TKV_Activity::Building && s.done == s.total; }},
      {"while writing", [](const TKV_Step& s) { return s.activity == TKV_Activity::Writing; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Recorder progress;
    progress.cancelAt = c.cancelAt;
    EXPECT_THROW(TKV_Session(*project).Export(target, progress), EKV_Cancelled);
    EXPECT_EQ(ReadFileBytes(target), before);
    // Nothing is left beside it.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.txt", "b.txt", "out.dxf"}));
  }
  TKV_Session(*project).Export(target, quiet);
  EXPECT_NE(ReadFileBytes(target), before);
}

TEST_F(Session, ACancelledReadingKeepsWhatWasReadBeforeIt) {
  AddFiles({"a.txt", "b.txt", "c.txt"}, 1);
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    Rewrite(name, 4);
  // Cancelled before the second file: the first is read again, the others not.
  Recorder progress;
  progress.cancelAt = [](const TKV_Step& s) { return s.done == 1; };
  bool changed = false;
  EXPECT_THROW(TKV_Session(*project).Refresh(progress, changed), EKV_Cancelled);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Counts(), (std::vector<std::int32_t>{4, 1, 1}));
  // The next refresh reads the rest.
  TKV_NoProgress quiet;
  changed = false;
  TKV_Session(*project).Refresh(quiet, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Counts(), (std::vector<std::int32_t>{4, 4, 4}));
  changed = false;
  TKV_Session(*project).Refresh(quiet, changed);
  EXPECT_FALSE(changed);

  // Adding: the files before the cancel stay in the layer, the rest are not added.
  progress.steps.clear();
  progress.cancelAt = [](const TKV_Step& s) { return s.done == 2; };
  const std::vector<std::string> more = {
      dir.Write("d.txt", Points(2)), dir.Write("e.txt", Points(2)), dir.Write("f.txt", Points(2))};
  EXPECT_THROW(TKV_Session(*project).AddPointFiles(*layer, more, {}, progress), EKV_Cancelled);
  EXPECT_EQ(Counts(), (std::vector<std::int32_t>{4, 4, 4, 2, 2}));
}

TEST_F(Session, AFileThatCannotBeReadWhenAdded) {
  const std::vector<std::string> paths = {dir.Write("a.txt", Points(2)), dir.Path("missing.txt"),
                                          dir.Write("c.txt", Points(3))};
  TKV_NoProgress quiet;
  // Alone, the error ends the command; the files before it stay, it is not added.
  try {
    TKV_Session(*project).AddPointFiles(*layer, paths, {}, quiet);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Path(), paths[1]);
  }
  ASSERT_EQ(layer->Count(), 1);
  EXPECT_EQ(layer->PointFile(0)->GetName(), "a");

  // With a caller that reports it, it joins the layer without points and the next is read.
  layer->Clear();
  std::map<std::string, std::string> failures;
  TKV_Session(*project).AddPointFiles(*layer, paths, {}, quiet,
                                      [&failures](TKV_PointFile& file, const std::exception& e) {
                                        failures[file.GetName()] = e.what();
                                      });
  EXPECT_EQ(Counts(), (std::vector<std::int32_t>{2, 0, 3}));
  EXPECT_EQ(layer->PointFile(1)->GetName(), "missing");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures["missing"].find(paths[1]), std::string::npos) << failures["missing"];
}

TEST_F(Session, AFileThatCannotBeReadWhenRefreshed) {
  AddFiles({"a.txt", "b.txt"}, 3);
  std::filesystem::remove(dir / "a.txt");
  Rewrite("b.txt", 5);
  TKV_NoProgress quiet;
  bool changed = false;

  // With a caller that reports it, the file stays as it was; the others are read.
  std::vector<std::string> failed;
  const TKV_FileFailed report = [&failed](TKV_PointFile& file, const std::exception& e) {
    failed.push_back(file.GetName() + ": " + e.what());
  };
  TKV_Session(*project).Refresh(quiet, changed, report);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_TRUE(failed[0].starts_with("a: ")) << failed[0];
  EXPECT_FALSE(layer->PointFile(0)->Failure().Failed());
  EXPECT_EQ(Counts(), (std::vector<std::int32_t>{3, 5}));

  // A folder at the path is refused as reading it would refuse it.
  std::filesystem::create_directory(dir / "a.txt");
  failed.clear();
  TKV_Session(*project).Refresh(quiet, changed, report);
  EXPECT_EQ(failed.size(), 1u);
  std::filesystem::remove(dir / "a.txt");

  // Alone, the file keeps the failure and shows no points; nothing is raised.
  changed = false;
  TKV_Session(*project).Refresh(quiet, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(layer->PointFile(0)->Failure().kind, TKV_FailureKind::NotFound);
  EXPECT_EQ(layer->PointFile(0)->DisplayText(0), "a (!)");
  EXPECT_EQ(Counts(), (std::vector<std::int32_t>{0, 5}));
}

TEST_F(Session, OpenFindsMovedFilesOnlyWhenAsked) {
  const std::string first = dir.Path("first");
  std::filesystem::create_directory(ToPath(first));
  const std::string pts = dir.Write("first/pts.txt", Points(2));
  TKV_NoProgress quiet;
  TKV_Session(*project).AddPointFiles(*layer, {pts}, {}, quiet);
  project->SaveFile(first + "/p.krv");
  // The folder is moved: the stored path is gone, the file lies beside the project file.
  std::filesystem::rename(ToPath(first), dir / "second");
  const std::string moved = dir.Path("second/p.krv");
  for (const bool findMoved : {false, true}) {
    SCOPED_TRACE(findMoved);
    auto opened = NewObject<TKV_Project>();
    TKV_Session session(*opened);
    EXPECT_EQ(session.Open(moved, findMoved), findMoved ? 1 : 0);
    ASSERT_EQ(session.PointFiles().size(), 1u);
    // Found beside the project file, the path is made as the system writes it.
    EXPECT_EQ(session.PointFiles()[0]->FileName(),
              findMoved ? FromPath(dir / "second" / "pts.txt") : pts);
    EXPECT_FALSE(opened->GetModified());
    // Not read yet: the refresh reads it (or keeps why it cannot).
    EXPECT_EQ(session.PointFiles()[0]->Points().Count(), 0);
    bool changed = false;
    session.Refresh(quiet, changed);
    EXPECT_EQ(session.PointFiles()[0]->Points().Count(), findMoved ? 2 : 0);
  }
  // A file that is no project fails the open with its error.
  auto other = NewObject<TKV_Project>();
  EXPECT_ANY_THROW(TKV_Session(*other).Open(dir.Path("second/pts.txt"), true));
}

}  // namespace
