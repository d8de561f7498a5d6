// The 2D and 3D load figures: load bands and single loads drawn by the painter or by the controls' own figures.
#include <algorithm>
#include <climits>
#include <cmath>

#include "base/numtext.h"
#include "geometry/gx_polygon.h"
#include "painter/load_figures.h"

namespace loadfigures {

namespace {

using gx::kPi;

// The arrow head of the 2D loads: S·p/100, a negative p standing for `fallback` percent.
double ArrowSize(double S, double p, double fallback) { return S * (p < 0 ? fallback : p) / 100.0; }

// A 3D ordinate: scaled to S when ref > 0, never below 1.5 times the arrow size.
float Ordinate3D(double q, double ref, double S, double arrow)
{
    const double o = ref > 0 ? q / ref * S : q;
    return static_cast<float>(std::max(o, 1.5 * arrow));
}

// The gap between a label and the lines it keeps clear of, in text heights.
constexpr double kLabelGap = 0.2;

// A load band in its own frame, as PlaceBesideBand lays its labels out: the member from L0 to L3, the
// ordinates' tops L2 and L5, the arrow heads' length, the label widths (w1, w2 at the ordinates, w the
// single label), whether both values are labelled, and whether a single label starts at the band's start.
struct BandLabelLayout
{
    XY L0, L2, L3, L5;
    double arrow = 0, w1 = 0, w2 = 0, w = 0;
    bool both = false, fromStart = false, stacked = false;
};

// The labels' anchors (left end of the base line) in the band's own frame: the member along x from L0 to
// L3, the ordinates on the side of L2 and L5. The texts run along x and rise by the text height from
// their anchors.
void PlaceBesideBand(const CSketchPainter& painter, const BandLabelLayout& band, XY& t1, XY& t2, XY& t3)
{
    const CSketchAttributes& cur = painter.Current();
    const XY L0 = band.L0, L2 = band.L2, L3 = band.L3, L5 = band.L5;
    const double arrow = band.arrow, w1 = band.w1, w2 = band.w2, w = band.w;
    const bool both = band.both, fromStart = band.fromStart;
    const double th = cur.textHeight, gap = kLabelGap * th;
    // +1: the ordinates stand on the positive side of the member.
    const double side = L2.y + L5.y >= 0 ? 1.0 : -1.0;
    const double nearEdge = side * std::min(side * L2.y, side * L5.y);
    const double farEdge = side * std::max(side * L2.y, side * L5.y);
    // The first row beyond the top line; a text that rises from its anchor needs its height below the
    // anchor on the negative side.
    auto row = [&](int k) { return side > 0 ? farEdge + gap + k * (th + gap) : farEdge - gap - th - k * (th + gap); };
    if (!both) {
        // Inside: between the arrows (their heads a third of the head length wide) and below the lower
        // end of the top line; the faint base line of the diagram may run through it.
        const double left = std::max(L0.x, L2.x) + arrow / 3 + gap, right = std::min(L3.x, L5.x) - arrow / 3 - gap;
        const double mid = (L2.x + L5.x) / 2;
        const bool fitsAlong = w <= right - left && mid - w / 2 >= left && mid + w / 2 <= right;
        const bool fitsAcross = th + 2 * gap <= side * nearEdge;
        if (fitsAlong && fitsAcross) {
            t3 = XY(mid - w / 2, side > 0 ? nearEdge - gap - th : nearEdge + gap);
        } else {
            // Beyond the top line: centred over the band, or from its start when asked.
            t3 = XY(fromStart ? std::min(L2.x, L5.x) : mid - w / 2, row(0));
        }
        return;
    }
    if (band.stacked) {
        // Two lines of one label over the band's middle, the first above the second as the text reads.
        const double mid = (L2.x + L5.x) / 2;
        t1 = XY(mid - w1 / 2, row(side > 0 ? 1 : 0));
        t2 = XY(mid - w2 / 2, row(side > 0 ? 0 : 1));
        return;
    }
    // Each value over its own end; the second a row further out when the two would meet.
    t1 = XY(L2.x - w1 / 2, row(0));
    const bool meet = L2.x + w1 / 2 + gap > L5.x - w2 / 2;
    t2 = XY(L5.x - w2 / 2, row(meet ? 1 : 0));
}

} // namespace

double LoadLabelRoom(double textHeight, int rows) { return rows * (1 + kLabelGap) * textHeight; }


void DrawLineLoad(CSketchPainter& painter, CPlotvia2D* c, const LineLoadRecord& load)
{
    CSketchAttributes& cur = painter.Current();
    XY p1 = load.from, p2 = load.to;
    double ref = load.reference, q1 = load.q1, q2 = load.q2;
    const double S = load.size, angle = load.angle, p = load.percent;
    const int id = load.id;
    const std::string &text1 = load.text1, &text2 = load.text2;
    const LoadLabels labels = load.labels;
    if (!c || (p1.x == p2.x && p1.y == p2.y) || (q1 == 0 && q2 == 0))
        return;
    const double A = ArrowSize(S, p, 35);
    if (p1.x > p2.x)
        std::swap(p1, p2); // q1 and text 1 stay with the point of the smaller x
    // Without a reference the larger load gets the full height.
    if (!(ref > 0))
        ref = std::max(std::fabs(q1), std::fabs(q2));
    // The band's ordinates are to scale: its height is proportional to the load (the reference load
    // takes 0.8 S), above a gap of 0.2 S that holds the arrowheads.
    const double h1 = std::fabs(q1) / ref * 0.8 * S, h2 = std::fabs(q2) / ref * 0.8 * S;
    painter.LogLoad({p1, p2, q1, q2, 0.2 * S, h1, h2, false});
    const double len = DistanceXY(p1, p2.x, p2.y);
    enum { L0, L1, L2, L3, L4, L5, T1, T2, T3, Count };
    XY pt[Count];
    pt[L0] = XY(0, 0), pt[L3] = XY(len, 0);
    pt[L1] = XY(0, 0.2 * S), pt[L4] = XY(len, 0.2 * S);
    pt[L2] = XY(0, 0.2 * S + h1), pt[L5] = XY(len, 0.2 * S + h2);
    if (angle != 0)
        for (int i : {L1, L2, L4, L5}) {
            const double foot = i <= L2 ? 0.0 : len, d = pt[i].y;
            pt[i] = XY(foot + d * std::sin(angle), d * std::cos(angle));
        }
    const float th = cur.textHeight;
    auto keepWithin = [&](XY t) { return t.y + th > S ? XY(t.x, S - th) : t; };
    const double w1 = c->GetTextWidth(th, text1), w2 = c->GetTextWidth(th, text2);
    const bool both = !text1.empty() && !text2.empty();
    const std::string& single = !text1.empty() ? text1 : text2;
    const double w = !text1.empty() ? w1 : w2;
    pt[T1] = keepWithin(XY(pt[L2].x - w1 / 2, pt[L2].y - 0.1 * S));
    pt[T2] = keepWithin(XY(pt[L5].x - w2 / 2, pt[L5].y - 0.1 * S));
    pt[T3] = keepWithin(XY((pt[L2].x + pt[L5].x) / 2 - w / 2, (pt[L2].y + pt[L5].y) / 2 - 0.1 * S));
    if (labels != LoadLabels::AtOrdinates)
        PlaceBesideBand(painter,
                        {.L0 = pt[L0], .L2 = pt[L2], .L3 = pt[L3], .L5 = pt[L5], .arrow = A, .w1 = w1, .w2 = w2,
                         .w = w, .both = both, .fromStart = labels == LoadLabels::BesideFromStart,
                         .stacked = labels == LoadLabels::BesideStacked},
                        pt[T1], pt[T2], pt[T3]);
    const double dir = DirectionAngle(p1.x, p1.y, p2.x, p2.y);
    RotateTranslateXYArray(pt, Count, dir, p1.x, p1.y);

    painter.SaveAttributes();
    cur.colour = cur.loadColour, cur.kind = 4, cur.secondColour = kLoadDiagramFill, cur.style = 0;
    painter.SendAttributes(c);
    auto tagged = [&] {
        c->SetObjectId(id, id != 0 ? 2 : 0);
        if (id != 0)
            c->SetAttributes(0xC04040, 0, 3, true);
        else
            painter.SendAttributes(c);
    };
    const XY diagram[4] = {pt[L1], pt[L2], pt[L5], pt[L4]};
    tagged();
    painter.DrawPolygonPoints(c, diagram, 4);
    c->SetObjectId(0, 0);
    painter.SendAttributes(c);
    painter.DrawPolygonPoints(c, diagram, 4);
    tagged();
    cur.kind = 0;
    painter.SendAttributes(c);
    c->DrawLine(pt[L1].x, pt[L1].y, pt[L2].x, pt[L2].y);
    c->DrawLine(pt[L4].x, pt[L4].y, pt[L5].x, pt[L5].y);
    c->DrawLine(pt[L2].x, pt[L2].y, pt[L5].x, pt[L5].y);
    c->SetObjectId(0, 0);
    painter.SendAttributes(c);
    cur.colour = kLoadDiagramFill, cur.kind = 1;
    painter.SendAttributes(c);
    c->DrawLine(pt[L1].x, pt[L1].y, pt[L4].x, pt[L4].y);
    cur.colour = cur.secondColour = cur.loadColour, cur.kind = 0, cur.style = 0;
    painter.SendAttributes(c);
    // Arrows point at the member; a negative load points away from it.
    const XY a1from = q1 < 0 ? pt[L0] : pt[L2], a1to = q1 < 0 ? pt[L2] : pt[L0];
    const XY a2from = q2 < 0 ? pt[L3] : pt[L5], a2to = q2 < 0 ? pt[L5] : pt[L3];
    for (int tag : {id, 0}) {
        painter.DrawArrow(c, a1from, a1to, A, tag);
        painter.DrawArrow(c, a2from, a2to, A, tag);
    }
    cur.tagColour = cur.loadColour;
    const double deg = RadToDeg(dir);
    if (both) {
        painter.WriteTextRotated(c, deg, pt[T1], text1, id);
        painter.WriteTextRotated(c, deg, pt[T2], text2, id);
    } else {
        painter.WriteTextRotated(c, deg, pt[T3], single, id);
    }
    painter.RestoreAttributes(c);
}

void DrawPointLoad(CSketchPainter& painter, CPlotvia2D* c, XY at, double ref, double S, double q, double angle, int id,
                   const std::string& text, double p)
{
    CSketchAttributes& cur = painter.Current();
    if (!c || q == 0)
        return;
    const double A = ArrowSize(S, p, 35);
    if (!(ref > 0))
        ref = std::fabs(q);
    const double h = std::fabs(q) / ref * 0.6 * S;
    painter.LogLoad({at, at, q, q, 0.4 * S, h, h, true});
    const float th = cur.textHeight;
    const double w = c->GetTextWidth(th, text);
    XY pt[3] = {XY(0, 0), XY(0, 0.4 * S + h), XY(-w / 2, 0.4 * S + h - 0.1 * S)};
    if (pt[2].y + th > S)
        pt[2].y = S - th;
    RotateTranslateXYArray(pt, 3, angle, at.x, at.y);
    painter.SaveAttributes();
    cur.colour = cur.loadColour, cur.kind = 4, cur.secondColour = kLoadDiagramFill, cur.style = 0;
    painter.SendAttributes(c);
    cur.colour = cur.loadColour, cur.kind = 0, cur.secondColour = cur.loadColour, cur.style = 0;
    painter.SendAttributes(c);
    const XY from = q < 0 ? pt[0] : pt[1], to = q < 0 ? pt[1] : pt[0];
    painter.DrawArrow(c, from, to, A, id);
    painter.DrawArrow(c, from, to, A, 0);
    painter.WriteTextRotated(c, RadToDeg(angle), pt[2], text, id);
    painter.RestoreAttributes(c);
}

void DrawLineLoad3D(CSketchPainter& /*painter*/, CPlotvia3D* c, const LineLoad3DRecord& load)
{
    XYZ a = load.from, b = load.to, direction = load.direction;
    double ref = load.reference, S = load.size, q1 = load.q1, q2 = load.q2, p = load.percent;
    const std::string &text1 = load.text1, &text2 = load.text2;
    if (!c || (q1 == 0 && q2 == 0) || (IsEqualRounded(a.x, b.x, 4) && IsEqualRounded(a.y, b.y, 4)))
        return;
    const double A = ArrowSize(S, p, 20);
    float fa[3], fb[3], fd[3];
    ToFloats(a, fa), ToFloats(b, fb), ToFloats(direction, fd);
    const float o1 = Ordinate3D(q1, ref, S, A), o2 = Ordinate3D(q2, ref, S, A);
    if (!load.textsBeforeTails) {
        c->DrawLineLoad(fa, fb, fd, static_cast<float>(A), o1, o2, 2, text1, text2);
        return;
    }
    c->DrawLineLoad(fa, fb, fd, static_cast<float>(A), o1, o2, 2, "", "");
    const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 0))
        return;
    const double back = (o1 + o2) / 2 / length;
    const XYZ middle((a.x + b.x) / 2 - direction.x * back, (a.y + b.y) / 2 - direction.y * back,
                     (a.z + b.z) / 2 - direction.z * back);
    float fm[3];
    ToFloats(middle, fm);
    int line = 0;
    for (const std::string* text : {&text1, &text2})
        if (!text->empty())
            c->DrawTextEndingAt3D(fm, *text, line++);
}

