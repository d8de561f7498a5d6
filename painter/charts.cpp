// Value charts in a box: bars between two limits and profile outlines over a common height axis.
#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "painter/beam_diagrams.h"
#include "painter/charts.h"
#include "painter/point_markers.h"

namespace charts {

namespace {

// A quotient whose divisor vanished counts as 0: the figure it places is drawn on the edge.
double Ratio(double a, double b)
{
    // A zero divisor gives an infinity, or NaN for 0 / 0, and isfinite catches both. A divisor
    // that is merely tiny passes, so the result is not limited to 0..1.
    const double r = a / b;
    return std::isfinite(r) ? r : 0.0;
}

} // namespace

// Values rise from the base line p2.y towards smaller y, and bars run from p1.x towards larger x.
// W and H are absolute, so the figure fills the box only when p1.x is its left edge and p2.y its
// lower one.
void DrawBarChart(CSketchPainter& painter, CPlotvia2D* c, const BarChartRecord& chart)
{
    CSketchAttributes& cur = painter.Current();
    const XY p1 = chart.p1, p2 = chart.p2;
    const double T = chart.textHeight, limit1 = chart.limit1, limit2 = chart.limit2, barWidth = chart.barWidth;
    double gap = chart.gap;
    const std::vector<BarRecord>& bars = chart.bars;
    const std::string &label1 = chart.label1, &label2 = chart.label2;
    if (!c || bars.empty())
        return;
    const double W = std::fabs(p1.x - p2.x), H = std::fabs(p1.y - p2.y);
    const double n = static_cast<double>(bars.size());
    // A bar and its gap share one slot, capped at a fifth of the width so that a few bars do not
    // grow broad. With W = 100 and four bars, min(20, 26) = 20, hence a bar of 18 and a gap of 2.
    const double slot = std::min(0.2 * W, W / n + 1.0);
    const double width = barWidth != -1 ? barWidth : 0.9 * slot;
    gap = gap != 0 ? gap : 0.1 * slot;
    // The scale starts from the upper limit, so that line stays inside the box even when the bars
    // are all lower. A NaN value loses the comparison in std::max and leaves the scale alone.
    double max = limit2;
    for (const BarRecord& b : bars)
        max = std::max(max, b.value);
    // Written as a negated comparison so that a NaN scale is turned away too. This exit, like the
    // one above, comes before SaveAttributes, which keeps each save paired with the restore at the
    // end.
    if (!(max > 0) || !std::isfinite(max))
        return;
    const double r1 = limit1 / max, r2 = limit2 / max, x1 = p1.x, x2 = p2.x, y2 = p2.y;
    painter.SaveAttributes();
    painter.SetColourAndKind(c, 0, 0);
    c->DrawLine(x1, y2 - r1 * H, x2, y2 - r1 * H);
    c->DrawLine(x1, y2 - r2 * H, x2, y2 - r2 * H);
    // The width is measured with the same text height that the text is drawn with; otherwise half
    // of it would not be the true middle.
    const auto centred = [&](double x, double y, const std::string& text) {
        c->DrawTextAt(x - c->GetTextWidth(cur.textHeight, text) / 2, y, 0, cur.textHeight, text);
    };
    // Centres the row, which has one gap fewer than bars. For W = 100, four bars of 18 and gaps of
    // 2 the offset is (100 - 80 + 2) / 2 = 11: the bars start at 11, 31, 51 and 71, and the last
    // ends at 89, again 11 from the edge.
    const double offset = (W - n * (gap + width) + gap) * 0.5;
    for (size_t i = 0; i < bars.size(); ++i) {
        const BarRecord& b = bars[i];
        const double xi = x1 + offset + static_cast<double>(i) * (gap + width), v = b.value / max, hi = v * H;
        // Set again for each bar, because the attributes of the bar before are still in force and
        // would colour the labels.
        painter.SetColourAndKind(c, 0, 0);
        centred(xi + width / 2, y2 + 0.25 * T, b.baseLabel);
        centred(xi + width / 2, y2 - hi - T, b.endLabel);
        int colour = b.lowColour;
        // Both limits belong to the middle class. The value and the limits were divided by the
        // same maximum, so a bar exactly on a limit still compares equal here.
        if (v >= r1 && v <= r2)
            colour = b.middleColour;
        if (v > r2)
            colour = b.highColour;
        painter.SetAttributes(c, colour, 0, colour, 0);
        painter.DrawRect(c, XY(xi, y2), XY(xi + width, y2 - hi));
    }
    // An empty first label is replaced by the limit's value with two decimals; the second label is
    // printed as given, even when empty.
    painter.SetColour(c, 0, false);
    c->DrawTextAt(x1, y2 - r1 * H, 0, cur.textHeight, label1.empty() ? FormatDouble(limit1, 2) : label1);
    c->DrawTextAt(x1, y2 - r2 * H, 0, cur.textHeight, label2);
    painter.RestoreAttributes(c);
}

// Record 0 is no column: its values are the heights at which the other records' values, used as
// widths, are plotted. The records come by value because they are scaled in place.
void DrawProfileChart(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, std::vector<ProfileRecord> profiles,
                      double level1, double level2, double level3, double level4, double T)
{
    CSketchAttributes& cur = painter.Current();
    if (!c || profiles.size() < 2)
        return;
    const double W = std::fabs(p1.x - p2.x), H = std::fabs(p1.y - p2.y);
    // Record 0 takes no slot, hence size - 1. Five records in W = 100 give slots of 25, split into
    // a gap of 2.5 and a column of 22.5.
    const double slot = W / static_cast<double>(profiles.size() - 1), gap = 0.1 * slot, width = 0.9 * slot;
    // Negative group numbers count as group 0. There is thus at least one group, which the level
    // lines rely on when they read M2[0].
    int groups = 0;
    for (const ProfileRecord& r : profiles)
        groups = std::max(groups, std::max(r.group, 0) + 1);
    std::vector<double> M1(static_cast<size_t>(groups), 0.0), M2(static_cast<size_t>(groups), 0.0);
    for (const ProfileRecord& r : profiles) {
        const auto g = static_cast<size_t>(std::max(r.group, 0));
        M1[g] = std::max(M1[g], r.maximum), M2[g] = std::max(M2[g], r.reference);
    }
    // A group without a positive maximum is scaled by its largest reference instead. If that is 0
    // as well, Ratio turns its figures into 0.
    for (size_t g = 0; g < M1.size(); ++g)
        if (M1[g] == 0)
            M1[g] = M2[g];
    // The group maxima have to be complete before this loop, since it overwrites the fields they
    // come from. Group 0 is stretched to the box height, the others to the column width: a value
    // of 20 in a group with maximum 50 becomes 0.4 * 22.5 = 9.
    for (ProfileRecord& r : profiles) {
        const auto g = static_cast<size_t>(std::max(r.group, 0));
        r.maximum = Ratio(r.maximum, M1[g]), r.offset = Ratio(r.offset, M1[g]);
        for (double& v : r.values)
            v = Ratio(v, M1[g]) * (g == 0 ? H : width);
    }
    painter.SetTextHeight(c, static_cast<float>(T), 16);
    painter.SetColourAndKind(c, 0, 0);
    // Levels are measured against the largest reference of group 0, so a level of 5 with a
    // reference of 10 lies at half height. Without a reference all four lines fall on the lower
    // edge.
    for (double level : {level1, level2, level3, level4}) {
        const double y = p2.y - Ratio(level, M2[0]) * H;
        c->DrawLine(p2.x, y, p1.x, y);
    }
    const std::vector<double>& heights = profiles[0].values;
    // Half a gap before the first column leaves half a gap after the last one, as the slots
    // together fill W exactly.
    double u = p1.x + gap / 2;
    for (size_t k = 1; k < profiles.size(); ++k) {
        const ProfileRecord& r = profiles[k];
        // The outline's straight side is moved in so that the profile stands centred in its
        // column. With a column of 22.5, a maximum of 0.6 shifts it by 0.2 * 22.5 = 4.5, and a
        // width factor of 0.8 adds 2.25. A negative offset moves it further right by its own size.
        double t = (1 - r.maximum) * 0.5 * width + u + (1 - r.widthFactor) * 0.5 * width;
        if (r.offset < 0)
            t -= r.offset * width;
        XYVector outline{XY(t, p2.y)};
        // Bounded by both lists: a record may have more or fewer values than there are heights,
        // and the surplus is dropped.
        for (size_t j = 0; j < r.values.size() && j < heights.size(); ++j)
            outline.emplace_back(t + r.values[j], p2.y - heights[j]);
        outline.emplace_back(t, p1.y);
        painter.SetAttributes(c, 0x808080, 0, 0xD4D4D4, 0);
        painter.DrawPolygon(c, std::move(outline));
        painter.SetColour(c, 0, false);
        c->DrawTextAt(u + width / 2 - c->GetTextWidth(cur.textHeight, r.label) / 2, p2.y + T / 2, 0, cur.textHeight,
                      r.label);
        u += gap + width;
    }
}

// Everything up to the label positions is worked out in the band's own frame, with its origin on
// the axis and x along it, and only then turned into the box. This lets the label tests use
// upright rectangles whatever the angle is.
void DrawEnvelopeBand(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double angle, fXZZVector envelope, int mode,
                      int fillColour)
{
    CSketchAttributes& cur = painter.Current();
    if (!c || envelope.empty())
        return;
    const double xl = std::min(p1.x, p2.x), yl = std::min(p1.y, p2.y);
    const double Wb = std::fabs(p1.x - p2.x), Hb = std::fabs(p1.y - p2.y);
    double xmin = envelope[0].x, xmax = envelope[0].x, zabs = 0;
    // Both curves share one scale taken from the largest absolute ordinate, which therefore
    // reaches half the box height: with Hb = 100 and an ordinate of 25 the factor is 2.
    for (const fXZZ& e : envelope) {
        xmin = std::min<double>(xmin, e.x), xmax = std::max<double>(xmax, e.x);
        zabs = std::max({zabs, std::fabs(double(e.zmin)), std::fabs(double(e.zmax))});
    }
    // A flat envelope or a single station has no scale: it lies on the axis or at its start.
    const double zs = Ratio(0.5 * Hb, zabs), xs = Ratio(Wb, xmax - xmin);
    // Mirroring alone would leave the stations running backwards, so the order is reversed as
    // well. Between 0 and 10, station 2 moves to 8.
    if (mode == 2) {
        std::reverse(envelope.begin(), envelope.end());
        for (fXZZ& e : envelope)
            e.x = static_cast<float>(xmin + xmax - e.x);
    }
    // In mode 2 the band occupies -Wb to 0, which puts the pivot of the rotation at its far end
    // instead of its start.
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
        bool last; // at the band's far end: the text runs back into the box
    };
    std::vector<Label> labels;
    for (const bool upper : {false, true}) {
        // The sign is turned as in axisPoint, so greater means lower on the drawing; the label
        // text turns it back and shows the envelope's own value.
        const auto z = [&](size_t i) { return -double(upper ? envelope[i].zmax : envelope[i].zmin); };
        bool havePrevious = false;
        XY previous;
        for (size_t i = 0; i < n; ++i) {
            const bool end = (i == 0 || i + 1 == n) && std::fabs(z(i)) > 0.01;
            // A support's zero between two spans is no extreme worth a number: both curves meet there,
            // and their two "0.00" would stand on one another.
            const bool extreme = i > 0 && i + 1 < n && std::fabs(z(i)) >= 0.005 &&
                                 ((z(i) > z(i - 1) && z(i) > z(i + 1)) || (z(i) < z(i - 1) && z(i) < z(i + 1)));
            // The comparisons for an extreme are strict, so a plateau gets no number: in 1, 3, 3,
            // 1 neither 3 exceeds both its neighbours.
            if (!end && !extreme)
                continue;
            const XY at = axisPoint(i, upper);
            const bool crowded = havePrevious && std::fabs(at.x - previous.x) < 0.05 * Wb &&
                                 std::fabs(at.y - previous.y) < 0.05 * Hb;
            // A crowded point keeps its cross and loses only its number. It still becomes the
            // previous point, so in a run of close points, each near the one before, just the
            // first is numbered.
            labels.push_back({at, crowded ? std::string() : FormatReportNumber(-z(i), 2), i + 1 == n});
            previous = at, havePrevious = true;
        }
    }
    // The outline leaves the axis, follows the lower curve forward, touches the axis at the far
    // end and comes back along the upper curve.
    XYVector band{XY(shift, 0)};
    for (size_t i = 0; i < n; ++i)
        band.push_back(axisPoint(i, false));
    band.emplace_back(Wb + shift, 0);
    for (size_t i = n; i-- > 0;)
        band.push_back(axisPoint(i, true));
    band.push_back(band.front());
    // The closed copy stays in the local frame for the label tests, where consecutive pairs are
    // the edges. The polygon that is drawn goes without the repeated point and is then rotated.
    const XYVector bandLocal = band;
    band.pop_back();
    const double ca = std::cos(angle), sa = std::sin(angle), oy = yl + Hb / 2;
    const auto place = [&](XY p) { return XY(xl + p.x * ca - p.y * sa, oy + p.x * sa + p.y * ca); };
    for (XY& p : band)
        p = place(p);
    const XY a0 = place(XY(shift, 0)), a1 = place(XY(Wb + shift, 0));
    painter.SaveAttributes();
    painter.SetAttributes(c, 0, 0, fillColour, 0);
    painter.DrawPolygon(c, std::move(band));
    painter.SetAttributes(c, 0, 1, 0xFFFFFF, 3);
    c->DrawLine(a0.x, a0.y, a1.x, a1.y);
    painter.SetKind(c, 0);
    const double T = cur.textHeight, degrees = angle * 180 / 3.141592653589793;
    // What a label must not stand on, in the band's own frame: the curves, the axis, the labels placed.
    struct Box
    {
        double x0, y0, x1, y1;
    };
    std::vector<Box> placed;
    const auto crosses = [](XY a, XY b, const Box& r) {
        // The part of the segment a-b inside the box, clipped one side after another.
        double t0 = 0, t1 = 1;
        // Each pair is one side of the box: a negative p means the segment enters across it, a
        // positive one that it leaves. For (0,0)-(10,0) and a box with x 4..6 and y -1..1, t0
        // becomes 0.4 and t1 0.6, so it crosses.
        const double dx = b.x - a.x, dy = b.y - a.y;
        for (const auto& [p, q] : {std::pair{-dx, a.x - r.x0}, {dx, r.x1 - a.x}, {-dy, a.y - r.y0}, {dy, r.y1 - a.y}}) {
            // Parallel to this side: the segment is either wholly outside it or not limited by it.
            // Dividing by p would fail here, and a segment of zero length takes this branch for
            // all four sides.
            if (p == 0) {
                if (q < 0)
                    return false;
            } else if (p < 0) {
                t0 = std::max(t0, q / p);
            } else {
                t1 = std::min(t1, q / p);
            }
        }
        // Strict, so a segment that only touches a corner does not count as crossing.
        return t0 < t1;
    };
    const auto free = [&](const Box& r) {
        for (size_t i = 0; i + 1 < bandLocal.size(); ++i)
            if (crosses(bandLocal[i], bandLocal[i + 1], r))
                return false;
        if (crosses(XY(shift, 0), XY(Wb + shift, 0), r))
            return false;
        return std::none_of(placed.begin(), placed.end(),
                            [&](const Box& o) { return r.x0 < o.x1 && o.x0 < r.x1 && r.y0 < o.y1 && o.y0 < r.y1; });
    };
    for (const Label& l : labels) {
        // The text beside its cross, never under it: past the cross along the axis (before it at the far
        // end) and away from the axis on the label's side; where a curve, the axis or another label
        // stands there, the first free of the other corners about the cross.
        const double w = c->GetTextWidth(T, l.text), d = T / 3 + 0.15 * T;
        // The distance d clears the cross, whose size is T / 3, by a further 0.15 T. With T = 12
        // it is 5.8; a text 30 wide then starts at +5.8, or at -35.8 when it runs back from the
        // far end.
        const double along = l.last ? -d - w : d, other = l.last ? d : -d - w;
        const double away = l.at.y >= 0 ? d : -d - T, toward = l.at.y >= 0 ? -d - T : d;
        // This first choice stands when none of the four corners is free, so a number is drawn
        // even where it has to overlap something.
        XY off(along, away);
        for (const XY& candidate : {XY(along, away), XY(other, away), XY(along, toward), XY(other, toward)}) {
            const Box r{l.at.x + candidate.x, l.at.y + candidate.y - 0.2 * T, l.at.x + candidate.x + w,
                        l.at.y + candidate.y + 0.75 * T};
            // A blank text needs no room: it takes the first corner untested and is not recorded
            // below, so it blocks no later label.
            if (l.text.empty() || free(r)) {
                off = candidate;
                break;
            }
        }
        if (!l.text.empty())
            placed.push_back({l.at.x + off.x, l.at.y + off.y - 0.2 * T, l.at.x + off.x + w, l.at.y + off.y + 0.75 * T});
        // Only the anchor is rotated here; the text itself is turned by the same angle in degrees,
        // so it covers the place that was tested.
        const XY text = place(XY(l.at.x + off.x, l.at.y + off.y));
        c->DrawTextAt(text.x, text.y, degrees, T, l.text);
        pointmarkers::MarkPoint(painter, c, place(l.at), T / 3, false, 0, "");
    }
    painter.RestoreAttributes(c);
}

