// Brickwork: the 2D brick bond and the 3D wall panels, as call sequences, with the bound on absurd walls.
#include "painter/masonry.h"
#include "painter_calls.h"

using namespace paintertest;

namespace {

// Matches the whole call name, so attribute calls never count towards a shape. Each comparison
// adds 1 or 0.
int Count(const Calls& calls, const std::string& name)
{
    int n = 0;
    for (const auto& c : calls)
        n += c.name == name;
    return n;
}

} // namespace

TEST(PainterMasonry, BrickBond2D)
{
    // The length 0.2 and joint 0.005 must be what DrawMasonryRect arrives at by itself from row
    // height 0.1 and brick length -1 (length 2 * 0.1 = 0.2). If its rule for either changes, this
    // layout no longer has the same number of bricks and the count below fails.
    const auto bricks = masonry::BuildBrickLayout(0, 0, 1, 0.3, 0.1, 0.2, 0.005);
    ASSERT_GT(bricks.size(), 6u);
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    masonry::DrawMasonryRect(p, &plot, XY(0, 0), XY(1, 0.3), 0x3040A0, 0xC0C0C0, 0, 0.1, -1);
    const Calls& k = plot.calls;
    // Background (two passes), one brick per layout entry (two passes), the outline (style 3, one pass).
    EXPECT_EQ(Count(k, "DrawRectangle"), 2 + 2 * static_cast<int>(bricks.size()) + 1);
    ExpectCalls(Calls(k.begin(), k.begin() + 8),
                {Attr(0xC0C0C0, 0, 0, 1), Attr(0xC0C0C0, 0, 0, 1), {"DrawRectangle", {0, 0, 1, 0.3}, {}},
                 Attr(0xC0C0C0, 0, 3, 1), {"DrawRectangle", {0, 0, 1, 0.3}, {}}, Attr(0xC0C0C0, 0, 0, 1),
                 Attr(0xC0C0C0, 0, 0, 1), Attr(0xC0C0C0, 0, 0, 1)},
                "background");
    // Each brick is five calls: fill attributes, rectangle, outline attributes in the joint
    // colour, the same rectangle, then the attributes put back. The eight calls before them are
    // the background.
    ExpectCalls(Calls(k.begin() + 8, k.begin() + 13),
                {Attr(0x3040A0, 0, 0, 1), {"DrawRectangle", {0, 0, 0.2, 0.1}, {}}, Attr(0xC0C0C0, 0, 3, 1),
                 {"DrawRectangle", {0, 0, 0.2, 0.1}, {}}, Attr(0xC0C0C0, 0, 0, 1)},
                "first brick: length 2 e for f <= 0");
    ExpectCalls(Calls(k.end() - 6, k.end()),
                {Attr(0, 0, 3, 1), Attr(0, 0, 3, 1), {"DrawRectangle", {0, 0, 1, 0.3}, {}}, Attr(0, 0, 3, 1),
                 Attr(0, 0, 3, 1), Attr(0, 0, 3, 1)},
                "outline, then the attributes put back twice");
    // The brick and joint colours were only borrowed: the painter comes back with its starting
    // colour 0 and style 3.
    EXPECT_EQ(p.Current().colour, 0);
    EXPECT_EQ(p.Current().style, 3);

    graph::RecordingPlot2D flat;
    masonry::DrawMasonryRect(p, &flat, XY(0, 0), XY(1, 0.3), 1, 2, 3, 0, -1);
    EXPECT_EQ(Count(flat.calls, "DrawRectangle"), 3) << "no row height: background and outline only";
    graph::RecordingPlot2D huge;
    // At row height 0.1 this wall would need about 1000 / 0.105 rows of 1000 / 0.205 bricks, some
    // 46 million. Instead the background and one plain fill take two passes each and the outline
    // one, five rectangles in all.
    masonry::DrawMasonryRect(p, &huge, XY(0, 0), XY(1000, 1000), 1, 2, 3, 0.1, -1);
    EXPECT_EQ(Count(huge.calls, "DrawRectangle"), 2 + 2 + 1) << "past the bound the wall is filled plain";
    // No expectation follows: the call passes by returning normally without a control.
    masonry::DrawMasonryRect(p, nullptr, XY(0, 0), XY(1, 1), 1, 2, 3, 0.1, -1);
}

