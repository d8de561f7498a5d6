// Point records and their helpers: angles, lines, sequence transforms, interpolation, rounding and
// the parabola; every degenerate case answers none.
#include <cmath>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "geometry/point_records.h"

namespace {

TEST(PointRecords, ConstructorsAndConversions)
{
    const XYZ p(1, 2, 3);
    EXPECT_EQ(p.tolerance, 0.0001);
    EXPECT_EQ(XYZ::XYZFromXY(XY(4, 5), 6).z, 6);
    EXPECT_EQ(XYZ::XYZReplaceX(9, p).x, 9);
    EXPECT_EQ(XYZ::XYZReplaceX(9, p).tolerance, 0.0001);
    EXPECT_EQ(XY::XYFromXYZ(p).y, 2);
    const XYZPair d = XYZPair::XYZPairDefault();
    EXPECT_EQ(d.p2.z, 1);
    const XYVector v = MakeXYVector3(XY(1, 0), XY(2, 0), XY(3, 0));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].x, 3);
    EXPECT_EQ(MakeXYVector10(XY(), XY(), XY(), XY(), XY(), XY(), XY(), XY(), XY(), XY(7, 7)).back().x, 7);
    EXPECT_EQ(MakeXYZVector4(p, p, p, XYZ(0, 0, 8))[3].z, 8);
    EXPECT_TRUE(XYVectorToXYZVector({}, 1).empty());
    const XYZVector z = XYVectorToXYZVector(v, 2.5);
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[1].x, 2);
    EXPECT_EQ(z[1].z, 2.5);
}

TEST(PointRecords, FloatArraysAndCorners)
{
    std::vector<float> floats{1, 2, 3, 4, 5};
    XYVector xy;
    EXPECT_EQ(FloatPairsToPoints(&floats, &xy), 2);
    EXPECT_EQ(xy[1].x, 3);
    XYZVector xyz{XYZ(9, 9, 9)};
    EXPECT_EQ(XYZFloatsToPoints(&floats, &xyz), 1);
    EXPECT_EQ(xyz[0].z, 3);
    EXPECT_EQ(xyz[0].tolerance, 0.0001);
    std::vector<float> back{7};
    EXPECT_EQ(XYPointsToFloatArray(xy, &back), 2);
    EXPECT_EQ(back, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(XYZPointToFloatArray(XYZ(1, 2, 3), &back), 1);
    EXPECT_EQ(back, (std::vector<float>{1, 2, 3}));
    XY p;
    GetMidPoint(&p, 0, 0, 2, 4);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    GetMaxCorner(&p, 0, 5, 2, 4);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 5);
    DiffXY(&p, XY(1, 1), XY(4, 0));
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -1);
}

TEST(PointRecords, SlopeAngle)
{
    EXPECT_EQ(SlopeAngle(1e-11, 1), 1.5707963093416042);  // rounds to 0 at 10 decimals: vertical
    EXPECT_EQ(SlopeAngle(1e-9, 1), std::atan(1e9));
    EXPECT_EQ(SlopeAngle(0, -3), gx::kVerticalAngle);
    EXPECT_DOUBLE_EQ(SlopeAngle(1, 1), gx::kPi / 4);
}

TEST(PointRecords, DirectionAngle)
{
    struct Case {
        const char* name;
        double x2, y2;
        double expected;
    } const cases[] = {
        {"east", 1, 0, 0},
        {"north", 0, 1, gx::kVerticalAngle},
        {"west", -1, 0, gx::kPi},
        {"south", 0, -1, gx::kPi + gx::kVerticalAngle},
        {"south-east 1:2", 1, -2, 270 * gx::kDegToRad + std::atan(0.5)},
        {"north-west", -1, 1, gx::kHalfPi + gx::kPi / 4},
        {"coincident", 0, 0, gx::kPi + gx::kVerticalAngle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, c.x2, c.y2), c.expected);
    }
    EXPECT_EQ(DirectionAngle(0, 0, -1, 0), gx::kPi);  // exactly
}

TEST(PointRecords, DomainHolesAnswerNone)
{
    EXPECT_EQ(LegFromHypot(3, 5), 4.0);
    EXPECT_FALSE(LegFromHypot(5, 3));
    EXPECT_EQ(AngleFromAdjacent(0, 1), gx::kVerticalAngle);
    EXPECT_DOUBLE_EQ(*AngleFromAdjacent(1, std::sqrt(2.0)), gx::kPi / 4);
    EXPECT_FALSE(AngleFromAdjacent(2, 1));
    EXPECT_EQ(AngleFromOpposite(1, 1), gx::kVerticalAngle);
    EXPECT_FALSE(AngleFromOpposite(2, 1));
    EXPECT_FALSE(TimesCot(0, 1));
    EXPECT_NEAR(*TimesCot(gx::kPi / 4, 2), 2, 1e-15);
    EXPECT_FALSE(HypotFromOpposite(0, 1));
    EXPECT_NEAR(HypotFromAdjacent(gx::kPi / 4, 1), std::sqrt(2.0), 1e-15);
    EXPECT_FALSE(DivideByOneMinus(1, 1));
    EXPECT_EQ(DivideByOneMinus(1, 0.5), 2.0);
    EXPECT_FALSE(RoundToMultiple(1, 0));
}

