// The load primitives: 2D line and single loads, 3D line and polyline loads, the 3D dimension box.
#include "painter/dimensioning.h"
#include "painter/load_figures.h"
#include "painter_calls.h"

using namespace paintertest;

namespace {

Calls Named(const Calls& calls, const std::string& name)
{
    Calls out;
    for (const auto& c : calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

struct LineLoadCase
{
    const char* name;
    XY p1, p2;
    double ref, S, q1, q2;
    std::string t1, t2;
    // The ordinate at the first point (x, top), at the second, the base height.
    double firstX, firstTop, secondTop, base;
    bool firstArrowTowards, secondArrowTowards;
};

} // namespace

TEST(PainterLoads, LineLoad2D)
{
    const LineLoadCase cases[] = {
        {"right to left: q1 stays with the smaller x", XY(4, 0), XY(0, 0), 2, 1, 1, 2, "a", "b", 0, 0.6, 1.0, 0.2, true,
         true},
        {"ref = q: both tops at S", XY(0, 0), XY(4, 0), 3, 1, 3, 3, "", "", 0, 1.0, 1.0, 0.2, true, true},
        {"a negative first load points away", XY(0, 0), XY(4, 0), 1, 1, -1, 1, "", "x", 0, 1.0, 1.0, 0.2, false, true},
        {"no reference: the larger load is full height", XY(0, 0), XY(2, 0), 0, 1, 1, 2, "", "", 0, 0.6, 1.0, 0.2, true,
         true},
    };
    for (const LineLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSketchPainter p;
        graph::RecordingPlot2D plot;
        plot.widthPerChar = 0.5;
        p.SetTextHeight(nullptr, 0.1f, 16);
        loadfigures::DrawLineLoad(p, &plot, {.from = c.p1, .to = c.p2, .reference = c.ref, .size = c.S, .q1 = c.q1,
                                  .q2 = c.q2, .text1 = c.t1, .text2 = c.t2});
        const Calls lines = Named(plot.calls, "DrawLine");
        ASSERT_EQ(lines.size(), 4u + 4u); // two ordinates, the top, the base line; four arrow shafts
        EXPECT_NEAR(lines[0].numbers[0], c.firstX, 1e-9);
        EXPECT_NEAR(lines[0].numbers[1], c.base, 1e-9);
        EXPECT_NEAR(lines[0].numbers[3], c.firstTop, 1e-9);
        EXPECT_NEAR(lines[1].numbers[3], c.secondTop, 1e-9);
        // The band is to scale: its heights above the base are as the loads.
        EXPECT_NEAR((c.firstTop - c.base) * std::fabs(c.q2), (c.secondTop - c.base) * std::fabs(c.q1), 1e-9);
        EXPECT_EQ(plot.calls[0].name, "GetTextWidth");
        // The arrows: shafts from the top onto the member, or the reverse.
        EXPECT_NEAR(lines[4].numbers[3], c.firstArrowTowards ? 0.0 : c.firstTop, 1e-9);
        EXPECT_NEAR(lines[5].numbers[3], c.secondArrowTowards ? 0.0 : c.secondTop, 1e-9);
        // The head is 0.35 S for a negative percentage.
        const Calls heads = Named(plot.calls, "DrawPolygon");
        ASSERT_GE(heads.size(), 5u);
        EXPECT_NEAR(std::fabs(heads[4].numbers[2] - heads[4].numbers[4]) +
                        std::fabs(heads[4].numbers[2] - heads[4].numbers[6]), 2 * 0.35 * c.S, 1e-3);
        // The last calls put the attributes back, twice.
        ASSERT_GE(plot.calls.size(), 2u);
        EXPECT_EQ(plot.calls[plot.calls.size() - 1], Attr(0, 0, 3, 1));
        EXPECT_EQ(plot.calls[plot.calls.size() - 2], Attr(0, 0, 3, 1));
        EXPECT_EQ(p.Current().tagColour, 0xC04040) << "the tag colour is put back";
    }
}

TEST(PainterLoads, LineLoad2DLabels)
{
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    plot.widthPerChar = 0.5;
    p.SetTextHeight(nullptr, 0.1f, 16);
    loadfigures::DrawLineLoad(p, &plot, {.from = XY(0, 0), .to = XY(4, 0), .reference = 2, .size = 2, .q1 = 1, .q2 = 2,
                              .id = 6, .text2 = "2,0", .percent = 20});
    const Calls texts = Named(plot.calls, "DrawTextAt");
    ASSERT_EQ(texts.size(), 1u) << "one label when a text is empty";
    EXPECT_EQ(texts[0].texts[0], "2,0");
    // Centred by its own width (3 characters, 0.15) over the middle; 0.1 S below the middle of the tops.
    EXPECT_NEAR(texts[0].numbers[0], 2 - 0.075, 1e-6);
    EXPECT_NEAR(texts[0].numbers[1], (0.4 + 0.8 + 0.4 + 1.6) / 2 - 0.2, 1e-6);
    // Tagged: the diagram, the ordinates, arrows and the label carry the id.
    int tagged = 0;
    for (const auto& c : plot.calls)
        tagged += c.name == "SetObjectId" && c.numbers[0] == 6;
    EXPECT_EQ(tagged, 1 + 1 + 2 + 1);

    CSketchPainter q;
    graph::RecordingPlot2D none;
    loadfigures::DrawLineLoad(q, &none, {.from = XY(1, 1), .to = XY(1, 1), .reference = 1, .size = 1, .q1 = 1, .q2 = 1,
                              .percent = 10});
    loadfigures::DrawLineLoad(q, &none, {.from = XY(0, 1), .to = XY(1, 1), .reference = 1, .size = 1, .q1 = 0, .q2 = 0,
                              .percent = 10});
    EXPECT_TRUE(none.calls.empty()) << "equal points or no load draw nothing";
}

// Labels beside the band: inside the diagram when they fit between the arrows (heads 0.35 S long, a
// third of that wide) and under the top line, else a gap of 0.2 text heights beyond the top line; two
// labels over their ends, the second a row further out when they would meet.
TEST(PainterLoads, LineLoad2DLabelsBesideTheBand)
{
    using Labels = LoadLabels;
    const std::string wide(20, 'w'), wider(40, 'w');  // 1.0 and 2.0 long at a text height of 0.1
    struct Case
    {
        const char* name;
        double length, S, angle;
        Labels labels;
        float th;
        std::string t1, t2;
        std::vector<XY> anchors;
    } cases[] = {
        {"fits between the arrows: under the top line", 4, 2, 0, Labels::BesideBand, 0.1f, "abc", "",
         {XY(2 - 0.075, 2 - 0.02 - 0.1)}},
        {"longer than the room between the arrows: beyond, centred", 1, 2, 0, Labels::BesideBand, 0.1f, wide, "",
         {XY(0, 2.02)}},
        {"higher than the band: beyond", 4, 0.5, 0, Labels::BesideBand, 0.4f, "abc", "", {XY(2 - 0.3, 0.5 + 0.08)}},
        {"the band below the member: inside, under its top line", 4, 2, gx::kPi, Labels::BesideBand, 0.1f, "abc", "",
         {XY(2 - 0.075, -2 + 0.02)}},
        {"the band below the member: beyond, below it", 1, 2, gx::kPi, Labels::BesideBand, 0.1f, wide, "",
         {XY(0, -2 - 0.02 - 0.1)}},
        {"from the start", 1, 2, 0, Labels::BesideFromStart, 0.1f, wider, "", {XY(0, 2.02)}},
        {"two apart: each over its end", 4, 2, 0, Labels::BesideBand, 0.1f, "ab", "cd",
         {XY(-0.05, 2.02), XY(3.95, 2.02)}},
        {"two that would meet: the second a row out", 1, 2, 0, Labels::BesideBand, 0.1f, wide, wide,
         {XY(-0.5, 2.02), XY(0.5, 2.14)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSketchPainter p;
        graph::RecordingPlot2D plot;
        plot.widthPerChar = 0.5;
        p.SetTextHeight(nullptr, c.th, 16);
        loadfigures::DrawLineLoad(p, &plot, {.from = XY(0, 0), .to = XY(c.length, 0), .reference = 1, .size = c.S,
                                  .q1 = 1, .q2 = 1, .angle = c.angle, .text1 = c.t1, .text2 = c.t2,
                                  .labels = c.labels});
        const Calls texts = Named(plot.calls, "DrawTextAt");
        ASSERT_EQ(texts.size(), c.anchors.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_NEAR(texts[i].numbers[0], c.anchors[i].x, 1e-4) << i;
            EXPECT_NEAR(texts[i].numbers[1], c.anchors[i].y, 1e-4) << i;
        }
    }
    EXPECT_NEAR(loadfigures::LoadLabelRoom(0.5), 0.6, 1e-12);
    EXPECT_NEAR(loadfigures::LoadLabelRoom(0.5, 2), 1.2, 1e-12);
}

TEST(PainterLoads, LeanedLineLoadTurnsAlongTheMember)
{
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    // A vertical member: the diagram stands to its left; angle -pi puts it on the other side.
    loadfigures::DrawLineLoad(p, &plot, {.from = XY(0, 0), .to = XY(0, 2), .reference = 1, .size = 1, .q1 = 1, .q2 = 1,
                              .percent = 10});
    EXPECT_NEAR(Named(plot.calls, "DrawLine")[0].numbers[2], -1.0, 1e-9);
    graph::RecordingPlot2D other;
    loadfigures::DrawLineLoad(p, &other, {.from = XY(0, 0), .to = XY(0, 2), .reference = 1, .size = 1, .q1 = 1, .q2 = 1,
                              .angle = -gx::kPi, .percent = 10});
    EXPECT_NEAR(Named(other.calls, "DrawLine")[0].numbers[2], 1.0, 1e-9);
}

TEST(PainterLoads, PointLoad2D)
{
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    plot.widthPerChar = 0.5;
    p.SetTextHeight(nullptr, 0.1f, 16);
    loadfigures::DrawPointLoad(p, &plot, XY(1, 1), 2, 1, 2, 0, 4, "F", -1);
    EXPECT_EQ(plot.calls[0], (PlotCall{"GetTextWidth", {0.1f}, {"F"}}));
    EXPECT_EQ(plot.calls[1], Attr(0xC04040, 4, 0, 1));
    EXPECT_EQ(plot.calls[2], Attr(0xC04040, 0, 0, 1));
    const Calls lines = Named(plot.calls, "DrawLine");
    ASSERT_EQ(lines.size(), 2u) << "the arrow tagged, then untagged";
    EXPECT_NEAR(lines[0].numbers[1], 2.0, 1e-9) << "from 0.4 S + h above the point";
    EXPECT_NEAR(lines[0].numbers[3], 1.0, 1e-9);
    const Calls texts = Named(plot.calls, "DrawTextAt");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].numbers[0], 1 - 0.025, 1e-6);
    EXPECT_NEAR(texts[0].numbers[1], 1 + 0.9, 1e-6);

    // Turned by 90 degrees and negative: the arrow starts at the point and points to the left.
    graph::RecordingPlot2D turned;
    loadfigures::DrawPointLoad(p, &turned, XY(0, 0), 1, 1, -1, gx::kPi / 2, 0, "", 10);
    const Calls l2 = Named(turned.calls, "DrawLine");
    EXPECT_NEAR(l2[0].numbers[0], 0.0, 1e-9);
    EXPECT_NEAR(l2[0].numbers[2], -1.0, 1e-9);
    graph::RecordingPlot2D zero;
    loadfigures::DrawPointLoad(p, &zero, XY(0, 0), 1, 1, 0, 0, 0, "", 10);
    EXPECT_TRUE(zero.calls.empty());
}

TEST(PainterLoads, ThreeDimensionalLoadsAndBoxes)
{
    RunTable(std::vector<Case3D>{
        {"line load: ordinates scaled, arrow 0.2 S for p < 0",
         [](CSketchPainter& p, CPlotvia3D* c) {
             loadfigures::DrawLineLoad3D(p, c, {.from = XYZ(0, 0, 0), .to = XYZ(5, 0, 0), .reference = 2, .size = 1,
                                         .q1 = 1, .q2 = 2, .direction = XYZ(0, 0, -1), .text1 = "1,0", .text2 = "2,0"});
         },
         {{"DrawLineLoad", {0, 0, 0, 5, 0, 0, 0, 0, -1, 0.2, 0.5, 1.0, 2}, {"1,0", "2,0"}}}},
        {"line load along z only draws nothing",
         [](CSketchPainter& p, CPlotvia3D* c) {
             loadfigures::DrawLineLoad3D(p, c, {.from = XYZ(0, 0, 0), .to = XYZ(0, 0, 5), .reference = 1, .size = 1,
                                         .q1 = 1, .q2 = 1, .direction = XYZ(0, 0, -1), .percent = 20});
         },
         {}},
        {"poly load: small and negative values raised to 1.5 A",
         [](CSketchPainter& p, CPlotvia3D* c) {
             loadfigures::DrawPolyLoad3D(p, c, {XYZValue(XYZ(0, 0, 0), -5), XYZValue(XYZ(1, 0, 0), 0.1f),
                                         XYZValue(XYZ(2, 0, 0), 10)}, 10, 2, XYZ(0, 0, -1), "q", 20);
         },
         {{"DrawPolyLoad", {3, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, -1, 0.4, 0.6, 0.6, 2}, {"q"}}}},
        {"poly load of zeros", [](CSketchPainter& p, CPlotvia3D* c) {
             loadfigures::DrawPolyLoad3D(p, c, {XYZValue(XYZ(0, 0, 0), 0)}, 1, 1, XYZ(0, 0, -1), "", 20);
         }, {}},
        {"box along x: c moved along y",
         [](CSketchPainter& p, CPlotvia3D* c) { dimensioning::DrawBox3D(p, c, XYZ(0, 0, 0), XYZ(4, 0, 0), "4,00"); },
         {Attr3D(0xC04040, 1, 16, 1), {"DrawBox", {0, 0, 0, 4, 0, 0, 0, 0.001, 0, 4, 0, 0}, {"4,00"}}}},
        {"box along y: c moved along x",
         [](CSketchPainter& p, CPlotvia3D* c) { dimensioning::DrawBox3D(p, c, XYZ(0, 0, 0), XYZ(0, 3, 0), "3,00"); },
         {Attr3D(0xC04040, 1, 16, 1), {"DrawBox", {0, 0, 0, 0, 3, 0, 0.001, 0, 0, 0, 3, 0}, {"3,00"}}}},
    });
}

TEST(PainterLoads, ArrowCountInTheRealScene)
{
    graph::Scene2D scene;
    CPlotvia2D plot(&scene);
    CSketchPainter p;
    p.SetTextHeight(&plot, 0.1f, 16);
    plot.BeginDrawing();
    loadfigures::DrawLineLoad(p, &plot, {.from = XY(0, 0), .to = XY(3, 0), .reference = 1, .size = 1, .q1 = 1,
                              .q2 = 0.5, .id = 2, .text1 = "1,0", .text2 = "0,5", .percent = 20});
    // Heads are three-cornered polygons; each arrow is drawn tagged and untagged, fill and outline.
    std::vector<graph::Pt> tips;
    for (const auto& o : scene.Current())
        if (o.type == graph::Object2D::Type::Polygon && o.pts.size() == 3 &&
            std::find(tips.begin(), tips.end(), o.pts[0]) == tips.end())
            tips.push_back(o.pts[0]);
    ASSERT_EQ(tips.size(), 2u) << "one arrow per ordinate";
    EXPECT_NEAR(tips[0].x, 0, 1e-9);
    EXPECT_NEAR(tips[1].x, 3, 1e-9);
    double xmin, ymin, xmax, ymax;
    ASSERT_TRUE(plot.GetExtents(xmin, ymin, xmax, ymax));
    EXPECT_NEAR(ymax, 1.0, 1e-9) << "the diagram's top is S for q = ref";
}
