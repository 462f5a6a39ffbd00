/*
 * Carries change reports from an object to its observers and then to its owner, and routes copies
 * and resets through the same Changed. Inside an update bracket a report only sets changePending_,
 * which DoEndUpdate turns into one report. Both copy methods pass CheckCopySource first, then hold
 * state_ at osAssigning until the scope ends.
 */
#include "model/SObject.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TSObject)

TSObject::~TSObject() {
  // Destructors of derived classes have already run here, so observers must not rely on derived
  // fields.
  NotifyObservers(opFreeing);
  ReleaseObservers();
}

void TSObject::Create(TBObject* owner) {
  inherited::Create(owner);
  owner_ = owner;
  state_ = osCreating;
  SetDefaults();
  state_ = osIdle;
  changePending_ = false;
}

void TSObject::DoBeginUpdate() { changePending_ = false; }

void TSObject::DoEndUpdate() {
  if (!changePending_) return;
  // Cleared before reporting, so that a change marked during the reports is not erased.
  changePending_ = false;
  NotifyObservers(opChanged);
  if (owner_) owner_->Changed();
}

void TSObject::Changed() {
  if (IsUpdating()) {
    changePending_ = true;
    return;
  }
  NotifyObservers(opChanged);
  if (owner_) owner_->Changed();
}

void TSObject::ObservedChanged(TBObject* /*sender*/, TObserverOperation /*operation*/,
                               void* /*data*/) {}

bool TSObject::CheckCopySource(TBObject* source) const {
  if (source == this || !As<TSObject>(source)) return false;
  // Either class may inherit from the other; siblings that merely share an ancestor end in
  // AssignError.
  if (!InheritsFrom(source->ClassType()) && !source->InheritsFrom(ClassType())) AssignError(source);
  return true;
}

void TSObject::CopyContents(TBObject* source) {
  if (!CheckCopySource(source)) return;
  TStateScope scope(state_, osAssigning);
  AssignFields(source);
  DuplicateItems(source);
  SetModifiedFlag(true);
  Changed();
}

void TSObject::CopyFrom(TBObject* source) {
  if (!CheckCopySource(source)) return;
  SetObjectGUID(source->ObjectGUID());
  TStateScope scope(state_, osAssigning);
  AssignFields(source);
  AssignItems(source);
  SetModifiedFlag(true);
  Changed();
}

std::unique_ptr<TBObject> TSObject::Duplicate(TBObject* owner) {
  return inherited::Duplicate(owner ? owner : owner_);
}

std::unique_ptr<TBObject> TSObject::CloneWithIdentity(TBObject* owner) {
  return inherited::CloneWithIdentity(owner ? owner : owner_);
}

void TSObject::ResetDefaults() {
  WithinUpdate(*this, [&] {
    SetDefaults();
    SetModifiedFlag(true);
    Changed();
  });
}

}  // namespace korvel