TEST(PointRecords, RoundToMultiple)
{
    struct Case {
        const char* name;
        double a, b, expected;
    } const cases[] = {
        {"above half", 2.6, 1, 3}, {"half stays down", 2.5, 1, 2}, {"negative truncates", -2.6, 1, -2},
        {"quarter", 0.6, 0.25, 0.5}, {"exact", 3, 1.5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundToMultiple(c.a, c.b), c.expected);
    }
    EXPECT_EQ(RoundToDecimals(1.25, 1), 1.3);
    EXPECT_EQ(RoundToDecimals(-1.25, 1), -1.2);
    EXPECT_EQ(RoundToDecimals(7.6, 0), 8);
}

TEST(PointRecords, Lines)
{
    const XYLine d = XYLine::XYLineDefault();
    EXPECT_EQ(d.angle, std::atan(1.0));
    EXPECT_EQ(d.slope, std::sin(std::atan(1.0)) / std::cos(std::atan(1.0)));
    EXPECT_EQ(d.intercept, 0);

    const std::optional<XY> x = IntersectXYLines(XYLine(0, 0, 1, 1), XYLine(0, 1, 1, 0));
    ASSERT_TRUE(x);
    EXPECT_DOUBLE_EQ(x->x, 0.5);
    EXPECT_DOUBLE_EQ(x->y, 0.5);
    EXPECT_FALSE(IntersectXYLines(XYLine(0, 0, 1, 1), XYLine(0, 1, 1, 2))) << "parallel lines";
    EXPECT_FALSE(XYLine(0, 0, 1, 1).IntersectThroughPoints(5, 5, 6, 6));
    const std::optional<XY> t = XYLine(0, 0, 2, 1).IntersectThroughPoints(1, -5, 1, 5);  // a vertical line
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->x, 1, 1e-6);
    EXPECT_NEAR(t->y, 0.5, 1e-6);

    const XYLine h(0, 2, 5, 2);
    EXPECT_FALSE(h.PointAtY(3)) << "a horizontal line has no x for a y";
    EXPECT_EQ(h.PointAtX(7).y, 2);
    EXPECT_DOUBLE_EQ(XYLine(0, 0, 1, 2).PointAtY(4)->x, 2);
    EXPECT_EQ(h.InterceptThrough(1, 5), 5);
    EXPECT_EQ(h.PerpendicularThrough(1, 1).p2.y, 294967296.0) << "capped instead of tan(π/2)";
    const XYLine off = h.ParallelOffset(1.5);
    EXPECT_DOUBLE_EQ(off.p1.y, 3.5);
    EXPECT_DOUBLE_EQ(off.intercept, 3.5);
    const XYLine v(1, 0, 1, 5);
    EXPECT_EQ(v.angle, gx::kVerticalAngle);
    EXPECT_TRUE(std::isfinite(v.slope));
}

TEST(PointRecords, LinesMovedAndRead)
{
    XYLine line = XYLine::XYLineFromPoints(0, 0, 1, 1);
    EXPECT_DOUBLE_EQ(line.GetSlope(), 1.0);
    line.SetEnd(2, 0);
    EXPECT_DOUBLE_EQ(line.GetSlope(), 0.0);
    EXPECT_DOUBLE_EQ(line.GetIntercept(), 0.0);
    EXPECT_EQ(line.GetEnd().x, 2.0);
    EXPECT_FALSE(line.XAtY(1).has_value()) << "a horizontal line has no x for a y";
    line.SetStart(0, 2);
    EXPECT_DOUBLE_EQ(line.GetSlope(), -1.0);
    EXPECT_DOUBLE_EQ(line.GetIntercept(), 2.0);
    EXPECT_DOUBLE_EQ(line.YAtX(0.5), 1.5);
    EXPECT_DOUBLE_EQ(*line.XAtY(0.5), 1.5);
    EXPECT_DOUBLE_EQ(*line.XAtYForSlope(2, 4), 1.0);
    EXPECT_FALSE(line.XAtYForSlope(0, 4).has_value());

    const XYLine moved = line.Offset(1, 1);
    EXPECT_EQ(moved.GetStart().x, 1.0);
    EXPECT_EQ(moved.GetEnd().y, 1.0);
    EXPECT_DOUBLE_EQ(moved.GetSlope(), -1.0);
    EXPECT_DOUBLE_EQ(moved.GetIntercept(), 4.0);
    EXPECT_EQ(line.GetStart().x, 0.0) << "the line itself stays";
}

