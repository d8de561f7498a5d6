#pragma once
// Symbols: direction symbols, hinged supports and support pyramids, bolt sets, faces.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

namespace symbols {

// A hinged support of size s: a pin of 0.2 s at the point on a black triangle 0.75 s high and wide.
void DrawHingeSymbol(CSketchPainter& painter, CPlotvia2D* c, XY at, double s);
// The same as a pin cylinder from z1 to z2 and a pyramid under each of its ends.
void DrawHingeSymbol3D(CSketchPainter& painter, CPlotvia3D* c, XY at, double z1, double z2, double s);
// A bolt set of a nominal size M12 to M36 (or the table row 0 to 7) from A to B in grey: head, shank,
// washers and nut, scaled to the drawn diameter when above 0. Any other size draws nothing.
void DrawBoltSet(CSketchPainter& painter, CPlotvia2D* c, int size, bool variant, XY A, XY B, double drawnDiameter);
void DrawBoltSet3D(CSketchPainter& painter, CPlotvia3D* c, int size, bool variant, XYZ A, XYZ B, double drawnDiameter);
// The face of coloured circles as discs along z; begin sets the 3D options and background, finish
// publishes the scene.
void DrawFaceSymbol3D(CSketchPainter& painter, CPlotvia3D* c, XYZ centre, double size, bool begin, bool finish);
// A face of seven coloured circles of size c about (x, y), drawn with a painter state of its own; begin
// opens a drawing pass, finish redraws and resets the view.
void DrawFaceSymbol(CPlotvia2D* c, double x, double y, double size, bool begin, bool finish);
void DrawDirectionSymbol(CSketchPainter& painter, CPlotvia2D* c, XY at, int kind, double angleDeg,
                         const std::string& text);
// A support symbol: a square pyramid with its apex at the point and its base of side d, d below it.
void DrawPyramid3D(CSketchPainter& painter, CPlotvia3D* c, XYZ apex, double d);

} // namespace symbols
