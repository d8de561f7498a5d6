// Properties over many random cases (fixed seed): rotations keep lengths, a matrix times its
// inverse is the identity, and every crossing the library finds lies on both objects.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/gx_kreisbogen.h"
#include "gx_test_support.h"

namespace {

constexpr int kCases = 2000;

class GXProperties : public ::testing::Test
{
protected:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    CGXPunkt RandomPunkt(double range = 50) { return CGXPunkt(Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)); }
    CGXVektor RandomDirection()
    {
        CGXVektor v;
        do
            v = RandomPunkt(1);
        while (v.Length() < 0.1);
        return v;
    }
    CGXEbene RandomPlane()
    {
        CGXEbene e;
        do
            e = CGXEbene::CGXEbeneOriginAxes(RandomPunkt(), RandomDirection() * Uniform(0.5, 5), RandomDirection() * Uniform(0.5, 5));
        while (e.IsPlaneDegenerate() || e.GetAxis1().Cross(e.GetAxis2()).Length() < 0.1);
        return e;
    }

    std::mt19937_64 m_rng{20261214};
};

TEST_F(GXProperties, RotationKeepsLengthsAndAngles)
{
    for (int i = 0; i < kCases; ++i) {
        CGXMatrix m;
        m.RotateXYZ(Uniform(-7, 7), Uniform(-7, 7), Uniform(-7, 7));
        const CGXPunkt a = RandomPunkt(), b = RandomPunkt();
        const CGXPunkt ra = m.TransformPunkt(a), rb = m.TransformPunkt(b);
        const double scale = std::max(1.0, a.Length() + b.Length());
        ASSERT_NEAR(ra.Length(), a.Length(), 1e-13 * scale);
        ASSERT_NEAR(ra.Distance(rb), a.Distance(b), 1e-13 * scale);
        ASSERT_NEAR(CGXVektor(ra).Dot(CGXVektor(rb)), CGXVektor(a).Dot(CGXVektor(b)), 1e-12 * scale * scale);
    }
    // The 2D rotation of the records keeps distances to the centre.
    for (int i = 0; i < kCases; ++i) {
        const XY c(Uniform(-10, 10), Uniform(-10, 10));
        XYVector v{XY(Uniform(-10, 10), Uniform(-10, 10))};
        const double before = DistanceXY(v[0], c.x, c.y);
        RotateXYVector(v, c.x, c.y, Uniform(-7, 7));
        ASSERT_NEAR(DistanceXY(v[0], c.x, c.y), before, 1e-12);
    }
}

TEST_F(GXProperties, MatrixTimesInverseIsIdentity)
{
    for (int i = 0; i < kCases; ++i) {
        CGXMatrix m;
        m.Translate(RandomPunkt());
        m.RotateXYZ(Uniform(-7, 7), Uniform(-7, 7), Uniform(-7, 7));
        m.Scale(Uniform(0.2, 5), Uniform(0.2, 5), Uniform(0.2, 5));
        CGXMatrix inv;
        ASSERT_EQ(m.Inverse(inv), 1);
        for (const CGXMatrix& p : {m.Multiply(inv), inv.Multiply(m)})
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(p.m[r][c], r == c ? 1.0 : 0.0, gx::kTol) << "case " << i;
        // And it undoes the transform of a point.
        const CGXPunkt q = RandomPunkt();
        const CGXPunkt back = inv.TransformPunkt(m.TransformPunkt(q));
        ASSERT_NEAR(back.Distance(q), 0, gx::kTol);
    }
}

TEST_F(GXProperties, PlaneFramesRoundTrip)
{
    for (int i = 0; i < kCases; ++i) {
        const CGXEbene e = RandomPlane();
        const double a = Uniform(-5, 5), b = Uniform(-5, 5);
        const CGXPunkt p = e.GetPunktAt(a, b);
        CGXPunkt local, global;
        ASSERT_EQ(e.ToLocal(p, local), 1);
        ASSERT_NEAR(local.z, 0, 1e-11) << "a point of the plane has no height";
        ASSERT_EQ(e.ToGlobal(local, global), 1);
        ASSERT_NEAR(global.Distance(p), 0, 1e-11);
        double ra, rb;
        if (e.GetPlaneCoords(p, ra, rb)) {  // the absolute 1e-6 test may refuse an ill-conditioned pair
            ASSERT_NEAR(ra, a, 1e-6);
            ASSERT_NEAR(rb, b, 1e-6);
        }
    }
}

