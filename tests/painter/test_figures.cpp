// Small figures of structural drawings against the recording fakes.
#include <numbers>

#include "geometry/gx_ebene.h"
#include "geometry/gx_flaeche.h"
#include "painter/figures.h"
#include "painter_calls.h"

using namespace paintertest;

namespace {

// The calls of one name, in order.
Calls Only(const Calls& calls, const std::string& name)
{
    Calls out;
    for (const auto& c : calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

// The centres and diameters of the circles drawn (each circle is a fill and an outline arc).
std::vector<std::array<double, 3>> Circles(const Calls& calls)
{
    std::vector<std::array<double, 3>> out;
    const Calls arcs = Only(calls, "DrawArc");
    for (size_t i = 0; i + 1 < arcs.size(); i += 2)
        out.push_back({arcs[i].numbers[0], arcs[i].numbers[1], 2 * (arcs[i].numbers[2] - arcs[i].numbers[0])});
    return out;
}

template <class Draw>
Calls Record2D(Draw draw)
{
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    plot.widthPerChar = 0.5;
    draw(p, &plot);
    CSketchPainter q;
    draw(q, nullptr); // without a control nothing happens and nothing crashes
    return plot.calls;
}

template <class Draw>
Calls Record3D(Draw draw)
{
    CSketchPainter p;
    graph::RecordingPlot3D plot;
    draw(p, &plot);
    CSketchPainter q;
    draw(q, nullptr);
    return plot.calls;
}

} // namespace

TEST(Figures, RotatedRectangleAndItsDimensions)
{
    RunTable(std::vector<Case2D>{
        {"turned by 90 degrees about (1, 1): 4 wide, 2 high",
         [](CSketchPainter& p, CPlotvia2D* c) { figures::DrawRotatedRect(p, c, XY(1, 1), std::numbers::pi / 2, 4, 2); },
         {Attr(0, 0, 3, 1), {"DrawPolygon", {4, 2, -1, 2, 3, 0, 3, 0, -1}, {}}, Attr(0, 0, 3, 1)}},
    });
    // Each dimension needs its id above 0 and its text: the width only here, set off below.
    const Calls calls = Record2D([](CSketchPainter& p, CPlotvia2D* c) {
        figures::DrawRotatedRectDimensioned(p, c, XY(0, 0), 0, 4, 2, {.on = true, .offset = 0.5, .widthText = "4.00",
                                            .widthId = 3, .heightId = 4, .angleText = "30"});
    });
    const Calls dims = Only(calls, "DrawDimension");
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0].texts[0], "4.00");
    EXPECT_NEAR(dims[0].numbers[1], -1.5, 1e-12); // bottom side at -1, set off by 0.5
    EXPECT_NEAR(dims[0].numbers[5], -0.001, 1e-12);
    EXPECT_TRUE(Only(calls, "DrawArc").empty());
    const Calls angle = Record2D([](CSketchPainter& p, CPlotvia2D* c) {
        figures::DrawRotatedRectDimensioned(p, c, XY(0, 0), 0.5, 4, 2, {.on = true, .offset = 0.5, .widthId = 3,
                                            .heightId = 4, .angleText = "a", .angleId = 7});
    });
    ASSERT_EQ(Only(angle, "DrawArc").size(), 1u);
    EXPECT_TRUE(Only(angle, "DrawDimension").empty());
}

