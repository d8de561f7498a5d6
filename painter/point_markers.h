#pragma once
// Point markers: crosses at points in 2D and 3D with their coordinates, the tagging of objects, and
// zigzag points.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

namespace pointmarkers {

// A cross of half size d; with coordinates, "(x,y) " and the label at a quarter of d as text height.
void MarkPoint(CSketchPainter& painter, CPlotvia2D* c, XY at, double d, bool coordinates, int colour,
               const std::string& label);
void MarkPoints(CSketchPainter& painter, CPlotvia2D* c, XYVector points, double d, bool coordinates, int colour,
                const std::string& label);
void MarkPoint3D(CSketchPainter& painter, CPlotvia3D* c, XYZ at, double d, bool colouredAxes, bool coordinates,
                 int colour, const std::string& label);
void MarkPoints3D(CSketchPainter& painter, CPlotvia3D* c, XYZVector points, double d, bool colouredAxes,
                  bool coordinates, int colour, const std::string& label);
void MarkPointAxes3D(CSketchPainter& painter, CPlotvia3D* c, XYZ at, const std::string& label);
void MarkGXPunkt3D(CSketchPainter& painter, CPlotvia3D* c, const CGXPunkt& point);
// Starts (id) or ends (0) the tagging of the following 2D objects.
void TagObjects(CSketchPainter& painter, CPlotvia2D* c, int id);
void EndSketchDrawing(CPlotvia2D* c);
// Appends A, n zigzag points of the given amplitude (0 or less: twice the pitch) and B. n below 1 appends
// A and B alone; at most kMaxPolygonPoints zigzag points.
void BuildZigzagXY(XYVector& out, XY A, XY B, int n, double amplitude);

} // namespace pointmarkers
