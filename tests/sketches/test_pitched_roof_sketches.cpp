// The pitched-roof sketches: their records, outline points and the 2D and 3D drawings against the
// recording fakes, checked by object id and by the calls that matter.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "sketch_support.h"
#include "sketches/load_sketches.h"
#include "sketches/pitched_roof_outlines.h"

using namespace sketchtest;

namespace {

struct Controls
{
    graph::RecordingPlot2D plot2D;
    graph::Scene3D scene3D;
    graph::RecordingPlot3D plot3D{&scene3D};
    explicit Controls(CLastData& d)
    {
        plot2D.widthPerChar = 0.5;
        d.m_p2DGraph = &plot2D;
        d.m_p3DGraph = &plot3D;
    }
};

size_t Count(const std::vector<graph::PlotCall>& calls, const char* name)
{
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.name == name; }));
}

// The first polygon drawn after the tag of `id`: a load's diagram, L1 L2 L5 L4.
std::vector<double> DiagramOf(const std::vector<graph::PlotCall>& calls, int id)
{
    auto tag = std::find_if(calls.begin(), calls.end(),
                            [&](const auto& c) { return c.name == "SetObjectId" && c.numbers[0] == id; });
    auto diagram = std::find_if(tag, calls.end(), [](const auto& c) { return c.name == "DrawPolygon"; });
    return diagram == calls.end() ? std::vector<double>{} : diagram->numbers;
}

// The length of a diagram's first ordinate (L1 to L2).
double FirstOrdinate(const std::vector<double>& n)
{
    return n.size() < 5 ? 0.0 : std::hypot(n[3] - n[1], n[4] - n[2]);
}

void Draw2D(CLastData& d) { d.m_wind.systemTyp == 5 ? DrawMonoPitchSketch2D(d) : DrawDuoPitchSketch2D(d); }
void Draw3D(CLastData& d) { d.m_wind.systemTyp == 5 ? DrawMonoPitchSketch3D(d) : DrawDuoPitchSketch3D(d); }

}  // namespace

TEST(PitchedRoofRecord, PitchLabelsCompletionAndLoadReference)
{
    CLastData d;
    PitchedRoof(d, 5);
    d.m_wind.system.stuetzweite = 5.0, d.m_wind.system.dachHoehe = 3.0;
    MonoPitchSketchData m;
    GetMonoPitchSketchData(d, m);
    EXPECT_DOUBLE_EQ(m.pitch, std::atan(0.6));
    EXPECT_EQ(m.lblPitch, "30,96°");
    EXPECT_EQ(m.lblGust, "Böengeschw.druck q= 0,65 kN/m²") << "pitch above 30°";
    EXPECT_EQ(m.lblSpan, "5,00 m");
    EXPECT_DOUBLE_EQ(m.underwindLow, 50.0);
    EXPECT_DOUBLE_EQ(m.maxLoad, 0.85) << "the overhang's underwind length is no load";
    EXPECT_DOUBLE_EQ(m.refLength, 500.0);
    EXPECT_DOUBLE_EQ(m.size6, 30.0);
    EXPECT_NEAR(m.rafterLength, std::hypot(600.0, 600.0 * 0.6), 1e-9);

    // Empty input: the sizes' symbols, and a roof of the ratios' shape.
    CLastData empty;
    empty.m_moduleName = "L1";
    GetMonoPitchSketchData(empty, m);
    EXPECT_EQ(m.lblSpan, "ll");
    EXPECT_EQ(m.lblRoofHeight, "lh");
    EXPECT_EQ(m.lblCantileverLow, "lku");
    EXPECT_EQ(m.lblCantileverHigh, "lko");
    EXPECT_EQ(m.lblGust, "Böengeschw.druck q= 0,00 kN/m²") << "the ratios' roof is steeper than 30°";
    EXPECT_DOUBLE_EQ(m.span, 5.0);
    EXPECT_DOUBLE_EQ(m.roofHeight, 4.0);
    EXPECT_DOUBLE_EQ(m.maxLoad, 0.0);

    PitchedRoof(d, 6);
    d.m_wind.system.dachHoeheR = 0.0;
    d.m_wind.last.q = -1.1;
    DuoPitchSketchData u;
    GetDuoPitchSketchData(d, u);
    EXPECT_EQ(u.lblGust, "q= 1,10 kN/m²") << "the left pitch is not above 30°: the value alone";
    EXPECT_EQ(u.lblPitchL, "26,57°");
    EXPECT_DOUBLE_EQ(u.roofHeightR, 480.0) << "a missing right roof height follows the left span";
    EXPECT_EQ(u.lblRoofHeightR, "rh");
    EXPECT_EQ(u.lblCantileverR, "0,50 m");
    EXPECT_DOUBLE_EQ(u.maxLoad, 1.1) << "a suction still scales the loads by its size";
}