TEST(Figures, SteppedShaftAndMomentArrow)
{
    // Standing on (0, 0)-(0, 10): the shaft 2 wide, then layers 3.4 and 2.8 wide, 2 and 5 high.
    const Calls shaft = Only(Record2D([](CSketchPainter& p, CPlotvia2D* c) {
        figures::DrawSteppedShaft(p, c, XY(0, 0), XY(0, 10), 2, 10);
        figures::DrawSteppedShaft(p, c, XY(0, 0), XY(0, 10), 0, 10);
    }), "DrawPolygon");
    ASSERT_EQ(shaft.size(), 3u);
    ExpectCalls({shaft[0], shaft[1], shaft[2]},
                {{"DrawPolygon", {4, 1, 0, -1, 0, -1, 10, 1, 10}, {}},
                 {"DrawPolygon", {4, 1.7, 10, -1.7, 10, -1.7, 12, 1.7, 12}, {}},
                 {"DrawPolygon", {4, 1.4, 12, -1.4, 12, -1.4, 17, 1.4, 17}, {}}},
                "shaft");

    // A quarter turn of radius 1 with a head of half the radius; the tail set back by atan(0.5).
    const double back = std::numbers::pi / 2 - std::atan(0.5);
    for (int id : {-1, 0, 5}) {
        const Calls calls = Record2D(
            [&](CSketchPainter& p, CPlotvia2D* c) { figures::DrawMomentArrow(p, c, XY(0, 0), XY(1, 0), 90, 50, id); });
        SCOPED_TRACE(id);
        ExpectCalls(Only(calls, "DrawArc"), {{"DrawArc", {0, 0, 1, 0, 0, 1}, {}}}, "arc");
        ExpectCalls(Only(calls, "DrawLine"), {{"DrawLine", {std::cos(back), std::sin(back), 0, 1}, {}}}, "tail");
        const Calls tags = Only(calls, "SetObjectId");
        EXPECT_EQ(tags.size(), id == -1 ? 0u : id == 0 ? 1u : 2u);
        if (id == 5) {
            EXPECT_EQ(tags[0].numbers[0], 5);
        }
    }
    EXPECT_TRUE(Record2D([](CSketchPainter& p, CPlotvia2D* c) { figures::DrawMomentArrow(p, c, XY(0, 0), XY(0, 0), 90, -1, 0); })
                    .empty());
}

TEST(Figures, BoltGroupsPlatesAndWheels)
{
    for (auto [kind, dots] : std::vector<std::pair<int, size_t>>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {0, 9}, {12, 9}}) {
        const auto circles = Circles(Record2D([&, kind = kind](CSketchPainter& p, CPlotvia2D* c) { figures::DrawBoltGroup(p, c, XY(5, 5), kind, 1); }));
        EXPECT_EQ(circles.size(), dots) << "kind " << kind;
    }
    // Six dots two wide and three high: offsets x and 1.5 x.
    const auto six = Circles(Record2D([](CSketchPainter& p, CPlotvia2D* c) { figures::DrawBoltGroup(p, c, XY(0, 0), 6, 2); }));
    EXPECT_DOUBLE_EQ(six.front()[0], -2);
    EXPECT_DOUBLE_EQ(six.front()[1], -3);

    // A plate 1:2 in a 4 × 4 box, centred in x: 2 wide, 4 high; two rows of bolts 0.1 wide in from the edges.
    const Calls plate = Record2D([](CSketchPainter& p, CPlotvia2D* c) { figures::DrawBoltedPlate(p, c, 0, 0, 4, 4, 1, 2, 0x20, 2); });
    ExpectCalls(Only(plate, "DrawRectangle"),
                {{"DrawRectangle", {1, 0, 3, 4}, {}}, {"DrawRectangle", {1, 0, 3, 4}, {}}}, "plate");
    const auto bolts = Circles(plate);
    ASSERT_EQ(bolts.size(), 4u);
    EXPECT_NEAR(bolts[0][0], 1.2, 1e-12); EXPECT_NEAR(bolts[0][1], 1, 1e-12); EXPECT_NEAR(bolts[0][2], 0.1, 1e-12);
    EXPECT_NEAR(bolts[3][0], 2.8, 1e-12); EXPECT_NEAR(bolts[3][1], 3, 1e-12);

    // A wheel in a 4 × 2 box: diameter 2, placed by the flags; four dots from the top, 90 degrees apart.
    for (auto [flags, cx] : std::vector<std::pair<int, double>>{{0, 1}, {0x2, 3}, {0x20, 2}}) {
        const auto w = Circles(Record2D([&, flags = flags](CSketchPainter& p, CPlotvia2D* c) { figures::DrawWheelSymbol(p, c, XY(0, 0), XY(4, 2), 1, flags, 4); }));
        ASSERT_EQ(w.size(), 5u);
        EXPECT_NEAR(w[0][0], cx, 1e-12); EXPECT_NEAR(w[0][1], 1, 1e-12); EXPECT_NEAR(w[0][2], 2, 1e-12);
        EXPECT_NEAR(w[1][0], cx, 1e-12); EXPECT_NEAR(w[1][1], 1.8, 1e-12); EXPECT_NEAR(w[1][2], 0.1, 1e-12);
        EXPECT_NEAR(w[2][0], cx + 0.8, 1e-12);
    }
    // The joint: the T section fitted and centred, bolt groups on the web.
    const Calls joint = Record2D([](CSketchPainter& p, CPlotvia2D* c) {
        figures::DrawBoltedJoint(p, c, XY(0, 0), XY(10, 10), {.flangeWidth = 10, .flangeHeight = 1, .webWidth = 2,
                                 .webHeight = 4, .boltKind = 1, .boltColumns = 1, .boltRows = 2, .f = 1, .g = 1,
                                 .h = 1});
    });
    const Calls t = Only(joint, "DrawPolygon");
    ASSERT_EQ(t.size(), 1u);
    ExpectCalls(t, {{"DrawPolygon", {8, 4, 2.5, 6, 2.5, 6, 6.5, 10, 6.5, 10, 7.5, 0, 7.5, 0, 6.5, 4, 6.5}, {}}}, "T");
    EXPECT_EQ(Circles(joint).size(), 2u);
}

