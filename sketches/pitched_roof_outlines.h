#pragma once
// The numbered construction points of the pitched-roof sketches, x to the right, y up, centimetres.
// Point 0 is the high end of the mono-pitch roof and the ridge of the duo-pitch roof; roofLine, the
// vertical through it, cuts the rafters off there.
#include "geometry/point_records.h"
#include "sketches/pitched_roof_records.h"

// Points 0 to 27; the rafter falls from point 0 towards the left.
struct MonoPitchOutline
{
    XYLine roofLine = XYLine(0, -1, 0, 1);
    XY p[28];
};

// Points 0 to 51 (9, 20, 21, 32, 37, 38, 43 and 44 unused): the left half as the mono-pitch roof,
// the right half mirrored from point 24 on.
struct DuoPitchOutline
{
    XYLine roofLine = XYLine(0, -1, 0, 1);
    XY p[52];
};

void BuildMonoPitchOutline(MonoPitchOutline& o, MonoPitchSketchData d);
void BuildDuoPitchOutline(DuoPitchOutline& o, DuoPitchSketchData d);

// The length of a snow drift on a roof line of horizontal length T: at least 5 m and at most 15 m, never
// longer than the line; 0 without a drift.
double SketchDriftLength(double driftHeight, double T);
