#include "store/XmlRecorder.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/Currency.h"
#include "base/Extended.h"
#include "base/Numbers.h"
#include "base/Resources.h"
#include "base/Text.h"
#include "model/ManagedObject.h"
#include "model/ObjectList.h"
#include "model/Properties.h"

namespace korvel {
namespace {

constexpr std::uint16_t kModeSave = 5;
constexpr std::uint16_t kModeLoad = 6;

constexpr const char* kObject = "MObject";
constexpr const char* kPropList = "PropList";
constexpr const char* kSubItems = "SubItems";
constexpr const char* kObjList = "ObjList";
constexpr std::string_view kPropItem = "PropItem";
constexpr std::string_view kArrItem = "ArrItem";
constexpr std::string_view kItemList = "ItemList";
constexpr std::string_view kObjItem = "ObjItem";

bool IsObjectType(std::uint32_t type) { return type > tcObject; }
bool CarriesNothing(std::uint32_t type) { return type >= tcFirstCustom && type <= tcObject; }

std::string_view NameOf(const TBObject* object) {
  return object ? object->ClassName() : std::string_view("nil");
}

std::string Numbered(std::string_view prefix, std::size_t n) {
  std::string name(prefix);
  name += std::to_string(n);
  return name;
}

class TDepthGuard {
 public:
  explicit TDepthGuard(int& depth) : depth_(depth) {
    if (++depth_ > TMXMLRecorder::kMaxDepth) {
      --depth_;
      throw ERWError(FormatRes(RS::rsesreaderxmltoodeep, TMXMLRecorder::kMaxDepth));
    }
  }
  ~TDepthGuard() { --depth_; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  int& depth_;
};

// ---------------------------------------------------------------- value texts
// The general form with at most 15 significant digits, with a point.
std::string FloatText(double value) { return FloatToStr(value, 15); }

// An 8-bit character as text: ASCII as itself, the upper half as the Latin-1 character of
// that code (the document stays UTF-8); the zero character as no text.
std::string CharText(std::uint8_t c) {
  if (c == 0) return {};
  return Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(c)));
}

// The character of a text: a first character below 256 is that code (as CharText writes
// it); any other text gives the first byte of its UTF-8 form; no text gives zero.
std::uint8_t TextChar(std::string_view text) {
  if (text.empty()) return 0;
  const std::u16string units = Utf8ToUtf16(text);
  if (!units.empty() && units[0] < 0x100) return static_cast<std::uint8_t>(units[0]);
  return static_cast<std::uint8_t>(text[0]);
}

std::int64_t IntegerText(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  if (!TryStrToInt64(text, value) || value < low || value > high)
    throw EConvertError(FormatRes(RS::rsinvalidinteger, text));
  return value;
}
// A decimal integer of 32 bits, signed or unsigned (its bits are kept).
std::uint32_t Int32Text(std::string_view text) {
  return static_cast<std::uint32_t>(IntegerText(text, std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::uint32_t>::max()));
}
double StrictFloatText(std::string_view text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) throw EConvertError(FormatRes(RS::rsinvalidfloat, text));
  return value;
}

// Slot n holds the first child named prefix + n (n without leading zeros, below `limit`),
// or an empty node. One pass over the children, so long lists cost no search per item.
std::vector<pugi::xml_node> NumberedSlots(pugi::xml_node parent, std::string_view prefix,
                                          std::size_t limit) {
  std::vector<pugi::xml_node> found;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    const std::string_view name = child.name();
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 1 && digits[0] == '0') continue;
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n >= limit) continue;
    if (n >= found.size()) found.resize(n + 1);
    if (!found[n]) found[n] = child;
  }
  return found;
}

// The first child named prefix + N, for N = 0, 1, ... up to the first N that has none.
std::vector<pugi::xml_node> Numbered(pugi::xml_node parent, std::string_view prefix) {
  std::size_t children = 0;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    ++children;
  std::vector<pugi::xml_node> found = NumberedSlots(parent, prefix, children);
  for (std::size_t n = 0; n < found.size(); ++n)
    if (!found[n]) {
      found.resize(n);
      break;
    }
  return found;
}

