// Observers of model objects: the observer list of the observable branches (TSObject,
// TAObject), and TObservation, which watches one object for as long as it lives itself.
#pragma once

#include <functional>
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
  // Calls every observer, from the last attached to the first. An observer may detach itself
  // or others while it is called.
  void Notify(TBObject* sender, TObserverOperation operation);
  // Tells every observer of a list what it did to one item, in the same order as Notify.
  void NotifyList(TBObject* list, const TListChange& change);
  void Release() { list_.reset(); }

  // The checked forms for objects that may or may not be observers: an object that does not
  // implement IMObserver raises EObserverError ("\"TClass\" is not an observer").
  static IMObserver* CheckObserver(TBObject* object);

 private:
  // Calls `call(observer)` for every observer, as Notify says.
  template <class Call>
  void ForEach(Call&& call);

  std::unique_ptr<std::vector<IMObserver*>> list_;
};

// The side of an object that observers attach to; every TSObject and TAObject is one.
class TObserved {
 public:
  TObserved() = default;
  TObserved(const TObserved&) = delete;
  TObserved& operator=(const TObserved&) = delete;

  void AttachObserver(IMObserver* observer) { observers_.Attach(observer); }
  void DetachObserver(IMObserver* observer) { observers_.Detach(observer); }
  // Checked forms: EObserverError when the object is no observer.
  void AttachObserver(TBObject* observer) {
    AttachObserver(TObserverList::CheckObserver(observer));
  }
  void DetachObserver(TBObject* observer) {
    DetachObserver(TObserverList::CheckObserver(observer));
  }
  const TObserverList& Observers() const { return observers_; }

  // The observed side of an object, or none when it cannot be observed.
  static TObserved* Of(TBObject* object) { return dynamic_cast<TObserved*>(object); }

 protected:
  ~TObserved() = default;
  void ReleaseObservers() { observers_.Release(); }
  TObserverList observers_;
};

// The observable operations of a model object (Self).
template <class Self>
class TObservable : public TObserved {
 public:
  // Calls every observer, from the last attached to the first.
  void NotifyObservers(TObserverOperation operation) {
    observers_.Notify(static_cast<Self*>(this), operation);
  }
  // Tells the observers what this list did to one item; nothing to do without observers.
  void NotifyListObservers(const TListChange& change) {
    if (observers_.Exists()) observers_.NotifyList(static_cast<Self*>(this), change);
  }
};

// Watches one object: attaches an observer in its constructor and detaches it in its
// destructor, unless the object was freed first. The handler hears every change and, last,
// opFreeing, after which Object() is none; the list handler, when given, hears what an
// owning list does to its items (TListChange). Either side may go first, and the handler may
// destroy the observation it was called through. Moving keeps the attachment; copying is not
// possible.
//
//     TObservation watch(TObserved::Of(node), [this](TBObject*, TObserverOperation op) {
//       if (op == opFreeing) RemoveRow(); else UpdateRow();
//     });
class TObservation {
 public:
  using Handler = std::function<void(TBObject* sender, TObserverOperation operation)>;
  using ListHandler = std::function<void(TBObject* list, const TListChange& change)>;

  // Watches nothing.
  TObservation() = default;
  // Watches `object` (none: nothing).
  TObservation(TObserved* object, Handler handler, ListHandler listHandler = nullptr);
  ~TObservation() { Reset(); }
  TObservation(TObservation&&) noexcept = default;
  TObservation& operator=(TObservation&& other) noexcept;
  TObservation(const TObservation&) = delete;
  TObservation& operator=(const TObservation&) = delete;

  // The object watched; none when there is none or once it was freed.
  TObserved* Object() const;
  // Stops watching.
  void Reset();

 private:
  class TLink;
  std::shared_ptr<TLink> link_;
};

}  // namespace korvel
