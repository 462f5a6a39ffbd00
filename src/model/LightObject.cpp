#include "model/LightObject.h"

#include <stdexcept>
#include <utility>

#include "base/Errors.h"
#include "base/Resources.h"
#include "model/SObject.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TAObject)
KORVEL_DEFINE_CLASS(TAObjectList)

// ---------------------------------------------------------------- TAObject
void TAObject::Create(TBObject* owner) {
  inherited::Create(owner);
  container_ = nullptr;
  SetDefaults();
  changePending_ = false;
}

TAObject::~TAObject() {
  if (container_) container_->Extract(this);
  NotifyObservers(opFreeing);
  ReleaseObservers();
}

void TAObject::DoEndUpdate() {
  if (!changePending_) return;
  changePending_ = false;
  if (container_) container_->ItemChanged(this);
  NotifyObservers(opChanged);
  if (container_) container_->Changed();
}

void TAObject::Changed() {
  if (IsUpdating()) {
    changePending_ = true;
    return;
  }
  if (container_) container_->ItemChanged(this);
  NotifyObservers(opChanged);
  if (container_) container_->Changed();
}

bool TAObject::CheckCopySource(TBObject* source) const {
  if (source == this || !As<TAObject>(source)) return false;
  if (!InheritsFrom(source->ClassType()) && !source->InheritsFrom(ClassType())) AssignError(source);
  return true;
}

void TAObject::CopyContents(TBObject* source) {
  if (!CheckCopySource(source)) return;
  AssignFields(source);
  DuplicateItems(source);
  SetModifiedFlag(true);
  Changed();
}

void TAObject::CopyFields(TBObject* source) {
  if (!CheckCopySource(source)) return;
  AssignFields(source);
  SetModifiedFlag(true);
  Changed();
}

void TAObject::CopyFrom(TBObject* source) {
  if (!CheckCopySource(source)) return;
  SetObjectGUID(source->ObjectGUID());
  AssignFields(source);
  AssignItems(source);
  SetModifiedFlag(true);
  Changed();
}

void TAObject::ResetDefaults() {
  SetDefaults();
  SetModifiedFlag(true);
  Changed();
}

// ---------------------------------------------------------------- TAObjectList
void TAObjectList::Create(TBObject* owner) {
  inherited::Create(owner);
  items_.clear();
  itemClasses_.Clear();
  InitList();
}

TAObjectList::~TAObjectList() {
  itemClasses_.Clear();
  FreeAllItems();
}

void TAObjectList::ItemsChanged() {
  SetModifiedFlag(true);
  Changed();
}

bool TAObjectList::GetModified() const { return inherited::GetModified() || AnyItemModified(); }

void TAObjectList::SetModified(bool value) {
  inherited::SetModified(value);
  if (!value) ClearItemsModified();
}

std::int32_t TAObjectList::Add(TAObject* item) {
  const std::int32_t index = PlaceItem(Count(), item);
  ItemsChanged();
  return index;
}

void TAObjectList::Insert(std::int32_t index, TAObject* item) {
  PlaceItem(index, item);
  ItemsChanged();
}

TAObject* TAObjectList::AddNew() {
  std::unique_ptr<TAObject> item(NewItemOf(itemClass_, nullptr));
  Add(item.get());
  return item.release();
}

TAObject* TAObjectList::InsertNew(std::int32_t index) {
  std::unique_ptr<TAObject> item(NewItemOf(itemClass_, nullptr));
  Insert(index, item.get());
  return item.release();
}

TAObject* TAObjectList::AddNewByCode(std::uint32_t classCode) {
  std::unique_ptr<TAObject> item(NewItemOf(itemClasses_.FindByCode(classCode), nullptr));
  Add(item.get());
  return item.release();
}

void TAObjectList::Delete(std::int32_t index) {
  FreeTaken(TakeItemAt(index));
  ItemsChanged();
}

std::int32_t TAObjectList::Extract(TAObject* item) {
  const std::int32_t index = TakeOutItem(item);
  if (index >= 0) ItemsChanged();
  return index;
}

std::int32_t TAObjectList::Remove(TAObject* item) {
  const std::int32_t index = TakeOutItem(item);
  if (index < 0) return index;
  FreeTaken(item);
  ItemsChanged();
  return index;
}

void TAObjectList::Clear() {
  FreeAllItems();
  ItemsChanged();
}

void TAObjectList::Exchange(std::int32_t i, std::int32_t j) {
  SwapItems(i, j);
  ItemsChanged();
}

void TAObjectList::Move(std::int32_t from, std::int32_t to) {
  if (from < 0 || from >= Count()) throw std::out_of_range("TAObjectList::Move");
  if (to < 0 || to >= Count()) throw std::out_of_range("TAObjectList::Move");
  MoveItem(from, to);
  ItemsChanged();
}

TBObject* TAObjectList::FindByGUID(const TGUID& guid) {
  if (ObjectGUID() == guid) return this;
  for (TAObject* item : items_)
    if (item->ObjectGUID() == guid) return item;
  return nullptr;
}

void TAObjectList::ResetDefaults() {
  WithinUpdate(*this, [&] {
    inherited::ResetDefaults();
    for (TAObject* item : items_)
      item->ResetDefaults();
  });
  Changed();
}

void TAObjectList::DuplicateItems(TBObject* source) {
  auto* src = As<TAObjectList>(source);
  if (!src) return;
  WithinUpdate(*this, [&] {
    Clear();
    CopyItemClasses(*src);
    for (TAObject* item : src->items_) {
      if (ownsItems_)
        Add(static_cast<TAObject*>(item->Duplicate(nullptr).release()));
      else
        Add(item);
    }
  });
}

void TAObjectList::AssignItems(TBObject* source) {
  auto* src = As<TAObjectList>(source);
  if (!src) return;
  WithinUpdate(*this, [&] {
    CopyItemClasses(*src);
    if (!ownsItems_) {
      for (std::int32_t i = Count(); i > 0; --i)
        TakeItemAt(i - 1);
      for (TAObject* item : src->items_)
        Add(item);
      return;
    }
    MatchItems(*src, [](TAObject* from) {
      return static_cast<TAObject*>(from->CloneWithIdentity(nullptr).release());
    });
  });
}

}  // namespace korvel
