/*
 * Supplies what the storage formats share: opening the storage, the rules for object-valued
 * records and child lists, and the frame around a load or save. A recorder's Init takes the stream
 * from its parameter; Load and Save then call the format's own LoadObject or SaveObject, which
 * come back here for each object-valued record and list child. Keeping these rules in one place
 * makes the stream and registry layouts treat missing objects, unknown classes and new children
 * alike.
 */
#include "store/Recorders.h"

#include <sstream>

#include "base/FileRead.h"
#include "base/FileTime.h"
#include "base/Resources.h"
#include "model/ClassList.h"
#include "model/Properties.h"
#include "store/AtomicFileStream.h"
#include "store/ObjectListVisit.h"

namespace korvel {

// ---------------------------------------------------------------- parameters
TRWStreamParam::TRWStreamParam(std::unique_ptr<std::iostream> stream) : Stream(std::move(stream)) {}

TRWStreamParam::~TRWStreamParam() = default;

// Leaves Stream null, so a second call returns null.
std::unique_ptr<std::iostream> TRWStreamParam::GetStream() { return std::move(Stream); }

TRWFileParam::TRWFileParam(std::string fileName, std::uint16_t mode)
    : FileName(std::move(fileName)), Mode(mode) {}

std::uint16_t TRWFileParam::SaveMode(const std::string& fileName) {
  return FileExists(fileName) ? std::uint16_t(fmOpenWrite | fmShareDenyWrite) : fmCreate;
}

std::unique_ptr<std::iostream> TRWFileParam::GetStream() {
  // fmCreate needs its own test: 0xFF00 & 0x0003 is 0, which equals fmOpenRead. SaveMode's 0x0021
  // gives 1 and writes; fmLoadFile's 0x0040 gives 0 and reads.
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

// With NoDescriptor or NoClass the body is still unread, so a sequential format must skip it
// before the next record.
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
    // Reading comes before setting, so an error in the body frees the new object and leaves the
    // descriptor as it was.
    readBody(*fresh);
    // Here the new object stays owned by this function and is destroyed on return; in the other
    // branch the descriptor takes ownership.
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
  std::int32_t count = 0;
  VisitObjectList(&list, [&](auto& items) { count = items.Count(); });
  return count;
}

TBObject* ChildAt(TBObject& list, std::int32_t index) {
  TBObject* child = nullptr;
  VisitObjectList(&list, [&](auto& items) { child = items.Item(index); });
  return child;
}

TBObject& AddChildForRecord(TBObject& list, std::uint32_t code) {
  TBObject* child = nullptr;
  VisitObjectList(&list, [&](auto& items) {
    child = items.ItemClass() ? items.AddNew() : items.AddNewByCode(code);
  });
  if (!child)
    throw ERWError(FormatRes(RS::rsesreaderunknowntypeitem, static_cast<std::int32_t>(code)));
  return *child;
}

// ---------------------------------------------------------------- TMRecorder
void TMRecorder::Load(TBObject* object) {
  // Loading appends children, so without this a list of 3 loaded from a record of 3 would end with
  // 6. It runs before the record is checked, so a failed load does not bring the old children
  // back.
  VisitObjectList(object, [](auto& list) { list.Clear(); });
  LoadObject(object);
  object->SetModified(false);
}

void TMRecorder::Save(TBObject* object) {
  SaveObject(object);
  // Must precede clearing the flag: if completing throws, the object still counts as modified.
  Complete();
  object->SetModified(false);
}

}  // namespace korvel
