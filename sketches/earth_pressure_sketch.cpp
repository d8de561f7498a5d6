// The earth-pressure sketch of an "L2" position: the painter draws the wall, the soil, the ground
// water and the surcharges; this file hands it the document's values and closes the drawing.
#include <algorithm>
#include <numbers>

#include "base/units.h"
#include "host/last_data.h"
#include "painter/earth_pressure.h"
#include "painter/sketch_painter.h"
#include "sketches/load_sketches.h"
#include "sketches/sketch_frame.h"
#include "sketches/sketch_menu.h"
#include "sketches/sketch_records.h"

namespace {

// The backfill behind the wall, in the painter's units (cm, radians, kN/m²); evaluated at every
// drawing, so a changed variable shows at the next one.
struct EarthPressureValues
{
    double hE, hW, alpha, beta, gv, qv;
};

EarthPressureValues ReadEarthPressure(const CLastData& data)
{
    const CLastData::CErddruck& e = data.m_erddruck;
    constexpr double rad = std::numbers::pi / 180.0;
    // Ground water above the backfill is refused by the input check; a position that holds it all
    // the same is drawn with the water no higher than the backfill, never above the wall's crest.
    // (A new position without a height yet keeps its water as entered.)
    const double hE = e.hE.GetValue(), hW = hE > 0.0 ? std::clamp(e.hW.GetValue(), 0.0, hE) : e.hW.GetValue();
    return {MetresToCentimetres(hE), MetresToCentimetres(hW), e.alpha.GetValue() * rad, e.beta.GetValue() * rad,
            e.gv.GetValue(), e.qv.GetValue()};
}

// The crest of the wall is drawn this wide (cm) whatever the position.
constexpr double kCrestWidth = 36.0;
// The painter's ids in its order: terrain height, water height, wall inclination, terrain angle,
// permanent and variable surcharge.
constexpr int kEarthPressureIds[6] = {257, 256, 258, 259, 260, 261};

}  // namespace

void DrawEarthPressureSketch2D(CLastData& data)
{
    const EarthPressureValues v = ReadEarthPressure(data);
    CPlotvia2D* c = data.m_p2DGraph;
    const CLastData::CSteu& steu = data.m_steu;
    CSketchPainter p;
    // The wall stands a tenth higher than the backfill.
    const EarthPressureRecord wall{.H = 1.1 * v.hE, .h = v.hE, .w = v.hW, .alpha = v.alpha, .beta = v.beta, .g = v.gv,
                                   .q = v.qv, .t = kCrestWidth};
    earthpressure::DrawEarthPressure(p, c, wall, kEarthPressureIds, steu.bemassung2d != 0, steu.lasten2d != 0,
                                     steu.schriftgrad2d);
    AddSketchMenuItems2D(c, steu, kEarthPressureSketchMenu);
    FinishSketch2D(p, c, SketchText("Erddrücke"));
}

void DrawEarthPressureSketch3D(CLastData& data)
{
    const EarthPressureValues v = ReadEarthPressure(data);
    const CLastData::CSteu& steu = data.m_steu;
    CSketchPainter p;
    const EarthPressureRecord wall{.H = 1.1 * v.hE, .h = v.hE, .w = v.hW, .alpha = v.alpha, .beta = v.beta, .g = v.gv,
                                   .q = v.qv, .t = kCrestWidth};
    earthpressure::DrawEarthPressure3D(p, data.m_p3DGraph, data.m_p2DGraph, wall, steu.bemassung3d != 0,
                                       steu.lasten3d != 0, steu.schriftgrad3d);
    AddSketchMenuItems3D(data.m_p3DGraph, steu, kEarthPressureSketchMenu);
    // Shown now: left for the next paint, a second drawing before it (a refit after a resize) would be
    // added to this one and the picture shown twice over.
    p.Clear3D(data.m_p3DGraph);
}
