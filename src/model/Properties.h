// Property descriptors: how an object lists its persistent and editable properties.
// A descriptor carries a property code (which property), a type code (what kind of value),
// a name, a title, display hints and a value; the typed descriptors are bound to the
// object's variable and, optionally, to accessor functions.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Guid.h"
#include "model/BObject.h"
#include "model/MTypes.h"
#include "model/ValueTypes.h"

namespace korvel {

// ---- Property codes of the framework
inline constexpr std::uint32_t pcObjectID = 1;
inline constexpr std::uint32_t pcGUID = 2;
inline constexpr std::uint32_t pcName = 3;
inline constexpr std::uint32_t pcComment = 4;
inline constexpr std::uint32_t pcVisible = 5;
inline constexpr std::uint32_t pcFileName = 6;
inline constexpr std::uint32_t pcActive = 7;
inline constexpr std::uint32_t pcFlags = 8;
inline constexpr std::uint32_t pcCount = 9;
inline constexpr std::uint32_t pcArrayInt = 10;
inline constexpr std::uint32_t pcArraySingle = 11;
inline constexpr std::uint32_t pcArrayDouble = 12;
inline constexpr std::uint32_t pcLineWidth = 100;
inline constexpr std::uint32_t pcColor = 101;
inline constexpr std::uint32_t pcScale = 102;
inline constexpr std::uint32_t pcLogin = 103;
inline constexpr std::uint32_t pcPassword = 104;
inline constexpr std::uint32_t pcSize = 105;
inline constexpr std::uint32_t pcWidth = 106;
inline constexpr std::uint32_t pcHeight = 107;
inline constexpr std::uint32_t pcFont = 109;
inline constexpr std::uint32_t pcUserCode = 65536;

// ---- Registries of property-code callbacks
// Each callback answers for the codes it knows and the neutral value (empty, 0, 2, 0, 52)
// for the others, so that later callbacks are asked. The framework's callbacks are
// registered first, before any other.
using TPropNameFunc = std::string (*)(std::uint32_t code);
using TPropTitleFunc = std::string (*)(std::uint32_t code);
using TPropTextAlign = std::int32_t (*)(std::uint32_t code);
using TPropInt = std::int32_t (*)(std::uint32_t code);

void RegisterPropName(TPropNameFunc callback);
// Whether the callback is in the names registry (registered and not emptied since).
bool PropNameRegistered(TPropNameFunc callback);
void RegisterPropTitle(TPropTitleFunc callback);
// Whether the callback is in the titles registry (registered and not emptied since).
bool PropTitleRegistered(TPropTitleFunc callback);
void RegisterPropTitleAlign(TPropTextAlign callback);
void RegisterPropHeaderAlign(TPropTextAlign callback);
void RegisterPropValueAlign(TPropTextAlign callback);
void RegisterPropWidth(TPropInt callback);
// Empties the six registries and registers the framework's callbacks again.
void ResetPropertyRegistries();

std::string PropertyName(std::uint32_t code);  // none: "unknow property"
// A name of the code that no language changes, for reports that scripts read: "Visible",
// "FileName", ... for the framework's codes (whose names are texts of the interface), else
// PropertyName ("SwapXY").
std::string PropertyKey(std::uint32_t code);
std::string PropertyTitle(std::uint32_t code);  // none: "неизвестное свойство"
std::int32_t PropertyTitleAlignment(std::uint32_t code);  // 0 left, 1 right, 2 centre
std::int32_t PropertyHeaderAlignment(std::uint32_t code);
std::int32_t PropertyValueAlignment(std::uint32_t code);
std::int32_t PropertyWidth(std::uint32_t code);  // pixels

// The name of a type code ("int32", "wide string", ...), else "unknow type".
std::string TypeName(std::uint32_t typeCode);

class TPropertyList;

// An untyped descriptor; the base of the typed ones.
class TPropertyItem {
 public:
  TPropertyItem(std::uint32_t typeCode, std::uint32_t code, std::string_view name = {},
                std::string_view title = {});
  virtual ~TPropertyItem();
  TPropertyItem(const TPropertyItem&) = delete;
  TPropertyItem& operator=(const TPropertyItem&) = delete;

  std::string StringValue;  // value of type 19
  std::string WideValue;    // value of type 20 (UTF-8 in memory)
  std::uint32_t TypeCode;
  std::array<std::uint8_t, 16> Value{};  // every other value, little-endian from its start
  std::uint32_t Code;
  std::string Name;      // identifier (names registry values and keys)
  std::string TypeName;  // TypeName(TypeCode)
  std::string Title;     // caption shown to the user
  bool ReadOnly = false;
  std::int32_t TitleAlignment = 0;
  std::int32_t HeaderAlignment = 2;
  std::int32_t ValueAlignment = 0;
  std::unique_ptr<TPropertyList> SubProperties;  // object types only
  bool Expanded = false;
  std::int32_t Level = 0;
  // The size and block of a BLOB value (type 32).
  std::vector<std::uint8_t> Blob;