TEST(Figures, BandsChartsAndScales)
{
    // Three teeth a side: 4 + 4·3 points; default tooth size 0.075 of the height; two grey lines and two
    // cross lines.
    const Calls band = Record2D([](CSketchPainter& p, CPlotvia2D* c) { figures::DrawToothedBand(p, c, XY(0, 0), XY(2, 4), 0, 3, 2); });
    const Calls poly = Only(band, "DrawPolygon");
    ASSERT_EQ(poly.size(), 2u);
    EXPECT_EQ(poly[0].numbers[0], 16);
    EXPECT_NEAR(poly[0].numbers[3], 0.3, 1e-12);
    ExpectCalls(Only(band, "DrawLine"),
                {{"DrawLine", {0.3, 0, 0.3, 4}, {}}, {"DrawLine", {1.7, 0, 1.7, 4}, {}}, {"DrawLine", {0.5, 0, 0.5, 4}, {}},
                 {"DrawLine", {1.5, 0, 1.5, 4}, {}}},
                "band lines");

    // Ratio bars 10 high: reference 2 puts 1 at 5; reference 0.5 keeps 1 at the top and halves the values.
    for (auto [reference, unit, column] : std::vector<std::array<double, 3>>{{2, 5, 7.5}, {0.5, 10, 7.5}}) {
        const Calls calls = Record2D([&, reference = reference](CSketchPainter& p, CPlotvia2D* c) {
            figures::DrawRatioBars(p, c, {.p1 = XY(0, 0), .p2 = XY(10, 10), .textHeight = 1, .reference = reference,
                                   .entries = {{1.5, "A", "1.50"}}, .caption1 = "y", .caption2 = "x", .barWidth = 0,
                                   .gap = 1, .unitLine = true, .unitLabels = true});
        });
        SCOPED_TRACE(reference);
        const Calls lines = Only(calls, "DrawLine");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(lines[1].numbers[1], unit, 1e-12);
        const Calls bars = Only(calls, "DrawRectangle");
        ASSERT_FALSE(bars.empty());
        EXPECT_NEAR(bars[0].numbers[0], 1, 1e-12); EXPECT_NEAR(bars[0].numbers[2], 9, 1e-12);
        EXPECT_NEAR(bars[0].numbers[3], reference == 2 ? column : 7.5, 1e-12);
    }
    EXPECT_TRUE(Record2D([](CSketchPainter& p, CPlotvia2D* c) {
                    figures::DrawRatioBars(p, c, {.p1 = XY(0, 0), .p2 = XY(10, 10), .textHeight = 1, .reference = 0,
                                           .entries = {{1, "A", ""}}, .barWidth = 0, .gap = 1, .unitLine = true,
                                           .unitLabels = true});
                }).empty());

    // A scale of 3 below a 6 wide box: labels at a third, two thirds and the whole, an entry's line at 1.5.
    const Calls scale = Record2D([](CSketchPainter& p, CPlotvia2D* c) {
        figures::DrawSideScale(p, c, XY(0, 0), XY(6, 4), 1, 0.2, 3, {{0x0000FF, "e", 1.5}, {0, "none", 0}}, "c1", "c2");
    });
    std::vector<std::string> texts;
    for (const auto& t : Only(scale, "DrawTextAt"))
        texts.push_back(t.texts[0]);
    EXPECT_EQ(texts, (std::vector<std::string>{"1.00", "2.00", "3.00", "c1", "c2", "e"}));
    const Calls lines = Only(scale, "DrawLine");
    EXPECT_NEAR(lines.back().numbers[0], 3, 1e-12);
    EXPECT_NEAR(lines.back().numbers[3], 4, 1e-12) << "the entry's line crosses the box";
    EXPECT_TRUE(Record2D([](CSketchPainter& p, CPlotvia2D* c) { figures::DrawSideScale(p, c, XY(0, 0), XY(6, 4), 5, 1, 3, {}, "", ""); }).empty());
}

