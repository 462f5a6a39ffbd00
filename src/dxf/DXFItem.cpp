/*
 * Keeps the tree of drawing items: Add takes ownership and ForEach walks the direct children only.
 */
#include "dxf/DXFItem.h"

#include <stdexcept>

namespace korvel {

TDXFItem::TDXFItem(TDXFItem* owner, const TDXFDrawInfo* /*info*/) : owner_(owner) {}

TDXFItem::~TDXFItem() = default;

void TDXFItem::ForEach(const std::function<void(const TDXFItem&)>& visit) const {
  for (const auto& child : children_)
    visit(*child);
}

TDXFItem& TDXFItem::Add(std::unique_ptr<TDXFItem> child) {
  if (!child) throw std::invalid_argument("TDXFItem::Add: no item");
  // Replaces whatever owner the child was constructed with, so Owner matches the list holding it.
  child->owner_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

}  // namespace korvel