  // The value in the user's text form of its type (ValueType(TypeCode).Text).
  virtual std::string GetAsText() const;
  // Parses the text into the value by the rule of its type (ValueType(TypeCode).Parse);
  // EConvertError (value unchanged) when it does not parse; nothing for a type without a rule.
  virtual void SetAsText(std::string_view text);
  // Object types: empties SubProperties and lets the held object define them.
  virtual void FillSubProperties(std::uint16_t mode, std::int32_t parameter);
  // The held object takes back each sub-descriptor.
  virtual void ApplySubProperties();
  // Reads the bound value into the descriptor (typed descriptors); sub-descriptors for
  // untyped object descriptors.
  virtual void Fetch();
  // Writes the value back (typed descriptors); sub-descriptors for untyped object ones.
  virtual void Apply();

  std::string ValueText() const;
  void SetValueText(std::string_view text);
  bool IsExpandable() const { return IsObjectType(TypeCode); }
  bool IsCustomType() const { return TypeCode >= tcFirstCustom && TypeCode <= tcLastCustom; }

  // Object types: the held object, or none.
  TBObject* ObjectValue() const;
  // Holds the object (a reference; an object already held copies its contents instead).
  // None clears the reference and makes the type code 2052.
  void SetObject(TBObject* object);
  // Holds an object that the descriptor owns from now on (made by a loader or a copy).
  void SetOwnedObject(std::unique_ptr<TBObject> object);
  // Takes the value of a descriptor of the same type code (EConvertError otherwise).
  void AssignValue(const TPropertyItem& source);
  // A new untyped descriptor with the same type, code, texts, raw value bytes and hints;
  // strings, sub-descriptors and bindings are not copied.
  std::unique_ptr<TPropertyItem> CopyDescriptor() const;
  // Typed descriptors: the bound value read as a 32-bit integer without touching Value.
  virtual std::int32_t IntValue() const;

  // Raw access to the value bytes.
  template <class V>
  V Get() const {
    static_assert(sizeof(V) <= 16);
    if constexpr (std::is_same_v<V, bool>) return Value[0] != 0;  // any non-zero byte is true
    V v;
    std::memcpy(&v, Value.data(), sizeof(V));
    return v;
  }
  template <class V>
  void Set(const V& v) {
    static_assert(sizeof(V) <= 16);
    Value.fill(0);
    std::memcpy(Value.data(), &v, sizeof(V));
  }

 private:
  std::unique_ptr<TBObject> ownedObject_;
};

// A descriptor bound to one variable of type V (or to its accessors).
template <class V, std::uint32_t TC>
class TPropertyTyped : public TPropertyItem {
 public:
  using ValueType = V;
  using SetterFunc = std::function<void(const V&)>;
  using GetterFunc = std::function<V()>;

  TPropertyTyped(std::uint32_t code, V* binding, std::string_view name, std::string_view title,
                 SetterFunc setter, GetterFunc getter)
      : TPropertyItem(TC, code, name, title),
        Binding(binding),
        Setter(std::move(setter)),
        Getter(std::move(getter)) {}

  V* Binding;
  SetterFunc Setter;
  GetterFunc Getter;

  // The value as the bound object has it: the getter's answer, else the bound variable.
  V Read() const { return Getter ? Getter() : Binding ? *Binding : V{}; }

  void Fetch() override {
    if (!Getter && !Binding) return;
    Store(Read());
  }
  void Apply() override {
    const V v = Load();
    if (Setter)
      Setter(v);
    else if (Binding)
      *Binding = v;
  }
  std::int32_t IntValue() const override {
    if constexpr (std::is_arithmetic_v<V>) {
      return static_cast<std::int32_t>(Read());
    } else {
      return 0;
    }
  }

  // The descriptor's own value.
  V Load() const {
    if constexpr (TC == tcString) {
      return GetAsText();
    } else if constexpr (TC == tcWideString) {
      return ValueText();
    } else {
      return Get<V>();
    }
  }
  void Store(const V& v) {
    if constexpr (TC == tcString) {
      SetAsText(v);
    } else if constexpr (TC == tcWideString) {
      SetValueText(v);
    } else {
      Set<V>(v);
    }
  }
};

using TPropertyInt = TPropertyTyped<std::int32_t, tcInt32>;
using TPropertyBoolean = TPropertyTyped<bool, tcBoolean>;
using TPropertyLongWord = TPropertyTyped<std::uint32_t, tcLongWord>;
using TPropertyDouble = TPropertyTyped<double, tcDouble>;
using TPropertyDate = TPropertyTyped<double, tcDate>;  // a TDateTime whose time is not shown
using TPropertyGUID = TPropertyTyped<TGUID, tcGUID>;
using TPropertyString = TPropertyTyped<std::string, tcString>;
using TPropertyWideString = TPropertyTyped<std::string, tcWideString>;

// A descriptor bound to a dynamic array (types 36 to 38). The value is the bound array
// itself: the recorders write it from Binding and read it into Binding; the descriptor
// keeps no copy, and Fetch and Apply have nothing to do.
template <class A, std::uint32_t TC>
class TPropertyArray : public TPropertyItem {
 public:
  using ArrayType = A;
  TPropertyArray(std::uint32_t code, A* binding, std::string_view name = {},
                 std::string_view title = {})
      : TPropertyItem(TC, code, name, title), Binding(binding) {}

