// TSObject: the branch of managed objects. Adds an owner to which changes travel, an
// operation state, observers and deferred change reports inside update brackets.
#pragma once

#include <cstdint>

#include "model/BObject.h"
#include "model/Observers.h"

namespace korvel {

// Values of TSObject::State.
enum TObjectState : std::uint8_t {
  osCreating = 0,
  osDestroying = 1,
  osOpeningFile = 2,
  osReloadingFile = 5,
  osLoadingRegistry = 6,
  osLoadingXML = 7,
  osSavingFile = 8,
  osWritingContent = 11,
  osSavingRegistry = 12,
  osSavingXML = 13,
  osAssigning = 14,
  osIdle = 17,
};

class TSObject : public TBObject, public IMObserver, public TObservable<TSObject> {
  KORVEL_CLASS(TSObject, TBObject)

 public:
  ~TSObject() override;

  TBObject* Owner() const { return owner_; }
  std::uint8_t State() const { return state_; }
  bool ChangePending() const { return changePending_; }

  void DoBeginUpdate() override;
  void DoEndUpdate() override;
  void CopyContents(TBObject* source) override;
  void CopyFrom(TBObject* source) override;
  std::unique_ptr<TBObject> Duplicate(TBObject* owner) override;
  std::unique_ptr<TBObject> CloneWithIdentity(TBObject* owner) override;
  // Inside an update bracket only marks the change as pending; otherwise notifies the
  // observers and then the owner.
  void Changed() override;

  // The observer side: does nothing here.
  void ObservedChanged(TBObject* sender, TObserverOperation operation, void* data) override;
  // Gives every field its default; called at construction and by ResetDefaults.
  virtual void SetDefaults() {}
  // Copies the own fields of a compatible source.
  virtual void AssignFields(TBObject* /*source*/) {}
  // Makes this object's items duplicates of the source's items.
  virtual void DuplicateItems(TBObject* /*source*/) {}
  // Synchronises this object's items with the source's by identity.
  virtual void AssignItems(TBObject* /*source*/) {}
  virtual void ResetDefaults();
  // The owner this object gives to the children it creates.
  virtual TBObject* GetChildOwner() { return this; }

 protected:
  void Create(TBObject* owner) override;
  void SetState(std::uint8_t state) { state_ = state; }
  // Sets State until the returned scope ends (also on failure).
  [[nodiscard]] class TStateScope EnterState(std::uint8_t state);
  void SetOwner(TBObject* owner) { owner_ = owner; }
  // The copy checks: false (nothing to do) for this object itself or a source outside the
  // branch; the conversion error for an unrelated class.
  bool CheckCopySource(TBObject* source) const;

 private:
  TBObject* owner_ = nullptr;
  std::uint8_t state_ = osCreating;
  bool changePending_ = false;
};

// Sets an object's state for the duration of a scope and restores it, also on failure.
class TStateScope {
 public:
  TStateScope(std::uint8_t& field, std::uint8_t state) : field_(field), saved_(field) {
    field_ = state;
  }
  ~TStateScope() { field_ = saved_; }
  TStateScope(const TStateScope&) = delete;
  TStateScope& operator=(const TStateScope&) = delete;

 private:
  std::uint8_t& field_;
  std::uint8_t saved_;
};

inline TStateScope TSObject::EnterState(std::uint8_t state) { return TStateScope(state_, state); }

// Runs `body` inside an update bracket of `object`; the bracket is closed also on failure.
template <class F>
void WithinUpdate(TBObject& object, F&& body) {
  object.BeginUpdate();
  try {
    body();
  } catch (...) {
    object.EndUpdate();
    throw;
  }
  object.EndUpdate();
}

}  // namespace korvel
