// Loads arbitrary bytes as a project file. Every input must either load or fail with one
// of the system's own errors; anything else (a crash, a sanitizer report, a leak, an
// allocation failure, another exception) is a finding. A project that loaded must save to
// bytes that load again and save to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "base/Errors.h"
#include "points/KV_Data.h"

using namespace korvel;

namespace {

std::string Save(TBObject& object) {
  std::stringbuf buffer;
  object.SaveToStream(std::make_unique<std::iostream>(&buffer));
  return buffer.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  auto project = NewObject<TKV_Project>();
  try {
    project->OpenStream(std::make_unique<std::stringstream>(input));
  } catch (const Exception&) {
    return 0;  // refused with a message: fine
  }
  const std::string first = Save(*project);
  auto again = NewObject<TKV_Project>();
  again->OpenStream(std::make_unique<std::stringstream>(first));
  if (Save(*again) != first) {
    std::cerr << "a loaded project does not save to what it loads from\n";
    std::abort();
  }
  return 0;
}
