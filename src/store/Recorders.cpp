#include "store/Recorders.h"

#include <sstream>

#include "base/FileRead.h"
#include "base/FileTime.h"
#include "base/Resources.h"
#include "model/ClassList.h"
#include "model/LightObject.h"
#include "model/ObjectList.h"
#include "model/Properties.h"
#include "store/AtomicFileStream.h"

namespace korvel {

// ---------------------------------------------------------------- parameters
TRWStreamParam::TRWStreamParam(std::unique_ptr<std::iostream> stream) : Stream(std::move(stream)) {}

TRWStreamParam::~TRWStreamParam() = default;

std::unique_ptr<std::iostream> TRWStreamParam::GetStream() { return std::move(Stream); }

TRWFileParam::TRWFileParam(std::string fileName, std::uint16_t mode)
    : FileName(std::move(fileName)), Mode(mode) {}

std::uint16_t TRWFileParam::SaveMode(const std::string& fileName) {
  return FileExists(fileName) ? std::uint16_t(fmOpenWrite | fmShareDenyWrite) : fmCreate;
}

std::unique_ptr<std::iostream> TRWFileParam::GetStream() {
  const bool writes = Mode == fmCreate || (Mode & 0x0003) != fmOpenRead;
  if (writes) return std::make_unique<TAtomicFileStream>(FileName);

  // Read whole: a project file is small, and only a regular file is read at all.
  return std::make_unique<std::stringstream>(ReadFileBytes(FileName));
}

// ---------------------------------------------------------------- rules of every format
std::uint32_t StoredTypeCode(const TPropertyItem& item) {
  return IsObjectType(item.TypeCode) && !item.ObjectValue() ? tcNoObject : item.TypeCode;
}

std::string_view NameOf(const TBObject* object) {
  return object ? object->ClassName() : std::string_view("nil");
}

std::string Numbered(std::string_view prefix, std::size_t n) {
  std::string name(prefix);
  name += std::to_string(n);
  return name;
}

TObjectRecordResult LoadObjectRecord(TBObject& x, TPropertyItem* item, std::uint32_t type,
                                     const std::function<void(TBObject&)>& readBody) {
  if (!item || !IsObjectType(item->TypeCode)) return TObjectRecordResult::NoDescriptor;
  TBObject* held = item->ObjectValue();
  if (item->TypeCode == type && held) {
    readBody(*held);
    return TObjectRecordResult::LoadedHeld;
  }
  if (type == tcNoObject) {
    item->SetObject(nullptr);
    return TObjectRecordResult::SetToNone;
  }
  if (TBObjectClass cls = FindClassByCode(type)) {
    std::unique_ptr<TBObject> fresh = cls->Create(As<TMObject>(&x) ? &x : nullptr);
    readBody(*fresh);
    if (held)
      item->SetObject(fresh.get());  // the held object takes the loaded contents
    else
      item->SetOwnedObject(std::move(fresh));
    return TObjectRecordResult::Created;
  }
  if (!held) throw ERWError(FormatRes(RS::rsesreaderloadpropertytype, item->TypeCode, type));
  return TObjectRecordResult::NoClass;
}

bool IsObjectList(const TBObject* object) {
  return As<TMObjectList>(object) || As<TAObjectList>(object);
}

bool TakesSubItemLists(const TBObject* object, bool saves) {
  const auto* m = As<TMObject>(object);
  return m && m->MClass()->UsesSubItemLists() && (!saves || m->MClass()->SavesSubItemLists());
}

std::int32_t ChildCount(TBObject& list) {
  if (auto* m = As<TMObjectList>(&list)) return m->Count();
  if (auto* a = As<TAObjectList>(&list)) return a->Count();
  return 0;
}

TBObject* ChildAt(TBObject& list, std::int32_t index) {
  if (auto* m = As<TMObjectList>(&list)) return m->Item(index);
  if (auto* a = As<TAObjectList>(&list)) return a->Item(index);
  return nullptr;
}

namespace {
template <class L>
TBObject* NewChild(L& list, std::uint32_t code) {
  return list.ItemClass() ? list.AddNew() : list.AddNewByCode(code);
}
}  // namespace

TBObject& AddChildForRecord(TBObject& list, std::uint32_t code) {
  TBObject* child = nullptr;
  if (auto* m = As<TMObjectList>(&list))
    child = NewChild(*m, code);
  else if (auto* a = As<TAObjectList>(&list))
    child = NewChild(*a, code);
  if (!child)
    throw ERWError(FormatRes(RS::rsesreaderunknowntypeitem, static_cast<std::int32_t>(code)));
  return *child;
}

// ---------------------------------------------------------------- TMRecorder
void TMRecorder::Load(TBObject* object) {
  if (auto* list = As<TMObjectList>(object))
    list->Clear();
  else if (auto* light = As<TAObjectList>(object))
    light->Clear();
  LoadObject(object);
  object->SetModified(false);
}

void TMRecorder::Save(TBObject* object) {
  SaveObject(object);
  Complete();
  object->SetModified(false);
}

}  // namespace korvel
