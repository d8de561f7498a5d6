// The polygonal area: validation (repeated vertices, overlapping and crossing edges, zero area,
// orientation), point inside and on the boundary, crossings with a line and the centroid.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/gx_kreisbogen.h"
#include "gx_test_support.h"

namespace {

CGXVieleck InXY(std::vector<XY> pts)
{
    std::vector<double> us, vs;
    for (const XY& p : pts) {
        us.push_back(p.x);
        vs.push_back(p.y);
    }
    return CGXVieleck::CGXVieleckFromUV(GXEbeneXY(), us.data(), vs.data(), static_cast<int>(pts.size()));
}

const std::vector<XY> kSquare{XY(0, 0), XY(2, 0), XY(2, 2), XY(0, 2)};

TEST(GXVieleck, Validation)
{
    struct Case {
        const char* name;
        std::vector<XY> pts;
        int valid;
        int vertices;
    } const cases[] = {
        {"counter-clockwise square", kSquare, 1, 4},
        {"clockwise square", {XY(0, 0), XY(0, 2), XY(2, 2), XY(2, 0)}, 1, 4},
        {"first vertex repeated at the end", {XY(0, 0), XY(2, 0), XY(2, 2), XY(0, 2), XY(0, 0)}, 1, 4},
        {"repeated vertex within 1e-6", {XY(0, 0), XY(2, 0), XY(2, 5e-7), XY(2, 2), XY(0, 2)}, 1, 4},
        {"straight run through a vertex", {XY(0, 0), XY(1, 0), XY(2, 0), XY(2, 2)}, 1, 4},
        {"bow-tie", {XY(0, 0), XY(2, 2), XY(2, 0), XY(0, 2)}, 0, 4},
        {"spike back along an edge", {XY(0, 0), XY(2, 0), XY(1, 0), XY(1, 2)}, 0, 4},
        {"three collinear vertices", {XY(0, 0), XY(1, 1), XY(2, 2)}, 0, 3},
        {"two vertices", {XY(0, 0), XY(1, 0)}, 0, 2},
        {"three vertices, two the same", {XY(0, 0), XY(1, 0), XY(1, 0)}, 0, 2},
        {"no vertices", {}, 0, 0},
        {"tiny area", {XY(0, 0), XY(1e-3, 0), XY(0, 1e-3)}, 0, 3},
        {"NaN vertex", {XY(0, 0), XY(std::nan(""), 0), XY(0, 1)}, 0, 3},
        {"infinite vertex", {XY(0, 0), XY(INFINITY, 0), XY(0, 1)}, 0, 3},
        {"area beyond the double range", {XY(0, 0), XY(0, 1e200), XY(1e200, 1e200), XY(1e200, 0)}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CGXVieleck v = InXY(c.pts);
        EXPECT_EQ(v.IsValid(), c.valid != 0);
        EXPECT_EQ(v.IsDegenerate(), !c.valid);
        EXPECT_EQ(v.VertexCount(), c.vertices);
        if (c.valid)
            EXPECT_GT(v.SignedArea(), 0);
        else
            EXPECT_EQ(v.IsInside2D(0.1, 0.1), 0);
    }
    EXPECT_EQ(InXY({XY(0, 0), XY(0, 2), XY(2, 2), XY(2, 0)}).SignedArea(), 4);
    EXPECT_EQ(CGXVieleck::CGXVieleckFromUV(GXOriginEbene(), nullptr, nullptr, 0).IsValid(), false);
    double us[] = {0, 1, 0}, vs[] = {0, 0, 1};
    EXPECT_FALSE(CGXVieleck::CGXVieleckFromUV(GXOriginEbene(), us, vs, 3).IsValid()) << "degenerate plane";
}

TEST(GXVieleck, PointInside)
{
    const CGXVieleck sq = InXY(kSquare);
    struct Case {
        const char* name;
        CGXPunkt p;
        int inside;
    } const cases[] = {
        {"centre", CGXPunkt(1, 1, 0), 1},
        {"on an edge", CGXPunkt(2, 1, 0), 1},
        {"at a vertex", CGXPunkt(2, 2, 0), 1},
        {"outside", CGXPunkt(3, 1, 0), 0},
        {"within the segment tolerance", CGXPunkt(2.0000005, 1, 0), 1},
        {"diagonally outside", CGXPunkt(3, 3, 0), 0},
        {"above the plane", CGXPunkt(1, 1, 1e-3), 0},
        {"NaN", CGXPunkt(std::nan(""), 1, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sq.IsInside(c.p), c.inside);
        EXPECT_EQ(c.p.IsInVieleck(sq), c.inside);
    }
    // A concave outline: the notch of the L is outside.
    const CGXVieleck l = InXY({XY(0, 0), XY(2, 0), XY(2, 1), XY(1, 1), XY(1, 2), XY(0, 2)});
    EXPECT_EQ(l.IsInside2D(1.5, 1.5), 0);
    EXPECT_EQ(l.IsInside2D(0.5, 1.5), 1);
    EXPECT_EQ(l.IsInside2D(1.5, 0.5), 1);
    EXPECT_EQ(InXY({XY(0, 0), XY(1, 1), XY(2, 2)}).IsInside2D(1, 1), 0) << "invalid outline";
}

TEST(GXVieleck, TiltedPlane)
{
    const CGXEbene roof = CGXEbene::CGXEbeneOriginAxes(CGXPunkt(0, 0, 3), CGXPunkt(4, 0, 0), CGXPunkt(0, 3, 4));
    const std::vector<CGXPunkt> corners{CGXPunkt(0, 0, 3), CGXPunkt(4, 0, 3), CGXPunkt(4, 3, 7), CGXPunkt(0, 3, 7)};
    const CGXVieleck v = CGXVieleck::CGXVieleckFromPunkte(roof, corners);
    ASSERT_TRUE(v.IsValid());
    EXPECT_NEAR(v.SignedArea(), 20, 1e-12) << "true area of the 4 × 5 slope";
    EXPECT_EQ(v.IsInside(CGXPunkt(2, 1.5, 5)), 1);
    EXPECT_EQ(v.IsInside(CGXPunkt(2, 1.5, 5.1)), 0);
    EXPECT_PUNKT_NEAR(*v.GetSchwerpunkt(), 2, 1.5, 5, 1e-12);
    EXPECT_PUNKT_NEAR(v.GetEckpunkt(6), 0, 0, 3, 1e-15) << "an index past the end wraps to vertex 0";
    double t = -1;
    ASSERT_EQ(v.IsOnBoundary(CGXPunkt(4, 1.5, 5), &t, 0), 1);
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_EQ(v.IsOnBoundary(CGXPunkt(2, 1.5, 5), nullptr, 0), 0);
    const CGXVieleck copy = VieleckFromXYZVector({XYZ(0, 0, 3), XYZ(4, 0, 3), XYZ(4, 3, 7), XYZ(0, 3, 7)});
    EXPECT_NEAR(copy.SignedArea(), 20, 1e-12);
    EXPECT_FALSE(VieleckFromXYZVector({XYZ(0, 0, 3), XYZ(4, 0, 3)}).IsValid());
}

TEST(GXVieleck, Centroid)
{
    const std::optional<CGXPunkt> l = InXY({XY(0, 0), XY(2, 0), XY(2, 1), XY(1, 1), XY(1, 2), XY(0, 2)}).GetSchwerpunkt();
    ASSERT_TRUE(l);
    EXPECT_PUNKT_NEAR(*l, 5.0 / 6, 5.0 / 6, 0, 1e-15);
    EXPECT_FALSE(InXY({XY(0, 0), XY(1, 1), XY(2, 2)}).GetSchwerpunkt()) << "zero area has no centroid";
    EXPECT_FALSE(CGXVieleck().GetSchwerpunkt());
    EXPECT_PUNKT_NEAR(*CGXFlaeche(GXEbeneXY()).GetSchwerpunkt(), 0, 0, 0, 0) << "the plain area: its origin";
}

TEST(GXVieleck, IntersectGerade)
{
    const CGXVieleck sq = InXY(kSquare);
    struct Case {
        const char* name;
        CGXGerade line;
        int count;
    } const cases[] = {
        {"through the middle", CGXGerade::CGXGeradeFromPunkte(CGXPunkt(-1, 1, 0), CGXPunkt(0, 1, 0)), 2},
        {"through a vertex, once", CGXGerade::CGXGeradeFromPunkte(CGXPunkt(1, 3, 0), CGXPunkt(3, 1, 0)), 1},
        {"along the diagonal", CGXGerade::CGXGeradeFromPunkte(CGXPunkt(0, 0, 0), CGXPunkt(1, 1, 0)), 2},
        {"missing it", CGXGerade::CGXGeradeFromPunkte(CGXPunkt(5, 0, 0), CGXPunkt(5, 1, 0)), 0},
        {"piercing the plane", CGXGerade::CGXGeradeFromPunkte(CGXPunkt(1, 1, 1), CGXPunkt(1, 1, -1)), 0},
        {"degenerate line", GXOriginGerade(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CGXPunkt> pts{CGXPunkt(9, 9, 9)};
        EXPECT_EQ(sq.IntersectGerade(c.line, pts), c.count);
        EXPECT_EQ(pts.size(), static_cast<std::size_t>(c.count));
        for (const CGXPunkt& p : pts) {
            double t;
            EXPECT_EQ(sq.IsOnBoundary(p, nullptr, 0), 1);
            EXPECT_EQ(c.line.IsOnGerade(p, t, 0), 1);
        }
    }
    std::vector<CGXPunkt> pts;
    ASSERT_EQ(sq.IntersectGerade(CGXGerade::CGXGeradeFromPunkte(CGXPunkt(1, 3, 0), CGXPunkt(3, 1, 0)), pts), 1);
    EXPECT_PUNKT_NEAR(pts[0], 2, 2, 0, 1e-15);
}

}  // namespace
