/*
 * Writes an object tree into a pugixml document and reads it back, recursing through object
 * bodies. TMXMLRecorder takes the document from its parameter in Init, so Init must come before
 * SaveObject or LoadObject; each of these then hands the work to a new TXMLSaver or TXMLLoader.
 * Both describe an object through its property descriptors, then go on to its sub-item lists and
 * its children, and call Body again for nested objects. Items are found by numbered element names,
 * which the saver writes without gaps because the loader stops at the first missing number.
 */
#include "store/XmlRecorder.h"

#include <charconv>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/Numbers.h"
#include "base/Resources.h"
#include "model/ManagedObject.h"
#include "model/ObjectList.h"
#include "model/Properties.h"

namespace korvel {
namespace {

// Handed to DefineProperties, which fills the descriptor list for a save or for a load.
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

// Counts one level of Body nesting for as long as it lives, so that deep or hostile nesting ends
// in an ERWError and not in an exhausted call stack. Leaving Body by return or by exception gives
// the level back.
class TDepthGuard {
 public:
  explicit TDepthGuard(int& depth) : depth_(depth) {
    if (++depth_ > TMXMLRecorder::kMaxDepth) {
      // A constructor that throws gets no destructor call, so the level just counted has to be
      // given back here.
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

// Slot n holds the first child named prefix + n (n without leading zeros, below `limit`),
// or an empty node. One pass over the children, so long lists cost no search per item.
std::vector<pugi::xml_node> NumberedSlots(pugi::xml_node parent, std::string_view prefix,
                                          std::size_t limit) {
  std::vector<pugi::xml_node> found;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    const std::string_view name = child.name();
    // The bare prefix without a number is passed over too, hence <= and not <.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    // ArrItem0 is accepted but ArrItem00 and ArrItem07 are not, so each slot has a single
    // spelling.
    if (digits.size() > 1 && digits[0] == '0') continue;
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Signs, trailing characters and numbers too large for size_t are passed over as foreign
    // names. The limit is tested before the resize, so a huge number in a name cannot force a huge
    // vector.
    if (ec != std::errc() || end != digits.data() + digits.size() || n >= limit) continue;
    // The vector reaches only to the highest number met: with ArrItem0 and ArrItem3 under a limit
    // of 5 it has four slots, of which 1 and 2 are empty nodes.
    if (n >= found.size()) found.resize(n + 1);
    if (!found[n]) found[n] = child;
  }
  return found;
}

// The first child named prefix + N, for N = 0, 1, ... up to the first N that has none.
std::vector<pugi::xml_node> NumberedChildren(pugi::xml_node parent, std::string_view prefix) {
  // The number of children serves as the limit: an unbroken run from 0 among c children cannot go
  // past c - 1, so no usable item is lost.
  std::size_t children = 0;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    ++children;
  std::vector<pugi::xml_node> found = NumberedSlots(parent, prefix, children);
  for (std::size_t n = 0; n < found.size(); ++n)
    if (!found[n]) {
      // With PropItem0, PropItem2 and one other child the limit is 3, slot 1 is empty, and only
      // PropItem0 is returned.
      found.resize(n);
      break;
    }
  return found;
}

// ---------------------------------------------------------------- writing
class TXMLSaver {
 public:
  void Root(pugi::xml_document& document, TBObject& object) {
    // An existing root element receives the object as its last child; in a document without one
    // the object becomes the root, which is where LoadObject looks.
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
      // Numbers only the lists that are written. If the second of three lists is not stored, the
      // others become ItemList0 and ItemList1; numbering by i would leave a gap, and the loader
      // would miss the last one.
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

  // A held object's body goes straight into the PropItem element, beside the record's own
  // attributes. A record without a value is still written with its codes and names, which keeps
  // the numbering unbroken.
  void Record(pugi::xml_node e, TPropertyItem& item) {
    const std::uint32_t type = StoredTypeCode(item);
    e.append_attribute("TypeCode") = type;
    e.append_attribute("PropCode") = item.Code;
    e.append_attribute("PropTitle") = item.Title.c_str();
    e.append_attribute("TypeName") = item.TypeName.c_str();
    if (IsObjectType(type)) {
      if (TBObject* held = item.ObjectValue()) {
        e.append_attribute("ClassName") = std::string(held->ClassName()).c_str();
        Body(e, *held);
      }
      return;
    }
    if (CarriesNothing(type)) return;
    const TValueType& kind = ValueTypeOf(type);
    switch (kind.Storage) {
      case TValueStorage::ArrayInt:
        return Array<TPropertyArrayInt>(e, item, [](std::int32_t v) { return IntToStr(v); });
      case TValueStorage::ArraySingle:
        return Array<TPropertyArraySingle>(e, item, [](float v) { return StoredSingleText(v); });
      case TValueStorage::ArrayDouble:
        return Array<TPropertyArrayDouble>(e, item, [](double v) { return StoredFloatText(v); });
      default:
        // BLOBs and kinds without a value have no stored text, and no Value.
        if (kind.StoredText) e.append_attribute("Value") = kind.StoredText(item).c_str();
    }
  }

  // An array comes from the array the descriptor is bound to (none: an empty array).
  template <class P, class F>
  static void Array(pugi::xml_node e, TPropertyItem& item, F text) {
    auto* typed = dynamic_cast<P*>(&item);
    const typename P::ArrayType* array = typed ? typed->Binding : nullptr;
    const std::size_t count = array ? array->size() : 0;
    // For an array, Value holds the element count and the elements follow as children: {7, 9}
    // gives Value 2, then ArrItem0 with 7 and ArrItem1 with 9.
    e.append_attribute("Value") = IntToStr(static_cast<std::int64_t>(count)).c_str();
    for (std::size_t j = 0; j < count; ++j)
      e.append_child(Numbered(kArrItem, j).c_str()).append_attribute("Value") =
          text((*array)[j]).c_str();
  }

  // Shared by the nested Body calls of one save; it starts at 0 because SaveObject makes a new
  // saver.
  int depth_ = 0;
};

// ---------------------------------------------------------------- reading
class TXMLLoader {
 public:
  void Root(pugi::xml_node e, TBObject& object) {
    const std::string_view codeText = e.attribute("ClassCode").value();
    // pugixml returns an empty string for a missing attribute, so a root without ClassCode ends
    // here too.
    if (codeText.empty()) throw ERWError(Str(RS::rsesreadernostart));
    const std::uint32_t code = ParseStoredInt32(codeText);
    const std::uint32_t own = object.ClassType()->ClassCode();
    // Besides the object's own code, a code above tcObject that ClassHasCode finds for its class
    // is accepted. The check comes before Body, so a mismatch leaves the object's properties
    // untouched.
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
    // Without a PropList no property is changed. Records are matched to descriptors by property
    // code, so their order need not be that of the descriptors.
    if (pugi::xml_node props = e.child(kPropList))
      for (pugi::xml_node record : NumberedChildren(props, kPropItem))
        if (record.type() == pugi::node_element) Record(record, x, properties);

    if (TakesSubItemLists(&x, false))
      if (pugi::xml_node subItems = e.child(kSubItems))
        for (pugi::xml_node record : NumberedChildren(subItems, kItemList)) {
          const std::uint32_t code = ParseStoredInt32(record.attribute("ClassCode").value());
          // Lists are looked up by class code, not by position, and must already exist in x: they
          // are filled here, not created, and an unmatched code is an error.
          const TMSubItemList* lists = static_cast<TMObject&>(x).ExistingSubItemLists();
          TMObject* list = lists ? lists->FindByClassCode(code) : nullptr;
          if (!list)
            throw ERWError(FormatRes(RS::rsesreaderloadsubitems, x.ClassName(),
                                     static_cast<std::int32_t>(code)));
          Body(record, *list);
        }

    if (IsObjectList(&x))
      if (pugi::xml_node children = e.child(kObjList))
        for (pugi::xml_node record : NumberedChildren(children, kObjItem)) {
          const std::uint32_t code = ParseStoredInt32(record.attribute("ClassCode").value());
          Body(record, AddChildForRecord(x, code));
        }
    // Comes last, after the properties, lists and children have been loaded, so that changes made
    // by loading do not leave x marked as modified. Nested objects go through the same step at the
    // end of their own Body.
    x.SetModified(false);
  }

  void Record(pugi::xml_node e, TBObject& x, TPropertyList& properties) {
    const std::uint32_t type = ParseStoredInt32(e.attribute("TypeCode").value());
    const std::uint32_t code = ParseStoredInt32(e.attribute("PropCode").value());
    TPropertyItem* item = properties.FindByCode(code);
    if (IsObjectType(type)) {
      // Taken before LoadObjectRecord receives the descriptor, since the test below needs the type
      // code from before the load.
      const std::uint32_t before = item ? item->TypeCode : 0;
      // The callback reads the held object's body from this same element and through this loader,
      // so its nesting counts towards the same depth limit.
      const TObjectRecordResult result =
          LoadObjectRecord(x, item, type, [&](TBObject& held) { Body(e, held); });
      if ((result == TObjectRecordResult::Created || result == TObjectRecordResult::SetToNone) &&
          before != type)
        x.ApplyProperty(*item);
      return;
    }
    if (CarriesNothing(type)) return;
    // A record with an unknown property code or a different type is skipped without an error, and
    // the property keeps its value.
    if (!item || item->TypeCode != type) return;
    if (Value(e, type, *item)) x.ApplyProperty(*item);
  }

  // Converts the Value text into the descriptor; false when nothing is stored (a tolerant
  // real that does not convert, a kind without a value in this layout).
  static bool Value(pugi::xml_node e, std::uint32_t type, TPropertyItem& item) {
    const TValueType& kind = ValueTypeOf(type);
    switch (kind.Storage) {
      case TValueStorage::ArrayInt:
        Array<TPropertyArrayInt>(e, item, [](std::string_view t) {
          return static_cast<std::int32_t>(ParseStoredInt32(t));
        });
        return true;
      case TValueStorage::ArraySingle:
        Array<TPropertyArraySingle>(
            e, item, [](std::string_view t) { return static_cast<float>(ParseStoredFloat(t)); });
        return true;
      case TValueStorage::ArrayDouble:
        Array<TPropertyArrayDouble>(e, item, ParseStoredFloat);
        return true;
      default:
        return kind.ParseStored && kind.ParseStored(item, e.attribute("Value").value());
    }
  }

  // An array is read into the array the descriptor is bound to: C zero elements, then each
  // ArrItem j present gives element j.
  template <class P, class F>
  static void Array(pugi::xml_node e, TPropertyItem& item, F convert) {
    const std::int64_t count =
        ParseStoredInteger(e.attribute("Value").value(), std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max());
    // Checked before the vector is allocated, because its size comes from this number and not from
    // the ArrItem elements present. A bad count is an error even when no array is bound.
    if (count < 0 || count > TMXMLRecorder::kMaxArrayCount)
      throw ERWError(FormatRes(RS::rsesreaderxmlarraycount, count, item.Code));
    auto* typed = dynamic_cast<P*>(&item);
    if (!typed || !typed->Binding) return;
    // Filled apart from the bound array, which stays as it was if a conversion throws. Value 4
    // with ArrItem0 = 5 and ArrItem2 = 8 gives {5, 0, 8, 0}; an ArrItem4 would be ignored.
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
  // For another kind of parameter document_ is not set here; saving and loading raise an ERWError
  // while it is null.
  if (auto* param = dynamic_cast<TRW_XMLParam*>(Param())) document_ = param->Document;
}

void TMXMLRecorder::SaveObject(TBObject* object) {
  if (!document_) throw ERWError(FormatRes(RS::rsesreadernosavexmldoc, NameOf(object)));
  if (!object) throw ERWError(Str(RS::rsesreadernocreateobj));
  // Changes only the document in memory; nothing is written to a file here.
  TXMLSaver().Root(*document_, *object);
}

void TMXMLRecorder::LoadObject(TBObject* object) {
  if (!document_) throw ERWError(FormatRes(RS::rsesreadernosavexmldoc, NameOf(object)));
  pugi::xml_node root = document_->document_element();
  // A document without a root element is no error: the object stays as it is, and this holds even
  // for a null object, which is tested only afterwards.
  if (!root) return;
  if (!object) throw ERWError(Str(RS::rsesreadernocreateobj));
  // A root of another name is likewise passed over silently, whereas an MObject root with a
  // missing or unsuitable ClassCode throws.
  if (std::string_view(root.name()) != kObject) return;
  TXMLLoader().Root(root, *object);
}

}  // namespace korvel
