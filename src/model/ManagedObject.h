// TMObject, the base of every document object: name, comment, visibility, flags, an active
// state, an optional bound file (TFileData), optional sub-item lists (TMSubItemList), the
// texts under which the interface shows it, searches and unique default names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CompactString.h"
#include "base/DateTime.h"
#include "model/SObject.h"

namespace korvel {

class TMObject;
class TMObjectList;
class TMSubItemList;

// One column of a tabular view of objects.
struct TGridColumInfo {
  std::int32_t Code = -1;  // property code
  std::string Title;
  std::int32_t Layout1 = 2;  // the four layout values have no reader
  std::int32_t Layout2 = 0;
  std::int32_t Width = 40;  // pixels
  std::int32_t Layout3 = 1;
  bool LayoutFlag = false;
};
using TGridColumnList = std::vector<TGridColumInfo>;

// The metaclass of managed objects: the class functions of TMObject.
class TMObjectMeta : public TBObjectMeta {
 public:
  using TBObjectMeta::TBObjectMeta;
  // 0, 1: the default name and the kind name; 2..6: command and question templates.
  virtual std::string TextTemplate(int kind) const = 0;
  virtual std::int32_t ImageIndex() const = 0;
  virtual std::string KindTitle() const = 0;
  virtual bool UsesSubItemLists() const = 0;
  virtual bool SavesSubItemLists() const = 0;
  virtual bool HasFileData() const = 0;
  // The object's content lives in its bound file (ReadContent/WriteContent).
  virtual bool IsFileContent() const = 0;
  virtual std::string DefaultFileExt() const = 0;
  virtual std::string FileFilter() const = 0;
  virtual bool ReservedClassQuery() const = 0;
  virtual bool HasName() const = 0;
  virtual bool HasComment() const = 0;
  virtual void AddGridColumns(TGridColumnList& columns) const = 0;
  virtual std::int32_t UniqueNameStart() const = 0;
  // List classes: the display text starts from ListCaption instead of the name.
  virtual bool HasListCaption() const = 0;
};
using TMObjectClass = const TMObjectMeta*;

template <class T>
class TMObjectMetaImpl : public TBObjectMetaImpl<T, TMObjectMeta> {
 public:
  using TBObjectMetaImpl<T, TMObjectMeta>::TBObjectMetaImpl;
  std::string TextTemplate(int kind) const override { return T::TextTemplate(this, kind); }
  std::int32_t ImageIndex() const override { return T::ImageIndex(this); }
  std::string KindTitle() const override { return T::KindTitle(this); }
  bool UsesSubItemLists() const override { return T::UsesSubItemLists(this); }
  bool SavesSubItemLists() const override { return T::SavesSubItemLists(this); }
  bool HasFileData() const override { return T::HasFileData(this); }
  bool IsFileContent() const override { return T::IsFileContent(this); }
  std::string DefaultFileExt() const override { return T::DefaultFileExt(this); }
  std::string FileFilter() const override { return T::FileFilter(this); }
  bool ReservedClassQuery() const override { return T::ReservedClassQuery(this); }
  bool HasName() const override { return T::HasName(this); }
  bool HasComment() const override { return T::HasComment(this); }
  void AddGridColumns(TGridColumnList& c) const override { T::AddGridColumns(this, c); }
  std::int32_t UniqueNameStart() const override { return T::UniqueNameStart(this); }
  bool HasListCaption() const override { return T::HasListCaption(this); }
};

template <class T>
struct MetaImplFor<T, TMObjectMeta> {
  using type = TMObjectMetaImpl<T>;
};

// The file an object is bound to and its modification time as last recorded.
class TFileData {
 public:
  virtual ~TFileData() = default;
  const std::string& FileName() const { return fileName_; }
  TDateTime FileTime() const { return fileTime_; }
  virtual void Clear() { fileTime_ = 0; }
  // Clear, then store the path.
  void SetFileName(const std::string& path);
  // When the file exists: FileTime := its last modification time; otherwise nothing.
  void UpdateTime();
  // The file's name without folder and extension.
  std::string FileTitle() const;
  std::string* FileNameField() { return &fileName_; }

 private:
  std::string fileName_;
  TDateTime fileTime_ = 0;
};

class TMObject : public TSObject {
  KORVEL_CLASS(TMObject, TSObject)

 public:
  using MetaType = TMObjectMeta;
  ~TMObject() override;

