#include "model/LightObject.h"

#include <map>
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
  NotifyObservers(opChanged);
  if (container_) container_->Changed();
}

void TAObject::Changed() {
  if (IsUpdating()) {
    changePending_ = true;
    return;
  }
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
  std::vector<TAObject*> items;
  items.swap(items_);
  FreeAll(items);
}

void TAObjectList::FreeAll(std::vector<TAObject*>& items) {
  if (!ownsItems_) return;
  for (TAObject* item : items)
    item->container_ = nullptr;
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    delete *it;
  items.clear();
}

std::int32_t TAObjectList::IndexOf(const TAObject* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == item) return static_cast<std::int32_t>(i);
  return -1;
}

bool TAObjectList::GetModified() const {
  if (inherited::GetModified()) return true;
  for (TAObject* item : items_)
    if (item->GetModified()) return true;
  return false;
}

void TAObjectList::SetModified(bool value) {
  inherited::SetModified(value);
  if (!value)
    for (TAObject* item : items_)
      item->SetModified(false);
}

std::int32_t TAObjectList::Add(TAObject* item) {
  items_.push_back(item);
  if (ownsItems_) item->container_ = this;
  SetModifiedFlag(true);
  Changed();
  return Count() - 1;
}

void TAObjectList::Insert(std::int32_t index, TAObject* item) {
  if (index < 0) index = 0;
  if (index > Count()) index = Count();
  items_.insert(items_.begin() + index, item);
  if (ownsItems_) item->container_ = this;
  SetModifiedFlag(true);
  Changed();
}

TAObject* TAObjectList::NewItem(TBObjectClass cls) {
  if (!cls || !cls->InheritsFrom(TAObject::StaticClass())) throw EMObject(Str(RS::rsnoitemclass));
  return static_cast<TAObject*>(cls->Create(nullptr).release());
}

TAObject* TAObjectList::AddNew() {
  std::unique_ptr<TAObject> item(NewItem(itemClass_));
  Add(item.get());
  return item.release();
}

TAObject* TAObjectList::InsertNew(std::int32_t index) {
  std::unique_ptr<TAObject> item(NewItem(itemClass_));
  Insert(index, item.get());
  return item.release();
}

TAObject* TAObjectList::AddNewByCode(std::uint32_t classCode) {
  std::unique_ptr<TAObject> item(NewItem(itemClasses_.FindByCode(classCode)));
  Add(item.get());
  return item.release();
}

std::int32_t TAObjectList::TakeOut(TAObject* item) {
  for (std::size_t i = items_.size(); i > 0; --i) {
    if (items_[i - 1] == item) {
      if (ownsItems_) item->container_ = nullptr;
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i - 1));
      return static_cast<std::int32_t>(i - 1);
    }
  }
  return -1;
}

void TAObjectList::Delete(std::int32_t index) {
  TAObject* item = items_.at(static_cast<std::size_t>(index));
  if (ownsItems_) item->container_ = nullptr;
  items_.erase(items_.begin() + index);
  if (ownsItems_) delete item;
  SetModifiedFlag(true);
  Changed();
}

std::int32_t TAObjectList::Extract(TAObject* item) {
  const std::int32_t index = TakeOut(item);
  if (index < 0) return index;
  SetModifiedFlag(true);
  Changed();
  return index;
}

std::int32_t TAObjectList::Remove(TAObject* item) {
  const std::int32_t index = TakeOut(item);
  if (index < 0) return index;
  if (ownsItems_) delete item;
  SetModifiedFlag(true);
  Changed();
  return index;
}

void TAObjectList::Clear() {
  std::vector<TAObject*> items;
  items.swap(items_);
  FreeAll(items);
  SetModifiedFlag(true);
  Changed();
}

void TAObjectList::Exchange(std::int32_t i, std::int32_t j) {
  std::swap(items_.at(static_cast<std::size_t>(i)), items_.at(static_cast<std::size_t>(j)));
  SetModifiedFlag(true);
  Changed();
}

void TAObjectList::Move(std::int32_t from, std::int32_t to) {
  TAObject* item = items_.at(static_cast<std::size_t>(from));
  if (to < 0 || to >= Count()) throw std::out_of_range("TAObjectList::Move");
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, item);
  SetModifiedFlag(true);
  Changed();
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
    itemClass_ = src->itemClass_;
    itemClasses_.Assign(src->itemClasses_);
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
    itemClass_ = src->itemClass_;
    itemClasses_.Assign(src->itemClasses_);
    if (!ownsItems_) {
      items_.clear();
      for (TAObject* item : src->items_)
        Add(item);
      return;
    }
    std::vector<TAObject*> old;
    old.swap(items_);
    std::multimap<TGUID, std::size_t> byGuid;
    for (std::size_t i = 0; i < old.size(); ++i)
      byGuid.emplace(old[i]->ObjectGUID(), i);
    try {
      for (TAObject* from : src->items_) {
        auto it = byGuid.lower_bound(from->ObjectGUID());
        if (it != byGuid.end() && it->first == from->ObjectGUID()) {
          TAObject* kept = old[it->second];
          old[it->second] = nullptr;
          byGuid.erase(it);
          items_.push_back(kept);
          kept->CopyFrom(from);
        } else {
          auto* clone = static_cast<TAObject*>(from->CloneWithIdentity(nullptr).release());
          items_.push_back(clone);
          clone->container_ = this;
        }
      }
    } catch (...) {
      for (TAObject* left : old)
        if (left) items_.push_back(left);
      throw;
    }
    std::vector<TAObject*> leftovers;
    for (TAObject* left : old)
      if (left) leftovers.push_back(left);
    FreeAll(leftovers);
  });
}

}  // namespace korvel
