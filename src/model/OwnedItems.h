// TOwnedItems: the items of an owning list and the work on them that both list branches
// (TMObjectList of managed objects, TAObjectList of light ones) share: the ordered slots,
// the classes of new items, taking items in and out, freeing them, the modified flags and
// matching the items of a source by identity. Each step also tells the list's observers
// what it did to which item (TListChange).
//
// `List` is the list class deriving from it, `T` its item class; the item's `container_`
// points at the list while the list owns it. The list decides what adopting an item means
// (`AdoptItem`). The steps change only the slots and tell the observers; the operations
// built on them (AddItem, ...) then report the list's change as the lists' own Add, Insert,
// Delete, Extract, Remove and Clear do: the modified flag set and Changed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "base/Resources.h"
#include "model/ClassList.h"

namespace korvel {

template <class List, class T>
class TOwnedItems {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  T* Item(std::int32_t index) const { return items_[static_cast<std::size_t>(index)]; }
  // Position of the item, -1 when absent.
  std::int32_t IndexOf(const T* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == item) return static_cast<std::int32_t>(i);
    return -1;
  }
  bool OwnsItems() const { return ownsItems_; }
  // A non-owning list holds references only and never touches its items' Container.
  void SetOwnsItems(bool value) { ownsItems_ = value; }
  TBObjectClass ItemClass() const { return itemClass_; }
  void SetItemClass(TBObjectClass cls) { itemClass_ = cls; }
  TBObjectClassList& ItemClasses() { return itemClasses_; }
  const TBObjectClassList& ItemClasses() const { return itemClasses_; }

 protected:
  TOwnedItems() = default;
  ~TOwnedItems() = default;
  TOwnedItems(const TOwnedItems&) = delete;
  TOwnedItems& operator=(const TOwnedItems&) = delete;

  // --- the operations: a step, then the list's change reported
  std::int32_t AddItem(T* item) {
    const std::int32_t index = PlaceItem(Count(), item);
    ItemsChanged();
    return index;
  }
  void InsertItem(std::int32_t index, T* item) {
    PlaceItem(index, item);
    ItemsChanged();
  }
  void DeleteItem(std::int32_t index) {
    FreeTaken(TakeItemAt(index));
    ItemsChanged();
  }
  std::int32_t ExtractItem(T* item) {
    const std::int32_t index = TakeOutItem(item);
    if (index >= 0) ItemsChanged();
    return index;
  }
  std::int32_t RemoveItem(T* item) {
    const std::int32_t index = TakeOutItem(item);
    if (index < 0) return index;
    FreeTaken(item);
    ItemsChanged();
    return index;
  }
  void ClearItems() {
    FreeAllItems();
    ItemsChanged();
  }
  // A new item of `cls` (EMObject when it is none or of another branch), made with `owner`
  // and handed to `put` (the list's own Add or Insert); freed again when `put` fails.
  template <class Put>
  T* NewItemInto(TBObjectClass cls, TBObject* owner, Put&& put) {
    std::unique_ptr<T> item(NewItemOf(cls, owner));
    put(item.get());
    return item.release();
  }
  void ItemsChanged() {
    Self().SetModifiedFlag(true);
    Self().Changed();
  }

  // --- the steps

