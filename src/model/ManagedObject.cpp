/*
 * Implements managed objects: named, commented, flagged objects that may be bound to a file and
 * may carry sub-item lists. Most operations act on the object itself and then pass down to its
 * sub-item lists, so loading hooks, modified state, searches and refreshes reach the whole tree.
 * What a class supports is asked through its class reference, so the most derived class decides.
 * Comment, flags handler, file data and sub-item lists live in a side record that is allocated on
 * demand and dropped once it is empty.
 */
#include "model/ManagedObject.h"

#include <optional>

#include "base/FileTime.h"
#include "base/Format.h"
#include "base/Resources.h"
#include "model/ObjectList.h"
#include "model/Properties.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TMObject)

// ---------------------------------------------------------------- TFileData
void TFileData::SetFileName(const std::string& path) {
  Clear();
  fileName_ = path;
}

// When the file does not exist the time recorded earlier stays as it is.
void TFileData::UpdateTime() {
  if (FileExists(fileName_)) fileTime_ = FileDateTime(fileName_);
}

std::string TFileData::FileTitle() const { return korvel::FileTitle(fileName_); }

// ---------------------------------------------------------------- class functions
std::string TMObject::TextTemplate(TMObjectClass self, int kind) {
  switch (kind) {
    // Kind 0 is the class name without its leading T, so TMObject gives "MObject". SetDefaults
    // uses it as the first name and MakeUniqueName as the stem of numbered names.
    case 0: {
      std::string_view name = self->ClassName();
      if (!name.empty() && name[0] == 'T') name.remove_prefix(1);
      return std::string(name);
    }
    case 1:
      return Str(RS::rsclassmobject);
    case 2:
      return Str(RS::rstaddcaption);
    case 3:
      return Str(RS::rsteditcaption);
    case 4:
      return Str(RS::rstdeletecaption);
    case 5:
      return Str(RS::rstdeletemsg);
    case 6:
      return Str(RS::rstdeletemsgempty);
    default:
      return std::string();
  }
}

std::string TMObject::KindTitle(TMObjectClass) { return Str(RS::rskindobject); }

std::string TMObject::FileFilter(TMObjectClass) { return Str(RS::rsallfilesfilter); }

// Asks `self` rather than this class, so a subclass without names or comments gets no such column.
void TMObject::AddGridColumns(TMObjectClass self, TGridColumnList& columns) {
  auto column = [&](std::uint32_t code, RS title) {
    TGridColumInfo info;
    info.Code = static_cast<std::int32_t>(code);
    info.Title = Str(title);
    info.Width = PropertyWidth(code);
    info.Layout1 = 0;
    info.Layout2 = 0;
    info.Layout3 = 1;
    info.LayoutFlag = true;
    columns.push_back(info);
  };
  if (self->HasName()) column(pcName, RS::psname);
  if (self->HasComment()) column(pcComment, RS::pscomment);
}

// ---------------------------------------------------------------- life
void TMObject::Create(TBObject* owner) {
  inherited::Create(owner);
  auto state = EnterState(osCreating);
  container_ = nullptr;
  // Only classes with file data get the record, which is why the code below tests FileData()
  // before using it.
  if (MClass()->HasFileData()) Rare().fileData = std::make_unique<TFileData>();
  // The sub-item lists are made when first asked for (SubItemLists()).
}

// Observers are told while the object is still in its container and still has its sub-item lists.
// The lists were made with this object as owner, so they are freed here in the body, before any
// member of the object goes.
TMObject::~TMObject() {
  SetState(osDestroying);
  NotifyObservers(opFreeing);
  ReleaseObservers();
  if (container_) container_->Extract(this);
  if (rare_) {
    rare_->subItemLists.reset();
    rare_->fileData.reset();
  }
}

// Inside a bracket the container is not told here; DoEndUpdate makes up for it when the bracket
// closes with a change pending.
void TMObject::Changed() {
  if (!IsUpdating() && container_) container_->ItemChanged(this);
  inherited::Changed();
}

void TMObject::DoEndUpdate() {
  if (ChangePending() && container_) container_->ItemChanged(this);
  inherited::DoEndUpdate();
}

// Makes the lists on the first request and returns null for classes that use none. Call
// ExistingSubItemLists() to look without creating them.
TMSubItemList* TMObject::SubItemLists() {
  if (!ExistingSubItemLists() && MClass()->UsesSubItemLists())
    Rare().subItemLists = std::make_unique<TMSubItemList>(this);
  return ExistingSubItemLists();
}

TMObject::TRareFields& TMObject::Rare() {
  if (!rare_) rare_ = std::make_unique<TRareFields>();
  return *rare_;
}