  A* Binding;
};

using TPropertyArrayInt = TPropertyArray<TArrayInt, tcArrayInt>;
using TPropertyArraySingle = TPropertyArray<TArraySingle, tcArraySingle>;
using TPropertyArrayDouble = TPropertyArray<TArrayDouble, tcArrayDouble>;

// An owning ordered list of descriptors.
class TPropertyList {
 public:
  TPropertyList() = default;
  TPropertyList(const TPropertyList&) = delete;
  TPropertyList& operator=(const TPropertyList&) = delete;

  std::size_t Count() const { return items_.size(); }
  TPropertyItem& Item(std::size_t index) const { return *items_[index]; }
  // The first descriptor with that property code, or none.
  TPropertyItem* FindByCode(std::uint32_t code) const;
  void FetchAll();
  void ApplyAll();
  // Flag 1: appends copies of the other list's descriptors whose codes this list lacks.
  void MergeFrom(const TPropertyList& other, int flag);
  void Clear() { items_.clear(); }

  // Appends a descriptor and returns it.
  template <class P>
  P* Add(std::unique_ptr<P> item) {
    P* raw = item.get();
    items_.push_back(std::move(item));
    return raw;
  }

  // The builder of every typed descriptor class P (TPropertyInt, TPropertyBoolean,
  // TPropertyLongWord, TPropertyDouble, TPropertyDate, TPropertyString, TPropertyWideString,
  // TPropertyGUID): a descriptor bound to `binding` (may be none, then only the accessors
  // serve) and to the accessors (each may be absent); empty name and title come from the
  // registries. It fetches the value once, appends the descriptor and returns it.
  template <class P>
  requires requires { typename P::SetterFunc; }
  P* Add(std::uint32_t code, typename P::ValueType* binding, std::string_view name = {},
         std::string_view title = {}, typename P::SetterFunc setter = {},
         typename P::GetterFunc getter = {}) {
    auto item =
        std::make_unique<P>(code, binding, name, title, std::move(setter), std::move(getter));
    item->Fetch();
    return Add(std::move(item));
  }
  // The builders under the names the framework gives them, one per descriptor class.
#define KORVEL_NAMED_BUILDER(NAME, CLASS)                                                \
  CLASS* NAME(std::uint32_t code, CLASS::ValueType* binding, std::string_view name = {}, \
              std::string_view title = {}, CLASS::SetterFunc setter = {},                \
              CLASS::GetterFunc getter = {}) {                                           \
    return Add<CLASS>(code, binding, name, title, std::move(setter), std::move(getter)); \
  }
  KORVEL_NAMED_BUILDER(AddBoolean, TPropertyBoolean)
  KORVEL_NAMED_BUILDER(AddLongWord, TPropertyLongWord)
  KORVEL_NAMED_BUILDER(AddInt, TPropertyInt)
  KORVEL_NAMED_BUILDER(AddDouble, TPropertyDouble)
  KORVEL_NAMED_BUILDER(AddString, TPropertyString)
  KORVEL_NAMED_BUILDER(AddWideString, TPropertyWideString)
  KORVEL_NAMED_BUILDER(AddGUID, TPropertyGUID)
#undef KORVEL_NAMED_BUILDER
  // A wide-string property with no variable behind it: only its accessors serve.
  TPropertyWideString* AddWideString(std::uint32_t code, TPropertyWideString::GetterFunc getter,
                                     TPropertyWideString::SetterFunc setter,
                                     std::string_view name = {}, std::string_view title = {}) {
    return Add<TPropertyWideString>(code, nullptr, name, title, std::move(setter),
                                    std::move(getter));
  }
  // The builder of the array descriptors (TPropertyArrayInt, TPropertyArraySingle,
  // TPropertyArrayDouble), bound to the object's array.
  template <class P>
  requires requires { typename P::ArrayType; }
  P* Add(std::uint32_t code, typename P::ArrayType* binding, std::string_view name = {},
         std::string_view title = {}) {
    return Add(std::make_unique<P>(code, binding, name, title));
  }

 private:
  std::vector<std::unique_ptr<TPropertyItem>> items_;
};

}  // namespace korvel
