#include "dxf/DXFDrawItems.h"

#include "dxf/DXFFile.h"
#include "dxf/DXFWriter.h"

namespace korvel {

TDXFDrawItem::TDXFDrawItem(TDXFItem* owner, const TDXFDrawInfo* info)
    : TDXFItem(owner, info),
      layer_(info != nullptr ? info->Layer() : "0"),
      is3D_(info != nullptr && info->Is3D()) {}

// --- TDXFCircle

TDXFCircle::TDXFCircle(TDXFItem* owner, const TDXFDrawInfo* info) : TDXFDrawItem(owner, info) {}

void TDXFCircle::WriteTo(TMDXFile& file) const {
  WriteLines(file, Layer(), Is3D(), x_, y_, z_, radius_);
}

void TDXFCircle::WriteLines(TMDXFile& file, std::string_view layer, bool is3D, double x, double y,
                            double z, double radius) {
  TDXFWriter& out = file.Output();
  out.Group("0", "CIRCLE");
  out.GroupName("8", layer);
  out.GroupReal("10", x);  // centre
  out.GroupReal("20", y);
  file.WriteZ(is3D, z);
  out.GroupReal("40", radius);
}

// --- TDXFInsBlock

TDXFInsBlock::TDXFInsBlock(TDXFItem* owner, const TDXFDrawInfo* info) : TDXFDrawItem(owner, info) {}

void TDXFInsBlock::WriteTo(TMDXFile& file) const {
  WriteLines(file, Layer(), Is3D(), blockName_, x_, y_, z_, angle_);
}

void TDXFInsBlock::WriteLines(TMDXFile& file, std::string_view layer, bool is3D,
                              std::string_view blockName, double x, double y, double z,
                              double angle) {
  TDXFWriter& out = file.Output();
  out.Group("  0", "INSERT");
  out.GroupName("  8", layer);
  out.GroupName("  2", blockName);
  out.GroupReal(" 10", x);  // insertion point
  out.GroupReal(" 20", y);
  file.WriteZ(is3D, z);
  out.GroupReal(" 50", angle);  // rotation, degrees
}

// --- TDXFText

TDXFText::TDXFText(TDXFItem* owner, const TDXFDrawInfo* info) : TDXFDrawItem(owner, info) {}

void TDXFText::WriteTo(TMDXFile& file) const {
  WriteLines(file, Layer(), Is3D(), height_, x_, y_, z_, angle_, text_);
}

void TDXFText::WriteLines(TMDXFile& file, std::string_view layer, bool is3D, double height,
                          double x, double y, double z, double angle, std::string_view text) {
  TDXFWriter& out = file.Output();
  out.Group("0", "TEXT");
  out.GroupName("8", layer);
  out.GroupReal("10", x);  // start point
  out.GroupReal("20", y);
  file.WriteZ(is3D, z);
  out.GroupReal("40", height);
  out.GroupReal("50", angle);  // rotation, degrees
  out.GroupText("1", text);
}

// --- TDXFPoint

TDXFPoint::TDXFPoint(TDXFItem* owner, const TDXFDrawInfo* info) : TDXFDrawItem(owner, info) {}

void TDXFPoint::WriteTo(TMDXFile& file) const { WriteLines(file, Layer(), Is3D(), x_, y_, z_); }

void TDXFPoint::WriteLines(TMDXFile& file, std::string_view layer, bool is3D, double x, double y,
                           double z) {
  TDXFWriter& out = file.Output();
  out.Group("0", "POINT");
  out.GroupName("8", layer);
  out.GroupReal("10", x);  // location
  out.GroupReal("20", y);
  file.WriteZ(is3D, z);
}

}  // namespace korvel
