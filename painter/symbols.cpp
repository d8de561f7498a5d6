// Symbols of structural drawings in 2D and 3D: the hinged support, the bolt set with its washers and nut,
// and the face of coloured circles.
#include <cmath>

#include "geometry/gx_tolerance.h"
#include "painter/poly_field.h"
#include "painter/sketch_colors.h"
#include "painter/solids.h"
#include "painter/symbols.h"

namespace symbols {

void DrawHingeSymbol(CSketchPainter& painter, CPlotvia2D* c, XY at, double s)
{
    if (!c)
        return;
    painter.SaveAttributes();
    painter.SetAttributes(c, 0, 0, 0, 0);
    painter.DrawCircle(c, at.x, at.y, 0.2 * s);
    solids::DrawTriangle(painter, c, XY(at.x, at.y - 0.12 * s), 90, 0.75 * s, 0.75 * s);
    painter.RestoreAttributes(c);
}

void DrawHingeSymbol3D(CSketchPainter& painter, CPlotvia3D* c, XY at, double z1, double z2, double s)
{
    if (!c)
        return;
    painter.SaveAttributes();
    painter.SetColourAndKind3D(c, 0, 0);
    solids::DrawCylinder3D(painter, c, XYZ(at.x, at.y, z1), XYZ(at.x, at.y, z2), static_cast<float>(0.2 * s), 28);
    DrawPyramid3D(painter, c, XYZ(at.x, at.y - 0.12 * s, z1), 0.75 * s);
    DrawPyramid3D(painter, c, XYZ(at.x, at.y - 0.12 * s, z2), 0.75 * s);
    painter.RestoreAttributes3D(c);
}

void DrawBoltSet(CSketchPainter& painter, CPlotvia2D* c, int size, bool variant, XY A, XY B, double drawnDiameter)
{
    const std::optional<BoltSetSize> row = BoltSetRow(size, variant);
    if (!c || !row)
        return;
    const double f = drawnDiameter > 0 ? drawnDiameter / row->d : 1.0;
    const double d = row->d * f, k = row->k * f, m = row->m * f, s = row->s * f, e = row->e * f, t = row->t * f,
                 w = row->w * f;
    const double L = Hypot(B.x - A.x, B.y - A.y);
    // In the bolt's own frame: x along the axis from A towards B, y across it.
    const auto rect = [](double xa, double xb, double half) {
        return XYVector{XY(xa, -half), XY(xa, half), XY(xb, half), XY(xb, -half)};
    };
    std::vector<XYVector> parts = {
        rect(-(w + k), -w, s / 2),
        {XY(-w, -d / 2), XY(-w, d / 2), XY(L + t + m + t / 2, d / 2), XY(L + m + 2 * t, d / 2 - t / 4),
         XY(L + m + 2 * t, -(d / 2 - t / 4)), XY(L + t + m + t / 2, -d / 2)},
        rect(L, L + t, e / 2),
        rect(L + t, L + t + m, s / 2),
        rect(-w, 0, e / 2), // of no width without a head-side washer, and still drawn
    };
    const double angle = DirectionAngle(A.x, A.y, B.x, B.y);
    painter.SaveAttributes();
    painter.SetAttributes(c, 0, 0, g_rgbFixed[20], 0);
    for (XYVector& part : parts) {
        RotateTranslateXYVector(part, angle, A.x, A.y);
        painter.DrawPolygon(c, part);
    }
    painter.RestoreAttributes(c);
}

void DrawBoltSet3D(CSketchPainter& painter, CPlotvia3D* c, int size, bool variant, XYZ A, XYZ B, double drawnDiameter)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    CPolyField bolt(c, cur.colour, true);
    if (bolt.MakeBoltSet(size, variant, A, B, drawnDiameter) > 0)
        bolt.Draw(nullptr, false, false);
}

