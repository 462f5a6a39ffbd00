#include "store/RegRecorder.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Resources.h"
#include "base/Text.h"
#include "model/ManagedObject.h"
#include "model/ObjectList.h"
#include "model/Properties.h"
#include "platform/Registry.h"

namespace korvel {
namespace {

constexpr std::uint16_t kModeSave = 3;
constexpr std::uint16_t kModeLoad = 4;

// How this layout keeps a value: int32 as a DWORD value, every other fixed-size kind as a
// binary value of its width, strings and BLOBs as a binary value with a length value beside
// it; arrays and kinds without a value are not kept.
enum class TRegValue { DWord, Binary, String, WideString, Blob, None };

TRegValue RegValueOf(std::uint32_t type) {
  if (type == tcInt32) return TRegValue::DWord;
  switch (ValueTypeOf(type).Storage) {
    case TValueStorage::Fixed:
      return TRegValue::Binary;
    case TValueStorage::String:
      return TRegValue::String;
    case TValueStorage::WideString:
      return TRegValue::WideString;
    case TValueStorage::Blob:
      return TRegValue::Blob;
    default:
      return TRegValue::None;
  }
}

// A subkey of the open key, entered for the life of this object: the parent's path is
// remembered, the subkey opened by its absolute path, and on leaving (also on error) the
// parent is opened again, without creating it.
class TEnteredKey {
 public:
  TEnteredKey(TRegistry& registry, std::string_view name, bool canCreate)
      : registry_(registry), parent_(registry.CurrentPath()) {
    std::string path = parent_ == "\\" ? std::string() : parent_;
    path += '\\';
    path += name;
    opened_ = registry_.OpenKey(path, canCreate);
    path_ = std::move(path);
  }
  ~TEnteredKey() {
    // The parent begins the open key's path, so it is opened again without a look-up.
    try {
      if (registry_.OpenKey(parent_, false)) return;
    } catch (...) {  // NOLINT(bugprone-empty-catch): the next access reports the store's error
    }
    registry_.CloseKey();
  }
  TEnteredKey(const TEnteredKey&) = delete;
  TEnteredKey& operator=(const TEnteredKey&) = delete;

  bool Opened() const { return opened_; }
  const std::string& Path() const { return path_; }

 private:
  TRegistry& registry_;
  std::string parent_;
  std::string path_;
  bool opened_ = false;
};

// ---------------------------------------------------------------- writing
class TRegSaver {
 public:
  explicit TRegSaver(TRegistry& registry) : reg_(registry) {}

  void Root(TBObject& object) {
    reg_.WriteDWord("ClassCode", object.ClassType()->ClassCode());
    Body(object);
  }

 private:
  // Enters a subkey, creating it; a key that cannot be created fails the save here, so
  // that nothing meant for it lands in the parent.
  void InSubkey(std::string_view name, const std::function<void()>& work) {
    TEnteredKey key(reg_, name, true);
    if (!key.Opened()) throw ERWError(FormatRes(RS::rsesreaderregnokey, key.Path()));
    work();
  }

  void Body(TBObject& x) {
    TPropertyList properties;
    x.DefineProperties(kModeSave, 0, properties);
    reg_.WriteInteger("PropCount", static_cast<std::int32_t>(properties.Count()));
    for (std::size_t i = 0; i < properties.Count(); ++i)
      Record(i, properties.Item(i));

    if (TakesSubItemLists(&x, true)) {
      const TMSubItemList* lists = static_cast<TMObject&>(x).ExistingSubItemLists();
      reg_.WriteInteger("SubItemsCount",
                        static_cast<std::int32_t>(lists ? lists->StoredCount() : 0));
      std::size_t k = 0;
      for (std::size_t i = 0; lists && i < lists->Count(); ++i) {
        TMObject* list = lists->Item(i);
        auto* objectList = As<TMObjectList>(list);
        if (objectList && !objectList->IsStored()) continue;
        InSubkey(Numbered("SubItems", k++), [&] {
          reg_.WriteDWord("ClassCode", list->ClassType()->ClassCode());
          Body(*list);
        });
      }
    }
    if (IsObjectList(&x)) {
      const std::int32_t count = ChildCount(x);
      reg_.WriteInteger("ItemCount", count);
      for (std::int32_t i = 0; i < count; ++i) {
        TBObject& child = *ChildAt(x, i);
        InSubkey(Numbered("Item", static_cast<std::size_t>(i)), [&] {
          reg_.WriteDWord("ClassCode", child.ClassType()->ClassCode());
          Body(child);
        });
      }
    }
  }