TEST_F(GXProperties, LineCrossingsLieOnBothLines)
{
    int found = 0;
    for (int i = 0; i < kCases; ++i) {
        const CGXPunkt x = RandomPunkt();
        const CGXVektor d1 = RandomDirection(), d2 = RandomDirection();
        const CGXGerade g1 = CGXGerade::CGXGeradeStartDir(x - d1 * Uniform(-3, 3), d1);
        const CGXGerade g2 = CGXGerade::CGXGeradeStartDir(x - d2 * Uniform(-3, 3), d2);
        CGXPunkt p;
        if (!g1.IntersectExact(g2, p))
            continue;  // nearly parallel directions
        ++found;
        double t;
        ASSERT_EQ(g1.IsOnGerade(p, t, 0), 1);
        ASSERT_EQ(g2.IsOnGerade(p, t, 0), 1);
        ASSERT_NEAR(p.Distance(x), 0, 1e-6);
    }
    EXPECT_GT(found, kCases / 2);
    // Skew lines never cross.
    for (int i = 0; i < kCases; ++i) {
        const CGXGerade g1 = CGXGerade::CGXGeradeStartDir(RandomPunkt(), RandomDirection());
        const CGXVektor d2 = RandomDirection();
        const CGXVektor n = g1.direction.Cross(d2);
        if (n.Length() < 0.1)
            continue;
        const CGXGerade g2 = CGXGerade::CGXGeradeStartDir(g1.GetPunktAt(Uniform(-2, 2)) + n * (1e-3 / n.Length()), d2);
        CGXPunkt p;
        ASSERT_EQ(g1.IntersectExact(g2, p), 0);
    }
}

TEST_F(GXProperties, PlaneCutsLieOnPlaneAndLine)
{
    for (int i = 0; i < kCases; ++i) {
        const CGXEbene e = RandomPlane();
        const CGXGerade g = CGXGerade::CGXGeradeStartDir(RandomPunkt(), RandomDirection());
        CGXPunkt x;
        if (!e.IntersectWithGerade(g, x))
            continue;
        double t, d;
        ASSERT_EQ(e.DistanceToPunkt(x, d), 1);
        ASSERT_NEAR(d, 0, 1e-9 * std::max(1.0, x.Length()));
        ASSERT_EQ(g.IsOnGerade(x, t, 0), 1);
    }
    for (int i = 0; i < kCases / 4; ++i) {
        const CGXEbene a = RandomPlane(), b = RandomPlane();
        CGXGerade cut;
        if (!a.IntersectEbene(b, cut))
            continue;
        for (const CGXPunkt& p : {cut.GetStart(), cut.GetEnd()}) {
            double da, db;
            ASSERT_EQ(a.DistanceToPunkt(p, da), 1);
            ASSERT_EQ(b.DistanceToPunkt(p, db), 1);
            ASSERT_NEAR(da, 0, 1e-8);
            ASSERT_NEAR(db, 0, 1e-8);
        }
    }
}

TEST_F(GXProperties, CircleCrossingsLieOnCircleAndLine)
{
    for (int i = 0; i < kCases; ++i) {
        const CGXEbene e = RandomPlane();
        const CGXKreisbogen k(e, Uniform(0.5, 5), Uniform(0, 7), 0);
        // A line in the plane through a random point near the centre.
        CGXPunkt a, b;
        ASSERT_EQ(e.ToGlobal(CGXPunkt(Uniform(-3, 3), Uniform(-3, 3), 0), a), 1);
        ASSERT_EQ(e.ToGlobal(CGXPunkt(Uniform(-3, 3), Uniform(-3, 3), 0), b), 1);
        const CGXGerade g = CGXGerade::CGXGeradeFromPunkte(a, b);
        CGXPunkt out[2];
        const int n = k.CrossGerade(g, out);
        for (int j = 0; j < n; ++j) {
            double t;
            ASSERT_NEAR(out[j].Distance(k.GetOrigin()), k.GetRadius(), 1e-6);
            ASSERT_EQ(g.IsOnGerade(out[j], t, 0), 1);
        }
    }
}

TEST_F(GXProperties, PolygonAreaAndCentroidFollowThePlane)
{
    for (int i = 0; i < kCases / 4; ++i) {
        // A random convex polygon: points on a circle at increasing angles.
        const int n = 3 + i % 8;
        std::vector<double> angles;
        for (int j = 0; j < n; ++j)
            angles.push_back(Uniform(0, gx::kTwoPi));
        std::sort(angles.begin(), angles.end());
        std::vector<double> us, vs;
        for (double a : angles) {
            us.push_back(3 * std::cos(a));
            vs.push_back(3 * std::sin(a));
        }
        const CGXEbene e = RandomPlane();
        const CGXVieleck local = CGXVieleck::CGXVieleckFromUV(e, us.data(), vs.data(), n);
        if (!local.IsValid())
            continue;  // two angles too close together
        std::vector<CGXPunkt> global;
        for (int j = 0; j < local.VertexCount(); ++j)
            global.push_back(local.GetEckpunkt(j));
        const CGXVieleck again = CGXVieleck::CGXVieleckFromPunkte(CGXEbene::CGXEbeneFromPunkte(global[1], global[2], global[0]), global);
        ASSERT_TRUE(again.IsValid());
        ASSERT_NEAR(again.SignedArea(), local.SignedArea(), 1e-9) << "the area does not depend on the frame";
        const std::optional<CGXPunkt> c = local.GetSchwerpunkt();
        ASSERT_TRUE(c);
        ASSERT_EQ(local.IsInside(*c), 1) << "a convex polygon holds its centroid";
    }
}

}  // namespace
