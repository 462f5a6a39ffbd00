/*
 * Implements the metaclass ancestry walk and the behaviour shared by the whole object model:
 * creation, nested update brackets, copying through the class reference, and the Open and Save
 * sequences. Open calls load inside an update bracket, run AfterLoad and then clear the modified
 * flag, while Save calls write first and clear the flag last. The actual reading and writing sits
 * behind virtual methods, so a class changes one step without repeating the sequence.
 */
#include "model/BObject.h"

#include "base/Errors.h"
#include "base/Resources.h"
#include "model/Properties.h"
#include "model/SObject.h"

namespace korvel {

bool TBObjectMeta::InheritsFrom(const TBObjectMeta* other) const {
  for (const TBObjectMeta* c = this; c; c = c->ClassParent())
    if (c == other) return true;
  return false;
}

TBObjectClass TBObject::StaticClass() {
  static const TBObjectMetaImpl<TBObject, TBObjectMeta> meta("TBObject", nullptr);
  return &meta;
}

// A new object counts as modified until a load or save clears the flag.
void TBObject::Create(TBObject* /*owner*/) {
  objectGUID_ = NewGUID();
  modified_ = true;
  updateCount_ = 0;
}

// The hook runs for the outermost bracket only, while the count is still 0, so IsUpdating() is
// false inside it. EndUpdate mirrors this: the count is back at 0 before DoEndUpdate runs, which
// lets that hook report changes at once.
void TBObject::BeginUpdate() {
  if (updateCount_ == 0) DoBeginUpdate();
  ++updateCount_;
}

void TBObject::EndUpdate() {
  --updateCount_;
  if (updateCount_ == 0) DoEndUpdate();
}

std::unique_ptr<TBObject> TBObject::Duplicate(TBObject* owner) {
  auto copy = ClassType()->Create(owner);
  copy->CopyContents(this);
  return copy;
}

// Differs from Duplicate in calling CopyFrom, which also takes over the source's GUID.
std::unique_ptr<TBObject> TBObject::CloneWithIdentity(TBObject* owner) {
  auto copy = ClassType()->Create(owner);
  copy->CopyFrom(this);
  return copy;
}

void TBObject::OpenStream(std::unique_ptr<std::iostream> stream) {
  WithinUpdate(*this, [&] {
    LoadFromStream(std::move(stream));
    AfterLoad();
    modified_ = false;
  });
}

void TBObject::SaveStream(std::unique_ptr<std::iostream> stream) {
  SaveToStream(std::move(stream));
  AfterSave();
  modified_ = false;
}

void TBObject::OpenFile(const std::string& fileName) {
  WithinUpdate(*this, [&] {
    LoadFromFile(fileName);
    AfterLoad();
    // Goes through the virtual SetModified, so a list clears its items' flags too.
    SetModified(false);
  });
}

void TBObject::SaveFile(const std::string& fileName) {
  SaveToFile(fileName);
  AfterSave();
  modified_ = false;
}

void TBObject::OpenRegistry(const std::string& keyPath, TRegistryRoot rootKey) {
  WithinUpdate(*this, [&] {
    LoadFromRegistry(keyPath, rootKey);
    AfterLoad();
    modified_ = false;
  });
}

void TBObject::SaveRegistry(const std::string& keyPath, TRegistryRoot rootKey) {
  SaveToRegistry(keyPath, rootKey);
  AfterSave();
  modified_ = false;
}

void TBObject::OpenXML(pugi::xml_document& document) {
  WithinUpdate(*this, [&] {
    LoadFromXML(document);
    AfterLoad();
    modified_ = false;
  });
}

void TBObject::SaveXML(pugi::xml_document& document) {
  SaveToXML(document);
  AfterSave();
  modified_ = false;
}

void TBObject::ReloadFile(const std::string& fileName) {
  ReadContent(fileName);
  AfterReadContent();
}

void TBObject::SaveContent(const std::string& fileName) {
  WriteContent(fileName);
  AfterWriteContent();
}

void TBObject::DefineProperties(std::uint16_t /*mode*/, std::int32_t /*parameter*/,
                                TPropertyList& list) {
  list.Add<TPropertyGUID>(pcGUID, &objectGUID_)->ReadOnly = true;
}

void TBObject::ApplyProperty(TPropertyItem& item) {
  if (item.IsExpandable())
    item.ApplySubProperties();
  else
    item.Apply();
}

void TBObject::ApplyProperties(TPropertyList& list) {
  for (std::size_t i = 0; i < list.Count(); ++i)
    ApplyProperty(list.Item(i));
}

void TBObject::AssignError(const TBObject* source) const {
  throw EConvertError(FormatRes(
      RS::rsassignerror, source ? source->ClassName() : std::string_view("nil"), ClassName()));
}

// Walks from the class towards the root and stops at the first class answering 2048, the root's
// own code. For TAObjectList, code 2053 is found at its parent TAObject; asking TAObject for 2054
// passes 2053, meets 2048 and gives false.
bool TBObject::ClassHasCode(TBObjectClass cls, std::uint32_t code) {
  if (code <= 2048) return false;
  for (TBObjectClass c = cls; c; c = c->ClassParent()) {
    const std::uint32_t own = c->ClassCode();
    if (own == code) return true;
    if (own == 2048) return false;
  }
  return false;
}

}  // namespace korvel
