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

}  // namespace korvel
