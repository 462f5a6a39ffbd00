/*
 * Turns circles, block references, texts and points into DXF groups, each a code line followed by
 * a value line. Code lines go out as ready-made text with their line ends, while names, numbers
 * and texts pass through the writer's own calls. Everything goes to the output that the file
 * object has open at that moment, so an entity can be written only during TMDXFile::WriteUsing.
 */
#include "dxf/DXFDrawItems.h"

#include "dxf/DXFFile.h"
#include "dxf/DXFWriter.h"

namespace korvel {

// Layer and flag are copied here, so later changes to `info` do not reach an item that already
// exists.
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
  // The literal stops after the code line of the layer, and the Name call below supplies its
  // value. A literal added in between would separate a code from its value.
  out.Lines("0\r\nCIRCLE\r\n8\r\n");
  out.Name(layer);
  out.Lines("10\r\n");  // centre
  out.Real(x);
  out.Lines("20\r\n");
  out.Real(y);
  // The file writes Z because the result depends on its own 3D flag as well as the item's.
  file.WriteZ(is3D, z);
  out.Lines("40\r\n");
  out.Real(radius);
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
  out.Lines("  0\r\nINSERT\r\n  8\r\n");
  out.Name(layer);
  out.Lines("  2\r\n");
  out.Name(blockName);
  out.Lines(" 10\r\n");  // insertion point
  out.Real(x);
  out.Lines(" 20\r\n");
  out.Real(y);
  // WriteZ serves all entity kinds and writes its code without blanks, which is why this one group
  // is not padded like its neighbours.
  file.WriteZ(is3D, z);
  out.Lines(" 50\r\n");  // rotation, degrees
  out.Real(angle);
}

// --- TDXFText

TDXFText::TDXFText(TDXFItem* owner, const TDXFDrawInfo* info) : TDXFDrawItem(owner, info) {}

void TDXFText::WriteTo(TMDXFile& file) const {
  WriteLines(file, Layer(), Is3D(), height_, x_, y_, z_, angle_, text_);
}

void TDXFText::WriteLines(TMDXFile& file, std::string_view layer, bool is3D, double height,
                          double x, double y, double z, double angle, std::string_view text) {
  TDXFWriter& out = file.Output();
  out.Lines("0\r\nTEXT\r\n8\r\n");
  out.Name(layer);
  out.Lines("10\r\n");  // start point
  out.Real(x);
  out.Lines("20\r\n");
  out.Real(y);
  // The Z group is written for flat texts too, so the groups of a text are the same whatever the
  // flags are.
  file.WriteZ(is3D, z);
  out.Lines("40\r\n");
  out.Real(height);
  out.Lines("50\r\n");  // rotation, degrees
  out.Real(angle);
  out.Lines("1\r\n");
  out.Text(text);
}

// --- TDXFPoint

TDXFPoint::TDXFPoint(TDXFItem* owner, const TDXFDrawInfo* info) : TDXFDrawItem(owner, info) {}

void TDXFPoint::WriteTo(TMDXFile& file) const { WriteLines(file, Layer(), Is3D(), x_, y_, z_); }

void TDXFPoint::WriteLines(TMDXFile& file, std::string_view layer, bool is3D, double x, double y,
                           double z) {
  TDXFWriter& out = file.Output();
  out.Lines("0\r\nPOINT\r\n8\r\n");
  out.Name(layer);
  out.Lines("10\r\n");  // location
  out.Real(x);
  out.Lines("20\r\n");
  out.Real(y);
  file.WriteZ(is3D, z);
}

}  // namespace korvel
