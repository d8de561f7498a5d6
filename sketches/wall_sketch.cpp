// The wall under gust pressure: in 2D its masonry section with the gust pressure ("Frontansicht") and,
// for a rectangular house, the plan with the single component ("Draufsicht"); in 3D the brick walls of
// the house with the gust pressure on the front wall.
#include <algorithm>
#include <cmath>

#include "host/last_data.h"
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
    p.DrawLineLoad(c, a, b, d.q2, d.loadSize, d.q, d.q, M_PI, kIdGust, d.lblGust, "", -1, kBeside);
}

// A beam along the wall, seen in the section at its height Dist1, with its influence widths.
void DrawComponentInSection(CSketchPainter& p, CPlotvia2D* c, const CLastData::CEinzelBtl& e, const WallSketchData& d,
                            const XY* P)
{
    const double t = P[3].x - P[1].x, b = std::max(20.0, 0.02 * (P[3].y - P[1].y));
    const double dist1 = 100 * e.Dist1.GetValue(), e1 = 100 * e.WidthE1.GetValue(), e2 = 100 * e.WidthE2.GetValue();
    const double y = P[1].y + dist1;
    auto inWall = [&](double v) { return std::clamp(v, P[1].y, P[3].y); };
    p.SetAttributes(c, 0, 0, 0, 0);
    p.DrawRect(c, XY(P[1].x, inWall(y - b / 2)), XY(P[1].x + t, inWall(y + b / 2)));
    const double xd = P[1].x + d.dimOffset;
    p.DrawDimensionLine(c, xd, P[1].y, xd, dist1, SketchMetres(e.Dist1.GetValue()), kIdDist1, 0.0, 0);
    const double xa = P[1].x + 1.5 * t;
    if (e1 > 0)
        p.DrawArrow(c, XY(xa, y), XY(xa, y - e1), t, 0);
    if (e2 > 0)
        p.DrawArrow(c, XY(xa, y), XY(xa, y + e2), t, 0);
    const double x = xa + t / 2 + 2 * d.dimOffset;
    p.DrawDimensionLine(c, x, y, x, y - e1, SketchMetres(e.WidthE1.GetValue()), kIdWidthE1, 0.0, -1);
    p.DrawDimensionLine(c, x, y, x, y + e2, SketchMetres(e.WidthE2.GetValue()), kIdWidthE2, 0.0, 1);
}

// How far the gust line below the plan moves (down, negative) to stay clear of the dimension rows of a
// column at the wall.
double PlanGustShift(const CLastData::CEinzelBtl& e, const WallSketchData& d)
{
    if (e.Calc == 0 || e.Dir != 0 || e.Pos != 0)
        return 0.0;
    double shift = e.Dist1.GetValue() != 0 ? -d.dimOffset : 0.0;
    if (e.WidthE1.GetValue() != 0 || e.WidthE2.GetValue() != 0)
        shift -= d.dimOffset;
    return shift;
}

// The outline's frame widened so that what the sketch draws lies inside it: the gust's diagrams beside
// the section and below the plan, the rows of a column's dimensions, the plan depth's text.
void WallFrame(const CLastData& data, const WallSketchData& d, const XY* P, XY& lower, XY& upper)
{
    const CLastData::CEinzelBtl& e = data.m_einzelBtl;
    const double s = d.dimOffset;
    lower = P[23], upper = P[24];
    if (data.m_steu.lasten2d)
        lower.x = std::min(lower.x, P[10].x - d.loadSize - d.margin);
    if (!d.rectangularHouse)
        return;
    upper.x += s;
    double bottom = P[13].y;
    if (data.m_steu.lasten2d)
        bottom = std::min(bottom, P[19].y + PlanGustShift(e, d) - d.loadSize);
    if (e.Calc != 0 && e.Dir == 0 && e.Pos == 0)
        bottom = std::min(bottom, P[13].y - 4 * s);
    if (e.Calc != 0 && e.Dir == 0 && e.Pos == 1)
        upper.y = std::max(upper.y, P[14].y + 3 * s + d.margin);
    lower.y = std::min(lower.y, bottom - d.margin);
}

