#pragma once
// The earth-pressure section: the retaining wall with its soil, water and surcharges in 2D and as
// bodies in 3D, and the geometry both draw from.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

namespace earthpressure {

// The cross-section of a retaining wall (see BuildEarthPressureGeometry) into an open drawing; ids in
// the order terrain height, water height, wall inclination, terrain angle, permanent and variable
// surcharge.
void DrawEarthPressure(CSketchPainter& painter, CPlotvia2D* c, const EarthPressureRecord& wall, const int ids[6],
                       bool dimensions, bool loads, double fontScale);
// The same section as three bodies swept to z = -H, on a painter state of its own; the 2D control,
// when given, only yields the text height (its picture is left as it is).
void DrawEarthPressure3D(CSketchPainter& painter, CPlotvia3D* c, CPlotvia2D* c2, const EarthPressureRecord& wall,
                         bool dimensions, bool loads, double fontScale);
// The points of the earth-pressure sketch, origin at the foot of the wall's back face, y up: the outline
// (back foot, back crest, front crest, front foot, toe top, toe bottom, far soil foot, far water point,
// far terrain point, terrain and water at the wall), the dimension points (water height, terrain height,
// angle corner and leg end) and the surcharge lines; the arrow size is 0.08 H. An inclination of the back
// face of 90 degrees or more either way counts as a vertical wall.
void BuildEarthPressureGeometry(XY outline[11], XY dims[6], XY loads[4], const EarthPressureRecord& wall,
                                double* arrow);

} // namespace earthpressure
