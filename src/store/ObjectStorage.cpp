// The persistence entry points of TBObject. Each storage layout gets its recorder in the
// store layer; until a layout is available, its entry points refuse with a clear error
// instead of silently doing nothing.
#include <istream>

#include "base/Errors.h"
#include "base/Resources.h"
#include "model/BObject.h"

namespace korvel {
namespace {

[[noreturn]] void NotReady(std::string_view layout) {
  throw Exception(FormatRes(RS::rsstoragenotready, layout));
}

}  // namespace

void TBObject::LoadFromStream(std::unique_ptr<std::iostream> /*stream*/) { NotReady("stream"); }
void TBObject::SaveToStream(std::unique_ptr<std::iostream> /*stream*/) { NotReady("stream"); }
void TBObject::LoadFromFile(const std::string& /*fileName*/) { NotReady("file"); }
void TBObject::SaveToFile(const std::string& /*fileName*/) { NotReady("file"); }
void TBObject::LoadFromRegistry(const std::string&, TRegistryRoot) { NotReady("registry"); }
void TBObject::SaveToRegistry(const std::string&, TRegistryRoot) { NotReady("registry"); }
void TBObject::LoadFromXML(pugi::xml_document& /*document*/) { NotReady("XML"); }
void TBObject::SaveToXML(pugi::xml_document& /*document*/) { NotReady("XML"); }

}  // namespace korvel
