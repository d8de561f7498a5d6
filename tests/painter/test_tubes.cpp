// 3D tubes and bars in pieces, lines, grids, lattices and triangulation against the recording fakes.
#include "geometry/gx_gerade.h"
#include "painter/figures.h"
#include "painter/solids.h"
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

template <class Draw>
Calls Record3D(Draw draw, bool signFlag = true)
{
    CSketchPainter p;
    if (!signFlag)
        p.SetSectionSignFlag(nullptr, 0);
    graph::RecordingPlot3D plot;
    draw(p, &plot);
    CSketchPainter q;
    draw(q, nullptr);
    return plot.calls;
}

} // namespace

TEST(Tubes, GradedPieces)
{
    // One piece: from the half-way point to p2, the d2 section (made second) first.
    const Calls one = Record3D([](CSketchPainter& p, CPlotvia3D* c) {
        solids::DrawGradedTube3D(p, c, XYZ(0, 0, 0), XYZ(0, 10, 0), 1, 3, 8, 1);
    });
    ExpectCalls(Only(one, "SweepSection"), {{"SweepSection", {0, 5, 0, 0, 10, 0, 2, 1, 0}, {}}}, "one piece");
    const Calls sections = Only(one, "CreateObject");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_NEAR(sections[0].numbers[1], 0.5, 1e-7);
    EXPECT_NEAR(sections[1].numbers[1], 1.5, 1e-7);
    // Ten asked for: the seventh halving (0.78 %) stops after six; ends at 25 % of the previous end.
    const Calls six = Only(Record3D([](CSketchPainter& p, CPlotvia3D* c) {
        solids::DrawGradedTube3D(p, c, XYZ(0, 0, 0), XYZ(0, 10, 0), 1, 3, 8, 10);
    }), "SweepSection");
    ASSERT_EQ(six.size(), 6u);
    EXPECT_NEAR(six[1].numbers[1], 1.25, 1e-6);
    EXPECT_NEAR(six[1].numbers[4], 5, 1e-6);
    // The section sign flag 0: half the points, handles negated.
    const Calls half = Record3D([](CSketchPainter& p, CPlotvia3D* c) {
        solids::DrawGradedTube3D(p, c, XYZ(0, 0, 0), XYZ(0, 10, 0), -1, 3, 8, 1);
    }, false);
    EXPECT_EQ(Only(half, "CreateObject")[0].numbers[0], 4);
    EXPECT_EQ(Only(half, "SweepSection")[0].numbers[6], -2);
    // The bar: closed five-point rectangles.
    const Calls bar = Record3D([](CSketchPainter& p, CPlotvia3D* c) {
        solids::DrawGradedBar3D(p, c, XYZ(0, 0, 0), XYZ(10, 0, 0), 1, 2, 4, 2);
    });
    const Calls rects = Only(bar, "CreateObject");
    ASSERT_EQ(rects.size(), 4u);
    ExpectCalls({rects[0]}, {{"CreateObject", {5, 1, 0.5, 1, -0.5, -1, -0.5, -1, 0.5, 1, 0.5}, {}}}, "b1 section");
    EXPECT_EQ(Only(bar, "SweepSection").size(), 2u);
}

TEST(Tubes, LinesGridsAndBars)
{
    const CGXGerade g = CGXGerade::CGXGeradeStartDir(CGXPunkt(1, 0, 0), CGXPunkt(0, 2, 0));
    RunTable(std::vector<Case3D>{
        {"a line for a negative diameter, nothing for 0",
         [&](CSketchPainter& p, CPlotvia3D* c) {
             solids::DrawGerade3D(p, c, g, -1);
             solids::DrawGerade3D(p, c, g, 0);
         },
         {{"DrawPolyline", {2, 1, 0, 0, 1, 2, 0}, {}}}},
        {"grid of a unit square, n = 1: 2 + 2 lines",
         [](CSketchPainter&, CPlotvia3D* c) {
             solids::DrawQuadGrid3D(c, XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(1, 1, 0), XYZ(0, 1, 0), 1);
             solids::DrawQuadGrid3D(c, XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(1, 1, 0), XYZ(0, 1, 0), 0);
         },
         {{"DrawPolyline", {2, 0, 0, 0, 0, 1, 0}, {}},
          {"DrawPolyline", {2, 1, 0, 0, 1, 1, 0}, {}},
          {"DrawPolyline", {2, 0, 0, 0, 1, 0, 0}, {}},
          {"DrawPolyline", {2, 0, 1, 0, 1, 1, 0}, {}}}},
        {"square bar only when drawn; sweep with a handle standing for both",
         [](CSketchPainter& p, CPlotvia3D* c) {
             solids::DrawSquareBar3D(p, c, 0, 0, 0, -1, 2, false);
             solids::DrawSquareBar3D(p, c, 0, 0, 0, -1, 2, true);
             solids::SweepSection3D(c, XYZ(0, 0, 0), XYZ(1, 0, 0), 7);
         },
         {{"CreateObject", {4, 1, 0, -1, 0, -1, -2, 1, -2}, {}},
          {"SweepSection", {0, 0, 0, 0, 0, -1, 1, 1, 0}, {}},
          {"SweepSection", {0, 0, 0, 1, 0, 0, 7, 7, 0}, {}}}},
        {"axis symbol in the symbol colour, then the attributes restored",
         [](CSketchPainter& p, CPlotvia3D* c) { figures::DrawAxisSymbol3D(p, c, XYZ(0, 0, 0), XYZ(1, 0, 1), 2); },
         {Attr3D(0x4040C0, 1, 16, 1), {"DrawAxisSymbol", {0, 0, 0, -1, 0, -1, -2}, {}}, Attr3D(0, 1, 16, 1),
          Attr3D(0, 1, 16, 1)}},
    });
    EXPECT_EQ(Only(Record3D([](CSketchPainter& p, CPlotvia3D* c) { solids::DrawGerade3D(p, c, CGXGerade::CGXGeradeStartDir(CGXPunkt(0, 0, 0), CGXPunkt(0, 1, 0)), 1); }),
                   "CreateObject")[0].numbers[0], 28);
    const Calls lattice = Record3D([](CSketchPainter&, CPlotvia3D* c) { solids::DrawLattice3D(c, XYZ(0, 0, 0), XYZ(1, 2, 3), 2); });
    ASSERT_EQ(lattice.size(), 9u);
    ExpectCalls({lattice[3]}, {{"DrawPolyline", {2, 0, 1, 1.5, 1, 1, 1.5}, {}}}, "second x line");
}

TEST(Tubes, Triangulation)
{
    CSketchPainter p;
    CPlotvia3D detached; // triangulation is pure computation: a detached wrapper answers it
    std::vector<XYZVector> out = {{XYZ(9, 9, 9)}};
    EXPECT_EQ(solids::TriangulatePolygon(p, &detached, {}, out), 0);
    EXPECT_EQ(out.size(), 1u) << "an empty polygon leaves the list";
    const XYZVector square = {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(1, 1, 0), XYZ(0, 1, 0)};
    ASSERT_EQ(solids::TriangulatePolygon(p, &detached, square, out), 2);
    ASSERT_EQ(out[0].size(), 4u);
    EXPECT_EQ(out[0][0].x, out[0][3].x) << "closed";
    EXPECT_EQ(solids::TriangulatePolygons(p, &detached, {square, {}, square}, out), 4);
    EXPECT_EQ(out.size(), 4u);
    EXPECT_EQ(solids::TriangulatePolygons(p, &detached, {}, out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(solids::TriangulatePolygon(p, nullptr, square, out), 0);
}
