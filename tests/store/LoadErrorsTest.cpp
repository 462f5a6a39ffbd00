// Loading damaged or foreign input: every recorder error with its exact message, lengths
// and counts that claim more than the stream holds, records passed over by their widths,
// and truncation at every offset of a project file.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>

#include "StoreTestClasses.h"
#include "base/Errors.h"
#include "points/KV_Data.h"
#include "store/MReaders.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Feeds hand-built byte streams to the loader and checks either the exact error or that loading
// stays in step. Root and Rec write the heads of root objects and property records, and Nested,
// NestedThenValue and NestedBody build whole bodies from them. The tables kErrors and kPassOver
// each drive one parameterised test, while nesting depth, odd wide strings and truncated projects
// have tests of their own. Kind tells which of three exception types an error case must raise.
// Where a test needs to see values arrive, a TScripted object's define callback binds property
// codes to local variables.
enum class Kind { RWError, ReadError, ModelError };

struct ErrorCase {
  const char* name;
  // A function and not an object, so the object is created when the test runs and not while the
  // global table is being initialised.
  std::function<std::unique_ptr<TBObject>()> make;
  // The start marker is at position 0, the class code at 2, the property count at 6, the first
  // record's type at 10, its code at 14 and its value at 18. The positions quoted in the messages
  // follow from this layout.
  std::string bytes;
  Kind kind;
  // Compared whole, positions and byte counts included, so adding or removing bytes in a case
  // means working out its message again.
  const char* message;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

template <class T>
std::function<std::unique_ptr<TBObject>()> Make() {
  // release() gives up ownership and the new pointer takes it over, so objects of different
  // classes fit one function type and are deleted through TBObject.
  return [] { return std::unique_ptr<TBObject>(NewObject<T>().release()); };
}

// A root record: marker, class code, then the rest as given.
Bytes Root(std::uint32_t code) { return Bytes{0x53, 0x4F}.U32(code); }

// `levels` object bodies nested through an object-valued record of an unknown property.
std::string Nested(int levels) {
  // The root head takes 6 bytes and each further level 12: a count, a type and a code. Body 257
  // therefore starts at 6 + 256 * 12 = 3078, the position given in the error for 300 levels.
  Bytes bytes = Root(71001);
  for (int i = 1; i < levels; ++i)
    bytes.I32(1).U32(71001).U32(77);
  bytes.I32(0);
  // Bodies carry no length of their own, so each one needs its end marker, the innermost first.
  for (int i = 0; i < levels; ++i)
    bytes.U16(0xFFFF);
  return bytes;
}

// Lengths are reported at the position of the length field, but the rest is counted after it: the
// string claiming 1000 at position 18 has "ab" and the end marker left, 4 bytes. Array lengths are
// given in bytes, not elements: 0x20000000 ints make 2147483648, which no longer fits a signed
// 32-bit number, so the check needs a wider type. In the sub-item case a count of 3 faces 12
// remaining bytes, enough for one empty list of 10 but not for three.
const ErrorCase kErrors[] = {
    // the root record
    {"bad start marker", Make<TStoreItem>(), Bytes{0x53, 0x4E}.U32(71010).I32(0).U16(0xFFFF),
     Kind::RWError, "отсутствует маркер начала объекта"},
    {"another class", Make<TStoreItem>(), Root(71011).I32(0).U16(0xFFFF), Kind::RWError,
     "не совпадает код объекта(TStoreItem):71010  и код записи:71011"},
    {"a subclass is not accepted", Make<TStoreList>(), Root(71014).I32(0).U16(0xFFFF),
     Kind::RWError, "не совпадает код объекта(TStoreList):71011  и код записи:71014"},
    {"empty stream", Make<TStoreItem>(), "", Kind::ReadError,
     "поток закончился раньше времени: в позиции 0 нужно ещё 2 байт"},
    {"ends inside a field", Make<TScripted>(), Root(71001).I32(1).U32(6).U32(9).U16(5),
     Kind::ReadError, "поток закончился раньше времени: в позиции 20 нужно ещё 2 байт"},
    {"no end marker", Make<TStoreItem>(), Root(71010).I32(0), Kind::ReadError,
     "поток закончился раньше времени: в позиции 10 нужно ещё 2 байт"},
    // sections
    {"unknown section code", Make<TStoreItem>(), Root(71010).I32(0).U16(0x1234), Kind::RWError,
     "недопустимый код:4660  при загрузке объекта TStoreItem"},
    {"unknown section code in a body passed over", Make<TScripted>(),
     Root(71001).I32(1).U32(71001).U32(77).I32(0).U16(0x1234), Kind::RWError,
     "недопустимый код:4660  при загрузке объекта TScripted"},
    {"children in an object that is no list", Make<TStoreItem>(),
     Root(71010).I32(0).U16(0x4C4F).I32(0).U16(0xFFFF), Kind::RWError,
     "попытка загрузки списка в объект неподходящего типа TStoreItem"},
    {"sub-items in an object that takes none", Make<TStoreNoSubLists>(),
     Root(71019).I32(0).U16(0x4953).I32(1).U32(71011).I32(0).U16(0xFFFF).U16(0xFFFF), Kind::RWError,
     "ошибка загрузки подэлементов для TStoreNoSubLists список 1"},
    {"sub-items in an object of the root branch", Make<TScripted>(),
     Root(71001).I32(0).U16(0x4953).I32(0).U16(0xFFFF), Kind::RWError,
     "ошибка загрузки подэлементов для TScripted список 0"},
    {"a sub-item list the object does not have", Make<TStoreWithSubLists>(),
     Root(71013).I32(0).U16(0x4953).I32(1).U32(71010).I32(0).U16(0xFFFF).U16(0xFFFF), Kind::RWError,
     "ошибка загрузки подэлементов для TStoreWithSubLists список 71010"},
    {"a child of an unknown class", Make<TStoreMixedList>(),
     Root(71012).I32(0).U16(0x4C4F).I32(1).U32(71099).I32(0).U16(0xFFFF).U16(0xFFFF), Kind::RWError,
     "неизвестный тип элемента списка 71099"},
    {"a light child of an unknown class", Make<TStoreLightList>(),
     Root(71017).I32(0).U16(0x4C4F).I32(1).U32(71099).I32(0).U16(0xFFFF).U16(0xFFFF),
     Kind::ModelError, "Не задан класс элемента списка"},
    {"an object of a class nobody registered", Make<TStoreHolder>(),
     Root(71015).I32(1).U32(71010).U32(pcTestExtra).I32(0).U16(0xFFFF).U16(0xFFFF), Kind::RWError,
     "тип свойства объекта:2052 и тип загружаемого объекта:71010 не совпадают!"},
    // lengths and counts that claim more than the stream holds
    {"string longer than the rest", Make<TScripted>(),
     Root(71001).I32(1).U32(tcString).U32(9).I32(1000).Text("ab").U16(0xFFFF), Kind::RWError,
     "длина 1000 в позиции 18 больше, чем осталось в потоке (4 байт)"},
    {"wide string longer than the rest", Make<TScripted>(),
     Root(71001).I32(1).U32(tcWideString).U32(9).I32(0x7FFFFFFF).U16(0xFFFF), Kind::RWError,
     "длина 2147483647 в позиции 18 больше, чем осталось в потоке (2 байт)"},
    {"BLOB longer than the rest", Make<TScripted>(),
     Root(71001).I32(1).U32(tcBLOB).U32(9).I32(1 << 30).U16(0xFFFF), Kind::RWError,
     "длина 1073741824 в позиции 18 больше, чем осталось в потоке (2 байт)"},
    {"negative BLOB size", Make<TScripted>(),
     Root(71001).I32(1).U32(tcBLOB).U32(9).I32(-1).U16(0xFFFF), Kind::RWError,
     "недопустимая длина -1 в позиции 18"},
    {"array longer than the rest", Make<TScripted>(),
     Root(71001).I32(1).U32(tcArrayInt).U32(9).I32(0x20000000).U16(0xFFFF), Kind::RWError,
     "длина 2147483648 в позиции 18 больше, чем осталось в потоке (2 байт)"},
    {"array of doubles one element short", Make<TScripted>(),
     Root(71001).I32(1).U32(tcArrayDouble).U32(9).I32(2).Text("12345678").U16(0xFFFF),
     Kind::RWError, "длина 16 в позиции 18 больше, чем осталось в потоке (10 байт)"},
    {"negative array count", Make<TScripted>(),
     Root(71001).I32(1).U32(tcArraySingle).U32(9).I32(-5).U16(0xFFFF), Kind::RWError,
     "недопустимая длина -5 в позиции 18"},
    {"more property records than fit", Make<TScripted>(), Root(71001).I32(0x7FFFFFFF).U16(0xFFFF),
     Kind::RWError,
     "число записей 2147483647 в позиции 6 больше, чем может поместиться в остатке потока (2 "
     "байт)"},
    {"more children than fit", Make<TStoreList>(),
     Root(71011).I32(0).U16(0x4C4F).I32(100000).U16(0xFFFF), Kind::RWError,
     "число записей 100000 в позиции 12 больше, чем может поместиться в остатке потока (2 "
     "байт)"},
    {"more sub-item lists than fit", Make<TStoreWithSubLists>(),
     Root(71013).I32(0).U16(0x4953).I32(3).U32(71011).I32(0).U16(0xFFFF).U16(0xFFFF), Kind::RWError,
     "число записей 3 в позиции 12 больше, чем может поместиться в остатке потока (12 байт)"},
    {"bodies nested too deep", Make<TScripted>(), Nested(300), Kind::RWError,
     "вложенность объектов в позиции 3078 больше 256 уровней"},
};

class LoadError : public ::testing::TestWithParam<ErrorCase> {};

// Each handler checks that the case expected its type, so the right text in the wrong exception
// still fails. An exception of a type not caught here leaves the body and gtest reports it as a
// failure.
TEST_P(LoadError, FailsWithItsMessage) {
  const ErrorCase& c = GetParam();
  std::unique_ptr<TBObject> object = c.make();
  try {
    LoadBytes(*object, c.bytes);
    FAIL() << "loaded without error";
  } catch (const ERWError& e) {
    EXPECT_EQ(Kind::RWError, c.kind);
    EXPECT_STREQ(c.message, e.what());
  } catch (const EReadError& e) {
    EXPECT_EQ(Kind::ReadError, c.kind);
    EXPECT_STREQ(c.message, e.what());
  } catch (const EMObject& e) {
    EXPECT_EQ(Kind::ModelError, c.kind);
    EXPECT_STREQ(c.message, e.what());
  }
  EXPECT_TRUE(object->GetModified()) << "a failed load does not clear the flag";
}

INSTANTIATE_TEST_SUITE_P(Input, LoadError, ::testing::ValuesIn(kErrors),
                         [](const auto& p) { return TestName(p.param.name); });

// Bodies nested `levels` deep, as Nested makes them, with an int32 record (code 9, value 42)
// after the nested one in the root's body.
std::string NestedThenValue(int levels) {
  // The root announces two records, the nested object and the value after it. levels must be at
  // least 2, because this line already opens the second body.
  Bytes bytes = Root(71001).I32(2).U32(71001).U32(77);
  for (int i = 2; i < levels; ++i)
    bytes.I32(1).U32(71001).U32(77);
  bytes.I32(0);
  // Closes the bodies below the root, levels - 1 of them; the root's own marker follows the value.
  // With levels 3 the loop above adds one body and this one writes two markers.
  for (int i = 1; i < levels; ++i)
    bytes.U16(0xFFFF);
  return bytes.U32(tcInt32).U32(9).I32(42).U16(0xFFFF);
}

TEST(LoadError, NestingUpToTheLimitIsPassedOverAndOneLevelMoreFails) {
  constexpr int kMost = TMStreamRecorder::kMaxDepth;
  std::int32_t value = 0;
  auto object = NewObject<TScripted>();
  // Binds code 9 to value. The records with code 77 have no property here, so the nested bodies
  // are passed over and not loaded.
  object->define = [&](TPropertyList& list) { list.Add<TPropertyInt>(9, &value); };
  LoadBytes(*object, NestedThenValue(kMost));
  EXPECT_EQ(42, value) << "the record after the deepest nesting is still read";
  EXPECT_FALSE(object->GetModified());

  // Without the reset the 42 of the first load would hide whether the failed one applied anything.
  value = 0;
  try {
    LoadBytes(*object, NestedThenValue(kMost + 1));
    FAIL() << "one level more than the limit was loaded";
  } catch (const ERWError& e) {
    // Just the limit is looked for, since the full message also holds a position that changes with
    // the limit.
    EXPECT_NE(std::string(e.what()).find(std::to_string(kMost) + " уровней"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(0, value) << "nothing after the failure is applied";
}

// ---- records the object cannot take are passed over, and the stream stays in step
struct PassOverCase {
  const char* name;
  Bytes record;  // one record the object does not take
};
void PrintTo(const PassOverCase& c, std::ostream* os) { *os << c.name; }

// Code 500 is one the test object does not define, so a record made without a second argument is
// unknown to it. Code 9 is the defined one.
Bytes Rec(std::uint32_t type, std::uint32_t code = 500) { return Bytes().U32(type).U32(code); }

// A nested body with records of several kinds, sub-item lists and children.
Bytes NestedBody() {
  Bytes inner = Bytes().I32(0).U16(0xFFFF);
  // Three property records come first, the last an object with a string inside; then 0x4953 opens
  // one sub-item list and 0x4C4F two children, the second with an empty child section of its own.
  // An object record states no total size, so passing over it means walking all of these sections.
  return Bytes()
      .I32(3)
      .Add(Rec(tcInt32))
      .I32(1)
      .Add(Rec(tcWideString))
      .I32(4)
      .Text(std::string("A\0\0\0", 4))
      .Add(Rec(71001))
      .Add(Bytes().I32(1).Add(Rec(tcString)).I32(2).Text(std::string("x\0", 2)).U16(0xFFFF))
      .U16(0x4953)
      .I32(1)
      .U32(71011)
      .Add(inner)
      .U16(0x4C4F)
      .I32(2)
      .U32(71010)
      .Add(inner)
      .U32(71010)
      .Add(Bytes().I32(0).U16(0x4C4F).I32(0).U16(0xFFFF))
      .U16(0xFFFF);
}

// String and wide string lengths count bytes, array lengths count elements: ArrayDouble with 2 is
// followed by 16 bytes. A string length of 0, 1 or less and a wide length of 2 have no text after
// them, and neither do the bare type codes such as 129 or 40 have a value. The last two rows use
// code 9, which the object does define, but with a type its int property does not take.
const PassOverCase kPassOver[] = {
    {"byte", Rec(tcByte).U8(1)},
    {"word", Rec(tcWord).U16(1)},
    {"wide char", Rec(tcWideChar).U16(1)},
    {"longword", Rec(tcLongWord).U32(1)},
    {"single", Rec(tcSingle).U32(1)},
    {"MColor", Rec(tcMColor).U32(1)},
    {"int64", Rec(tcInt64).U32(1).U32(2)},
    {"date", Rec(tcDate).U32(1).U32(2)},
    {"extended", Rec(tcExtended).U32(1).U32(2).U16(3)},
    {"GUID", Rec(tcGUID).U32(1).U32(2).U32(3).U32(4)},
    {"boolean", Rec(tcBoolean).U8(1)},
    {"string with L 0", Rec(tcString).I32(0)},
    {"string with L 1", Rec(tcString).I32(1)},
    {"negative string length", Rec(tcString).I32(-7)},
    {"string", Rec(tcString).I32(4).Text(std::string("abc\0", 4))},
    {"wide string with B 2", Rec(tcWideString).I32(2)},
    {"wide string with an odd count", Rec(tcWideString).I32(5).Text(std::string("A\0B\0\0", 5))},
    {"wide string", Rec(tcWideString).I32(6).Text(std::string("A\0B\0\0\0", 6))},
    {"BLOB", Rec(tcBLOB).I32(3).Text("xyz")},
    {"ArrayInt", Rec(tcArrayInt).I32(2).U32(1).U32(2)},
    {"ArraySingle", Rec(tcArraySingle).I32(1).U32(1)},
    {"ArrayDouble", Rec(tcArrayDouble).I32(2).U32(1).U32(2).U32(3).U32(4)},
    {"custom kind 129", Rec(129)},
    {"custom kind 2047", Rec(2047)},
    {"type code 2048", Rec(tcObject)},
    {"type code 9", Rec(tcNothing)},
    {"type code 40", Rec(40)},
    {"no object", Rec(tcNoObject)},
    {"object with nested sections", Rec(71001).Add(NestedBody())},
    {"known code of another type", Rec(tcString, 9).I32(3).Text(std::string("ab\0", 3))},
    {"object record for a descriptor that holds no object type", Rec(71001, 9).I32(0).U16(0xFFFF)},
};

class PassOver : public ::testing::TestWithParam<PassOverCase> {};

// The record under test stands before an int32 record with code 9. If it were passed over by a
// wrong width, the reader would take that next record from the wrong place and 5 would not arrive.
TEST_P(PassOver, TheNextRecordIsStillRead) {
  std::int32_t value = 0;
  auto object = NewObject<TScripted>();
  object->define = [&](TPropertyList& list) { list.Add<TPropertyInt>(9, &value); };
  LoadBytes(*object,
            Root(71001).I32(2).Add(GetParam().record).Add(Rec(tcInt32, 9)).I32(5).U16(0xFFFF));
  EXPECT_EQ(5, value);
  // Exactly one applied record proves that the passed-over one never reached a property, which
  // matters most for the rows that share code 9.
  ASSERT_EQ(1u, object->applied.size());
  EXPECT_EQ(9u, object->applied[0].code);
  EXPECT_EQ(static_cast<std::uint32_t>(tcInt32), object->applied[0].type);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PassOver, ::testing::ValuesIn(kPassOver),
                         [](const auto& p) { return TestName(p.param.name); });

TEST(WideStrings, AnOddByteCountIsReadWholeWithoutItsStrayByte) {
  std::string wide = "unchanged";
  std::int32_t value = 0;
  auto object = NewObject<TScripted>();
  object->define = [&](TPropertyList& list) {
    list.Add<TPropertyWideString>(10, &wide);
    list.Add<TPropertyInt>(9, &value);
  };
  // Seven bytes hold the 16-bit units A, B and a terminator, plus the stray 0x7F. The stray byte
  // must be consumed though it is not part of the text; otherwise the int32 record would be read
  // one byte too early. The explicit length keeps the zero bytes in the string.
  LoadBytes(*object, Root(71001)
                         .I32(2)
                         .Add(Rec(tcWideString, 10))
                         .I32(7)
                         .Text(std::string("A\0B\0\0\0\x7F", 7))
                         .Add(Rec(tcInt32, 9))
                         .I32(5)
                         .U16(0xFFFF));
  EXPECT_EQ("AB", wide);
  EXPECT_EQ(5, value);
}

// ---- a project file cut at every offset
TEST(Truncation, AProjectCutAnywhereFailsCleanlyAndChangesNothing) {
  auto saved = NewObject<TKV_Project>();
  saved->SetName("Съёмка");
  for (int l = 0; l < 2; ++l) {
    auto* layer = static_cast<TKV_DxfLayer*>(saved->AddNew());
    layer->SetName("L" + std::to_string(l));
    auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
    file->SetFileName("/data/точки" + std::to_string(l) + ".txt");
  }
  const std::string bytes = SaveBytes(*saved);

  auto document = NewObject<TKV_Project>();
  document->SetName("open document");
  TMObject* layer = document->AddNew();
  layer->SetName("kept layer");
  const std::string before = SaveBytes(*document);
  // SaveBytes has just cleared the flag; it is set again so that the loop can see a failed load
  // clearing it.
  document->SetModified(true);

  // Runs from the empty stream to one byte short of the whole; the complete file is loaded after
  // the loop.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    try {
      LoadBytes(*document, bytes.substr(0, size));
      ADD_FAILURE() << "a cut file loaded";
    } catch (const ERWError&) {
    } catch (const EReadError&) {
    }
    // Fatal checks stop at the first bad offset, which SCOPED_TRACE prints, and keep Item(0) from
    // being asked of an empty list.
    ASSERT_EQ(1, document->Count());
    ASSERT_EQ(layer, document->Item(0)) << "the same child object";
    ASSERT_TRUE(document->GetModified());
  }
  // Kept out of the loop because saving clears the modified flag that each pass checks.
  EXPECT_EQ(Hex(before), Hex(SaveBytes(*document)));
  // The same document must still accept the complete file after all the failures, and give back
  // identical bytes.
  LoadBytes(*document, bytes);
  EXPECT_EQ(Hex(bytes), Hex(SaveBytes(*document)));
}

}  // namespace