// ---------------------------------------------------------------- writing
class TXMLSaver {
 public:
  void Root(pugi::xml_document& document, TBObject& object) {
    pugi::xml_node parent = document.document_element();
    if (!parent) parent = document;
    pugi::xml_node e = parent.append_child(kObject);
    e.append_attribute("ClassName") = std::string(object.ClassName()).c_str();
    e.append_attribute("ClassCode") = object.ClassType()->ClassCode();
    Body(e, object);
  }

 private:
  void Body(pugi::xml_node e, TBObject& x) {
    TDepthGuard depth(depth_);
    pugi::xml_node props = e.append_child(kPropList);
    TPropertyList properties;
    x.DefineProperties(kModeSave, 0, properties);
    for (std::size_t n = 0; n < properties.Count(); ++n)
      Record(props.append_child(Numbered(kPropItem, n).c_str()), properties.Item(n));

    if (TakesSubItemLists(&x, true)) {
      pugi::xml_node subItems = e.append_child(kSubItems);
      const TMSubItemList* lists = static_cast<TMObject&>(x).ExistingSubItemLists();
      std::size_t k = 0;
      for (std::size_t i = 0; lists && i < lists->Count(); ++i) {
        TMObject* list = lists->Item(i);
        auto* objectList = As<TMObjectList>(list);
        if (objectList && !objectList->IsStored()) continue;
        Body(Header(subItems.append_child(Numbered(kItemList, k++).c_str()), *list), *list);
      }
    }
    if (IsObjectList(&x)) {
      pugi::xml_node children = e.append_child(kObjList);
      const std::int32_t count = ChildCount(x);
      for (std::int32_t i = 0; i < count; ++i) {
        TBObject& child = *ChildAt(x, i);
        Body(Header(children.append_child(Numbered(kObjItem, static_cast<std::size_t>(i)).c_str()),
                    child),
             child);
      }
    }
  }

  static pugi::xml_node Header(pugi::xml_node e, TBObject& object) {
    e.append_attribute("ClassCode") = object.ClassType()->ClassCode();
    e.append_attribute("ClassName") = std::string(object.ClassName()).c_str();
    return e;
  }

  void Record(pugi::xml_node e, TPropertyItem& item) {
    std::uint32_t type = item.TypeCode;
    TBObject* held = item.ObjectValue();
    // An object type without an object is stored as what it is: no object.
    if (IsObjectType(type) && !held) type = tcNoObject;
    e.append_attribute("TypeCode") = type;
    e.append_attribute("PropCode") = item.Code;
    e.append_attribute("PropTitle") = item.Title.c_str();
    e.append_attribute("TypeName") = item.TypeName.c_str();
    if (IsObjectType(type)) {
      if (held) {
        e.append_attribute("ClassName") = std::string(held->ClassName()).c_str();
        Body(e, *held);
      }
      return;
    }
    if (CarriesNothing(type)) return;
    std::string text;
    switch (type) {
      case tcByte:
      case tcBoolean:
        text = IntToStr(item.Get<std::uint8_t>());
        break;
      case tcInt8:
        text = IntToStr(item.Get<std::int8_t>());
        break;
      case tcWord:
        text = IntToStr(item.Get<std::uint16_t>());
        break;
      case tcInt16:
        text = IntToStr(item.Get<std::int16_t>());
        break;
      case tcLongWord:
        text = IntToStr(item.Get<std::uint32_t>());
        break;
      case tcInt32:
      case tcColor:
      case tcMColor:
        text = IntToStr(item.Get<std::int32_t>());
        break;
      case tcInt64:
        text = IntToStr(item.Get<std::int64_t>());
        break;
      case tcSingle:
        text = FloatText(item.Get<float>());
        break;
      case tcDouble:
      case tcDateTime:
      case tcDate:
      case tcTime:
        text = FloatText(item.Get<double>());
        break;
      case tcExtended:
        text = FloatText(ExtendedToDouble(item.Get<TExtended80>()));
        break;
      case tcCurrency:
        text = CurrToStr(item.Get<std::int64_t>());
        break;
      case tcChar:
        text = CharText(item.Get<std::uint8_t>());
        break;
      case tcWideChar: {
        const auto c = item.Get<char16_t>();
        if (c != 0) text = Utf16ToUtf8(std::u16string(1, c));
        break;
      }
      case tcString:
        text = item.StringValue;
        break;
      case tcWideString:
        text = item.WideValue;
        break;
      case tcGUID:
        text = GUIDToString(item.Get<TGUID>());
        break;
      case tcArrayInt:
        return Array<TPropertyArrayInt>(e, item, [](std::int32_t v) { return IntToStr(v); });
      case tcArraySingle:
        return Array<TPropertyArraySingle>(e, item, [](float v) { return FloatText(v); });
      case tcArrayDouble:
        return Array<TPropertyArrayDouble>(e, item, [](double v) { return FloatText(v); });
      default:
        return;  // BLOBs and codes without an encoding: no Value
    }
    e.append_attribute("Value") = text.c_str();
  }

