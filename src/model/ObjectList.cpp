/*
 * Implements a managed object that keeps an ordered list of child objects and extends the base
 * operations to them. Children enter through Add, Insert or the factory methods built on these
 * two, and AdoptItem ties a child to the list as its container and to an owner chosen by
 * GetChildOwner. State changes, refreshes and searches run on the list itself and then pass down
 * to the children, so nested lists are handled by recursion. Copying either rebuilds the children
 * or matches them against those of the source.
 */
#include "model/ObjectList.h"

#include "base/Errors.h"
#include "base/Resources.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TMObjectList)

std::string TMObjectList::TextTemplate(TMObjectClass self, int kind) {
  return kind == 1 ? Str(RS::rsclassmobjectlist) : inherited::TextTemplate(self, kind);
}

std::string TMObjectList::KindTitle(TMObjectClass) { return Str(RS::rskindlist); }

// The two flags are reset after InitList, so a value InitList gave them would be lost.
void TMObjectList::Create(TBObject* owner) {
  inherited::Create(owner);
  items_.clear();
  itemClasses_.Clear();
  InitList();
  childrenOwnedByOwner_ = false;
  expanded_ = false;
}

TMObjectList::~TMObjectList() {
  itemClasses_.Clear();
  if (ownsItems_) {
    // Last first; each child takes itself out of the list as it goes.
    while (!items_.empty()) {
      TMObject* child = items_.back();
      // A child that names another container would not take itself out of this list, so its entry
      // is popped by hand. Otherwise the loop would meet the deleted pointer again.
      if (child->container_ != this) {
        items_.pop_back();
        child->container_ = nullptr;
      }
      delete child;
    }
  }
  items_.clear();
}

// ---------------------------------------------------------------- children
void TMObjectList::AdoptItem(TMObject* child) {
  // Container and owner are separate links: the container is this list, while the owner may be the
  // list's own owner.
  child->container_ = this;
  child->SetOwner(GetChildOwner());
}

std::int32_t TMObjectList::Add(TMObject* child) { return AddItem(child); }

void TMObjectList::Insert(std::int32_t index, TMObject* child) { InsertItem(index, child); }

TMObject* TMObjectList::AddNew() {
  return NewItemInto(itemClass_, GetChildOwner(), [this](TMObject* child) { Add(child); });
}

TMObject* TMObjectList::InsertNew(std::int32_t index) {
  return NewItemInto(itemClass_, GetChildOwner(), [&](TMObject* child) { Insert(index, child); });
}

TMObject* TMObjectList::AddNewByCode(std::uint32_t classCode) {
  TBObjectClass cls = itemClasses_.FindByCode(classCode);
  // An unknown code gives null, and so does a registered class outside the TMObject family,
  // because the new object is handled as a TMObject.
  if (!cls || !cls->InheritsFrom(TMObject::StaticClass())) return nullptr;
  return NewItemInto(cls, GetChildOwner(), [this](TMObject* child) { Add(child); });
}

void TMObjectList::Delete(std::int32_t index) { DeleteItem(index); }

std::int32_t TMObjectList::Extract(TMObject* child) { return ExtractItem(child); }

std::int32_t TMObjectList::Remove(TMObject* child) { return RemoveItem(child); }

void TMObjectList::Move(std::int32_t from, std::int32_t to) {
  if (from == to) return;
  MoveItem(from, to);
  ItemsChanged();
}

std::int32_t TMObjectList::VisibleCount() const {
  std::int32_t n = 0;
  for (TMObject* child : items_)
    if (child->GetVisible()) ++n;
  return n;
}

TMObject* TMObjectList::FindChildByName(const std::string& name) const {
  for (TMObject* child : items_)
    if (child->GetName() == name) return child;
  return nullptr;
}

// A set itemClass_ decides alone, even when it yields no columns. Otherwise the classes in
// itemClasses_ are merged by column code and the first definition wins: codes 1, 2 followed by 2,
// 3 give 1, 2, 3.
void TMObjectList::GetItemColumns(TGridColumnList& columns) const {
  auto managed = [](TBObjectClass cls) -> TMObjectClass {
    return cls && cls->InheritsFrom(TMObject::StaticClass()) ? static_cast<TMObjectClass>(cls)
                                                             : nullptr;
  };
  if (itemClass_) {
    if (auto cls = managed(itemClass_)) cls->AddGridColumns(columns);
    return;
  }
  for (std::size_t i = 0; i < itemClasses_.Count(); ++i) {
    auto cls = managed(itemClasses_.Item(i));
    if (!cls) continue;
    if (i == 0) {
      cls->AddGridColumns(columns);
      continue;
    }
    TGridColumnList more;
    cls->AddGridColumns(more);
    for (const auto& column : more) {
      bool present = false;
      for (const auto& have : columns)
        present = present || have.Code == column.Code;
      if (!present) columns.push_back(column);
    }
  }
}

