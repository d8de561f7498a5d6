#pragma once
// The numbered construction points of a system sketch, computed from a copy of its record; the 2D
// and 3D drawers of a system refer to them by number so that both views agree.
#include "geometry/point_records.h"
#include "sketches/sketch_records.h"

// Points 0 to 48 (no 36) and the section of the roof slab.
struct FlatRoofOutline
{
    XY p[49];
    XYVector outlinePolygon;
};

// loadsShown: the document's option of loads in the 2D sketch (the caption makes room for them).
void BuildFlatRoofOutline(FlatRoofOutline& o, FlatRoofSketchData d, bool loadsShown);

// Points 0 to 24 (11 and 12 unused): the wall's section at the left, the plan of the house at the right.
struct WallOutline
{
    XY p[25];
};

void BuildWallOutline(WallOutline& o, WallSketchData d);

// Points 0 to 37 (23 and 24 unused): the two buildings in front view, the side view further right.
struct HeightStepOutline
{
    XY p[38];
};

void BuildHeightStepOutline(HeightStepOutline& o, HeightStepSketchData d);
