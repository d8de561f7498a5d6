// Filled triangles in 2D and swept cylinders in 3D, the parts the symbols are built from.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "painter/sketch_painter.h"

void CSketchPainter::DrawTriangle(CPlotvia2D* c, XY apex, double angleDeg, double l, double b)
{
    if (!c)
        return;
    const double a = angleDeg * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
    const XY back(apex.x - l * ca, apex.y - l * sa), half(b / 2 * sa, -b / 2 * ca);
    DrawPolygon(c, {apex, XY(back.x + half.x, back.y + half.y), XY(back.x - half.x, back.y - half.y)});
}

void CSketchPainter::DrawCylinder3D(CPlotvia3D* c, XYZ p1, XYZ p2, float diameter, int segments)
{
    if (!c || diameter == 0 || !std::isfinite(diameter))
        return;
    const int n = std::min(cur_.sectionSign == 0 ? segments / 2 : segments, kMaxPolygonPoints);
    if (n < 3)
        return; // no circle to sweep
    const double r = std::fabs(diameter) / 2;
    std::vector<float> section;
    section.reserve(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        section.push_back(static_cast<float>(r * std::cos(t))), section.push_back(static_cast<float>(r * std::sin(t)));
    }
    int h = c->CreateObject(n, section.data());
    if (h == 0)
        return;
    if (cur_.sectionSign == 0)
        h = -h;
    const float from[3] = {float(p1.x), float(p1.y), float(p1.z)}, to[3] = {float(p2.x), float(p2.y), float(p2.z)};
    c->SweepSection(from, to, h, h, 0.0f);
}

void CSketchPainter::DrawCylinder3DDefault(CPlotvia3D* c, XYZ from, XYZ to, double diameter)
{
    DrawCylinder3D(c, from, to, static_cast<float>(diameter), 28);
}
