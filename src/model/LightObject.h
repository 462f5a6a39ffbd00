// TAObject and TAObjectList: a lighter branch beside TSObject for objects kept in an owning
// list, with observers, change propagation to their list and the copy protocol, but without
// names, comments, files or sub-item lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/BObject.h"
#include "model/ClassList.h"
#include "model/Observers.h"
#include "model/OwnedItems.h"

namespace korvel {

class TAObjectList;

class TAObject : public TBObject, public TObservable<TAObject> {
  KORVEL_CLASS(TAObject, TBObject)

 public:
  ~TAObject() override;
  static std::uint32_t ClassCode(TBObjectClass) { return 2053; }

  TAObjectList* Container() const { return container_; }
  bool ChangePending() const { return changePending_; }

  void DoBeginUpdate() override { changePending_ = false; }
  void DoEndUpdate() override;
  void CopyContents(TBObject* source) override;
  void CopyFields(TBObject* source) override;
  void CopyFrom(TBObject* source) override;
  // Inside a bracket only marks the change; otherwise notifies observers, then the container.
  void Changed() override;

  virtual void SetDefaults() {}
  virtual void AssignFields(TBObject* /*source*/) {}
  virtual void DuplicateItems(TBObject* /*source*/) {}
  virtual void AssignItems(TBObject* /*source*/) {}
  virtual void ResetDefaults();

 protected:
  void Create(TBObject* owner) override;

 private:
  friend class TAObjectList;
  template <class, class>
  friend class TOwnedItems;
  // False for this object itself or a source outside the branch; conversion error for an
  // unrelated class.
  bool CheckCopySource(TBObject* source) const;

  TAObjectList* container_ = nullptr;
  bool changePending_ = false;
};

class TAObjectList : public TAObject, public TOwnedItems<TAObjectList, TAObject> {
  KORVEL_CLASS(TAObjectList, TAObject)

 public:
  ~TAObjectList() override;
  static std::uint32_t ClassCode(TBObjectClass) { return 2054; }

  using TObservable<TAObject>::NotifyListObservers;

  bool GetModified() const override;
  void SetModified(bool value) override;
  void DuplicateItems(TBObject* source) override;
  void AssignItems(TBObject* source) override;
  void ResetDefaults() override;

  virtual void InitList() {}
  virtual std::int32_t Add(TAObject* item);
  virtual void Insert(std::int32_t index, TAObject* item);
  // A new item of ItemClass; EMObject when there is none.
  virtual TAObject* AddNew();
  virtual TAObject* InsertNew(std::int32_t index);
  // A new item of the first class of ItemClasses with the code; EMObject when there is none.
  virtual TAObject* AddNewByCode(std::uint32_t classCode);
  virtual void Delete(std::int32_t index);
  virtual std::int32_t Extract(TAObject* item);
  virtual std::int32_t Remove(TAObject* item);
  virtual void Clear();
  virtual void Exchange(std::int32_t i, std::int32_t j);
  virtual void Move(std::int32_t from, std::int32_t to);
  // This list when its own GUID matches, else the first item whose GUID matches.
  virtual TBObject* FindByGUID(const TGUID& guid);

  template <class T>
  T* Add(std::unique_ptr<T> item) {
    T* raw = item.release();
    Add(static_cast<TAObject*>(raw));
    return raw;
  }

 protected:
  void Create(TBObject* owner) override;

 private:
  friend class TAObject;
  friend class TOwnedItems<TAObjectList, TAObject>;
  void AdoptItem(TAObject* item) { item->container_ = this; }
};

}  // namespace korvel
