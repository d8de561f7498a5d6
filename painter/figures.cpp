// Small figures of structural drawings: rotated rectangles and columns, stepped shafts, moment arrows,
// bolt groups and bolted plates, wheels, toothed bands, a ratio chart and a side scale, 3D axis arrows.
#include <algorithm>
#include <climits>
#include <cmath>

#include "base/numtext.h"
#include "geometry/gx_flaeche.h"
#include "geometry/gx_tolerance.h"
#include "painter/dimensioning.h"
#include "painter/figures.h"

namespace figures {

namespace {

using gx::kPi;
// The light grey of plates, wheels and bands, the grey of their guide lines.
constexpr int kPlateGrey = 0xD4D4D4;
constexpr int kGuideGrey = 0xC0C0C0;

XY Turn(XY p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return XY(p.x * c - p.y * s, p.x * s + p.y * c);
}

XY Add(XY a, XY b) { return XY(a.x + b.x, a.y + b.y); }

// A count handed in as a number: whole, at least 0, at most the painter's bound for generated points.
int Count(double n)
{
    return std::isfinite(n) ? static_cast<int>(std::clamp(std::floor(n), 0.0, double(kMaxPolygonPoints))) : 0;
}

// The lower and upper corner of a box given by any two corners.
void Box(XY p1, XY p2, XY& lo, XY& hi)
{
    lo = XY(std::min(p1.x, p2.x), std::min(p1.y, p2.y));
    hi = XY(std::max(p1.x, p2.x), std::max(p1.y, p2.y));
}

// The lower corner of a w × h figure in the box lo-hi: at lo, or moved by the alignment flags (0x2 to the
// right edge, 0x4 to the top edge, 0x20 centred in x, 0x10 centred in y).
XY Align(XY lo, XY hi, double w, double h, int flags)
{
    XY at = lo;
    if (flags & 0x2)
        at.x = hi.x - w;
    if (flags & 0x4)
        at.y = hi.y - h;
    if (flags & 0x20)
        at.x = (lo.x + hi.x - w) / 2;
    if (flags & 0x10)
        at.y = (lo.y + hi.y - h) / 2;
    return at;
}

// One filled 3D polygon of a figure (no edge lines of its own: the control draws the face's edges).
void Face3D(CPlotvia3D* c, std::initializer_list<XYZ> pts)
{
    std::vector<float> f(3 * pts.size());
    size_t i = 0;
    for (const XYZ& p : pts)
        ToFloats(p, &f[3 * i++]);
    c->DrawPolygonPtr(static_cast<short>(pts.size()), f.data(), true);
}

// The control's axis symbol in the symbol colour towards -1 on every axis the direction uses; answers
// that direction.
XYZ AxisSymbol(CSketchPainter& painter, CPlotvia3D* c, XYZ at, XYZ direction, double size)
{
    CSketchAttributes& cur = painter.Current();
    const XYZ axis(direction.x != 0 ? -1 : 0, direction.y != 0 ? -1 : 0, direction.z != 0 ? -1 : 0);
    c->SetAttributes(cur.symbolColour, cur.flag3D != 0, cur.fontName, static_cast<short>(cur.fontSize),
                     cur.textHeight);
    float p[3], dir[3];
    ToFloats(at, p), ToFloats(axis, dir);
    c->DrawAxisSymbol(p, dir, static_cast<float>(-size));
    return axis;
}

} // namespace

// ---- 2D ---------------------------------------------------------------------------------------------------

void DrawRotatedRect(CSketchPainter& painter, CPlotvia2D* c, XY centre, double angle, double width, double height)
{
    DrawRotatedRectDimensioned(painter, c, centre, angle, width, height, {});
}

void DrawRotatedRectDimensioned(CSketchPainter& painter, CPlotvia2D* c, XY centre, double angle, double width,
                                double height, const RectDimensionsRecord& dims)
{
    const bool dimensions = dims.on;
    const double offset = dims.offset;
    const std::string &widthText = dims.widthText, &heightText = dims.heightText, &angleText = dims.angleText;
    const int widthId = dims.widthId, heightId = dims.heightId, angleId = dims.angleId;
    if (!c)
        return;
    const double w = width / 2, h = height / 2;
    const auto at = [&](double x, double y) { return Add(centre, Turn(XY(x, y), angle)); };
    const XY p0 = at(-w, -h), p1 = at(w, -h), p2 = at(w, h), p3 = at(-w, h);
    painter.DrawPolygon(c, {p0, p1, p2, p3});
    painter.SendAttributes(c);
    if (!dimensions)
        return;
    if (widthId > 0 && !widthText.empty()) { // below the bottom side, set off across it
        const XY o = Turn(XY(0, -offset), angle);
        dimensioning::DrawDimensionOffset(painter, c, {.from = XY(p0.x + o.x, p0.y + o.y),
                                          .to = XY(p1.x + o.x, p1.y + o.y), .offset = XY(0, -0.001), .text = widthText,
                                          .id = widthId});
    }
    if (heightId > 0 && !heightText.empty()) { // left of the left side
        const XY o = Turn(XY(-offset, 0), angle);
        dimensioning::DrawDimensionOffset(painter, c, {.from = XY(p0.x + o.x, p0.y + o.y),
                                          .to = XY(p3.x + o.x, p3.y + o.y), .offset = XY(-0.001, 0), .text = heightText,
                                          .id = heightId});
    }
    if (angleId > 0 && !angleText.empty())
        dimensioning::DrawAngleMark(painter, c, {.corner = p0, .leg = XY(p0.x + 0.75 * width, p0.y), .angle = angle,
                                    .text = angleText, .id = angleId});
}

void DrawSteppedShaft(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double d, double e)
{
    if (!c || !(d > 0))
        return;
    const double L = Hypot(p2.x - p1.x, p2.y - p1.y);
    // Standing along -y in its own frame, so that turning by the direction angle plus π/2 lays it on p1-p2.
    const auto layer = [](double width, double from, double to) {
        return XYVector{XY(-width / 2, -from), XY(width / 2, -from), XY(width / 2, -to), XY(-width / 2, -to)};
    };
    std::vector<XYVector> parts = {layer(d, 0, L), layer(1.7 * d, L, L + 0.2 * e), layer(1.4 * d, L + 0.2 * e, L + 0.7 * e),
                                   layer(d, L + 0.7 * e, L + e)};
    const double turn = DirectionAngle(p1.x, p1.y, p2.x, p2.y) + kPi / 2;
    for (XYVector& part : parts)
        for (XY& p : part)
            p = Add(p1, Turn(p, turn));
    // The cap of the last layer stays an outline point: the shaft and its first two layers are drawn.
    for (int i = 0; i < 3; ++i)
        painter.DrawPolygon(c, parts[i]);
}

void DrawMomentArrow(CSketchPainter& painter, CPlotvia2D* c, XY centre, XY start, double angleDeg, double percentage,
                     int id)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    const XY radial(start.x - centre.x, start.y - centre.y);
    const double r = Hypot(radial.x, radial.y), a = angleDeg * kPi / 180;
    if (r == 0 || a == 0)
        return; // no arc to follow
    const double head = r * (percentage < 0 ? 60 : percentage) / 100;
    const XY end = Add(centre, Turn(radial, a));
    painter.SaveAttributes();
    cur.style = 3;
    painter.SendAttributes(c);
    if (a > 0)
        c->DrawArc(centre.x, centre.y, start.x, start.y, end.x, end.y);
    else
        c->DrawArc(centre.x, centre.y, end.x, end.y, start.x, start.y);
    // The tail lies on the arc, set back by the angle the head spans.
    const double back = SlopeAngle(r, head);
    const XY tail = Add(centre, Turn(radial, a - (a > 0 ? back : -back)));
    if (id == 0)
        c->SetObjectId(0, 0);
    painter.DrawArrow(c, tail, end, head, id == -1 ? 0 : id);
    painter.RestoreAttributes(c);
}