// Frees the side record once none of its four parts is in use. A reference obtained from Rare()
// must not be used after this call.
void TMObject::DropRareIfEmpty() {
  if (rare_ && rare_->comment.empty() && !rare_->onFlagsChanged && !rare_->subItemLists &&
      !rare_->fileData)
    rare_.reset();
}

// Clearing the handler also passes through Rare(), so a record made just for that is dropped again
// at once.
void TMObject::SetOnFlagsChanged(TFlagsEvent handler) {
  Rare().onFlagsChanged = std::move(handler);
  DropRareIfEmpty();
}

void TMObject::SetDefaults() {
  name_.Assign(MClass()->TextTemplate(0));
  visible_ = true;
  flags_ = 0;
}

// ---------------------------------------------------------------- modified state and hooks
bool TMObject::GetModified() const {
  if (inherited::GetModified()) return true;
  if (!MClass()->UsesSubItemLists()) return false;
  bool modified = false;
  ForEachSubItemList([&](TMObject* list) { modified = modified || list->GetModified(); });
  return modified;
}

// Only false travels down. Setting true needs no such step, because the flag of this object alone
// makes GetModified() true.
void TMObject::SetModified(bool value) {
  inherited::SetModified(value);
  if (!value) ForEachSubItemList([](TMObject* list) { list->SetModified(false); });
}

void TMObject::AfterLoad() {
  inherited::AfterLoad();
  ForEachSubItemList([](TMObject* list) { list->AfterLoad(); });
}

void TMObject::AfterSave() {
  inherited::AfterSave();
  ForEachSubItemList([](TMObject* list) { list->AfterSave(); });
}

// ---------------------------------------------------------------- the bound file
void TMObject::OpenFile(const std::string& fileName) {
  const bool fileContent = MClass()->IsFileContent();
  // A stored document that fails to open stays bound to the file it had.
  std::optional<TFileData> previous;
  if (FileData() && !fileContent) previous = *FileData();
  // Bound before loading, so code that runs during the load already sees the new name through
  // FileName().
  if (FileData()) FileData()->SetFileName(fileName);
  try {
    auto state = EnterState(osOpeningFile);
    if (fileContent)
      ReadContent(fileName);
    else
      LoadFromFile(fileName);
    AfterLoad();
  } catch (...) {
    // Puts back both name and time. For a file-content object `previous` is empty, so it stays
    // bound to the new name even when reading fails.
    if (previous) *FileData() = *previous;
    throw;
  }
  if (!fileContent) SetModifiedFlag(false);
  // Recorded after a successful open, as the time ReloadIfChanged compares with later.
  if (FileData()) FileData()->UpdateTime();
}

// The name, time and modified flag change only after the write and AfterSave have succeeded; an
// exception leaves all three as they were.
void TMObject::SaveFile(const std::string& fileName) {
  const bool fileContent = MClass()->IsFileContent();
  {
    auto state = EnterState(osSavingFile);
    if (fileContent)
      WriteContent(fileName);
    else
      SaveToFile(fileName);
    AfterSave();
  }
  if (!fileContent) SetModifiedFlag(false);
  if (FileData()) {
    FileData()->SetFileName(fileName);
    FileData()->UpdateTime();
  }
}

void TMObject::OpenRegistry(const std::string& keyPath, TRegistryRoot rootKey) {
  // Kept in a local so that the state covers the whole inherited call, load and hook included. The
  // three methods below work the same way.
  auto state = EnterState(osLoadingRegistry);
  inherited::OpenRegistry(keyPath, rootKey);
}

void TMObject::SaveRegistry(const std::string& keyPath, TRegistryRoot rootKey) {
  auto state = EnterState(osSavingRegistry);
  inherited::SaveRegistry(keyPath, rootKey);
}

void TMObject::OpenXML(pugi::xml_document& document) {
  auto state = EnterState(osLoadingXML);
  inherited::OpenXML(document);
}

void TMObject::SaveXML(pugi::xml_document& document) {
  auto state = EnterState(osSavingXML);
  inherited::SaveXML(document);
}

// The time is taken before the read, so a write that lands while the file is being read differs
// from the recorded time and is picked up by the next ReloadIfChanged.
void TMObject::ReloadFile(const std::string& fileName) {
  if (FileData() && MClass()->IsFileContent()) {
    FileData()->SetFileName(fileName);
    FileData()->UpdateTime();
  }
  auto state = EnterState(osReloadingFile);
  ReadContent(fileName);
  AfterReadContent();
}