TEST(PainterMasonry, WallPanels3D)
{
    struct Case
    {
        const char* name;
        XY a, b;
        double z1, z2;
        // A 1 marks an axis the wall face spans: (1, 1, 0) is the x-y face. (1, 1, 1) names no
        // single face and must leave only the core.
        XYZ plane;
        // Negative asks for a length derived from the brick height, 0 for no bricks at all.
        double L;
        bool rotate;
        // The core's section (mirrored x as the prism sends it) and sweep ends.
        std::vector<double> core;
        // In these cases the sweep runs from the larger z to the smaller, whichever way z1 and z2
        // are given: z 0 to 1 is swept from 1 - g to g.
        double coreFrom, coreTo;
        bool bricks;
    };
    // The core is set back by g on all sides, so x from 0 to 1 becomes 0.015 to 0.985, mirrored to
    // -0.015 and -0.985. Lying behind the brick faces, it shows as recessed joints.
    const double g = 0.015;
    const Case cases[] = {
        {"x-y face towards negative z", XY(0, 0), XY(1, 0.3), 0, -0.3, XYZ(1, 1, 0), -1, false,
         {-g, g, -g, 0.3 - g, -(1 - g), 0.3 - g, -(1 - g), g}, -g, -0.3 + g, true},
        {"corners given right to left", XY(1, 0.3), XY(0, 0), 0, -0.3, XYZ(1, 1, 0), -1, false,
         {-(1 - g), 0.3 - g, -(1 - g), g, -g, g, -g, 0.3 - g}, -g, -0.3 + g, true},
        {"x-z face", XY(0, 0), XY(1, 0.3), 0, 1, XYZ(1, 0, 1), -1, false,
         {-g, g, -g, 0.3 - g, -(1 - g), 0.3 - g, -(1 - g), g}, 1 - g, g, true},
        {"y-z face turned", XY(0, 0), XY(0.3, 1), 0, 2, XYZ(0, 1, 1), -1, true,
         {-g, g, -g, 1 - g, -(0.3 - g), 1 - g, -(0.3 - g), g}, 2 - g, g, true},
        {"brick length 0: the core only", XY(0, 0), XY(1, 0.3), 0, -0.3, XYZ(1, 1, 0), 0, false,
         {-g, g, -g, 0.3 - g, -(1 - g), 0.3 - g, -(1 - g), g}, -g, -0.3 + g, false},
        {"unknown plane: the core only", XY(0, 0), XY(1, 0.3), 0, -0.3, XYZ(1, 1, 1), -1, false,
         {-g, g, -g, 0.3 - g, -(1 - g), 0.3 - g, -(1 - g), g}, -g, -0.3 + g, false},
    };
    for (const Case& w : cases) {
        SCOPED_TRACE(w.name);
        CSketchPainter p;
        // A colour found nowhere else in the test, set without a control, so that the last check
        // can tell whether drawing changed this painter.
        p.SetColour(nullptr, 0x123456, false);
        graph::RecordingPlot3D plot;
        masonry::DrawBuilding3D(p, &plot, {.a = w.a, .b = w.b, .z1 = w.z1, .z2 = w.z2, .brickColour = 0x3040A0,
                                .jointColour = 0xC0C0C0, .brickHeight = 0.1, .plane = w.plane, .brickLength = w.L,
                                .rotate = w.rotate});
        const Calls& k = plot.calls;
        // Six calls are the core alone: attributes, section, sweep, brick attributes and two
        // closing attribute calls. Stopping here keeps the indexing below within the list.
        ASSERT_GE(k.size(), 6u);
        EXPECT_EQ(k[0], Attr3D(0xC0C0C0, 1, 16, 1));
        std::vector<double> core = {4};
        core.insert(core.end(), w.core.begin(), w.core.end());
        ExpectCalls({k[1], k[2]},
                    {{"CreateObject", core, {}}, {"SweepSection", {0, 0, w.coreFrom, 0, 0, w.coreTo, 1, 1, 0}, {}}},
                    "core");
        EXPECT_EQ(k[3], Attr3D(0x3040A0, 1, 16, 1));
        EXPECT_EQ(k[k.size() - 1], Attr3D(0, 1, 16, 1));
        EXPECT_EQ(k[k.size() - 2], Attr3D(0, 1, 16, 1));
        // The first object is the core, so only what comes after it counts as brickwork.
        const int bodies = Count(k, "CreateObject") - 1;
        EXPECT_EQ(bodies > 0, w.bricks);
        EXPECT_EQ(Count(k, "SweepSection"), bodies + 1);
        EXPECT_EQ(p.Current().colour, 0x123456) << "the painter called on is not touched";
    }
}

TEST(PainterMasonry, WallBrickBodiesAndBound)
{
    CSketchPainter p;
    graph::RecordingPlot3D plot;
    // x-y face, 1 x 0.3, bricks 0.2 x 0.1 with joints of 0.01: the layout's bricks, each through the wall.
    masonry::DrawBuilding3D(p, &plot, {.a = XY(0, 0), .b = XY(1, 0.3), .z1 = 0, .z2 = -0.3, .brickColour = 1,
                            .jointColour = 2, .brickHeight = 0.1, .plane = XYZ(1, 1, 0)});
    // No brick length was given above, so the default must lead to 0.2 here. The joint is 0.01,
    // twice the one used for the 2D wall of the same row height.
    const auto bricks = masonry::BuildBrickLayout(0, 0, 1, 0.3, 0.1, 0.2, 0.01);
    int sweeps = 0;
    // The counter moves only on sweeps, because the name is tested first, and the core's sweep,
    // number 1, is passed over: it is set back and would not reach 0 and -0.3.
    for (const auto& c : plot.calls)
        if (c.name == "SweepSection" && ++sweeps > 1) {
            EXPECT_EQ(c.numbers[2], 0.0);
            EXPECT_NEAR(c.numbers[5], -0.3, 1e-6);
        }
    EXPECT_EQ(sweeps, 1 + static_cast<int>(bricks.size()));

    graph::RecordingPlot3D huge;
    masonry::DrawBuilding3D(p, &huge, {.a = XY(0, 0), .b = XY(100, 100), .z1 = 0, .z2 = -0.3, .brickColour = 1,
                            .jointColour = 2, .brickHeight = 0.1, .plane = XYZ(1, 1, 0)});
    int bodies = 0;
    for (const auto& c : huge.calls)
        bodies += c.name == "CreateObject";
    // About 909 rows of 476 bricks would be needed here, so one body stands in for them.
    EXPECT_EQ(bodies, 2) << "core and one plain body past the bound";
}