TEST(PitchedRoofOutline, RaftersDriftsAndSupports)
{
    CLastData d;
    PitchedRoof(d, 5);
    d.m_wind.last.schneeAnsammHL = 1.5;
    MonoPitchSketchData m;
    GetMonoPitchSketchData(d, m);
    MonoPitchOutline mo;
    BuildMonoPitchOutline(mo, m);
    const XY* P = mo.p;
    // (The vertical roof line has the large finite slope of every vertical XYLine.)
    EXPECT_NEAR(P[1].x, 0.0, 1e-6) << "the rafter is cut at the high end's vertical";
    EXPECT_NEAR(P[2].x, 0.0, 1e-6);
    EXPECT_NEAR(P[9].x, 0.0, 1e-9) << "the dimension chain ends under the high end";
    EXPECT_NEAR(P[8].x - P[7].x, 600.0, 1e-9);
    EXPECT_NEAR(P[24].x, -50.0, 1e-9);
    EXPECT_NEAR(P[24].y, -50.0 * 0.5, 1e-9) << "supports on the rafter's axis";
    EXPECT_NEAR(P[23].x - P[22].x, 500.0, 1e-9) << "a drift of at least 5 m";
    EXPECT_NEAR(P[22].x, P[16].x, 1e-9) << "against the low eaves";
    EXPECT_LT(P[18].y, P[5].y) << "the underwind line below the rafter";

    PitchedRoof(d, 6);
    d.m_wind.last.schneeAnsammHL = 0.0, d.m_wind.last.schneeAnsammHR = 3.0, d.m_wind.last.schneeAnsammSR = 0;
    DuoPitchSketchData u;
    GetDuoPitchSketchData(d, u);
    DuoPitchOutline uo;
    BuildDuoPitchOutline(uo, u);
    const XY* Q = uo.p;
    EXPECT_TRUE(Q[17].x == Q[40].x && Q[17].y == Q[40].y) << "the snow line spans eaves to eaves";
    EXPECT_TRUE(Q[47].x == Q[0].x && Q[47].y == Q[0].y);
    EXPECT_NEAR(Q[22].x, Q[23].x, 1e-9) << "no left drift";
    EXPECT_NEAR(Q[45].x, Q[26].x, 1e-9) << "the right drift starts at the right eaves";
    EXPECT_NEAR(Q[45].x - Q[46].x, std::fabs(Q[26].x), 1e-6) << "6 m drift capped by the half's length";
    EXPECT_NEAR(Q[30].x - Q[7].x, 1100.0, 1e-9);
    EXPECT_GT(Q[26].x, 0.0);
    EXPECT_LT(Q[26].y, 0.0) << "the right half falls to the right";
}

