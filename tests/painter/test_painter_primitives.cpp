// The 2D primitives: polygons and their two passes, lines, texts and the caption, dimensions, angle
// marks, arrows, direction symbols, the brick layout and the prism.
#include "painter/dimensioning.h"
#include "painter/masonry.h"
#include "painter/symbols.h"
#include "painter_calls.h"

using namespace paintertest;

namespace {

// Kind 2 goes with a tagged element; id 0 with kind 0 closes it, or stands for an untagged one.
PlotCall Id(double id, double kind) { return {"SetObjectId", {id, kind}, {}}; }
PlotCall Text(double x, double y, double angle, double h, const std::string& t)
{
    return {"DrawTextAt", {x, y, angle, h}, {t}};
}

} // namespace

TEST(PainterPrimitives, CallSequences)
{
    // Three points despite the name, so a triangle: the list starts with the point count, followed
    // by x, y pairs.
    const PlotCall square = {"DrawPolygon", {3, 0, 0, 1, 0, 1, 1}, {}};
    // Each entry gives a title, the drawing to run and the calls it must leave, in order.
    // Attribute calls that repeat the same values are listed too, so leaving one out of a painter
    // routine shows up here.
    RunTable(std::vector<Case2D>{
        {"polygon, style 3: the outline only",
         [](CSketchPainter& p, CPlotvia2D* c) { p.DrawPolygon(c, {XY(0, 0), XY(1, 0), XY(1, 1)}); },
         {Attr(0, 0, 3, 1), square}},
        {"polygon, style 0: the fill first",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // Style 0 asks for a filled shape. The fill goes out in the second colour 0x22, then
             // the outline in the main colour with style 3.
             p.Current().style = 0, p.Current().secondColour = 0x22;
             p.DrawPolygon(c, {XY(0, 0), XY(1, 0), XY(1, 1)});
             EXPECT_EQ(p.Current().style, 0) << "the control keeps style 3, the painter its own";
         },
         {Attr(0x22, 0, 0, 1), square, Attr(0, 0, 3, 1), square}},
        {"empty polygon still sends", [](CSketchPainter& p, CPlotvia2D* c) { p.DrawPolygon(c, {}); },
         {Attr(0, 0, 3, 1), {"DrawPolygon", {0}, {}}}},
        {"polygon of any point count",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // 1500 equal points are enough to show that no fixed-size buffer cuts the outline
             // short.
             p.DrawPolygon(c, XYVector(1500, XY(1, 1)));
             // The cast gives null for a control that does not record; then only the drawing
             // itself is exercised.
             auto* r = dynamic_cast<graph::RecordingPlot2D*>(c);
             if (!r)
                 return;
             // A failed ASSERT leaves just this lambda, not the whole test.
             ASSERT_EQ(r->calls.size(), 2u);
             EXPECT_EQ(r->calls[1].numbers[0], 1500);
             // The calls have been checked by their count, so the list is emptied to match the
             // empty expectation below instead of spelling out 3000 coordinates.
             r->calls.clear();
         },
         {}},
        {"rectangle sends its real style afterwards",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // The same setup as for the filled polygon, but a rectangle ends with one more
             // attribute call carrying style 0, while the polygon leaves the control on style 3.
             p.Current().style = 0, p.Current().secondColour = 0x22;
             p.DrawRect(c, XY(0, 0), XY(2, 1));
         },
         {Attr(0x22, 0, 0, 1), {"DrawRectangle", {0, 0, 2, 1}, {}}, Attr(0, 0, 3, 1), {"DrawRectangle", {0, 0, 2, 1}, {}},
          Attr(0, 0, 0, 1)}},
        {"circle: fill in the second colour even for style 3",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // The last argument of the circle is its diameter: centre (2, 3) with 2 gives an arc
             // through (3, 3), a radius of 1. It starts and ends at the same point, which makes it
             // a full circle.
             p.Current().secondColour = 0x22;
             p.DrawCircle(c, 2, 3, 2);
         },
         {Attr(0x22, 0, 3, 1), {"DrawArc", {2, 3, 3, 3, 3, 3}, {}}, Attr(0, 0, 3, 1), {"DrawArc", {2, 3, 3, 3, 3, 3}, {}},
          Attr(0, 0, 3, 1), Attr(0, 0, 3, 1)}},
        {"polyline", [](CSketchPainter& p, CPlotvia2D* c) { p.DrawPolyline(c, {XY(0, 0), XY(1, 0), XY(1, 1)}); },
         {{"DrawLine", {0, 0, 1, 0}, {}}, {"DrawLine", {1, 0, 1, 1}, {}}}},
        {"polyline of one point", [](CSketchPainter& p, CPlotvia2D* c) { p.DrawPolyline(c, {XY(0, 0)}); }, {}},
        {"white colour line keeps kind 4",
         [](CSketchPainter& p, CPlotvia2D* c) { p.DrawColorLine(c, XY(0, 0), XY(1, 1), 0xFFFFFF); },
         {{"BeginDrawing", {}, {}}, Attr(0xFFFFFF, 4, 3, 1), {"DrawLine", {0, 0, 1, 1}, {}}, {"EndDrawing", {}, {}}}},
        {"coloured line: kinds 4, then 3",
         [](CSketchPainter& p, CPlotvia2D* c) { p.DrawColorLine(c, XY(0, 0), XY(1, 1), 0xFF); },
         {{"BeginDrawing", {}, {}}, Attr(0xFF, 4, 3, 1), Attr(0xFF, 3, 3, 1), {"DrawLine", {0, 0, 1, 1}, {}},
          {"EndDrawing", {}, {}}}},
        {"text with flags 0x22 moves left by 1.5 widths",
         [](CSketchPainter& p, CPlotvia2D* c) { p.DrawText(c, XY(10, 0), 0x22, "ab", 0); },
         {{"GetTextWidth", {1}, {"ab"}}, Id(0, 0), Attr(0, 0, 3, 1), Text(8.5, 0, 0, 1, "ab"), Id(0, 0)}},
        {"tagged text in the tag colour, tag flag put back",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // With the flag off, a text given an id must still be tagged: the expected calls open
             // with id 5, kind 2 and the tag colour. The flag is raised only for the call and is 0
             // again afterwards.
             p.Current().tagFlag = 0;
             p.WriteTextRotated(c, 30, XY(1, 2), "x", 5);
             EXPECT_EQ(p.Current().tagFlag, 0);
         },
         {Id(5, 2), Attr(0xC04040, 0, 3, 1), Text(1, 2, 30, 1, "x"), Id(0, 0)}},
        {"caption with the current size",
         [](CSketchPainter& p, CPlotvia2D* c) { p.DrawCaption(c, "Skizze", 36, true, -1); },
         {Attr(0xFFFFFF, 4, 3, 0), {"DrawRectangle", {0, 0, 1, 0}, {}}, {"SetCaption", {36, 16}, {"Skizze"}},
          {"Redraw", {}, {}}}},
        {"vertical dimension: x moved, offset (1, 0)",
         [](CSketchPainter& p, CPlotvia2D* c) { dimensioning::DrawDimensionLine(p, c, 0, 0, 0, 3, "3.00", 0, 0, -1); },
         {Id(0, 0), Attr(0xC04040, 0, 3, 1),
          {"DrawDimension", {-1.0001, 0, -1.0001, 3, 1, 0, 1, 0.5, 2, 0, -1}, {"3.00"}}, Id(0, 0), Attr(0, 0, 3, 1),
          Attr(0, 0, 3, 1)}},
        {"horizontal dimension: offset (0, -0.0001), tagged",
         [](CSketchPainter& p, CPlotvia2D* c) { dimensioning::DrawDimensionLine(p, c, 0, 0, 4, 0, "4.00", 7, 0.3, 1); },
         {Id(7, 2), Attr(0xC04040, 0, 3, 1), {"DrawDimension", {0, 0, 4, 0, 0, -0.0001, 1, 0.3, 2, 0, 1}, {"4.00"}},
          Id(0, 0), Attr(0, 0, 3, 1), Attr(0, 0, 3, 1)}},
        {"dimension between equal points", [](CSketchPainter& p, CPlotvia2D* c) { dimensioning::DrawDimensionLine(p, c, 1, 1, 1, 1, "", 0, 0, 0); },
         {}},
        {"angle mark below half a degree", [](CSketchPainter& p, CPlotvia2D* c) {
             // Angles are in radians, and dividing by 57.29577951308232 converts from degrees.
             // 0.4999 degrees lies just under the limit, so not even an id is sent.
             dimensioning::DrawAngleMark(p, c, {.corner = XY(0, 0), .leg = XY(1, 0),
                                         .angle = 0.4999 / 57.29577951308232});
         }, {}},
        {"angle mark of 30 degrees",
         [](CSketchPainter& p, CPlotvia2D* c) { dimensioning::DrawAngleMark(p, c, {.corner = XY(0, 0), .leg = XY(1, 0),
                                                                    .angle = 30 / 57.29577951308232}); },
         {Id(0, 0), Attr(0xC04040, 0, 3, 1), Attr(0xC04040, 0, 3, 1), Attr(0xC04040, 0, 3, 0),
          {"DrawLine", {0, 0, 1, 0}, {}}, {"DrawLine", {0, 0, std::sqrt(3.0) / 2, 0.5}, {}},
          {"DrawArc", {0, 0, 1, 0, std::sqrt(3.0) / 2, 0.5}, {}}, Text(1, 0.25, 0, 1, "30.00"), Id(0, 0),
          Attr(0, 0, 3, 1), Attr(0, 0, 3, 1)}},
        {"direction symbol of kind 0", [](CSketchPainter& p, CPlotvia2D* c) { symbols::DrawDirectionSymbol(p, c, XY(1, 1), 0, 0, "N"); },
         {}},
        {"direction symbol with text",
         [](CSketchPainter& p, CPlotvia2D* c) { symbols::DrawDirectionSymbol(p, c, XY(1, 1), 2, 0, "N"); },
         {Attr(0x4040C0, 0, 0, 0), {"DrawSymbol", {1, 1, -1, 0, -1, -1, 0, 1}, {}}, Attr(0, 0, 3, 0),
          {"DrawSymbol", {1, 1, -1, 0, -1, -1, 0, 1}, {}}, {"GetTextWidth", {1}, {"N"}}, Id(0, 0), Attr(0, 0, 3, 1),
          Text(0.75, 0, 0, 1, "N"), Id(0, 0)}},
    });
}

