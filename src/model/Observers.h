// The observer list shared by the observable branches of the model (TSObject, TAObject).
#pragma once

#include <memory>
#include <vector>

#include "model/BObject.h"

namespace korvel {

class TObserverList {
 public:
  // The list exists only while it holds an observer.
  bool Exists() const { return list_ != nullptr; }
  std::size_t Count() const { return list_ ? list_->size() : 0; }

  void Attach(IMObserver* observer);
  // Removes the observer when present; frees the list when it becomes empty.
  void Detach(IMObserver* observer);
  // Calls every observer, from the last attached to the first.
  void Notify(TBObject* sender, int operation);
  void Release() { list_.reset(); }

  // The checked forms for objects that may or may not be observers: an object that does not
  // implement IMObserver raises EObserverError ("\"TClass\" is not an observer").
  static IMObserver* CheckObserver(TBObject* object);

 private:
  std::unique_ptr<std::vector<IMObserver*>> list_;
};

// The observable operations of a model object (Self): attach, detach and notify observers.
template <class Self>
class TObservable {
 public:
  void AttachObserver(IMObserver* observer) { observers_.Attach(observer); }
  void DetachObserver(IMObserver* observer) { observers_.Detach(observer); }
  // Checked forms: EObserverError when the object is no observer.
  void AttachObserver(TBObject* observer) {
    AttachObserver(TObserverList::CheckObserver(observer));
  }
  void DetachObserver(TBObject* observer) {
    DetachObserver(TObserverList::CheckObserver(observer));
  }
  // Calls every observer, from the last attached to the first.
  void NotifyObservers(int operation) { observers_.Notify(static_cast<Self*>(this), operation); }
  const TObserverList& Observers() const { return observers_; }

 protected:
  void ReleaseObservers() { observers_.Release(); }

 private:
  TObserverList observers_;
};

}  // namespace korvel
