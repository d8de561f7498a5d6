// The flat roof in 2D (front view with walls, snow and drift; top view with the gust pressure and the
// single component) and in 3D (slab with its eaves form, brick walls, area loads).
#include <algorithm>
#include <cmath>

#include "base/units.h"
#include "host/last_data.h"
#include "host/position_codes.h"
#include "painter/dimensioning.h"
#include "painter/load_figures.h"
#include "painter/masonry.h"
#include "painter/poly_field.h"
#include "painter/sketch_colors.h"
#include "painter/sketch_painter.h"
#include "sketches/load_sketches.h"
#include "sketches/sketch_frame.h"
#include "sketches/sketch_menu.h"
#include "sketches/sketch_outlines.h"

namespace {

// The dimension rows of the single component in the plan from lo to hi: how many it lays right of the
// plan (below the length's row) and above it.
struct ComponentRows
{
    int right = 0, above = 0;
};

ComponentRows RowsOfComponent(const CLastData::CEinzelBtl& e)
{
    if (!e.Calc)
        return {};
    const FlatRoofMember member = ComponentAs<FlatRoofMember>(e.Dir);
    if (member == FlatRoofMember::AcrossLength)
        return {3, 0};
    if (member == FlatRoofMember::AlongLength)
        return {0, 3};
    return {3, 3};
}

// The single component in the plan from lo to hi: the component, its dashed influence band, both cut
// at the plan's edges, and the dimension lines of its distances and widths (always drawn), each on a
// row of its own: right of the plan beyond the length's row, above `aboveY` (the plan's top or higher), `step`
// apart.
void DrawSingleComponent(CSketchPainter& p, CPlotvia2D* c, const CLastData::CEinzelBtl& e, XY lo, XY hi, double step,
                         double aboveY)
{
    const double dist1 = MetresToCentimetres(e.Dist1.GetValue()), dist2 = MetresToCentimetres(e.Dist2.GetValue());
    const double e1 = MetresToCentimetres(e.WidthE1.GetValue()), e2 = MetresToCentimetres(e.WidthE2.GetValue());
    const double e3 = MetresToCentimetres(e.WidthE3.GetValue()), e4 = MetresToCentimetres(e.WidthE4.GetValue());
    auto clamped = [&](XY a) { return XY(std::clamp(a.x, lo.x, hi.x), std::clamp(a.y, lo.y, hi.y)); };
    auto rects = [&](XY c1, XY c2, XY b1, XY b2) {
        p.SetAttributes(c, 0x000000, 0, 0x000000, 0);
        p.DrawRect(c, clamped(c1), clamped(c2));
        p.SetAttributes(c, 0x000000, 2, 0x000000, 3);
        p.DrawRect(c, clamped(b1), clamped(b2));
    };
    // Row k right of the plan (the length's is row 1) or above it (row 1 the first).
    auto right = [&](int k, double y1, double y2, double metres, int id) {
        const double x = hi.x + k * step;
        DrawDimensionBeside(p, c, XY(x, y1), XY(x, y2), MetresText(metres), id, XY(1, 0));
    };
    auto above = [&](int k, double x1, double x2, double metres, int id) {
        const double y = aboveY + k * step;
        DrawDimensionBeside(p, c, XY(x1, y), XY(x2, y), MetresText(metres), id, XY(0, 1));
    };
    const FlatRoofMember member = ComponentAs<FlatRoofMember>(e.Dir);
    if (member == FlatRoofMember::AcrossLength) {
        const double w = 0.5 * std::max(20.0, 0.02 * (hi.y - lo.y)), y0 = lo.y + dist1;
        rects(XY(lo.x, y0 - w), XY(hi.x, y0 + w), XY(lo.x, y0 - e1), XY(hi.x, y0 + e2));
        right(2, lo.y, y0, e.Dist1.GetValue(), kIdDist1);
        right(3, y0 - e1, y0, e.WidthE1.GetValue(), kIdWidthE1);
        right(4, y0, y0 + e2, e.WidthE2.GetValue(), kIdWidthE2);
    } else if (member == FlatRoofMember::AlongLength) {
        const double w = 0.5 * std::max(20.0, 0.02 * (hi.x - lo.x)), x0 = lo.x + dist1;
        rects(XY(x0 - w, lo.y), XY(x0 + w, hi.y), XY(x0 - e1, lo.y), XY(x0 + e2, hi.y));
        above(1, lo.x, x0, e.Dist1.GetValue(), kIdDist1);
        above(2, x0 - e1, x0, e.WidthE1.GetValue(), kIdWidthE1);
        above(3, x0, x0 + e2, e.WidthE2.GetValue(), kIdWidthE2);
    } else {
        const double w = 0.5 * std::max(20.0, 0.02 * (hi.y - lo.y)), x0 = lo.x + dist1, y0 = lo.y + dist2;
        rects(XY(x0 - w, y0 - w), XY(x0 + w, y0 + w), XY(x0 - e1, y0 - e3), XY(x0 + e2, y0 + e4));
        right(2, lo.y, y0, e.Dist2.GetValue(), kIdDist2);
        right(3, y0 - e3, y0, e.WidthE3.GetValue(), kIdWidthE3);
        right(4, y0, y0 + e4, e.WidthE4.GetValue(), kIdWidthE4);
        above(1, lo.x, x0, e.Dist1.GetValue(), kIdDist1);
        above(2, x0 - e1, x0, e.WidthE1.GetValue(), kIdWidthE1);
        above(3, x0, x0 + e2, e.WidthE2.GetValue(), kIdWidthE2);
    }
}

std::string FlatRoofCaption(const FlatRoofSketchData& d)
{
    const char* variant = d.isSharp      ? " mit scharfkantiger Traufe"
                          : d.isParapet  ? " mit Attika"
                          : d.isRounded  ? " mit abgerundetem Traufbereich"
                          : d.isChamfered ? " mit abgeschrägtem Traufbereich"
                                          : "";
    return SketchText("Flachdach") + (*variant ? SketchText(variant) : std::string());
}

void FillFlatRoof(const CLastData& data, FlatRoofSketchData& d, FlatRoofOutline& o)
{
    GetFlatRoofSketchData(data, d);
    BuildFlatRoofOutline(o, d, data.m_steu.lasten2d != 0);
}

XYVector Rect(double x1, double y1, double x2, double y2)
{
    return {XY(x1, y1), XY(x1, y2), XY(x2, y2), XY(x2, y1)};
}

// Where the front view's dimensions and the top view's stand, for a text size t: each on a row of its own,
// `step` apart, the first a row's step from the building.
struct FlatRoofRows
{
    double step = 0;
    int left = 0, right = 0, above = 0;  // rows left of the front view, right of and above the top view
    double aboveY = 0;                   // the rows above the top view count from there
    bool below = false;                  // the width's row below the front view
};

// How far the front view's loads are lifted clear of the labels of the rounded eaves' radius.
double LoadLift(const CLastData& data, const FlatRoofSketchData& d, const XY* P, double tRows, double t)
{
    return data.m_steu.bemassung2d && d.isRounded ? std::max(0.0, P[28].y + DimensionLabelRoom(tRows) + 0.25 * t - P[32].y)
                                                  : 0.0;
}

// The top of the front view's loads with their labels.
double LoadsTop(const FlatRoofSketchData& d, const XY* P, double lift, double t)
{
    const double room = loadfigures::LoadLabelRoom(t);
    return (d.showDrift ? P[34].y + room : P[32].y) + lift + d.loadSize + room;
}

FlatRoofRows RowsOfFlatRoof(const CLastData& data, const FlatRoofSketchData& d, const XY* P, double t)
{
    FlatRoofRows r;
    r.step = DimensionRowStep(t, d.dimOffset);
    const bool dims = data.m_steu.bemassung2d != 0;
    r.below = dims;
    r.left = dims ? (d.isParapet ? 2 : 1) : 0;
    const ComponentRows component = d.showTopView ? RowsOfComponent(data.m_einzelBtl) : ComponentRows{};
    r.right = d.showTopView ? std::max(dims ? 1 : 0, component.right ? 1 + component.right : 0) : 0;
    r.above = component.above;
    // The snow's label runs from the left eaves and may reach past the front view towards the plan:
    // the component's rows above the plan begin over it, never through it.
    r.aboveY = P[38].y;
    if (r.above && data.m_steu.lasten2d)
        r.aboveY = std::max(r.aboveY, LoadsTop(d, P, LoadLift(data, d, P, t, t), t));
    return r;
}

// The frame lower-upper widened for the rows and their labels.
void WidenForRows(const FlatRoofRows& r, const XY* P, double t, XY& lower, XY& upper)
{
    const double room = DimensionLabelRoom(t);
    if (r.below)
        lower.y = std::min(lower.y, P[16].y - r.step - room);
    if (r.left)
        lower.x = std::min(lower.x, P[0].x - r.left * r.step - room);
    if (r.right)
        upper.x = std::max(upper.x, P[38].x + r.right * r.step + room);
    if (r.above)
        upper.y = std::max(upper.y, r.aboveY + r.above * r.step + room);
}

void DrawFlatRoof2D(CLastData& data, FlatRoofSketchData& d, const FlatRoofOutline& o, CPlotvia2D* c, CSketchPainter& p)
{
    const XY* P = o.p;
    const CLastData::CSteu& steu = data.m_steu;
    XY lower = P[47], upper = P[48];
    const double tRows = SettledTextSize(c, lower, upper, steu.schriftgrad2d, [&](double t, XY& lo, XY& hi) {
        WidenForRows(RowsOfFlatRoof(data, d, P, t), P, t, lo, hi);
    });
    const FlatRoofRows rows = RowsOfFlatRoof(data, d, P, tRows);
    WidenForRows(rows, P, tRows, lower, upper);
    const double t = BeginSketch2D(p, c, lower, upper, steu.schriftgrad2d);
    // A load's label may stand over its band: the drift keeps a row free above the snow, the captions
    // one above the loads. The loads stand clear of the labels of the rounded eaves' radius.
    const double room = steu.lasten2d ? loadfigures::LoadLabelRoom(t) : 0.0;
    const double lift = LoadLift(data, d, P, tRows, t);
    const XY snow1(P[32].x, P[32].y + lift), snow2(P[33].x, P[33].y + lift);
    const XY drift1(P[34].x, P[34].y + room + lift), drift2(P[35].x, P[35].y + room + lift);
    double captionY = P[45].y + lift;
    if (steu.lasten2d)
        captionY = std::max(captionY, LoadsTop(d, P, lift, t) + 0.25 * t);
    if (rows.above)
        captionY = std::max(captionY, rows.aboveY + rows.above * rows.step + DimensionLabelRoom(tRows) + 0.25 * t);
    AddSketchMenuItems2D(c, steu, kLoadSketchMenu);

    p.SetAttributes(c, 0x000000, 0, d.lineColour1, 0);
    p.DrawPolygon(c, o.outlinePolygon);
    if (d.showWalls) {
        masonry::DrawMasonryRect(p, c, P[16], P[14], d.tableColour3, d.fillColour1, 0x000000, d.brickHeight, -1);
        masonry::DrawMasonryRect(p, c, P[12], P[10], d.tableColour3, d.fillColour1, 0x000000, d.brickHeight, -1);
    }
    if (steu.bemassung2d) {
        const double yWidth = P[16].y - rows.step, xHeight = P[0].x - rows.step;
        DrawDimensionBeside(p, c, XY(P[16].x, yWidth), XY(P[11].x, yWidth), d.lblWidth, kIdWidth, XY(0, -1));
        DrawDimensionBeside(p, c, XY(xHeight, P[16].y), XY(xHeight, P[2].y), d.lblHeight, kIdHeight, XY(-1, 0));
        // The parapet is short: its row lies beyond the height's, so that its label may reach past it.
        if (d.isParapet) {
            const double x = P[0].x - 2 * rows.step;
            DrawDimensionBeside(p, c, XY(x, P[2].y), XY(x, P[3].y), d.lblParapet, kIdParapet, XY(-1, 0));
        }
        if (d.isRounded) {
            DrawDimensionBeside(p, c, P[28], P[29], d.lblRadius, kIdRadius, XY(0, 1));
            DrawDimensionBeside(p, c, P[30], P[31], d.lblRadius, kIdRadius, XY(0, 1));
        }
    }
    if (steu.lasten2d) {
        // From the left eaves: centred, a label wider than the roof would reach over the dimensions at the
        // left.
        loadfigures::DrawLineLoad(p, c, {.from = snow1, .to = snow2, .reference = d.maxLoad, .size = d.loadSize,
                                  .q1 = d.sk, .q2 = d.sk, .angle = 2 * M_PI, .id = kIdSnow, .text1 = d.lblSnow,
                                  .labels = LoadLabels::BesideFromStart});
        if (d.showDrift)
            loadfigures::DrawLineLoad(p, c, {.from = drift1, .to = drift2, .reference = 1.0, .size = d.loadSize,
                                      .q1 = d.driftAtLeft ? 1.0 : 0.0, .q2 = d.driftAtLeft ? 0.0 : 1.0, .id = kIdDrift,
                                      .text1 = d.lblDrift, .labels = kBeside});
    }
    if (d.showTopView) {
        p.SetAttributes(c, 0x000000, 0, 0xC0C0C0, 0);
        p.DrawRect(c, P[37], P[38]);
        if (d.isParapet)
            p.SetAttributes(c, 0x000000, 0, 0xC0C0C0, 0);
        else
            p.SetAttributes(c, 0x808080, 2, 0xC0C0C0, 0);
        if (d.isParapet || d.isRounded || d.isChamfered)
            p.DrawRect(c, P[39], P[40]);
        if (data.m_einzelBtl.Calc)
            DrawSingleComponent(p, c, data.m_einzelBtl, P[37], P[38], rows.step, rows.aboveY);
        if (steu.bemassung2d) {
            const double x = P[38].x + rows.step;
            DrawDimensionBeside(p, c, XY(x, P[37].y), XY(x, P[38].y), d.lblLength, kIdLength, XY(1, 0));
        }
        if (steu.lasten2d)
            loadfigures::DrawLineLoad(p, c, {.from = P[43], .to = P[44], .reference = d.maxLoad, .size = d.loadSize,
                                      .q1 = d.q, .q2 = d.q, .angle = M_PI, .id = kIdGust, .text1 = d.lblGust,
                                      .labels = kBeside});
        DrawViewCaptions(p, c, XY(P[45].x, captionY), "Frontansicht", XY(P[46].x, captionY), "Draufsicht");
    }
    FinishSketch2D(p, c, FlatRoofCaption(d));
}


void DrawFlatRoof3D(CLastData& data, FlatRoofSketchData& d, const FlatRoofOutline& o, CPlotvia3D* c3, CSketchPainter& p)
{
    const XY* P = o.p;
    const CLastData::CSteu& steu = data.m_steu;
    // The 3D text takes its size from the 2D frame of the same building, so both views letter alike.
    BeginSketch3D(p, data.m_p2DGraph, c3, P[47], P[48], steu.schriftgrad3d);
    AddSketchMenuItems3D(c3, steu, kLoadSketchMenu);
    // Built over the plan with z up, set upright for the view by PlanToView.

    const double w = d.width / 2, l = d.length / 2;
    const double zSlabTop = d.isParapet ? -d.parapetHeight : 0.0;
    const double zSlabBottom = zSlabTop - d.slabThickness;
    const double zEaves = zSlabTop - d.chamferDrop;
    const double zGround = zSlabTop - d.height;
    const double zSnow = d.dimOffset, zDrift = d.dimOffset + 1.5 * d.loadSize;
    const double t3 = d.isRounded ? d.radius : d.wallThicknessR;
    const XYVector plan = Rect(-w, -l, w, l);
    auto inner = [&](double grow) { return Rect(-w + t3 - grow, -l + t3 - grow, w - t3 + grow, l - t3 + grow); };
    auto vertical = [](double z) { return XYZ(0, 0, z); };

    CPolyField work(c3, static_cast<int>(0xFEFFFFFF), true);
    CPolyField roof(c3, d.lineColour1, true);
    auto bar = [&](double z1, double z2, const XYVector& o1, const XYVector& o2) {
        work = CPolyField(c3, static_cast<int>(0xFEFFFFFF), true);
        work.MakeBar(vertical(z1), vertical(z2), o1, o2);
        roof.Append(work);
    };
    if (d.isSharp) {
        bar(zSlabBottom, zSlabTop, plan, plan);
    } else if (d.isParapet) {
        // The ring closes through a slit between its outer and inner corners.
        const XYVector ring = {XY(-w, -l),          XY(-w, l),         XY(w, l),          XY(w, -l),
                               XY(w - t3, -l + t3), XY(w - t3, l - t3), XY(-w + t3, l - t3), XY(-w + t3, -l + t3),
                               XY(w - t3, -l + t3), XY(w, -l)};
        bar(zSlabTop, 0.0, ring, ring);
        bar(zSlabBottom, zSlabTop, plan, plan);
    } else if (d.isChamfered) {
        bar(zSlabTop, zEaves, inner(0), plan);
        bar(zSlabBottom, zEaves, plan, plan);
    } else if (d.isRounded) {
        const double step = std::fabs(d.chamferDrop) / 6;
        for (int i = 1; i <= 6; ++i) {
            const double a0 = (i - 1) * 15.0 * M_PI / 180, a1 = i * 15.0 * M_PI / 180;
            const XYVector to = i == 6 ? plan : inner(d.radius * std::sin(a1));
            bar(zSlabTop - (i - 1) * step, i == 6 ? zEaves : zSlabTop - i * step, inner(d.radius * std::sin(a0)), to);
        }
        bar(zSlabBottom, zEaves, plan, plan);
    }
    PlanToView(roof);
    roof.Draw(c3, false, true);

    struct Wall
    {
        XY a, b;
        XYZ axes;
    };
    const Wall walls[] = {{XY(-w, -l), XY(-w + t3, l - t3), XYZ(0, 1, 1)},
                          {XY(-w, l), XY(w - t3, l - t3), XYZ(1, 0, 1)},
                          {XY(w, l), XY(w - t3, -l + t3), XYZ(0, 1, 1)},
                          {XY(w, -l), XY(-w + t3, -l + t3), XYZ(1, 0, 1)}};
    for (const Wall& wall : walls)
        DrawPlanWall3D(p, c3, wall.a, wall.b, zSlabBottom, zGround, d.tableColour3, d.fillColour1, d.brickHeight,
                       wall.axes);
    auto box = [&](XYZ a, XYZ b, const std::string& label) {
        dimensioning::DrawBox3D(p, c3, PlanToView(a), PlanToView(b), label);
    };
    auto area = [&](std::vector<XYZValue> points, double ref, XYZ direction) {
        for (XYZValue& v : points)
            v.point = PlanToView(v.point);
        loadfigures::DrawPolyLoad3D(p, c3, std::move(points), ref, d.loadSize, PlanToView(direction), "", -1.0);
    };

    const double s = d.dimOffset;
    if (steu.bemassung3d) {
        box(XYZ(-w, -l - s, zGround), XYZ(w, -l - s, zGround), d.lblWidth);
        box(XYZ(-w - s, -l, zGround), XYZ(-w - s, l, zGround), d.lblLength);
        box(XYZ(w, -l - s, zSlabTop), XYZ(w, -l - s, zGround), d.lblHeight);
        if (d.isParapet)
            box(XYZ(w, -l - s, 0), XYZ(w, -l - s, zSlabTop), d.lblParapet);
    }
    if (steu.lasten3d) {
        const float sk = static_cast<float>(d.sk), q = static_cast<float>(d.q);
        area({XYZValue(XYZ(-w, -l, zSnow), sk), XYZValue(XYZ(-w, l, zSnow), sk), XYZValue(XYZ(w, l, zSnow), sk),
              XYZValue(XYZ(w, -l, zSnow), sk)},
             d.maxLoad, XYZ(0, 0, -1));
        const double yGust = -l - 2 * s;
        area({XYZValue(XYZ(-w, yGust, 0), q), XYZValue(XYZ(-w, yGust, zGround), q),
              XYZValue(XYZ(w, yGust, zGround), q), XYZValue(XYZ(w, yGust, 0), q)},
             d.maxLoad, XYZ(0, 1, 0));
        if (d.showDrift) {
            const double x1 = -w + std::fabs(P[32].x - P[34].x), x2 = w - std::fabs(P[33].x - P[35].x);
            const float v1 = d.driftAtLeft ? 1.0f : 0.0f, v2 = d.driftAtLeft ? 0.0f : 1.0f;
            area({XYZValue(XYZ(x1, -l, zDrift), v1), XYZValue(XYZ(x1, l, zDrift), v1), XYZValue(XYZ(x2, l, zDrift), v2),
                  XYZValue(XYZ(x2, -l, zDrift), v2)},
                 1.0, XYZ(0, 0, -1));
        }
    }
    p.Clear3D(c3);
}

}  // namespace

void DrawFlatRoofSketch2D(CLastData& data)
{
    DrawLoadSketch<FlatRoofSketchData, FlatRoofOutline>(data, &CLastData::m_p2DGraph, FillFlatRoof, DrawFlatRoof2D);
}

void DrawFlatRoofSketch3D(CLastData& data)
{
    DrawLoadSketch<FlatRoofSketchData, FlatRoofOutline>(data, &CLastData::m_p3DGraph, FillFlatRoof, DrawFlatRoof3D);
}
