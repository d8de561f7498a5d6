// The wall under gust pressure: in 2D its masonry front view with width, height and the gust pressure
// ("Frontansicht") and,
// for a rectangular house, the plan with the single component ("Draufsicht"); in 3D the brick walls of
// the house with the gust pressure on the front wall.
#include <algorithm>
#include <cmath>

#include "base/units.h"
#include "host/last_data.h"
#include "host/position_codes.h"
#include "painter/dimensioning.h"
#include "painter/load_figures.h"
#include "painter/masonry.h"
#include "painter/sketch_painter.h"
#include "sketches/load_sketches.h"
#include "sketches/sketch_frame.h"
#include "sketches/sketch_menu.h"
#include "sketches/sketch_outlines.h"

namespace {

void FillWall(const CLastData& data, WallSketchData& d, WallOutline& o)
{
    GetWallSketchData(data, d);
    BuildWallOutline(o, d);
}

void DrawGust(CSketchPainter& p, CPlotvia2D* c, const WallSketchData& d, XY a, XY b)
{
    loadfigures::DrawLineLoad(p, c, {.from = a, .to = b, .reference = d.q2, .size = d.loadSize, .q1 = d.q, .q2 = d.q,
                              .angle = M_PI, .id = kIdGust, .text1 = d.lblGust, .labels = kBeside});
}

// Where the wall's dimensions stand for a text size: each on a row of its own, `step` apart, the first a
// step from the wall or the plan; the gust pressure beyond the rows on its side.
struct WallRows
{
    double step = 0, room = 0;
    int sectionRight = 0;  // a beam's distance and widths right of the section
    int planBelow = 0, planAbove = 0, planLeft = 0;
    bool planRight = false;
};

// The rows a column's distance and widths take in the plan: one for each that is not zero.
int ComponentRowCount(const CLastData::CEinzelBtl& e)
{
    return (e.Dist1.GetValue() != 0) + (e.WidthE1.GetValue() != 0) + (e.WidthE2.GetValue() != 0);
}

WallRows RowsOfWall(const CLastData& data, const WallSketchData& d, double t)
{
    const CLastData::CEinzelBtl& e = data.m_einzelBtl;
    const bool dims = data.m_steu.bemassung2d != 0;
    WallRows r;
    r.step = DimensionRowStep(t, d.dimOffset);
    r.room = DimensionLabelRoom(t);
    if (e.Calc != 0 && ComponentAs<WallMember>(e.Dir) == WallMember::Girt)
        r.sectionRight = 3;
    if (!d.rectangularHouse)
        return r;
    r.planRight = dims;
    r.planBelow = dims ? 1 : 0;
    if (e.Calc != 0 && ComponentAs<WallMember>(e.Dir) == WallMember::Column) {
        const int component = ComponentRowCount(e);
        if (e.Pos == 0)
            r.planBelow += component;
        else if (e.Pos == 1)
            r.planAbove = component;
        else
            r.planLeft = component;
    }
    return r;
}

// The x of the height's row left of the section and of the gust pressure's line beyond it.
double SectionHeightX(const WallRows& r, const XY* P) { return P[1].x - r.step; }
double SectionGustX(const WallRows& r, const XY* P) { return P[1].x - 2 * r.step; }
// The y of the width's row below the front view.
double SectionWidthY(const WallRows& r, const XY* P) { return P[1].y - r.step; }
// The y of the gust pressure's line below the plan, beyond the rows and their labels there.
double PlanGustY(const WallRows& r, const XY* P, double t)
{
    return r.planBelow ? P[13].y - r.planBelow * r.step - r.room - 0.25 * t : P[13].y - r.step;
}

// A beam along the wall, seen in the front view at its height Dist1 across the wall, with its influence
// widths: its distance and widths each on a row of its own right of the wall.
void DrawComponentInSection(CSketchPainter& p, CPlotvia2D* c, const CLastData::CEinzelBtl& e, const WallRows& rows,
                            const XY* P)
{
    const double t = P[3].x - P[1].x, b = std::max(20.0, 0.02 * (P[3].y - P[1].y));
    const double dist1 = MetresToCentimetres(e.Dist1.GetValue()), e1 = MetresToCentimetres(e.WidthE1.GetValue()),
                 e2 = MetresToCentimetres(e.WidthE2.GetValue());
    const double y = P[1].y + dist1;
    auto inWall = [&](double v) { return std::clamp(v, P[1].y, P[3].y); };
    p.SetAttributes(c, 0, 0, 0, 0);
    p.DrawRect(c, XY(P[1].x, inWall(y - b / 2)), XY(P[2].x, inWall(y + b / 2)));
    const double xa = P[2].x + 1.5 * t;
    if (e1 > 0)
        p.DrawArrow(c, XY(xa, y), XY(xa, y - e1), t, 0);
    if (e2 > 0)
        p.DrawArrow(c, XY(xa, y), XY(xa, y + e2), t, 0);
    auto row = [&](int k, double y1, double y2, double metres, int id) {
        const double x = xa + t / 2 + k * rows.step;
        DrawDimensionBeside(p, c, XY(x, y1), XY(x, y2), MetresText(metres), id, XY(1, 0));
    };
    row(1, P[1].y, y, e.Dist1.GetValue(), kIdDist1);
    row(2, y - e1, y, e.WidthE1.GetValue(), kIdWidthE1);
    row(3, y, y + e2, e.WidthE2.GetValue(), kIdWidthE2);
}

// The outline's frame widened so that what the sketch draws lies inside it: the gust's diagrams beside
// the section and below the plan, the dimension rows and their labels.
void WallFrame(const CLastData& data, const WallSketchData& d, const WallRows& rows, double t, const XY* P, XY& lower,
               XY& upper)
{
    lower = P[23], upper = P[24];
    lower.x = std::min(lower.x, SectionHeightX(rows, P) - rows.room);
    if (data.m_steu.bemassung2d)
        lower.y = std::min(lower.y, SectionWidthY(rows, P) - rows.room - d.margin);
    if (data.m_steu.lasten2d)
        lower.x = std::min(lower.x, SectionGustX(rows, P) - d.loadSize - d.margin);
    if (rows.sectionRight)
        upper.x = std::max(upper.x, P[2].x + 2 * (P[3].x - P[1].x) + rows.sectionRight * rows.step + rows.room);
    if (!d.rectangularHouse)
        return;
    upper.x = std::max(upper.x, P[14].x + rows.step + rows.room);
    double bottom = std::min(P[13].y, P[13].y - rows.planBelow * rows.step - rows.room);
    if (data.m_steu.lasten2d)
        bottom = std::min(bottom, PlanGustY(rows, P, t) - d.loadSize);
    lower.y = std::min(lower.y, bottom - d.margin);
    if (rows.planAbove)
        upper.y = std::max(upper.y, P[14].y + rows.planAbove * rows.step + rows.room + 1.5 * t + d.margin);
    if (rows.planLeft)
        lower.x = std::min(lower.x, P[13].x - rows.planLeft * rows.step - rows.room);
}

// The single component in the plan P13-P14, its distance and widths each on a row of its own beside the
// plan's edge it stands at.
void DrawComponentInPlan(CSketchPainter& p, CPlotvia2D* c, const CLastData::CEinzelBtl& e, const WallRows& rows,
                         const XY* P)
{
    const double x13 = P[13].x, y13 = P[13].y, x14 = P[14].x, y14 = P[14].y, s = rows.step;
    const double dist1 = MetresToCentimetres(e.Dist1.GetValue()), e1 = MetresToCentimetres(e.WidthE1.GetValue()),
                 e2 = MetresToCentimetres(e.WidthE2.GetValue());
    const std::string t1 = MetresText(e.Dist1.GetValue()), tE1 = MetresText(e.WidthE1.GetValue()),
                      tE2 = MetresText(e.WidthE2.GetValue());
    if (ComponentAs<WallMember>(e.Dir) == WallMember::Column) {
        if (e.Pos == 0 || e.Pos == 1) {
            // A column on the wall (lower edge, below the width's row) or on the opposite wall (upper edge).
            const double b = std::max(20.0, 0.02 * (x14 - x13)), xc = x13 + dist1;
            auto inPlan = [&](double v) { return std::clamp(v, x13, x14); };
            const bool lower = e.Pos == 0;
            const double yBlock = lower ? y13 : y14 - b, y = lower ? y13 + b / 2 : y14 - b / 2;
            p.SetAttributes(c, 0, 0, 0, 0);
            p.DrawRect(c, XY(inPlan(xc - b / 2), yBlock), XY(inPlan(xc + b / 2), yBlock + b));
            if (e1 > 0)
                p.DrawArrow(c, XY(xc, y), XY(xc - e1, y), b, 0);
            if (e2 > 0)
                p.DrawArrow(c, XY(xc, y), XY(xc + e2, y), b, 0);
            const XY away(0, lower ? -1 : 1);
            int k = 0;  // the rows taken, each by a dimension that is not zero
            auto row = [&] { ++k; return lower ? y13 - (k + 1) * s : y14 + k * s; };
            if (dist1 != 0) {
                const double y = row();
                DrawDimensionBeside(p, c, XY(x13, y), XY(xc, y), t1, kIdDist1, away);
            }
            if (e1 != 0) {
                const double y = row();
                DrawDimensionBeside(p, c, XY(xc - e1, y), XY(xc, y), tE1, kIdWidthE1, away);
            }
            if (e2 != 0) {
                const double y = row();
                DrawDimensionBeside(p, c, XY(xc, y), XY(xc + e2, y), tE2, kIdWidthE2, away);
            }
        } else {
            // A column on the left wall, at Dist1 along the depth.
            const double b = std::max(20.0, 0.02 * (y14 - y13)), yc = y13 + dist1, x = x13 + b / 2;
            auto inPlan = [&](double v) { return std::clamp(v, y13, y14); };
            p.SetAttributes(c, 0, 0, 0, 0);
            p.DrawRect(c, XY(x13, inPlan(yc - b / 2)), XY(x13 + b, inPlan(yc + b / 2)));
            if (e1 > 0)
                p.DrawArrow(c, XY(x, yc), XY(x, yc + e1), b, 0);
            if (e2 > 0)
                p.DrawArrow(c, XY(x, yc), XY(x, yc - e2), b, 0);
            const XY away(-1, 0);
            int k = 0;
            auto row = [&] { return x13 - ++k * s; };
            if (dist1 != 0) {
                const double xr = row();
                DrawDimensionBeside(p, c, XY(xr, y13), XY(xr, yc), t1, kIdDist1, away);
            }
            if (e1 != 0) {
                const double xr = row();
                DrawDimensionBeside(p, c, XY(xr, yc), XY(xr, yc + e1), tE1, kIdWidthE1, away);
            }
            if (e2 != 0) {
                const double xr = row();
                DrawDimensionBeside(p, c, XY(xr, yc - e2), XY(xr, yc), tE2, kIdWidthE2, away);
            }
        }
    } else if (ComponentAs<WallMember>(e.Dir) == WallMember::Girt) {
        // A beam along the plan edge that Pos names.
        p.SetAttributes(c, 0, 0, 0, 0);
        const double b = std::max(20.0, 0.02 * (x14 - x13));
        if (e.Pos == 0)
            p.DrawRect(c, XY(x13, y13), XY(x14, y13 + b));
        else if (e.Pos == 1)
            p.DrawRect(c, XY(x13, y14 - b), XY(x14, y14));
        else
            p.DrawRect(c, XY(x13, y13), XY(x13 + std::max(20.0, 0.02 * (y14 - y13)), y14));
    }
}

// The frame of the wall's sketch and the rows laid out for the text size it settles at.
void WallLayout(CPlotvia2D* c, const CLastData& data, const WallSketchData& d, const XY* P, WallRows& rows, XY& lower,
                XY& upper)
{
    const double factor = data.m_steu.schriftgrad2d;
    const double t = SettledTextSize(c, P[23], P[24], factor, [&](double size, XY& lo, XY& hi) {
        WallFrame(data, d, RowsOfWall(data, d, size), size, P, lo, hi);
        if (data.m_steu.lasten2d)
            WidenForLoadLabels(c, lo, hi, factor);
    });
    rows = RowsOfWall(data, d, t);
    WallFrame(data, d, rows, t, P, lower, upper);
    if (data.m_steu.lasten2d)
        WidenForLoadLabels(c, lower, upper, factor);
}

void DrawWall2D(CLastData& data, WallSketchData& d, const WallOutline& o, CPlotvia2D* c, CSketchPainter& p)
{
    const XY* P = o.p;
    const CLastData::CSteu& steu = data.m_steu;
    const CLastData::CEinzelBtl& e = data.m_einzelBtl;
    XY lower, upper;
    WallRows rows;
    WallLayout(c, data, d, P, rows, lower, upper);
    const double t = BeginSketch2D(p, c, lower, upper, steu.schriftgrad2d);
    AddSketchMenuItems2D(c, steu, kLoadSketchMenu);

    masonry::DrawMasonryRect(p, c, P[1], P[2], d.tableColour3, d.fillColour1, 0, d.brickHeight, -1);
    if (steu.bemassung2d) {
        const double x = SectionHeightX(rows, P), y = SectionWidthY(rows, P);
        DrawDimensionBeside(p, c, XY(x, P[1].y), XY(x, P[3].y), d.lblWallHeight, kIdWallHeight, XY(-1, 0));
        DrawDimensionBeside(p, c, XY(P[1].x, y), XY(P[2].x, y), d.lblWallWidth, kIdWallWidth, XY(0, -1));
    }
    if (steu.lasten2d) {
        const double x = SectionGustX(rows, P);
        DrawGust(p, c, d, XY(x, P[3].y), XY(x, P[1].y));
    }
    if (e.Calc != 0 && ComponentAs<WallMember>(e.Dir) == WallMember::Girt)
        DrawComponentInSection(p, c, e, rows, P);

    if (d.rectangularHouse) {
        if (d.houseDepthKnown) {
            p.SetAttributes(c, 0, 0, 0xC0C0C0, 0);
            p.DrawRect(c, P[13], P[14]);
        } else {
            // A depth nobody entered is not drawn as if it were: the wall and the side walls leaving it,
            // open behind, and the missing depth said where its dimension would stand (a click on it
            // leads to the input).
            p.SetAttributes(c, 0x000000, 0, 0x000000, 3);
            p.DrawLine(c, P[13].x, P[13].y, P[14].x, P[13].y);
            p.SetAttributes(c, 0x000000, 2, 0x000000, 3);
            p.DrawLine(c, P[13].x, P[13].y, P[13].x, P[14].y);
            p.DrawLine(c, P[14].x, P[13].y, P[14].x, P[14].y);
            p.WriteTextRotated(c, 90.0, XY(P[14].x + rows.step + t, P[13].y + 0.5 * t),
                               SketchText("d nicht angegeben"), kIdHouseDepth);
        }
        if (steu.bemassung2d) {
            const double x = P[14].x + rows.step, y = P[13].y - rows.step;
            if (d.houseDepthKnown)
                DrawDimensionBeside(p, c, XY(x, P[13].y), XY(x, P[14].y), d.lblHouseDepth, kIdHouseDepth, XY(1, 0));
            DrawDimensionBeside(p, c, XY(P[13].x, y), XY(P[14].x, y), d.lblWallWidth, kIdWallWidth, XY(0, -1));
        }
        if (e.Calc != 0)
            DrawComponentInPlan(p, c, e, rows, P);
        if (steu.lasten2d) {
            const double y = PlanGustY(rows, P, t);
            DrawGust(p, c, d, XY(P[13].x, y), XY(P[14].x, y));
        }
        double captionY = P[22].y;
        if (rows.planAbove)
            captionY = std::max(captionY, P[14].y + rows.planAbove * rows.step + rows.room + 0.25 * t);
        DrawViewCaptions(p, c, XY(P[21].x, captionY), "Frontansicht", XY(P[22].x, captionY), "Draufsicht");
    }
    FinishSketch2D(p, c, SketchText("Wand"));
}


void DrawWall3D(CLastData& data, WallSketchData& d, const WallOutline& o, CPlotvia3D* c3, CSketchPainter& p)
{
    const XY* P = o.p;
    const CLastData::CSteu& steu = data.m_steu;
    XY lower, upper;
    WallRows rows;
    WallLayout(data.m_p2DGraph, data, d, P, rows, lower, upper);
    BeginSketch3D(p, data.m_p2DGraph, c3, lower, upper, steu.schriftgrad3d);
    AddSketchMenuItems3D(c3, steu, kLoadSketchMenu);

    // x along the wall, y up, z from the wall's face into the house (negative).
    const double t = d.wallThickness, depth = d.houseDepth;
    auto wall = [&](XY a, XY b, double z1, double z2, XYZ axes, bool rotate) {
        masonry::DrawBuilding3D(p, c3, {.a = a, .b = b, .z1 = z1, .z2 = z2, .brickColour = d.tableColour3,
                                .jointColour = d.fillColour1, .brickHeight = d.brickHeight, .plane = axes,
                                .rotate = rotate});
    };
    wall(P[1], P[2], 0, -t, XYZ(1, 1, 0), false);
    // Walls of a depth nobody entered would show a house that is not there: without the depth only
    // the front wall stands, with the depth's symbol on its bar.
    if (d.rectangularHouse && d.houseDepthKnown) {
        wall(P[1], P[3], -t, -(depth - t), XYZ(0, 1, 1), true);
        wall(P[4], P[2], -t, -(depth - t), XYZ(0, 1, 1), true);
        wall(P[1], P[2], -(depth - t), -depth, XYZ(1, 1, 0), false);
    }
    if (steu.bemassung3d) {
        dimensioning::DrawBox3D(p, c3, XYZ(P[5].x, P[5].y, 0), XYZ(P[6].x, P[6].y, 0), d.lblWallWidth);
        dimensioning::DrawBox3D(p, c3, XYZ(P[7].x, P[7].y, 0), XYZ(P[8].x, P[8].y, 0), d.lblWallHeight);
        dimensioning::DrawBox3D(p, c3, XYZ(P[6].x, P[6].y, 0), XYZ(P[6].x, P[6].y, -depth), d.lblHouseDepth);
    }
    if (steu.lasten3d) {
        const float q = static_cast<float>(d.q);
        const double z = d.dimOffset;
        loadfigures::DrawPolyLoad3D(p, c3, {XYZValue(XYZ(P[1].x, P[1].y, z), q), XYZValue(XYZ(P[1].x, P[2].y, z), q),
                                    XYZValue(XYZ(P[2].x, P[2].y, z), q), XYZValue(XYZ(P[2].x, P[1].y, z), q)}, d.q2,
                                    d.loadSize, XYZ(0, 0, -1), "", -1.0);
    }
    p.Clear3D(c3);
}

}  // namespace

void DrawWallSketch2D(CLastData& data)
{
    DrawLoadSketch<WallSketchData, WallOutline>(data, &CLastData::m_p2DGraph, FillWall, DrawWall2D);
}

void DrawWallSketch3D(CLastData& data)
{
    DrawLoadSketch<WallSketchData, WallOutline>(data, &CLastData::m_p3DGraph, FillWall, DrawWall3D);
}
