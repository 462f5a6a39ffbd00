// Loads arbitrary bytes into objects of the recorder tests' classes, which between them
// use every kind of value, sub-item lists, children by item class and by code, light
// lists and object-valued properties (with classes registered for them). The first byte
// chooses the class, the rest is the stream. Every input must load or fail with one of the
// system's own errors; a loaded object must save to bytes that load and save to the very
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "StoreTestClasses.h"
#include "base/Errors.h"

using namespace korvel;
using namespace korvel::test;

namespace {

TBObjectClass ClassFor(std::uint8_t choice) {
  static const TBObjectClass kClasses[] = {
      TStoreAllKinds::StaticClass(),  TStoreWithSubLists::StaticClass(),
      TStoreHolder::StaticClass(),    TStoreMixedList::StaticClass(),
      TStoreLightList::StaticClass(), TStoreList::StaticClass(),
  };
  return kClasses[choice % (sizeof kClasses / sizeof kClasses[0])];
}

std::string Save(TBObject& object) {
  std::stringbuf buffer;
  object.SaveToStream(std::make_unique<std::iostream>(&buffer));
  return buffer.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    RegisterClass(TStoreItem::StaticClass());
    RegisterClass(TStoreList::StaticClass());
    return true;
  }();
  (void)registered;
  if (size == 0) return 0;
  const TBObjectClass cls = ClassFor(data[0]);
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::unique_ptr<TBObject> object = cls->Create(nullptr);
  try {
    object->OpenStream(std::make_unique<std::stringstream>(input));
  } catch (const Exception&) {
    return 0;  // refused with a message: fine
  }
  const std::string first = Save(*object);
  std::unique_ptr<TBObject> again = cls->Create(nullptr);
  again->OpenStream(std::make_unique<std::stringstream>(first));
  if (Save(*again) != first) {
    std::cerr << "a loaded " << cls->ClassName() << " does not save to what it loads from\n";
    std::abort();
  }
  return 0;
}
