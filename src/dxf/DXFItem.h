// TDXFItem, the base of every element of a DXF drawing, and TDXFDrawInfo, the layer and 3D
// flag that new draw items take.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvel {

class TMDXFile;

// The layer and 3D flag a new draw item is given. A plain value: items copy it, none keeps
// a reference to it.
class TDXFDrawInfo {
 public:
  TDXFDrawInfo() = default;
  TDXFDrawInfo(std::string layer, bool is3D) : layer_(std::move(layer)), is3D_(is3D) {}
  TDXFDrawInfo(const TDXFDrawInfo&) = default;
  TDXFDrawInfo& operator=(const TDXFDrawInfo&) = default;
  virtual ~TDXFDrawInfo() = default;

  // Layer name (UTF-8).
  const std::string& Layer() const { return layer_; }
  void SetLayer(std::string layer) { layer_ = std::move(layer); }
  // Whether the item carries a real Z.
  bool Is3D() const { return is3D_; }
  void SetIs3D(bool is3D) { is3D_ = is3D; }

  // Copies all fields of `source`.
  virtual void Assign(const TDXFDrawInfo& source) {
    layer_ = source.layer_;
    is3D_ = source.is3D_;
  }

 private:
  std::string layer_;
  bool is3D_ = false;
};

// An element of the drawing: an ordered list that owns its children (destroying an item
// destroys its children) and knows the item that owns it.
//
// Every item class is constructed from (owner, draw info); the draw info may be absent and
// is only read during construction. Items write themselves with WriteTo while the drawing
// (TMDXFile) has its output open.
class TDXFItem {
 public:
  explicit TDXFItem(TDXFItem* owner = nullptr, const TDXFDrawInfo* info = nullptr);
  virtual ~TDXFItem();
  TDXFItem(const TDXFItem&) = delete;
  TDXFItem& operator=(const TDXFItem&) = delete;

  // The owning item, none for the drawing itself.
  TDXFItem* Owner() const { return owner_; }

  // The number of children.
  virtual std::size_t Count() const { return children_.size(); }
  // Calls `visit` with every child, in order.
  virtual void ForEach(const std::function<void(const TDXFItem&)>& visit) const;
  // Appends `child`, which becomes owned by this item (its Owner is set to this item), and
  // returns it.
  virtual TDXFItem& Add(std::unique_ptr<TDXFItem> child);

  // Writes this item to the output of `file`. Nothing in TDXFItem.
  virtual void WriteTo(TMDXFile& /*file*/) const {}

 protected:
  const std::vector<std::unique_ptr<TDXFItem>>& Children() const { return children_; }
  // For lists that keep their children elsewhere: makes `owner` the owner of `child`.
  static void SetOwner(TDXFItem& child, TDXFItem* owner) { child.owner_ = owner; }

 private:
  TDXFItem* owner_;
  std::vector<std::unique_ptr<TDXFItem>> children_;
};

// A class reference of the item family: makes a new item of one class from owner and draw
// info, for code that creates items of a class it does not know.
using TDXFItemClass = std::unique_ptr<TDXFItem> (*)(TDXFItem* owner, const TDXFDrawInfo* info);

template <class T>
std::unique_ptr<TDXFItem> CreateDXFItem(TDXFItem* owner, const TDXFDrawInfo* info) {
  return std::make_unique<T>(owner, info);
}

// The class reference of T: DXFItemClass<TDXFCircle>.
template <class T>
inline constexpr TDXFItemClass DXFItemClass = &CreateDXFItem<T>;

}  // namespace korvel