void DrawRatioBars(CSketchPainter& painter, CPlotvia2D* c, const RatioBarsRecord& chart)
{
    CSketchAttributes& cur = painter.Current();
    const XY p1 = chart.p1, p2 = chart.p2;
    const double textHeight = chart.textHeight, reference = chart.reference, gap = chart.gap;
    double barWidth = chart.barWidth;
    const std::vector<RatioEntry>& entries = chart.entries;
    const std::string &caption1 = chart.caption1, &caption2 = chart.caption2;
    const bool unitLine = chart.unitLine, unitLabels = chart.unitLabels;
    if (!c || entries.empty() || !(reference > 0))
        return;
    XY lo, hi;
    Box(p1, p2, lo, hi);
    const double W = hi.x - lo.x, H = hi.y - lo.y, n = static_cast<double>(entries.size());
    if (barWidth <= 0)
        barWidth = (W - (n + 1) * gap) / n;
    if (!(barWidth > 0))
        return; // the gaps leave no room for the columns
    // The value 1 at H / reference; a reference below 1 would lift it past the top, so it stays at the top
    // and the values shrink by the reference instead.
    const double unit = reference >= 1 ? H / reference : H, factor = reference >= 1 ? 1.0 : reference;
    painter.SaveAttributes();
    const float T = static_cast<float>(textHeight);
    cur.textHeight = T;
    const auto centred = [&](double x, double y, const std::string& text, float height) {
        c->DrawTextAt(x - c->GetTextWidth(height, text) / 2, y, 0, height, text);
    };
    painter.SetColourAndKind(c, 0, 0);
    c->DrawLine(lo.x, lo.y, hi.x, lo.y);
    if (unitLine && unitLabels) {
        painter.SetColour(c, kGuideGrey, false);
        c->DrawLine(lo.x, lo.y + unit, hi.x, lo.y + unit);
        painter.SetColour(c, 0, false);
        c->DrawTextAt(lo.x - c->GetTextWidth(T, "0") - 0.25 * T, lo.y, 0, T, "0");
        c->DrawTextAt(lo.x - c->GetTextWidth(T, "1") - 0.25 * T, lo.y + unit - 0.5 * T, 0, T, "1");
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const RatioEntry& e = entries[i];
        const double x = lo.x + gap + static_cast<double>(i) * (barWidth + gap);
        const double top = lo.y + std::clamp(e.value * factor * unit, 0.0, H);
        cur.colour = painter.Saved().colour, cur.secondColour = painter.Saved().secondColour,
        cur.style = painter.Saved().style;
        painter.SendAttributes(c);
        painter.DrawRect(c, XY(x, lo.y), XY(x + barWidth, top));
        painter.SetColour(c, 0, false);
        centred(x + barWidth / 2, lo.y - 1.1 * T, e.label, T);
        centred(x + barWidth / 2, top + 0.25 * T, e.valueText, T);
    }
    const float small = static_cast<float>(0.9 * textHeight);
    c->DrawTextAt(lo.x - 1.2 * T, lo.y + H / 2 - c->GetTextWidth(small, caption1) / 2, 90, small, caption1);
    centred(lo.x + W / 2, lo.y - 2.2 * T, caption2, small);
    painter.RestoreAttributes(c);
}

