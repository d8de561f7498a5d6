#pragma once
// Further figures of structural drawings: rotated rectangles and columns, stepped shafts, moment
// arrows, ratio bars, side scales, toothed bands, wheels, bolted plates and joints, 3D axis arrows.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

class CGXVieleck;

namespace figures {

// A rectangle turned by `angle` (radians) about its centre, filled in the current attributes.
void DrawRotatedRect(CSketchPainter& painter, CPlotvia2D* c, XY centre, double angle, double width, double height);
// The same with dimension lines set off by `offset` (width below, height left) and an angle mark at the
// first corner; each only when its id is above 0 and its text is given.
void DrawRotatedRectDimensioned(CSketchPainter& painter, CPlotvia2D* c, XY centre, double angle, double width,
                                double height, const RectDimensionsRecord& dims);
// A shaft of width d on p1-p2, topped at p2 by layers 1.7 d, 1.4 d and d wide and 0.2 e, 0.5 e and
// 0.3 e high; nothing for d <= 0.
void DrawSteppedShaft(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double d, double e);
// An arc about the centre from the start through the angle (degrees) ending in an arrow head of
// `percentage` (< 0: 60) of the radius; id -1 no tagging, 0 ends it, others tag the arrow.
void DrawMomentArrow(CSketchPainter& painter, CPlotvia2D* c, XY centre, XY start, double angleDeg, double percentage,
                     int id);
// Columns of the entries' values against the reference level 1; bar width <= 0 is computed from the
// gap. With both switches a grey line at 1 and the axis labels "0" and "1". Nothing for a reference
// of 0 or less.
void DrawRatioBars(CSketchPainter& painter, CPlotvia2D* c, const RatioBarsRecord& chart);
// A scale of `value` along side 1 (below), 2 (above), 3 (left) or 4 (right) of the rectangle with
// dashed lines across it at the entries' values. Nothing for a value of 0 or less.
void DrawSideScale(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, int side, double textHeight, double value,
                   std::vector<ScaleEntry> entries, const std::string& caption1, const std::string& caption2);
// A grey band whose left and right edges carry `teeth` teeth each (tooth size <= 0: 0.075 of the
// height) with `strokes` black cross lines.
void DrawToothedBand(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double toothSize, double teeth,
                     double strokes);
// A grey disc with n black dots on 0.4 of its diameter, the first at the top. Alignment flags: 0x2
// right edge, 0x4 top edge, 0x20 centred in x, 0x10 centred in y (else the lower left corner).
void DrawWheelSymbol(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double step, int flags, int spokes);
// A grey plate of the given proportions fitted into the rectangle, two columns of bolts, one per row.
void DrawBoltedPlate(CSketchPainter& painter, CPlotvia2D* c, double x1, double y1, double x2, double y2,
                     double widthRatio, double heightRatio, int flags, int rows);
// A T section (flange over web) fitted into the rectangle, bolt groups on its web.
void DrawBoltedJoint(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, const BoltedJointRecord& joint);
// Black bolt dots: kind 1 one, 2 to 8 that many at offsets x and 1.5 x, others a three by three grid.
void DrawBoltGroup(CSketchPainter& painter, CPlotvia2D* c, XY centre, int kind, double spacing);
// A box standing along y between a and b, its section width × depth about (b.x, b.z) turned by the
// negated angle about the vertical; labelled dimensions along width, depth and height where given.
void DrawRotatedColumn3D(CSketchPainter& painter, CPlotvia3D* c, XYZ a, XYZ b, double angle, double width, double depth,
                         double reserved, const ColumnDimension dims[3]);
// The control's axis symbol at the point towards -1 on the direction's non-zero axes, in the symbol
// colour; kind 1 adds a flat arrow along that axis, kind 0 draws nothing.
void DrawAxisArrow3D(CSketchPainter& painter, CPlotvia3D* c, XYZ at, int kind, XYZ direction);
void DrawVieleck3D(CSketchPainter& painter, CPlotvia3D* c, CGXVieleck polygon);
// The control's axis symbol of the given size at the point towards -1 on the direction's non-zero axes.
void DrawAxisSymbol3D(CSketchPainter& painter, CPlotvia3D* c, XYZ at, XYZ direction, double size);

} // namespace figures