void TMObject::SaveContent(const std::string& fileName) {
  {
    auto state = EnterState(osWritingContent);
    WriteContent(fileName);
    AfterWriteContent();
  }
  // Taken after the write, so the object's own save does not look like an outside change to
  // ReloadIfChanged.
  if (FileData() && MClass()->IsFileContent()) {
    FileData()->SetFileName(fileName);
    FileData()->UpdateTime();
  }
}

std::string TMObject::FileName() const {
  return FileData() ? FileData()->FileName() : std::string();
}

// Changes the binding without reading the file. It does nothing for an object without file data or
// when the path is the same.
void TMObject::SetFileName(const std::string& path) {
  if (!FileData() || FileData()->FileName() == path) return;
  FileData()->SetFileName(path);
  SetModifiedFlag(true);
}

// Reloads on any difference in time, not just a newer one, so putting an older copy of the file in
// place is noticed too. An object without a path, or whose file is gone, keeps its content and
// gives false.
bool TMObject::ReloadIfChanged() {
  const std::string path = FileName();
  if (path.empty() || !FileExists(path)) return false;
  const TDateTime now = FileDateTime(path);
  const TDateTime recorded = FileTime();
  if (!(recorded == now)) {  // a NaN on either side counts as a change
    ReloadFile(path);
    return true;
  }
  return false;
}

TDateTime TMObject::FileTime() const { return FileData() ? FileData()->FileTime() : 0; }

std::string TMObject::FileTitle() const {
  return FileData() ? FileData()->FileTitle() : std::string();
}

bool TMObject::RefreshData() {
  bool result = MClass()->IsFileContent() && ReloadIfChanged();
  // The call stands to the left of ||, so every list is refreshed even when an earlier one has
  // already reported a change.
  ForEachSubItemList([&](TMObject* list) { result = list->RefreshData() || result; });
  return result;
}

// ---------------------------------------------------------------- properties
void TMObject::DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  // Modes 1 to 6 respect the Stores... answers; other modes list the property regardless. With
  // StoresName() false, mode 2 leaves the name out and mode 7 still offers it.
  const bool persisting = mode >= 1 && mode <= 6;
  TMObjectClass cls = MClass();
  // Given the field itself and no setter, unlike name, comment and visibility below, whose setters
  // compare the value and raise the modified flag.
  list.Add<TPropertyLongWord>(pcFlags, &flags_);
  if (cls->HasName() && (StoresName() || !persisting)) {
    list.AddWideString(
            pcName, [this] { return GetName(); }, [this](const std::string& v) { SetName(v); })
        ->ReadOnly = !CanEditName();
  }
  if (cls->HasComment() && (StoresComment() || !persisting)) {
    list.Add<TPropertyWideString>(
            pcComment, nullptr, {}, {}, [this](const std::string& v) { SetComment(v); },
            [this] { return GetComment(); })
        ->ReadOnly = !CanEditComment();
  }
  if (StoresVisible() || !persisting) {
    list.Add<TPropertyBoolean>(
        pcVisible, &visible_, {}, {}, [this](const bool& v) { SetVisible(v); },
        [this] { return GetVisible(); });
  }
  if (cls->IsFileContent()) {
    list.Add<TPropertyWideString>(
        pcFileName, FileData() ? FileData()->FileNameField() : nullptr, {}, Str(RS::psfilename),
        [this](const std::string& v) { SetFileName(v); }, [this] { return FileName(); });
  }
}

// ---------------------------------------------------------------- copying
void TMObject::AssignFields(TBObject* source) {
  auto* src = As<TMObject>(source);
  if (!src) return;
  name_ = src->name_;
  visible_ = src->visible_;
  flags_ = src->flags_;
  if (MClass()->HasComment()) SetCommentField(src->GetComment());
}

void TMObject::DuplicateItems(TBObject* source) {
  auto* src = As<TMObject>(source);
  if (!src || !MClass()->UsesSubItemLists()) return;
  // A source whose lists were never made leaves this object's lists untouched. Otherwise
  // SubItemLists() creates them here when needed.
  if (src->ExistingSubItemLists()) SubItemLists()->DuplicateFrom(*src->ExistingSubItemLists());
}

void TMObject::AssignItems(TBObject* source) {
  auto* src = As<TMObject>(source);
  if (!src || !MClass()->UsesSubItemLists()) return;
  if (src->ExistingSubItemLists()) SubItemLists()->AssignFrom(*src->ExistingSubItemLists());
}

void TMObject::ResetDefaults() {
  WithinUpdate(*this, [&] {
    inherited::ResetDefaults();
    ForEachSubItemList([](TMObject* list) { list->ResetDefaults(); });
  });
}

