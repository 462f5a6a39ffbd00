// The pool of fixed-size slots: slots apart and aligned, blocks taken and given back as the
// slots in use need them, freed slots handed out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "base/FixedPool.h"

using namespace korvel;

namespace {

constexpr std::size_t kSlot = 160;

// Slots enough for a little more than `blocks` blocks.
std::size_t SlotsFor(double blocks) {
  return static_cast<std::size_t>(blocks * static_cast<double>(TFixedPool::kBlockBytes) / kSlot);
}

}  // namespace

TEST(FixedPool, SlotsAreApartAlignedAndKeepTheirBytes) {
  TFixedPool pool(kSlot);
  const std::size_t count = SlotsFor(2.5);
  std::vector<unsigned char*> slots;
  for (std::size_t i = 0; i < count; ++i) {
    auto* slot = static_cast<unsigned char*>(pool.Allocate());
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % alignof(std::max_align_t), 0u);
    std::memset(slot, static_cast<int>(i & 0xFF), kSlot);
    slots.push_back(slot);
  }
  EXPECT_EQ(pool.SlotsInUse(), count);
  EXPECT_EQ(pool.Blocks(), 3u);
  std::vector<unsigned char*> sorted = slots;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 1; i < sorted.size(); ++i)
    ASSERT_GE(sorted[i] - sorted[i - 1], static_cast<std::ptrdiff_t>(kSlot)) << "overlapping slots";
  for (std::size_t i = 0; i < count; ++i) {
    const auto fill = static_cast<unsigned char>(i & 0xFF);
    ASSERT_TRUE(
        std::all_of(slots[i], slots[i] + kSlot, [fill](unsigned char b) { return b == fill; }))
        << "slot " << i;
  }
  for (unsigned char* slot : slots)
    pool.Free(slot);
  EXPECT_EQ(pool.SlotsInUse(), 0u);
}

TEST(FixedPool, EmptyBlocksGoBackInAnyOrderOfFreeing) {
  struct Case {
    const char* what;
    bool fromTheEnd;
    std::size_t stride;  // frees every stride-th slot per round, each round one offset further
  };
  const Case cases[] = {
      {"in order", false, 1},
      {"last first", true, 1},
      {"every third, three rounds", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFixedPool pool(kSlot);
    std::vector<void*> slots(SlotsFor(3.5));
    for (void*& slot : slots)
      slot = pool.Allocate();
    ASSERT_EQ(pool.Blocks(), 4u);
    if (c.fromTheEnd) std::reverse(slots.begin(), slots.end());
    for (std::size_t offset = 0; offset < c.stride; ++offset)
      for (std::size_t i = offset; i < slots.size(); i += c.stride)
        pool.Free(slots[i]);
    EXPECT_EQ(pool.SlotsInUse(), 0u);
    EXPECT_EQ(pool.Blocks(), 1u) << "only the spare block stays";
    // The spare serves the next slots; no new block is taken for them.
    void* again = pool.Allocate();
    EXPECT_EQ(pool.Blocks(), 1u);
    pool.Free(again);
  }
}

TEST(FixedPool, FreedSlotsAreHandedOutAgain) {
  TFixedPool pool(kSlot);
  std::vector<void*> slots(SlotsFor(1.5));
  for (void*& slot : slots)
    slot = pool.Allocate();
  // Slots freed in a full block and in the open one are used before any new slot.
  const std::set<void*> freed{slots[10], slots[slots.size() - 3]};
  for (void* slot : freed)
    pool.Free(slot);
  const std::set<void*> taken{pool.Allocate(), pool.Allocate()};
  EXPECT_EQ(taken, freed);
  EXPECT_EQ(pool.SlotsInUse(), slots.size());
  for (void* slot : slots)
    pool.Free(slot);
  EXPECT_EQ(pool.SlotsInUse(), 0u);
}