// The counterpart to the 0.4999 degree case: the limit itself is drawn, and a negative angle is
// judged by its size, not dropped for being below 0.5.
TEST(PainterPrimitives, AngleMarkDrawsAtMinusHalfADegree)
{
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    dimensioning::DrawAngleMark(p, &plot, {.corner = XY(0, 0), .leg = XY(1, 0), .angle = -0.5 / 57.29577951308232,
                                .text = "x", .id = 3});
    // Stops the test before front() is called on an empty list, which would be undefined.
    ASSERT_FALSE(plot.calls.empty());
    EXPECT_EQ(plot.calls.front(), (PlotCall{"SetObjectId", {3, 2}, {}}));
}

// A vertical arrow has no finite slope, so this guards the replacement of dx = 0: the head must
// still sit at the upper end and open downwards.
TEST(PainterPrimitives, ArrowStraightUpPointsUp)
{
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    p.DrawArrow(&plot, XY(0, 0), XY(0, 2), 0.3, 9);
    // The shaft comes before the head, and both lie between the opening and closing id calls, so a
    // click on either can be traced to the same id.
    EXPECT_EQ(Names(plot.calls), (std::vector<std::string>{"SetObjectId", "SetAttributes", "DrawLine", "SetAttributes",
                                                           "DrawPolygon", "SetObjectId", "SetAttributes"}));
    EXPECT_EQ(plot.calls[1], Attr(0xC04040, 0, 3, 1));
    const auto& head = plot.calls[4].numbers; // n, then x, y pairs: the tip and the two base corners
    // One count plus three x, y pairs; the indices below rely on it.
    ASSERT_EQ(head.size(), 7u);
    EXPECT_EQ(head[1], 0.0);
    EXPECT_EQ(head[2], 2.0);
    // The head is 0.3 long, so its base lies at 2 - 0.3 = 1.7. The substitute dx tilts the arrow
    // by 0.0001 / 2, which moves a corner 0.1 off the axis by only 0.000005, well inside the
    // tolerance.
    EXPECT_NEAR(head[4], 1.7, 1e-4) << "dx = 0 stands in as 0.0001";
    EXPECT_NEAR(head[6], 1.7, 1e-4);
    // Two thirds of 0.3 is 0.2, measured between the x values of the two base corners.
    EXPECT_NEAR(std::fabs(head[3] - head[5]), 0.2, 1e-6) << "the base is two thirds of the length";
}

