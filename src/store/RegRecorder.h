// The registry layout of object trees: one key per object, holding its class code, its
// property records as named values and one subkey per object-valued property, per stored
// sub-item list and per child.
//
//   ClassCode      DWORD   the class code (root key, SubItems<k> and Item<i> subkeys)
//   PropCount      DWORD   number of property records
//   TypeCode<i>    DWORD   type code of record i
//   PropCode<i>    DWORD   property code of record i
//   PropName<i>    string  names record i's value (<name>, <name>Len, <name>Size) or subkey
//   SubItemsCount  DWORD   stored sub-item lists, in subkeys SubItems<k>
//   ItemCount      DWORD   children, in subkeys Item<i>
//
// Values: 1, 2 and 4-byte integers, floats, currency, dates and GUIDs as binary values of
// their machine image; int32 as a DWORD; 8-bit and wide strings as a DWORD <name>Len and,
// when not empty, a binary value with the text and a closing zero (UTF-8, or UTF-16LE);
// BLOBs as a DWORD <name>Size and a binary value. Arrays are not stored. A save first
// empties the key (within its transaction), so no value or subkey of an earlier, larger
// tree stays behind.
#pragma once

#include <memory>
#include <string>

#include "store/Recorders.h"

namespace korvel {

class TRegistry;

// Stores an object tree under the registry key of a TRWRegParam.
class TMRegRecorder : public TMRecorder {
 public:
  ~TMRegRecorder() override;

  // The registry access object, owned; none when the parameter is no TRWRegParam.
  TRegistry* Registry() const { return registry_.get(); }

  // Writes the object into the key, created when missing, replacing everything the key
  // held. No registry access object, or a key that cannot be opened or created or that
  // names the root itself: ERWError, and nothing is written.
  void SaveObject(TBObject* object) override;
  // Reads the object from the key. No registry access object, no object, or a key that
  // does not exist or names the root: ERWError. The stored class code must be the
  // object's own.
  void LoadObject(TBObject* object) override;

 protected:
  friend class TMRecorder;
  explicit TMRegRecorder(TRWParam* param);
  // Creates the access object on the parameter's root; SaveObject and LoadObject open the
  // parameter's key.
  void Init() override;
  // Commits the saved tree (ERegistryError when the commit fails).
  void Complete() override;

 private:
  // Opens the parameter's key (creating it for a save) or raises ERWError.
  void OpenOwnKey(bool forSave);

  std::unique_ptr<TRegistry> registry_;
  std::string key_;
};

}  // namespace korvel