  // --- class functions (see TMObjectMeta)
  static std::uint32_t ClassCode(TBObjectClass) { return 2049; }
  static std::string TextTemplate(TMObjectClass self, int kind);
  static std::int32_t ImageIndex(TMObjectClass) { return 0; }
  static std::string KindTitle(TMObjectClass);
  static bool UsesSubItemLists(TMObjectClass) { return true; }
  static bool SavesSubItemLists(TMObjectClass self) { return self->UsesSubItemLists(); }
  static bool HasFileData(TMObjectClass) { return false; }
  static bool IsFileContent(TMObjectClass) { return false; }
  static std::string DefaultFileExt(TMObjectClass) { return ".dat"; }
  static std::string FileFilter(TMObjectClass);
  static bool ReservedClassQuery(TMObjectClass) { return false; }
  static bool HasName(TMObjectClass) { return true; }
  static bool HasComment(TMObjectClass) { return true; }
  static void AddGridColumns(TMObjectClass self, TGridColumnList& columns);
  static std::int32_t UniqueNameStart(TMObjectClass) { return 1; }
  static bool HasListCaption(TMObjectClass) { return false; }

  // This object's class with the managed class functions.
  TMObjectClass MClass() const { return static_cast<TMObjectClass>(ClassType()); }

  // --- fields
  TMObjectList* Container() const { return container_; }
  std::uint32_t Flags() const { return flags_; }
  TFileData* FileData() const { return rare_ ? rare_->fileData.get() : nullptr; }
  // The sub-item lists, made when first asked for; none when the class uses none.
  TMSubItemList* SubItemLists();
  // The sub-item lists when they exist, without making them.
  TMSubItemList* ExistingSubItemLists() const {
    return rare_ ? rare_->subItemLists.get() : nullptr;
  }
  using TFlagsEvent = std::function<void(TMObject*)>;
  void SetOnFlagsChanged(TFlagsEvent handler);

  // --- overrides of the base
  bool GetModified() const override;
  void SetModified(bool value) override;
  void AfterLoad() override;
  void AfterSave() override;
  void OpenFile(const std::string& fileName) override;
  void SaveFile(const std::string& fileName) override;
  void OpenRegistry(const std::string& keyPath, TRegistryRoot rootKey) override;
  void SaveRegistry(const std::string& keyPath, TRegistryRoot rootKey) override;
  void OpenXML(pugi::xml_document& document) override;
  void SaveXML(pugi::xml_document& document) override;
  void ReloadFile(const std::string& fileName) override;
  void SaveContent(const std::string& fileName) override;
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  void SetDefaults() override;
  void AssignFields(TBObject* source) override;
  void DuplicateItems(TBObject* source) override;
  void AssignItems(TBObject* source) override;
  void ResetDefaults() override;
  // As the base, and the container tells its observers which item changed.
  void Changed() override;
  void DoEndUpdate() override;

