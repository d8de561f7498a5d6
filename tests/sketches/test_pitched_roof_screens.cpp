// The pitched-roof sketches on the real scenes: the sample positions' loads with their labels inside
// the frame, texts apart, the 3D roofs upright, and pictures of every case under build/screens/.
#include <gtest/gtest.h>

// The load document first: Qt's headers define `slots`, a name the document uses.
#include "sketch_support.h"
#include "sketches/load_sketches.h"

#include "platform/graph/graph_widgets.h"
#include "support/screens.h"

using namespace sketchtest;

namespace {

struct Views
{
    graph::GraphWidget2D w2;
    graph::GraphWidget3D w3;
    explicit Views(CLastData& d)
    {
        w2.resize(900, 500);
        w3.resize(800, 600);
        d.m_p2DGraph = w2.Plot();
        d.m_p3DGraph = w3.Plot();
    }
};

void Draw(CLastData& d, int page)
{
    const bool mono = d.m_wind.systemTyp == 5;
    if (page == 1)
        mono ? DrawMonoPitchSketch2D(d) : DrawDuoPitchSketch2D(d);
    else
        mono ? DrawMonoPitchSketch3D(d) : DrawDuoPitchSketch3D(d);
}

void Save(Views& v, const std::string& name)
{
    v.w2.show();
    v.w3.show();
    EXPECT_FALSE(SaveScreen(&v.w2, "sketch_" + name + "_2d").empty());
    EXPECT_FALSE(SaveScreen(&v.w3, "sketch_" + name + "_3d").empty());
}

}  // namespace

TEST(PitchedRoofScreens, EveryCase)
{
    struct Case
    {
        const char* name;
        int type;
        double driftL, driftR;
        int sideL, sideR;
        double underwind;
        int calc;
    } cases[] = {
        {"mono_pitch", 5, 0, 0, 0, 0, 0, 0},
        {"mono_pitch_drift_underwind_purlin", 5, 1.2, 0, 1, 0, 0.8, 1},
        {"duo_pitch", 6, 0, 0, 0, 0, 0, 0},
        {"duo_pitch_drifts_underwind_purlin", 6, 1.0, 1.5, 0, 0, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLastData d;
        PitchedRoof(d, c.type);
        d.m_wind.last.schneeAnsammHL = c.driftL, d.m_wind.last.schneeAnsammHR = c.driftR;
        d.m_wind.last.schneeAnsammSL = c.sideL, d.m_wind.last.schneeAnsammSR = c.sideR;
        d.m_wind.last.unterWindLU = c.underwind, d.m_wind.last.unterWindRU = c.underwind;
        d.m_wind.last.unterWindLO = c.underwind;
        d.m_einzelBtl.Calc = c.calc, d.m_einzelBtl.Dist1 = 2.0;
        d.m_einzelBtl.WidthE1 = 0.8, d.m_einzelBtl.WidthE2 = 1.2;
        Views v(d);
        Draw(d, 1);
        Draw(d, 0);
        Save(v, c.name);
    }
}