// ---- box diagrams -------------------------------------------------------------------------------------------

namespace {

// A scaled height whose divisor vanished counts as 0.
double Scaled(double v) { return std::isfinite(v) ? v : 0.0; }

// The part stands in its box: a bottom zone a high, a top zone b high and the middle between them. The
// outline (in from the left by the inset) and the zone borders in blue, the middle's guides in pink, the
// axes in green dashes, the stress curves at the zone borders in black, and rows of arrows: three in each
// outer zone when d > 0, six in the middle when e > 0.
void BoxDiagramPart(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramPartRecord& part, bool first, double inset)
{
    if (!c)
        return;
    const XY p1 = part.p1, p2 = part.p2;
    double a = part.a, b = part.b, cc = part.c;
    const double d = part.d, e = part.e;
    const double W = std::fabs(p1.x - p2.x), H = std::fabs(p1.y - p2.y);
    if (cc == 0)
        cc = 0.001;
    // The bottom zone is served first and the top zone gets what is left: with H = 100, a = 70 and
    // b = 50, b shrinks to 30 and the middle to 0. The order also keeps the upper bound of the
    // second clamp from being negative.
    a = std::clamp(a, 0.0, H), b = std::clamp(b, 0.0, H - a);
    // Only the left edge moves, and a negative inset counts as 0. Here the smaller y is the
    // bottom, the reverse of the bar and profile charts.
    const double left = std::min(p1.x, p2.x) + std::max(inset, 0.0), right = std::max(p1.x, p2.x);
    const double bottom = std::min(p1.y, p2.y), top = std::max(p1.y, p2.y);
    const double middle = H - a - b, mid = (left + right) / 2;
    const double near = 0.01 * W, far = 0.02 * W;
    const auto line = [&](double xa, double ya, double xb, double yb) { c->DrawLine(xa, ya, xb, yb); };
    painter.SaveAttributes();
    painter.SetColourAndKind(c, 0x4040C0, 0);
    line(left, bottom, right, bottom), line(right, bottom, right, top), line(right, top, left, top);
    line(left, top, left, bottom);
    if (first) {
        line(left, bottom + a, right, bottom + a);
        line(left, top - b, right, top - b);
    }
    if (inset > 0) { // the inset's own edge, dashed, and the box's left edge
        painter.SetColourAndKind(c, 0x4040C0, 3);
        line(left - inset, bottom, left - inset, top);
        painter.SetColourAndKind(c, 0x4040C0, 0);
        line(left - inset, bottom, left, bottom);
    }
    // An e of exactly 0 draws the guides without arrows, since the arrows further down ask for e >
    // 0; a negative e drops both.
    if (e >= 0) {
        painter.SetColourAndKind(c, 0xFF3787, 0);
        line(left + near, bottom + a, left + near, top - b);
        line(right - near, bottom + a, right - near, top - b);
    }
    painter.SetColourAndKind(c, 0x40C040, 3);
    line(mid, bottom, mid, top);
    line(left + far, bottom, left + far, top);
    line(right - far, bottom, right - far, top);
    if (!first)
        line(left, bottom + a + middle / 2, right, bottom + a + middle / 2);
    // A stroke: straight in from the edge over a seventh of the width, a parabola bulging by `bulge`, and
    // straight out again.
    painter.SetColourAndKind(c, 0, 0);
    // With xa = 0, xb = 70 and a bulge of 7 the curve passes (10, y + 6), (35, y + 7) and (60, y +
    // 6), and straight pieces join it to y at both ends.
    const auto stroke = [&](double y, double bulge) {
        const double xa = left + far, xb = right - far, s = (xb - xa) / 7;
        const XY P(xa + s, y + bulge * 6 / 7), M((xa + xb) / 2, y + bulge), Q(xb - s, y + bulge * 6 / 7);
        line(xa, y, P.x, P.y);
        beamdiagrams::DrawParabola(painter, c, P, M, Q, 10);
        line(Q.x, Q.y, xb, y);
    };
    // The signs make this stroke bulge into the outer zone by 2/7 of its height, 20 for a = 70. In
    // a first part a second stroke bulges from the same border into the middle, sized by cc.
    stroke(bottom + a, -a * 2 / 7);
    if (first)
        stroke(bottom + a, cc * 2 / 7);
    stroke(top - b, b * 2 / 7);
    if (first)
        stroke(top - b, -cc * 2 / 7);
    painter.SetSecondColourAndStyle(c, 0, 0);
    // Downward arrows filling 0.9 of their row.
    const auto arrows = [&](double from, double pitch, int rows, double x, double head) {
        // Each arrow starts at the top of its row and leaves 0.05 of the pitch free at both ends:
        // for the row 0 to 10 it runs from 9.5 to 0.5.
        for (int i = 0; i < rows; ++i) {
            const double y = from + (i + 1) * pitch;
            painter.DrawArrow(c, XY(x, y - 0.05 * pitch), XY(x, y - 0.95 * pitch), head, 0);
        }
    };
    // d serves both as the switch for these arrows and as their head size; e does the same for the
    // middle.
    if (d > 0)
        for (const auto& [from, zone] : {std::pair{bottom, a}, std::pair{top - b, b}}) {
            arrows(from, zone / 3, 3, right - far, d);
            if (first)
                arrows(from, zone / 3, 3, left + far, d);
        }
    if (e > 0)
        arrows(bottom + a, middle / 6, 6, mid, e);
    painter.RestoreAttributes(c);
}

// The pointer selects the variant. Null gives a first part with its default inset and a second
// without zone borders; otherwise both are drawn as first parts, and only the right one is set in.
void DrawBoxDiagramParts(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramRecord& box, const double* inset)
{
    if (!c)
        return;
    const double x1 = box.p1.x, y1 = box.p1.y, x2 = box.p2.x, y2 = box.p2.y;
    const double e = box.e, f = box.f, g = box.g, h = box.h, l = box.l, m = box.m, o = box.o, r = box.r;
    const bool t = box.t, u = box.u;
    const double W = std::fabs(x1 - x2), H = std::fabs(y1 - y2);
    // o stands for the full height: with e = 2, g = 7, o = 10 and H = 100 the zones are 20 and 30.
    // An o of 0 leaves no finite height and gives 0; heights that do not fit are clamped when the
    // part is drawn.
    const double a1 = Scaled(e * H / o), b1 = Scaled(std::fabs(o - g) * H / o);
    const double a2 = Scaled(f * H / o), b2 = Scaled(std::fabs(o - h) * H / o);
    // The larger of l and m gets 0.05 of the width and the other its share: for l = 10, m = 20 and
    // W = 400 they become 10 and 20.
    const double lm = std::max(l, m);
    const double c1 = Scaled(l / lm * W * 0.05), c2 = Scaled(m / lm * W * 0.05);
    // Without u a positive r makes ee negative, which suppresses the middle's guides as well as
    // its arrows; a 0 would still draw the guides.
    const double d = t ? 0.75 * r : 0.0, ee = u ? 0.5 * r : -r;
    const BoxDiagramPartRecord first{XY(x1, y1), XY(x1 + W / 2, y2), a1, b1, c1, d, ee};
    const BoxDiagramPartRecord second{XY(x1 + 0.75 * W, y1), XY(x2, y2), a2, b2, c2, d, ee};
    if (inset) {
        BoxDiagramPart(painter, c, first, true, 0.0);
        BoxDiagramPart(painter, c, second, true, *inset);
    } else {
        DrawBoxDiagramPart(painter, c, first, 1);
        DrawBoxDiagramPart(painter, c, second, 0);
    }
}

} // namespace

