/*
 * Implements light objects and their owning list: change reports, copying and item handling. A
 * change goes from the object to its observers and its container, or waits for the end of an
 * update bracket. The copy methods share one source check and then call virtual steps for fields
 * and items, which the list overrides. The list's public methods are thin virtual wrappers around
 * the shared item container, so a subclass can step in at each of them.
 */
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

// The object leaves its list first and tells its observers afterwards; TMObject does these two in
// the opposite order.
TAObject::~TAObject() {
  if (container_) container_->Extract(this);
  NotifyObservers(opFreeing);
  ReleaseObservers();
}

// Three Changed() calls inside a bracket end in one report here, and a bracket without a change
// stays silent.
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
  // The container hears which item changed before the observers do, and reports its own change
  // last.
  if (container_) container_->ItemChanged(this);
  NotifyObservers(opChanged);
  if (container_) container_->Changed();
}

// Accepts a source whose class is an ancestor or a descendant of this one, so a TAObject and a
// TAObjectList may copy from each other. Two sibling classes raise the conversion error.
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

// Unlike CopyContents, this takes the source's GUID and matches items by way of AssignItems
// instead of duplicating them.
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

// The items go while the list part still exists; the base destructor, which sends opFreeing, runs
// after this body.
TAObjectList::~TAObjectList() {
  itemClasses_.Clear();
  FreeAllItems();
}

bool TAObjectList::GetModified() const { return inherited::GetModified() || AnyItemModified(); }

// Setting true marks the list alone; only false is passed down to the items.
void TAObjectList::SetModified(bool value) {
  inherited::SetModified(value);
  if (!value) ClearItemsModified();
}

std::int32_t TAObjectList::Add(TAObject* item) { return AddItem(item); }

void TAObjectList::Insert(std::int32_t index, TAObject* item) { InsertItem(index, item); }

TAObject* TAObjectList::AddNew() {
  return NewItemInto(itemClass_, nullptr, [this](TAObject* item) { Add(item); });
}

TAObject* TAObjectList::InsertNew(std::int32_t index) {
  return NewItemInto(itemClass_, nullptr, [&](TAObject* item) { Insert(index, item); });
}

TAObject* TAObjectList::AddNewByCode(std::uint32_t classCode) {
  return NewItemInto(itemClasses_.FindByCode(classCode), nullptr,
                     [this](TAObject* item) { Add(item); });
}

void TAObjectList::Delete(std::int32_t index) { DeleteItem(index); }

std::int32_t TAObjectList::Extract(TAObject* item) { return ExtractItem(item); }

std::int32_t TAObjectList::Remove(TAObject* item) { return RemoveItem(item); }

void TAObjectList::Clear() { ClearItems(); }

void TAObjectList::Exchange(std::int32_t i, std::int32_t j) {
  SwapItems(i, j);
  ItemsChanged();
}

void TAObjectList::Move(std::int32_t from, std::int32_t to) {
  MoveItem(from, to);
  ItemsChanged();
}

// Looks at the list and its direct items, without descending into an item that is itself a list.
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

// The old items are dropped and every source item is duplicated under a new GUID. The bracket
// holds the reports back until the list is complete.
void TAObjectList::DuplicateItems(TBObject* source) {
  auto* src = As<TAObjectList>(source);
  if (!src) return;
  WithinUpdate(*this, [&] {
    Clear();
    PutItemsOf(
        *src,
        [](TAObject* item) { return static_cast<TAObject*>(item->Duplicate(nullptr).release()); },
        [this](TAObject* item) { Add(item); });
  });
}

void TAObjectList::AssignItems(TBObject* source) {
  auto* src = As<TAObjectList>(source);
  if (!src) return;
  WithinUpdate(*this, [&] {
    // The callback supplies a clone with the source item's GUID where the matching needs a new
    // item.
    MatchItems(*src, [](TAObject* from) {
      return static_cast<TAObject*>(from->CloneWithIdentity(nullptr).release());
    });
  });
}

}  // namespace korvel
