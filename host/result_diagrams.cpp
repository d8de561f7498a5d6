// The diagrams of one result record on the 2D and 3D graph controls: the record's values along the
// member, drawn through the sketch painter so they share the pictures' colours and text sizes.
#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "host/base_result.h"
#include "painter/point_markers.h"
#include "painter/sketch_painter.h"
#include "platform/graph/graph_plot.h"

namespace {

constexpr int kBandFill = 0xFFDAB5;  // the envelope bands of the printed curves

// The record's points as (x, lower, upper): a curve has one value, so lower and upper agree.
struct DiagramPoint
{
    double x, lo, hi;
};

std::vector<DiagramPoint> PointsOf(const CResult& r)
{
    std::vector<DiagramPoint> points;
    const int per = r.ValuesPerPoint();
    if (per != 2 && per != 3)
        return points;
    const int n = r.PointCount();
    points.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const float* v = &r.m_values[static_cast<size_t>(i) * static_cast<size_t>(per)];
        double lo = v[1], hi = per == 3 ? v[2] : v[1];
        if (r.m_bAbsolut)
            lo = std::fabs(lo), hi = std::fabs(hi);
        if (std::isfinite(v[0]) && std::isfinite(lo) && std::isfinite(hi))
            points.push_back({v[0], std::min(lo, hi), std::max(lo, hi)});
    }
    return points;
}

XY Offset(XY p, double dx, double dy) { return XY(p.x + dx, p.y + dy); }

// "value unit", or the value alone without a unit.
std::string ValueText(double value, int digits, const std::string& unit)
{
    const std::string text = FormatDouble(value, std::clamp(digits, 0, 9));
    return unit.empty() ? text : text + " " + unit;
}

// Where on the diagram the values land: x across the width, the largest magnitude at half the height.
struct DiagramScale
{
    double x0 = 0, xs = 1, ys = 1;
    XY At(double x, double v) const { return XY((x - x0) * xs, v * ys); }
};

DiagramScale ScaleFor(const std::vector<DiagramPoint>& points, double width, double halfHeight)
{
    DiagramScale s;
    double x1 = points.front().x, top = 0.0;
    s.x0 = points.front().x;
    for (const DiagramPoint& p : points) {
        s.x0 = std::min(s.x0, p.x), x1 = std::max(x1, p.x);
        top = std::max({top, std::fabs(p.lo), std::fabs(p.hi)});
    }
    s.xs = x1 - s.x0 > 1e-12 ? width / (x1 - s.x0) : 1.0;
    s.ys = top > 1e-12 ? halfHeight / top : 1.0;
    return s;
}

// The curve or band between the axis and the values, its outline in black.
void DrawBand(CSketchPainter& p, CPlotvia2D* c, const std::vector<DiagramPoint>& points, const DiagramScale& s)
{
    XYVector band{s.At(points.front().x, 0.0)};
    for (const DiagramPoint& q : points)
        band.push_back(s.At(q.x, q.hi));
    band.push_back(s.At(points.back().x, 0.0));
    for (size_t i = points.size(); i-- > 0;)
        if (points[i].lo != points[i].hi || points[i].lo < 0.0)
            band.push_back(s.At(points[i].x, points[i].lo));
    p.SetAttributes(c, 0x000000, 0, kBandFill, 3);
    p.DrawPolygon(c, std::move(band));
    p.SetAttributes(c, 0x000000, 0, 0x000000, 3);
    p.DrawLine(c, s.At(points.front().x, 0).x, 0.0, s.At(points.back().x, 0).x, 0.0);
}

}  // namespace

