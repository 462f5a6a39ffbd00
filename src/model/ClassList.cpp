/*
 * Looks classes up by class code with one linear search, shared by the list objects and the
 * process-wide registry.
 */
#include "model/ClassList.h"

namespace korvel {
namespace {

TBObjectClass FindIn(const std::vector<TBObjectClass>& classes, std::uint32_t code) {
  for (TBObjectClass cls : classes)
    if (cls->ClassCode() == code) return cls;
  return nullptr;
}

// Built on first use, so classes can register during static initialisation whatever the order of
// the source files.
std::vector<TBObjectClass>& Registered() {
  static std::vector<TBObjectClass> classes;
  return classes;
}

}  // namespace

TBObjectClass TBObjectClassList::FindByCode(std::uint32_t code) const {
  return FindIn(classes_, code);
}

void RegisterClass(TBObjectClass cls) { Registered().push_back(cls); }
TBObjectClass FindClassByCode(std::uint32_t code) { return FindIn(Registered(), code); }
std::size_t RegisteredClassCount() { return Registered().size(); }
void ClearRegisteredClasses() {
  Registered().clear();
  // clear() alone keeps the capacity; this asks for the memory back too.
  Registered().shrink_to_fit();
}

}  // namespace korvel