void DrawSideScale(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, int side, double textHeight, double value,
                   std::vector<ScaleEntry> entries, const std::string& caption1, const std::string& caption2)
{
    CSketchAttributes& cur = painter.Current();
    if (!c || side < 1 || side > 4 || !(value > 0))
        return;
    XY lo, hi;
    Box(p1, p2, lo, hi);
    const double W = hi.x - lo.x, H = hi.y - lo.y, s = 0.02 * std::max(W, H);
    const bool alongX = side <= 2; // sides 1 (below) and 2 (above) run along the width, 3 (left) and 4 (right) up
    const double L = alongX ? W : H, angle = alongX ? 90 : 0;
    // u along the side from its start, v away from the rectangle (outward positive).
    const auto at = [&](double u, double v) {
        switch (side) {
        case 1: return XY(lo.x + u, lo.y - v);
        case 2: return XY(lo.x + u, hi.y + v);
        case 3: return XY(lo.x - v, lo.y + u);
        default: return XY(hi.x + v, lo.y + u);
        }
    };
    const auto line = [&](XY a, XY b) { c->DrawLine(a.x, a.y, b.x, b.y); };
    painter.SaveAttributes();
    cur.textHeight = static_cast<float>(textHeight);
    // A text centred on the place u, starting v away from the rectangle and running away from it.
    const auto label = [&](double u, double v, const std::string& text) {
        const double w = c->GetTextWidth(cur.textHeight, text), across = alongX ? textHeight / 2 : -textHeight / 2;
        const XY p = at(u, side % 2 == 1 ? v + w : v);
        painter.WriteTextRotated(c, angle, XY(p.x + (alongX ? across : 0), p.y + (alongX ? 0 : across)), text, 0);
    };
    painter.SetColourAndKind(c, 0, 0);
    // The bracket: the scale line and the marks of a third, two thirds and the whole value.
    line(at(0, s), at(L, s));
    for (double f : {0.333, 0.666, 1.0}) {
        line(at(f * L, s), at(f * L, 2 * s));
        label(f * L, 2.5 * s, FormatDouble(f == 1.0 ? value : f * value, 2));
    }
    // The arrow shows the direction the values grow in.
    painter.DrawArrow(c, at(0, 4 * s), at(L / 3.5, 4 * s), 1.2 * s, 0);
    label(L / 3.5 + s, 4 * s, caption1);
    label(0, 2.5 * s, caption2);
    const double across = alongX ? H : W;
    for (const ScaleEntry& e : entries) {
        if (!(e.value > 0))
            continue;
        const double u = std::min(e.value / value, 1.0) * L;
        painter.SetColourAndKind(c, e.colour, 1);
        line(at(u, 0), at(u, -across));
        // beyond the far side of the rectangle, running on away from it
        const XY p = at(u, -across - s - (side % 2 == 1 ? 0 : c->GetTextWidth(cur.textHeight, e.text)));
        painter.WriteTextRotated(c, angle, XY(p.x + (alongX ? textHeight / 2 : 0), p.y - (alongX ? 0 : textHeight / 2)),
                                 e.text, 0);
    }
    painter.RestoreAttributes(c);
}

