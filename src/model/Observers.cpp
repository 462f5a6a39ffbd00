#include "model/Observers.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Resources.h"

namespace korvel {

void TObserverList::Attach(IMObserver* observer) {
  if (!list_) list_ = std::make_unique<std::vector<IMObserver*>>();
  list_->push_back(observer);
}

void TObserverList::Detach(IMObserver* observer) {
  if (!list_) return;
  auto it = std::find(list_->begin(), list_->end(), observer);
  if (it != list_->end()) list_->erase(it);
  if (list_->empty()) list_.reset();
}

template <class Call>
void TObserverList::ForEach(Call&& call) {
  // By index from the end: an observer may detach itself (or others) while it is called.
  for (std::size_t i = Count(); i > 0; --i) {
    if (i > Count()) continue;
    call(*(*list_)[i - 1]);
  }
}

void TObserverList::Notify(TBObject* sender, TObserverOperation operation) {
  ForEach([&](IMObserver& o) { o.ObservedChanged(sender, operation, nullptr); });
}

void TObserverList::NotifyList(TBObject* list, const TListChange& change) {
  ForEach([&](IMObserver& o) { o.ObservedListChanged(list, change); });
}

IMObserver* TObserverList::CheckObserver(TBObject* object) {
  auto* observer = dynamic_cast<IMObserver*>(object);
  if (!observer)
    throw EObserverError(
        FormatRes(RS::rsnotanobserver, object ? object->ClassName() : std::string_view("nil")));
  return observer;
}

// ---------------------------------------------------------------- TObservation
// The observer an observation attaches. It lives on the heap, so the observation can move
// without touching the object's list, and is shared for the length of a call, so a handler
// that destroys its observation does not destroy the link it runs in.
class TObservation::TLink : public IMObserver, public std::enable_shared_from_this<TLink> {
 public:
  TLink(TObserved* object, Handler handler, ListHandler listHandler)
      : object_(object), handler_(std::move(handler)), listHandler_(std::move(listHandler)) {}

  TObserved* Object() const { return object_; }

  void Attach() { object_->AttachObserver(this); }
  void Detach() {
    if (object_) object_->DetachObserver(this);
    object_ = nullptr;
  }

  void ObservedChanged(TBObject* sender, TObserverOperation operation, void*) override {
    const std::shared_ptr<TLink> keep = shared_from_this();
    // Freeing: the object's list goes with it, and the observation must not reach it again.
    if (operation == opFreeing) Detach();
    if (handler_) handler_(sender, operation);
  }

  void ObservedListChanged(TBObject* list, const TListChange& change) override {
    const std::shared_ptr<TLink> keep = shared_from_this();
    if (listHandler_) listHandler_(list, change);
  }

 private:
  TObserved* object_;
  Handler handler_;
  ListHandler listHandler_;
};

TObservation::TObservation(TObserved* object, Handler handler, ListHandler listHandler) {
  if (!object) return;
  link_ = std::make_shared<TLink>(object, std::move(handler), std::move(listHandler));
  link_->Attach();
}

TObservation& TObservation::operator=(TObservation&& other) noexcept {
  if (this != &other) {
    Reset();
    link_ = std::move(other.link_);
  }
  return *this;
}

TObserved* TObservation::Object() const { return link_ ? link_->Object() : nullptr; }

void TObservation::Reset() {
  if (!link_) return;
  link_->Detach();
  link_.reset();
}

}  // namespace korvel