TEST(PitchedRoofSketch2D, ElementsByOptions)
{
    struct Case
    {
        const char* name;
        int type;
        int dims, loads, supports;
        double drift, underwind;
        int calc;
        std::vector<int> ids;
        size_t symbols;
    } cases[] = {
        {"mono", 5, 1, 1, 1, 0, 0, 0, {4096, 4097, 4098, 4100, 19, 16, 15, 17, 18}, 2},
        {"mono, drift, purlin", 5, 1, 1, 1, 1.0, 0.5, 1, {4096, 4097, 4098, 4100, 4101, 19, 16, 15, 17, 18, 4, 6, 7}, 2},
        {"mono, loads only", 5, 0, 1, 0, 0, 0, 1, {4096, 4097, 4098, 4100}, 0},
        {"duo", 6, 1, 1, 1, 1.0, 0, 0, {4096, 4097, 4098, 4101, 4099, 4102, 23, 27, 21, 20, 22, 25, 24, 26}, 3},
        {"duo, dimensions only", 6, 1, 0, 0, 0, 0, 0, {23, 27, 21, 20, 22, 25, 24, 26}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLastData d;
        PitchedRoof(d, c.type);
        d.m_steu.bemassung2d = c.dims, d.m_steu.lasten2d = c.loads, d.m_steu.auflager2d = c.supports;
        d.m_wind.last.schneeAnsammHL = d.m_wind.last.schneeAnsammHR = c.drift;
        d.m_wind.last.unterWindLU = c.underwind;
        d.m_einzelBtl.Calc = c.calc, d.m_einzelBtl.Dist1 = 2.0, d.m_einzelBtl.WidthE1 = 0.8;
        d.m_einzelBtl.WidthE2 = 1.2;
        Controls k(d);
        Draw2D(d);
        const auto& calls = k.plot2D.calls;
        EXPECT_EQ(TaggedIds(calls), c.ids);
        EXPECT_EQ(Count(calls, "DrawSymbol"), 2 * c.symbols) << "each support: fill and outline";
        EXPECT_EQ(calls.front().name, "BeginDrawing");
        auto caption = std::find_if(calls.begin(), calls.end(), [](const auto& x) { return x.name == "SetCaption"; });
        ASSERT_NE(caption, calls.end());
        EXPECT_EQ(caption->texts[0], c.type == 5 ? "Pultdach" : "Satteldach");
    }
    // Without a 2D control nothing is drawn.
    CLastData d;
    PitchedRoof(d, 6);
    DrawDuoPitchSketch2D(d);
    DrawMonoPitchSketch3D(d);
}

TEST(PitchedRoofSketch2D, SupportsUnderThePurlinAreLeftOut)
{
    struct Case
    {
        int type;
        double dist1;
        std::vector<double> shownAtX; // support symbols left
    } cases[] = {
        {5, 0.0, {-50.0}},                 // low support under the purlin
        {5, 6.0, {-650.0}},                // at the high support
        {5, 7.0, {-650.0}},                // beyond it
        {5, 3.0, {-650.0, -50.0}},
        {6, 0.0, {0.0, 500.0}},            // left eaves support
        {6, 6.0 + 1e-10, {-600.0, 500.0}}, // at the ridge, within 1e-6 cm
        {6, 11.0, {0.0, -600.0}},          // at the right support
        {6, 6.1, {0.0, -600.0, 500.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.dist1));
        CLastData d;
        PitchedRoof(d, c.type);
        d.m_einzelBtl.Calc = 1, d.m_einzelBtl.Dist1 = c.dist1;
        Controls k(d);
        Draw2D(d);
        std::vector<double> xs;
        for (const auto& x : k.plot2D.calls)
            if (x.name == "DrawSymbol" && (xs.empty() || std::fabs(xs.back() - x.numbers[0]) > 1e-6))
                xs.push_back(x.numbers[0]);
        std::sort(xs.begin(), xs.end());
        std::vector<double> expected = c.shownAtX;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(xs.size(), expected.size());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], expected[i], 1e-6);
    }
}

TEST(PitchedRoofSketch2D, UnderwindTakesTheGustPressureAndDriftsPeakAtTheirEaves)
{
    CLastData d;
    PitchedRoof(d, 6);
    d.m_wind.last.unterWindLU = 1.0, d.m_wind.last.unterWindRU = 0.5;
    d.m_wind.last.schneeAnsammHL = 1.0, d.m_wind.last.schneeAnsammHR = 1.0;
    Controls k(d);
    DrawDuoPitchSketch2D(d);
    DuoPitchSketchData r;
    GetDuoPitchSketchData(d, r);
    const auto& calls = k.plot2D.calls;
    // Every ordinate of the gust pressure and the underwind stands 0.2 S off its line and is
    // 0.8 q / (largest load) S long, to scale: the overhang changes nothing of it.
    const double S = r.size6, expected = 0.8 * S * 0.65 / 0.85;
    for (int id : {4096, 4098, 4099})
        EXPECT_NEAR(FirstOrdinate(DiagramOf(calls, id)), expected, 1e-9) << id;
    // Each drift's diagram is highest at its eaves: the left one at the left end, the right at the right.
    for (int id : {4101, 4102}) {
        const auto n = DiagramOf(calls, id);
        ASSERT_FALSE(n.empty());
        double xmin = 1e300, xmax = -1e300, ytop = -1e300, xtop = 0;
        for (size_t i = 1; i + 1 < n.size(); i += 2) {
            xmin = std::min(xmin, n[i]), xmax = std::max(xmax, n[i]);
            if (n[i + 1] > ytop)
                ytop = n[i + 1], xtop = n[i];
        }
        EXPECT_NEAR(xtop, id == 4101 ? xmin : xmax, 1e-6) << id;
    }
}