// The single component in the plan P13-P14.
void DrawComponentInPlan(CSketchPainter& p, CPlotvia2D* c, const CLastData::CEinzelBtl& e, const WallSketchData& d,
                           const XY* P)
{
    const double x13 = P[13].x, y13 = P[13].y, x14 = P[14].x, y14 = P[14].y, s = d.dimOffset;
    const double dist1 = 100 * e.Dist1.GetValue(), e1 = 100 * e.WidthE1.GetValue(), e2 = 100 * e.WidthE2.GetValue();
    const std::string t1 = SketchMetres(e.Dist1.GetValue()), tE1 = SketchMetres(e.WidthE1.GetValue()),
                      tE2 = SketchMetres(e.WidthE2.GetValue());
    auto dim = [&](XY a, XY b, const std::string& text, int id, int side) {
        p.DrawDimensionLine(c, a.x, a.y, b.x, b.y, text, id, 0.0, side);
    };
    if (e.Dir == 0) {
        if (e.Pos == 0 || e.Pos == 1) {
            // A column on the wall (lower edge) or on the opposite wall (upper edge).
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
            const double yDist = lower ? y13 - 2 * s : y14 + s, yWidths = lower ? y13 - 3 * s : y14 + 2 * s;
            dim(XY(x13, yDist), XY(xc, yDist), t1, kIdDist1, 0);
            dim(XY(xc - e1, yWidths), XY(xc, yWidths), tE1, kIdWidthE1, -1);
            dim(XY(xc, yWidths), XY(xc + e2, yWidths), tE2, kIdWidthE2, 1);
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
            // The width beside the distance row keeps its label outside, away from the distance's label;
            // the other one goes inside, so that short widths keep their labels apart.
            const double xDist = x13 - s, xWidths = x13 - 2 * s;
            dim(XY(xDist, y13), XY(xDist, yc), t1, kIdDist1, 0);
            dim(XY(xWidths, yc), XY(xWidths, yc + e1), tE1, kIdWidthE1, -1);
            dim(XY(xWidths, yc - e2), XY(xWidths, yc), tE2, kIdWidthE2, 1);
        }
    } else if (e.Dir == 1) {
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

void DrawWall2D(CLastData& data, WallSketchData& d, const WallOutline& o, CPlotvia2D* c, CSketchPainter& p)
{
    const XY* P = o.p;
    const CLastData::CSteu& steu = data.m_steu;
    const CLastData::CEinzelBtl& e = data.m_einzelBtl;
    XY lower, upper;
    WallFrame(data, d, P, lower, upper);
    if (steu.lasten2d)
        WidenForLoadLabels(c, lower, upper, steu.schriftgrad2d);
    BeginSketch2D(p, c, lower, upper, steu.schriftgrad2d);
    AddSketchMenuItems2D(c, steu, kLoadSketchMenu);

    p.DrawMasonryRect(c, P[1], P[3], d.tableColour3, d.fillColour1, 0, d.brickHeight, -1);
    if (steu.bemassung2d)
        p.DrawDimensionLine(c, P[7].x, P[7].y, P[8].x, P[8].y, d.lblWallHeight, kIdWallHeight, 0.0, 0);
    if (steu.lasten2d)
        DrawGust(p, c, d, P[9], P[10]);
    if (e.Calc != 0 && e.Dir == 1)
        DrawComponentInSection(p, c, e, d, P);

    if (d.rectangularHouse) {
        p.SetAttributes(c, 0, 0, 0xC0C0C0, 0);
        p.DrawRect(c, P[13], P[14]);
        if (steu.bemassung2d) {
            p.DrawDimensionLine(c, P[15].x, P[15].y, P[16].x, P[16].y, d.lblHouseDepth, kIdHouseDepth, 0.0, 0);
            p.DrawDimensionLine(c, P[17].x, P[17].y, P[18].x, P[18].y, d.lblWallWidth, kIdWallWidth, 0.0, 0);
        }
        if (e.Calc != 0)
            DrawComponentInPlan(p, c, e, d, P);
        const double shift = PlanGustShift(e, d);
        if (steu.lasten2d)
            DrawGust(p, c, d, XY(P[19].x, P[19].y + shift), XY(P[20].x, P[20].y + shift));
        DrawViewCaptions(p, c, P[21], "Frontansicht", P[22], "Draufsicht");
    }
    FinishSketch2D(p, c, SketchText("Wand"));
}


void DrawWall3D(CLastData& data, WallSketchData& d, const WallOutline& o, CPlotvia3D* c3, CSketchPainter& p)
{
    const XY* P = o.p;
    const CLastData::CSteu& steu = data.m_steu;
    XY lower, upper;
    WallFrame(data, d, P, lower, upper);
    BeginSketch3D(p, data.m_p2DGraph, c3, lower, upper, steu.schriftgrad3d);
    AddSketchMenuItems3D(c3, steu, kLoadSketchMenu);

    // x along the wall, y up, z from the wall's face into the house (negative).
    const double t = d.wallThickness, depth = d.houseDepth;
    auto wall = [&](XY a, XY b, double z1, double z2, XYZ axes, bool rotate) {
        p.DrawBuilding3D(c3, a, b, z1, z2, d.tableColour3, d.fillColour1, d.brickHeight, axes, -1.0, -1.0, -1.0,
                         rotate);
    };
    wall(P[1], P[2], 0, -t, XYZ(1, 1, 0), false);
    if (d.rectangularHouse) {
        wall(P[1], P[3], -t, -(depth - t), XYZ(0, 1, 1), true);
        wall(P[4], P[2], -t, -(depth - t), XYZ(0, 1, 1), true);
        wall(P[1], P[2], -(depth - t), -depth, XYZ(1, 1, 0), false);
    }
    if (steu.bemassung3d) {
        p.DrawBox3D(c3, XYZ(P[5].x, P[5].y, 0), XYZ(P[6].x, P[6].y, 0), d.lblWallWidth);
        p.DrawBox3D(c3, XYZ(P[7].x, P[7].y, 0), XYZ(P[8].x, P[8].y, 0), d.lblWallHeight);
        p.DrawBox3D(c3, XYZ(P[6].x, P[6].y, 0), XYZ(P[6].x, P[6].y, -depth), d.lblHouseDepth);
    }
    if (steu.lasten3d) {
        const float q = static_cast<float>(d.q);
        const double z = d.dimOffset;
        p.DrawPolyLoad3D(c3,
                         {XYZValue(XYZ(P[1].x, P[1].y, z), q), XYZValue(XYZ(P[1].x, P[2].y, z), q),
                          XYZValue(XYZ(P[2].x, P[2].y, z), q), XYZValue(XYZ(P[2].x, P[1].y, z), q)},
                         d.q2, d.loadSize, XYZ(0, 0, -1), "", -1.0);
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
