// 3D bodies: bars swept along their axis, arrow pyramids, gathering, moving and drawing fields.
#include "painter_calls.h"
#include "painter/poly_field.h"
#include "platform/os/os_message.h"

using namespace paintertest;

namespace {

// The outline is open, its first point not repeated. Index 2 is (1, 2), the point the cases below
// follow to its place in space; its unequal coordinates reveal a swapped or mirrored axis.
const XYVector kRect = {XY(-1, -2), XY(-1, 2), XY(1, 2), XY(1, -2)};

// A vertical direction stands in as 1.5707963093416042 rad, a little short of pi/2.
void ExpectPoint(const XYZ& p, double x, double y, double z)
{
    // The shortened angle is off by about 1.7e-8 rad, which moves a point 5 units away by roughly
    // 9e-8, well inside this tolerance.
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
    EXPECT_NEAR(p.z, z, 1e-6);
}

} // namespace

// A bar over n outline points has n + 2 polygons: the side faces first, then the near end face and
// last the far one. For the rectangle these are 0 to 3, 4 and 5, and the fixed indices in these
// tests depend on that order.
TEST(PolyField, BarsAlongTheAxes)
{
    struct Case
    {
        const char* name;
        XYZ to;
        bool far; // check the far end face (else the near one)
        // where the outline point (1, 2) lands
        double x, y, z;
    };
    const Case cases[] = {
        {"along -z: unchanged", XYZ(0, 0, -5), true, 1, 2, -5},
        {"along +y: (x, y) at the far end lands at (x, 5, y)", XYZ(0, 5, 0), true, 1, 5, 2},
        {"along +x: (x, y) lands at (0, y, x)", XYZ(5, 0, 0), false, 0, 2, 1},
        {"along +z: (x, y) lands at (-x, y, 0)", XYZ(0, 0, 5), false, -1, 2, 0},
        {"from equals to: both at from", XYZ(0, 0, 0), true, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyField f(nullptr, 0x808080, true);
        ASSERT_EQ(f.MakeBarUniform(XYZ(0, 0, 0), c.to, kRect), 6);
        const auto polys = f.GetPolygons();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(polys[i].size(), 4u) << "side faces are four points, open";
        ASSERT_EQ(polys[5].size(), 5u) << "end faces are closed";
        ExpectPoint(polys[c.far ? 5 : 4][2], c.x, c.y, c.z);
        // Closed means that the fifth point repeats the first.
        ExpectPoint(polys[4][0], polys[4][4].x, polys[4][4].y, polys[4][4].z);
    }
    // A leaning bar puts its far end face on `to`.
    CPolyField lean(nullptr, 0, true);
    // A single outline point makes the smallest bar, one side face and two ends. Polygon 2 is then
    // the far end, and the outline's origin has to land exactly on the end of the axis.
    ASSERT_EQ(lean.MakeBarUniform(XYZ(1, 1, 1), XYZ(4, 5, -2), {XY(0, 0)}), 3);
    ExpectPoint(lean.GetPolygons()[2][0], 4, 5, -2);
    // The directions mix positive, negative and zero components, so a wrong quadrant in the
    // rotation angles would put the end point elsewhere.
    for (const XYZ& to : {XYZ(-3, 2, 1), XYZ(3, -2, 0), XYZ(-3, -2, -1), XYZ(0, -3, 4), XYZ(2, 0, -3)}) {
        CPolyField g(nullptr, 0, true);
        g.MakeBarUniform(XYZ(0, 0, 0), to, {XY(0, 0)});
        ExpectPoint(g.GetPolygons()[2][0], to.x, to.y, to.z);
    }
}

TEST(PolyField, OutlinesThatDoNotFitAndPyramids)
{
    CPolyField f(nullptr, 0, true);
    // Outlines of four and three points cannot be paired, so the body stays empty. One point is
    // the exception, as it serves as apex for all corners of the other outline.
    EXPECT_EQ(f.MakeBar(XYZ(0, 0, 0), XYZ(0, 0, -1), kRect, {XY(0, 0), XY(1, 0), XY(0, 1)}), 0);
    EXPECT_TRUE(f.IsEmpty());
    ASSERT_EQ(f.MakeBar(XYZ(0, 0, 0), XYZ(0, 0, -1), kRect, {XY(0, 0)}), 6);
    const auto p = f.GetPolygons();
    EXPECT_EQ(std::count_if(p[0].begin(), p[0].end(), [](const XYZ& q) { return q.z == -1; }), 2)
        << "the apex twice in a side face";
    EXPECT_EQ(p[5].size(), 2u) << "the apex end face: two equal points";
    // Two empty outlines are equally long and so they fit: there are no side faces, but the two
    // end faces are still counted.
    EXPECT_EQ(f.MakeBar(XYZ(0, 0, 0), XYZ(0, 0, -1), {}, {}), 2);
}

TEST(PolyField, Arrows)
{
    CPolyField f(nullptr, 0x123456, true);
    // The first point is the tip and the body lies behind it, against the direction: for +y and
    // size 1 the base is at y = -1, with corners 0.5 to either side. The arrow also replaces the
    // colour given to the constructor.
    ASSERT_EQ(f.MakeArrow(XYZ(0, 0, 0), XYZ(0, 1, 0), 2, 1), 6);
    EXPECT_EQ(f.GetColor(), kArrowColour);
    const auto p = f.GetPolygons();
    ExpectPoint(p[4][0], 0, 0, 0);
    for (const XYZ& q : p[5]) {
        EXPECT_NEAR(q.y, -1, 1e-9);
        EXPECT_NEAR(std::fabs(q.x), 0.5, 1e-9);
        EXPECT_NEAR(std::fabs(q.z), 0.5, 1e-9);
    }
    // Kind 1 brings the count to 12, where polygons 6 to 11 are a thin slab behind the base, from
    // y = -1.1 to -1.2.
    ASSERT_EQ(f.MakeArrow(XYZ(0, 0, 0), XYZ(0, 1, 0), 1, 1), 12);
    // The start values lie outside the slab on the far side of each search, so the first point
    // already replaces both.
    double lo = 0, hi = -10;
    const auto withSlab = f.GetPolygons();
    for (int i = 6; i < 12; ++i)
        for (const XYZ& q : withSlab[i])
            lo = std::min(lo, q.y), hi = std::max(hi, q.y);
    EXPECT_NEAR(lo, -1.2, 1e-9);
    EXPECT_NEAR(hi, -1.1, 1e-9);
    CPolyField none(nullptr, 0x123456, true);
    // Kind 0 means no arrow, and then the colour must stay as it was too.
    EXPECT_EQ(none.MakeArrow(XYZ(0, 0, 0), XYZ(0, 1, 0), 0, 1), 0);
    EXPECT_EQ(none.GetColor(), 0x123456);
}

TEST(PolyField, GatherMoveAndEdit)
{
    CPolyField a(nullptr, 1, true), b(nullptr, 2, false);
    a.MakeBarUniform(XYZ(0, 0, 0), XYZ(0, 0, -1), kRect);
    b.MakeBarUniform(XYZ(0, 0, 0), XYZ(0, 0, -1), {XY(0, 0)});
    // Appending combines the flags: the result counts as triangulated only if both bodies do, so
    // the first append leaves a at false although b is true.
    b.SetTriangulated(true);
    a.Append(b);
    EXPECT_EQ(a.GetPolygonCount(), 9);
    EXPECT_FALSE(a.IsTriangulated());
    a.SetTriangulated(true);
    a.Append(b);
    EXPECT_TRUE(a.IsTriangulated()) << "both triangulated";
    EXPECT_EQ(a.GetColor(), 1);
    a.Translate(XYZ(1, 2, 3));
    ExpectPoint(a.GetPolygons()[6][0], 1, 2, 3);
    // Both ends of the range are included: of 12 polygons 6 to 11 go, and 6 remain. In the next
    // call the end index 6 is one past the last polygon, so the whole request is ignored rather
    // than shortened.
    a.RemovePolygons(6, 11);
    EXPECT_EQ(a.GetPolygonCount(), 6);
    a.RemovePolygons(0, 6);
    a.RemovePolygon(6);
    EXPECT_EQ(a.GetPolygonCount(), 6) << "indices past the end change nothing";
    a.MirrorX(1);
    a.MirrorY(2);
    EXPECT_EQ(a.Scale(XYZ(2, 1, 1)), 6);
    a.Rotate(0, 0, gx::kPi);
    a.AppendTranslated(b, XYZ(0, 0, 10));
    EXPECT_EQ(a.GetPolygonCount(), 9);
    // The 10 also shows that b is still at z = 0. Had moving a by (1, 2, 3) reached b, this would
    // be 13.
    EXPECT_NEAR(a.GetPolygons()[6][0].z, 10, 1e-9);
    a.Clear();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(PolyField, Drawing)
{
    CPolyField f(nullptr, 0x808080, true);
    f.MakeBarUniform(XYZ(0, 0, 0), XYZ(0, 0, -1), kRect);
    graph::RecordingPlot3D plot;
    f.Draw(&plot, false, false);
    // One attribute call and six polygons.
    ASSERT_EQ(plot.calls.size(), 7u);
    EXPECT_EQ(plot.calls[0], Attr3D(0x808080, 1, 0, 0, ""));
    EXPECT_EQ(plot.calls[1].name, "DrawPolygonPtr");
    EXPECT_EQ(plot.calls[6].numbers[0], 5);

    graph::RecordingPlot3D edges;
    f.SetColor(kNoFieldColour);
    f.Draw(&edges, true, false);
    // An open side face of four points gives 3 lines, so the sum is 12 + 8 = 20, with no attribute
    // call in front because of the special colour.
    EXPECT_EQ(edges.calls.size(), 4u * 3 + 2 * 4) << "no colour call; a closed 5-point end face gives 4 lines";

    graph::RecordingPlot3D empty;
    CPolyField(nullptr, 0, true).Draw(&empty, false, false);
    EXPECT_TRUE(empty.calls.empty());
    f.Draw(nullptr, false, false); // the detached wrapper: nothing happens

    // A refused polygon is skipped, the rest still drawn; with errors shown the index is reported.
    graph::Scene3D scene;
    graph::RecordingPlot3D real(&scene);
    CPolyField bad(&real, 0x808080, true);
    bad.MakeBarUniform(XYZ(0, 0, 0), XYZ(0, 0, -1), kRect);
    auto polys = bad.GetPolygons();
    // A coordinate that is not a number makes the scene refuse the polygon. The list is a copy, so
    // the body has to be emptied and refilled with it for the change to count.
    polys[2][1].x = std::nan("");
    bad.Clear();
    bad.AppendPolygons(polys);
    QorScriptedMessages messages;
    // A null argument selects the control given to the constructor, so these calls land on the
    // plot named real. With the last flag false a refusal stays silent.
    bad.Draw(nullptr, false, false);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(real.calls.size(), 7u) << "polygons 3 to 5 are still sent";
    bad.Draw(nullptr, false, true);
    ASSERT_EQ(messages.Messages().size(), 2u) << "the message, then the dump";
    EXPECT_NE(messages.Messages()[0].text.find("bei Polygon Nr. 2\nNachfolgend das Polygon!"), std::string::npos);
    EXPECT_NE(messages.Messages()[1].text.find("Dump of a XYZVector"), std::string::npos);

    // An arrow's tip is an end face shrunk to a point: the real scene would refuse it, so it is not
    // sent and no error is shown.
    CPolyField arrow(&real, 0x808080, true);
    arrow.MakeArrow(XYZ(0, 0, 0), XYZ(0, 1, 0), 2, 1);
    messages.Clear();
    arrow.Draw(nullptr, false, true);
    EXPECT_TRUE(messages.Messages().empty());

    graph::RecordingPlot3D many;
    bad.DrawMulticoloured(&many);
    EXPECT_EQ(many.calls[0], Attr3D(0x000080, 1, 0, 0, ""));
}
