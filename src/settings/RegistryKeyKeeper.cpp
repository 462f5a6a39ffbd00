/*
 * Puts a registry object's open key back by its remembered path, at destruction or on request.
 */
#include "settings/RegistryKeyKeeper.h"

#include <exception>

#include "platform/Registry.h"

namespace korvel {

TRegistryKeyKeeper::TRegistryKeyKeeper(TRegistry& registry)
    : registry_(registry), hadKey_(registry.HasCurrentKey()), path_(registry.CurrentPath()) {}

void TRegistryKeyKeeper::Restore() {
  if (hadKey_ && registry_.HasCurrentKey() && registry_.CurrentPath() == path_) return;
  // Opening without creating keeps a key that was deleted meanwhile from coming back empty.
  if (!hadKey_ || !registry_.OpenKey(path_, false)) registry_.CloseKey();
}

TRegistryKeyKeeper::~TRegistryKeyKeeper() {
  try {
    Restore();
  } catch (const std::exception&) {
    // An exception leaving a destructor would end the program.
    try {
      registry_.CloseKey();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace korvel
