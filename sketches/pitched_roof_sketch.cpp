// The mono-pitch and the duo-pitch roof in 2D (a section across the roof with its dimension chain,
// supports, purlin and loads) and in 3D (the section as a row of rafters with support arrows, dimension
// bars and line loads on the front rafter). Both roofs are drawn from one description of their halves.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/units.h"
#include "geometry/gx_tolerance.h"
#include "host/last_data.h"
#include "painter/dimensioning.h"
#include "painter/load_figures.h"
#include "painter/poly_field.h"
#include "painter/sketch_painter.h"
#include "painter/symbols.h"
#include "sketches/load_sketches.h"
#include "sketches/pitched_roof_outlines.h"
#include "sketches/sketch_frame.h"
#include "sketches/sketch_menu.h"
#include "sketches/sketch_records.h"

namespace {

using gx::kDegree;
using gx::kPi;
// Equal positions of the single component and a support: within this many centimetres (the points
// come out of rotations and sums, never exactly equal).
constexpr double kSameCm = 1e-6;
// The rafters the 3D view draws, whatever the document holds.
constexpr int kMinRafters = 1, kMaxRafters = 20;

// A dimension of a roof half. Its row: 1 and 2 below the eaves (the spans, then the overhangs: a row of
// their own keeps the short overhang's label off the span's), 0 the roof's height beside the eaves.
struct Dimension
{
    int a, b;
    std::string label;
    int id;
    int row;
};

struct Underwind
{
    int a, b;
    double length; // drawn where an overhang or an underwind length exists
    int id;
    std::string label;
};

// One roof half: the points and labels its elements are drawn from.
struct RoofHalf
{
    std::array<int, 4> slab{};
    std::vector<Dimension> dimensions; // in drawing order
    int angleCorner, angleLeg;
    double angle; // signed: the right half of a duo-pitch roof falls the other way
    std::string angleLabel;
    int angleId;
    std::vector<Underwind> underwinds;
    bool showDrift;
    int driftA, driftB;
    bool peakAtA; // the drift's full height at its first point
    int driftId;
    std::string driftLabel;
    double normalDeg; // direction of the underwind arrows in 3D (UnitNormalXYZ), square to this half
    int side;         // where its eaves lie: -1 left, +1 right
    int eavesPoint;   // the start of its dimension chain, below the eaves
};

struct Support
{
    int point;
    bool underComponent; // the single component stands on it: not drawn in 2D
};

// A pitched roof as its drawers see it.
struct PitchedRoof
{
    const XY* P = nullptr;
    std::vector<RoofHalf> halves;
    std::vector<Support> supports;
    int frameLow = 0, frameHigh = 0;
    int x7 = 7, x8 = 8;          // the low-side span ends (left support, high support or ridge)
    double yBase = 0, xRight = 0; // the extent rectangle's bottom chain and right edge
    double supportZ = 0, dimensionZ = 0;
    double sk = 0, q = 0, maxLoad = 0;
    double dimOffset = 0, dimOffset2 = 0, size4 = 0, size5 = 0, size6 = 0;
    double rafterWidth = 8, rafterSpacing = 80;
    std::string lblGust, lblSnow;
    int sketchColour = 0, frontColour = 0, backColour = 0;
    std::string caption;
    // Height of the roof line at the single component, and the component's centre.
    double componentTop = 0, componentX = 0, componentWidth = 0;
};

double Deg(double radians) { return radians / kDegree; }

bool Same(double a, double b) { return std::fabs(a - b) <= kSameCm; }

// The purlin under the roof: its width, its centre and the roof line's height at its left edge
// (duo-pitch: at its centre when it stands under the right half).
void PlaceComponent(PitchedRoof& r, const CLastData::CEinzelBtl& e, int low, int high, bool duo)
{
    const XY* P = r.P;
    const double span = P[r.x8].x - P[r.x7].x, dist = MetresToCentimetres(e.Dist1.GetValue());
    r.componentWidth = std::max(25.0, 0.03 * span);
    r.componentX = P[r.x7].x + dist;
    const double xa = r.componentX - r.componentWidth / 2;
    if (!duo || xa <= P[r.x8].x) {
        r.componentTop = span != 0 ? P[low].y + (dist - r.componentWidth / 2) * (P[high].y - P[low].y) / span : P[low].y;
    } else {
        const double spanR = P[31].x - P[30].x;
        r.componentTop = spanR != 0 ? P[49].y + (P[49].x - P[48].x - dist) * (P[49].y - P[47].y) / spanR : P[49].y;
    }
}

// What both records hold under the same names: loads, sizes, rafters, labels and colours.
template <class Record>
void TakeCommon(PitchedRoof& r, const Record& d)
{
    r.sk = d.sk, r.q = d.q, r.maxLoad = d.maxLoad;
    r.dimOffset = d.dimOffset, r.dimOffset2 = d.dimOffset2;
    r.size4 = d.size4, r.size5 = d.size5, r.size6 = d.size6;
    r.rafterWidth = d.rafterWidth, r.rafterSpacing = d.rafterSpacing;
    r.lblGust = d.lblGust, r.lblSnow = d.lblSnow;
    r.sketchColour = d.tableColour0, r.frontColour = d.tableColour1, r.backColour = d.tableColour2;
}

PitchedRoof DescribeMonoPitch(const MonoPitchSketchData& d, const MonoPitchOutline& o, const CLastData& data)
{
    PitchedRoof r;
    const XY* P = r.P = o.p;
    RoofHalf h{};
    h.slab = {1, 2, 3, 4};
    h.dimensions = {{6, 7, d.lblCantileverLow, kIdCantileverLow, 2}, {7, 8, d.lblSpan, kIdSpan, 1},
                    {8, 9, d.lblCantileverHigh, kIdCantileverHigh, 2}, {10, 11, d.lblRoofHeight, kIdRoofHeight, 0}};
    h.angleCorner = 12, h.angleLeg = 13, h.angle = d.pitch, h.angleLabel = d.lblPitch, h.angleId = kIdPitch;
    h.underwinds = {{18, 19, d.underwindLow, kIdUnderwindLow, d.lblSpare1},
                    {20, 21, d.underwindHigh, kIdUnderwindHigh, d.lblSpare2}};
    h.showDrift = d.showDrift, h.driftA = 22, h.driftB = 23, h.peakAtA = d.driftAtLeft, h.driftId = kIdDrift;
    h.driftLabel = d.lblDrift;
    h.normalDeg = Deg(d.pitch) + 180.0;
    h.side = -1, h.eavesPoint = 6;
    if (d.sideActive)
        r.halves.push_back(h);

    const CLastData::CEinzelBtl& e = data.m_einzelBtl;
    const double dist = MetresToCentimetres(e.Dist1.GetValue());
    const bool calc = e.Calc != 0;
    r.supports = {{25, calc && Same(dist, 0)}, {24, calc && dist >= P[8].x - P[7].x - kSameCm}};
    r.frameLow = 26, r.frameHigh = 27;
    // The high end's underwind reaches right of the drift's start: the room for the labels covers both.
    r.yBase = P[7].y, r.xRight = std::max(P[22].x, P[20].x);
    r.supportZ = r.dimensionZ = d.rafterWidth / 2;
    TakeCommon(r, d);
    r.caption = SketchText("Pultdach");
    PlaceComponent(r, e, 25, 24, false);
    return r;
}

PitchedRoof DescribeDuoPitch(const DuoPitchSketchData& d, const DuoPitchOutline& o, const CLastData& data)
{
    PitchedRoof r;
    const XY* P = r.P = o.p;
    RoofHalf left{};
    left.slab = {1, 2, 3, 4};
    left.dimensions = {{6, 7, d.lblCantileverL, kIdCantileverL, 2}, {7, 8, d.lblSpanL, kIdSpanL, 1},
                       {10, 11, d.lblRoofHeightL, kIdRoofHeightL, 0}};
    left.angleCorner = 12, left.angleLeg = 13, left.angle = d.pitchL, left.angleLabel = d.lblPitchL;
    left.angleId = kIdPitchL;
    left.underwinds = {{18, 19, d.underwindL, kIdUnderwindLow, d.lblSpare1}};
    left.showDrift = d.showDriftL, left.driftA = 22, left.driftB = 23, left.peakAtA = d.driftModeL;
    left.driftId = kIdDrift, left.driftLabel = d.lblDriftL;
    left.normalDeg = Deg(d.pitchL) + 180.0;
    left.side = -1, left.eavesPoint = 6;
    RoofHalf right{};
    right.slab = {24, 25, 26, 27};
    right.dimensions = {{29, 30, d.lblCantileverR, kIdCantileverR, 2}, {30, 31, d.lblSpanR, kIdSpanR, 1},
                        {33, 34, d.lblRoofHeightR, kIdRoofHeightR, 0}};
    right.angleCorner = 35, right.angleLeg = 36, right.angle = -d.pitchR, right.angleLabel = d.lblPitchR;
    right.angleId = kIdPitchR;
    right.underwinds = {{41, 42, d.underwindR, kIdUnderwindRight, d.lblSpare2}};
    right.showDrift = d.showDriftR, right.driftA = 45, right.driftB = 46, right.peakAtA = d.driftModeR;
    right.driftId = kIdDriftRight, right.driftLabel = d.lblDriftR;
    // Square to the right half itself: the upward normal of a roof falling to the right.
    right.normalDeg = 180.0 - Deg(d.pitchR);
    right.side = 1, right.eavesPoint = 29;
    if (d.leftActive)
        r.halves.push_back(left);
    if (d.rightActive)
        r.halves.push_back(right);

    const CLastData::CEinzelBtl& e = data.m_einzelBtl;
    const double dist = MetresToCentimetres(e.Dist1.GetValue());
    const bool calc = e.Calc != 0;
    r.supports = {{47, calc && Same(dist, P[8].x - P[7].x)},
                  {48, calc && Same(dist, 0)},
                  {49, calc && Same(dist, P[30].x - P[7].x)}};
    r.frameLow = 50, r.frameHigh = 51;
    r.yBase = std::min(P[7].y, P[30].y), r.xRight = P[35].x;
    r.supportZ = r.dimensionZ = 0;
    TakeCommon(r, d);
    r.caption = SketchText("Satteldach");
    PlaceComponent(r, e, 48, 47, true);
    return r;
}

XYVector SlabOf(const PitchedRoof& r, const RoofHalf& h)
{
    return {r.P[h.slab[0]], r.P[h.slab[1]], r.P[h.slab[2]], r.P[h.slab[3]]};
}

// A drift with its full height at point a: the painter keeps the first ordinate at the point of the
// smaller x, so the points go in by x. Lifted by `lift` over its line, so that the snow's label fits below.
void DrawDrift2D(CSketchPainter& p, CPlotvia2D* c, const PitchedRoof& r, const RoofHalf& h, double lift)
{
    XY a = r.P[h.driftA], b = r.P[h.driftB];
    a.y += lift, b.y += lift;
    double qa = h.peakAtA ? 1.0 : 0.0, qb = h.peakAtA ? 0.0 : 1.0;
    if (a.x > b.x)
        std::swap(a, b), std::swap(qa, qb);
    loadfigures::DrawLineLoad(p, c, {.from = a, .to = b, .reference = 1.0, .size = r.size6, .q1 = qa, .q2 = qb,
                              .id = h.driftId, .text1 = h.driftLabel, .labels = kBeside});
}

void DrawPitchedRoof2D(CLastData& data, const PitchedRoof& r)
{
    CPlotvia2D* c = data.m_p2DGraph;
    const XY* P = r.P;
    const CLastData::CSteu& steu = data.m_steu;
    const CLastData::CEinzelBtl& e = data.m_einzelBtl;
    CSketchPainter p;
    XY lower = P[r.frameLow], upper = P[r.frameHigh];
    // The gust pressure's label beside the band on the left, in two lines where it names the pressure:
    // a second row of room there.
    const auto [gustName, gustValue] = SketchGustLabelLines(r.lblGust);
    if (steu.lasten2d) {
        const double left = lower.x;
        WidenForLoadLabels(c, lower, upper, steu.schriftgrad2d);
        if (!gustValue.empty())
            lower.x -= left - lower.x;
    }
    const double t = BeginSketch2D(p, c, lower, upper, steu.schriftgrad2d);
    const double room = loadfigures::LoadLabelRoom(t);
    AddSketchMenuItems2D(c, steu, kLoadSketchMenu);
    // The dimensions each on a row of their own: the roof's height beside the eaves (the gust pressure
    // beyond it), the spans, the overhangs and the purlin's distance and widths below the eaves.
    const double step = DimensionRowStep(t, r.size5), labelRoom = DimensionLabelRoom(t);
    auto heightX = [&](const RoofHalf& h) { return P[h.eavesPoint].x + h.side * step; };
    double gustX = P[14].x;
    for (const RoofHalf& h : r.halves)
        if (steu.bemassung2d && h.side < 0)
            gustX = std::min(gustX, heightX(h) - step);

    for (const RoofHalf& h : r.halves) {
        p.SetAttributes(c, 0x000000, 0, r.sketchColour, 0);
        p.DrawPolygon(c, SlabOf(r, h));
    }
    if (steu.lasten2d) {
        // A label that names the pressure stands in two lines, name over value, as in 3D: in one it
        // would reach far beyond the roof's height beside it.
        loadfigures::DrawLineLoad(p, c, {.from = XY(gustX, P[14].y), .to = XY(gustX, P[15].y), .reference = r.maxLoad,
                                  .size = r.size6, .q1 = r.q, .q2 = r.q, .angle = 2 * kPi, .id = kIdGust,
                                  .text1 = gustName, .text2 = gustValue,
                                  .labels = gustValue.empty() ? kBeside : LoadLabels::BesideStacked});
        // Snow at unit height: the label carries its value.
        loadfigures::DrawLineLoad(p, c, {.from = P[16], .to = P[17], .reference = 1.0, .size = r.size6, .q1 = 1.0,
                                  .q2 = 1.0, .id = kIdSnow, .text1 = r.lblSnow, .labels = kBeside});
        for (const RoofHalf& h : r.halves) {
            // The underwind acts with the gust pressure, below the overhang.
            for (const Underwind& u : h.underwinds)
                if (u.length != 0)
                    loadfigures::DrawLineLoad(p, c, {.from = P[u.a], .to = P[u.b], .reference = r.maxLoad,
                                              .size = r.size6, .q1 = r.q, .q2 = r.q, .angle = -kPi, .id = u.id,
                                              .text1 = u.label, .labels = kBeside});
            if (h.showDrift)
                DrawDrift2D(p, c, r, h, room);
        }
    }
    if (steu.auflager2d) {
        p.Current().symbolSize = r.dimOffset;
        for (const Support& s : r.supports)
            if (!s.underComponent)
                symbols::DrawDirectionSymbol(p, c, P[s.point], 2, 270.0, "");
    }
    const double x7 = P[r.x7].x, s = r.size5;
    const double dist = MetresToCentimetres(e.Dist1.GetValue()), e1 = MetresToCentimetres(e.WidthE1.GetValue()),
                 e2 = MetresToCentimetres(e.WidthE2.GetValue());
    if (e.Calc) {
        const double w = r.componentWidth, xa = r.componentX - w / 2, yR = r.componentTop, x0 = r.componentX;
        p.SetAttributes(c, 0x000000, 0, r.sketchColour, 0);
        p.DrawRect(c, XY(xa, yR), XY(xa + w, yR - w));
        p.SetAttributes(c, 0x000000, 0, 0x000000, 0);
        if (e1 != 0)
            p.DrawArrow(c, XY(xa, yR - w / 2), XY(x0 - e1, yR - w / 2), w / 2, 0);
        if (e2 != 0)
            p.DrawArrow(c, XY(xa + w, yR - w / 2), XY(x0 + e2, yR - w / 2), w / 2, 0);
    }
    // The pitch labels stand beyond the eaves: the room kept for the labels reaches out to them.
    // The gust pressure moved out beyond the height's row takes its room with it.
    double roomLeft = std::min(P[12].x - s, lower.x + (gustX - P[14].x)), roomRight = r.xRight + 3 * s;
    double yRows = r.yBase - 5 * s;
    if (steu.bemassung2d) {
        // The rows below the eaves start under the pitch labels.
        double yFirst = r.yBase;
        for (const RoofHalf& h : r.halves) {
            const auto [low, high] = dimensioning::DrawAngleMark(p, c, {.corner = P[h.angleCorner],
                                                                 .leg = P[h.angleLeg], .angle = h.angle,
                                                                 .text = h.angleLabel, .id = h.angleId,
                                                                 .labelOutside = true});
            roomLeft = std::min(roomLeft, low.x), roomRight = std::max(roomRight, high.x);
            if (low.x != high.x || low.y != high.y)
                yFirst = std::min(yFirst, low.y - 0.5 * t);
        }
        auto rowY = [&](int k) { return yFirst - (k - 1) * step; };
        for (const RoofHalf& h : r.halves)
            for (const Dimension& dim : h.dimensions) {
                if (dim.row == 0) {
                    const double x = heightX(h);
                    DrawDimensionBeside(p, c, XY(x, P[dim.a].y), XY(x, P[dim.b].y), dim.label, dim.id, XY(h.side, 0));
                    roomLeft = std::min(roomLeft, x - labelRoom), roomRight = std::max(roomRight, x + labelRoom);
                } else {
                    const double y = rowY(dim.row);
                    DrawDimensionBeside(p, c, XY(P[dim.a].x, y), XY(P[dim.b].x, y), dim.label, dim.id, XY(0, -1));
                }
            }
        int rows = 2;
        if (e.Calc && !r.halves.empty()) {
            const double x0 = r.componentX;
            DrawDimensionBeside(p, c, XY(x7, rowY(3)), XY(x7 + dist, rowY(3)), MetresText(e.Dist1.GetValue()),
                                kIdDist1, XY(0, -1));
            DrawDimensionBeside(p, c, XY(x0 - e1, rowY(4)), XY(x0, rowY(4)), MetresText(e.WidthE1.GetValue()),
                                kIdWidthE1, XY(0, -1));
            DrawDimensionBeside(p, c, XY(x0, rowY(5)), XY(x0 + e2, rowY(5)), MetresText(e.WidthE2.GetValue()),
                                kIdWidthE2, XY(0, -1));
            rows = 5;
        }
        yRows = std::min(yRows, rowY(rows) - labelRoom);
    }
    // Room for the labels below the rows and above the drift: counted in the extents, never drawn (a
    // white outline would cut through the lines it crosses).
    p.SetAttributes(c, 0xFFFFFF, 4, 0xFFFFFF, 3);
    p.DrawRect(c, XY(roomLeft, yRows), XY(roomRight, P[22].y + 3 * s + room));
    p.SetAttributes(c, 0x000000, 0, 0x000000, 0);
    FinishSketch2D(p, c, r.caption);
}

void DrawPitchedRoof3D(CLastData& data, const PitchedRoof& r)
{
    CPlotvia3D* c3 = data.m_p3DGraph;
    const XY* P = r.P;
    const CLastData::CSteu& steu = data.m_steu;
    CSketchPainter p;
    const double t = BeginSketch3D(p, data.m_p2DGraph, c3, P[r.frameLow], P[r.frameHigh], steu.schriftgrad3d);
    AddSketchMenuItems3D(c3, steu, kLoadSketchMenu);

    // The front rafter. Swept from its front face backwards: the section then keeps its sides.
    const double half = r.rafterWidth / 2;
    std::vector<CPolyField> roofs;
    for (const RoofHalf& h : r.halves) {
        CPolyField roof(c3, r.frontColour, true);
        roof.MakeBarUniform(XYZ(P[0].x, P[0].y, half), XYZ(P[0].x, P[0].y, -half), SlabOf(r, h));
        roof.Draw(c3, false, true);
        roofs.push_back(roof);
    }
    std::vector<CPolyField> arrows;
    if (steu.auflager3d) {
        for (const Support& s : r.supports) {
            CPolyField arrow(c3, kArrowColour, true);
            arrow.MakeArrow(XYZ(P[s.point].x, P[s.point].y, r.supportZ), XYZ(0, 1, 0), 2, r.dimOffset2);
            arrow.Draw(c3, false, true);
            arrows.push_back(arrow);
        }
    }
    p.SetTextHeight3D(c3, static_cast<float>(1.4 * t), 16);
    if (steu.bemassung3d)
        for (const RoofHalf& h : r.halves)
            for (const Dimension& dim : h.dimensions)
                dimensioning::DrawBox3D(p, c3, XYZ::XYZFromXY(P[dim.a], r.dimensionZ),
                                        XYZ::XYZFromXY(P[dim.b], r.dimensionZ), dim.label);
    const int rafters = std::clamp(data.m_anzsparren3d, kMinRafters, kMaxRafters);
    if (steu.lasten3d) {
        auto load = [&](int a, int b, double ref, double q1, double q2, double deg, const std::string& label, double z = 0) {
            loadfigures::DrawLineLoad3D(p, c3, {.from = XYZ::XYZFromXY(P[a], z), .to = XYZ::XYZFromXY(P[b], z),
                                        .reference = ref, .size = r.size4, .q1 = q1, .q2 = q2,
                                        .direction = UnitNormalXYZ(deg), .text1 = label});
        };
        // The gust label left of the band, outside the building: along its tails it would cross the
        // rafter's end below and the snow above. A label that names the pressure takes two lines, as one
        // is wider than the room beside the roof.
        const auto [gustName, gustValue] = SketchGustLabelLines(r.lblGust);
        loadfigures::DrawLineLoad3D(p, c3, {.from = XYZ::XYZFromXY(P[14], 0), .to = XYZ::XYZFromXY(P[15], 0),
                                    .reference = r.maxLoad, .size = r.size4, .q1 = r.q, .q2 = r.q,
                                    .direction = UnitNormalXYZ(90.0), .text1 = gustName, .text2 = gustValue,
                                    .textsBeforeTails = true});
        // The snow and the drift over the last rafter of the row, not the front one: the view looks down
        // on the row from the front, so the rafters behind the front one show above it, and a band
        // over the front rafter would seem to cut through them (the high end of a mono-pitch roof, a
        // ridge).
        const double snowZ = -(rafters - 1) * r.rafterSpacing;
        load(16, 17, 1.0, 1.0, 1.0, 0.0, r.lblSnow, snowZ);
        for (const RoofHalf& h : r.halves) {
            for (const Underwind& u : h.underwinds)
                if (u.length != 0)
                    load(u.a, u.b, r.maxLoad, r.q, r.q, h.normalDeg, u.label);
            if (h.showDrift)
                load(h.driftA, h.driftB, 1.0, h.peakAtA ? 1.0 : 0.0, h.peakAtA ? 0.0 : 1.0, 0.0, h.driftLabel, snowZ);
        }
    }
    // The rafters behind, each with its supports.
    for (CPolyField& roof : roofs)
        roof.SetColor(r.backColour);
    for (int n = 1; n < rafters; ++n) {
        for (CPolyField& roof : roofs) {
            roof.Translate(XYZ(0, 0, -r.rafterSpacing));
            roof.Draw(c3, false, true);
        }
        for (CPolyField& arrow : arrows) {
            arrow.Translate(XYZ(0, 0, -r.rafterSpacing));
            arrow.Draw(c3, false, true);
        }
    }
    p.Clear3D(c3);
}

// Fills the record, builds the outline from a copy and, when the view's control is there, draws.
template <class Data, class Outline>
void DrawPitched(CLastData& data, bool in3D, void (*fill)(const CLastData&, Data&), void (*build)(Outline&, Data),
                 PitchedRoof (*describe)(const Data&, const Outline&, const CLastData&))
{
    Data d;
    fill(data, d);
    Outline o;
    build(o, d);
    if (in3D && data.m_p3DGraph)
        DrawPitchedRoof3D(data, describe(d, o, data));
    else if (!in3D && data.m_p2DGraph)
        DrawPitchedRoof2D(data, describe(d, o, data));
}

}  // namespace

void DrawMonoPitchSketch2D(CLastData& data)
{
    DrawPitched(data, false, GetMonoPitchSketchData, BuildMonoPitchOutline, DescribeMonoPitch);
}

void DrawMonoPitchSketch3D(CLastData& data)
{
    DrawPitched(data, true, GetMonoPitchSketchData, BuildMonoPitchOutline, DescribeMonoPitch);
}

void DrawDuoPitchSketch2D(CLastData& data)
{
    DrawPitched(data, false, GetDuoPitchSketchData, BuildDuoPitchOutline, DescribeDuoPitch);
}

void DrawDuoPitchSketch3D(CLastData& data)
{
    DrawPitched(data, true, GetDuoPitchSketchData, BuildDuoPitchOutline, DescribeDuoPitch);
}
