// Cutting, triangulating and storing 3D bodies, the list helpers, and the further painter routines.
#include <algorithm>

#include "geometry/gx_ebene.h"
#include "painter/further3d.h"
#include "painter/poly_field.h"
#include "painter/solids.h"
#include "painter_calls.h"
#include "platform/docstore/qvdom.h"

using namespace paintertest;

namespace {

// Keeps the recorded order, so an index into the result is the position among the calls of that
// one name.
Calls Only(const Calls& calls, const std::string& name)
{
    Calls out;
    for (const auto& c : calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

// The axis runs from z = 1 down to 0 through (0.5, 0.5) with a 1 by 1 section, so each coordinate
// of the body spans 0 to 1. The cut at 0.5 below halves it.
CPolyField UnitCube()
{
    CPolyField f(nullptr, 0x808080, true);
    f.MakeBarRect(XYZ(0.5, 0.5, 1), XYZ(0.5, 0.5, 0), 1, 1);
    return f;
}

} // namespace

TEST(PolyFieldMore, TriangulateAndCut)
{
    CPolyField cube = UnitCube();
    ASSERT_EQ(cube.GetPolygonCount(), 6);
    // Six faces of four corners give two triangles each. A triangle is stored closed, which is why
    // the loop below expects four points and not three.
    EXPECT_EQ(cube.Triangulate(), 12) << "the closed end faces lose their repeated point first";
    EXPECT_TRUE(cube.IsTriangulated());
    for (const XYZVector& t : cube.GetPolygons())
        ASSERT_EQ(t.size(), 4u);

    // Cut at x = 0.5, keeping the side of the reference point: nothing beyond, a square cut face added.
    const CGXEbene cutPlane = EbeneFromXYZ(XYZ(0.5, 0, 0), XYZ(0.5, 1, 0), XYZ(0.5, 0, 1));
    CPolyField half = UnitCube();
    // (A reference point whose segment to a corner runs parallel to the plane would be tested against the
    // global origin: the geometry's rule for a segment without a crossing.)
    half.CutByPlane(cutPlane, XYZ(0.1, 0.4, 0.6), true);
    // Clipping can leave parts with four corners, so the flag must not claim triangles after a
    // cut.
    EXPECT_FALSE(half.IsTriangulated());
    double maxX = -1;
    for (const XYZVector& p : half.GetPolygons())
        for (const XYZ& q : p)
            maxX = std::max(maxX, q.x);
    EXPECT_NEAR(maxX, 0.5, 1e-6);
    // The outline of the cut comes last in the list and is open, so the square has four points and
    // not five.
    const std::vector<XYZVector> faces = half.BuildCutFaces(cutPlane);
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(faces.back().size(), 4u) << "the cut's outline, collinear points removed";

    // The triangle's corners on the kept side decide its part: all, a corner (3 points), two (4 points).
    const CGXEbene tri = EbeneFromXYZ(XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0));
    struct Case
    {
        double cutX;
        size_t points;
    };
    // The reference point at x = -5 selects the part left of the cut. At 2 the whole triangle
    // remains. At 0.5 the corners (0, 0) and (0, 1) stay and the crossings (0.5, 0) and (0.5, 0.5)
    // join them. At -1 every corner lies beyond the plane and nothing is left.
    for (const Case& k : {Case{2, 3}, Case{0.5, 4}, Case{-1, 0}}) {
        const CGXEbene plane = EbeneFromXYZ(XYZ(k.cutX, 0, 0), XYZ(k.cutX, 1, 0), XYZ(k.cutX, 0, 1));
        EXPECT_EQ(CPolyField::ClipTriangle(tri, plane, XYZ(-5, 0, 0), true).size(), k.points) << k.cutX;
    }
    // The same cut with the flag turned round keeps the corner (1, 0) and the two crossings, so
    // both parts share the cut edge.
    EXPECT_EQ(CPolyField::ClipTriangle(tri, EbeneFromXYZ(XYZ(0.5, 0, 0), XYZ(0.5, 1, 0), XYZ(0.5, 0, 1)), XYZ(-5, 0, 0),
                                       false).size(),
              3u) << "the other side: one corner";

    // Clipping by a polygon works face by face on copies.
    CPolyField clipped = UnitCube();
    clipped.ClipByPolygon({XYZ(0.5, 0, 0), XYZ(0.5, 1, 0), XYZ(0.5, 0, 1)}, XYZ(0.1, 0.4, 0.6), 0);
    EXPECT_GT(clipped.GetPolygonCount(), 0);
}

TEST(PolyFieldMore, ListsAndDocuments)
{
    XYZVector pts = {XYZ(0, 0, 0), XYZ(0.00005, 0, 0), XYZ(1, 0, 0)};
    // Points count as equal within a tolerance, here at a distance of 0.00005. The return value is
    // the number left, not the number removed.
    EXPECT_EQ(RemoveDuplicateXYZ(pts), 2);
    EXPECT_EQ(pts[1].x, 1);
    std::vector<int> ints = {3, 1, 3, 2, 1};
    // The first occurrence of each value keeps its place, so the list is not sorted on the way;
    // sorting is a separate step, and false means descending.
    RemoveDuplicateInts(ints);
    EXPECT_EQ(ints, (std::vector<int>{3, 1, 2}));
    SortInts(ints, false);
    EXPECT_EQ(ints, (std::vector<int>{3, 2, 1}));
    XYZVector line = {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(2, 0, 0), XYZ(2, 2, 0)};
    // The point (1, 0, 0) lies on the way from (0, 0, 0) to (2, 0, 0) and goes, while (2, 0, 0)
    // stays because the line turns there.
    CPolyField::RemoveCollinearPoints(line);
    EXPECT_EQ(line.size(), 3u);
    CPolyField twice(nullptr, 0, true);
    twice.AppendPolygons({{XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)}, {XYZ(0, 1, 0), XYZ(1, 0, 0), XYZ(0, 0, 0)}});
    twice.RemoveDuplicatePolygons();
    EXPECT_EQ(twice.GetPolygonCount(), 1) << "the same polygon run the other way";
    CGXPunkt a(1, 2, 3), b(4, 5, 6);
    SwapPunkte(a, b);
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(b.z, 3);

    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    CPolyField cube = UnitCube();
    cube.SetColor(0x123456);
    cube.WriteToDocument(root, "body");
    cube.WriteToDocument(root, "body"); // replaces, never adds a second
    // Colour and flag start out different from the cube's, so a match afterwards can only come
    // from the document.
    CPolyField back(nullptr, 0, false);
    back.ReadFromDocument(root, "body");
    EXPECT_EQ(back.GetPolygons().size(), cube.GetPolygons().size());
    // Compared without a tolerance: a coordinate has to survive the trip through the document
    // unrounded.
    EXPECT_EQ(back.GetPolygons()[5][2].z, cube.GetPolygons()[5][2].z);
    EXPECT_EQ(back.GetColor(), 0x123456);
    // A missing entry clears the polygons, so a caller must not expect the old body to remain
    // after a failed read.
    back.ReadFromDocument(root, "missing");
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_EQ(back.GetColor(), 0x123456) << "the flags and colour stay";
    // The root handle belongs to this document, so the reads and writes through it have to come
    // before the close.
    QVDOM_CloseDoc(doc);

