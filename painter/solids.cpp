// Filled triangles in 2D; swept cylinders, tubes and bars, lines, grids and lattices in 3D; polygons split
// into triangles by the 3D control.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "geometry/gx_gerade.h"
#include "painter/poly_field.h"
#include "painter/solids.h"

namespace solids {

namespace {

XYZ Lerp(XYZ a, XYZ b, double t) { return XYZ(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)); }

// A section of the control from x, y pairs: its handle, negated for the section sign flag 0; 0 when
// the control refused it.
int Section(CPlotvia3D* c, const std::vector<float>& pairs, unsigned char sectionSign)
{
    const int h = c->CreateObject(static_cast<int>(pairs.size() / 2), pairs.data());
    return sectionSign == 0 ? -h : h;
}

// A circle of n points of radius r as x, y pairs, starting on the x axis.
std::vector<float> Circle(int n, double r)
{
    std::vector<float> f;
    f.reserve(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        f.push_back(static_cast<float>(r * std::cos(t))), f.push_back(static_cast<float>(r * std::sin(t)));
    }
    return f;
}

// The closed rectangle b wide and h high about the origin as x, y pairs.
std::vector<float> Rectangle(double b, double h)
{
    const float x = static_cast<float>(b / 2), y = static_cast<float>(h / 2);
    return {x, y, x, -y, -x, -y, -x, y, x, y};
}

// The pieces of a graded body from p1 towards p2: each piece ends at half the share of the one before
// (50 %, 12.5 %, 1.5625 % ... of the way), at most w of them and none shorter than 1 %; the near size of
// a piece is the far size of the one before, the far size grows with the root of the share.
template <class MakeSection>
void GradedPieces(CPlotvia3D* c, XYZ p1, XYZ p2, double s1, double s2, int w, unsigned char sign, MakeSection section)
{
    double pct = 100, a = s1, f = s2;
    XYZ S = p2;
    const double delta = std::fabs(s1 - s2);
    for (int i = 0; i < w; ++i) {
        pct /= 2;
        if (pct < 1)
            break;
        const XYZ P = Lerp(p1, S, pct / 100);
        const int hA = Section(c, section(a), sign), hF = Section(c, section(f), sign);
        float from[3], to[3];
        ToFloats(P, from), ToFloats(S, to);
        if (hA != 0 && hF != 0)
            c->SweepSection(from, to, hF, hA, 0.0f);
        S = P, a = f, f = std::min(s2, std::sqrt(pct / 100) * delta + s1);
    }
}

} // namespace

void DrawTriangle(CSketchPainter& painter, CPlotvia2D* c, XY apex, double angleDeg, double l, double b)
{
    if (!c)
        return;
    const double a = angleDeg * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
    const XY back(apex.x - l * ca, apex.y - l * sa), half(b / 2 * sa, -b / 2 * ca);
    painter.DrawPolygon(c, {apex, XY(back.x + half.x, back.y + half.y), XY(back.x - half.x, back.y - half.y)});
}

void DrawCylinder3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, float diameter, int segments)
{
    CSketchAttributes& cur = painter.Current();
    if (!c || diameter == 0 || !std::isfinite(diameter))
        return;
    const int n = std::min(cur.sectionSign == 0 ? segments / 2 : segments, kMaxPolygonPoints);
    if (n < 3)
        return; // no circle to sweep
    const int h = Section(c, Circle(n, std::fabs(diameter) / 2), cur.sectionSign);
    if (h == 0)
        return;
    float from[3], to[3];
    ToFloats(p1, from), ToFloats(p2, to);
    c->SweepSection(from, to, h, h, 0.0f);
}

void DrawCylinder3DDefault(CSketchPainter& painter, CPlotvia3D* c, XYZ from, XYZ to, double diameter)
{
    DrawCylinder3D(painter, c, from, to, static_cast<float>(diameter), 28);
}

void DrawGradedTube3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, float d1, float d2, int segments,
                      int pieces)
{
    CSketchAttributes& cur = painter.Current();
    const int n = std::min(cur.sectionSign == 0 ? segments / 2 : segments, kMaxPolygonPoints);
    if (!c || n < 3)
        return;
    GradedPieces(c, p1, p2, std::fabs(d1), std::fabs(d2), pieces, cur.sectionSign,
                 [n](double d) { return Circle(n, d / 2); });
}

