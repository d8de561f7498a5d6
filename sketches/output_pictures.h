#pragma once
// The pictures of the printed output: drawn through the painter onto an off-window 2D scene and
// answered as Enhanced Metafiles, so a calculation run without any window (tektra calc) prints them.
// The output library embeds them beside the tables they illustrate.
#include <functional>
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"
#include "sketches/result_sketches.h"

namespace outputpictures {

// Width and height in pixels of the reference window the pictures are fitted to.
inline constexpr int kPictureWidth = 900, kPictureHeight = 520;

// Draws onto an off-window control of w x h pixels; the metafile, or empty when nothing was drawn.
std::string RenderEmf(const std::function<void(CPlotvia2D*)>& draw, int w = kPictureWidth, int h = kPictureHeight);

// The system of the load pictures, read from a position document.
ResultSketchSystem SystemOfDocument(QVDOM_HDOC doc);

// The internal-force curves of one member (1 the first, 2 the second) of a curve set, one band per
// quantity in the order M, V, N, EI w, each titled and labelled at its ends and extremes. False when
// the set holds no curve of that member.
bool DrawMemberCurves(CPlotvia2D* c, const ResultCurveSet& set, int member);

// One ordinate of the earth pressure: depth below the terrain and the horizontal pressure there.
struct EarthPressureKey
{
    double z = 0.0;  // m below the top of the terrain
    double e = 0.0;  // kN/m²
};
// The retaining wall's section with its soil, water and surcharges, and the pressure diagram along
// its back face with the ordinates at the key points. Depths and heights in metres, angles in degrees.
void DrawEarthPressureFigure(CPlotvia2D* c, double hE, double hW, double alphaDeg, double betaDeg, double gv,
                             double qv, const std::vector<EarthPressureKey>& keys);

}  // namespace outputpictures
