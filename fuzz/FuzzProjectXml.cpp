// Loads arbitrary bytes as an XML project document, parsed as project files in XML are.
// Every input must either load or fail with one of the system's own errors; anything else
// (a crash, a sanitizer report, a leak, another exception) is a finding. A project that
// loaded must save to a document that loads again and saves to the very same text.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "base/Errors.h"
#include "points/KV_Data.h"

using namespace korvel;

namespace {

std::string Text(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pugi::xml_document input;
  // As XML files are read: no DOCTYPE, no entities of it.
  if (!input.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto)) return 0;
  auto project = NewObject<TKV_Project>();
  try {
    project->OpenXML(input);
  } catch (const Exception&) {
    return 0;  // refused with a message: fine
  }
  pugi::xml_document first;
  project->SaveXML(first);
  auto again = NewObject<TKV_Project>();
  again->OpenXML(first);
  pugi::xml_document second;
  again->SaveXML(second);
  if (Text(first) != Text(second)) {
    std::cerr << "a loaded project does not save to what it loads from\n";
    std::abort();
  }
  return 0;
}
