#include "geometry/gx_flaeche.h"

#include <algorithm>

CGXVieleck::CGXVieleck(const CGXVieleck& o) : CGXFlaeche(GX_VIELECK)
{
    *this = o;
}

CGXVieleck& CGXVieleck::operator=(const CGXVieleck& o)
{
    CopyPlane(o);
    uv = o.uv;
    Validate();
    return *this;
}

void CGXVieleck::SetLocal(const CGXEbene& plane, const CGXPunkt* points, int n)
{
    CopyPlane(plane);
    uv.clear();
    for (int i = 0; i < n; ++i) {
        CGXPunkt local(0, 0, 0);
        (void)ToLocal(points[i], local);  // a degenerate plane leaves (0, 0); Validate refuses it
        uv.push_back(local.x);
        uv.push_back(local.y);
    }
    Validate();
}

CGXVieleck CGXVieleck::CGXVieleckFromPunktArray(const CGXEbene& plane, const CGXPunkt* points, int n)
{
    CGXVieleck v;
    v.SetLocal(plane, points, n);
    return v;
}

CGXVieleck CGXVieleck::CGXVieleckFromPunkte(const CGXEbene& plane, const std::vector<CGXPunkt>& points)
{
    return CGXVieleckFromPunktArray(plane, points.data(), static_cast<int>(points.size()));
}

CGXVieleck CGXVieleck::CGXVieleckFromDPunkte(const CGXEbene& plane, const std::vector<CGXDPunkt>& points)
{
    const std::vector<CGXPunkt> p(points.begin(), points.end());
    return CGXVieleckFromPunkte(plane, p);
}

CGXVieleck CGXVieleck::CGXVieleckFromUV(const CGXEbene& plane, const double* us, const double* vs, int n)
{
    CGXVieleck v;
    v.CopyPlane(plane);
    for (int i = 0; i < n; ++i) {
        v.uv.push_back(us[i]);
        v.uv.push_back(vs[i]);
    }
    v.Validate();
    return v;
}

CGXPunkt CGXVieleck::GetEckpunktLocal(int i) const
{
    const int n = VertexCount();
    if (n == 0)
        return CGXPunkt(0, 0, 0);
    if (i < 0 || i >= n)
        i = 0;
    return CGXPunkt(uv[2 * i], uv[2 * i + 1], 0);
}

CGXPunkt CGXVieleck::GetEckpunkt(int i) const
{
    CGXPunkt p(0, 0, 0);
    if (!ToGlobal(GetEckpunktLocal(i), p))
        return CGXPunkt(0, 0, 0);
    return p;
}

CGXGerade CGXVieleck::LocalEdge(int from, int to) const
{
    return CGXGerade::CGXGeradeFromPunkte(GetEckpunktLocal(from), GetEckpunktLocal(to));
}

double CGXVieleck::SignedArea() const
{
    const int n = VertexCount();
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        s += uv[2 * i] * uv[2 * j + 1] - uv[2 * j] * uv[2 * i + 1];
    }
    return s / 2;
}

int CGXVieleck::Validate()
{
    valid = 0;
    if (IsPlaneDegenerate())
        return 0;
    for (double c : uv)
        if (!std::isfinite(c))
            return 0;
    int n = VertexCount();
    if (n < 3)
        return 0;
    for (int q = 0; q < n;) {
        if (GetEckpunktLocal(q) == GetEckpunktLocal(q + 1 < n ? q + 1 : 0)) {
            uv.erase(uv.begin() + 2 * q, uv.begin() + 2 * q + 2);
            if (--n < 3)
                return 0;
        } else {
            ++q;
        }
    }
    for (int q = 1; q <= n - 1; ++q) {
        const CGXGerade g = LocalEdge(q - 1, q);
        for (int r = q + 1; r <= n; ++r) {
            const CGXGerade g2 = LocalEdge(r - 1, r % n);
            CGXGerade u;
            if (g.UnionCollinear(g2, u) && u.Length() - g.Length() - g2.Length() < -gx::kTol)
                return 0;  // the two edges overlap
            const bool adjacent = r == q + 1 || (q == 1 && r == n);
            CGXPunkt x;
            double t1, t2;
            if (!adjacent && g.IntersectExact(g2, x) && g.IsOnGerade(x, t1, 1) && g2.IsOnGerade(x, t2, 1))
                return 0;  // the two edges cross
        }
    }
    const double a = SignedArea();
    if (!(std::fabs(a) > gx::kTol) || !std::isfinite(a))
        return 0;
    if (a < 0) {
        for (int i = 0; i < n / 2; ++i) {
            std::swap(uv[2 * i], uv[2 * (n - 1 - i)]);
            std::swap(uv[2 * i + 1], uv[2 * (n - 1 - i) + 1]);
        }
        // With huge coordinates the sum in the other order can round differently: it must still be
        // an area.
        if (!(SignedArea() > gx::kTol))
            return 0;
    }
    valid = 1;
    return 1;
}