  // An array comes from the array the descriptor is bound to (none: an empty array).
  template <class P, class F>
  static void Array(pugi::xml_node e, TPropertyItem& item, F text) {
    auto* typed = dynamic_cast<P*>(&item);
    const typename P::ArrayType* array = typed ? typed->Binding : nullptr;
    const std::size_t count = array ? array->size() : 0;
    e.append_attribute("Value") = IntToStr(static_cast<std::int64_t>(count)).c_str();
    for (std::size_t j = 0; j < count; ++j)
      e.append_child(Numbered(kArrItem, j).c_str()).append_attribute("Value") =
          text((*array)[j]).c_str();
  }

  int depth_ = 0;
};

// ---------------------------------------------------------------- reading
class TXMLLoader {
 public:
  void Root(pugi::xml_node e, TBObject& object) {
    const std::string_view codeText = e.attribute("ClassCode").value();
    if (codeText.empty()) throw ERWError(Str(RS::rsesreadernostart));
    const std::uint32_t code = Int32Text(codeText);
    const std::uint32_t own = object.ClassType()->ClassCode();
    const bool ancestor = code > tcObject && TBObject::ClassHasCode(object.ClassType(), code);
    if (code != own && !ancestor)
      throw ERWError(FormatRes(RS::rsesreaderbadloadobjcode, object.ClassName(), own,
                               static_cast<std::int32_t>(code)));
    Body(e, object);
  }

 private:
  void Body(pugi::xml_node e, TBObject& x) {
    TDepthGuard depth(depth_);
    TPropertyList properties;
    x.DefineProperties(kModeLoad, 0, properties);
    if (pugi::xml_node props = e.child(kPropList))
      for (pugi::xml_node record : Numbered(props, kPropItem))
        if (record.type() == pugi::node_element) Record(record, x, properties);

    if (TakesSubItemLists(&x, false))
      if (pugi::xml_node subItems = e.child(kSubItems))
        for (pugi::xml_node record : Numbered(subItems, kItemList)) {
          const std::uint32_t code = Int32Text(record.attribute("ClassCode").value());
          const TMSubItemList* lists = static_cast<TMObject&>(x).ExistingSubItemLists();
          TMObject* list = lists ? lists->FindByClassCode(code) : nullptr;
          if (!list)
            throw ERWError(FormatRes(RS::rsesreaderloadsubitems, x.ClassName(),
                                     static_cast<std::int32_t>(code)));
          Body(record, *list);
        }

    if (IsObjectList(&x))
      if (pugi::xml_node children = e.child(kObjList))
        for (pugi::xml_node record : Numbered(children, kObjItem)) {
          const std::uint32_t code = Int32Text(record.attribute("ClassCode").value());
          Body(record, AddChildForRecord(x, code));
        }
    x.SetModified(false);
  }

  void Record(pugi::xml_node e, TBObject& x, TPropertyList& properties) {
    const std::uint32_t type = Int32Text(e.attribute("TypeCode").value());
    const std::uint32_t code = Int32Text(e.attribute("PropCode").value());
    TPropertyItem* item = properties.FindByCode(code);
    if (IsObjectType(type)) {
      const std::uint32_t before = item ? item->TypeCode : 0;
      const TObjectRecordResult result =
          LoadObjectRecord(x, item, type, [&](TBObject& held) { Body(e, held); });
      if ((result == TObjectRecordResult::Created || result == TObjectRecordResult::SetToNone) &&
          before != type)
        x.ApplyProperty(*item);
      return;
    }
    if (CarriesNothing(type)) return;
    if (!item || item->TypeCode != type) return;
    if (Value(e, type, *item)) x.ApplyProperty(*item);
  }

