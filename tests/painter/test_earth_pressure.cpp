// The earth-pressure sketch: its points, and what the 2D and 3D drawers send to the recording fakes.
#include <numbers>

#include "painter/earth_pressure.h"
#include "painter_calls.h"

using namespace paintertest;

namespace {

// Vertical lines get the near-vertical angle of the line records: points within 1e-5.
void ExpectPoints(const XY* actual, const std::vector<XY>& expected, const std::string& what)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << what << " " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << what << " " << i;
    }
}

constexpr double kDeg = std::numbers::pi / 180;
const int kIds[6] = {257, 256, 258, 259, 260, 261};

} // namespace

TEST(EarthPressure, Geometry)
{
    struct Case
    {
        const char* name;
        double alpha, beta, w;
        XY farTerrain, water, wallTop;
    };
    // A level terrain meets the far vertical at h; 45 degrees rises 88 over the 88 to the far point;
    // 90 degrees or more is drawn as a vertical wall; no water puts O7 on O6 and O10 on the foot.
    for (const Case& c : {Case{"level", 0, 0, 40, XY(-88, 100), XY(0, 40), XY(0, 110)},
                          Case{"terrain at 45 degrees", 0, 45 * kDeg, 40, XY(-88, 188), XY(0, 40), XY(0, 110)},
                          Case{"wall beyond 90 degrees", 100 * kDeg, 0, 40, XY(-88, 100), XY(0, 40), XY(0, 110)},
                          Case{"no water", 0, 0, 0, XY(-88, 100), XY(0, 0), XY(0, 110)}}) {
        XY O[11], D[6], L[4];
        double s = 0;
        const EarthPressureRecord wall{.H = 110, .h = 100, .w = c.w, .alpha = c.alpha, .beta = c.beta, .t = 36};
        earthpressure::BuildEarthPressureGeometry(O, D, L, wall, &s);
        ExpectPoints(O, {XY(0, 0), c.wallTop, XY(36, 110), XY(36, 36), XY(58, 36), XY(58, 0), XY(-88, 0),
                         XY(-88, c.w), c.farTerrain, XY(0, 100), c.water},
                     c.name);
        const double top = std::max(110.0, c.farTerrain.y);
        ExpectPoints(D, {XY(-99, 0), XY(-99, c.w), XY(-110, 0), XY(-110, 100), XY(0, 100), XY(-11, 100)}, c.name);
        ExpectPoints(L, {XY(-88, top), XY(0, top), XY(-88, top + 11), XY(0, top + 11)}, c.name);
        EXPECT_NEAR(s, 8.8, 1e-12);
    }
    // A leaning back face: the crest stands perpendicular to it, the front face is parallel.
    XY O[11], D[6], L[4];
    earthpressure::BuildEarthPressureGeometry(O, D, L, {.H = 100, .h = 100, .w = 0, .alpha = 45 * kDeg, .beta = 0,
                                              .t = 10}, nullptr);
    EXPECT_NEAR(O[1].x, 100, 1e-5);
    EXPECT_NEAR(O[2].x - O[1].x, 10 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(O[2].x - O[3].x, O[2].y - O[3].y, 1e-5);
    EXPECT_NEAR(O[3].y, 10, 1e-5);
}

TEST(EarthPressure, Drawing2D)
{
    const auto count = [](const Calls& calls, const std::string& name) {
        return std::count_if(calls.begin(), calls.end(), [&](const PlotCall& c) { return c.name == name; });
    };
    CSketchPainter none;
    const EarthPressureRecord wall{.H = 110, .h = 100, .w = 40, .alpha = 0, .beta = 0.2, .g = 5, .q = 3, .t = 36};
    earthpressure::DrawEarthPressure(none, nullptr, wall, kIds, true, true, 1);
    struct Case
    {
        bool dims, loads;
        double w, beta;
        long dimensions, arcs, ids;
    };
    // Ids: two dimensions, the angle mark, two loads; no water skips its dimension; a level terrain
    // gets no angle mark.
    for (const Case& k : {Case{true, true, 40, 0.2, 2, 1, 5}, Case{false, false, 40, 0.2, 0, 0, 0},
                          Case{true, false, 0, 0, 1, 0, 1}}) {
        CSketchPainter p;
        graph::RecordingPlot2D plot;
        const EarthPressureRecord wall{.H = 110, .h = 100, .w = k.w, .alpha = 0, .beta = k.beta, .g = 5, .q = 3,
                                       .t = 36};
        earthpressure::DrawEarthPressure(p, &plot, wall, kIds, k.dims, k.loads, 1);
        const Calls& calls = plot.calls;
        EXPECT_EQ(calls.front().name, "BeginDrawing");
        EXPECT_EQ(calls.back().name, "EndDrawing");
        EXPECT_EQ(count(calls, "DrawDimension"), k.dimensions);
        EXPECT_EQ(count(calls, "DrawArc"), k.arcs);
        EXPECT_GE(count(calls, "SetAutoExtent"), 1);
        long tagged = 0;
        for (const auto& c : calls)
            tagged += c.name == "SetObjectId" && c.numbers[0] >= 256;
        EXPECT_GE(tagged, k.ids);
        // Soil, water and wall, each filled and outlined, come first among the polygons.
        std::vector<double> sizes;
        for (const auto& c : calls)
            if (c.name == "DrawPolygon")
                sizes.push_back(c.numbers[0]);
        ASSERT_GE(sizes.size(), 6u);
        EXPECT_EQ(std::vector<double>(sizes.begin(), sizes.begin() + 6), (std::vector<double>{4, 4, 4, 4, 6, 6}));
        EXPECT_EQ(p.Current().secondColour, 0x808080);
        EXPECT_EQ(p.Current().fontSize, 16);
    }
}

TEST(EarthPressure, Drawing3D)
{
    CSketchPainter caller;
    caller.Current().colour = 0x123456;
    graph::RecordingPlot2D plot2;
    EarthPressureRecord wall{.H = 110, .h = 100, .w = 40, .alpha = 0, .beta = 0.2, .g = 5, .q = 3, .t = 36};
    earthpressure::DrawEarthPressure3D(caller, nullptr, &plot2, wall, true, true, 1);
    EXPECT_TRUE(plot2.calls.empty()) << "nothing without the 3D control";
    graph::RecordingPlot3D plot;
    wall.w = 0;
    earthpressure::DrawEarthPressure3D(caller, &plot, nullptr, wall, true, true, 1);
    EXPECT_EQ(caller.Current().colour, 0x123456) << "the caller's painter stays as it was";
    ASSERT_FALSE(plot.calls.empty());
    EXPECT_EQ(plot.calls.front(), (PlotCall{"SetAttributes", {0, 1, 16, 0}, {"Arial"}})) << "text height 0";
    std::vector<std::string> order;
    for (const auto& c : plot.calls)
        if (c.name != "SetAttributes" && (order.empty() || order.back() != c.name))
            order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"SetOptions", "SetBackColor", "CreateObject", "SweepSection",
                                               "CreateObject", "SweepSection", "CreateObject", "SweepSection", "DrawBox",
                                               "DrawPolyLoad"}))
        << Names(plot.calls).size();
    // The water dimension is sent even without water, its label 0.00 m.
    int boxes = 0;
    for (const auto& c : plot.calls)
        boxes += c.name == "DrawBox";
    EXPECT_EQ(boxes, 2);
}