void DrawToothedBand(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double toothSize, double teeth,
                     double strokes)
{
    if (!c)
        return;
    XY lo, hi;
    Box(p1, p2, lo, hi);
    const double W = hi.x - lo.x, H = hi.y - lo.y;
    if (!(toothSize > 0))
        toothSize = 0.075 * H;
    const int t = Count(teeth), n = Count(strokes);
    // The long edges run up both sides; each carries t teeth pointing inwards.
    XYVector band{XY(lo.x, hi.y)};
    const double pitch = t > 0 ? H / t : 0;
    for (int k = 0; k < t; ++k)
        band.push_back(XY(lo.x + toothSize, hi.y - (k + 0.5) * pitch)), band.push_back(XY(lo.x, hi.y - (k + 1) * pitch));
    band.push_back(XY(lo.x, lo.y)), band.push_back(XY(hi.x, lo.y));
    for (int k = 0; k < t; ++k)
        band.push_back(XY(hi.x - toothSize, lo.y + (k + 0.5) * pitch)), band.push_back(XY(hi.x, lo.y + (k + 1) * pitch));
    band.push_back(XY(hi.x, hi.y));
    painter.SaveAttributes();
    painter.SetAttributes(c, 0, 1, kPlateGrey, 0);
    painter.DrawPolygon(c, band);
    painter.SetColourAndKind(c, kGuideGrey, 1);
    c->DrawLine(lo.x + toothSize, lo.y, lo.x + toothSize, hi.y);
    c->DrawLine(hi.x - toothSize, lo.y, hi.x - toothSize, hi.y);
    painter.SetColourAndKind(c, 0, 1);
    for (int i = 0; i < n; ++i) {
        const double x = lo.x + (i + 0.5) * W / n;
        c->DrawLine(x, lo.y, x, hi.y);
    }
    painter.RestoreAttributes(c);
}

void DrawWheelSymbol(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double step, int flags, int spokes)
{
    if (!c)
        return;
    XY lo, hi;
    Box(p1, p2, lo, hi);
    const double W = hi.x - lo.x, H = hi.y - lo.y;
    const double D = step != 0 && std::isfinite(step) ? std::min(W / step, H / step) * step : std::min(W, H);
    if (!(D > 0))
        return;
    const XY corner = Align(lo, hi, D, D, flags), m(corner.x + D / 2, corner.y + D / 2);
    painter.SaveAttributes();
    painter.SetAttributes(c, 0, 0, kPlateGrey, 0);
    painter.DrawCircle(c, m.x, m.y, D);
    painter.SetAttributes(c, 0, 0, 0, 0);
    const int n = std::clamp(spokes, 0, kMaxPolygonPoints);
    const int pitch = n > 0 ? 360 / n : 0; // whole degrees
    for (int i = 0; i < n; ++i) {
        const double a = (90.0 - i * pitch) * kPi / 180;
        painter.DrawCircle(c, m.x + 0.4 * D * std::cos(a), m.y + 0.4 * D * std::sin(a), 0.05 * D);
    }
    painter.RestoreAttributes(c);
}