  // Converts the Value text into the descriptor; false when nothing is stored (a tolerant
  // float text that does not convert, a kind without a value in this layout).
  static bool Value(pugi::xml_node e, std::uint32_t type, TPropertyItem& item) {
    const std::string_view text = e.attribute("Value").value();
    switch (type) {
      case tcByte:
      case tcInt8:
      case tcBoolean:
        item.Set(static_cast<std::uint8_t>(Int32Text(text)));
        return true;
      case tcWord:
      case tcInt16:
        item.Set(static_cast<std::uint16_t>(Int32Text(text)));
        return true;
      case tcLongWord:
      case tcInt32:
      case tcColor:
      case tcMColor:
        item.Set(Int32Text(text));
        return true;
      case tcInt64:
        item.Set(IntegerText(text, std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max()));
        return true;
      case tcSingle:
        item.Set(static_cast<float>(StrictFloatText(text)));
        return true;
      case tcDouble:
      case tcDateTime:
      case tcDate:
      case tcTime:
      case tcExtended: {
        double value = 0;
        if (!TryTextToFloat(text, value)) return false;  // the stored value stays
        if (type == tcExtended)
          item.Set(DoubleToExtended(value));
        else
          item.Set(value);
        return true;
      }
      case tcCurrency: {
        std::int64_t amount = 0;
        if (!TryStrToCurr(text, amount))
          throw EConvertError(FormatRes(RS::rsinvalidcurrency, text));
        item.Set(amount);
        return true;
      }
      case tcChar:
        item.Set(TextChar(text));
        return true;
      case tcWideChar: {
        const std::u16string units = Utf8ToUtf16(text);
        item.Set(units.empty() ? char16_t{0} : units[0]);
        return true;
      }
      case tcString:
        item.StringValue = text;
        return true;
      case tcWideString:
        item.WideValue = text;
        return true;
      case tcGUID: {
        TGUID guid{};
        if (!TryStringToGUID(text, guid)) throw EConvertError(FormatRes(RS::rsinvalidguid, text));
        item.Set(guid);
        return true;
      }
      case tcArrayInt:
        Array<TPropertyArrayInt>(
            e, item, [](std::string_view t) { return static_cast<std::int32_t>(Int32Text(t)); });
        return true;
      case tcArraySingle:
        Array<TPropertyArraySingle>(
            e, item, [](std::string_view t) { return static_cast<float>(StrictFloatText(t)); });
        return true;
      case tcArrayDouble:
        Array<TPropertyArrayDouble>(e, item, [](std::string_view t) { return StrictFloatText(t); });
        return true;
      default:
        return false;  // BLOBs and codes without an encoding
    }
  }

  // An array is read into the array the descriptor is bound to: C zero elements, then each
  // ArrItem j present gives element j.
  template <class P, class F>
  static void Array(pugi::xml_node e, TPropertyItem& item, F convert) {
    const std::int64_t count =
        IntegerText(e.attribute("Value").value(), std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max());
    if (count < 0 || count > TMXMLRecorder::kMaxArrayCount)
      throw ERWError(FormatRes(RS::rsesreaderxmlarraycount, count, item.Code));
    auto* typed = dynamic_cast<P*>(&item);
    if (!typed || !typed->Binding) return;
    typename P::ArrayType values(static_cast<std::size_t>(count));
    const std::vector<pugi::xml_node> slots = NumberedSlots(e, kArrItem, values.size());
    for (std::size_t j = 0; j < slots.size(); ++j)
      if (slots[j]) values[j] = convert(slots[j].attribute("Value").value());
    *typed->Binding = std::move(values);
  }

  int depth_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- TMXMLRecorder
void TMXMLRecorder::Init() {
  if (auto* param = dynamic_cast<TRW_XMLParam*>(Param())) document_ = param->Document;
}

void TMXMLRecorder::SaveObject(TBObject* object) {
  if (!document_) throw ERWError(FormatRes(RS::rsesreadernosavexmldoc, NameOf(object)));
  if (!object) throw ERWError(Str(RS::rsesreadernocreateobj));
  TXMLSaver().Root(*document_, *object);
}

void TMXMLRecorder::LoadObject(TBObject* object) {
  if (!document_) throw ERWError(FormatRes(RS::rsesreadernosavexmldoc, NameOf(object)));
  pugi::xml_node root = document_->document_element();
  if (!root) return;
  if (!object) throw ERWError(Str(RS::rsesreadernocreateobj));
  if (std::string_view(root.name()) != kObject) return;
  TXMLLoader().Root(root, *object);
}

}  // namespace korvel
