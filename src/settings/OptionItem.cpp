/*
 * Walks the tree of option items for defaults, registry and XML: each item handles its own values
 * through virtual methods, then passes the call to its children. Registry keys nest as the items
 * do, so a child opens its key relative to the one its parent has open, and that key must be open
 * again before the next sibling's turn.
 */
#include "settings/OptionItem.h"

#include <algorithm>
#include <vector>

#include "base/Resources.h"
#include "platform/Registry.h"
#include "settings/RegistryKeyKeeper.h"

namespace korvel {

void TOptionList::Insert(int index, std::unique_ptr<TOptionItem> item) {
  // An index outside the list appends: with three items, 1 inserts before the second, while -1 and
  // 3 both add at the end.
  if (index < 0 || index >= Count())
    items_.push_back(std::move(item));
  else
    items_.insert(items_.begin() + index, std::move(item));
}

std::unique_ptr<TOptionItem> TOptionList::Extract(const TOptionItem* item) {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [item](const auto& owned) { return owned.get() == item; });
  if (it == items_.end()) return nullptr;
  // Moved out before the erase, which then destroys only an empty pointer; the caller now owns the
  // item.
  std::unique_ptr<TOptionItem> taken = std::move(*it);
  items_.erase(it);
  return taken;
}

TOptionItem* TOptionList::FindByCode(int code) const {
  for (const auto& item : items_)
    if (item->OptionCode() == code) return item.get();
  return nullptr;
}

TOptionItem::~TOptionItem() { delete page_.Get(); }

void TOptionItem::Construct() {
  Init();
  // Cleared after Init, so changes flagged there do not count, but before SetDefaults, so a flag
  // set from there on stays.
  modified_ = false;
  SetDefaults();
  AfterConstruction();
}

bool TOptionItem::Modified() const {
  if (modified_) return true;
  return std::any_of(children_.begin(), children_.end(),
                     [](const auto& child) { return child->Modified(); });
}

void TOptionItem::SetDefaults() {
  for (const auto& child : children_)
    child->SetDefaults();
}

std::string TOptionItem::Path() const {
  return parent_ ? parent_->Path() + "/" + KeyName() : KeyName();
}

bool TOptionItem::OpenForWriting(TRegistry& registry) {
  const std::string path = StoragePath();
  // The second try covers an existing key that the creating open refuses.
  return registry.OpenKey(path, true) || registry.OpenKey(path, false);
}

bool TOptionItem::OpenOwnKey(TRegistry& registry, bool create) {
  std::vector<const TOptionItem*> chain;
  for (const TOptionItem* item = this; item; item = item->parent_)
    chain.push_back(item);
  registry.CloseKey();
  // The chain was gathered from this item up to the root, so it is walked backwards: each key
  // opens relative to the one before. A failure midway closes the key, leaving no ancestor open by
  // mistake.
  for (auto item = chain.rbegin(); item != chain.rend(); ++item) {
    if (!registry.OpenKey((*item)->StoragePath(), create)) {
      registry.CloseKey();
      return false;
    }
  }
  return true;
}

std::string TOptionItem::Title(int /*kind*/) const { return Str(RS::rsoptiontitle); }

TOptionItem* TOptionItem::FindByCode(int code) {
  // Searches this item and its direct children only; deeper descendants are not reached.
  return OptionCode() == code ? this : children_.FindByCode(code);
}

void TOptionItem::LoadFromRegistry(TRegistry& registry) {
  TRegistryKeyKeeper keeper(registry);
  try {
    const std::string path = StoragePath();
    if (!registry.KeyExists(path) || !registry.OpenKey(path, false)) return;
    // An exception here also skips this item's children, but it is caught at this level, so the
    // parent's loop continues with the next sibling.
    ReadValues(registry);
    for (const auto& child : children_)
      child->LoadFromRegistry(registry);
  } catch (const std::exception&) {
    // The item keeps what it had read; the walk goes on with the next item.
  }
}

void TOptionItem::SaveToRegistry(TRegistry& registry) {
  TRegistryKeyKeeper keeper(registry);
  if (!OpenForWriting(registry)) return;
  WriteValues(registry);
  for (const auto& child : children_)
    child->SaveToRegistry(registry);
}

void TOptionItem::LoadFromXML(TXMLSettingsFile& config) {
  // Resetting first keeps old values from surviving where the file has none. It covers the whole
  // subtree, so it must precede the children's loading.
  SetDefaults();
  ReadXMLValues(config);
  for (const auto& child : children_)
    child->LoadFromXML(config);
  // Cleared last, since reading may go through setters that mark the item modified.
  modified_ = false;
}

void TOptionItem::SaveToXML(TXMLSettingsFile& config) {
  WriteXMLValues(config);
  for (const auto& child : children_)
    child->SaveToXML(config);
  modified_ = false;
}

std::string TitleByKind(int kind, std::string shortTitle, std::string caption,
                        std::string lowerCaption) {
  if (kind == 0) return shortTitle;
  if (kind == 6) return caption;
  return lowerCaption;
}

}  // namespace korvel