int CGXVieleck::IsInside2D(double u, double v) const
{
    if (!valid)
        return 0;
    const int n = VertexCount();
    const CGXPunkt p(u, v, 0);
    double t;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        const CGXGerade edge = CGXGerade::CGXGeradeFromPunkte(CGXPunkt(uv[2 * i], uv[2 * i + 1], 0),
                                                             CGXPunkt(uv[2 * j], uv[2 * j + 1], 0));
        if (edge.IsOnGerade(p, t, 1))
            return 1;
    }
    // Winding number in quarter turns, the vertices taken by their quadrant around p.
    auto quadrant = [u, v](double x, double y) {
        if (v >= y)
            return u >= x ? 0 : 1;
        return u < x ? 2 : 3;
    };
    double px = uv[2 * (n - 1)], py = uv[2 * (n - 1) + 1];
    int qp = quadrant(px, py);
    int w = 0;
    for (int i = 0; i < n; ++i) {
        const double cx = uv[2 * i], cy = uv[2 * i + 1];
        const int qc = quadrant(cx, cy);
        switch ((qc - qp + 4) % 4) {
        case 1:
            ++w;
            break;
        case 3:
            --w;
            break;
        case 2: {
            if (!(std::fabs(cy - py) > gx::kTol))
                return 0;
            const double xs = (cx - px) * (v - py) / (cy - py) + px;
            if (u == xs)
                return 1;
            w += (u > xs) == (cy > py) ? -2 : 2;
            break;
        }
        default:
            break;
        }
        px = cx, py = cy, qp = qc;
    }
    return w != 0 && w % 4 == 0;
}

int CGXVieleck::IsInside(const CGXPunkt& p) const
{
    double a, b;
    CGXPunkt local;
    if (!valid || !GetPlaneCoords(p, a, b) || !ToLocal(p, local))
        return 0;
    return IsInside2D(local.x, local.y);
}

int CGXVieleck::IsOnBoundary(const CGXPunkt& p, double* param, int) const
{
    double a, b;
    if (!valid || !GetPlaneCoords(p, a, b))
        return 0;
    const int n = VertexCount();
    for (int i = 0; i < n; ++i) {
        double t;
        if (CGXGerade::CGXGeradeFromPunkte(GetEckpunkt(i), GetEckpunkt(i + 1)).IsOnGerade(p, t, 1)) {
            if (param)
                *param = t;
            return 1;
        }
    }
    return 0;
}

int CGXVieleck::IntersectGerade(const CGXGerade& line, std::vector<CGXPunkt>& points) const
{
    points.clear();
    if (!valid || line.IsDegenerate())
        return 0;
    const int n = VertexCount();
    for (int i = 0; i < n; ++i) {
        const CGXGerade edge = CGXGerade::CGXGeradeFromPunkte(GetEckpunkt(i), GetEckpunkt(i + 1));
        CGXPunkt x;
        double t;
        if (edge.IntersectExact(line, x) && edge.IsOnGerade(x, t, 1))
            points.push_back(x);
    }
    // A line through a vertex meets both of its edges there: keep the point once.
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = points.size(); j-- > i + 1;)
            if (points[j] == points[i])
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(j));
    return static_cast<int>(points.size());
}

std::optional<CGXPunkt> CGXVieleck::GetSchwerpunkt() const
{
    const double a = SignedArea();
    if (!(std::fabs(a) > gx::kTol))
        return std::nullopt;
    const int n = VertexCount();
    double cu = 0, cv = 0;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        const double g = uv[2 * i] * uv[2 * j + 1] - uv[2 * j] * uv[2 * i + 1];
        cu += (uv[2 * i] + uv[2 * j]) * g;
        cv += (uv[2 * i + 1] + uv[2 * j + 1]) * g;
    }
    CGXPunkt c;
    if (!ToGlobal(CGXPunkt(cu / (6 * a), cv / (6 * a), 0), c) || !c.IsFinite())
        return std::nullopt;
    return c;
}

CGXVieleck VieleckFromXYZVector(const XYZVector& v)
{
    if (v.size() < 3)
        return CGXVieleck();
    std::vector<CGXPunkt> points;
    for (const XYZ& p : v)
        points.push_back(PunktFromXYZ(p));
    return CGXVieleck::CGXVieleckFromPunkte(CGXEbene::CGXEbeneFromPunkte(points[0], points[1], points[2]), points);
}
