#pragma once
// The frame every system sketch starts with, in 2D and in 3D, and the dimension text of a length.
#include <string>

#include "geometry/point_records.h"

class CSketchPainter;
class CPlotvia2D;
class CPlotvia3D;

// Fits the area lower-upper to the 2D control with the text size of textFactor (stored as the text
// height), keeps one text height free above it and sets up the control's dimension style with a
// dimension of zero length. Answers the text height.
double BeginSketch2D(CSketchPainter& p, CPlotvia2D* c, XY lower, XY upper, double textFactor);
// The 3D view takes its text size from the 2D frame of the same building, so both views letter alike;
// the 2D control, when there is one, is left with a drawing begun and fixed extents.
double BeginSketch3D(CSketchPainter& p, CPlotvia3D* c3, CPlotvia2D* c2, XY lower, XY upper, double textFactor);
// The names of the two views, left-aligned at left and right-aligned at right.
void DrawViewCaptions(CSketchPainter& p, CPlotvia2D* c, XY left, const char* leftView, XY right,
                      const char* rightView);
// The sketch's caption (in the user's language), and the drawing finished.
void FinishSketch2D(CSketchPainter& p, CPlotvia2D* c, const std::string& caption);
// A length given in metres as the dimension lines write it: "2.50 m".
std::string SketchMetres(double metres);
