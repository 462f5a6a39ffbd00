// Points live in a pool of their own: whatever takes them out of a list or frees the list,
// every point's slot goes back, and the points left keep their values.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/FixedPool.h"
#include "points/KV_Data.h"

using namespace korvel;

namespace {

// A file of `count` points "P<i> <i> <2i> <3i>".
std::string PointText(int count) {
  std::string text = std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i)
    text += "P" + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(2 * i) + " " +
            std::to_string(3 * i) + "\n";
  return text;
}

}  // namespace

TEST(PointPool, EveryWayOfLeavingGivesTheSlotBack) {
  struct Case {
    const char* what;
    std::function<void(std::unique_ptr<TKV_PointFile>&)> act;
    int left;  // points left in the file
  };
  constexpr int kPoints = 30000;  // more than one block of the pool
  const Case cases[] = {
      {"the file is freed", [](auto& file) { file.reset(); }, 0},
      {"the file is read again", [](auto& file) { file->ReadText(PointText(7)); }, 7},
      {"the list is cleared", [](auto& file) { file->Points().Clear(); }, 0},
      {"one point deleted", [](auto& file) { file->Points().Delete(5); }, kPoints - 1},
      {"one point removed",
       [](auto& file) { file->Points().Remove(file->Points().Point(kPoints - 1)); }, kPoints - 1},
      {"one point freed by itself", [](auto& file) { delete file->Points().Point(0); },
       kPoints - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = TKV_Point::Pool().SlotsInUse();
    auto file = NewObject<TKV_PointFile>();
    file->ReadText(PointText(kPoints));
    ASSERT_EQ(kPoints, file->Points().Count());
    EXPECT_EQ(before + kPoints, TKV_Point::Pool().SlotsInUse());
    c.act(file);
    EXPECT_EQ(before + static_cast<std::size_t>(c.left), TKV_Point::Pool().SlotsInUse());
    if (!file) continue;
    ASSERT_EQ(c.left, file->Points().Count());
    // The points left are intact: each still reads as its line said.
    for (std::int32_t i = 0; i < file->Points().Count(); ++i) {
      const TKV_Point& p = *file->Points().Point(i);
      const double n = p.X();
      ASSERT_EQ("P" + std::to_string(static_cast<int>(n)), p.GetName());
      ASSERT_EQ(2 * n, p.Y());
      ASSERT_EQ(3 * n, p.Height());
    }
    file.reset();
    EXPECT_EQ(before, TKV_Point::Pool().SlotsInUse());
  }
}

TEST(PointPool, PointsMadeAloneComeAndGoThroughThePool) {
  const std::size_t before = TKV_Point::Pool().SlotsInUse();
  {
    auto point = NewObject<TKV_Point>();
    EXPECT_EQ(before + 1, TKV_Point::Pool().SlotsInUse());
    auto copy = point->Duplicate(nullptr);
    EXPECT_EQ(before + 2, TKV_Point::Pool().SlotsInUse());
  }
  EXPECT_EQ(before, TKV_Point::Pool().SlotsInUse());
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer still sees a pooled point once it is freed.
TEST(PointPoolDeathTest, AFreedPointIsPoisoned) {
  EXPECT_DEATH(
      {
        TKV_Point* point = NewObject<TKV_Point>().release();
        delete point;
        volatile double x = point->X();
        (void)x;
      },
      "use-after-poison");
}
#endif