bool CResult::DrawDiagram2D(CPlotvia2D* c) const
{
    const std::vector<DiagramPoint> points = PointsOf(*this);
    if (!c || points.empty())
        return false;
    constexpr double kWidth = 100.0, kHalf = 20.0;
    CSketchPainter p;
    double t = 0.0;
    p.DrawFrameAndFit(c, XY(-10, -kHalf - 14), XY(kWidth + 10, kHalf + 12), 3.0, &t, false, true);
    p.SetTextHeight(c, static_cast<float>(t), 16);
    c->SetAutoExtent(true);
    const DiagramScale s = ScaleFor(points, kWidth, kHalf);
    DrawBand(p, c, points, s);

    // The axis ticks along the member, labelled below the lowest value.
    std::vector<double> ticks;
    ComputeAxisTicks(points.front().x, points.back().x, m_nTicks, &ticks);
    const double below = -kHalf - 1.6 * t;
    for (double x : ticks) {
        if (x < points.front().x - 1e-9 || x > points.back().x + 1e-9)
            continue;
        const XY at = s.At(x, 0.0);
        p.DrawLine(c, at.x, -0.4 * t, at.x, 0.4 * t);
        p.DrawText(c, XY(at.x, below), 0x20, FormatDouble(x, 2), 0);
    }
    // The values at both ends, then the extremes.
    const int digits = m_nDigits;
    const DiagramPoint& first = points.front();
    const DiagramPoint& last = points.back();
    p.DrawText(c, Offset(s.At(first.x, first.hi), 0.3 * t, 0.3 * t), 0, ValueText(first.hi, digits, m_unit), 0);
    p.DrawText(c, Offset(s.At(last.x, last.hi), -0.3 * t, 0.3 * t), 2, ValueText(last.hi, digits, m_unit), 0);
    auto lowest = points.begin(), highest = points.begin();
    for (auto it = points.begin(); it != points.end(); ++it) {
        if (it->lo < lowest->lo)
            lowest = it;
        if (it->hi > highest->hi)
            highest = it;
    }
    const XY minAt = s.At(lowest->x, lowest->lo), maxAt = s.At(highest->x, highest->hi);
    pointmarkers::MarkPoint(p, c, minAt, t / 3, false, 0, "");
    pointmarkers::MarkPoint(p, c, maxAt, t / 3, false, 0, "");
    p.DrawText(c, Offset(minAt, 0, -1.3 * t), 0x20, "Min=" + ValueText(lowest->lo, digits, m_unit), 0);
    p.DrawText(c, Offset(maxAt, 0, 0.5 * t), 0x20, "Max=" + ValueText(highest->hi, digits, m_unit), 0);
    if (m_bLabel) {
        const std::string title = m_unit.empty() ? m_title : m_title + " [" + m_unit + "]";
        p.DrawText(c, XY(0, kHalf + 1.5 * t), 0, title, 0);
    }
    p.Finish(c);
    return true;
}

bool CResult::DrawScaledDiagram2D(CPlotvia2D* c, int width, int height) const
{
    const std::vector<DiagramPoint> points = PointsOf(*this);
    if (!c || points.empty() || width <= 0 || height <= 0)
        return false;
    CSketchPainter p;
    double t = 0.0;
    const double half = height / 2.0;
    p.DrawFrameAndFit(c, XY(-0.1 * width, -half * 1.4), XY(1.1 * width, half * 1.4), 3.0, &t, false, true);
    p.SetTextHeight(c, static_cast<float>(t), 16);
    c->SetAutoExtent(true);
    const DiagramScale s = ScaleFor(points, width, half);
    DrawBand(p, c, points, s);
    // The member's ends by their abscissae, every point that changes the slope's sign by its value.
    p.DrawText(c, XY(0, -1.5 * t), 0x20, FormatDouble(points.front().x, 3), 0);
    p.DrawText(c, XY(width, -1.5 * t), 0x20, FormatDouble(points.back().x, 3), 0);
    for (size_t i = 0; i < points.size(); ++i) {
        const bool end = i == 0 || i + 1 == points.size();
        const bool extreme = !end && ((points[i].hi > points[i - 1].hi && points[i].hi >= points[i + 1].hi) ||
                                      (points[i].hi < points[i - 1].hi && points[i].hi <= points[i + 1].hi));
        if ((!end && !extreme) || std::fabs(points[i].hi) < 5e-4)
            continue;
        const XY at = s.At(points[i].x, points[i].hi);
        pointmarkers::MarkPoint(p, c, at, t / 3, false, 0, "");
        const double off = points[i].hi >= 0 ? 0.4 * t : -1.4 * t;
        p.DrawText(c, Offset(at, 0, off), 0x20, FormatDouble(points[i].hi, 3) + (m_unit.empty() ? "" : " " + m_unit), 0);
    }
    p.Finish(c);
    return true;
}

bool CResult::DrawBars3D(CPlotvia3D* c) const
{
    if (!c || m_type != 0)
        return false;
    const std::vector<DiagramPoint> points = PointsOf(*this);
    if (points.size() < 2)
        return false;
    // The largest value stands a quarter of the member's length high (1 for a member without length).
    const double length = points.back().x - points.front().x;
    double top = 0.0;
    for (const DiagramPoint& q : points)
        top = std::max(top, std::fabs(q.hi));
    const double ys = top > 1e-12 ? (length > 1e-12 ? 0.25 * length : 1.0) / top : 1.0;
    CSketchPainter p;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const DiagramPoint& a = points[i];
        const DiagramPoint& b = points[i + 1];
        p.SetAttributes3D(c, (a.hi + b.hi) / 2 > 0 ? 0xFF0000 : 255, 0, 0, 3);
        p.DrawPolygon3D(c, {XYZ(a.x, 0, 0), XYZ(b.x, 0, 0), XYZ(b.x, b.hi * ys, 0), XYZ(a.x, a.hi * ys, 0)});
    }
    return true;
}
