/*
 * Supplies the recorder tests with helpers that turn objects into byte strings and back, and with
 * small object classes for the cases a recorder meets. A save or load asks an object for its
 * descriptors through DefineProperties, and a load hands the filled ones to ApplyProperty.
 * Descriptors bound to a field's address need no code there, while untyped ones are copied back by
 * hand. The Create overrides set up item classes, sub-item lists and the held part, so that a new
 * object is ready to be filled or loaded into.
 */
#include "StoreTestClasses.h"

#include <cctype>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "base/Format.h"
#include "points/KV_Data.h"

namespace korvel::test {

KORVEL_DEFINE_CLASS(TScripted)
KORVEL_DEFINE_CLASS(TStoreItem)
KORVEL_DEFINE_CLASS(TStoreList)
KORVEL_DEFINE_CLASS(TStoreMixedList)
KORVEL_DEFINE_CLASS(TStoreUnstoredList)
KORVEL_DEFINE_CLASS(TStoreWithSubLists)
KORVEL_DEFINE_CLASS(TStoreNoSubLists)
KORVEL_DEFINE_CLASS(TStoreHolder)
KORVEL_DEFINE_CLASS(TStoreLight)
KORVEL_DEFINE_CLASS(TStoreLightList)
KORVEL_DEFINE_CLASS(TStoreFailing)
KORVEL_DEFINE_CLASS(TStoreFailingList)
KORVEL_DEFINE_CLASS(TStoreAllKinds)

std::string Hex(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (!text.empty()) text += ' ';
    // The unsigned loop variable matters here: a signed 0xFF would widen to FFFFFFFF. Small values
    // keep two digits, so 0x01 gives "01".
    text += Format("%.2X", static_cast<unsigned>(c));
  }
  return text;
}

// Works byte by byte, so a two-byte UTF-8 letter usually becomes two underscores. "a b" and "a-b"
// both give "a_b", so case names must differ in more than punctuation.
std::string TestName(std::string_view caseName) {
  std::string name;
  for (char ch : caseName)
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

std::string SaveBytes(TBObject& object) {
  std::stringbuf buffer;  // outlives the stream, which the save releases
  object.SaveToStream(std::make_unique<std::iostream>(&buffer));
  return buffer.str();
}

void LoadBytes(TBObject& object, const std::string& bytes) {
  // The stream holds its own copy of the bytes and passes to the object with the call.
  object.LoadFromStream(std::make_unique<std::stringstream>(bytes));
}

std::unique_ptr<TKV_Project> SampleProject() {
  auto project = NewObject<TKV_Project>();
  project->SetName("Съёмка");
  project->SetSwapXY(true);
  project->SetUse3D(true);
  // The characters &, < and > must be escaped in XML, so this name exercises that as well.
  project->SetDxfFileName("/tmp/out & <1>.dxf");
  // Values depend on both indices so that swapped layers or files show up: l = 1, f = 1 gives
  // /data/pts11.txt with settings 1.5, 3.5 and 11.
  for (int l = 0; l < 2; ++l) {
    auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
    layer->SetName("Слой 00" + std::to_string(l + 1));
    layer->SetColor(l + 3);
    for (int f = 0; f < 2; ++f) {
      auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
      file->SetFileName("/data/pts" + std::to_string(l) + std::to_string(f) + ".txt");
      file->SetNameFromFile();
      file->SetSetting1(0.5 + l);
      file->SetSetting2(2.5 + f);
      file->SetSetting3(l * 10 + f);
    }
  }
  return project;
}

// ---------------------------------------------------------------- TScripted
void TScripted::DefineProperties(std::uint16_t mode, std::int32_t, TPropertyList& list) {
  modes.push_back(mode);
  // An empty std::function throws when called, so an object without a script lists nothing.
  if (define) define(list);
}

void TScripted::ApplyProperty(TPropertyItem& item) {
  // Copies the descriptor before the base class handles it, so the record shows what the loader
  // delivered.
  applied.push_back(
      {item.Code, item.TypeCode, item.Value, item.StringValue, item.WideValue, item.Blob});
  inherited::ApplyProperty(item);
}

// ---------------------------------------------------------------- managed objects
void TStoreItem::DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  // The descriptor is bound to the field's address, so this class needs no ApplyProperty, but the
  // object must outlive the list.
  list.Add<TPropertyInt>(pcTestValue, &value);
}

void TStoreList::Create(TBObject* owner) {
  inherited::Create(owner);
  SetItemClass(TStoreItem::StaticClass());
}

void TStoreMixedList::Create(TBObject* owner) {
  inherited::Create(owner);
  // With two classes registered, a child is made by its class code: 71010 for an item, 71011 for a
  // nested list.
  ItemClasses().Add(TStoreItem::StaticClass());
  ItemClasses().Add(TStoreList::StaticClass());
}

void TStoreWithSubLists::Create(TBObject* owner) {
  inherited::Create(owner);
  // The order is fixed: Plain(), Unstored() and Mixed() fetch positions 0, 1 and 2 and cast
  // without a check.
  SubItemLists()->Add(NewObject<TStoreList>(this));
  SubItemLists()->Add(NewObject<TStoreUnstoredList>(this));
  SubItemLists()->Add(NewObject<TStoreMixedList>(this));
}