void DrawGradedBar3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, float h, float b1, float b2, int pieces)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    GradedPieces(c, p1, p2, std::fabs(b1), std::fabs(b2), pieces, cur.sectionSign,
                 [h](double b) { return Rectangle(b, h); });
}

void DrawGerade3D(CSketchPainter& painter, CPlotvia3D* c, CGXGerade line, double diameter)
{
    if (!c || diameter == 0)
        return;
    const CGXPunkt a = line.GetStart(), b = line.GetEnd();
    if (diameter > 0)
        DrawCylinder3D(painter, c, XYZ(a.x, a.y, a.z), XYZ(b.x, b.y, b.z), static_cast<float>(diameter), 28);
    else
        ::DrawLine3D(c, XYZ(a.x, a.y, a.z), XYZ(b.x, b.y, b.z));
}

void DrawQuadGrid3D(CPlotvia3D* c, XYZ P0, XYZ P1, XYZ P2, XYZ P3, int n)
{
    if (!c || n < 1)
        return;
    n = std::min(n, kMaxPolygonPoints);
    for (int k = 0; k <= n; ++k)
        ::DrawLine3D(c, Lerp(P0, P1, double(k) / n), Lerp(P3, P2, double(k) / n));
    for (int k = 0; k <= n; ++k)
        ::DrawLine3D(c, Lerp(P0, P3, double(k) / n), Lerp(P1, P2, double(k) / n));
}

void DrawLattice3D(CPlotvia3D* c, XYZ O, XYZ D, int n)
{
    if (!c || n < 1)
        return;
    n = std::min(n, kMaxPolygonPoints);
    for (int k = 0; k <= n; ++k) {
        const double t = double(k) / n;
        const XYZ a(O.x, O.y + t * D.y, O.z + t * D.z), b(O.x + t * D.x, O.y, O.z + t * D.z),
            e(O.x + t * D.x, O.y + t * D.y, O.z);
        ::DrawLine3D(c, a, XYZ(a.x + D.x, a.y, a.z));
        ::DrawLine3D(c, b, XYZ(b.x, b.y + D.y, b.z));
        ::DrawLine3D(c, e, XYZ(e.x, e.y, e.z + D.z));
    }
}

void DrawSquareBar3D(CSketchPainter& painter, CPlotvia3D* c, double x, double y, double z1, double z2, double side,
                     bool draw)
{
    if (!draw)
        return;
    const double h = side / 2;
    painter.DrawPrism3D(c, {XY(x - h, y), XY(x + h, y), XY(x + h, y - side), XY(x - h, y - side)}, z1, z2);
}

void SweepSection3D(CPlotvia3D* c, XYZ p1, XYZ p2, int h1, int h2)
{
    SweepSectionPair3D(c, h1, h2 == -1 ? h1 : h2, p1, p2);
}

int TriangulatePolygon(CSketchPainter& /*painter*/, CPlotvia3D* c, XYZVector polygon, std::vector<XYZVector>& triangles)
{
    if (!c || polygon.empty())
        return 0;
    triangles = TriangulateByControl(c, polygon);
    return static_cast<int>(triangles.size());
}

int TriangulatePolygons(CSketchPainter& painter, CPlotvia3D* c, std::vector<XYZVector> polygons,
                        std::vector<XYZVector>& triangles)
{
    if (!c)
        return 0;
    std::vector<XYZVector> all;
    for (const XYZVector& p : polygons) {
        std::vector<XYZVector> some;
        TriangulatePolygon(painter, c, p, some);
        all.insert(all.end(), some.begin(), some.end());
    }
    triangles = std::move(all);
    return static_cast<int>(triangles.size());
}

void DrawTube3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, float d1, float d2, int segments)
{
    CSketchAttributes& cur = painter.Current();
    const int n = std::min(cur.sectionSign == 0 ? segments / 2 : segments, kMaxPolygonPoints);
    if (!c || n < 3)
        return;
    const XYZ lo(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z));
    const XYZ hi(std::max(p1.x, p2.x), std::max(p1.y, p2.y), std::max(p1.z, p2.z));
    const int h1 = Section(c, Circle(n, std::fabs(d1) / 2), cur.sectionSign);
    const int h2 = Section(c, Circle(n, std::fabs(d2) / 2), cur.sectionSign);
    if (h1 == 0 || h2 == 0)
        return;
    float from[3], to[3];
    ToFloats(lo, from), ToFloats(hi, to);
    c->SweepSection(from, to, h2, h1, 0.0f);
}

} // namespace solids
