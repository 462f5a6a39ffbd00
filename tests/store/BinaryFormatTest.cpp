// The binary format byte for byte: the encoding of every kind of value, the shape of
// bodies and sections, and the start of a project file. Each encoding is also read back.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "StoreTestClasses.h"
#include "points/KV_Data.h"
#include "store/MReaders.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// The root record of a TScripted whose only property record is `record`.
std::string ScriptedRecord(const std::string& record) {
  // 71001 is 0x11559, stored low byte first as 59 15 01 00. The count of 1, the record with no
  // length before it, and the end mark FF FF follow.
  return Bytes{0x53, 0x4F}.U32(71001).I32(1).Text(record).U16(0xFFFF);
}

// The type is the code expected in the stream. It can differ from the one given to the descriptor:
// an object type with no object is stored as tcNoObject.
struct EncodingCase {
  const char* name;
  std::uint32_t type;                          // type code of the record
  std::function<void(TPropertyList&)> define;  // one descriptor with property code 9
  Bytes value;                                 // the bytes after the two codes
};
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

// The list owns the new item; the returned pointer is only for filling in its value. No variable
// is bound to it, unlike the items made with TPropertyInt.
TPropertyItem* Untyped(TPropertyList& list, std::uint32_t type) {
  return list.Add(std::make_unique<TPropertyItem>(type, 9));
}

template <class V>
std::function<void(TPropertyList&)> Fixed(std::uint32_t type, V value) {
  // Captures by copy, because the function is kept in the table and runs several times after this
  // call has returned: for saving, for the reference list and for loading.
  return [=](TPropertyList& list) { Untyped(list, type)->Set<V>(value); };
}

// The count before the bytes includes the closing zero, so "ab" gives 3 and then three bytes. The
// empty string is the exception: a count of 1 with no byte after it.
std::function<void(TPropertyList&)> String(std::string text) {
  return [=](TPropertyList& list) { Untyped(list, tcString)->StringValue = text; };
}

// Takes UTF-8 and is stored as UTF-16, with a count in bytes that includes the two-byte zero. "Жa"
// gives 2 + 2 + 2 = 6; the empty string writes the count 2 and nothing more.
std::function<void(TPropertyList&)> Wide(std::string text) {
  return [=](TPropertyList& list) { Untyped(list, tcWideString)->WideValue = text; };
}

// The count is the exact number of bytes with no closing zero, so {1, 2, 0, 3} gives 4 and an
// empty BLOB just a count of 0.
std::function<void(TPropertyList&)> Blob(std::vector<std::uint8_t> blob) {
  return [=](TPropertyList& list) { Untyped(list, tcBLOB)->Blob = blob; };
}

// Every byte differs, so the order shows: the first three fields are stored low byte first, while
// the eight bytes of Data4 keep their order.
TGUID SampleGUID() {
  TGUID g;
  g.Data1 = 0x01020304;
  g.Data2 = 0x0506;
  g.Data3 = 0x0708;
  g.Data4 = {9, 10, 11, 12, 13, 14, 15, 16};
  return g;
}