  void Record(std::size_t i, TPropertyItem& item) {
    const std::uint32_t type = StoredTypeCode(item);
    const std::string& name = item.Name;
    reg_.WriteDWord(Numbered("TypeCode", i), type);
    reg_.WriteDWord(Numbered("PropCode", i), item.Code);
    reg_.WriteString(Numbered("PropName", i), name);
    if (IsObjectType(type)) {
      if (TBObject* held = item.ObjectValue()) InSubkey(name, [&] { Body(*held); });
      return;
    }
    if (CarriesNothing(type)) return;
    switch (RegValueOf(type)) {
      case TRegValue::DWord:
        reg_.WriteInteger(name, item.Get<std::int32_t>());
        break;
      case TRegValue::Binary:
        reg_.WriteBinaryData(
            name, std::span<const std::uint8_t>(item.Value.data(), ValueTypeOf(type).Width));
        break;
      case TRegValue::String: {
        const std::string& s = item.StringValue;
        reg_.WriteInteger(name + "Len", static_cast<std::int32_t>(s.size() + 1));
        if (!s.empty())
          reg_.WriteBinaryData(
              name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.c_str()),
                                                  s.size() + 1));  // with its zero byte
        break;
      }
      case TRegValue::WideString: {
        const std::u16string units = Utf8ToUtf16(item.WideValue);
        reg_.WriteInteger(name + "Len", static_cast<std::int32_t>((units.size() + 1) * 2));
        if (!units.empty())
          reg_.WriteBinaryData(name, std::span<const std::uint8_t>(
                                         reinterpret_cast<const std::uint8_t*>(units.c_str()),
                                         (units.size() + 1) * 2));  // with its zero unit
        break;
      }
      case TRegValue::Blob:
        reg_.WriteInteger(name + "Size", static_cast<std::int32_t>(item.Blob.size()));
        reg_.WriteBinaryData(name, item.Blob);
        break;
      case TRegValue::None:
        break;  // arrays and kinds without a value: nothing
    }
  }

  TRegistry& reg_;
};

// ---------------------------------------------------------------- reading
class TRegLoader {
 public:
  explicit TRegLoader(TRegistry& registry) : reg_(registry) {}

  void Root(TBObject& object) {
    const std::uint32_t code = reg_.ReadDWord("ClassCode");
    const std::uint32_t own = object.ClassType()->ClassCode();
    if (code != own)
      throw ERWError(FormatRes(RS::rsesreaderbadloadobjcode, object.ClassName(), own,
                               static_cast<std::int32_t>(code)));
    Body(object);
  }

 private:
  void Body(TBObject& x) {
    TPropertyList properties;
    x.DefineProperties(kModeLoad, 0, properties);
    const std::int32_t count = reg_.ReadInteger("PropCount");
    for (std::int32_t i = 0; i < count; ++i)
      Record(static_cast<std::size_t>(i), x, properties);
    x.ApplyProperties(properties);

    if (TakesSubItemLists(&x, true)) {
      const std::int32_t lists = reg_.ReadInteger("SubItemsCount");
      for (std::int32_t k = 0; k < lists; ++k) {
        TEnteredKey key(reg_, Numbered("SubItems", static_cast<std::size_t>(k)), false);
        if (!key.Opened()) continue;
        const std::uint32_t code = reg_.ReadDWord("ClassCode");
        const TMSubItemList* own = static_cast<TMObject&>(x).ExistingSubItemLists();
        if (TMObject* list = own ? own->FindByClassCode(code) : nullptr) Body(*list);
      }
    }
    if (IsObjectList(&x)) {
      const std::int32_t children = reg_.ReadInteger("ItemCount");
      for (std::int32_t i = 0; i < children; ++i) {
        TEnteredKey key(reg_, Numbered("Item", static_cast<std::size_t>(i)), true);
        const std::uint32_t code = reg_.ReadDWord("ClassCode");
        Body(AddChildForRecord(x, code));
      }
    }
    x.SetModified(false);
  }

  void Record(std::size_t i, TBObject& x, TPropertyList& properties) {
    const std::uint32_t type = reg_.ReadDWord(Numbered("TypeCode", i));
    const std::uint32_t code = reg_.ReadDWord(Numbered("PropCode", i));
    const std::string name = reg_.ReadString(Numbered("PropName", i));
    TPropertyItem* item = properties.FindByCode(code);
    if (IsObjectType(type)) {
      LoadObjectRecord(x, item, type, [&](TBObject& held) {
        TEnteredKey key(reg_, name, false);
        if (key.Opened()) Body(held);
      });
      return;
    }
    if (CarriesNothing(type)) return;
    TPropertyItem scratch(type, code, name);
    Value(name, scratch);
    if (item && item->TypeCode == type) item->AssignValue(scratch);
  }

