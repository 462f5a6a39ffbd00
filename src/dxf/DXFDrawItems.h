// The draw items: entities on a layer. TDXFDrawItem is their base; TDXFCircle, TDXFInsBlock
// (a block reference, DXF "INSERT"), TDXFText and TDXFPoint are the entities a drawing holds.
// TDXFBlock, a draw item too, lives in DXFBlocks.h.
//
// Each entity class writes its lines through a static WriteLines that takes the fields as
// values; TDXFEntities, which keeps its children in compact form, writes them with the same
// functions, so an entity reads the same however it is stored.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "dxf/DXFItem.h"

namespace korvel {

// An item on a layer, with or without a real Z.
class TDXFDrawItem : public TDXFItem {
 public:
  // Layer and Is3D come from `info`; without one the layer is "0" and Is3D false.
  explicit TDXFDrawItem(TDXFItem* owner = nullptr, const TDXFDrawInfo* info = nullptr);

  // Layer name (UTF-8).
  const std::string& Layer() const { return layer_; }
  void SetLayer(std::string layer) { layer_ = std::move(layer); }
  // Whether Z is written as it is; otherwise the Z group reads "0.0" (see TMDXFile::WriteZ).
  bool Is3D() const { return is3D_; }
  void SetIs3D(bool is3D) { is3D_ = is3D; }

 private:
  std::string layer_;
  bool is3D_;
};

// A circle: centre X, Y, Z and Radius (1 when new).
class TDXFCircle : public TDXFDrawItem {
 public:
  explicit TDXFCircle(TDXFItem* owner = nullptr, const TDXFDrawInfo* info = nullptr);

  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  double Radius() const { return radius_; }
  void SetX(double x) { x_ = x; }
  void SetY(double y) { y_ = y; }
  void SetZ(double z) { z_ = z; }
  void SetRadius(double radius) { radius_ = radius; }

  void WriteTo(TMDXFile& file) const override;
  // 0 CIRCLE, 8 layer, 10 X, 20 Y, 30 Z, 40 radius.
  static void WriteLines(TMDXFile& file, std::string_view layer, bool is3D, double x, double y,
                         double z, double radius);

 private:
  double x_ = 0;
  double y_ = 0;
  double z_ = 0;
  double radius_ = 1.0;
};

// A reference to a block: the block's name, insertion point X, Y, Z and rotation Angle in
// degrees.
class TDXFInsBlock : public TDXFDrawItem {
 public:
  explicit TDXFInsBlock(TDXFItem* owner = nullptr, const TDXFDrawInfo* info = nullptr);

  const std::string& BlockName() const { return blockName_; }
  void SetBlockName(std::string name) { blockName_ = std::move(name); }
  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  double Angle() const { return angle_; }
  void SetX(double x) { x_ = x; }
  void SetY(double y) { y_ = y; }
  void SetZ(double z) { z_ = z; }
  void SetAngle(double angle) { angle_ = angle; }

  void WriteTo(TMDXFile& file) const override;
  // 0 INSERT, 8 layer, 2 block name, 10 X, 20 Y, 30 Z, 50 angle; the group codes of an
  // insert are right-aligned to three characters ("  0"), except that of Z.
  static void WriteLines(TMDXFile& file, std::string_view layer, bool is3D,
                         std::string_view blockName, double x, double y, double z, double angle);

 private:
  std::string blockName_;
  double x_ = 0;
  double y_ = 0;
  double z_ = 0;
  double angle_ = 0;
};

// A single-line text: character Height, start point X, Y, Z, rotation Angle in degrees and
// the Text itself (UTF-8).
class TDXFText : public TDXFDrawItem {
 public:
  explicit TDXFText(TDXFItem* owner = nullptr, const TDXFDrawInfo* info = nullptr);

  double Height() const { return height_; }
  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  double Angle() const { return angle_; }
  const std::string& Text() const { return text_; }
  void SetHeight(double height) { height_ = height; }
  void SetX(double x) { x_ = x; }
  void SetY(double y) { y_ = y; }
  void SetZ(double z) { z_ = z; }
  void SetAngle(double angle) { angle_ = angle; }
  void SetText(std::string text) { text_ = std::move(text); }

  void WriteTo(TMDXFile& file) const override;
  // 0 TEXT, 8 layer, 10 X, 20 Y, 30 Z, 40 height, 50 angle, 1 text.
  static void WriteLines(TMDXFile& file, std::string_view layer, bool is3D, double height, double x,
                         double y, double z, double angle, std::string_view text);

 private:
  double height_ = 0;
  double x_ = 0;
  double y_ = 0;
  double z_ = 0;
  double angle_ = 0;
  std::string text_;
};

// A point entity (DXF "POINT"): a node at X, Y, Z that CAD programs snap to and build
// surfaces from.
class TDXFPoint : public TDXFDrawItem {
 public:
  explicit TDXFPoint(TDXFItem* owner = nullptr, const TDXFDrawInfo* info = nullptr);

  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  void SetX(double x) { x_ = x; }
  void SetY(double y) { y_ = y; }
  void SetZ(double z) { z_ = z; }

  void WriteTo(TMDXFile& file) const override;
  // 0 POINT, 8 layer, 10 X, 20 Y, 30 Z.
  static void WriteLines(TMDXFile& file, std::string_view layer, bool is3D, double x, double y,
                         double z);

 private:
  double x_ = 0;
  double y_ = 0;
  double z_ = 0;
};

}  // namespace korvel