TEST(Figures, ThreeDimensional)
{
    const ColumnDimension dims[3] = {{1, "b"}, {0, "d"}, {1, "h"}};
    const Calls column = Record3D([&](CSketchPainter& p, CPlotvia3D* c) {
        figures::DrawRotatedColumn3D(p, c, XYZ(0, 0, 0), XYZ(2, 3, 1), 0, 0.4, 0.2, 0, dims);
    });
    const Calls faces = Only(column, "DrawPolygonPtr");
    ASSERT_EQ(faces.size(), 6u);
    // The bottom face at y 0 about (2, 1).
    ExpectCalls({faces[0]}, {{"DrawPolygonPtr", {4, 1.8, 0, 1.1, 1.8, 0, 0.9, 2.2, 0, 0.9, 2.2, 0, 1.1, 1}, {}}}, "bottom");
    std::vector<std::string> labels;
    for (const auto& b : Only(column, "DrawBox"))
        labels.push_back(b.texts[0]);
    EXPECT_EQ(labels, (std::vector<std::string>{"b", "h"}));

    RunTable(std::vector<Case3D>{
        {"axis arrow kind 0 draws nothing",
         [](CSketchPainter& p, CPlotvia3D* c) { figures::DrawAxisArrow3D(p, c, XYZ(0, 0, 0), 0, XYZ(1, 0, 0)); },
         {}},
        {"axis symbol towards -1 on the y axis at the negated symbol size (the text height)",
         [](CSketchPainter& p, CPlotvia3D* c) { figures::DrawAxisArrow3D(p, c, XYZ(1, 2, 3), 2, XYZ(0, 5, 0)); },
         {Attr3D(0x4040C0, 1, 16, 1), {"DrawAxisSymbol", {1, 2, 3, 0, -1, 0, -1}, {}}, Attr3D(0, 1, 16, 1)}},
    });
    const Calls arrow = Record3D([](CSketchPainter& p, CPlotvia3D* c) { figures::DrawAxisArrow3D(p, c, XYZ(0, 0, 0), 1, XYZ(0, 0, 2)); });
    const Calls parts = Only(arrow, "DrawPolygonPtr");
    ASSERT_EQ(parts.size(), 2u) << "shaft and head";
    EXPECT_NEAR(parts[1].numbers[6], -0.9, 1e-6) << "the head's tip 0.9 sizes along -z";

    const CGXPunkt corners[3] = {CGXPunkt(0, 0, 0), CGXPunkt(1, 0, 0), CGXPunkt(0, 1, 0)};
    const CGXVieleck v = CGXVieleck::CGXVieleckFromPunktArray(GXEbeneXY(), corners, 3);
    const Calls tri = Record3D([&](CSketchPainter& p, CPlotvia3D* c) { figures::DrawVieleck3D(p, c, v); });
    ExpectCalls(tri, {{"DrawPolygonPtr", {3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1}, {}}}, "polygon");
}
