#pragma once
// Charts: bar, profile and envelope-band charts, the two-part box diagrams, and the colour ramp of
// valued classes.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

namespace charts {

// Bars between two limit lines; bar width -1 and gap 0 are computed. Nothing without bars or for a
// largest value of 0 or less (the bars would have no scale).
void DrawBarChart(CSketchPainter& painter, CPlotvia2D* c, const BarChartRecord& chart);
// The band between the lower and upper envelope along an axis turned by `angle` (radians) about the
// box's left edge at mid-height, labelled at its ends and extremes; mode 2 mirrors it along x.
void DrawEnvelopeBand(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double angle, fXZZVector envelope, int mode,
                      int fillColour);
// Outlines over a common height axis; fewer than two records draw nothing (no column width).
void DrawProfileChart(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, std::vector<ProfileRecord> profiles,
                      double level1, double level2, double level3, double level4, double T);
// A diagram of two parts side by side (the first half and the last quarter of the box): the zones of
// heights e and |o - g| (first) and f and |o - h| (second) scaled by H / o, stroke sizes from l and m,
// arrows of 0.75 r (t) in the outer zones and 0.5 r (u) in the middle.
void DrawBoxDiagram(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramRecord& box);
// The same with the second part set in by `inset` from its left edge.
void DrawBoxDiagramInset(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramRecord& box, double inset);
// One part; the first (first != 0) draws its zone borders and is set in by 0.05 of its width.
void DrawBoxDiagramPart(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramPartRecord& part, int first);
void DrawBoxDiagramPartInset(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramPartRecord& part, double inset);
// A colour and a level for a value within [lo, hi] divided into n classes; grey or a blue-green-red
// ramp. n below 2 or an empty range put every value into class 0.
struct RampColour
{
    int colour = 0;
    int level = 0;
};
RampColour ColourRamp(double lo, double hi, int n, double value, bool grey);

} // namespace charts
