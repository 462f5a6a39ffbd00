// Weak links: pointers that read none once the object they point at is destroyed, whoever
// destroys it (its owner, a window that holds it as a child, the program's end).
//
//     class TPage : public TGuarded { ... };
//     TWeakLink<TPage> link(page);
//     delete page;                 // link.Get() is none from here on
#pragma once

#include <memory>

namespace korvel {

// An object that weak links can point at. A copy is another object: links to the original do
// not reach it.
class TGuarded {
 public:
  TGuarded() = default;
  TGuarded(const TGuarded&) {}
  TGuarded& operator=(const TGuarded&) { return *this; }
  virtual ~TGuarded() = default;

 private:
  template <class>
  friend class TWeakLink;
  // Lives exactly as long as the object; the links watch it expire.
  std::shared_ptr<const TGuarded*> token_ = std::make_shared<const TGuarded*>(this);
};

// A link to a T (a TGuarded) that does not own it.
template <class T>
class TWeakLink {
 public:
  TWeakLink() = default;
  TWeakLink(T* target)  // NOLINT(google-explicit-constructor): links are made from pointers
      : target_(target),
        token_(target ? std::weak_ptr<const TGuarded*>(target->token_)
                      : std::weak_ptr<const TGuarded*>()) {}

  // The object, or none when there is none or it was destroyed.
  T* Get() const { return token_.expired() ? nullptr : target_; }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const TGuarded*> token_;
};

}  // namespace korvel
