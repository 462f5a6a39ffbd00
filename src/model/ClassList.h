// Class lookup by class code: lists of classes (the classes a list object offers for new
// children) and the process-wide registry the loaders use.
#pragma once

#include <cstdint>
#include <vector>

#include "model/BObject.h"

namespace korvel {

// An ordered list of class references; not owning, duplicates allowed.
class TBObjectClassList {
 public:
  std::size_t Count() const { return classes_.size(); }
  TBObjectClass Item(std::size_t index) const { return classes_[index]; }
  void Add(TBObjectClass cls) { classes_.push_back(cls); }
  void Clear() { classes_.clear(); }
  // The first class whose own ClassCode equals the code (no inheritance), or none.
  TBObjectClass FindByCode(std::uint32_t code) const;
  // Becomes a copy of the other list.
  void Assign(const TBObjectClassList& other) { classes_ = other.classes_; }

 private:
  std::vector<TBObjectClass> classes_;
};

// RegisteredClasses: the process-wide registry searched by class code.
void RegisterClass(TBObjectClass cls);
// The first registered class, in registration order, whose ClassCode equals the code.
TBObjectClass FindClassByCode(std::uint32_t code);
std::size_t RegisteredClassCount();
// Empties the registry (at shutdown, and for tests).
void ClearRegisteredClasses();

}  // namespace korvel
