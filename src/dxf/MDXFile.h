// MDXFile: the DXF writer. A drawing of blocks and entities on named layers, held in memory
// and written as one DXF file in the AutoCAD R12 text form. It knows nothing of what the
// drawing shows; it only writes.
//
//   DXFItem.h          TDXFItem (base of every element), TDXFDrawInfo, class references
//   DXFDrawItems.h     TDXFDrawItem, TDXFCircle, TDXFInsBlock, TDXFText, TDXFPoint
//   DXFEntities.h      TDXFEntities, the list of draw items
//   DXFCompactItems.h  the compact storage behind TDXFEntities
//   DXFBlocks.h        TDXFBlock, TDXFSection, TDXFBlocksSection
//   DXFTables.h        TDXFTable, TDXFBlockList, TDXFTables, TDXFLayerTable
//   DXFExtents.h       TDXFExtents, the box around the entities
//   DXFFile.h          TMDXFile, the drawing and its writing
//   DXFWriter.h        lines, reals and names as the file carries them
//   DXFNames.h         layer and block names as CAD programs take them
#pragma once

#include "dxf/DXFBlocks.h"
#include "dxf/DXFCompactItems.h"
#include "dxf/DXFDrawItems.h"
#include "dxf/DXFEntities.h"
#include "dxf/DXFExtents.h"
#include "dxf/DXFFile.h"
#include "dxf/DXFItem.h"
#include "dxf/DXFNames.h"
#include "dxf/DXFTables.h"
#include "dxf/DXFWriter.h"
