// VisitObjectList: the one place the recorders tell the two owning-list branches apart.
// Both are TOwnedItems, so a visitor written once (a generic lambda) serves either.
#pragma once

#include "model/LightObject.h"
#include "model/ObjectList.h"

namespace korvel {

// Calls `visit(list)` with the object as the owning list it is (TMObjectList& or
// TAObjectList&) and returns true; false, without a call, when it is no owning list.
template <class Visit>
bool VisitObjectList(TBObject* object, Visit&& visit) {
  if (auto* managed = As<TMObjectList>(object)) {
    visit(*managed);
    return true;
  }
  if (auto* light = As<TAObjectList>(object)) {
    visit(*light);
    return true;
  }
  return false;
}

}  // namespace korvel