void DrawBoxDiagram(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramRecord& d)
{
    DrawBoxDiagramParts(painter, c, d, nullptr);
}

void DrawBoxDiagramInset(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramRecord& d, double inset)
{
    DrawBoxDiagramParts(painter, c, d, &inset);
}

void DrawBoxDiagramPart(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramPartRecord& part, int first)
{
    BoxDiagramPart(painter, c, part, first != 0, first != 0 ? 0.05 * std::fabs(part.p1.x - part.p2.x) : 0.0);
}

void DrawBoxDiagramPartInset(CSketchPainter& painter, CPlotvia2D* c, const BoxDiagramPartRecord& part, double inset)
{
    BoxDiagramPart(painter, c, part, true, inset);
}

// The value is rounded to a class, the class spread over levels 0 to 255, and the level turned
// into a colour with red in the lowest byte.
RampColour ColourRamp(double lo, double hi, int n, double value, bool grey)
{
    RampColour out;
    // Both fallbacks equal the colour of class 0: grey 64, or full blue, which sits in the third
    // byte. The negated comparison also sends NaN bounds here.
    if (n < 2 || !(hi > lo) || !std::isfinite(value))
        return grey ? RampColour{0x404040, 0} : RampColour{0xFF0000, 0};
    value = std::clamp(value, lo, hi);
    // Rounds to the nearest class boundary, so class 0 is half a step wide, and the cap takes in
    // the upper end. From 0 to 100 with n = 5, values below 10 give class 0, 50 gives class 3 with
    // level 191, and 70 and above give class 4.
    const int k = std::min(static_cast<int>((value - lo) / ((hi - lo) / n) + 0.5), n - 1);
    const int L = static_cast<int>(255.0 / (n - 1) * k);
    out.level = L;
    int r, g, b;
    if (grey) {
        r = g = b = static_cast<int>(64 + 170.0 * k / (n - 1));
    } else if (L < 64) {
        b = 255, g = 4 * L, r = 0;
    } else if (L < 128) {
        b = 4 * (128 - L), g = 255, r = 0;
    } else if (L < 192) {
        b = 0, g = 255, r = 4 * (L - 128);
    } else {
        b = 0, g = (4 * (255 - L)) & 0xFF, r = 255;
    }
    out.colour = (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
    return out;
}

} // namespace charts
