// Keeps the open key of a registry access object across a piece of work that opens others.
#pragma once

#include <string>

namespace korvel {

class TRegistry;

// Remembers the key open at construction and makes it the open key again at destruction
// (or closes the key when none was open), also when an exception passes.
class TRegistryKeyKeeper {
 public:
  explicit TRegistryKeyKeeper(TRegistry& registry);
  // Never throws: a key that cannot be opened again leaves no key open.
  ~TRegistryKeyKeeper();
  TRegistryKeyKeeper(const TRegistryKeyKeeper&) = delete;
  TRegistryKeyKeeper& operator=(const TRegistryKeyKeeper&) = delete;

  // Makes the remembered key the open key now.
  void Restore();

 private:
  TRegistry& registry_;
  bool hadKey_;
  std::string path_;  // absolute, "\..."
};

}  // namespace korvel