  void Value(const std::string& name, TPropertyItem& scratch) {
    switch (RegValueOf(scratch.TypeCode)) {
      case TRegValue::DWord:
        scratch.Set(reg_.ReadInteger(name));
        return;
      case TRegValue::Binary:
        reg_.ReadBinaryData(name, std::span<std::uint8_t>(scratch.Value.data(),
                                                          ValueTypeOf(scratch.TypeCode).Width));
        return;
      case TRegValue::String: {
        const std::int32_t length = reg_.ReadInteger(name + "Len");
        if (length < 2) return;
        const std::vector<std::uint8_t> bytes = Block(name, static_cast<std::size_t>(length));
        scratch.StringValue.assign(bytes.begin(), bytes.end());
        if (!scratch.StringValue.empty() && scratch.StringValue.back() == '\0')
          scratch.StringValue.pop_back();
        return;
      }
      case TRegValue::WideString: {
        const std::int32_t length = reg_.ReadInteger(name + "Len");
        if (length < 3) return;
        const std::vector<std::uint8_t> bytes = Block(name, static_cast<std::size_t>(length));
        std::u16string units(bytes.size() / 2, u'\0');
        if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
        if (!units.empty() && units.back() == u'\0') units.pop_back();
        scratch.WideValue = Utf16ToUtf8(units);
        return;
      }
      case TRegValue::Blob: {
        const std::int32_t size = reg_.ReadInteger(name + "Size");
        scratch.Blob = Block(name, static_cast<std::size_t>(std::max(size, 0)));
        return;
      }
      case TRegValue::None:
        return;  // arrays and kinds without a value: nothing stored
    }
  }

  // The binary value read into a buffer of at most `limit` bytes: a larger value, a
  // missing one or one of another kind fails with the registry's error.
  std::vector<std::uint8_t> Block(const std::string& name, std::size_t limit) {
    std::vector<std::uint8_t> bytes = reg_.ReadBinary(name);
    if (bytes.size() > limit) {  // raises the registry's error for a buffer too small
      bytes.resize(limit);
      reg_.ReadBinaryData(name, bytes);
    }
    return bytes;
  }

  TRegistry& reg_;
};

}  // namespace

// ---------------------------------------------------------------- TMRegRecorder
TMRegRecorder::TMRegRecorder(TRWParam* param) : TMRecorder(param) {}

TMRegRecorder::~TMRegRecorder() = default;

void TMRegRecorder::Init() {
  auto* param = dynamic_cast<TRWRegParam*>(Param());
  if (!param) return;
  registry_ = std::make_unique<TRegistry>();
  registry_->SetRootKey(param->RootKey);
  key_ = param->Key;
}

void TMRegRecorder::OpenOwnKey(bool forSave) {
  // Nothing is ever read or written anywhere else: not at the root (a path without a
  // level), not in the key that happened to be open when this one could not be opened.
  registry_->CloseKey();
  if (!registry_->OpenKey(key_, forSave) || registry_->CurrentPath() == "\\") {
    registry_->CloseKey();
    std::string name(RootName(registry_->RootKey()));
    if (!key_.starts_with('\\')) name += '\\';
    throw ERWError(FormatRes(RS::rsesreaderregnokey, name + key_));
  }
}

void TMRegRecorder::SaveObject(TBObject* object) {
  if (!registry_) throw ERWError(FormatRes(RS::rsesreadernosaveregname, NameOf(object)));
  if (!object) throw ERWError(Str(RS::rsesreadernocreateobj));
  OpenOwnKey(true);
  // What is stored is exactly the saved tree: nothing of an earlier one stays. A save that
  // fails is rolled back together with this (one transaction on the SQLite store).
  for (const std::string& name : registry_->GetKeyNames())
    registry_->DeleteKey(name);
  for (const std::string& name : registry_->GetValueNames())
    registry_->DeleteValue(name);
  TRegSaver(*registry_).Root(*object);
}

void TMRegRecorder::LoadObject(TBObject* object) {
  if (!registry_) throw ERWError(FormatRes(RS::rsesreadernoloadregname, NameOf(object)));
  if (!object) throw ERWError(Str(RS::rsesreadernocreateobj));
  OpenOwnKey(false);
  TRegLoader(*registry_).Root(*object);
}

void TMRegRecorder::Complete() {
  if (registry_) registry_->Close();
}

}  // namespace korvel