TEST(PainterPrimitives, BrickLayout)
{
    const auto bricks = masonry::BuildBrickLayout(0, 0, 1, 0.3, 0.1, 0.3, 0.01);
    // Collects the left and right ends of the bricks in one row, in layout order. Bottoms are
    // compared with a tolerance because heights such as 0.22 are sums of rounded numbers.
    auto row = [&](double bottom) {
        std::vector<std::pair<double, double>> xs;
        for (const auto& b : bricks)
            if (std::fabs(b.first.y - bottom) < 1e-9)
                xs.push_back({b.first.x, b.second.x});
        return xs;
    };
    // Rows rise by brick height plus joint, 0.1 + 0.01, which puts the bottoms at 0, 0.11 and
    // 0.22.
    const auto r0 = row(0), r1 = row(0.11), r2 = row(0.22);
    ASSERT_EQ(r0.size(), 4u);
    // Each brick starts one joint after the last one ends: 0.3 + 0.01 = 0.31. The fourth would run
    // from 0.93 to 1.23 and is cut at the wall's end, 1.
    const double ends[4][2] = {{0, 0.3}, {0.31, 0.61}, {0.62, 0.92}, {0.93, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r0[i].first, ends[i][0], 1e-9);
        EXPECT_NEAR(r0[i].second, ends[i][1], 1e-9);
    }
    ASSERT_FALSE(r1.empty());
    // The first bricks end at 0.3, 0.05 and 0.2 in the three rows, so the upright joints of
    // neighbouring rows do not line up.
    EXPECT_NEAR(r1[0].second, 0.05, 1e-9);
    ASSERT_FALSE(r2.empty());
    EXPECT_NEAR(r2[0].second, 0.2, 1e-9);
    // The sum also proves that no brick has any other bottom, for example from a fourth row at
    // 0.33, above the wall.
    EXPECT_EQ(r0.size() + r1.size() + r2.size(), bricks.size()) << "three rows";
    for (const auto& b : bricks) {
        if (std::fabs(b.first.y - 0.22) < 1e-9) {
            // Uncut, this row would reach 0.22 + 0.1 = 0.32.
            EXPECT_NEAR(b.second.y, 0.3, 1e-9) << "the top row is cut at the wall's top";
        }
    }

    // Sizes that would never end the layout give nothing, and a huge wall stops at the bound.
    EXPECT_TRUE(masonry::BuildBrickLayout(0, 0, 1, 1, -0.1, 0.3, 0.01).empty());
    // A joint of -0.3 cancels the brick length of 0.3, so a row would never move forward.
    EXPECT_TRUE(masonry::BuildBrickLayout(0, 0, 1, 1, 0.1, 0.3, -0.3).empty());
    // A height of 0 is refused as well, although the joint of 0.01 alone would still move the rows
    // upwards.
    EXPECT_TRUE(masonry::BuildBrickLayout(0, 0, 1, 1, 0, 0.3, 0.01).empty());
    // The layout is cut off at exactly the bound and not emptied, so a caller can recognise an
    // absurd wall by its size.
    EXPECT_EQ(masonry::BuildBrickLayout(0, 0, 1e6, 1e6, 0.1, 0.3, 0.01).size(), masonry::kMaxBricks);
}