    // A profile the catalogue lacks gives zero sizes: the three bodies degenerate, nothing is reported.
    CPolyField roller(nullptr, 0, true);
    // With 12 corners each body has 12 side faces and 2 ends, hence 14; the roller consists of
    // three such bodies and the flange of two. A degenerate body still counts in full, while a
    // scale of 0 ends the work before any polygon is made.
    EXPECT_EQ(roller.MakeCraneRoller(XYZ(0, 0, 0), "nicht vorhanden", 12, 1), 3 * 14);
    EXPECT_EQ(roller.MakeWheelFlange(XYZ(0, 0, 0), "nicht vorhanden", 12, 1), 2 * 14);
    EXPECT_EQ(roller.MakeCraneRoller(XYZ(0, 0, 0), "x", 12, 0), 0) << "no scale";
}

TEST(PolyFieldMore, PainterRoutines)
{
    CGXEbene plane = EbeneFromXYZ(XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0));
    // The tube takes the smallest and largest coordinates of its two points, so (1, 5, 0) and (0,
    // 0, 2) give an axis from (0, 0, 0) to (1, 5, 2). Its sections are built from half the
    // diameters, 4 / 2 being the radius 2.
    RunTable(std::vector<Case3D>{
        {"tube between the box corners: the d2 section first",
         [](CSketchPainter& p, CPlotvia3D* c) { solids::DrawTube3D(p, c, XYZ(1, 5, 0), XYZ(0, 0, 2), 2, 4, 4); },
         {{"CreateObject", {4, 1, 0, 0, 1, -1, 0, 0, -1}, {}},
          {"CreateObject", {4, 2, 0, 0, 2, -2, 0, 0, -2}, {}},
          {"SweepSection", {0, 0, 0, 1, 5, 2, 2, 1, 0}, {}}}},
        {"axes with labels",
         [](CSketchPainter&, CPlotvia3D* c) { further3d::DrawAxes3D(c, XYZ(0, 0, 0), XYZ(1, 2, 3), true); },
         {{"DrawPolyline", {2, 0, 0, 0, 1, 0, 0}, {}},
          {"DrawPolyline", {2, 0, 0, 0, 0, 2, 0}, {}},
          {"DrawPolyline", {2, 0, 0, 0, 0, 0, 3}, {}},
          {"DrawText3D", {1, 0, 0}, {"X"}},
          {"DrawText3D", {0, 2, 0}, {"Y"}},
          {"DrawText3D", {0, 0, 3}, {"Z"}}}},
        {"plane as three edges, then as a filled quadrilateral",
         [&](CSketchPainter& p, CPlotvia3D* c) {
             // The plane is given by three points, so the edges close a triangle. The filled form
             // adds a fourth corner that completes the parallelogram: (1, 0, 0) + (0, 1, 0) - (0,
             // 0, 0) = (1, 1, 0).
             further3d::DrawPlane3D(p, c, plane, true, false);
             further3d::DrawPlane3D(p, c, plane, false, true);
         },
         {{"DrawPolyline", {2, 0, 0, 0, 1, 0, 0}, {}},
          {"DrawPolyline", {2, 1, 0, 0, 0, 1, 0}, {}},
          {"DrawPolyline", {2, 0, 1, 0, 0, 0, 0}, {}},
          {"DrawPolygonPtr", {4, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1}, {}}}},
        {"flag and texts passed on",
         [](CSketchPainter&, CPlotvia3D* c) { further3d::SetFlagAndTexts3D(c, true, "a", "b", "c"); },
         {{"SetFlagAndTexts", {1}, {"a", "b", "c"}}}},
    });
    // Hatching: five lines for n < 2 and the closing line, each swept as a section.
    const auto hatch = [](int n) {
        // A new painter and plot for each count keep the sections of one run out of the next.
        CSketchPainter p;
        graph::RecordingPlot3D plot;
        further3d::DrawHatching3D(p, &plot, XYZ(0, 0, 0), XYZ(1, 4, -1), 2, n);
        return Only(plot.calls, "SweepSection").size();
    };
    EXPECT_EQ(hatch(0), 6u);
    EXPECT_EQ(hatch(3), 4u);

    // The side value picks the edge that gets the extra line: 1 is x = 0, 2 is x = 3, 4 is y = 2
    // and 8 is y = 0, while 0 draws none.
    for (auto [side, line] : std::vector<std::pair<int, std::vector<double>>>{
             {1, {0, 0, 0, 2}}, {2, {3, 0, 3, 2}}, {4, {0, 2, 3, 2}}, {8, {0, 0, 3, 0}}, {0, {}}}) {
        CSketchPainter p;
        graph::RecordingPlot2D plot;
        further3d::DrawRectWithEdge(p, &plot, 0, 0, 3, 2, side);
        const Calls lines = Only(plot.calls, "DrawLine");
        ASSERT_EQ(lines.size(), line.empty() ? 0u : 1u) << side;
        if (!line.empty()) {
            EXPECT_EQ(lines[0].numbers, line);
        }
        EXPECT_EQ(Only(plot.calls, "DrawRectangle").size(), 2u) << "fill and outline";
    }
    // The sign of b.x decides how much is dimensioned: with b to the right of a there are four
    // dimensions, to the left only two.
    for (auto [bx, dims] : std::vector<std::pair<double, size_t>>{{4, 4}, {-4, 2}}) {
        CSketchPainter p;
        graph::RecordingPlot2D plot;
        further3d::DrawSlopeTriangle(p, &plot, {.a = XY(0, 0), .b = XY(bx, 1), .l1 = 4, .l2 = 1, .l3 = 0.5, .l4 = 0.5,
                                     .t1 = "a", .t2 = "b", .textHeight = 0.3});
        const Calls d = Only(plot.calls, "DrawDimension");
        ASSERT_EQ(d.size(), dims);
        if (dims == 4) {
            // Without a text of its own a dimension shows its length with two decimals and the
            // unit, here l1 = 4.
            EXPECT_EQ(d[2].texts[0], "4.00 m");
        }
    }
    // The axis mark at the lower left corner of the extents, 10 % of the smaller side.
    graph::Scene2D scene;
    graph::RecordingPlot2D plot(&scene);
    CSketchPainter p;
    // The diagonal gives the scene extents of 20 by 10, from which the mark takes its size: 10 %
    // of 10 is 1. It is also the first recorded line, so the mark's own lines start at index 1.
    p.DrawLine(&plot, 0, 0, 20, 10);
    further3d::DrawAxisMark2D(p, &plot, 1 | 8, false, "x", false, "y", 10);
    const Calls lines = Only(plot.calls, "DrawLine");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[1].numbers[0], 0, 1e-9);
    EXPECT_NEAR(lines[1].numbers[1], 1, 1e-9) << "moved up by S to stay inside";
    EXPECT_NEAR(lines[1].numbers[2], 1, 1e-9);
}