void TStoreHolder::Create(TBObject* owner) {
  inherited::Create(owner);
  part = NewObject<TStoreItem>(this);
}

void TStoreHolder::DefineProperties(std::uint16_t mode, std::int32_t parameter,
                                    TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  auto* partItem = list.Add(std::make_unique<TPropertyItem>(tcObject, pcTestPart));
  partItem->SetObject(part.get());
  // Listed even when extra is null, so that a load can also set the property to none. Ownership
  // stays with the unique_ptr.
  auto* extraItem = list.Add(std::make_unique<TPropertyItem>(tcObject, pcTestExtra));
  extraItem->SetObject(extra.get());
}

void TStoreHolder::ApplyProperty(TPropertyItem& item) {
  if (item.Code == pcTestExtra) {
    TBObject* held = item.ObjectValue();
    // The clone is made before the old extra is destroyed. The object already held is left in
    // place, and a null one clears extra.
    if (held != extra.get()) extra = held ? held->CloneWithIdentity(this) : nullptr;
    return;
  }
  inherited::ApplyProperty(item);
}

// ---------------------------------------------------------------- light objects
void TStoreLight::DefineProperties(std::uint16_t mode, std::int32_t parameter,
                                   TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  list.Add<TPropertyInt>(pcTestValue, &value);
}

void TStoreLightList::Create(TBObject* owner) {
  inherited::Create(owner);
  ItemClasses().Add(TStoreLight::StaticClass());
}

// ---------------------------------------------------------------- failing
void TStoreFailing::DefineProperties(std::uint16_t mode, std::int32_t parameter,
                                     TPropertyList& list) {
  // Throws before a descriptor is added. The flag is static, so it affects every instance until a
  // test resets it.
  if (failSave && (mode == 1 || mode == 3)) throw std::runtime_error("save failed");
  inherited::DefineProperties(mode, parameter, list);
}

void TStoreFailingList::Create(TBObject* owner) {
  inherited::Create(owner);
  ItemClasses().Add(TStoreItem::StaticClass());
  ItemClasses().Add(TStoreFailing::StaticClass());
}

// ---------------------------------------------------------------- TStoreAllKinds
std::vector<TStoreAllKinds::Fixed> TStoreAllKinds::FixedFields() {
  // One table serves both directions. It holds addresses inside this object, so it is built anew
  // for each call, and each size must equal the field's size and fit the descriptor's 16-byte
  // value.
  return {
      {67001, tcByte, &byteValue, 1},          {67002, tcInt8, &int8Value, 1},
      {67003, tcWord, &wordValue, 2},          {67004, tcInt16, &int16Value, 2},
      {67005, tcInt64, &int64Value, 8},        {67006, tcSingle, &singleValue, 4},
      {67007, tcExtended, &extendedValue, 10}, {67008, tcCurrency, &currencyValue, 8},
      {67009, tcDateTime, &dateTimeValue, 8},  {67010, tcDate, &dateValue, 8},
      {67011, tcTime, &timeValue, 8},          {67012, tcColor, &colorValue, 4},
      {67013, tcChar, &charValue, 1},          {67014, tcWideChar, &wideCharValue, 2},
      {67015, tcMColor, &mcolorValue, 4},
  };
}

void TStoreAllKinds::DefineProperties(std::uint16_t mode, std::int32_t parameter,
                                      TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  for (const Fixed& f : FixedFields()) {
    auto* item = list.Add(std::make_unique<TPropertyItem>(f.type, f.code));
    std::memcpy(item->Value.data(), f.field, f.size);
  }
  // The descriptor gets a copy of the bytes, which is why ApplyProperty has to copy code 67016
  // back itself.
  list.Add(std::make_unique<TPropertyItem>(tcBLOB, 67016))->Blob = blob;
  list.Add<TPropertyLongWord>(67017, &longWordValue);
  list.Add<TPropertyInt>(67018, &int32Value);
  list.Add<TPropertyDouble>(67019, &doubleValue);
  list.Add<TPropertyString>(67020, &stringValue);
  list.Add<TPropertyWideString>(67021, &wideValue);
  list.Add<TPropertyBoolean>(67022, &booleanValue);
  list.Add<TPropertyArrayInt>(67023, &ints);
  list.Add<TPropertyArraySingle>(67024, &singles);
  list.Add<TPropertyArrayDouble>(67025, &doubles);
  // Kinds that are never stored: a custom type and a code without an encoding.
  list.Add(std::make_unique<TPropertyItem>(200, 67026))->Set<std::int32_t>(-1);
  list.Add(std::make_unique<TPropertyItem>(tcNothing, 67027))->Set<std::int32_t>(-1);
}

void TStoreAllKinds::ApplyProperty(TPropertyItem& item) {
  for (const Fixed& f : FixedFields()) {
    // The type must match as well as the code, because the table's size decides how many bytes are
    // copied. Other descriptors go on to the base class.
    if (f.code == item.Code && f.type == item.TypeCode) {
      std::memcpy(f.field, item.Value.data(), f.size);
      return;
    }
  }
  if (item.Code == 67016) {
    blob = item.Blob;
    return;
  }
  inherited::ApplyProperty(item);
}

}  // namespace korvel::test
