// KV_Data: the tool's own data in one include — points and point lists, point files and
// their reader, DXF layers and the project, the project's export to DXF, the names two files
// of a layer share and the named formats.
#pragma once

#include "points/KV_Export.h"
#include "points/KV_Formats.h"
#include "points/KV_LayerDuplicates.h"
#include "points/KV_Point.h"
#include "points/KV_PointFile.h"
#include "points/KV_Project.h"
#include "points/TextLines.h"
