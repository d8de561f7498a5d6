#include "geometry/gx_matrix.h"

#include <algorithm>
#include <utility>

void CGXMatrix::SetIdentity()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
}

CGXMatrix CGXMatrix::Multiply(const CGXMatrix& other) const
{
    CGXMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[i][k] * other.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

int CGXMatrix::Inverse(CGXMatrix& out) const
{
    // Gauss-Jordan elimination with full pivoting on A, the same row operations on B.
    CGXMatrix a = *this, b;
    int perm[4] = {0, 1, 2, 3};
    int flag = 1;
    auto swapRows = [](CGXMatrix& x, int r1, int r2) {
        for (int j = 0; j < 4; ++j)
            std::swap(x.m[r1][j], x.m[r2][j]);
    };
    auto swapCols = [](CGXMatrix& x, int c1, int c2) {
        for (int i = 0; i < 4; ++i)
            std::swap(x.m[i][c1], x.m[i][c2]);
    };
    for (int pos = 0; pos < 4; ++pos) {
        int pr = pos, pc = pos;
        double best = 0;
        for (int r = pos; r < 4; ++r)
            for (int c = pos; c < 4; ++c)
                if (std::fabs(a.m[r][c]) > best) {
                    best = std::fabs(a.m[r][c]);
                    pr = r, pc = c;
                }
        if (pr != pos) {
            swapRows(a, pos, pr);
            swapRows(b, pos, pr);
        }
        if (pc != pos) {
            swapCols(a, pos, pc);
            swapCols(b, pos, pc);
            perm[pos] = pc;
        }
        const double d = a.m[pos][pos];
        if (std::fabs(d) <= gx::kSnap) {
            flag = 0;
        } else {
            for (int j = 0; j < 4; ++j) {
                a.m[pos][j] /= d;
                b.m[pos][j] /= d;
            }
        }
        for (int r = 0; r < 4; ++r) {
            if (r == pos)
                continue;
            const double f = a.m[r][pos];
            for (int j = 0; j < 4; ++j) {
                b.m[r][j] -= f * b.m[pos][j];
                a.m[r][j] -= f * a.m[pos][j];
            }
        }
    }
    for (int pos = 3; pos >= 0; --pos)
        if (perm[pos] != pos) {
            swapRows(b, pos, perm[pos]);
            swapCols(b, pos, perm[pos]);
        }
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(a.m[k][k]) > gx::kSnap))
            flag = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(b.m[i][j]))
                flag = 0;
    out = b;
    return flag;
}

void CGXMatrix::SetRotationX(double angle)
{
    SetIdentity();
    const double c = std::cos(angle), s = std::sin(angle);
    m[1][1] = c, m[1][2] = -s, m[2][1] = s, m[2][2] = c;
}

void CGXMatrix::SetRotationY(double angle)
{
    SetIdentity();
    const double c = std::cos(angle), s = std::sin(angle);
    m[0][0] = c, m[0][2] = s, m[2][0] = -s, m[2][2] = c;
}

void CGXMatrix::SetRotationZ(double angle)
{
    SetIdentity();
    const double c = std::cos(angle), s = std::sin(angle);
    m[0][0] = c, m[0][1] = -s, m[1][0] = s, m[1][1] = c;
}

void CGXMatrix::RotateXYZ(double ax, double ay, double az)
{
    CGXMatrix r;
    if (std::fabs(ax) > gx::kTol) {
        r.SetRotationX(ax);
        *this = Multiply(r);
    }
    if (std::fabs(ay) > gx::kTol) {
        r.SetRotationY(ay);
        *this = Multiply(r);
    }
    if (std::fabs(az) > gx::kTol) {
        r.SetRotationZ(az);
        *this = Multiply(r);
    }
}

void CGXMatrix::SetScale(double a, double b, double c)
{
    SetIdentity();
    if (std::fabs(a) > gx::kTol)
        m[0][0] = a;
    if (std::fabs(b) > gx::kTol)
        m[1][1] = b;
    if (std::fabs(c) > gx::kTol)
        m[2][2] = c;
}

void CGXMatrix::SetTranslation(double a, double b, double c)
{
    SetIdentity();
    m[0][3] = a, m[1][3] = b, m[2][3] = c;
}

void CGXMatrix::Scale(double a, double b, double c)
{
    CGXMatrix s;
    s.SetScale(a, b, c);
    *this = Multiply(s);
}

void CGXMatrix::Translate(double a, double b, double c)
{
    CGXMatrix t;
    t.SetTranslation(a, b, c);
    *this = Multiply(t);
}

int CGXMatrix::ReadFromFile(std::FILE* f)
{
    int count = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (!GXReadDouble(f, m[i][j]))
                return count;
            ++count;
        }
    return count;
}

int CGXMatrix::WriteToFile(std::FILE* f) const
{
    int count = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (!GXWriteDouble(f, m[i][j]))
                return count;
            ++count;
        }
    return count;
}

void RotateXYZArray(XYZ* points, int n, double ax, double ay, double az)
{
    CGXMatrix rx, ry, rz;
    rx.RotateXYZ(ax, 0, 0);
    ry.RotateXYZ(0, ay, 0);
    rz.RotateXYZ(0, 0, az);
    for (int i = 0; i < n; ++i) {
        const CGXPunkt p = rz.TransformPunkt(ry.TransformPunkt(rx.TransformPunkt(PunktFromXYZ(points[i]))));
        points[i] = XYZ::XYZFromPunkt(p);
    }
}
