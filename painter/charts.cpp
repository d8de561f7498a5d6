// Value charts in a box: bars between two limits and profile outlines over a common height axis.
#include <algorithm>
#include <cmath>

#include "painter/sketch_painter.h"
#include "services/numtext.h"

namespace {

// A quotient whose divisor vanished counts as 0: the figure it places is drawn on the edge.
double Ratio(double a, double b)
{
    const double r = a / b;
    return std::isfinite(r) ? r : 0.0;
}

} // namespace

void CSketchPainter::DrawBarChart(CPlotvia2D* c, XY p1, XY p2, double T, double limit1, double limit2,
                                  std::vector<BarRecord> bars, const std::string& label1, const std::string& label2,
                                  double barWidth, double gap)
{
    if (!c || bars.empty())
        return;
    const double W = std::fabs(p1.x - p2.x), H = std::fabs(p1.y - p2.y);
    const double n = static_cast<double>(bars.size());
    const double slot = std::min(0.2 * W, W / n + 1.0);
    const double width = barWidth != -1 ? barWidth : 0.9 * slot;
    gap = gap != 0 ? gap : 0.1 * slot;
    double max = limit2;
    for (const BarRecord& b : bars)
        max = std::max(max, b.value);
    if (!(max > 0) || !std::isfinite(max))
        return;
    const double r1 = limit1 / max, r2 = limit2 / max, x1 = p1.x, x2 = p2.x, y2 = p2.y;
    SaveAttributes();
    SetColourAndKind(c, 0, 0);
    c->DrawLine(x1, y2 - r1 * H, x2, y2 - r1 * H);
    c->DrawLine(x1, y2 - r2 * H, x2, y2 - r2 * H);
    const auto centred = [&](double x, double y, const std::string& text) {
        c->DrawTextAt(x - c->GetTextWidth(cur_.textHeight, text) / 2, y, 0, cur_.textHeight, text);
    };
    const double offset = (W - n * (gap + width) + gap) * 0.5;
    for (size_t i = 0; i < bars.size(); ++i) {
        const BarRecord& b = bars[i];
        const double xi = x1 + offset + static_cast<double>(i) * (gap + width), v = b.value / max, hi = v * H;
        SetColourAndKind(c, 0, 0);
        centred(xi + width / 2, y2 + 0.25 * T, b.baseLabel);
        centred(xi + width / 2, y2 - hi - T, b.endLabel);
        int colour = b.lowColour;
        if (v >= r1 && v <= r2)
            colour = b.middleColour;
        if (v > r2)
            colour = b.highColour;
        SetAttributes(c, colour, 0, colour, 0);
        DrawRect(c, XY(xi, y2), XY(xi + width, y2 - hi));
    }
    SetColour(c, 0, false);
    c->DrawTextAt(x1, y2 - r1 * H, 0, cur_.textHeight, label1.empty() ? FormatDouble(limit1, 2) : label1);
    c->DrawTextAt(x1, y2 - r2 * H, 0, cur_.textHeight, label2);
    RestoreAttributes(c);
}

void CSketchPainter::DrawProfileChart(CPlotvia2D* c, XY p1, XY p2, std::vector<ProfileRecord> profiles, double level1,
                                      double level2, double level3, double level4, double T)
{
    if (!c || profiles.size() < 2)
        return;
    const double W = std::fabs(p1.x - p2.x), H = std::fabs(p1.y - p2.y);
    const double slot = W / static_cast<double>(profiles.size() - 1), gap = 0.1 * slot, width = 0.9 * slot;
    int groups = 0;
    for (const ProfileRecord& r : profiles)
        groups = std::max(groups, std::max(r.group, 0) + 1);
    std::vector<double> M1(static_cast<size_t>(groups), 0.0), M2(static_cast<size_t>(groups), 0.0);
    for (const ProfileRecord& r : profiles) {
        const auto g = static_cast<size_t>(std::max(r.group, 0));
        M1[g] = std::max(M1[g], r.maximum), M2[g] = std::max(M2[g], r.reference);
    }
    for (size_t g = 0; g < M1.size(); ++g)
        if (M1[g] == 0)
            M1[g] = M2[g];
    for (ProfileRecord& r : profiles) {
        const auto g = static_cast<size_t>(std::max(r.group, 0));
        r.maximum = Ratio(r.maximum, M1[g]), r.offset = Ratio(r.offset, M1[g]);
        for (double& v : r.values)
            v = Ratio(v, M1[g]) * (g == 0 ? H : width);
    }
    SetTextHeight(c, static_cast<float>(T), 16);
    SetColourAndKind(c, 0, 0);
    for (double level : {level1, level2, level3, level4}) {
        const double y = p2.y - Ratio(level, M2[0]) * H;
        c->DrawLine(p2.x, y, p1.x, y);
    }
    const std::vector<double>& heights = profiles[0].values;
    double u = p1.x + gap / 2;
    for (size_t k = 1; k < profiles.size(); ++k) {
        const ProfileRecord& r = profiles[k];
        double t = (1 - r.maximum) * 0.5 * width + u + (1 - r.widthFactor) * 0.5 * width;
        if (r.offset < 0)
            t -= r.offset * width;
        XYVector outline{XY(t, p2.y)};
        for (size_t j = 0; j < r.values.size() && j < heights.size(); ++j)
            outline.emplace_back(t + r.values[j], p2.y - heights[j]);
        outline.emplace_back(t, p1.y);
        SetAttributes(c, 0x808080, 0, 0xD4D4D4, 0);
        DrawPolygon(c, std::move(outline));
        SetColour(c, 0, false);
        c->DrawTextAt(u + width / 2 - c->GetTextWidth(cur_.textHeight, r.label) / 2, p2.y + T / 2, 0, cur_.textHeight,
                      r.label);
        u += gap + width;
    }
}

