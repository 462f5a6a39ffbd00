#include "model/ObjectList.h"

#include <map>

#include "base/Errors.h"
#include "base/Resources.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TMObjectList)

std::string TMObjectList::TextTemplate(TMObjectClass self, int kind) {
  return kind == 1 ? Str(RS::rsclassmobjectlist) : inherited::TextTemplate(self, kind);
}

std::string TMObjectList::KindTitle(TMObjectClass) { return Str(RS::rskindlist); }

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
std::int32_t TMObjectList::IndexOf(const TMObject* child) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == child) return static_cast<std::int32_t>(i);
  return -1;
}

void TMObjectList::Adopt(TMObject* child) {
  if (!ownsItems_) return;
  child->container_ = this;
  child->SetOwner(GetChildOwner());
}

std::int32_t TMObjectList::Add(TMObject* child) {
  items_.push_back(child);
  Adopt(child);
  SetModifiedFlag(true);
  Changed();
  return Count() - 1;
}

void TMObjectList::Insert(std::int32_t index, TMObject* child) {
  if (index < 0) index = 0;
  if (index > Count()) index = Count();
  items_.insert(items_.begin() + index, child);
  Adopt(child);
  SetModifiedFlag(true);
  Changed();
}

TMObject* TMObjectList::NewItem(TBObjectClass cls) {
  if (!cls || !cls->InheritsFrom(TMObject::StaticClass())) throw EMObject(Str(RS::rsnoitemclass));
  return static_cast<TMObject*>(cls->Create(GetChildOwner()).release());
}

TMObject* TMObjectList::AddNew() {
  std::unique_ptr<TMObject> child(NewItem(itemClass_));
  Add(child.get());
  return child.release();
}

TMObject* TMObjectList::InsertNew(std::int32_t index) {
  std::unique_ptr<TMObject> child(NewItem(itemClass_));
  Insert(index, child.get());
  return child.release();
}

TMObject* TMObjectList::AddNewByCode(std::uint32_t classCode) {
  TBObjectClass cls = itemClasses_.FindByCode(classCode);
  if (!cls || !cls->InheritsFrom(TMObject::StaticClass())) return nullptr;
  std::unique_ptr<TMObject> child(NewItem(cls));
  Add(child.get());
  return child.release();
}

std::int32_t TMObjectList::TakeOut(TMObject* child) {
  // From the end: children leaving a list being emptied are found at once.
  for (std::size_t i = items_.size(); i > 0; --i) {
    if (items_[i - 1] == child) {
      if (ownsItems_) child->container_ = nullptr;
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i - 1));
      return static_cast<std::int32_t>(i - 1);
    }
  }
  return -1;
}

void TMObjectList::Delete(std::int32_t index) {
  TMObject* child = Item(index);
  if (ownsItems_) child->container_ = nullptr;
  items_.erase(items_.begin() + index);
  if (ownsItems_) delete child;
  SetModifiedFlag(true);
  Changed();
}

std::int32_t TMObjectList::Extract(TMObject* child) {
  const std::int32_t index = TakeOut(child);
  if (index < 0) return index;
  SetModifiedFlag(true);
  Changed();
  return index;
}

std::int32_t TMObjectList::Remove(TMObject* child) {
  const std::int32_t index = TakeOut(child);
  if (index < 0) return index;
  if (ownsItems_) delete child;
  SetModifiedFlag(true);
  Changed();
  return index;
}

void TMObjectList::Move(std::int32_t from, std::int32_t to) {
  if (from == to) return;
  TMObject* child = Item(from);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, child);
  SetModifiedFlag(true);
  Changed();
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

void TMObjectList::RemoveAllChildren() {
  std::vector<TMObject*> children;
  children.swap(items_);
  if (!ownsItems_) return;
  for (TMObject* child : children)
    child->container_ = nullptr;
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    delete *it;
}

void TMObjectList::Clear() {
  ForEachSubItemList([](TMObject* list) { list->Clear(); });
  RemoveAllChildren();
  SetModifiedFlag(true);
  Changed();
}

// ---------------------------------------------------------------- overrides
TBObject* TMObjectList::GetChildOwner() {
  return childrenOwnedByOwner_ ? Owner() : static_cast<TBObject*>(this);
}

bool TMObjectList::GetModified() const {
  if (inherited::GetModified()) return true;
  for (TMObject* child : items_)
    if (child->GetModified()) return true;
  return false;
}

void TMObjectList::SetModified(bool value) {
  inherited::SetModified(value);
  if (!value)
    for (TMObject* child : items_)
      child->SetModified(false);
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
  for (std::size_t i = 0; i < items_.size(); ++i)
    result = items_[i]->RefreshData() || result;
  return result;
}

TMObject* TMObjectList::FindByGUID(const TGUID& guid, TBObjectClass classFilter) {
  if (ObjectGUID() == guid) return this;
  if (!classFilter || (itemClass_ && itemClass_->InheritsFrom(classFilter))) {
    for (TMObject* child : items_) {
      if (child->ObjectGUID() == guid) return child;
      if (TMObject* found = child->FindByGUID(guid, classFilter)) return found;
    }
  }
  return inherited::FindByGUID(guid, classFilter);
}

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
    itemClass_ = src->itemClass_;
    itemClasses_.Assign(src->itemClasses_);
    for (TMObject* child : src->items_) {
      if (ownsItems_)
        Add(static_cast<TMObject*>(child->Duplicate(GetChildOwner()).release()));
      else
        Add(child);
    }
  });
}

void TMObjectList::AssignItems(TBObject* source) {
  inherited::AssignItems(source);
  auto* src = As<TMObjectList>(source);
  if (!src) return;
  WithinUpdate(*this, [&] {
    itemClass_ = src->itemClass_;
    itemClasses_.Assign(src->itemClasses_);
    if (!ownsItems_) {
      items_ = src->items_;
      return;
    }
    // Match the source's children with the old ones by identity; survivors keep their object.
    std::vector<TMObject*> old;
    old.swap(items_);
    std::multimap<TGUID, std::size_t> byGuid;
    for (std::size_t i = 0; i < old.size(); ++i)
      byGuid.emplace(old[i]->ObjectGUID(), i);
    try {
      for (TMObject* from : src->items_) {
        auto it = byGuid.lower_bound(from->ObjectGUID());  // the first remaining match
        if (it != byGuid.end() && it->first == from->ObjectGUID()) {
          TMObject* kept = old[it->second];
          old[it->second] = nullptr;
          byGuid.erase(it);
          items_.push_back(kept);
          kept->CopyFrom(from);
        } else {
          auto* clone = static_cast<TMObject*>(from->CloneWithIdentity(GetChildOwner()).release());
          items_.push_back(clone);
          clone->container_ = this;
        }
      }
    } catch (...) {
      for (TMObject* left : old)
        if (left) items_.push_back(left);
      throw;
    }
    for (TMObject* left : old) {
      if (!left) continue;
      left->container_ = nullptr;
      delete left;
    }
  });
}

}  // namespace korvel
