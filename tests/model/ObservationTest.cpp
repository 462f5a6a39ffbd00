// TObservation: watching an object for as long as the observation lives, whichever of the two
// goes first, on both observable branches (managed and light objects). The sanitizer build
// runs these too: a detach from a freed object or a call into a freed observer shows there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestClasses.h"
#include "model/LightObject.h"
#include "model/Observers.h"

using namespace korvel;

namespace {

struct Managed {
  static std::unique_ptr<TMObject> Make() { return NewObject<test::TTestItem>(); }
};
struct Light {
  static std::unique_ptr<TAObject> Make() { return NewObject<TAObject>(); }
};

template <class Branch>
class Observation : public ::testing::Test {
 protected:
  using Object = decltype(Branch::Make());
  Object object = Branch::Make();
  std::vector<std::string> log;

  // An observation that writes "name:changed" and "name:freeing" into the log.
  TObservation Watch(const std::string& name) {
    TBObject* watched = object.get();
    return TObservation(object.get(),
                        [this, name, watched](TBObject* sender, TObserverOperation op) {
                          EXPECT_EQ(watched, sender);
                          log.push_back(name + (op == opFreeing ? ":freeing" : ":changed"));
                        });
  }
};

using Branches = ::testing::Types<Managed, Light>;
TYPED_TEST_SUITE(Observation, Branches);

TYPED_TEST(Observation, TheObjectGoesFirst) {
  TObservation watch = this->Watch("w");
  EXPECT_EQ(static_cast<TObserved*>(this->object.get()), watch.Object());
  this->object->Changed();
  this->object.reset();
  EXPECT_EQ((std::vector<std::string>{"w:changed", "w:freeing"}), this->log);
  EXPECT_EQ(nullptr, watch.Object());
  watch.Reset();  // nothing left to detach from
}

TYPED_TEST(Observation, TheObservationGoesFirst) {
  {
    TObservation watch = this->Watch("w");
    EXPECT_EQ(1u, this->object->Observers().Count());
  }
  EXPECT_FALSE(this->object->Observers().Exists());
  this->object->Changed();
  this->object.reset();
  EXPECT_TRUE(this->log.empty());
}

// A view drops its row, observation and all, from inside the notification.
TYPED_TEST(Observation, TheHandlerMayDestroyItsObservation) {
  for (TObserverOperation dropOn : {opChanged, opFreeing}) {
    SCOPED_TRACE(dropOn);
    this->object = TypeParam::Make();
    this->log.clear();
    TObservation first = this->Watch("first");
    auto row = std::make_unique<TObservation>();
    *row = TObservation(this->object.get(), [&](TBObject*, TObserverOperation op) {
      this->log.push_back(op == opFreeing ? "row:freeing" : "row:changed");
      if (op == dropOn) row.reset();
    });
    TObservation last = this->Watch("last");

    this->object->Changed();
    this->object->Changed();
    this->object.reset();
    EXPECT_EQ(nullptr, row);
    const std::vector<std::string> expected =
        dropOn == opChanged
            ? std::vector<std::string>{"last:changed", "row:changed",   "first:changed",
                                       "last:changed", "first:changed", "last:freeing",
                                       "first:freeing"}
            : std::vector<std::string>{"last:changed", "row:changed", "first:changed",
                                       "last:changed", "row:changed", "first:changed",
                                       "last:freeing", "row:freeing", "first:freeing"};
    EXPECT_EQ(expected, this->log);
  }
}

TYPED_TEST(Observation, MovingKeepsTheAttachment) {
  std::vector<TObservation> rows;
  for (int i = 0; i < 5; ++i)
    rows.push_back(this->Watch("r" + std::to_string(i)));  // moved as the vector grows
  EXPECT_EQ(5u, this->object->Observers().Count());

  TObservation moved = std::move(rows[0]);
  EXPECT_EQ(nullptr, rows[0].Object());
  rows[0].Reset();  // the moved-from one detaches nothing
  EXPECT_EQ(5u, this->object->Observers().Count());

  auto other = TypeParam::Make();
  TObservation elsewhere(other.get(), nullptr);
  elsewhere = std::move(rows[1]);  // stops watching `other`
  EXPECT_FALSE(other->Observers().Exists());
  EXPECT_EQ(5u, this->object->Observers().Count());

  this->log.clear();
  this->object->Changed();
  EXPECT_EQ((std::vector<std::string>{"r4:changed", "r3:changed", "r2:changed", "r1:changed",
                                      "r0:changed"}),
            this->log);

  EXPECT_EQ(nullptr, TObservation(nullptr, nullptr).Object());  // watches nothing
}

}  // namespace