void TMObjectList::RemoveAllChildren() { FreeAllItems(); }

void TMObjectList::Clear() {
  ForEachSubItemList([](TMObject* list) { list->Clear(); });
  ClearItems();
}

// ---------------------------------------------------------------- overrides
TBObject* TMObjectList::GetChildOwner() {
  return childrenOwnedByOwner_ ? Owner() : static_cast<TBObject*>(this);
}

bool TMObjectList::GetModified() const { return inherited::GetModified() || AnyItemModified(); }

void TMObjectList::SetModified(bool value) {
  inherited::SetModified(value);
  // Clearing must reach the children, since GetModified also reports their state. Setting the mark
  // concerns the list alone.
  if (!value) ClearItemsModified();
}

void TMObjectList::AfterLoad() {
  inherited::AfterLoad();
  for (TMObject* child : items_)
    child->AfterLoad();
}

void TMObjectList::AfterSave() {
  inherited::AfterSave();
  for (TMObject* child : items_)
    child->AfterSave();
}

void TMObjectList::ResetDefaults() {
  WithinUpdate(*this, [&] {
    inherited::ResetDefaults();
    for (TMObject* child : items_)
      child->ResetDefaults();
  });
}

// With the name Points and 3 of 5 children visible, kind 1 gives "Points (3/5)", kind 2 "Points
// (3)" and kind 3 "Points (5)".
std::string TMObjectList::DisplayText(int kind) const {
  std::string text = MClass()->HasListCaption() ? ListCaption(kind) : GetName();
  switch (kind) {
    case 1:
      return text + " (" + std::to_string(VisibleCount()) + "/" + std::to_string(Count()) + ")";
    case 2:
      return text + " (" + std::to_string(VisibleCount()) + ")";
    case 3:
      return text + " (" + std::to_string(Count()) + ")";
    default:
      return text;
  }
}

bool TMObjectList::RefreshData() {
  bool result = inherited::RefreshData();
  // The call stands left of the || so that each child is refreshed even after an earlier one
  // returned true.
  for (std::size_t i = 0; i < items_.size(); ++i)
    result = items_[i]->RefreshData() || result;
  return result;
}

TMObject* TMObjectList::FindByGUID(const TGUID& guid, TBObjectClass classFilter) {
  if (ObjectGUID() == guid) return this;
  // The filter is tested against itemClass_, not against the object found. With a filter and no
  // itemClass_, the children are skipped and just the inherited search remains.
  if (!classFilter || (itemClass_ && itemClass_->InheritsFrom(classFilter))) {
    for (TMObject* child : items_) {
      if (child->ObjectGUID() == guid) return child;
      if (TMObject* found = child->FindByGUID(guid, classFilter)) return found;
    }
  }
  return inherited::FindByGUID(guid, classFilter);
}

// Depth first, with a hit of the inherited search taking precedence. Children are compared by
// SearchName, whereas FindChildByName compares GetName and stays on one level.
TMObject* TMObjectList::FindByName(const std::string& name, bool withSubItemLists) {
  if (TMObject* found = inherited::FindByName(name, withSubItemLists)) return found;
  for (TMObject* child : items_) {
    if (child->SearchName() == name) return child;
    if (TMObject* found = child->FindByName(name, withSubItemLists)) return found;
  }
  return nullptr;
}

bool TMObjectList::Contains(const TMObject* object) const {
  if (!object) return false;
  // The list recognises itself by GUID, so another object carrying the same GUID counts as
  // contained. Direct children are compared by pointer first.
  if (object->ObjectGUID() == ObjectGUID()) return true;
  for (TMObject* child : items_)
    if (child == object || child->Contains(object)) return true;
  return inherited::Contains(object);
}

// ---------------------------------------------------------------- copying
void TMObjectList::DuplicateItems(TBObject* source) {
  inherited::DuplicateItems(source);
  auto* src = As<TMObjectList>(source);
  if (!src) return;
  WithinUpdate(*this, [&] {
    RemoveAllChildren();
    PutItemsOf(
        *src,
        [this](TMObject* child) {
          // release() hands the copy over as a raw pointer, which Add then places in this list.
          return static_cast<TMObject*>(child->Duplicate(GetChildOwner()).release());
        },
        [this](TMObject* child) { Add(child); });
  });
}

// Unlike DuplicateItems, this does not empty the list first, and the factory given to MatchItems
// makes clones with CloneWithIdentity instead of Duplicate. A source that is not a list leaves the
// children alone.
void TMObjectList::AssignItems(TBObject* source) {
  inherited::AssignItems(source);
  auto* src = As<TMObjectList>(source);
  if (!src) return;
  WithinUpdate(*this, [&] {
    // Survivors keep their object.
    MatchItems(*src, [this](TMObject* from) {
      return static_cast<TMObject*>(from->CloneWithIdentity(GetChildOwner()).release());
    });
  });
}

}  // namespace korvel
