// KV_Data: the tool's own data in one include — points and point lists, point files and
// their reader, DXF layers and the project, and the project's export to DXF.
#pragma once

#include "points/KV_Export.h"
#include "points/KV_Point.h"
#include "points/KV_PointFile.h"
#include "points/KV_Project.h"
#include "points/TextLines.h"
