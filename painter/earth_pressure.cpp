// The earth-pressure sketch: a retaining wall on its toe slab, the soil and groundwater behind it, the
// surcharges on the terrain, in 2D and as swept bodies in 3D.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFontInfo>
#include <QGuiApplication>

#include "base/numtext.h"
#include "base/units.h"
#include "painter/dimensioning.h"
#include "painter/earth_pressure.h"
#include "painter/load_figures.h"
#include "painter/sketch_colors.h"

namespace earthpressure {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Two lines that do not cross keep `fallback`: only a terrain or a wall face parallel to its partner
// could do that, and the sketch then still has every point.
XY Cross(XY a1, XY a2, XY b1, XY b2, XY fallback)
{
    return IntersectXYLines(XYLine(a1.x, a1.y, a2.x, a2.y), XYLine(b1.x, b1.y, b2.x, b2.y)).value_or(fallback);
}

std::string Surcharge(double v) { return FormatReportNumber(v, 2) + " kN/m²"; }

// The height, in the sketch's units, of a text as large as the dialogs write theirs, for the view that
// fits the frame a-b into the control; 0 without an application's font. The view shows the frame
// below the caption band of the sketch (its size as the load sketches write it when none is shown
// yet), within a margin of 4 pixels, and widens it by 3 % on each side and a text line on top.
double DialogTextHeight(CPlotvia2D* c, XY a, XY b, double textHeight)
{
    if (!qGuiApp || !c)
        return 0.0;
    constexpr int kSketchCaptionSize = 25, kViewMargin = 4;
    const double fitted = FittedTextSize(c, a, b, 100.0);
    graph::Caption caption = c->Scene() ? c->Scene()->ShownCaption() : graph::Caption();
    if (caption.text.empty())
        caption = {"Skizze", 0, kSketchCaptionSize};
    const double pixels = c->Height() - graph::CaptionBand(caption) - 2 * kViewMargin;
    const double shown = 1.06 * (fitted + textHeight);
    if (!(fitted > 0.0) || !(pixels > 0.0))
        return 0.0;
    return QFontInfo(QGuiApplication::font()).pixelSize() * shown / pixels;
}

} // namespace

void BuildEarthPressureGeometry(XY O[11], XY D[6], XY L[4], const EarthPressureRecord& wall, double* arrow)
{
    const double H = wall.H, h = wall.h, w = wall.w, beta = wall.beta, t = wall.t;
    double alpha = wall.alpha;
    if (alpha >= kHalfPi || alpha <= -kHalfPi)
        alpha = 0;
    const double ta = std::tan(alpha);
    O[0] = XY(0, 0);
    O[1] = XY(H * ta, H);
    O[2] = XY(O[1].x + t * std::cos(alpha), O[1].y - t * std::sin(alpha));
    O[3] = Cross(O[2], XY(O[2].x - ta, O[2].y - 1), XY(0, t), XY(1, t), XY(O[2].x, t));
    O[4] = XY(std::max(O[2].x, O[3].x) + 0.2 * H, O[3].y);
    O[5] = XY(O[4].x, O[0].y);
    O[6] = XY(std::min(O[0].x, O[1].x) - 0.8 * H, O[0].y);
    O[7] = XY(O[6].x, O[6].y + w);
    O[9] = Cross(O[0], O[1], XY(1, h), XY(-1, h), XY(0, h));
    const XY terrain(O[9].x - 1, O[9].y + std::tan(beta));
    // O6 and O7 coincide for w = 0: the line through them is still the vertical at O6.
    const XY up(O[6].x, O[6].y + 1);
    O[8] = Cross(O[6], up, O[9], terrain, XY(O[6].x, h));
    O[10] = Cross(O[0], O[1], O[7], XY(O[7].x - 1, O[7].y), XY(0, w));
    D[0] = XY(O[6].x - 0.1 * H, O[6].y);
    D[1] = XY(D[0].x, D[0].y + w);
    D[2] = XY(D[0].x - 0.1 * H, D[0].y);
    D[3] = XY(D[2].x, D[2].y + h);
    D[4] = O[9];
    D[5] = XY(O[9].x - 0.1 * H, O[9].y);
    const double top = MaxOfN(3, O[1].y, O[2].y, O[8].y);
    L[0] = XY(O[8].x, top);
    L[1] = XY(O[9].x, top);
    L[2] = XY(O[8].x, top + 0.08 * H + 0.02 * H);
    L[3] = XY(O[9].x, L[2].y);
    if (arrow)
        *arrow = 0.08 * H;
}