TEST(PainterPrimitives, Prism)
{
    // The last point repeats the first. The section must drop it, which is why the expected list
    // starts with 4 and not 5.
    const XYVector closed = {XY(0, 0), XY(1, 0), XY(1, 1), XY(0, 1), XY(0, 0)};
    RunTable(std::vector<Case3D>{
        {"closed square: a section of 4 points, x mirrored",
         [&](CSketchPainter& p, CPlotvia3D* c) { p.DrawPrism3D(c, closed, 1, 3); },
         {{"CreateObject", {4, 0, 0, -1, 0, -1, 1, 0, 1}, {}}, {"SweepSection", {0, 0, 3, 0, 0, 1, 1, 1, 0}, {}}}},
        {"section sign flag 0 negates the handles",
         [&](CSketchPainter& p, CPlotvia3D* c) {
             // Only the two handle numbers change sign, 1, 1 to -1, -1. The ends are swapped to 3,
             // 1 against the case above, yet the sweep still runs from 3 to 1.
             p.Current().sectionSign = 0;
             p.DrawPrism3D(c, closed, 3, 1);
         },
         {{"CreateObject", {4, 0, 0, -1, 0, -1, 1, 0, 1}, {}}, {"SweepSection", {0, 0, 3, 0, 0, 1, -1, -1, 0}, {}}}},
        {"a single point closes on itself: empty", [](CSketchPainter& p, CPlotvia3D* c) { p.DrawPrism3D(c, {XY(1, 1)}, 0, 1); },
         {}},
    });
    // A control that refuses the outline gets no sweep.
    graph::Scene3D scene;
    // With a scene behind it the recorder can pass on a real refusal: two points enclose no area,
    // so no section comes of them.
    graph::RecordingPlot3D plot(&scene);
    CSketchPainter p;
    p.DrawPrism3D(&plot, {XY(0, 0), XY(1, 0)}, 0, 1);
    // A sweep after a refused section would have nothing of its own to extrude, so the painter
    // must stop after the first call.
    EXPECT_EQ(Names(plot.calls), std::vector<std::string>{"CreateObject"});
}

