// Box diagrams, hinged supports, bolt sets and faces against the recording fakes.
#include "painter/charts.h"
#include "painter/poly_field.h"
#include "painter/symbols.h"
#include "painter_calls.h"

using namespace paintertest;

namespace {

Calls Only(const Calls& calls, const std::string& name)
{
    Calls out;
    for (const auto& c : calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

template <class Control, class Draw>
Calls Record(Draw draw)
{
    CSketchPainter p;
    Control plot;
    draw(p, &plot);
    CSketchPainter q;
    draw(q, static_cast<decltype(&plot)>(nullptr));
    return plot.calls;
}
template <class Draw>
Calls Record2D(Draw draw) { return Record<graph::RecordingPlot2D>(draw); }
template <class Draw>
Calls Record3D(Draw draw) { return Record<graph::RecordingPlot3D>(draw); }

bool HasColour(const Calls& calls, int colour)
{
    for (const auto& c : Only(calls, "SetAttributes"))
        if (c.numbers[0] == colour)
            return true;
    return false;
}

// The extent of a polygon call along x.
std::pair<double, double> XRange(const PlotCall& polygon)
{
    double lo = 1e9, hi = -1e9;
    for (size_t i = 1; i + 1 < polygon.numbers.size(); i += 2)
        lo = std::min(lo, polygon.numbers[i]), hi = std::max(hi, polygon.numbers[i]);
    return {lo, hi};
}

} // namespace

TEST(Symbols, BoxDiagram)
{
    // Box 20 × 10, o = 10: the first part's bottom zone e·H/o = 2 high, its border drawn from the inset.
    const auto draw = [](bool t, bool u, double o) {
        return Record2D([=](CSketchPainter& p, CPlotvia2D* c) {
            charts::DrawBoxDiagram(p, c, {.p1 = XY(0, 0), .p2 = XY(20, 10), .e = 2, .f = 3, .g = 8, .h = 7, .l = 1,
                                   .m = 2, .o = o, .r = 0.4, .t = t, .u = u});
        });
    };
    const Calls off = draw(false, false, 10);
    EXPECT_TRUE(Only(off, "DrawPolygon").empty()) << "no arrows";
    EXPECT_FALSE(HasColour(off, 0xFF3787)) << "no middle guides for e' = -r";
    bool border = false;
    for (const auto& l : Only(off, "DrawLine"))
        border |= l.numbers == std::vector<double>{0.5, 2, 10, 2};
    EXPECT_TRUE(border);
    // Arrows: first part 3 rows × 2 zones × both edges + 6 in the middle, second part 6 + 6; two passes each.
    const Calls on = draw(true, true, 10);
    EXPECT_EQ(Only(on, "DrawPolygon").size(), 2u * (12 + 6 + 6 + 6));
    EXPECT_TRUE(HasColour(on, 0xFF3787));
    // o = 0 gives no zones (infinite heights count as 0) and still draws.
    EXPECT_FALSE(Only(draw(true, true, 0), "DrawLine").empty());

    // The inset adds its edge dashed, then solid.
    const BoxDiagramPartRecord kPart{.p1 = XY(0, 0), .p2 = XY(10, 10), .a = 2, .b = 2, .c = 1, .d = 0, .e = -1};
    const Calls inset = Record2D([&](CSketchPainter& p, CPlotvia2D* c) {
        charts::DrawBoxDiagramPartInset(p, c, kPart, 1);
    });
    const Calls plain = Record2D([&](CSketchPainter& p, CPlotvia2D* c) {
        charts::DrawBoxDiagramPartInset(p, c, kPart, 0);
    });
    EXPECT_EQ(Only(inset, "DrawLine").size(), Only(plain, "DrawLine").size() + 2);
    EXPECT_TRUE(HasColour(inset, 0x4040C0));
}

TEST(Symbols, HingedSupport)
{
    // The pin 0.2 s at the point, the triangle's base 0.75 s wide at y - 0.87 s.
    const Calls hinge = Record2D([](CSketchPainter& p, CPlotvia2D* c) { symbols::DrawHingeSymbol(p, c, XY(1, 1), 2); });
    const Calls arcs = Only(hinge, "DrawArc");
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NEAR(arcs[0].numbers[2], 1.2, 1e-12);
    ExpectCalls(Only(hinge, "DrawPolygon"),
                {{"DrawPolygon", {3, 1, 0.76, 1.75, -0.74, 0.25, -0.74}, {}},
                 {"DrawPolygon", {3, 1, 0.76, 1.75, -0.74, 0.25, -0.74}, {}}},
                "triangle");
    const Calls hinge3 = Record3D([](CSketchPainter& p, CPlotvia3D* c) { symbols::DrawHingeSymbol3D(p, c, XY(0, 0), 0, -1, 1); });
    ASSERT_EQ(Only(hinge3, "CreateObject").size(), 1u);
    EXPECT_EQ(Only(hinge3, "CreateObject")[0].numbers[0], 28);
    ExpectCalls(Only(hinge3, "SweepSection"), {{"SweepSection", {0, 0, 0, 0, 0, -1, 1, 1, 0}, {}}}, "pin");
    EXPECT_EQ(Only(hinge3, "DrawPolygonPtr").size(), 10u) << "a pyramid under each end";
}

TEST(Symbols, BoltSets)
{
    const auto bolt = [](int size, bool variant, double diameter) {
        return Only(Record2D([=](CSketchPainter& p, CPlotvia2D* c) {
            symbols::DrawBoltSet(p, c, size, variant, XY(0, 0), XY(100, 0), diameter);
        }), "DrawPolygon");
    };
    EXPECT_TRUE(bolt(14, false, 0).empty());
    EXPECT_TRUE(bolt(40, false, 0).empty());
    EXPECT_EQ(bolt(3, true, 0), bolt(22, true, 0)) << "row 3 is M22";
    // M36, variant: head 23 long behind a 6 thick washer, nut-side washer 6 thick. Two passes each.
    const Calls m36 = bolt(36, true, 0);
    ASSERT_EQ(m36.size(), 10u);
    EXPECT_EQ(XRange(m36[0]), std::make_pair(-29.0, -6.0));
    EXPECT_EQ(XRange(m36[4]), std::make_pair(100.0, 106.0));
    EXPECT_EQ(XRange(m36[8]), std::make_pair(-6.0, 0.0));
    // M20 without the variant: head from -k to 0, washer 8 thick, the head-side washer of no width still sent.
    const Calls m20 = bolt(20, false, 0);
    ASSERT_EQ(m20.size(), 10u);
    EXPECT_EQ(XRange(m20[0]), std::make_pair(-13.0, 0.0));
    EXPECT_EQ(XRange(m20[4]), std::make_pair(100.0, 108.0));
    EXPECT_EQ(XRange(m20[8]), std::make_pair(0.0, 0.0));
    // Scaled to a drawn diameter of 10: everything halves.
    EXPECT_EQ(XRange(bolt(20, false, 10)[0]), std::make_pair(-6.5, 0.0));
    // Turned onto A-B: along +y the head lies below A.
    const Calls up = Only(Record2D([](CSketchPainter& p, CPlotvia2D* c) {
        symbols::DrawBoltSet(p, c, 12, false, XY(0, 0), XY(0, 50), 0);
    }), "DrawPolygon");
    EXPECT_NEAR(up[0].numbers[2], -8, 1e-6); // a vertical direction stands in a little short of pi/2

    // The 3D set: M20 along -z, 10 long: head 13 → 0, shaft 0 → -41, tip → -43; 8 + 26 + 26 + 8 + 26 polygons.
    for (int size : {20, 2}) {
        CPolyField f(nullptr, 0x808080, true);
        ASSERT_EQ(f.MakeBoltSet(size, false, XYZ(0, 0, 0), XYZ(0, 0, -10), 0), 94) << size;
        const auto polys = f.GetPolygons();
        EXPECT_NEAR(polys[6][0].z, 13, 1e-9) << "head's near end";
        EXPECT_NEAR(polys[7][0].z, 0, 1e-9);
        EXPECT_NEAR(polys[8 + 25][0].z, -41, 1e-9) << "shaft's far end";
        EXPECT_NEAR(polys[93][0].z, -43, 1e-9) << "tip's far end";
    }
    CPolyField g(nullptr, 0, true);
    EXPECT_EQ(g.MakeBoltSet(13, false, XYZ(0, 0, 0), XYZ(0, 0, -10), 0), 0);
    EXPECT_EQ(g.MakeBoltSet(20, false, XYZ(0, 0, 0), XYZ(0, 0, 0), 0), 0) << "no axis";
    EXPECT_EQ(g.MakeBoltSet(20, true, XYZ(0, 0, 0), XYZ(0, 0, -10), 0), 94 + 26) << "with the head washer";
    EXPECT_EQ(g.MakeBolt(XYZ(0, 0, 0), XYZ(1, 0, 0), 0.2, 0.5), 14 + 8 + 14);
    EXPECT_EQ(g.MakeBolt(XYZ(0, 0, 0), XYZ(1, 0, 0), 0, 0.5), 0);
    EXPECT_EQ(g.GetPolygonCount(), 36) << "a refused bolt leaves the field";

    const Calls drawn = Record3D([](CSketchPainter& p, CPlotvia3D* c) {
        symbols::DrawBoltSet3D(p, c, 12, false, XYZ(0, 0, 0), XYZ(1, 0, 0), 0.5);
    });
    EXPECT_EQ(Only(drawn, "DrawPolygonPtr").size(), 94u);
}

TEST(Symbols, Faces)
{
    const Calls face = Record2D([](CSketchPainter&, CPlotvia2D* c) { symbols::DrawFaceSymbol(c, 0, 0, 10, true, true); });
    ASSERT_GE(face.size(), 3u);
    EXPECT_EQ(face.front().name, "BeginDrawing");
    EXPECT_EQ(face[face.size() - 2].name, "Redraw");
    ExpectCalls({face.back()}, {{"SetViewExtents", {0, 0, 0, 0}, {}}}, "view reset");
    const Calls arcs = Only(face, "DrawArc");
    ASSERT_EQ(arcs.size(), 14u);
    // The face itself: centre, diameter 10, in 0x3CA0FC; the right eye last.
    EXPECT_NEAR(arcs[4].numbers[2], 5, 1e-12);
    EXPECT_NEAR(arcs[12].numbers[0], 2.4, 1e-6);
    EXPECT_TRUE(HasColour(face, 0x3CA0FC));
    EXPECT_EQ(Only(Record2D([](CSketchPainter&, CPlotvia2D* c) { symbols::DrawFaceSymbol(c, 0, 0, 10, false, false); }), "BeginDrawing").size(), 0u);

    const Calls face3 = Record3D([](CSketchPainter& p, CPlotvia3D* c) { symbols::DrawFaceSymbol3D(p, c, XYZ(0, 0, 0), 10, true, true); });
    EXPECT_EQ(face3.front().name, "SetOptions");
    EXPECT_EQ(face3.back().name, "Clear");
    const Calls sweeps = Only(face3, "SweepSection");
    ASSERT_EQ(sweeps.size(), 7u);
    EXPECT_NEAR(sweeps[2].numbers[2], 0, 1e-6) << "the face from z0";
    EXPECT_NEAR(sweeps[2].numbers[5], 3.4, 1e-6) << "to 0.34 c";
    EXPECT_NEAR(sweeps[6].numbers[2], 3.49, 1e-5);
}
