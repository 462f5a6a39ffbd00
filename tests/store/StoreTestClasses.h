// Small classes for the recorder tests, and helpers that build and show byte strings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Extended.h"
#include "model/MObject.h"
#include "points/KV_Project.h"

namespace korvel::test {

// ---- bytes
// Builds byte strings field by field, little-endian.
class Bytes {
 public:
  Bytes() = default;
  Bytes(std::initializer_list<int> bytes) {
    for (int b : bytes)
      s_ += static_cast<char>(b);
  }
  Bytes& U8(std::uint8_t v) { return Raw(&v, 1); }
  Bytes& U16(std::uint16_t v) { return Raw(&v, 2); }
  Bytes& U32(std::uint32_t v) { return Raw(&v, 4); }
  Bytes& I32(std::int32_t v) { return Raw(&v, 4); }
  Bytes& Text(std::string_view text) { return Raw(text.data(), text.size()); }
  Bytes& Add(const Bytes& more) { return Text(more.s_); }
  Bytes& Raw(const void* data, std::size_t size) {
    s_.append(static_cast<const char*>(data), size);
    return *this;
  }
  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }  // NOLINT(google-explicit-constructor)

 private:
  std::string s_;
};

// "53 4F 01 00 ..." for readable failures.
std::string Hex(std::string_view bytes);

// A test name made of the letters and digits of a case name ("a b" -> "a_b").
std::string TestName(std::string_view caseName);

// The bytes SaveToStream writes for the object.
std::string SaveBytes(TBObject& object);
// LoadFromStream from the bytes.
void LoadBytes(TBObject& object, const std::string& bytes);

// The tool's project as the store tests save it: two layers of two point files, and every
// property of the project, its layers and point files with a value other than its default.
std::unique_ptr<TKV_Project> SampleProject();

// Property codes of the test classes.
inline constexpr std::uint32_t pcTestValue = 66001;
inline constexpr std::uint32_t pcTestPart = 66002;
inline constexpr std::uint32_t pcTestExtra = 66003;

// ---- a root-branch object whose descriptors the test gives
// Lists exactly the descriptors `define` makes (no GUID), and keeps a copy of every
// descriptor the loader applied.
class TScripted : public TBObject {
  KORVEL_CLASS(TScripted, TBObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71001; }
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  void ApplyProperty(TPropertyItem& item) override;

  struct Applied {
    std::uint32_t code;
    std::uint32_t type;
    std::array<std::uint8_t, 16> value;
    std::string string;
    std::string wide;
    std::vector<std::uint8_t> blob;
  };
  std::function<void(TPropertyList&)> define;
  std::vector<Applied> applied;
  std::vector<std::uint16_t> modes;
};

// ---- managed objects with children, sub-item lists and object-valued properties
// A managed object with an int32 property.
class TStoreItem : public TMObject {
  KORVEL_CLASS(TStoreItem, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71010; }
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  void AssignFields(TBObject* source) override {
    inherited::AssignFields(source);
    if (auto* item = As<TStoreItem>(source)) value = item->value;
  }
  std::int32_t value = 0;
};

// A list of TStoreItem.
class TStoreList : public TMObjectList {
  KORVEL_CLASS(TStoreList, TMObjectList)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71011; }

 protected:
  void Create(TBObject* owner) override;
};

// A list without an item class whose children are TStoreItem or TStoreList by code.
class TStoreMixedList : public TMObjectList {
  KORVEL_CLASS(TStoreMixedList, TMObjectList)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71012; }

 protected:
  void Create(TBObject* owner) override;
};

// A list the recorders do not store when it is a sub-item list.
class TStoreUnstoredList : public TStoreList {
  KORVEL_CLASS(TStoreUnstoredList, TStoreList)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71014; }
  bool IsStored() const override { return false; }
};

// An object with three sub-item lists: a TStoreList, a TStoreUnstoredList and a
// TStoreMixedList, in this order.
class TStoreWithSubLists : public TMObject {
  KORVEL_CLASS(TStoreWithSubLists, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71013; }
  TStoreList* Plain() { return static_cast<TStoreList*>(SubItemLists()->Item(0)); }
  TStoreList* Unstored() { return static_cast<TStoreList*>(SubItemLists()->Item(1)); }
  TStoreMixedList* Mixed() { return static_cast<TStoreMixedList*>(SubItemLists()->Item(2)); }

 protected:
  void Create(TBObject* owner) override;
};

// An object that takes no sub-item lists and stores its visibility.
class TStoreNoSubLists : public TMObject {
  KORVEL_CLASS(TStoreNoSubLists, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71019; }
  static bool UsesSubItemLists(TMObjectClass) { return false; }
  bool StoresVisible() const override { return true; }
};

// An object with two object-valued properties: pcTestPart always holds `part` (made in
// the constructor); pcTestExtra holds `extra` when there is one, else no object.
class TStoreHolder : public TMObject {
  KORVEL_CLASS(TStoreHolder, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71015; }
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  // pcTestExtra: takes a copy (same identity) of the object the descriptor holds, or none.
  void ApplyProperty(TPropertyItem& item) override;
  std::unique_ptr<TStoreItem> part;
  std::unique_ptr<TBObject> extra;

 protected:
  void Create(TBObject* owner) override;
};

// Light objects: an item with an int32 property and a list that makes items by code.
class TStoreLight : public TAObject {
  KORVEL_CLASS(TStoreLight, TAObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71016; }
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  std::int32_t value = 0;
};

class TStoreLightList : public TAObjectList {
  KORVEL_CLASS(TStoreLightList, TAObjectList)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71017; }

 protected:
  void Create(TBObject* owner) override;
};

// Fails while its properties are listed for a binary or registry save when `failSave` is
// set.
class TStoreFailing : public TStoreItem {
  KORVEL_CLASS(TStoreFailing, TStoreItem)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71020; }
  static inline bool failSave = false;
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
};

// A list whose children may be TStoreItem or TStoreFailing.
class TStoreFailingList : public TMObjectList {
  KORVEL_CLASS(TStoreFailingList, TMObjectList)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71021; }

 protected:
  void Create(TBObject* owner) override;
};

// ---- every kind the binary format encodes, with fields of their own
class TStoreAllKinds : public TMObject {
  KORVEL_CLASS(TStoreAllKinds, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 71018; }
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  void ApplyProperty(TPropertyItem& item) override;

  // Fixed-size kinds without a typed descriptor travel in untyped ones.
  std::uint8_t byteValue = 0;
  std::int8_t int8Value = 0;
  std::uint16_t wordValue = 0;
  std::int16_t int16Value = 0;
  std::int64_t int64Value = 0;
  float singleValue = 0;
  TExtended80 extendedValue{};
  std::int64_t currencyValue = 0;
  double dateTimeValue = 0;
  double dateValue = 0;
  double timeValue = 0;
  std::uint32_t colorValue = 0;
  char charValue = 0;
  char16_t wideCharValue = 0;
  std::uint32_t mcolorValue = 0;
  std::vector<std::uint8_t> blob;
  // Typed descriptors.
  std::uint32_t longWordValue = 0;
  std::int32_t int32Value = 0;
  double doubleValue = 0;
  std::string stringValue;
  std::string wideValue;
  bool booleanValue = false;
  TArrayInt ints;
  TArraySingle singles;
  TArrayDouble doubles;

 private:
  struct Fixed {
    std::uint32_t code;
    std::uint32_t type;
    void* field;
    std::size_t size;
  };
  std::vector<Fixed> FixedFields();
};

}  // namespace korvel::test