void CSketchPainter::DrawEnvelopeBand(CPlotvia2D* c, XY p1, XY p2, double angle, fXZZVector envelope, int mode,
                                      int fillColour)
{
    if (!c || envelope.empty())
        return;
    const double xl = std::min(p1.x, p2.x), yl = std::min(p1.y, p2.y);
    const double Wb = std::fabs(p1.x - p2.x), Hb = std::fabs(p1.y - p2.y);
    double xmin = envelope[0].x, xmax = envelope[0].x, zabs = 0;
    for (const fXZZ& e : envelope) {
        xmin = std::min<double>(xmin, e.x), xmax = std::max<double>(xmax, e.x);
        zabs = std::max({zabs, std::fabs(double(e.zmin)), std::fabs(double(e.zmax))});
    }
    // A flat envelope or a single station has no scale: it lies on the axis or at its start.
    const double zs = Ratio(0.5 * Hb, zabs), xs = Ratio(Wb, xmax - xmin);
    if (mode == 2) {
        std::reverse(envelope.begin(), envelope.end());
        for (fXZZ& e : envelope)
            e.x = static_cast<float>(xmin + xmax - e.x);
    }
    const double shift = mode == 2 ? -Wb : 0.0;
    const size_t n = envelope.size();
    const auto axisPoint = [&](size_t i, bool upper) {
        const double z = upper ? envelope[i].zmax : envelope[i].zmin;
        return XY((envelope[i].x - xmin) * xs + shift, -z * zs);
    };
    struct Label
    {
        XY at;
        std::string text;
    };
    std::vector<Label> labels;
    for (const bool upper : {false, true}) {
        const auto z = [&](size_t i) { return -double(upper ? envelope[i].zmax : envelope[i].zmin); };
        bool havePrevious = false;
        XY previous;
        for (size_t i = 0; i < n; ++i) {
            const bool end = (i == 0 || i + 1 == n) && std::fabs(z(i)) > 0.01;
            const bool extreme = i > 0 && i + 1 < n &&
                                 ((z(i) > z(i - 1) && z(i) > z(i + 1)) || (z(i) < z(i - 1) && z(i) < z(i + 1)));
            if (!end && !extreme)
                continue;
            const XY at = axisPoint(i, upper);
            const bool crowded = havePrevious && std::fabs(at.x - previous.x) < 0.05 * Wb &&
                                 std::fabs(at.y - previous.y) < 0.05 * Hb;
            labels.push_back({at, crowded ? std::string() : FormatDouble(-z(i), 2)});
            previous = at, havePrevious = true;
        }
    }
    XYVector band{XY(shift, 0)};
    for (size_t i = 0; i < n; ++i)
        band.push_back(axisPoint(i, false));
    band.emplace_back(Wb + shift, 0);
    for (size_t i = n; i-- > 0;)
        band.push_back(axisPoint(i, true));
    const double ca = std::cos(angle), sa = std::sin(angle), oy = yl + Hb / 2;
    const auto place = [&](XY p) { return XY(xl + p.x * ca - p.y * sa, oy + p.x * sa + p.y * ca); };
    for (XY& p : band)
        p = place(p);
    const XY a0 = place(XY(shift, 0)), a1 = place(XY(Wb + shift, 0));
    SaveAttributes();
    SetAttributes(c, 0, 0, fillColour, 0);
    DrawPolygon(c, std::move(band));
    SetAttributes(c, 0, 1, 0xFFFFFF, 3);
    c->DrawLine(a0.x, a0.y, a1.x, a1.y);
    SetKind(c, 0);
    const double T = cur_.textHeight, degrees = angle * 180 / 3.141592653589793;
    for (const Label& l : labels) {
        const XY at = place(l.at);
        c->DrawTextAt(at.x, at.y, degrees, T, l.text);
        MarkPoint(c, at, T / 3, false, 0, "");
    }
    RestoreAttributes(c);
}