void DrawPolyLoad3D(CSketchPainter& /*painter*/, CPlotvia3D* c, std::vector<XYZValue> points, double ref, double S,
                    XYZ direction, const std::string& text, double p)
{
    if (!c || std::all_of(points.begin(), points.end(), [](const XYZValue& v) { return v.value == 0; }))
        return;
    const double A = ArrowSize(S, p, 20);
    std::vector<float> xyz(3 * points.size()), ords(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        ToFloats(points[i].point, &xyz[3 * i]);
        ords[i] = Ordinate3D(points[i].value, ref, S, A);
    }
    float fd[3];
    ToFloats(direction, fd);
    const int n = static_cast<int>(std::min<size_t>(points.size(), INT_MAX));
    c->DrawPolyLoad(n, xyz.data(), fd, static_cast<float>(A), ords.data(), text);
}

void DrawLineLoadByControl(CSketchPainter& painter, CPlotvia2D* c, const LineLoadRecord& load)
{
    XY p1 = load.from, p2 = load.to;
    double ref = load.reference, S = load.size, q1 = load.q1, q2 = load.q2, angle = load.angle, p = load.percent;
    const int id = load.id;
    const std::string &text1 = load.text1, &text2 = load.text2;
    if (!c)
        return;
    q1 = std::max(q1, 0.0), q2 = std::max(q2, 0.0);
    if ((q1 == 0 && q2 == 0) || (IsEqualRounded(p1.x, p2.x, 4) && IsEqualRounded(p1.y, p2.y, 4)))
        return;
    const double A = ArrowSize(S, p, 10);
    if (ref > 0)
        q1 *= S / ref, q2 *= S / ref;
    q1 = std::max(q1, 1.5 * A), q2 = std::max(q2, 1.5 * A);
    if (angle == -1) // the line's inclination: the ordinates stand square to it
        angle = RadToDeg(SlopeAngle(p2.x - p1.x, p2.y - p1.y));
    c->SetObjectId(id, id != 0 ? 2 : 0);
    c->SetAttributes(0xC04040, 0, 3, true);
    c->DrawLineLoad(p1.x, p1.y, p2.x, p2.y, q1, q2, A, angle, text1, text2);
    c->SetObjectId(0, 0);
    painter.SendAttributes(c);
}

