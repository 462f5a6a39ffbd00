// TMObjectList: a managed object that owns an ordered list of child managed objects and
// knows which classes its children may have.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ClassList.h"
#include "model/ManagedObject.h"
#include "model/OwnedItems.h"

namespace korvel {

class TMObjectList : public TMObject, public TOwnedItems<TMObjectList, TMObject> {
  KORVEL_CLASS(TMObjectList, TMObject)

 public:
  ~TMObjectList() override;

  static std::uint32_t ClassCode(TBObjectClass) { return 2050; }
  static std::int32_t ImageIndex(TMObjectClass) { return 1; }
  static std::string KindTitle(TMObjectClass);
  // Kind 1: "список объектов".
  static std::string TextTemplate(TMObjectClass self, int kind);

  // --- children (Count, Item, IndexOf, OwnsItems, ItemClass, ItemClasses: TOwnedItems)
  using TObservable<TSObject>::NotifyListObservers;
  // Room for `count` children in all, so that adding up to that many moves no slots.
  void Reserve(std::int32_t count) { items_.reserve(static_cast<std::size_t>(count)); }
  void Move(std::int32_t from, std::int32_t to);
  // Number of children whose GetVisible is true.
  std::int32_t VisibleCount() const;
  // False when ItemClass is set and ItemClasses is empty: no choice to ask the user for.
  bool NeedsClassChoice() const { return !(itemClass_ && itemClasses_.Count() == 0); }

  bool ChildrenOwnedByOwner() const { return childrenOwnedByOwner_; }
  void SetChildrenOwnedByOwner(bool value) { childrenOwnedByOwner_ = value; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value) { expanded_ = value; }

  // --- overrides
  bool GetModified() const override;
  void SetModified(bool value) override;
  void AfterLoad() override;
  void AfterSave() override;
  void DuplicateItems(TBObject* source) override;
  void AssignItems(TBObject* source) override;
  void ResetDefaults() override;
  TBObject* GetChildOwner() override;
  std::string DisplayText(int kind) const override;
  bool RefreshData() override;
  void Clear() override;
  TMObject* FindByGUID(const TGUID& guid, TBObjectClass classFilter = nullptr) override;
  TMObject* FindByName(const std::string& name, bool withSubItemLists = false) override;
  bool Contains(const TMObject* object) const override;

  // --- virtual operations
  virtual void InitList() {}
  virtual std::string ListCaption(int /*kind*/) const { return GetName(); }
  // The recorders store this list when it is a sub-item list.
  virtual bool IsStored() const { return true; }
  // Appends; an owning list takes the child (Container and Owner set). Returns the index.
  virtual std::int32_t Add(TMObject* child);
  virtual void Insert(std::int32_t index, TMObject* child);
  // A new child of ItemClass; EMObject when the list has none.
  virtual TMObject* AddNew();
  virtual TMObject* InsertNew(std::int32_t index);
  // A new child of the first class of ItemClasses with the code; none when there is none.
  virtual TMObject* AddNewByCode(std::uint32_t classCode);
  // Removes the child and, when owning, frees it.
  virtual void Delete(std::int32_t index);
  // Removes the child without freeing it. Returns its former index (-1 when absent).
  virtual std::int32_t Extract(TMObject* child);
  // As Extract, but an owning list frees the child.
  virtual std::int32_t Remove(TMObject* child);
  virtual TMObject* FindChildByName(const std::string& name) const;
  virtual void GetItemColumns(TGridColumnList& columns) const;

  // Appends a child the caller made; the list must own its items.
  template <class T>
  T* Add(std::unique_ptr<T> child) {
    T* raw = child.release();
    Add(static_cast<TMObject*>(raw));
    return raw;
  }

 protected:
  void Create(TBObject* owner) override;
  // Takes every child out (as Clear does for the children), freeing them when owning.
  void RemoveAllChildren();

 private:
  friend class TMObject;
  friend class TOwnedItems<TMObjectList, TMObject>;
  // An owning list's child has the list as container and the list's child owner as owner.
  void AdoptItem(TMObject* child);

  bool childrenOwnedByOwner_ = false;
  bool expanded_ = false;
};

}  // namespace korvel
