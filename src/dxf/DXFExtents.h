// TDXFExtents, a box in drawing space, and EntitiesExtents, the box around what a drawing
// shows: what a CAD program zooms to when it opens the file.
#pragma once

#include <limits>

namespace korvel {

class TMDXFile;

// An axis-aligned box; empty until a point is added.
struct TDXFExtents {
  double MinX = std::numeric_limits<double>::infinity();
  double MinY = std::numeric_limits<double>::infinity();
  double MinZ = std::numeric_limits<double>::infinity();
  double MaxX = -std::numeric_limits<double>::infinity();
  double MaxY = -std::numeric_limits<double>::infinity();
  double MaxZ = -std::numeric_limits<double>::infinity();

  bool Empty() const { return !(MinX <= MaxX); }
  // Grows the box to hold X, Y, Z.
  void Add(double x, double y, double z);
  void Add(const TDXFExtents& box);
};

// The box around the ENTITIES section of `dxf` at the Z values the file writes (see
// TMDXFile::WriteZ): a point entity's location, a circle's centre plus and minus its radius,
// an insert's block (the box of the block's entities, moved from the block's base point to
// the insertion point and turned by the insert's angle; an insert of an unknown block counts
// with its insertion point), and a text as a box of its height whose width is estimated as
// one height per character, turned by its angle. Items of other classes are left out.
TDXFExtents EntitiesExtents(const TMDXFile& dxf);

}  // namespace korvel