  // --- virtual operations
  // Position in the container, -1 without one.
  virtual std::int32_t Index() const;
  // A negative index takes the object out of its container (without freeing it).
  virtual void SetIndex(std::int32_t newIndex);
  virtual std::string GetName() const { return name_.Str(); }
  virtual void SetName(const std::string& text);
  virtual std::string GetComment() const;
  virtual void SetComment(const std::string& text);
  virtual bool GetVisible() const { return visible_; }
  virtual bool ShowInTree() const { return GetVisible(); }
  virtual TMObject* SetShowInTree(bool value);
  virtual bool IsLocked() const;
  virtual void SetLocked(bool value);
  virtual std::string FileName() const;
  virtual void SetFileName(const std::string& path);
  // Reloads the bound file when its modification time differs from the recorded one.
  virtual bool ReloadIfChanged();
  virtual bool GetActive() const { return active_; }
  virtual void SetActive(bool value);
  virtual void DoActivate();
  virtual void DoDeactivate() {}
  virtual bool CanChangeFlags(std::uint32_t /*newFlags*/) const { return true; }
  virtual void FlagsChanged() {}
  virtual std::int32_t NodeImageIndex() const { return MClass()->ImageIndex(); }
  virtual std::string DisplayText(int kind) const;
  // Captions of the add, edit and delete commands and the delete question.
  virtual std::string CommandText(int kind) const;
  virtual bool CanEdit() const { return true; }
  virtual bool CanDelete() const { return !IsSystem(); }
  virtual bool CanEditName() const { return CanEdit() && MClass()->HasName(); }
  virtual bool StoresName() const { return MClass()->HasName(); }
  virtual bool CanEditComment() const { return MClass()->HasComment() && CanEdit(); }
  virtual bool StoresComment() const { return MClass()->HasComment(); }
  virtual bool StoresVisible() const { return false; }
  virtual std::string SearchName() const { return GetName(); }
  virtual bool IsSystem() const { return false; }
  // Re-reads what changed on disk; true when anything was read.
  virtual bool RefreshData();
  virtual bool CanActivate() const { return true; }
  virtual bool CanActivateMode(bool /*flag*/) const { return true; }
  virtual void Clear();
  virtual std::string NameText(const std::string& text) const { return text; }
  virtual std::string CommentText(const std::string& text) const { return text; }
  virtual std::string GetColumnText(std::uint32_t code) const;
  virtual void SetColumnText(std::uint32_t code, const std::string& text);
  virtual bool CanEditColumn(std::uint32_t code) const;
  virtual std::int32_t PageCount() const { return 1; }
  virtual std::string PageCaption(std::int32_t index) const;
  virtual std::int32_t PageImageIndex(std::int32_t index) const { return index == 1 ? 0 : -1; }
  virtual std::int32_t SortSign(bool descending) const { return descending ? -1 : 1; }
  virtual TMObject* FindByGUID(const TGUID& guid, TBObjectClass classFilter = nullptr);
  virtual TMObject* FindByName(const std::string& name, bool withSubItemLists = false);
  virtual bool Contains(const TMObject* object) const;
  // A name made of the class's default name and the first free three-digit counter.
  virtual std::string MakeUniqueName(TMObjectClass cls, bool fromRoot) const;

  // --- non-virtual
  void SetVisible(bool value);
  void SetFlags(std::uint32_t value);
  TDateTime FileTime() const;
  std::string FileTitle() const;

 protected:
  void Create(TBObject* owner) override;
  // Runs `f` on every sub-item list (when there are any).
  template <class F>
  void ForEachSubItemList(F&& f) const;

 private:
  friend class TMObjectList;
  template <class, class>
  friend class TOwnedItems;
  void SetCommentField(const std::string& text);

  // Fields most objects leave empty, kept apart so that a million points stay small.
  struct TRareFields {
    std::string comment;
    TFlagsEvent onFlagsChanged;
    std::unique_ptr<TMSubItemList> subItemLists;
    std::unique_ptr<TFileData> fileData;
  };
  TRareFields& Rare();
  void DropRareIfEmpty();

  // The small fields first, where they fill the room the base leaves at its end, and the
  // name in 16 bytes: a point file keeps up to millions of objects.
  bool visible_ = true;
  bool active_ = false;
  std::uint32_t flags_ = 0;
  TMObjectList* container_ = nullptr;
  std::unique_ptr<TRareFields> rare_;
  TCompactString name_;
};

// The sub-item lists of one object, owned by it; at most one per class.
class TMSubItemList {
 public:
  explicit TMSubItemList(TMObject* owner) : owner_(owner) {}
  TMSubItemList(const TMSubItemList&) = delete;
  TMSubItemList& operator=(const TMSubItemList&) = delete;
  ~TMSubItemList();

  TMObject* Owner() const { return owner_; }
  std::size_t Count() const { return items_.size(); }
  TMObject* Item(std::size_t index) const { return items_[index].get(); }
  void Add(std::unique_ptr<TMObject> list);
  void Insert(std::size_t index, std::unique_ptr<TMObject> list);
  // The first list whose class is exactly `cls`, else the first that is an instance of it.
  TMObject* FindByClass(TBObjectClass cls) const;
  TMObject* FindByClassCode(std::uint32_t code) const;
  // How many lists the recorders store (IsStored).
  std::size_t StoredCount() const;
  void DuplicateFrom(const TMSubItemList& source);
  void AssignFrom(const TMSubItemList& source);

 private:
  TMObject* owner_;
  std::vector<std::unique_ptr<TMObject>> items_;
};

template <class F>
void TMObject::ForEachSubItemList(F&& f) const {
  const TMSubItemList* lists = ExistingSubItemLists();
  if (!lists) return;
  for (std::size_t i = 0; i < lists->Count(); ++i)
    f(lists->Item(i));
}

}  // namespace korvel