// ---------------------------------------------------------------- name, comment, flags
void TMObject::SetName(const std::string& text) {
  if (name_ == text) return;
  name_.Assign(text);
  SetModifiedFlag(true);
}

std::string TMObject::GetComment() const { return rare_ ? rare_->comment : std::string(); }

void TMObject::SetComment(const std::string& text) {
  if (text == GetComment()) return;
  SetCommentField(text);
  SetModifiedFlag(true);
}

// Stores without touching the modified flag, which lets AssignFields use it too. An empty comment
// may free the side record.
void TMObject::SetCommentField(const std::string& text) {
  Rare().comment = text;
  DropRareIfEmpty();
}

void TMObject::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  SetModifiedFlag(true);
}

TMObject* TMObject::SetShowInTree(bool value) {
  SetVisible(value);
  return this;
}

// Bit 0 of the flags is the lock; an object that cannot be edited counts as locked even with the
// bit clear.
bool TMObject::IsLocked() const { return (flags_ & 1u) != 0 || !CanEdit(); }

// Changes bit 0 and keeps the rest: flags 6 become 7 when locked and 6 again when unlocked. Where
// CanEdit() is false, asking for true returns early and the bit stays as it was.
void TMObject::SetLocked(bool value) {
  if (IsLocked() == value) return;
  SetFlags(value ? (flags_ | 1u) : (flags_ & ~1u));
}

// The new value is in place before FlagsChanged() and the handler run, so both see it. A refused
// value is dropped silently.
void TMObject::SetFlags(std::uint32_t value) {
  if (value == flags_ || !CanChangeFlags(value)) return;
  flags_ = value;
  FlagsChanged();
  if (rare_ && rare_->onFlagsChanged) rare_->onFlagsChanged(this);
  SetModifiedFlag(true);
}

void TMObject::SetActive(bool value) {
  if (value == active_) return;
  if (value) {
    if (!CanActivate() || !CanActivateMode(true)) return;
    // The object is not active while DoActivate runs, so it stays inactive if opening the file
    // throws. On the way out it is the reverse: the flag is still set during DoDeactivate.
    active_ = false;
    DoActivate();
    active_ = true;
  } else {
    DoDeactivate();
    active_ = false;
  }
}

// An object without a file name becomes active without loading anything.
void TMObject::DoActivate() {
  const std::string path = FileName();
  if (!path.empty()) OpenFile(path);
}

// ---------------------------------------------------------------- position
std::int32_t TMObject::Index() const { return container_ ? container_->IndexOf(this) : -1; }

// A negative index takes the object out of its container; any other value moves it there. Without
// a container nothing happens.
void TMObject::SetIndex(std::int32_t newIndex) {
  if (!container_) return;
  const std::int32_t position = Index();
  if (position < 0) return;
  if (newIndex < 0)
    container_->Extract(this);
  else
    container_->Move(position, newIndex);
}

// ---------------------------------------------------------------- texts
std::string TMObject::DisplayText(int /*kind*/) const { return GetName(); }

// Fills the class's text template: kinds 2, 3, 4 and 6 receive the class title (kind 1), and kind
// 5 the object's name as well. Other kinds come back unformatted.
std::string TMObject::CommandText(int kind) const {
  TMObjectClass cls = MClass();
  const std::string text = cls->TextTemplate(kind);
  switch (kind) {
    case 2:
    case 3:
    case 4:
    case 6:
      return Format(text, cls->TextTemplate(1));
    case 5:
      return Format(text, cls->TextTemplate(1), GetName());
    default:
      return text;
  }
}

std::string TMObject::PageCaption(std::int32_t index) const {
  return index == 1 ? Str(RS::rspageproperties) : std::string();
}

std::string TMObject::GetColumnText(std::uint32_t code) const {
  if (code == pcName) return GetName();
  if (code == pcComment) return GetComment();
  return std::string();
}

void TMObject::SetColumnText(std::uint32_t code, const std::string& text) {
  if (code == pcName)
    SetName(text);
  else if (code == pcComment)
    SetComment(text);
}

bool TMObject::CanEditColumn(std::uint32_t code) const {
  if (code == pcName) return CanEditName();
  if (code == pcComment) return CanEditComment();
  return true;
}

void TMObject::Clear() {
  ForEachSubItemList([](TMObject* list) { list->Clear(); });
}

// ---------------------------------------------------------------- searching
TMObject* TMObject::FindByGUID(const TGUID& guid, TBObjectClass classFilter) {
  if (ObjectGUID() == guid) return this;
  TMObject* found = nullptr;
  ForEachSubItemList([&](TMObject* list) {
    if (!found) found = list->FindByGUID(guid, classFilter);
  });
  return found;
}

