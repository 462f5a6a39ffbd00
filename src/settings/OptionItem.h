// TOptionItem, the base of the options tree, and TOptionList, the children of an item.
//
// Each item holds a few values, knows the registry key where it keeps them (its Path, one
// key name whose parts are joined by "/"), can reset them to defaults, and can be shown as
// one page of the options dialog. An item's key is a subkey of its parent's key.
//
// Construction. Items are made through a class reference or CreateRoot / CreateChild,
// never with `new`: the C++ constructor only gives fields their zero values, then the
// construction steps run where virtual calls reach the most derived class: the item joins
// its parent's children, `Init`, `Modified` := false, `SetDefaults`, `AfterConstruction`.
// A failing step removes the item from its parent and destroys it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/WeakLink.h"

namespace korvel {

class TRegistry;
class TXMLSettingsFile;
class TOptionItem;

// The page of the options dialog that edits an item. The dialog derives its page frames
// from this. The item's link to its page is a weak one: an item destroyed while linked
// destroys the page, and a page destroyed first (by the dialog that holds it) leaves the
// item's link empty by itself.
class TOptionPage : public TGuarded {};

// The ordered children of an item; owns them.
class TOptionList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // The child at `index` (0 ≤ index < Count).
  TOptionItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
  // Appends (index < 0 or past the end) or inserts at index.
  void Insert(int index, std::unique_ptr<TOptionItem> item);
  // Takes the item out of the list without destroying it; null when it is not there.
  std::unique_ptr<TOptionItem> Extract(const TOptionItem* item);
  // The first child whose OptionCode is `code`, else null.
  TOptionItem* FindByCode(int code) const;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TOptionItem>> items_;
};

// A class reference for option items of class Base or a class derived from it: the virtual
// constructor of the class it was made for.
template <class Base>
struct TOptionClassRef {
  // A new item without parent, owned by the caller.
  std::unique_ptr<Base> (*CreateRoot)() = nullptr;
  // A new item appended to `parent`'s children (index < 0) or inserted at index, owned by
  // the parent.
  Base* (*CreateChild)(TOptionItem& parent, int index) = nullptr;

  // The class reference of class T.
  template <class T>
  static constexpr TOptionClassRef Of();
};

class TOptionItem {
 protected:
  // Only TOptionItem makes the key, so items are constructed through CreateRoot / CreateChild.
  class TCreateKey {
    friend class TOptionItem;
    TCreateKey() = default;
  };

 public:
  explicit TOptionItem(TCreateKey) {}
  // Destroys the linked page when it still exists, then the children.
  virtual ~TOptionItem();
  TOptionItem(const TOptionItem&) = delete;
  TOptionItem& operator=(const TOptionItem&) = delete;

  template <class T>
  static std::unique_ptr<T> CreateRoot();
  template <class T>
  static T* CreateChild(TOptionItem& parent, int index = -1);

  TOptionItem* Parent() const { return parent_; }
  TOptionList& Children() { return children_; }
  const TOptionList& Children() const { return children_; }

  // The own flag, or any child's Modified.
  virtual bool Modified() const;
  // Sets or clears the item's own flag (not the children's).
  void SetModified(bool value) { modified_ = value; }

  // The linked page; none when there is none or it was destroyed.
  TOptionPage* Page() const { return page_.Get(); }
  // Links the item to its page, or unlinks it (null); the page that was linked is not
  // destroyed here.
  void SetPage(TOptionPage* page) { page_ = page; }

  // Hooks of the construction and of the walks; empty in the base.
  virtual void Init() {}
  virtual void ReadRootValues(TRegistry& /*registry*/) {}
  virtual void WriteRootValues(TRegistry& /*registry*/) {}
  virtual void ReadXMLValues(TXMLSettingsFile& /*config*/) {}
  virtual void WriteXMLValues(TXMLSettingsFile& /*config*/) {}
  // Read and write the item's values in the open key (its own).
  virtual void ReadValues(TRegistry& /*registry*/) {}
  virtual void WriteValues(TRegistry& /*registry*/) {}

