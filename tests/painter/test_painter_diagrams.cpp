// Beam and load diagrams against the recording fakes.
#include <algorithm>
#include "painter/beam_diagrams.h"
#include "painter_calls.h"

using namespace paintertest;

namespace {

PlotCall Line(double x1, double y1, double x2, double y2) { return {"DrawLine", {x1, y1, x2, y2}, {}}; }
PlotCall Poly(std::vector<double> xy)
{
    PlotCall c{"DrawPolygon", {double(xy.size() / 2)}, {}};
    c.numbers.insert(c.numbers.end(), xy.begin(), xy.end());
    return c;
}

} // namespace

TEST(PainterDiagrams, CallSequences)
{
    RunTable(std::vector<Case2D>{
        {"bracket of kind 2: only the edge and the moved outline",
         [](CSketchPainter& p, CPlotvia2D* c) {
             beamdiagrams::DrawBracketSection(p, c, {.kind = 2, .colour = 0xFF, .origin = XY(0, 0), .A = 1, .B = 2,
                                              .C = 0.5, .D = 3, .E = 1, .outline = {XY(0, 0), XY(1, 0), XY(0, 2)}});
         },
         {Attr(0xFF, 0, 3, 1), Line(2, 1, 2, 0.5), Attr(0, 0, 0, 1), Attr(0xFF, 0, 0, 1),
          Poly({3, 0, 4, 0, 3, 2}), Attr(0, 0, 3, 1), Poly({3, 0, 4, 0, 3, 2})}},
        {"open bracket mirrored (kind 17): form, band of 0.1 H, edge",
         [](CSketchPainter& p, CPlotvia2D* c) {
             beamdiagrams::DrawBracketSection(p, c, {.kind = 17, .colour = 0xFF, .origin = XY(0, 0), .A = 1, .B = 2,
                                              .C = 0.5, .D = 3, .E = 1});
         },
         {Attr(0, 0, 0, 1), Attr(0xFF, 0, 0, 1), Poly({0, 0, 0, -1, -2, -1, -2, -0.5, -1, -0.5, -1, 0}),
          Attr(0, 0, 3, 1), Poly({0, 0, 0, -1, -2, -1, -2, -0.5, -1, -0.5, -1, 0}), Attr(0, 0, 0, 1),
          Attr(0xFF, 0, 0, 1), Poly({0, 0, 0, 0, -3, 0, -3, 0}), Attr(0, 0, 3, 1), Poly({0, 0, 0, 0, -3, 0, -3, 0}),
          Attr(0xFF, 0, 0, 1), Line(-2, -1, -2, -0.5)}},
        {"beam without spans and overhangs: only the rectangle at x0",
         [](CSketchPainter& p, CPlotvia2D* c) { beamdiagrams::DrawContinuousBeam(p, c, {.kind = 0, .colour = 0xFF, .at = XY(1, 2),
                                                                         .top = 0.5, .bottom = 0.2,
                                                                         .supportDiameter = 0.3}); },
         {Attr(0, 0, 0, 1), Attr(0xFF, 0, 0, 1), {"DrawRectangle", {1, 2.3, 1, 2.5}, {}}, Attr(0, 0, 3, 1),
          {"DrawRectangle", {1, 2.3, 1, 2.5}, {}}, Attr(0, 0, 0, 1)}},
        {"node loads with every flag off: attributes at the start and twice at the end",
         [](CSketchPainter& p, CPlotvia2D* c) {
             beamdiagrams::DrawNodeLoads(p, c, XY(0, 0), {});
         },
         {Attr(0, 0, 0, 1), Attr(0, 0, 3, 1), Attr(0, 0, 3, 1)}},
        {"parabola: start and n points as lines; a count below 0 draws only nothing",
         [](CSketchPainter& p, CPlotvia2D* c) {
             beamdiagrams::DrawParabola(p, c, XY(0, 0), XY(1, 1), XY(2, 0), 2);
             beamdiagrams::DrawParabola(p, c, XY(0, 0), XY(1, 1), XY(2, 0), -5);
         },
         {Line(0, 0, 1, 1), Line(1, 1, 2, 0)}},
        {"moment diagram without span or width draws nothing",
         [](CSketchPainter&, CPlotvia2D* c) {
             beamdiagrams::DrawMomentDiagram(c, {.p1 = XY(0, 0), .p2 = XY(10, 5), .span = 0, .xM = 1, .maxM = 1,
                                             .grid = true, .fillColour = 0, .leftLabel = "A", .rightLabel = "B",
                                             .textHeight = 1, .arrows = true});
             beamdiagrams::DrawMomentDiagram(c, {.p1 = XY(3, 0), .p2 = XY(3, 5), .span = 4, .xM = 1, .maxM = 1,
                                             .grid = true, .fillColour = 0, .leftLabel = "A", .rightLabel = "B",
                                             .textHeight = 1, .arrows = true});
         },
         {}},
    });
}

