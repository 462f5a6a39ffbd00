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

void TObserverList::Notify(TBObject* sender, int operation) {
  // By index from the end: an observer may detach itself (or others) while it is called.
  for (std::size_t i = Count(); i > 0; --i) {
    if (i > Count()) continue;
    (*list_)[i - 1]->ObservedChanged(sender, operation, nullptr);
  }
}

IMObserver* TObserverList::CheckObserver(TBObject* object) {
  auto* observer = dynamic_cast<IMObserver*>(object);
  if (!observer)
    throw EObserverError(
        FormatRes(RS::rsnotanobserver, object ? object->ClassName() : std::string_view("nil")));
  return observer;
}

}  // namespace korvel
