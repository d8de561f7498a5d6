#pragma once
// Load figures of the sketches: load bands and single loads in 2D (drawn by the painter, to scale,
// with their labels kept clear of arrows and lines) and in 3D, and the same drawn by the controls' own figures.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

namespace loadfigures {

// Fill colour of the 2D load diagrams.
inline constexpr int kLoadDiagramFill = 0xFFDAB5;

// A load band of height S over p1-p2: the diagram from 0.2 S to 0.4 S plus the ordinate (|q| / ref of
// 0.6 S), arrows at both ends. Labels At ordinates stand over the diagram's ends (a caller that lays
// the label rows out itself); BesideBand keeps them off the arrows and lines: one label inside the
// diagram when it fits between the arrows and under the top line, else beyond the top line, as
// LoadLabelRoom says; BesideFromStart puts a single label beyond the top line from the band's start
// (of the smaller x) rather than centred, for a band with something beside its start; BesideStacked
// sets the two texts as the two lines of one label beyond the top line, centred over the band, text 1
// above text 2 (a name over its value, for a band shorter than the label in one line). Every band and
// arrow drawn goes to the painter's load log.
void DrawLineLoad(CSketchPainter& painter, CPlotvia2D* c, const LineLoadRecord& load);
void DrawPointLoad(CSketchPainter& painter, CPlotvia2D* c, XY at, double ref, double S, double q, double angle, int id,
                   const std::string& text, double p);
void DrawLineLoad3D(CSketchPainter& painter, CPlotvia3D* c, const LineLoad3DRecord& load);
void DrawPolyLoad3D(CSketchPainter& painter, CPlotvia3D* c, std::vector<XYZValue> points, double ref, double S,
                    XYZ direction, const std::string& text, double p);
// A line load through the control's own figure; angle in degrees, -1 the line's inclination.
void DrawLineLoadByControl(CSketchPainter& painter, CPlotvia2D* c, const LineLoadRecord& load);
// A single load through the control's own figure; angle in degrees (0, 90, 180, 270), -1 for 0.
void DrawPointLoadByControl(CSketchPainter& painter, CPlotvia2D* c, XY at, double ref, double S, double q, double angle,
                            const std::string& text, double p);
void DrawPointLoad3D(CSketchPainter& painter, CPlotvia3D* c, XYZ at, XYZ direction, double ref, double S, double q,
                     const std::string& text, double p);
// How far beyond a load band's top line DrawLineLoad's labels BesideBand can reach, for `rows` rows of
// the text height: a frame keeps this room over a band that may carry its labels outside.
double LoadLabelRoom(double textHeight, int rows = 1);

} // namespace loadfigures
