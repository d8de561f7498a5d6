#pragma once
// Further routines, mostly 3D: axis crosses and marks, planes, hatchings swept in depth, slope marks,
// rectangles with one side drawn again.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

class CGXEbene;

namespace further3d {

void DrawCircleAt(CSketchPainter& painter, CPlotvia2D* c, double x, double y, double diameter);
void SetFlagAndTexts3D(CPlotvia3D* c, bool flag, const std::string& t1, const std::string& t2,
                              const std::string& t3);
// Three lines from the origin along the axes, labelled "X", "Y", "Z" when asked.
void DrawAxes3D(CPlotvia3D* c, XYZ origin, XYZ lengths, bool labels);
// The plane's corners (origin, + axis 1, [+ both,] + axis 2) as edges or one filled polygon.
void DrawPlane3D(CSketchPainter& painter, CPlotvia3D* c, CGXEbene plane, bool edgesOnly, bool fourCorners);
// Two labelled grey arrows at a corner (flags 1 left, 2 right, 4 top, 8 bottom, 0x20 and 0x10 the
// middle) of the drawing's extents, `percent` of its smaller side long; the flags turn them round.
void DrawAxisMark2D(CSketchPainter& painter, CPlotvia2D* c, int flags, bool xFlag, const std::string& xText, bool yFlag,
                    const std::string& yText, double percent);
// A black rectangle with one side drawn again: 1 x1, 2 x2, 4 y2, 8 y1.
void DrawRectWithEdge(CSketchPainter& painter, CPlotvia2D* c, double x1, double y1, double x2, double y2, int side);
// n (5 for fewer than 2) black slanted lines and a closing line swept between the depths p1.z, p2.z.
void DrawHatching3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, int orientation, int lines);
// A slope mark between the points: two grey triangles, the texts on the legs and, for a first point
// left of the second, the lengths l1 and l2 in metres; l3 and l4 set the dimension lines off.
void DrawSlopeTriangle(CSketchPainter& painter, CPlotvia2D* c, const SlopeTriangleRecord& slope);

} // namespace further3d
