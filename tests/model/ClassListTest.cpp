// Class lookup by class code: lists of classes and the process-wide class registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "model/ClassList.h"
#include "model/LightObject.h"
#include "model/SObject.h"

using namespace korvel;

namespace {

// Exercises lookup of classes by code with five small classes, some of which share a code by
// inheritance or by redefinition. A list is searched in the order its classes were added; each
// class is asked for its code and the first match is returned, or null when none matches. The
// process-wide registry follows the same rule through free functions, and its fixture empties it
// around each test. Classes that share a code make the order visible, since only their position
// decides which one is found.
class TClsBase : public TAObject {
  KORVEL_CLASS(TClsBase, TAObject)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 72001; }
};

// Does not redefine ClassCode: answers its parent's code.
class TClsInherits : public TClsBase {
  KORVEL_CLASS(TClsInherits, TClsBase)
};

// Two unrelated classes that answer the same code.
class TClsSameA : public TAObject {
  KORVEL_CLASS(TClsSameA, TAObject)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 72002; }
};
// Has no relation to TClsSameA except the code, so a search for 72002 is decided by position
// alone.
class TClsSameB : public TAObject {
  KORVEL_CLASS(TClsSameB, TAObject)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 72002; }
};

// A descendant with a code of its own.
class TClsOwnCode : public TClsBase {
  KORVEL_CLASS(TClsOwnCode, TClsBase)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 72003; }
};

KORVEL_DEFINE_CLASS(TClsBase)
KORVEL_DEFINE_CLASS(TClsInherits)
KORVEL_DEFINE_CLASS(TClsSameA)
KORVEL_DEFINE_CLASS(TClsSameB)
KORVEL_DEFINE_CLASS(TClsOwnCode)

TBObjectClassList Classes(std::initializer_list<TBObjectClass> classes) {
  // The order and any repeats are kept as given, because the expected results below depend on
  // both.
  TBObjectClassList list;
  for (TBObjectClass cls : classes)
    list.Add(cls);
  return list;
}