// Checks the outcome in a scene instead of the calls, since the extents depend on what the control
// makes of a dimension.
TEST(PainterPrimitives, DimensionExtentsInTheRealScene)
{
    graph::Scene2D scene;
    CPlotvia2D plot(&scene);
    CSketchPainter p;
    p.SetTextHeight(&plot, 0.5f, 16);
    plot.BeginDrawing();
    dimensioning::DrawDimensionLine(p, &plot, 0, 0, 4, 0, "4.00", 3, 0, 1);
    double xmin, ymin, xmax, ymax;
    // Asserted because the four values are not initialised and mean nothing if the call reports
    // failure.
    ASSERT_TRUE(plot.GetExtents(xmin, ymin, xmax, ymax));
    EXPECT_LE(xmin, 0.0);
    EXPECT_GE(xmax, 4.0);
    EXPECT_LT(xmax, 4.2) << "ticks only, no extension beyond the points";
    // The line lies at about y = 0 and the text height is 0.5, so only a text placed above the
    // line and included in the extents gets this far.
    EXPECT_GE(ymax, 0.5) << "the text above the line counts";
    // Whatever the dimension put into the scene must carry id 3, not just its line, or part of it
    // could not be traced back to its tag.
    for (const auto& o : scene.Current())
        EXPECT_EQ(o.id, 3);
}
