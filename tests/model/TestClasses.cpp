/*
 * Gives the object-model tests file-backed and failing objects. Tests steer them through flags and
 * read the outcome from public counters and fields.
 */
#include "TestClasses.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/Errors.h"
#include "base/FileTime.h"

namespace korvel::test {

KORVEL_DEFINE_CLASS(TTestItem)
KORVEL_DEFINE_CLASS(TTestItemEx)
KORVEL_DEFINE_CLASS(TTestOther)
KORVEL_DEFINE_CLASS(TTestLayer)
KORVEL_DEFINE_CLASS(TTestWithSubLists)
KORVEL_DEFINE_CLASS(TTestPlain)
KORVEL_DEFINE_CLASS(TTestFileItem)
KORVEL_DEFINE_CLASS(TTestFailing)

void TTestFileItem::ReadContent(const std::string& fileName) {
  ++reads;
  // The flag is cleared before the throw, so one request fails one read, which reads still counts.
  if (failNext) {
    failNext = false;
    throw EFileError(fileName, "test failure");
  }
  std::ifstream in(ToPath(fileName));
  if (!in) throw EFileError(fileName, "cannot open");
  std::stringstream buffer;
  buffer << in.rdbuf();
  content = buffer.str();
}

void TTestFileItem::WriteContent(const std::string& fileName) {
  std::ofstream(ToPath(fileName)) << content;
}

void TTestFailing::AssignFields(TBObject* source) {
  if (failAssign) throw std::runtime_error("assign failed");
  inherited::AssignFields(source);
}

void TTestFailing::Create(TBObject* owner) {
  inherited::Create(owner);
  // Thrown after the inherited Create, so the failure meets an object whose base part is already
  // set up.
  if (failConstruct) throw std::runtime_error("construction failed");
}

}  // namespace korvel::test
