#pragma once
// Beam diagrams: bracket sections, continuous beams over hinged supports, node loads, parabolas,
// trapezoid and moment diagrams.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

namespace beamdiagrams {

// kind 0/16 the closed stepped bracket, 1/17 the open one (16, 17 mirrored in x); other kinds draw
// only the edge P2-P3 and the outline moved to P6.
void DrawBracketSection(CSketchPainter& painter, CPlotvia2D* c, const BracketSectionRecord& section);
// A beam over hinged supports at the running sums of the spans; kind 1 hangs it below the point.
void DrawContinuousBeam(CSketchPainter& painter, CPlotvia2D* c, const ContinuousBeamRecord& beam);
// L, A, T of -1 take 2 T, 0.75 T and the current text height.
void DrawNodeLoads(CSketchPainter& painter, CPlotvia2D* c, XY node, const NodeLoadsRecord& loads);
// The start and n further points of the parabola through the three points, as lines; n is capped at
// kMaxPolygonPoints.
void DrawParabola(CSketchPainter& painter, CPlotvia2D* c, XY start, XY p1, XY p2, int n);
void DrawTrapezoidDiagram(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double q1, double q2, double a,
                          double b, double T);
// The moment diagram of one span in the box p1-p2, with a painter state of its own. Nothing for a span
// or a box width of zero (the scale would be infinite).
void DrawMomentDiagram(CPlotvia2D* c, const MomentDiagramRecord& d);

} // namespace beamdiagrams