TEST(PointRecords, ChainPointsByPercent)
{
    XYZChain chain(XYZ(0, 0, 0), XYZ(2, 4, 6));
    struct Case
    {
        double percent;
        XYZ want;
    };
    const Case cases[] = {{50, XYZ(1, 2, 3)}, {0, XYZ(0, 0, 0)}, {100, XYZ(2, 4, 6)}, {-50, XYZ(-1, -2, -3)}};
    for (const Case& c : cases) {
        const XYZ p = chain.GetPointAtPercent(c.percent);
        EXPECT_DOUBLE_EQ(p.x, c.want.x) << c.percent;
        EXPECT_DOUBLE_EQ(p.y, c.want.y) << c.percent;
        EXPECT_DOUBLE_EQ(p.z, c.want.z) << c.percent;
        EXPECT_EQ(p.tolerance, 0.0001);
    }
    chain.SetFirst(XYZ(2, 2, 2));
    chain.SetSecond(XYZ(4, 4, 4));
    EXPECT_EQ(chain.GetFirst().x, 2.0);
    EXPECT_EQ(chain.GetSecond().z, 4.0);
    EXPECT_DOUBLE_EQ(chain.GetPointAtPercent(25).y, 2.5);
}

TEST(PointRecords, SequenceTransforms)
{
    XYVector v{XY(2, 1), XY(0.1, 0.7)};
    const XYVector before = v;
    RotateXYVector(v, 5, 3, 0);
    EXPECT_EQ(std::memcmp(v.data(), before.data(), sizeof(XY) * v.size()), 0) << "angle 0 is bit-identical";
    RotateXYVector(v, 1, 1, gx::kHalfPi);
    EXPECT_NEAR(v[0].x, 1, 1e-15);
    EXPECT_NEAR(v[0].y, 2, 1e-15);

    XYVector w{XY(0, 0)};
    TranslateXYVector(w, 0, 0);
    EXPECT_EQ(w[0].y, 0);
    TranslateXYVector(w, 0, 1e-300);
    EXPECT_EQ(w[0].y, 1e-300);
    XY arr[2] = {XY(1, 1), XY(2, 2)};
    TranslateXYArray(arr, -1, 5, 5);
    EXPECT_EQ(arr[0].x, 1) << "a negative count changes nothing";
    RotateTranslateXYArray(arr, 2, gx::kPi, 10, 0);
    EXPECT_NEAR(arr[1].x, 8, 1e-15);
    EXPECT_NEAR(arr[1].y, -2, 1e-15);
    XYVector s{XY(3, 3)};
    ScaleXYVectorXY(s, 1, 1, 2, 3);
    EXPECT_EQ(s[0].x, 5);
    EXPECT_EQ(s[0].y, 7);
    XYZVector z{XYZ(1, 1, 1)};
    ScaleXYZVector(z, XYZ(0, 0, 1), 2, 2, 5);
    EXPECT_EQ(z[0].z, 1);
    TranslateXYZVector(z, 0, 0, 1);
    EXPECT_EQ(z[0].z, 2);
}

TEST(PointRecords, InterpolateLinear)
{
    const double xs[] = {1, 2, 4}, ys[] = {10, 20, 0};
    struct Case {
        const char* name;
        double x, expected;
    } const cases[] = {
        {"zero gives 0 although ys[0] is not", 0, 0}, {"below the first abscissa", 0.5, 0},
        {"at the first abscissa", 1, 0},             {"inside", 1.5, 15},
        {"second interval", 3, 10},                  {"at the end", 4, 0},
        {"beyond", 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(InterpolateLinear(3, xs, ys, c.x), c.expected);
    }
    EXPECT_EQ(InterpolateLinear(0, xs, ys, 1.5), 0) << "no table";
}

TEST(PointRecords, Parabola)
{
    XYVector out;
    ASSERT_TRUE(AppendParabolaXY(XY(0, 0), 1, 1, 2, 4, 2, out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[1].y, 1, 1e-12);
    EXPECT_NEAR(out[2].y, 4, 1e-12);
    EXPECT_NEAR(ParabolaPointXY(0, 0, 1, 1, 2, 4, 3)->y, 9, 1e-12);
    // The samples always run towards increasing x, even for a parabola given leftwards.
    out.clear();
    ASSERT_TRUE(AppendParabolaXY(XY(0, 0), -1, 1, -2, 4, 2, out));
    EXPECT_GT(out[2].x, out[1].x);
    out.clear();
    EXPECT_FALSE(AppendParabolaXY(XY(0, 0), 1, 1, 0, 4, 2, out)) << "x2 = x0: no parabola y(x)";
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ParabolaPointXY(1e20, 0, 1e20, 1, 3, 2, 1));
}

TEST(PointRecords, SmallHelpers)
{
    EXPECT_EQ(DistanceXY(XY(3, 0), 0, 4), 5);
    EXPECT_NEAR(PolarOffsetXY(1, 1, gx::kHalfPi, 2).y, 3, 1e-15);
    EXPECT_NEAR(UnitNormalXY(90).x, 1, 1e-15);
    EXPECT_NEAR(UnitNormalXYZ(0).y, -1, 1e-15);
    EXPECT_EQ(Hypot(3, 4), 5);
    EXPECT_NEAR(TimesTan(gx::kPi / 4, 2), 2, 1e-15);
    EXPECT_NEAR(TimesSin(gx::kHalfPi, 2), 2, 1e-15);
    EXPECT_NEAR(TimesCos(0, 2), 2, 1e-15);
}

}  // namespace