void DrawPointLoadByControl(CSketchPainter& painter, CPlotvia2D* c, XY at, double ref, double S, double q, double angle,
                            const std::string& text, double p)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    const double A = ArrowSize(S, p, 10);
    double length = ref > 0 ? q * S / ref : q;
    length = std::max(length, 1.5 * A);
    if (angle == -1)
        angle = 0;
    c->DrawPointLoad(at.x, at.y, A, length, angle, std::string());
    // The label beyond the arrow's tail, on the side the arrow comes from.
    const double a = angle * kPi / 180.0;
    const XY tail(at.x - std::sin(a) * length, at.y + std::cos(a) * length);
    const double gap = 0.25 * cur.textHeight, th = cur.textHeight;
    const int quarter = ((static_cast<int>(std::lround(std::fmod(angle, 360.0) / 90.0)) % 4) + 4) % 4;
    switch (quarter) {
    case 0: painter.DrawText(c, XY(tail.x, tail.y + gap), 0x20, text, 0); break;
    case 1: painter.DrawText(c, XY(tail.x - gap, tail.y - th / 2), 2, text, 0); break;
    case 2: painter.DrawText(c, XY(tail.x, tail.y - gap - th), 0x20, text, 0); break;
    default: painter.DrawText(c, XY(tail.x + gap, tail.y - th / 2), 0, text, 0); break;
    }
}

void DrawPointLoad3D(CSketchPainter& /*painter*/, CPlotvia3D* c, XYZ at, XYZ direction, double /*ref*/, double S,
                     double q, const std::string& text, double p)
{
    if (!c || q == 0)
        return;
    float fa[3], fd[3];
    ToFloats(at, fa), ToFloats(direction, fd);
    c->DrawPointLoad(fa, fd, static_cast<float>(ArrowSize(S, p, 20)), static_cast<float>(S), text);
}

} // namespace loadfigures