  // Puts the item at the index (kept within 0..Count) and adopts it when owning; returns
  // where it went.
  std::int32_t PlaceItem(std::int32_t index, T* item) {
    if (index < 0) index = 0;
    if (index >= Count()) {
      index = Count();
      items_.push_back(item);
    } else {
      items_.insert(items_.begin() + index, item);
    }
    if (ownsItems_) Self().AdoptItem(item);
    Tell(TListOperation::Inserted, item, index);
    return index;
  }
  // Takes the item at the index out (std::out_of_range when there is none); it is not freed.
  T* TakeItemAt(std::int32_t index) {
    T* item = items_.at(static_cast<std::size_t>(index));
    Release(item);
    items_.erase(items_.begin() + index);
    Tell(TListOperation::Removed, item, index);
    return item;
  }
  // Takes the item out without freeing it; its former index, -1 when absent. Searched from
  // the end: items leaving a list being emptied are found at once.
  std::int32_t TakeOutItem(T* item) {
    for (std::int32_t i = Count(); i > 0; --i) {
      if (items_[static_cast<std::size_t>(i - 1)] != item) continue;
      TakeItemAt(i - 1);
      return i - 1;
    }
    return -1;
  }
  // Frees a taken-out item when the list owns its items.
  void FreeTaken(T* item) {
    if (ownsItems_) delete item;
  }
  // Moves the item at `from` to `to`; both must be valid indexes.
  void MoveItem(std::int32_t from, std::int32_t to) {
    T* item = items_.at(static_cast<std::size_t>(from));
    if (to < 0 || to >= Count()) throw std::out_of_range("move to no place of the list");
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, item);
    Tell(TListOperation::Moved, item, to, from);
  }
  // Swaps two items: told as the two moves that give the same order.
  void SwapItems(std::int32_t i, std::int32_t j) {
    T*& first = items_.at(static_cast<std::size_t>(i));
    T*& second = items_.at(static_cast<std::size_t>(j));
    std::swap(first, second);
    if (i == j) return;
    const std::int32_t low = std::min(i, j), high = std::max(i, j);
    Tell(TListOperation::Moved, Item(low), low, high);
    Tell(TListOperation::Moved, Item(high), high, low + 1);
  }
  // Takes every item out, last first, and frees them when owning (last first).
  void FreeAllItems() {
    for (std::int32_t i = Count(); i > 0; --i)
      Tell(TListOperation::Removed, items_[static_cast<std::size_t>(i - 1)], i - 1);
    std::vector<T*> items;
    items.swap(items_);
    FreeItems(items);
  }
  // Frees items already out of the slots when owning: containers cleared first, so that no
  // item looks for itself in the list, then freed last first.
  void FreeItems(std::vector<T*>& items) {
    if (ownsItems_) {
      for (T* item : items)
        item->container_ = nullptr;
      for (auto it = items.rbegin(); it != items.rend(); ++it)
        delete *it;
    }
    items.clear();
  }
  // Tells the observers that the item reported a change (nothing when it is not here).
  void ItemChanged(T* item) {
    if (!Self().Observers().Exists()) return;
    for (std::size_t i = items_.size(); i > 0; --i)
      if (items_[i - 1] == item)
        return Tell(TListOperation::Changed, item, static_cast<std::int32_t>(i - 1));
  }

  // A new object of `cls`, which must be of the item class T (EMObject otherwise).
  static T* NewItemOf(TBObjectClass cls, TBObject* owner) {
    if (!cls || !cls->InheritsFrom(T::StaticClass())) throw EMObject(Str(RS::rsnoitemclass));
    return static_cast<T*>(cls->Create(owner).release());
  }

  bool AnyItemModified() const {
    for (T* item : items_)
      if (item->GetModified()) return true;
    return false;
  }
  void ClearItemsModified() {
    for (T* item : items_)
      item->SetModified(false);
  }
  void CopyItemClasses(const TOwnedItems& source) {
    itemClass_ = source.itemClass_;
    itemClasses_.Assign(source.itemClasses_);
  }

  // Takes the source's item classes and hands each of its items to `put` (the list's own
  // Add): a duplicate (`duplicate(item)`) when this list owns its items, else the item.
  template <class Duplicate, class Put>
  void PutItemsOf(const TOwnedItems& source, Duplicate&& duplicate, Put&& put) {
    CopyItemClasses(source);
    for (T* item : source.items_)
      put(ownsItems_ ? duplicate(item) : item);
  }

  // Makes the items those of `source` (and its item classes). A list that does not own its
  // items holds the source's items. An owning list matches them by identity: an item whose
  // GUID the source has keeps its object and takes the source item's content (CopyFrom);
  // the others are freed, and source items without a match come as clones (`clone(from)`).
  // On a failure the old items not yet placed come back after the placed ones.
  template <class Clone>
  void MatchItems(const TOwnedItems& source, Clone&& clone) {
    CopyItemClasses(source);
    if (!ownsItems_) {
      for (std::int32_t i = Count(); i > 0; --i)
        TakeItemAt(i - 1);
      for (T* item : source.items_)
        PlaceItem(Count(), item);
      return;
    }
    for (std::int32_t i = Count(); i > 0; --i)
      Tell(TListOperation::Removed, items_[static_cast<std::size_t>(i - 1)], i - 1);
    std::vector<T*> old;
    old.swap(items_);
    std::multimap<TGUID, std::size_t> byGuid;
    for (std::size_t i = 0; i < old.size(); ++i)
      byGuid.emplace(old[i]->ObjectGUID(), i);
    try {
      for (T* from : source.items_) {
        auto it = byGuid.lower_bound(from->ObjectGUID());  // the first remaining match
        T* placed = nullptr;
        if (it != byGuid.end() && it->first == from->ObjectGUID()) {
          placed = old[it->second];
          old[it->second] = nullptr;
          byGuid.erase(it);
          items_.push_back(placed);
          Tell(TListOperation::Inserted, placed, Count() - 1);
          placed->CopyFrom(from);
        } else {
          placed = clone(from);
          items_.push_back(placed);
          placed->container_ = &Self();
          Tell(TListOperation::Inserted, placed, Count() - 1);
        }
      }
    } catch (...) {
      for (T* left : old)
        if (left) {
          items_.push_back(left);
          Tell(TListOperation::Inserted, left, Count() - 1);
        }
      throw;
    }
    std::vector<T*> leftovers;
    for (T* left : old)
      if (left) leftovers.push_back(left);
    FreeItems(leftovers);
  }

  std::vector<T*> items_;
  TBObjectClass itemClass_ = nullptr;
  TBObjectClassList itemClasses_;
  bool ownsItems_ = true;

 private:
  List& Self() { return static_cast<List&>(*this); }
  void Release(T* item) {
    if (ownsItems_) item->container_ = nullptr;
  }
  void Tell(TListOperation operation, T* item, std::int32_t index, std::int32_t from = -1) {
    Self().NotifyListObservers(TListChange{operation, item, index, from});
  }
};

}  // namespace korvel
