#pragma once
// Dimensions and angle marks: dimension lines in 2D, angle marks with their labels, and the labelled
// dimension boxes of the 3D views, all in the tag colour.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

namespace dimensioning {

void DrawDimensionLine(CSketchPainter& painter, CPlotvia2D* c, double x1, double y1, double x2, double y2,
                       const std::string& text, int id, double size, int side);
void DrawDimensionOffset(CSketchPainter& painter, CPlotvia2D* c, const DimensionRecord& dim);
// angle in radians, signed; an empty text labels the mark with the angle in degrees. labelOutside puts
// the label beyond the corner, away from the leg corner-leg and below it, where a roof's eaves keep the
// loads and supports that would lie under a label beside the arc. Returns that label's lower left and
// upper right corners (both the corner point without labelOutside or when nothing is drawn).
// With labelAt, the label's lower left corner stands there instead: the caller has found it room.
std::pair<XY, XY> DrawAngleMark(CSketchPainter& painter, CPlotvia2D* c, const AngleMarkRecord& mark);
void DrawBox3D(CSketchPainter& painter, CPlotvia3D* c, XYZ a, XYZ b, const std::string& text);

} // namespace dimensioning
