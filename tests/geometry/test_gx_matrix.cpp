// The transformation matrix: rotations with the snap of tiny values, products, the inverse with
// its singular cases, and persistence.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "geometry/gx_matrix.h"
#include "gx_test_support.h"

namespace {

CGXMatrix Filled(double seed)
{
    CGXMatrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = std::sin(seed + i * 4 + j);
    return m;
}

TEST(GXMatrix, RotationsSnapAndSkip)
{
    CGXMatrix m;
    m.RotateXYZ(gx::kHalfPi, 0, 0);
    const CGXPunkt p = m.TransformPunkt(CGXPunkt(0, 1, 0));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0) << "cos(π/2) ≈ 6e-17 snapped to exactly 0";
    EXPECT_EQ(p.z, 1);

    CGXMatrix same;
    same.RotateXYZ(5e-7, -5e-7, 1e-6);
    EXPECT_EQ(std::memcmp(same.m, CGXMatrix().m, sizeof same.m), 0) << "angles within the tolerance are skipped";

    // Each factor multiplies on the right: a point turns first about z, then about x.
    CGXMatrix zx;
    zx.RotateXYZ(gx::kHalfPi, 0, gx::kHalfPi);
    EXPECT_PUNKT_NEAR(zx.TransformPunkt(CGXPunkt(1, 0, 0)), 0, 0, 1, 0);
}

TEST(GXMatrix, SettersAndProducts)
{
    const CGXMatrix a = Filled(0.3);
    const CGXMatrix i;
    EXPECT_EQ(std::memcmp(a.Multiply(i).m, a.m, sizeof a.m), 0) << "times the identity: bit for bit";
    EXPECT_EQ(std::memcmp(i.Multiply(a).m, a.m, sizeof a.m), 0);
    CGXMatrix s;
    s.SetScale(2, 1e-7, 3);
    EXPECT_EQ(s.m[0][0], 2);
    EXPECT_EQ(s.m[1][1], 1) << "a factor within the tolerance stays 1";
    CGXMatrix t;
    t.Translate(CGXPunkt(1, 2, 3));
    t.Scale(2, 2, 2);
    EXPECT_PUNKT_NEAR(t.TransformPunkt(CGXPunkt(1, 1, 1)), 3, 4, 5, 0);
    CGXMatrix r;
    r.SetRotationZ(gx::kHalfPi);
    EXPECT_PUNKT_NEAR(r.TransformPunkt(CGXPunkt(1, 0, 0)), 0, 1, 0, 0);
    r.SetRotationY(gx::kHalfPi);
    EXPECT_PUNKT_NEAR(r.TransformPunkt(CGXPunkt(0, 0, 1)), 1, 0, 0, 0);
    XYZ pts[2] = {XYZ(1, 0, 0), XYZ(0, 1, 0)};
    RotateXYZArray(pts, 2, 0, 0, gx::kHalfPi);
    EXPECT_EQ(pts[0].y, 1);
    EXPECT_EQ(pts[0].x, 0);
    EXPECT_EQ(pts[1].x, -1);
    EXPECT_EQ(pts[1].tolerance, 0.0001);
}

TEST(GXMatrix, Inverse)
{
    CGXMatrix t, inv;
    t.SetTranslation(1, -2, 3);
    ASSERT_EQ(t.Inverse(inv), 1);
    EXPECT_EQ(inv.m[0][3], -1);
    EXPECT_EQ(inv.m[1][3], 2);
    EXPECT_EQ(inv.m[2][3], -3);

    CGXMatrix r;
    r.RotateXYZ(0.3, -1.1, 2.5);
    ASSERT_EQ(r.Inverse(inv), 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(inv.m[i][j], r.m[j][i], 1e-15) << "a rotation's inverse is its transpose";

    struct Case {
        const char* name;
        CGXMatrix m;
    };
    CGXMatrix zeroRow, zeroAll, rank3, nan;
    zeroRow.m[2][2] = 0;
    for (auto& row : zeroAll.m)
        for (double& v : row)
            v = 0;
    rank3 = Filled(1.0);
    for (int j = 0; j < 4; ++j)
        rank3.m[3][j] = rank3.m[0][j] + rank3.m[1][j];
    nan.m[1][2] = std::nan("");
    const Case singular[] = {{"zero row", zeroRow}, {"all zero", zeroAll}, {"dependent rows", rank3}, {"NaN", nan}};
    for (const Case& c : singular) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.m.Inverse(inv), 0);
    }
}

TEST(GXMatrix, Persistence)
{
    TempBinary f;
    const CGXMatrix a = Filled(2.0);
    ASSERT_EQ(a.WriteToFile(f.get()), 16);
    EXPECT_EQ(f.Size(), 128);
    f.Rewind();
    CGXMatrix b;
    ASSERT_EQ(b.ReadFromFile(f.get()), 16);
    EXPECT_EQ(std::memcmp(a.m, b.m, sizeof a.m), 0);
    EXPECT_EQ(b.ReadFromFile(f.get()), 0) << "the count that was read";
}

}  // namespace