TEST(PainterDiagrams, NodeLoadsDrawEveryArrowWithItsLetter)
{
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    beamdiagrams::DrawNodeLoads(p, &plot, XY(0, 0), {.length = 4, .arrowHead = 1, .textHeight = 1, .labels = true,
                                .hLeft = true, .pAbove = true, .mFirst = true, .hRight = true, .pBelow = true,
                                .mSecond = true});
    std::vector<std::string> texts, arcs;
    int lines = 0;
    for (const auto& c : plot.calls) {
        if (c.name == "DrawTextAt")
            texts.push_back(c.texts[0]);
        if (c.name == "DrawArc") {
            EXPECT_NEAR(c.numbers[3], 2, 1e-9) << "arcs of radius L/2 above the node";
        }
        lines += c.name == "DrawLine";
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"P", "H", "H", "P", "M", "M"}));
    EXPECT_EQ(lines, 6) << "four arrows and two moment arrows";
    EXPECT_EQ(plot.calls.front().name, "EndDrawing");
}

TEST(PainterDiagrams, MomentDiagramCurveAndTexts)
{
    for (const int fill : {0, 0xFFDAB5}) {
        graph::RecordingPlot2D plot;
        beamdiagrams::DrawMomentDiagram(&plot, {.p1 = XY(0, 0), .p2 = XY(10, 5), .span = 5, .xM = 0, .maxM = 12.5,
                                        .grid = false, .fillColour = fill, .leftLabel = "A", .rightLabel = "B",
                                        .textHeight = 1, .arrows = false});
        std::vector<const PlotCall*> polys;
        std::vector<std::string> texts;
        for (const auto& c : plot.calls) {
            if (c.name == "DrawPolygon" && c.numbers[0] > 3) // not an arrow head
                polys.push_back(&c);
            if (c.name == "DrawTextAt")
                texts.push_back(c.texts[0]);
        }
        // xM = 0: A alone, then C and 100 points; style 3 skips the fill pass.
        ASSERT_EQ(polys.size(), fill == 0 ? 1u : 2u);
        EXPECT_EQ(polys[0]->numbers[0], 102);
        EXPECT_NEAR(polys[0]->numbers.back(), 5, 1e-9) << "ends on the base line at B";
        EXPECT_EQ(texts[0], "A");
        EXPECT_EQ(texts[1], "B");
        EXPECT_EQ(texts[2].rfind("max M=", 0), 0u);
    }
    // The "xM=" text stands beside its dimension line, on the side away from the curve.
    for (const double maxM : {12.5, -12.5}) {
        graph::RecordingPlot2D plot;
        beamdiagrams::DrawMomentDiagram(&plot, {.p1 = XY(0, 0), .p2 = XY(10, 5), .span = 5, .xM = 2, .maxM = maxM,
                                        .grid = false, .fillColour = 0, .leftLabel = "A", .rightLabel = "B",
                                        .textHeight = 1, .arrows = false});
        const auto dim = std::find_if(plot.calls.begin(), plot.calls.end(), [](const PlotCall& c) { return c.name == "DrawDimension"; });
        ASSERT_NE(dim, plot.calls.end());
        EXPECT_EQ(dim->texts[0], "xM=2.00 m");
        EXPECT_EQ(dim->numbers.back(), maxM > 0 ? 1 : -1);
    }
}

TEST(PainterDiagrams, TrapezoidZeroOrdinateHasNoLabel)
{
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    plot.widthPerChar = 0.5;
    beamdiagrams::DrawTrapezoidDiagram(p, &plot, XY(0, 4), XY(10, 0), 0, 2, 1, 2, 1);
    const PlotCall* poly = nullptr;
    int texts = 0;
    for (const auto& c : plot.calls) {
        if (c.name == "DrawPolygon" && !poly)
            poly = &c;
        texts += c.name == "DrawTextAt";
    }
    ASSERT_TRUE(poly);
    // k = 4/2 = 2: the left end stands 0.001 k high, inset by |a - b| W / 2b = 2.5.
    EXPECT_EQ(poly->numbers, (std::vector<double>{4, 0, 0, 10, 0, 10, -4, 2.5, -0.002}));
    EXPECT_EQ(texts, 1);
    // A zero b with b > a must not divide by zero.
    graph::RecordingPlot2D other;
    beamdiagrams::DrawTrapezoidDiagram(p, &other, XY(0, 4), XY(10, 0), 0, 2, -1, 0, 1);
    for (const auto& c : other.calls)
        for (double v : c.numbers)
            EXPECT_TRUE(std::isfinite(v)) << c.name;
}