void DrawBoltedPlate(CSketchPainter& painter, CPlotvia2D* c, double x1, double y1, double x2, double y2,
                     double widthRatio, double heightRatio, int flags, int rows)
{
    if (!c || !(widthRatio > 0) || !(heightRatio > 0))
        return;
    XY lo, hi;
    Box(XY(x1, y1), XY(x2, y2), lo, hi);
    const double f = std::min((hi.x - lo.x) / widthRatio, (hi.y - lo.y) / heightRatio);
    const double w = widthRatio * f, h = heightRatio * f;
    if (!(w > 0) || !std::isfinite(w))
        return;
    const XY at = Align(lo, hi, w, h, flags);
    painter.SaveAttributes();
    painter.SetAttributes(c, 0, 0, kPlateGrey, 0);
    painter.DrawRect(c, at, XY(at.x + w, at.y + h));
    painter.SetAttributes(c, 0, 0, 0, 0);
    const int n = std::clamp(rows, 0, kMaxPolygonPoints);
    for (int i = 0; i < n; ++i) {
        const double y = at.y + (i + 0.5) * h / n;
        painter.DrawCircle(c, at.x + 0.1 * w, y, 0.05 * w);
        painter.DrawCircle(c, at.x + 0.9 * w, y, 0.05 * w);
    }
    painter.RestoreAttributes(c);
}

void DrawBoltedJoint(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, const BoltedJointRecord& joint)
{
    const double flangeWidth = joint.flangeWidth, flangeHeight = joint.flangeHeight;
    const double webWidth = joint.webWidth, webHeight = joint.webHeight;
    const int boltKind = joint.boltKind, boltColumns = joint.boltColumns, boltRows = joint.boltRows;
    const double f = joint.f, g = joint.g, h = joint.h;
    if (!c)
        return;
    const double sw = std::max(flangeWidth, webWidth), sh = flangeHeight + webHeight;
    if (!(sw > 0) || !(sh > 0))
        return;
    XY lo, hi;
    Box(p1, p2, lo, hi);
    const double k = std::min((hi.x - lo.x) / sw, (hi.y - lo.y) / sh);
    if (!(k > 0) || !std::isfinite(k))
        return;
    // The web's foot at the centre of the box's bottom once centred; the flange on top.
    const double cx = (lo.x + hi.x) / 2, y0 = (lo.y + hi.y) / 2 - sh * k / 2;
    const double fw = flangeWidth * k / 2, ww = webWidth * k / 2, wh = webHeight * k, top = sh * k;
    painter.DrawPolygon(c, {XY(cx - ww, y0), XY(cx + ww, y0), XY(cx + ww, y0 + wh), XY(cx + fw, y0 + wh),
                            XY(cx + fw, y0 + top), XY(cx - fw, y0 + top), XY(cx - fw, y0 + wh), XY(cx - ww, y0 + wh)});
    painter.SendAttributes(c);
    const double spacing = std::min(2.5 * g + h, f) * k;
    const int cols = std::clamp(boltColumns, 0, 100), rows = std::clamp(boltRows, 0, 100);
    // The groups sit on the web in a grid of equal cells.
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j)
            DrawBoltGroup(painter, c, XY(cx - ww + (i + 0.5) * 2 * ww / cols, y0 + (j + 0.5) * wh / rows), boltKind,
                          spacing);
}

void DrawBoltGroup(CSketchPainter& painter, CPlotvia2D* c, XY centre, int kind, double x)
{
    if (!c)
        return;
    const double y = 1.5 * x;
    std::vector<XY> at;
    switch (kind) {
    case 1: at = {XY(0, 0)}; break;
    case 2: at = {XY(-x, 0), XY(x, 0)}; break;
    case 3: at = {XY(-x, 0), XY(0, 0), XY(x, 0)}; break;
    case 4: at = {XY(-x, -x), XY(x, -x), XY(x, x), XY(-x, x)}; break;
    case 5: at = {XY(-x, -x), XY(x, -x), XY(0, 0), XY(x, x), XY(-x, x)}; break;
    case 6: at = {XY(-x, -y), XY(x, -y), XY(-x, 0), XY(x, 0), XY(-x, y), XY(x, y)}; break;
    case 7: at = {XY(-x, -y), XY(x, -y), XY(-x, 0), XY(0, 0), XY(x, 0), XY(-x, y), XY(x, y)}; break;
    case 8: at = {XY(-x, -y), XY(0, -y), XY(x, -y), XY(-x, 0), XY(x, 0), XY(-x, y), XY(0, y), XY(x, y)}; break;
    default:
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                at.push_back(XY(i * x, j * x));
    }
    painter.SaveAttributes();
    painter.SetAttributes(c, 0, 0, 0, 0);
    for (const XY& p : at)
        painter.DrawCircle(c, centre.x + p.x, centre.y + p.y, 0.4 * std::fabs(x));
    painter.RestoreAttributes(c);
}