TEST(PitchedRoofSketch3D, RaftersSupportsDimensionsAndLoads)
{
    struct Case
    {
        int type;
        int rafters, drawn;
        int supports;
        size_t boxes, loads;
    } cases[] = {{5, 3, 3, 1, 4, 4}, {5, 0, 1, 1, 4, 4}, {5, 50, 20, 0, 4, 4}, {6, -3, 1, 1, 6, 4}, {6, 3, 3, 1, 6, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ", " + std::to_string(c.rafters) + " rafters");
        CLastData d;
        PitchedRoof(d, c.type);
        d.m_anzsparren3d = c.rafters;
        d.m_steu.auflager3d = c.supports;
        d.m_wind.last.unterWindRU = 0.4;
        Controls k(d);
        Draw3D(d);
        const auto& calls = k.plot3D.calls;
        // A rafter half is six polygons, a support arrow five (its tip is a point, not a face).
        const size_t halves = c.type == 5 ? 1 : 2, arrows = c.supports ? (c.type == 5 ? 2 : 3) : 0;
        EXPECT_EQ(Count(calls, "DrawPolygonPtr"), (6 * halves + 5 * arrows) * size_t(c.drawn));
        EXPECT_EQ(Count(calls, "DrawBox"), c.boxes);
        EXPECT_EQ(Count(calls, "DrawLineLoad"), c.loads) << "gust, snow and an underwind each side";
        EXPECT_EQ(calls.back().name, "Clear");
    }
    // The right underwind stands square to the right half: its arrows point up and to the right.
    CLastData d;
    PitchedRoof(d, 6);
    d.m_wind.last.unterWindRU = 0.4;
    Controls k(d);
    DrawDuoPitchSketch3D(d);
    std::vector<std::vector<double>> underwinds;
    for (const auto& x : k.plot3D.calls)
        if (x.name == "DrawLineLoad" && x.numbers[7] > 0)
            underwinds.push_back({x.numbers[6], x.numbers[7]});
    ASSERT_EQ(underwinds.size(), 2u);
    const double a = std::atan(0.5);
    EXPECT_NEAR(underwinds[0][0], -std::sin(a), 1e-6);
    EXPECT_NEAR(underwinds[1][0], std::sin(a), 1e-6);
    EXPECT_NEAR(underwinds[1][1], std::cos(a), 1e-6);
}

TEST(PitchedRoofDispatch, PreviewPagesReachThePitchedRoofs)
{
    // A position with one size given draws a roof of the ratios' shape, with finite coordinates
    // only; an empty one has no building to draw and says so instead.
    for (int type : {5, 6}) {
        CLastData d;
        d.m_moduleName = "L1";
        d.m_wind.systemTyp = type;
        Controls empty(d);
        DrawLoadSketchPage(d, 1);
        EXPECT_EQ(Count(empty.plot2D.calls, "DrawPolygon"), 0u);
        EXPECT_GT(Count(empty.plot2D.calls, "DrawTextAt"), 0u);
        (type == 5 ? d.m_wind.system.stuetzweite : d.m_wind.system.stuetzweiteL) = 6.0;
        Controls k(d);
        DrawLoadSketchPage(d, 1);
        DrawLoadSketchPage(d, 0);
        EXPECT_GT(Count(k.plot2D.calls, "DrawPolygon"), 0u);
        EXPECT_GT(Count(k.plot3D.calls, "DrawPolygonPtr"), 0u);
        for (const auto* calls : {&k.plot2D.calls, &k.plot3D.calls})
            for (const auto& x : *calls)
                for (double n : x.numbers)
                    ASSERT_TRUE(std::isfinite(n)) << x.name;
    }
    for (int type : {5, 6}) {
        for (int page : {0, 1, 2}) {
            CLastData d;
            PitchedRoof(d, type);
            Controls k(d);
            DrawLoadSketchPage(d, page);
            EXPECT_EQ(!k.plot2D.calls.empty() && Count(k.plot2D.calls, "SetCaption") == 1, page == 1);
            EXPECT_EQ(!k.plot3D.calls.empty(), page == 0);
        }
    }
}