  // Sets every child to its defaults; derived items then set their own values.
  virtual void SetDefaults();
  // The last part of the item's key path.
  virtual std::string KeyName() const = 0;
  // The parent's Path, "/" and KeyName; without a parent just KeyName.
  virtual std::string Path() const;
  // The name of the item's key below its parent's key (its Path).
  virtual std::string StoragePath() const { return Path(); }
  // Opens the key StoragePath below the open key, creating it; when that fails, opens it
  // without creating. Answers whether a key is open.
  virtual bool OpenForWriting(TRegistry& registry);
  // Opens the item's own key from the registry's root as the walks reach it: the key of the
  // topmost item first, then each item's key below its parent's; creating missing keys when
  // `create` is true. Answers whether the key is open (else no key is open).
  bool OpenOwnKey(TRegistry& registry, bool create);

  // Class answers: the code that finds the item's page, its image in the options dialog and
  // its titles by kind (0 short title for the tree, 6 page caption, 7 lower-case caption for
  // sentences; other kinds give the kind-7 text).
  virtual int OptionCode() const { return 0; }
  virtual int ImageIndex() const { return 13; }
  virtual std::string Title(int kind) const;
  virtual bool ShowInDialog() const { return true; }

  // The item itself when its OptionCode is `code`, else the first direct child with it.
  TOptionItem* FindByCode(int code);

  // The walks over the item and its children, in child order.
  //
  // Registry load: when the key StoragePath exists below the open key, it is opened,
  // ReadValues runs, then the children's walks; the key that was open before is open again
  // afterwards. Any error ends the loading of this item quietly: it keeps what it had read
  // and the walk goes on with the next item.
  void LoadFromRegistry(TRegistry& registry);
  // Registry save: when OpenForWriting opens the key, WriteValues and the children's walks;
  // otherwise the item and its children are skipped. Errors reach the caller.
  void SaveToRegistry(TRegistry& registry);
  // XML load: SetDefaults, ReadXMLValues, the children's walks, Modified := false.
  void LoadFromXML(TXMLSettingsFile& config);
  // XML save: WriteXMLValues, the children's walks, Modified := false.
  void SaveToXML(TXMLSettingsFile& config);

 protected:
  // The last construction step: creates what the item owns besides its children.
  virtual void AfterConstruction() {}

 private:
  void Construct();
  template <class T>
  static std::unique_ptr<T> Allocate() {
    return std::make_unique<T>(TCreateKey{});
  }
  void ClearModifiedTree();

  TOptionItem* parent_ = nullptr;
  TOptionList children_;
  bool modified_ = false;
  TWeakLink<TOptionPage> page_;
};

template <class T>
std::unique_ptr<T> TOptionItem::CreateRoot() {
  std::unique_ptr<T> item = Allocate<T>();
  item->Construct();
  return item;
}

template <class T>
T* TOptionItem::CreateChild(TOptionItem& parent, int index) {
  std::unique_ptr<T> owned = Allocate<T>();
  T* item = owned.get();
  item->parent_ = &parent;
  parent.children_.Insert(index, std::move(owned));
  try {
    item->Construct();
  } catch (...) {
    parent.children_.Extract(item);  // destroyed here
    throw;
  }
  return item;
}

template <class Base>
template <class T>
constexpr TOptionClassRef<Base> TOptionClassRef<Base>::Of() {
  return {+[]() -> std::unique_ptr<Base> { return TOptionItem::CreateRoot<T>(); },
          +[](TOptionItem& parent, int index) -> Base* {
            return TOptionItem::CreateChild<T>(parent, index);
          }};
}

// The title of an item by kind: kind 0 the short title, 6 the caption, any other the
// lower-case caption.
std::string TitleByKind(int kind, std::string shortTitle, std::string caption,
                        std::string lowerCaption);

}  // namespace korvel