void DrawEarthPressure(CSketchPainter& painter, CPlotvia2D* c, const EarthPressureRecord& wall, const int ids[6],
                       bool dimensions, bool loads, double fontScale)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    const double h = wall.h, w = wall.w, beta = wall.beta, g = wall.g, q = wall.q;
    XY O[11], D[6], L[4];
    double s = 0;
    BuildEarthPressureGeometry(O, D, L, wall, &s);
    const XY A = D[2], B(O[4].x, L[3].y + s);
    const double T = painter.DrawFrameAndFit(c, A, B, 4 * fontScale, nullptr, true, true);
    c->BeginDrawing();
    cur.colour = 0xFFFFFF, cur.kind = 4;
    painter.SendAttributes(c);
    c->DrawLine(A.x, A.y, B.x, B.y + T); // keeps the labels on top inside the automatic extents
    c->EndDrawing();
    c->SetAutoExtent(true);
    painter.SetAttributes(c, 0, 0, g_rgbSketch[11], 0);
    painter.DrawPolygon(c, {O[0], O[6], O[8], O[9]});
    painter.SetAttributes(c, 0xC04040, 0, g_rgbFixed[13], 1);
    painter.DrawPolygon(c, {O[0], O[6], O[7], O[10]});
    painter.SetAttributes(c, 0, 0, 0x808080, 0);
    painter.DrawPolygon(c, {O[0], O[1], O[2], O[3], O[4], O[5]});
    if (dimensions) {
        // Each length beside its line (left of it, read upwards), never struck through by it.
        // Named, since the water table's height counts from the foot and not from the terrain.
        dimensioning::DrawDimensionLine(painter, c, D[0].x, D[0].y, D[1].x, D[1].y,
                                        "hW = " + MetresText(CentimetresToMetres(w)), ids[1], 0, 1);
        dimensioning::DrawDimensionLine(painter, c, D[2].x, D[2].y, D[3].x, D[3].y,
                                        "hE = " + MetresText(CentimetresToMetres(h)), ids[0], 0, 1);
        // The slope's label stands in the open above the terrain, beside the wall, at least as large as
        // the dialog writes (the sketch's text shrinks with a small preview); not on the soil.
        const std::string label = FormatReportNumber(beta * 180 / std::numbers::pi, 2) + " °";
        const float shared = cur.textHeight;
        const double size = std::max<double>(shared, DialogTextHeight(c, A, B, T));
        const double gap = 0.4 * size, width = c->GetTextWidth(size, label);
        const double left = D[4].x - gap - width;
        const XY at(left, D[4].y + std::max(0.0, std::tan(beta)) * (D[4].x - left) + gap);
        cur.textHeight = static_cast<float>(size);
        dimensioning::DrawAngleMark(painter, c, {.corner = D[4], .leg = D[5], .angle = -beta, .text = label,
                                    .id = ids[3], .labelAt = at});
        cur.textHeight = shared;
    }
    if (loads) {
        const double r = std::max(g, q);
        loadfigures::DrawLineLoad(painter, c, {.from = L[0], .to = L[1], .reference = r, .size = s, .q1 = g, .q2 = g,
                                  .id = ids[4], .text1 = Surcharge(g), .labels = LoadLabels::BesideBand});
        loadfigures::DrawLineLoad(painter, c, {.from = L[2], .to = L[3], .reference = r, .size = s, .q1 = q, .q2 = q,
                                  .id = ids[5], .text1 = Surcharge(q), .labels = LoadLabels::BesideBand});
    }
    c->EndDrawing();
}

void DrawEarthPressure3D(CSketchPainter& /*painter*/, CPlotvia3D* c, CPlotvia2D* c2, const EarthPressureRecord& wall,
                         bool dimensions, bool loads, double fontScale)
{
    if (!c)
        return;
    const double H = wall.H, h = wall.h, w = wall.w, g = wall.g, q = wall.q;
    CSketchPainter p;
    XY O[11], D[6], L[4];
    double s = 0;
    BuildEarthPressureGeometry(O, D, L, wall, &s);
    const double T = FittedTextSize(c2, D[2], XY(O[4].x, L[3].y + s), 4 * fontScale);
    p.SetTextSize3D(c, static_cast<float>(T), 16);
    p.Set3DOptions(c, false, true, true);
    p.SetBackColor3D(c, -1);
    const struct
    {
        XYVector outline;
        int colour, style;
    } bodies[] = {{{O[10], O[7], O[8], O[9]}, g_rgbSketch[12], 0},
                  {{O[0], O[6], O[7], O[10]}, g_rgbFixed[13], 1},
                  {{O[0], O[1], O[2], O[3], O[4], O[5]}, 0x808080, 0}};
    for (const auto& b : bodies) {
        p.SetAttributes3D(c, b.colour, 0, b.colour, b.style);
        p.DrawPrism3D(c, b.outline, 0, -H);
    }
    if (dimensions) {
        dimensioning::DrawBox3D(p, c, XYZ(D[0].x, D[0].y, 0), XYZ(D[1].x, D[1].y, 0),
                                "hW = " + MetresText(CentimetresToMetres(w)));
        dimensioning::DrawBox3D(p, c, XYZ(D[2].x, D[2].y, 0), XYZ(D[3].x, D[3].y, 0),
                                "hE = " + MetresText(CentimetresToMetres(h)));
    }
    if (loads) {
        const double r = std::max(g, q);
        const auto strip = [&](XY a, XY b, double v) {
            const auto f = static_cast<float>(v);
            loadfigures::DrawPolyLoad3D(p, c, {XYZValue(XYZ(a.x, a.y, 0), f), XYZValue(XYZ(a.x, a.y, -H), f),
                                        XYZValue(XYZ(b.x, b.y, -H), f), XYZValue(XYZ(b.x, b.y, 0), f)}, r, 0.8 * s,
                                        XYZ(0, -1, 0), Surcharge(v), -1);
        };
        strip(L[0], L[1], g);
        strip(L[2], L[3], q);
    }
}

} // namespace earthpressure