namespace {

// The face's circles: centre offsets and diameters in units of its size, colours.
struct FacePart
{
    double dx, dy, diameter;
    int colour;
};
constexpr FacePart kFace[7] = {
    {-0.34, 0.34, 0.45, 0},         {0.34, 0.34, 0.45, 0},          {0, 0, 1, 0x3CA0FC},
    {0, -0.1, 0.6, 0x4040C0},       {0, 0.07, 0.7, 0x3CA0FC},       {-0.24, 0.2, 0.2, 0xC04040},
    {0.24, 0.2, 0.2, 0xC04040},
};

} // namespace

void DrawFaceSymbol(CPlotvia2D* c, double x, double y, double size, bool begin, bool finish)
{
    if (!c)
        return;
    CSketchPainter p;
    if (begin)
        c->BeginDrawing();
    for (const FacePart& f : kFace) {
        p.SetAttributes(c, f.colour, 0, f.colour, 0);
        p.DrawCircle(c, x + f.dx * size, y + f.dy * size, static_cast<float>(f.diameter * size));
    }
    if (finish) {
        c->Redraw();
        c->SetViewExtents(0, 0, 0, 0);
    }
}

void DrawFaceSymbol3D(CSketchPainter& painter, CPlotvia3D* c, XYZ centre, double size, bool begin, bool finish)
{
    if (!c)
        return;
    if (begin) {
        c->SetOptions(false, true, true);
        c->SetBackColor(g_rgbFixed[15]);
    }
    // Each part a disc along z, the later ones standing a little further out so that they stay in front.
    const double z0 = centre.z;
    const double ends[7][2] = {{0.337 * size, z0 + 0.003 * size}, {0.337 * size, z0 + 0.003 * size},
                               {z0, 0.34 * size},                 {0.343 * size, z0 - 0.003 * size},
                               {0.346 * size, z0 - 0.006 * size}, {0.349 * size, z0 - 0.009 * size},
                               {0.349 * size, z0 - 0.009 * size}};
    painter.SaveAttributes();
    for (int i = 0; i < 7; ++i) {
        const FacePart& f = kFace[i];
        painter.SetColour3D(c, f.colour, false);
        const double x = centre.x + f.dx * size, y = centre.y + f.dy * size;
        solids::DrawCylinder3D(painter, c, XYZ(x, y, ends[i][0]), XYZ(x, y, ends[i][1]),
                               static_cast<float>(f.diameter * size), 28);
    }
    painter.RestoreAttributes3D(c);
    if (finish)
        c->Clear();
}

void DrawDirectionSymbol(CSketchPainter& painter, CPlotvia2D* c, XY at, int kind, double angleDeg,
                         const std::string& text)
{
    CSketchAttributes& cur = painter.Current();
    if (!c || kind == 0)
        return;
    const double size = cur.symbolSize > 0 ? cur.symbolSize : cur.textHeight;
    const double k = kind == 1 ? 0.0 : kind == 2 ? -1.0 : 1.0;
    const double a = angleDeg * gx::kPi / 180.0;
    const double dx = -std::cos(a) * size, dy = -std::sin(a) * size;
    c->SetAttributes(cur.symbolColour, 0, 0, false);
    c->DrawSymbol(at.x, at.y, dx, dy, -1.0, k, 0.0, true);
    c->SetAttributes(0, 0, 3, false);
    c->DrawSymbol(at.x, at.y, dx, dy, -1.0, k, 0.0, true);
    if (!text.empty()) {
        const double w = c->GetTextWidth(cur.textHeight, text);
        painter.WriteText(c, XY(at.x - w / 2, at.y - 1.8 * dy - cur.textHeight), text, 0);
    }
}

void DrawPyramid3D(CSketchPainter& painter, CPlotvia3D* c, XYZ apex, double d)
{
    const double y = apex.y - d, h = d / 2;
    const XYZ b1(apex.x - h, y, apex.z - h), b2(apex.x + h, y, apex.z - h), b3(apex.x + h, y, apex.z + h),
        b4(apex.x - h, y, apex.z + h);
    painter.DrawPolygonList3D(c, {{apex, b1, b2}, {apex, b2, b3}, {apex, b3, b4}, {apex, b4, b1}, {b1, b4, b3, b2}});
}

} // namespace symbols