// With `withSubItemLists` false, this version compares nothing but the object's own search name.
TMObject* TMObject::FindByName(const std::string& name, bool withSubItemLists) {
  if (SearchName() == name) return this;
  TMObject* found = nullptr;
  if (withSubItemLists && MClass()->UsesSubItemLists()) {
    ForEachSubItemList([&](TMObject* list) {
      if (!found) found = list->FindByName(name, true);
    });
  }
  return found;
}

// Compares GUIDs, not addresses, so a clone made with the same identity counts as contained.
bool TMObject::Contains(const TMObject* object) const {
  if (!object) return false;
  if (object->ObjectGUID() == ObjectGUID()) return true;
  bool found = false;
  ForEachSubItemList([&](TMObject* list) { found = found || list->Contains(object); });
  return found;
}

// Joins the class's kind 0 text and a counter padded to three digits until the search finds no
// such name. If "MObject001" is taken the next try is "MObject002"; 1000 simply gives four digits.
std::string TMObject::MakeUniqueName(TMObjectClass cls, bool fromRoot) const {
  const std::string base = cls->TextTemplate(0);
  // The cast is needed because FindByName is not const; the search here is only used to read.
  auto* root = const_cast<TMObject*>(this);
  if (fromRoot) {
    TBObject* top = root;
    while (auto* s = As<TSObject>(top)) {
      if (!s->Owner()) break;
      top = s->Owner();
    }
    // Climbing may end at an owner that is not a managed object; the search then starts from this
    // object instead.
    if (auto* m = As<TMObject>(top)) root = m;
  }
  for (std::int64_t counter = cls->UniqueNameStart();; ++counter) {
    std::string candidate = base + Format("%.3d", counter);
    if (!root->FindByName(candidate, false)) return candidate;
  }
}

// ---------------------------------------------------------------- TMSubItemList
TMSubItemList::~TMSubItemList() {
  while (!items_.empty())
    items_.pop_back();
}

void TMSubItemList::Add(std::unique_ptr<TMObject> list) { items_.push_back(std::move(list)); }

void TMSubItemList::Insert(std::size_t index, std::unique_ptr<TMObject> list) {
  // An index past the end appends: index 5 with two lists inserts at 2. DuplicateFrom and
  // AssignFrom rely on this when this object has fewer lists than the source.
  if (index > items_.size()) index = items_.size();
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(list));
}

// An exact class match wins over a descendant, even one that stands earlier in the list; hence two
// passes.
TMObject* TMSubItemList::FindByClass(TBObjectClass cls) const {
  for (const auto& item : items_)
    if (item->ClassType() == cls) return item.get();
  for (const auto& item : items_)
    if (item->InheritsFrom(cls)) return item.get();
  return nullptr;
}

TMObject* TMSubItemList::FindByClassCode(std::uint32_t code) const {
  for (const auto& item : items_)
    if (item->ClassType()->ClassCode() == code) return item.get();
  return nullptr;
}

std::size_t TMSubItemList::StoredCount() const {
  std::size_t n = 0;
  for (const auto& item : items_) {
    auto* list = As<TMObjectList>(item.get());
    // Only an object list can opt out through IsStored(); anything else counts as stored.
    if (!list || list->IsStored()) ++n;
  }
  return n;
}

// Pairs lists by class, not by position. An existing list is filled in place, so pointers to it
// stay valid; a missing one is duplicated with this owner and inserted at the source's position.
// Lists that only this object has are kept.
void TMSubItemList::DuplicateFrom(const TMSubItemList& source) {
  for (std::size_t i = 0; i < source.Count(); ++i) {
    TMObject* from = source.Item(i);
    if (TMObject* own = FindByClass(from->ClassType()))
      own->CopyContents(from);
    else
      Insert(i,
             std::unique_ptr<TMObject>(static_cast<TMObject*>(from->Duplicate(owner_).release())));
  }
}

// Pairs lists as DuplicateFrom does, but carries the GUIDs over: CopyFrom for a list that exists,
// a clone with the same identity for one that is missing.
void TMSubItemList::AssignFrom(const TMSubItemList& source) {
  for (std::size_t i = 0; i < source.Count(); ++i) {
    TMObject* from = source.Item(i);
    if (TMObject* own = FindByClass(from->ClassType()))
      own->CopyFrom(from);
    else
      Insert(i, std::unique_ptr<TMObject>(
                    static_cast<TMObject*>(from->CloneWithIdentity(owner_).release())));
  }
}

}  // namespace korvel