// ---- 3D ---------------------------------------------------------------------------------------------------

void DrawRotatedColumn3D(CSketchPainter& painter, CPlotvia3D* c, XYZ a, XYZ b, double angle, double width, double depth,
                         double /*reserved*/, const ColumnDimension dims[3])
{
    if (!c)
        return;
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    // The section's corners counter-clockwise seen from above (+y), turned by the negated angle.
    const double cs = std::cos(-angle), sn = std::sin(-angle);
    const auto corner = [&](double u, double v, double y) {
        // about the vertical: x' = x cos + z sin, z' = -x sin + z cos
        return XYZ(b.x + u * cs + v * sn, y, b.z - u * sn + v * cs);
    };
    const double w = width / 2, d = depth / 2;
    const XYZ l[4] = {corner(-w, d, y0), corner(w, d, y0), corner(w, -d, y0), corner(-w, -d, y0)};
    const XYZ u[4] = {corner(-w, d, y1), corner(w, d, y1), corner(w, -d, y1), corner(-w, -d, y1)};
    // Every face wound counter-clockwise seen from outside.
    Face3D(c, {l[0], l[3], l[2], l[1]});
    Face3D(c, {u[0], u[1], u[2], u[3]});
    for (int i = 0; i < 4; ++i)
        Face3D(c, {l[i], l[(i + 1) % 4], u[(i + 1) % 4], u[i]});
    if (!dims)
        return;
    const XYZ ends[3][2] = {{l[0], l[1]}, {l[1], l[2]}, {l[1], u[1]}};
    for (int i = 0; i < 3; ++i)
        if (dims[i].number != 0)
            dimensioning::DrawBox3D(painter, c, ends[i][0], ends[i][1], dims[i].text);
}

void DrawAxisArrow3D(CSketchPainter& painter, CPlotvia3D* c, XYZ at, int kind, XYZ direction)
{
    CSketchAttributes& cur = painter.Current();
    if (!c || kind == 0)
        return;
    const double size = cur.symbolSize > 0 ? cur.symbolSize : cur.textHeight;
    const XYZ axis = AxisSymbol(painter, c, at, direction, size);
    if (kind == 1 && !(axis.x == 0 && axis.y == 0 && axis.z == 0)) {
        // A flat arrow along the axis: a shaft 0.65 long and 0.1 wide, a head 0.25 long, in the plane of
        // the axis and the first global axis across it.
        const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        const XYZ e(axis.x / len, axis.y / len, axis.z / len);
        const XYZ across = e.x == 0 ? XYZ(1, 0, 0) : XYZ(0, 1, 0);
        const auto pt = [&](double along, double side) {
            return XYZ(at.x + (e.x * along + across.x * side) * size, at.y + (e.y * along + across.y * side) * size,
                       at.z + (e.z * along + across.z * side) * size);
        };
        Face3D(c, {pt(0, -0.05), pt(0.65, -0.05), pt(0.65, 0.05), pt(0, 0.05)});
        Face3D(c, {pt(0.65, -0.1), pt(0.9, 0), pt(0.65, 0.1)});
    }
    painter.SendAttributes3D(c); // back to the current colour
}

void DrawAxisSymbol3D(CSketchPainter& painter, CPlotvia3D* c, XYZ at, XYZ direction, double size)
{
    if (!c)
        return;
    painter.SaveAttributes();
    AxisSymbol(painter, c, at, direction, size);
    painter.RestoreAttributes3D(c);
}

void DrawVieleck3D(CSketchPainter& /*painter*/, CPlotvia3D* c, CGXVieleck polygon)
{
    const int n = polygon.VertexCount();
    if (!c || n < 1 || n > SHRT_MAX)
        return;
    std::vector<float> f(3 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const CGXPunkt p = polygon.GetEckpunkt(i);
        ToFloats(XYZ(p.x, p.y, p.z), &f[3 * static_cast<size_t>(i)]);
    }
    c->DrawPolygonPtr(static_cast<short>(n), f.data(), true);
}

} // namespace figures
