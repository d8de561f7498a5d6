#pragma once
// 3D solids and their helpers: filled triangles, cylinders, tubes and bars in graded pieces, lines as
// cylinders, square bars, grids and lattices of lines, and triangulation by the control.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

class CGXGerade;

namespace solids {

// A filled triangle: its apex, and a base of width b at the distance l back along the angle (degrees).
void DrawTriangle(CSketchPainter& painter, CPlotvia2D* c, XY apex, double angleDeg, double l, double b);
inline void DrawTriangleSymbol(CSketchPainter& painter, CPlotvia2D* c, XY apex, double angleDeg, double size)
{
    DrawTriangle(painter, c, apex, angleDeg, size, size);
}
// A cylinder from p1 to p2 swept over a circle of `segments` points (half as many with the section
// sign flag 0); nothing for a zero diameter or fewer than three points; at most kMaxPolygonPoints.
void DrawCylinder3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, float diameter, int segments);
void DrawCylinder3DDefault(CSketchPainter& painter, CPlotvia3D* c, XYZ from, XYZ to, double diameter);
// Up to w pieces of a tube from p1 towards p2 (see the source), its diameter growing from d1 to d2.
void DrawGradedTube3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, float d1, float d2, int segments,
                      int pieces);
// The same with rectangular sections h high and b1 to b2 wide.
void DrawGradedBar3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, float h, float b1, float b2, int pieces);
// The segment of the line from parameter 0 to 1: a cylinder of the diameter, a line for a negative
// one, nothing for 0.
void DrawGerade3D(CSketchPainter& painter, CPlotvia3D* c, CGXGerade line, double diameter);
// A bar of square section hanging from (x, y), extruded between the depths z1 and z2; only with draw.
void DrawSquareBar3D(CSketchPainter& painter, CPlotvia3D* c, double x, double y, double z1, double z2, double side,
                     bool draw);
// The polygon split into closed triangles by the control; the count. An empty polygon leaves the list.
int TriangulatePolygon(CSketchPainter& painter, CPlotvia3D* c, XYZVector polygon, std::vector<XYZVector>& triangles);
int TriangulatePolygons(CSketchPainter& painter, CPlotvia3D* c, std::vector<XYZVector> polygons,
                        std::vector<XYZVector>& triangles);
// A tube swept between the box corners of p1 and p2 from a circle of d1 to one of d2.
void DrawTube3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, float d1, float d2, int segments);
// n + 1 lines across the quadrilateral P0 P1 P2 P3 each way; nothing for n < 1.
void DrawQuadGrid3D(CPlotvia3D* c, XYZ P0, XYZ P1, XYZ P2, XYZ P3, int n);
// Three families of n + 1 lines through the box from O with the extents D; nothing for n < 1.
void DrawLattice3D(CPlotvia3D* c, XYZ O, XYZ D, int n);
// SweepSectionPair3D with the handles after the points; handle 2 of -1 stands for handle 1.
void SweepSection3D(CPlotvia3D* c, XYZ p1, XYZ p2, int h1, int h2 = -1);

} // namespace solids