// Numbers are stored low byte first, for instance 12345 = 0x3039 as 39 30 and -5 as FB FF FF FF.
// Rows with an empty value expect the type and property codes alone. A change to an expected value
// here means that existing files would be read differently.
const EncodingCase kEncodings[] = {
    {"byte", tcByte, Fixed<std::uint8_t>(tcByte, 0xAB), {0xAB}},
    {"int8", tcInt8, Fixed<std::int8_t>(tcInt8, -2), {0xFE}},
    {"word", tcWord, Fixed<std::uint16_t>(tcWord, 0x1234), {0x34, 0x12}},
    {"int16", tcInt16, Fixed<std::int16_t>(tcInt16, -2), {0xFE, 0xFF}},
    {"longword",
     tcLongWord,
     Fixed<std::uint32_t>(tcLongWord, 0xDEADBEEF),
     {0xEF, 0xBE, 0xAD, 0xDE}},
    {"int32", tcInt32, Fixed<std::int32_t>(tcInt32, -5), {0xFB, 0xFF, 0xFF, 0xFF}},
    {"int64", tcInt64, Fixed<std::int64_t>(tcInt64, 0x0102030405060708), {8, 7, 6, 5, 4, 3, 2, 1}},
    {"single", tcSingle, Fixed<float>(tcSingle, 1.5f), {0, 0, 0xC0, 0x3F}},
    {"double", tcDouble, Fixed<double>(tcDouble, -2.0), {0, 0, 0, 0, 0, 0, 0, 0xC0}},
    {"extended",
     tcExtended,
     Fixed<TExtended80>(tcExtended, TExtended80{1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}),
     {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
    {"currency",
     tcCurrency,
     Fixed<std::int64_t>(tcCurrency, 12345),
     {0x39, 0x30, 0, 0, 0, 0, 0, 0}},
    {"date-time", tcDateTime, Fixed<double>(tcDateTime, 2.5), {0, 0, 0, 0, 0, 0, 4, 0x40}},
    {"date", tcDate, Fixed<double>(tcDate, 1.0), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
    {"time", tcTime, Fixed<double>(tcTime, 0.5), {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
    {"color", tcColor, Fixed<std::uint32_t>(tcColor, 0x00112233), {0x33, 0x22, 0x11, 0}},
    {"char", tcChar, Fixed<char>(tcChar, 'A'), {0x41}},
    {"wide char", tcWideChar, Fixed<char16_t>(tcWideChar, u'Ж'), {0x16, 0x04}},
    {"empty string", tcString, String(""), {1, 0, 0, 0}},
    {"string", tcString, String("ab"), {3, 0, 0, 0, 'a', 'b', 0}},
    {"string kept as UTF-8", tcString, String("Ж"), {3, 0, 0, 0, 0xD0, 0x96, 0}},
    {"empty wide string", tcWideString, Wide(""), {2, 0, 0, 0}},
    {"wide string", tcWideString, Wide("Жa"), {6, 0, 0, 0, 0x16, 0x04, 'a', 0, 0, 0}},
    {"wide string with a surrogate pair",
     tcWideString,
     Wide("\xF0\x9F\x98\x80"),
     {6, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}},
    {"GUID",
     tcGUID,
     Fixed<TGUID>(tcGUID, SampleGUID()),
     {4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16}},
    {"boolean true", tcBoolean, Fixed<bool>(tcBoolean, true), {1}},
    {"boolean false", tcBoolean, Fixed<bool>(tcBoolean, false), {0}},
    {"BLOB", tcBLOB, Blob({1, 2, 0, 3}), {4, 0, 0, 0, 1, 2, 0, 3}},
    {"empty BLOB", tcBLOB, Blob({}), {0, 0, 0, 0}},
    {"MColor", tcMColor, Fixed<std::uint32_t>(tcMColor, 0x01020304), {4, 3, 2, 1}},
    {"ArrayInt",
     tcArrayInt,
     [](TPropertyList& list) {
       // The descriptor keeps the address of the array and is used after this function returns, so
       // the array must be static. Its count is in elements, not bytes: 2 for the eight bytes that
       // follow.
       static TArrayInt ints{1, -1};
       list.Add<TPropertyArrayInt>(9, &ints);
     },
     {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"ArraySingle",
     tcArraySingle,
     [](TPropertyList& list) {
       static TArraySingle singles{1.5f};
       list.Add<TPropertyArraySingle>(9, &singles);
     },
     {1, 0, 0, 0, 0, 0, 0xC0, 0x3F}},
    {"empty ArrayDouble",
     tcArrayDouble,
     [](TPropertyList& list) {
       static TArrayDouble doubles;
       list.Add<TPropertyArrayDouble>(9, &doubles);
     },
     {0, 0, 0, 0}},
    {"array without a bound array", tcArrayInt, Fixed<std::int32_t>(tcArrayInt, 7), {0, 0, 0, 0}},
    {"custom kind", 200, Fixed<std::int32_t>(200, 7), {}},
    {"kind without an encoding", tcNothing, Fixed<std::int32_t>(tcNothing, 7), {}},
    {"type code 0", 0, Fixed<std::int32_t>(0, 7), {}},
    {"type code 40", 40, Fixed<std::int32_t>(40, 7), {}},
    {"type code 2048", tcObject, Fixed<std::int32_t>(tcObject, 7), {}},
    {"no object",
     tcNoObject,
     [](TPropertyList& list) { Untyped(list, tcObject)->SetObject(nullptr); },
     {}},
    {"object type without an object is stored as none",
     tcNoObject,
     [](TPropertyList& list) { Untyped(list, 71010); },
     {}},
};

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

// Saves an object with one descriptor, compares the bytes, then loads them into a second object
// and compares what was applied with a fresh copy of the descriptor.
TEST_P(Encoding, IsWrittenByteForByteAndReadBack) {
  const EncodingCase& c = GetParam();
  auto saved = NewObject<TScripted>();
  saved->define = c.define;
  const std::string expected = ScriptedRecord(Bytes().U32(c.type).U32(9).Add(c.value));
  const std::string bytes = SaveBytes(*saved);
  // Stops here on a difference, since reading back wrong bytes would say nothing more.
  ASSERT_EQ(Hex(expected), Hex(bytes));

  auto loaded = NewObject<TScripted>();
  TPropertyList descriptors;
  // Runs the same definition once more to get the original values, independent of both the saved
  // and the loaded object.
  c.define(descriptors);
  loaded->define = [&c](TPropertyList& list) { c.define(list); };
  LoadBytes(*loaded, bytes);
  if (c.type >= tcFirstCustom && c.type <= tcObject) {
    EXPECT_TRUE(loaded->applied.empty()) << "a kind that is not stored is not applied";
    return;
  }
  // One record in the stream must be applied exactly once.
  ASSERT_EQ(1u, loaded->applied.size());
  const auto& applied = loaded->applied[0];
  const TPropertyItem& original = descriptors.Item(0);
  // Compared with the code in the stream and not with the descriptor's own, which differs in the
  // rows without an object.
  EXPECT_EQ(c.type, applied.type);
  EXPECT_EQ(original.StringValue, applied.string);
  EXPECT_EQ(original.WideValue, applied.wide);
  EXPECT_EQ(original.Blob, applied.blob);
  // The rows without an object set no plain value, so there is nothing to compare.
  if (c.type != tcNoObject) {
    EXPECT_EQ(original.Value, applied.value);
  }
}

// Test names may hold only letters, digits and underscores, so the spaces and hyphens of the case
// names go through TestName. The results must stay unique.
INSTANTIATE_TEST_SUITE_P(EveryKind, Encoding, ::testing::ValuesIn(kEncodings),
                         [](const auto& p) { return TestName(p.param.name); });

TEST(BinaryFormat, BodiesOfTheSimplestObjects) {
  // One int32 record of property code 9 and value 5, and nothing else.
  std::int32_t five = 5;
  auto one = NewObject<TScripted>();
  one->define = [&](TPropertyList& list) { list.Add<TPropertyInt>(9, &five); };
  // After the marker and the class code come the count 1, the type 6, the property code 9, the
  // value 5 and the end mark.
  EXPECT_EQ(
      "53 4F 59 15 01 00 "
      "01 00 00 00 06 00 00 00 09 00 00 00 05 00 00 00 FF FF",
      Hex(SaveBytes(*one)));
  // The single entry also shows that one save asks for the property list just once.
  EXPECT_EQ(std::vector<std::uint16_t>{1}, one->modes) << "saving lists properties in mode 1";

  // No descriptors, no sub-item lists, no children.
  auto empty = NewObject<TScripted>();
  // The count of 0 is still written, and the end mark follows it at once.
  EXPECT_EQ("53 4F 59 15 01 00 00 00 00 00 FF FF", Hex(SaveBytes(*empty)));

  // A nested object body has no marker and no class code of its own.
  auto holder = NewObject<TScripted>();
  auto inner = NewObject<TScripted>();
  inner->define = [&](TPropertyList& list) { list.Add<TPropertyInt>(9, &five); };
  holder->define = [&](TPropertyList& list) { Untyped(list, tcObject)->SetObject(inner.get()); };
  // The class code of the inner object, 59 15 01 00, stands in the record's type field, followed
  // by property code 9. The inner body then starts directly with its own count. Of the two end
  // marks, the first closes the inner body and the second the outer one.
  EXPECT_EQ(
      "53 4F 59 15 01 00 01 00 00 00 59 15 01 00 09 00 00 00 "
      "01 00 00 00 06 00 00 00 09 00 00 00 05 00 00 00 FF FF FF FF",
      Hex(SaveBytes(*holder)));
}

TEST(BinaryFormat, SectionsOfManagedObjectsAndLists) {
  // The section mark is stored as 53 49, then a count of 0 and the end mark of the body.
  const std::string noLists = Bytes().U16(0x4953).I32(0).U16(0xFFFF);
  // A managed object whose class uses and saves sub-item lists always writes the section.
  auto item = NewObject<TStoreItem>();
  const std::string itemBytes = SaveBytes(*item);
  // Only the tail is compared, so the properties stored before it may change without breaking this
  // check.
  EXPECT_EQ(Hex(noLists), Hex(itemBytes.substr(itemBytes.size() - noLists.size())));

  auto plain = NewObject<TStoreNoSubLists>();
  const std::string plainBytes = SaveBytes(*plain);
  EXPECT_EQ("FF FF", Hex(plainBytes.substr(plainBytes.size() - 2)));
  // Searches the whole stream, so the section mark must not occur anywhere in it.
  EXPECT_EQ(std::string::npos, plainBytes.find(Bytes().U16(0x4953).str()));

  // A list: sub-item section, then the children; an empty list writes a count of 0.
  auto list = NewObject<TStoreList>();
  const std::string emptyList = SaveBytes(*list);
  // The empty sub-item section is followed by the mark 4F 4C of the children, their count of 0 and
  // the end mark.
  const std::string tail = Bytes().U16(0x4953).I32(0).U16(0x4C4F).I32(0).U16(0xFFFF);
  EXPECT_EQ(Hex(tail), Hex(emptyList.substr(emptyList.size() - tail.size())));

  // Stored sub-item lists only, each with its class code, in collection order.
  auto owner = NewObject<TStoreWithSubLists>();
  // Puts something into the unstored list, so its absence from the stream can't be put down to its
  // being empty.
  owner->Unstored()->AddNew();
  const std::string ownerBytes = SaveBytes(*owner);
  // The count covers the stored lists only, and the code of the first one follows it directly.
  const std::string header = Bytes().U16(0x4953).I32(2).U32(71011);
  const std::size_t at = ownerBytes.find(header);
  // The next search starts from this position, so it must be valid.
  ASSERT_NE(std::string::npos, at) << Hex(ownerBytes);
  // Searching after the header proves the order: 71012 has to come later than 71011.
  EXPECT_NE(std::string::npos, ownerBytes.find(Bytes().U32(71012).str(), at + header.size()));
  EXPECT_EQ(std::string::npos, ownerBytes.find(Bytes().U32(71014).str()));
}

TEST(BinaryFormat, AProjectFileBeginsWithTheMarkerAndTheProjectCode) {
  const auto path = std::filesystem::temp_directory_path() / "korvel-store-header.krv";
  auto project = NewObject<TKV_Project>();
  project->SaveToFile(path.string());
  // Binary mode keeps the bytes as they are; text mode on Windows would alter line ends.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The marker 53 4F is followed by the class code 0x00010001, low byte first.
  EXPECT_EQ("53 4F 01 00 01 00", Hex(bytes.substr(0, 6)));
  // The whole contents must match, so SaveToFile adds nothing of its own, and a second save of the
  // same project gives the same bytes.
  EXPECT_EQ(bytes, SaveBytes(*project)) << "a file holds what a stream gets";
  in.close();  // Windows removes no open file
  std::filesystem::remove(path);
}

}  // namespace