TEST(ClassList, FindByCodeAnswersTheFirstClassWhoseOwnAnswerMatches) {
  const TBObjectClass base = TClsBase::StaticClass(), inherits = TClsInherits::StaticClass(),
                      sameA = TClsSameA::StaticClass(), sameB = TClsSameB::StaticClass(),
                      own = TClsOwnCode::StaticClass();
  struct Case {
    const char* label;
    TBObjectClassList list;
    std::uint32_t code;
    // Null means that no class in the list answers the code.
    TBObjectClass found;
  };
  // In the root code case TAObject stands first but answers 2053, so it is passed over. TSObject
  // answers 2048 and wins over TBObject, which stands after it. A descendant with its own code is
  // not found under 72001, although its parent answers that.
  const Case cases[] = {
      {"two classes with one code: the first", Classes({sameA, sameB}), 72002, sameA},
      {"two classes with one code, swapped", Classes({sameB, sameA}), 72002, sameB},
      {"an inherited answer counts", Classes({inherits, base}), 72001, inherits},
      {"no inheritance: a descendant's own code", Classes({own}), 72001, nullptr},
      {"no inheritance: an ancestor is no match", Classes({base}), 72003, nullptr},
      {"root code: the first class answering 2048",
       Classes({TAObject::StaticClass(), TSObject::StaticClass(), TBObject::StaticClass()}), 2048,
       TSObject::StaticClass()},
      {"not present", Classes({base, sameA}), 72099, nullptr},
      {"empty list", Classes({}), 72001, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.found, c.list.FindByCode(c.code)) << c.label;
}

TEST(ClassList, KeepsOrderAndDuplicates) {
  TBObjectClassList list =
      Classes({TClsBase::StaticClass(), TClsSameA::StaticClass(), TClsBase::StaticClass()});
  // An assertion rather than an expectation, since the indexes below are valid only with three
  // entries.
  ASSERT_EQ(3u, list.Count());
  EXPECT_EQ(TClsBase::StaticClass(), list.Item(0));
  EXPECT_EQ(TClsSameA::StaticClass(), list.Item(1));
  EXPECT_EQ(TClsBase::StaticClass(), list.Item(2));
  list.Clear();
  EXPECT_EQ(0u, list.Count());
  EXPECT_EQ(nullptr, list.FindByCode(72001));
}

TEST(ClassList, AssignReplacesTheContentWithACopy) {
  TBObjectClassList target = Classes({TClsOwnCode::StaticClass()});
  const TBObjectClassList source = Classes({TClsSameB::StaticClass(), TClsSameA::StaticClass()});
  target.Assign(source);
  ASSERT_EQ(2u, target.Count());
  EXPECT_EQ(TClsSameB::StaticClass(), target.Item(0));
  EXPECT_EQ(TClsSameA::StaticClass(), target.Item(1));
  // The previous content is gone: 72003 was answered only by the class that the assignment
  // replaced.
  EXPECT_EQ(nullptr, target.FindByCode(72003));

  target.Add(TClsBase::StaticClass());  // a copy: the source stays as it was
  EXPECT_EQ(2u, source.Count());

  // Assigning an empty list empties the target instead of leaving it as it was.
  target.Assign(TBObjectClassList());
  EXPECT_EQ(0u, target.Count());
}

TEST(ClassList, AFoundClassConstructsObjectsOfExactlyThatClass) {
  const TBObjectClassList list = Classes({TClsBase::StaticClass(), TClsInherits::StaticClass()});
  // Both classes answer 72001, and the base stands first. The object made must therefore be a
  // TClsBase and not its descendant.
  const TBObjectClass cls = list.FindByCode(72001);
  ASSERT_NE(nullptr, cls);
  std::unique_ptr<TBObject> object = cls->Create(nullptr);
  EXPECT_EQ(TClsBase::StaticClass(), object->ClassType());
  EXPECT_EQ("TClsBase", object->ClassName());
}

// The registry is shared by the whole process: every test leaves it empty.
class RegisteredClasses : public ::testing::Test {
 protected:
  // Emptied before the test as well as after it, so that classes registered earlier in the process
  // cannot disturb the counts.
  void SetUp() override { ClearRegisteredClasses(); }
  void TearDown() override { ClearRegisteredClasses(); }
};

TEST_F(RegisteredClasses, FindsTheFirstRegisteredClassWithTheCode) {
  EXPECT_EQ(0u, RegisteredClassCount());
  EXPECT_EQ(nullptr, FindClassByCode(72002));

  // TClsSameB is registered before TClsSameA, and the descendant before its parent. The results
  // show that the first registration wins, not the class that defines the code.
  RegisterClass(TClsSameB::StaticClass());
  RegisterClass(TClsInherits::StaticClass());
  RegisterClass(TClsSameA::StaticClass());
  RegisterClass(TClsBase::StaticClass());
  EXPECT_EQ(4u, RegisteredClassCount());
  EXPECT_EQ(TClsSameB::StaticClass(), FindClassByCode(72002));
  EXPECT_EQ(TClsInherits::StaticClass(), FindClassByCode(72001));
  EXPECT_EQ(nullptr, FindClassByCode(72003));  // no inheritance considered
  EXPECT_EQ(nullptr, FindClassByCode(2048));
}

TEST_F(RegisteredClasses, ClearingEmptiesTheRegistry) {
  RegisterClass(TClsBase::StaticClass());
  ASSERT_EQ(TClsBase::StaticClass(), FindClassByCode(72001));
  ClearRegisteredClasses();
  EXPECT_EQ(0u, RegisteredClassCount());
  EXPECT_EQ(nullptr, FindClassByCode(72001));
  RegisterClass(TClsOwnCode::StaticClass());  // usable again afterwards
  EXPECT_EQ(TClsOwnCode::StaticClass(), FindClassByCode(72003));
}

}  // namespace
