#include "painter/sketch_painter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/numtext.h"
#include "geometry/gx_polygon.h"
#include "painter/sketch_colors.h"

namespace {

using gx::kPi;

short ToShort(int v) { return static_cast<short>(std::clamp(v, SHRT_MIN, SHRT_MAX)); }

// The arrow head of the 2D loads: S·p/100, a negative p standing for `fallback` percent.
double ArrowSize(double S, double p, double fallback) { return S * (p < 0 ? fallback : p) / 100.0; }

// A 3D ordinate: scaled to S when ref > 0, never below 1.5 times the arrow size.
float Ordinate3D(double q, double ref, double S, double arrow)
{
    const double o = ref > 0 ? q / ref * S : q;
    return static_cast<float>(std::max(o, 1.5 * arrow));
}

// The field changes the 2D and 3D setters share.
auto TextSize(float height, short size) { return [=](CSketchAttributes& a) { a.textHeight = height, a.fontSize = size; }; }
auto ColourChange(int colour, bool alsoSecond)
{
    return [=](CSketchAttributes& a) {
        a.colour = colour;
        if (alsoSecond)
            a.secondColour = colour;
    };
}
auto ColourKind(int colour, int kind) { return [=](CSketchAttributes& a) { a.colour = colour, a.kind = kind; }; }
auto SecondStyle(int colour, int style) { return [=](CSketchAttributes& a) { a.secondColour = colour, a.style = style; }; }
auto FourFields(int colour, int kind, int second, int style)
{
    return [=](CSketchAttributes& a) { a.colour = colour, a.kind = kind, a.secondColour = second, a.style = style; };
}
auto FontChange(const std::string& name, const float* height)
{
    return [&name, h = height ? *height : -1.0f, set = height != nullptr](CSketchAttributes& a) {
        a.fontName = name;
        if (set)
            a.textHeight = h;
    };
}

} // namespace

void CSketchAttributes::Copy(const CSketchAttributes& other)
{
    std::string keep = std::move(fontName);
    *this = other;
    fontName = std::move(keep);
}

template <class Control, class Change>
void CSketchPainter::Update(Control* c, Change change)
{
    change(cur_);
    Send(c);
}

// ---- state and attributes --------------------------------------------------------------------------

void CSketchPainter::Send2D(CPlotvia2D* c)
{
    if (c)
        c->SetAttributes(cur_.colour, cur_.kind, cur_.style, cur_.tagFlag != 0);
}

void CSketchPainter::Send3D(CPlotvia3D* c)
{
    if (c)
        c->SetAttributes(cur_.colour, cur_.flag3D != 0, cur_.fontName, ToShort(cur_.fontSize), cur_.textHeight);
}

void CSketchPainter::SetAttributes(CPlotvia2D* c, int colour, int kind, int secondColour, int style)
{
    Update(c, FourFields(colour, kind, secondColour, style));
}

void CSketchPainter::SetTextHeight(CPlotvia2D* c, float height, short size) { Update(c, TextSize(height, size)); }
void CSketchPainter::SetTextSize3D(CPlotvia3D* c, float height, short size) { Update(c, TextSize(height, size)); }

void CSketchPainter::Set3DOptions(CPlotvia3D* c, bool a, bool b, bool d)
{
    if (c)
        c->SetOptions(a, b, d);
}

void CSketchPainter::SetBackColor3D(CPlotvia3D* c, int colour)
{
    if (c)
        c->SetBackColor(colour == -1 ? g_rgbFixed[15] : colour);
}

void CSketchPainter::Clear3D(CPlotvia3D* c)
{
    if (c)
        c->Clear();
}

namespace {

// The box x1-x2, y1-y2 widened about its centre to the aspect ratio of a w x h window. A window without
// area has no aspect ratio: the box stays as it is.
void WidenToAspect(int w, int h, double& x1, double& y1, double& x2, double& y2)
{
    if (w <= 0 || h <= 0)
        return;
    const double dx = std::fabs(x1 - x2), dy = std::fabs(y1 - y2);
    const double aw = static_cast<double>(w) / static_cast<double>(h);
    if (dy > 0 && aw > dx / dy) {
        const double widen = (dy * aw - dx) / 2;
        x1 -= widen, x2 += widen;
    } else {
        const double widen = (dx / aw - dy) / 2;
        y1 -= widen, y2 += widen;
    }
}

}  // namespace

double FittedTextSize(const CPlotvia2D* c, XY p1, XY p2, double percent)
{
    if (!c)
        return 0.0;
    const double m = p1.x == p2.x && p1.y == p2.y ? kMinimalFrame / 2 : 0.0;
    double x1 = std::min(p1.x, p2.x) - m, y1 = std::min(p1.y, p2.y) - m;
    double x2 = std::max(p1.x, p2.x) + m, y2 = std::max(p1.y, p2.y) + m;
    WidenToAspect(c->Width(), c->Height(), x1, y1, x2, y2);
    const double size = std::fabs(y2 - y1) * percent * 0.01 * c->TextGrowth();
    return std::isfinite(size) ? size : 0.0;
}

double CSketchPainter::DrawFrameAndFit(CPlotvia2D* c, XY p1, XY p2, double percent, double* sizeOut,
                                       bool setTextHeight, bool begin)
{
    if (!c)
        return 0.0;
    // A picture without extent (a point) still gets a frame, one unit about the point, and a text size.
    if (p1.x == p2.x && p1.y == p2.y)
        p1 = XY(p1.x - kMinimalFrame / 2, p1.y - kMinimalFrame / 2), p2 = XY(p2.x + kMinimalFrame / 2, p2.y + kMinimalFrame / 2);
    if (begin)
        c->BeginDrawing();
    cur_.colour = 0xFFFFFF, cur_.kind = 4;
    Send2D(c);
    c->DrawLine(p1.x, p1.y, p2.x, p2.y); // an invisible diagonal: the extents cover the area
    c->EndDrawing();
    c->SetViewExtents(0, 0, 0, 0);
    XY lower(0, 0), upper(0, 0);
    FitToWindow(c, &lower, &upper, true);
    double size = std::fabs(lower.y - upper.y) * percent * 0.01 * c->TextGrowth();
    if (!std::isfinite(size))
        size = 0.0;
    if (begin)
        c->BeginDrawing();
    if (setTextHeight) {
        cur_.fontSize = 16, cur_.textHeight = static_cast<float>(size);
        Send2D(c);
    }
    if (sizeOut)
        *sizeOut = size;
    return size;
}

void CSketchPainter::FitToWindow(CPlotvia2D* c, XY* lower, XY* upper, bool markCorners)
{
    if (!c)
        return;
    c->EndDrawing();
    const int w = c->Width(), h = c->Height();
    c->SetAutoExtent(false);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!c->GetExtents(x1, y1, x2, y2))
        return; // nothing drawn: nothing to fit
    if (x1 == x2 && y1 == y2)
        return;
    WidenToAspect(w, h, x1, y1, x2, y2);
    if (markCorners) {
        // Two white points make the next pass's automatic extents cover the widened box.
        const int colour = cur_.colour, kind = cur_.kind;
        cur_.colour = 0xFFFFFF, cur_.kind = 4;
        Send2D(c);
        c->DrawPoint(x1, y1, 0.0001);
        c->DrawPoint(x2, y2, 0.0001);
        cur_.colour = colour, cur_.kind = kind;
        Send2D(c);
    }
    if (lower)
        *lower = XY(x1, y1);
    if (upper)
        *upper = XY(x2, y2);
}

void CSketchPainter::Finish(CPlotvia2D* c)
{
    if (!c)
        return;
    c->Redraw();
    c->SetViewExtents(0, 0, 0, 0);
}

// ---- 2D primitives ---------------------------------------------------------------------------------

void CSketchPainter::DrawLine(CPlotvia2D* c, double x1, double y1, double x2, double y2)
{
    if (c)
        c->DrawLine(x1, y1, x2, y2);
}

void CSketchPainter::DrawPolyline(CPlotvia2D* c, XYVector points)
{
    if (!c)
        return;
    for (size_t i = 1; i < points.size(); ++i)
        c->DrawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
}

void CSketchPainter::DrawColorLine(CPlotvia2D* c, XY p1, XY p2, int colour)
{
    if (!c)
        return;
    c->BeginDrawing();
    cur_.colour = colour, cur_.kind = 4;
    Send2D(c);
    if (colour != 0xFFFFFF) { // a white line keeps the invisible kind
        cur_.kind = 3;
        Send2D(c);
    }
    c->DrawLine(p1.x, p1.y, p2.x, p2.y);
    c->EndDrawing();
}

template <class Draw>
void CSketchPainter::TwoPasses(CPlotvia2D* c, Draw draw)
{
    if (cur_.style != 3) {
        c->SetAttributes(cur_.secondColour, cur_.kind, cur_.style, cur_.tagFlag != 0);
        draw();
    }
    c->SetAttributes(cur_.colour, cur_.kind, 3, cur_.tagFlag != 0);
    draw();
}

void CSketchPainter::DrawPolygon(CPlotvia2D* c, XYVector points) { DrawPolygonPoints(c, points.data(), points.size()); }

void CSketchPainter::DrawPolygonPoints(CPlotvia2D* c, const XY* points, size_t n)
{
    if (!c)
        return;
    // Arrow heads and load diagrams have a few corners: theirs stand on the stack.
    constexpr size_t kOnStack = 16;
    double smallXs[kOnStack], smallYs[kOnStack];
    std::vector<double> largeXs, largeYs;
    double* xs = smallXs;
    double* ys = smallYs;
    if (n > kOnStack) {
        largeXs.resize(n), largeYs.resize(n);
        xs = largeXs.data(), ys = largeYs.data();
    }
    for (size_t i = 0; i < n; ++i)
        xs[i] = points[i].x, ys[i] = points[i].y;
    TwoPasses(c, [&] { c->DrawPolygon(static_cast<int>(n), xs, ys); });
}

void CSketchPainter::DrawRect(CPlotvia2D* c, XY p1, XY p2)
{
    if (!c)
        return;
    TwoPasses(c, [&] { c->DrawRectangle(p1.x, p1.y, p2.x, p2.y); });
    Send2D(c);
}

void CSketchPainter::DrawCircle(CPlotvia2D* c, double x, double y, double diameter)
{
    if (!c)
        return;
    SaveAttributes();
    cur_.colour = cur_.secondColour;
    Send2D(c); // the fill pass is not skipped for style 3 here
    const double s = x + diameter * 0.5;
    c->DrawArc(x, y, s, y, s, y);
    cur_.colour = saved_.colour, cur_.style = 3;
    Send2D(c);
    c->DrawArc(x, y, s, y, s, y);
    RestoreAttributes(c);
}

void CSketchPainter::DrawText(CPlotvia2D* c, XY at, int flags, const std::string& text, int id)
{
    if (!c)
        return;
    const double w = c->GetTextWidth(cur_.textHeight, text);
    if (flags & 2)
        at.x -= w;
    if (flags & 0x20)
        at.x -= w * 0.5;
    WriteText(c, at, text, id);
}

void CSketchPainter::WriteText(CPlotvia2D* c, XY at, const std::string& text, int id)
{
    WriteTextRotated(c, 0.0, at, text, id);
}

void CSketchPainter::WriteTextRotated(CPlotvia2D* c, double angleDeg, XY at, const std::string& text, int id)
{
    if (!c)
        return;
    const int tag = cur_.tagFlag;
    int colour = cur_.colour;
    if (id != 0) {
        cur_.tagFlag = 1;
        c->SetObjectId(id, 2);
        colour = cur_.tagColour;
    } else {
        c->SetObjectId(0, 0);
    }
    c->SetAttributes(colour, cur_.kind, cur_.style, cur_.tagFlag != 0);
    c->DrawTextAt(at.x, at.y, angleDeg, cur_.textHeight, text);
    c->SetObjectId(0, 0);
    cur_.tagFlag = tag != 0 ? 1 : 0;
}

void CSketchPainter::DrawCaption(CPlotvia2D* c, const std::string& text, int format, bool refresh, int size)
{
    if (!c)
        return;
    if (size == -1)
        size = cur_.fontSize;
    c->SetAttributes(0xFFFFFF, 4, 3, false);
    c->DrawRectangle(0, 0, 1, 0); // an invisible reference box
    c->SetCaption(text, ToShort(format), ToShort(size));
    if (refresh)
        c->Redraw();
}

void CSketchPainter::DrawDimensionLine(CPlotvia2D* c, double x1, double y1, double x2, double y2,
                                       const std::string& text, int id, double size, int side)
{
    const double ox = IsEqualRounded(y1, y2, 4) ? 0.0 : -0.0001;
    const double oy = IsEqualRounded(x1, x2, 4) ? 0.0 : -0.0001;
    DrawDimensionOffset(c, {.from = XY(x1, y1), .to = XY(x2, y2), .offset = XY(ox, oy), .text = text, .id = id,
                            .size = size, .side = side});
}

void CSketchPainter::DrawDimensionOffset(CPlotvia2D* c, const DimensionRecord& dim)
{
    double x1 = dim.from.x, y1 = dim.from.y, x2 = dim.to.x, y2 = dim.to.y, ox = dim.offset.x, size = dim.size;
    const double oy = dim.offset.y;
    const std::string& text = dim.text;
    const int id = dim.id, side = dim.side;
    if (!c || (x1 == x2 && y1 == y2))
        return;
    if (size <= 0)
        size = 0.5 * cur_.textHeight;
    if (ox < 0) { // the control takes no negative x offset: move the points, keep the line where it was
        x1 += ox - 1, x2 += ox - 1;
        ox = 1;
    }
    SaveAttributes();
    c->SetObjectId(id, id != 0 ? 2 : 0);
    cur_.colour = cur_.tagColour, cur_.kind = 0;
    Send2D(c);
    c->DrawDimension(x1, y1, x2, y2, ox, oy, cur_.textHeight, size, text, 2, false, ToShort(side));
    c->SetObjectId(0, 0);
    RestoreAttributes(c);
}

std::pair<XY, XY> CSketchPainter::DrawAngleMark(CPlotvia2D* c, const AngleMarkRecord& mark)
{
    const double xa = mark.corner.x, ya = mark.corner.y, xb = mark.leg.x, yb = mark.leg.y, angle = mark.angle;
    const std::string& text = mark.text;
    const int id = mark.id;
    const bool labelOutside = mark.labelOutside;
    const std::optional<XY>& labelAt = mark.labelAt;
    if (!c)
        return {XY(xa, ya), XY(xa, ya)};
    const double d = angle * 57.29577951308232;
    if (!(d <= -0.5 || d >= 0.5))
        return {XY(xa, ya), XY(xa, ya)};
    const std::string label = text.empty() ? FormatDouble(std::fabs(d), 2) : text;
    const double dx = xb - xa, e = ya - yb;
    const double r = Hypot(e, dx), s = SlopeAngle(e, dx);
    const double psi = kPi - (s + std::fabs(angle));
    double u = r * std::cos(psi), v = r * std::sin(psi);
    if (e < 0)
        u = -u, v = -v;
    if (angle < 0)
        u = -u;
    if (dx < 0)
        u = -u, v = -v;
    const XY P(xa + v, ya + u);
    double lx, width = 0;
    double ly = (P.y + yb) / 2;
    if (labelOutside) {
        const double gap = 0.5 * cur_.textHeight;
        width = c->GetTextWidth(cur_.textHeight, label);
        lx = xb >= xa ? xa - gap - width : xa + gap;
        ly = ya - gap - cur_.textHeight;
    } else if (v < 0)
        lx = std::min({xb, P.x, xa - r}) - c->GetTextWidth(cur_.textHeight, label);
    else
        lx = std::max({xa + r, xb, P.x});
    if (xb == xa && !labelOutside)
        lx = xb;
    if (labelAt)
        lx = labelAt->x, ly = labelAt->y;
    SaveAttributes();
    c->SetObjectId(id, id != 0 ? 2 : 0);
    cur_.colour = cur_.tagColour, cur_.kind = 0;
    Send2D(c);
    cur_.secondColour = cur_.tagColour, cur_.style = 3;
    Send2D(c);
    if (id == 0)
        cur_.tagFlag = 0;
    Send2D(c);
    c->DrawLine(xa, ya, xb, yb);
    c->DrawLine(xa, ya, P.x, P.y);
    if (angle >= 0)
        c->DrawArc(xa, ya, xb, yb, P.x, P.y);
    else
        c->DrawArc(xa, ya, P.x, P.y, xb, yb);
    c->DrawTextAt(lx, ly, 0, cur_.textHeight, label);
    c->SetObjectId(0, 0);
    RestoreAttributes(c);
    if (!labelOutside)
        return {XY(xa, ya), XY(xa, ya)};
    return {XY(lx, ly), XY(lx + width, ly + cur_.textHeight)};
}

void CSketchPainter::DrawArrow(CPlotvia2D* c, XY tail, XY tip, double head, int id)
{
    if (!c)
        return;
    double dy = tip.y - tail.y, dx = tip.x - tail.x;
    if (IsEqualRounded(dy, 0, 4))
        dy = 0.0001;
    if (IsEqualRounded(dx, 0, 4))
        dx = 0.0001;
    // The unit vector along the arrow, without the angle: loads draw thousands of heads per sketch, and
    // an arc tangent with its sine and cosine cost more than the rest of a head.
    const double d = std::sqrt(dx * dx + dy * dy), ca = dx / d, sa = dy / d, L = head;
    const XY base(tip.x - L * ca, tip.y - L * sa);
    const XY tri[3] = {tip, XY(base.x + L / 3 * sa, base.y - L / 3 * ca), XY(base.x - L / 3 * sa, base.y + L / 3 * ca)};
    if (id != 0) {
        c->SetObjectId(id, 2);
        c->SetAttributes(0xC04040, 0, 3, true);
    }
    c->DrawLine(tail.x, tail.y, tip.x, tip.y);
    DrawPolygonPoints(c, tri, 3);
    if (id != 0) {
        c->SetObjectId(0, 0);
        Send2D(c);
    }
}

void CSketchPainter::DrawDirectionSymbol(CPlotvia2D* c, XY at, int kind, double angleDeg, const std::string& text)
{
    if (!c || kind == 0)
        return;
    const double size = cur_.symbolSize > 0 ? cur_.symbolSize : cur_.textHeight;
    const double k = kind == 1 ? 0.0 : kind == 2 ? -1.0 : 1.0;
    const double a = angleDeg * kPi / 180.0;
    const double dx = -std::cos(a) * size, dy = -std::sin(a) * size;
    c->SetAttributes(cur_.symbolColour, 0, 0, false);
    c->DrawSymbol(at.x, at.y, dx, dy, -1.0, k, 0.0, true);
    c->SetAttributes(0, 0, 3, false);
    c->DrawSymbol(at.x, at.y, dx, dy, -1.0, k, 0.0, true);
    if (!text.empty()) {
        const double w = c->GetTextWidth(cur_.textHeight, text);
        WriteText(c, XY(at.x - w / 2, at.y - 1.8 * dy - cur_.textHeight), text, 0);
    }
}

void CSketchPainter::DrawPrism3D(CPlotvia3D* c, XYVector outline, double z1, double z2)
{
    DrawPrismOutline3D(c, outline, z1, z2);
}

void CSketchPainter::DrawPrismOutline3D(CPlotvia3D* c, std::span<const XY> outline, double z1, double z2)
{
    if (!c || outline.empty())
        return;
    if (outline.back().x == outline.front().x && outline.back().y == outline.front().y)
        outline = outline.first(outline.size() - 1);
    if (outline.empty())
        return;
    // A wall draws a prism per brick: the few corners of one stand on the stack.
    constexpr std::size_t kOnStack = 8;
    float small[2 * kOnStack];
    std::vector<float> large;
    float* pairs = small;
    if (outline.size() > kOnStack) {
        large.resize(2 * outline.size());
        pairs = large.data();
    }
    for (std::size_t i = 0; i < outline.size(); ++i)
        pairs[2 * i] = static_cast<float>(-outline[i].x), pairs[2 * i + 1] = static_cast<float>(outline[i].y);
    int h = c->CreateObject(static_cast<int>(outline.size()), pairs);
    if (h == 0)
        return; // the control refused the outline: there is no section to sweep
    if (cur_.sectionSign == 0)
        h = -h;
    float from[3], to[3];
    ToFloats(XYZ(0, 0, std::max(z1, z2)), from);
    ToFloats(XYZ(0, 0, std::min(z1, z2)), to);
    c->SweepSection(from, to, h, h, 0.0f);
}

// ---- load primitives --------------------------------------------------------------------------------

namespace {

// The gap between a label and the lines it keeps clear of, in text heights.
constexpr double kLabelGap = 0.2;

}  // namespace

double LoadLabelRoom(double textHeight, int rows) { return rows * (1 + kLabelGap) * textHeight; }

// The labels' anchors (left end of the base line) in the band's own frame: the member along x from L0 to
// L3, the ordinates on the side of L2 and L5. The texts run along x and rise by the text height from
// their anchors.
void CSketchPainter::PlaceBesideBand(const BandLabelLayout& band, XY& t1, XY& t2, XY& t3) const
{
    const XY L0 = band.L0, L2 = band.L2, L3 = band.L3, L5 = band.L5;
    const double arrow = band.arrow, w1 = band.w1, w2 = band.w2, w = band.w;
    const bool both = band.both, fromStart = band.fromStart;
    const double th = cur_.textHeight, gap = kLabelGap * th;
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
    // Each value over its own end; the second a row further out when the two would meet.
    t1 = XY(L2.x - w1 / 2, row(0));
    const bool meet = L2.x + w1 / 2 + gap > L5.x - w2 / 2;
    t2 = XY(L5.x - w2 / 2, row(meet ? 1 : 0));
}

void CSketchPainter::DrawLineLoad(CPlotvia2D* c, const LineLoadRecord& load)
{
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
    if (loadLog_)
        loadLog_->push_back({p1, p2, q1, q2, 0.2 * S, h1, h2, false});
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
    const float th = cur_.textHeight;
    auto keepWithin = [&](XY t) { return t.y + th > S ? XY(t.x, S - th) : t; };
    const double w1 = c->GetTextWidth(th, text1), w2 = c->GetTextWidth(th, text2);
    const bool both = !text1.empty() && !text2.empty();
    const std::string& single = !text1.empty() ? text1 : text2;
    const double w = !text1.empty() ? w1 : w2;
    pt[T1] = keepWithin(XY(pt[L2].x - w1 / 2, pt[L2].y - 0.1 * S));
    pt[T2] = keepWithin(XY(pt[L5].x - w2 / 2, pt[L5].y - 0.1 * S));
    pt[T3] = keepWithin(XY((pt[L2].x + pt[L5].x) / 2 - w / 2, (pt[L2].y + pt[L5].y) / 2 - 0.1 * S));
    if (labels != LoadLabels::AtOrdinates)
        PlaceBesideBand({.L0 = pt[L0], .L2 = pt[L2], .L3 = pt[L3], .L5 = pt[L5], .arrow = A, .w1 = w1, .w2 = w2,
                         .w = w, .both = both, .fromStart = labels == LoadLabels::BesideFromStart},
                        pt[T1], pt[T2], pt[T3]);
    const double dir = DirectionAngle(p1.x, p1.y, p2.x, p2.y);
    RotateTranslateXYArray(pt, Count, dir, p1.x, p1.y);

    SaveAttributes();
    cur_.colour = cur_.loadColour, cur_.kind = 4, cur_.secondColour = kLoadDiagramFill, cur_.style = 0;
    Send2D(c);
    auto tagged = [&] {
        c->SetObjectId(id, id != 0 ? 2 : 0);
        if (id != 0)
            c->SetAttributes(0xC04040, 0, 3, true);
        else
            Send2D(c);
    };
    const XY diagram[4] = {pt[L1], pt[L2], pt[L5], pt[L4]};
    tagged();
    DrawPolygonPoints(c, diagram, 4);
    c->SetObjectId(0, 0);
    Send2D(c);
    DrawPolygonPoints(c, diagram, 4);
    tagged();
    cur_.kind = 0;
    Send2D(c);
    c->DrawLine(pt[L1].x, pt[L1].y, pt[L2].x, pt[L2].y);
    c->DrawLine(pt[L4].x, pt[L4].y, pt[L5].x, pt[L5].y);
    c->DrawLine(pt[L2].x, pt[L2].y, pt[L5].x, pt[L5].y);
    c->SetObjectId(0, 0);
    Send2D(c);
    cur_.colour = kLoadDiagramFill, cur_.kind = 1;
    Send2D(c);
    c->DrawLine(pt[L1].x, pt[L1].y, pt[L4].x, pt[L4].y);
    cur_.colour = cur_.secondColour = cur_.loadColour, cur_.kind = 0, cur_.style = 0;
    Send2D(c);
    // Arrows point at the member; a negative load points away from it.
    const XY a1from = q1 < 0 ? pt[L0] : pt[L2], a1to = q1 < 0 ? pt[L2] : pt[L0];
    const XY a2from = q2 < 0 ? pt[L3] : pt[L5], a2to = q2 < 0 ? pt[L5] : pt[L3];
    for (int tag : {id, 0}) {
        DrawArrow(c, a1from, a1to, A, tag);
        DrawArrow(c, a2from, a2to, A, tag);
    }
    cur_.tagColour = cur_.loadColour;
    const double deg = RadToDeg(dir);
    if (both) {
        WriteTextRotated(c, deg, pt[T1], text1, id);
        WriteTextRotated(c, deg, pt[T2], text2, id);
    } else {
        WriteTextRotated(c, deg, pt[T3], single, id);
    }
    RestoreAttributes(c);
}

void CSketchPainter::DrawPointLoad(CPlotvia2D* c, XY at, double ref, double S, double q, double angle, int id,
                                   const std::string& text, double p)
{
    if (!c || q == 0)
        return;
    const double A = ArrowSize(S, p, 35);
    if (!(ref > 0))
        ref = std::fabs(q);
    const double h = std::fabs(q) / ref * 0.6 * S;
    if (loadLog_)
        loadLog_->push_back({at, at, q, q, 0.4 * S, h, h, true});
    const float th = cur_.textHeight;
    const double w = c->GetTextWidth(th, text);
    XY pt[3] = {XY(0, 0), XY(0, 0.4 * S + h), XY(-w / 2, 0.4 * S + h - 0.1 * S)};
    if (pt[2].y + th > S)
        pt[2].y = S - th;
    RotateTranslateXYArray(pt, 3, angle, at.x, at.y);
    SaveAttributes();
    cur_.colour = cur_.loadColour, cur_.kind = 4, cur_.secondColour = kLoadDiagramFill, cur_.style = 0;
    Send2D(c);
    cur_.colour = cur_.loadColour, cur_.kind = 0, cur_.secondColour = cur_.loadColour, cur_.style = 0;
    Send2D(c);
    const XY from = q < 0 ? pt[0] : pt[1], to = q < 0 ? pt[1] : pt[0];
    DrawArrow(c, from, to, A, id);
    DrawArrow(c, from, to, A, 0);
    WriteTextRotated(c, RadToDeg(angle), pt[2], text, id);
    RestoreAttributes(c);
}

void CSketchPainter::DrawLineLoad3D(CPlotvia3D* c, const LineLoad3DRecord& load)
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

void CSketchPainter::DrawPolyLoad3D(CPlotvia3D* c, std::vector<XYZValue> points, double ref, double S, XYZ direction,
                                    const std::string& text, double p)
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

void CSketchPainter::DrawBox3D(CPlotvia3D* c, XYZ a, XYZ b, const std::string& text)
{
    if (!c)
        return;
    cur_.colour = cur_.tagColour, cur_.kind = 0;
    Send3D(c);
    XYZ m = a;
    const bool dx = a.x != b.x, dy = a.y != b.y, dz = a.z != b.z;
    if (dy || dz)
        m.x += 0.001;
    else if (dx)
        m.y += 0.001;
    else
        m.x += 0.001; // a and b agree: along x
    float fa[3], fb[3], fc[3], fd[3];
    ToFloats(a, fa), ToFloats(b, fb), ToFloats(m, fc), ToFloats(XYZ(b.x - a.x, b.y - a.y, b.z - a.z), fd);
    c->DrawBox(fa, fb, fc, fd, text);
}

// ---- further attribute operations ---------------------------------------------------------------------

void CSketchPainter::RestoreAttributes(CPlotvia2D* c)
{
    cur_.Copy(saved_);
    Send2D(c);
    Send2D(c);
}

void CSketchPainter::RestoreAttributes3D(CPlotvia3D* c)
{
    cur_.Copy(saved_);
    Send3D(c);
    Send3D(c);
}

void CSketchPainter::SendAttributes(CPlotvia2D* c) { Send2D(c); }
void CSketchPainter::SendAttributes3D(CPlotvia3D* c) { Send3D(c); }

void CSketchPainter::SetColour(CPlotvia2D* c, int colour, bool alsoSecond) { Update(c, ColourChange(colour, alsoSecond)); }
void CSketchPainter::SetColour3D(CPlotvia3D* c, int colour, bool alsoSecond) { Update(c, ColourChange(colour, alsoSecond)); }
void CSketchPainter::SetColourAndKind(CPlotvia2D* c, int colour, int kind) { Update(c, ColourKind(colour, kind)); }
void CSketchPainter::SetColourAndKind3D(CPlotvia3D* c, int colour, int kind) { Update(c, ColourKind(colour, kind)); }
void CSketchPainter::SetKind(CPlotvia2D* c, int kind) { Update(c, [&](CSketchAttributes& a) { a.kind = kind; }); }
void CSketchPainter::SetKind3D(CPlotvia3D* c, int kind) { Update(c, [&](CSketchAttributes& a) { a.kind = kind; }); }
void CSketchPainter::SetSecondColour(CPlotvia2D* c, int colour)
{
    Update(c, [&](CSketchAttributes& a) { a.secondColour = colour; });
}
void CSketchPainter::SetSecondColour3D(CPlotvia3D* c, int colour)
{
    Update(c, [&](CSketchAttributes& a) { a.secondColour = colour; });
}
void CSketchPainter::SetSecondColourAndStyle(CPlotvia2D* c, int colour, int style)
{
    Update(c, SecondStyle(colour, style));
}
void CSketchPainter::SetSecondColourAndStyle3D(CPlotvia3D* c, int colour, int style)
{
    Update(c, SecondStyle(colour, style));
}
void CSketchPainter::SetStyle(CPlotvia2D* c, int style) { Update(c, [&](CSketchAttributes& a) { a.style = style; }); }
void CSketchPainter::SetStyle3D(CPlotvia3D* c, int style) { Update(c, [&](CSketchAttributes& a) { a.style = style; }); }
void CSketchPainter::SetAttributes3D(CPlotvia3D* c, int colour, int kind, int secondColour, int style)
{
    Update(c, FourFields(colour, kind, secondColour, style));
}
void CSketchPainter::SetFontName(CPlotvia2D* c, const std::string& name) { Update(c, FontChange(name, nullptr)); }
void CSketchPainter::SetFontName3D(CPlotvia3D* c, const std::string& name) { Update(c, FontChange(name, nullptr)); }
void CSketchPainter::SetFont(CPlotvia2D* c, const std::string& name, float height) { Update(c, FontChange(name, &height)); }
void CSketchPainter::SetFont3D(CPlotvia3D* c, const std::string& name, float height) { Update(c, FontChange(name, &height)); }
void CSketchPainter::SetTagFlag(CPlotvia2D* c, int flag) { Update(c, [&](CSketchAttributes& a) { a.tagFlag = flag; }); }
void CSketchPainter::Set3DFlag(CPlotvia3D* c, unsigned char flag) { Update(c, [&](CSketchAttributes& a) { a.flag3D = flag; }); }
void CSketchPainter::SetSectionSignFlag(CPlotvia3D* c, unsigned char flag)
{
    Update(c, [&](CSketchAttributes& a) { a.sectionSign = flag; });
}

// ---- view and text queries ------------------------------------------------------------------------------

XY CSketchPainter::GetFittedUpper(CPlotvia2D* c)
{
    XY lower(0, 0), upper(0, 0);
    FitToWindow(c, &lower, &upper, true);
    return upper;
}

XY CSketchPainter::GetFittedLower(CPlotvia2D* c)
{
    XY lower(0, 0), upper(0, 0);
    FitToWindow(c, &lower, &upper, true);
    return lower;
}

double CSketchPainter::GetFittedHeight(CPlotvia2D* c)
{
    XY lower(0, 0), upper(0, 0);
    FitToWindow(c, &lower, &upper, true);
    return std::fabs(lower.y - upper.y);
}

double CSketchPainter::GetFittedWidth(CPlotvia2D* c)
{
    XY lower(0, 0), upper(0, 0);
    FitToWindow(c, &lower, &upper, true);
    return std::fabs(lower.x - upper.x);
}

double CSketchPainter::GetTextWidth(CPlotvia2D* c, const std::string& text)
{
    return c ? c->GetTextWidth(cur_.textHeight, text) : 0.0;
}

double CSketchPainter::GetTextWidthAt(CPlotvia2D* c, const std::string& text, float height)
{
    return c ? c->GetTextWidth(height == -1.0f ? cur_.textHeight : height, text) : 0.0;
}

double GetSketchTextSize(CPlotvia2D* window, double width, double height, double percentage)
{
    double size = 0.0;
    CSketchPainter painter;
    painter.DrawFrameAndFit(window, XY(0, 0), XY(width, height), percentage, &size, false, true);
    return size;
}

XY GetExtentUpper(CPlotvia2D* c)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!c || !c->GetExtents(x1, y1, x2, y2))
        return XY(0, 0);
    return XY(x2, y2);
}

XY GetExtentLower(CPlotvia2D* c)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!c || !c->GetExtents(x1, y1, x2, y2))
        return XY(0, 0);
    return XY(x1, y1);
}

// ---- further drawing operations ---------------------------------------------------------------------------

void CSketchPainter::BeginDrawing(CPlotvia2D* c)
{
    if (c)
        c->BeginDrawing();
}

void DrawMessageSketch(CPlotvia2D* c, const std::string& text)
{
    if (!c)
        return;
    CSketchPainter painter;
    c->BeginDrawing();
    painter.SetColourAndKind(c, 0xFFFFFF, 3);
    c->DrawLine(0, 0, 1, 1);
    c->EndDrawing();
    c->SetAttributes(0xFFFFFF, 4, 3, false);
    c->DrawRectangle(0, 0, 1, 0);
    c->SetCaption(text, 4, 16);
    c->Redraw();
    c->SetViewExtents(0, 0, 0, 0);
}

void CSketchPainter::DrawLineLoadByControl(CPlotvia2D* c, const LineLoadRecord& load)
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
    Send2D(c);
}

void CSketchPainter::DrawPointLoadByControl(CPlotvia2D* c, XY at, double ref, double S, double q, double angle,
                                            const std::string& text, double p)
{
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
    const double gap = 0.25 * cur_.textHeight, th = cur_.textHeight;
    const int quarter = ((static_cast<int>(std::lround(std::fmod(angle, 360.0) / 90.0)) % 4) + 4) % 4;
    switch (quarter) {
    case 0: DrawText(c, XY(tail.x, tail.y + gap), 0x20, text, 0); break;
    case 1: DrawText(c, XY(tail.x - gap, tail.y - th / 2), 2, text, 0); break;
    case 2: DrawText(c, XY(tail.x, tail.y - gap - th), 0x20, text, 0); break;
    default: DrawText(c, XY(tail.x + gap, tail.y - th / 2), 0, text, 0); break;
    }
}

void CSketchPainter::DrawPointLoad3D(CPlotvia3D* c, XYZ at, XYZ direction, double /*ref*/, double S, double q,
                                     const std::string& text, double p)
{
    if (!c || q == 0)
        return;
    float fa[3], fd[3];
    ToFloats(at, fa), ToFloats(direction, fd);
    c->DrawPointLoad(fa, fd, static_cast<float>(ArrowSize(S, p, 20)), static_cast<float>(S), text);
}

void CSketchPainter::DrawLine3D(CPlotvia3D* c, XYZ a, XYZ b) { ::DrawLine3D(c, a, b); }

void DrawLine3D(CPlotvia3D* c, XYZ a, XYZ b)
{
    if (!c)
        return;
    float f[6];
    ToFloats(a, f), ToFloats(b, f + 3);
    c->DrawPolyline(2, f);
}

void CSketchPainter::DrawText3D(CPlotvia3D* c, XYZ at, const std::string& text)
{
    if (!c)
        return;
    float f[3];
    ToFloats(at, f);
    c->DrawText3D(f, text);
}

void CSketchPainter::DrawPolygon3D(CPlotvia3D* c, const XYZVector& polygon)
{
    if (!c)
        return;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n && n > 1; ++i)
        DrawLine3D(c, polygon[i], polygon[(i + 1) % n]);
    if (n > static_cast<size_t>(SHRT_MAX))
        return; // more corners than the control's count holds
    std::vector<float> f(3 * n);
    for (size_t i = 0; i < n; ++i)
        ToFloats(polygon[i], &f[3 * i]);
    c->DrawPolygonPtr(static_cast<short>(n), f.data(), true);
}

void CSketchPainter::DrawPolygonList3D(CPlotvia3D* c, const std::vector<XYZVector>& polygons)
{
    for (const XYZVector& p : polygons)
        DrawPolygon3D(c, p);
}

void CSketchPainter::DrawGXPolygon3D(CPlotvia3D* c, const CGXPolygon& polygon)
{
    if (c)
        DrawPolygon3D(c, PolygonToXYZVector(polygon));
}

void CSketchPainter::DrawPyramid3D(CPlotvia3D* c, XYZ apex, double d)
{
    const double y = apex.y - d, h = d / 2;
    const XYZ b1(apex.x - h, y, apex.z - h), b2(apex.x + h, y, apex.z - h), b3(apex.x + h, y, apex.z + h),
        b4(apex.x - h, y, apex.z + h);
    DrawPolygonList3D(c, {{apex, b1, b2}, {apex, b2, b3}, {apex, b3, b4}, {apex, b4, b1}, {b1, b4, b3, b2}});
}

int CSketchPainter::CreateSection3D(CPlotvia3D* c, const XYVector& outline)
{
    if (!c || outline.size() > static_cast<size_t>(INT_MAX / 2))
        return 0;
    std::vector<float> pairs;
    pairs.reserve(2 * outline.size());
    for (const XY& p : outline)
        pairs.push_back(static_cast<float>(p.x)), pairs.push_back(static_cast<float>(p.y));
    const int h = c->CreateObject(static_cast<int>(outline.size()), pairs.data());
    if (h != 0)
        sections_.push_back({h, outline});
    return h;
}

void CSketchPainter::DrawPrismBetween3D(CPlotvia3D* c, const XYVector& outline, XYZ from, XYZ to)
{
    const int h = CreateSection3D(c, outline);
    if (h != 0)
        SweepSectionPair3D(c, h, h, from, to);
}

void SweepSectionPair3D(CPlotvia3D* c, int h1, int h2, XYZ from, XYZ to)
{
    if (!c)
        return;
    float f[3], t[3];
    ToFloats(from, f), ToFloats(to, t);
    c->SweepSection(f, t, h1, h2, 0.0f);
}

// ---- small functions --------------------------------------------------------------------------------------

std::vector<std::pair<XY, XY>> BuildBrickLayout(double x1, double y1, double x2, double y2, double h, double f,
                                                double j)
{
    std::vector<std::pair<XY, XY>> bricks;
    if (f == 0 || h == 0)
        return bricks;
    const double xmin = std::min(x1, x2), xmax = std::max(x1, x2), ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    const double W = xmax - xmin, L = f > 0 ? f : 2 * h;
    // A layout that could not advance along a row or up the wall would never end.
    if (!(h > 0) || !(L + j > 0) || !(h + j > 0) || !std::isfinite(W) || !std::isfinite(ymax - ymin))
        return bricks;
    // Room for the rows and bricks a row that the layout will make at most (a wall has thousands).
    const double rows = (ymax - ymin) / (h + j) + 2, perRow = W / (L + j) + 3;
    bricks.reserve(static_cast<std::size_t>(std::min(rows * perRow, static_cast<double>(kMaxBricks))));
    const double n = std::trunc(W / L), r = W - n * L;
    double startA = xmin + r / 2, startB = startA + L / 2;
    if (f > W)
        startA = startB = xmax;
    double bottom = ymin, top = ymin + h;
    for (int row = 0; bottom < ymax; ++row) {
        const double clampedTop = std::min(top, ymax);
        double left = xmin;
        double right = row == 0 ? xmin + L : (row % 2 == 1 ? startA : startB);
        for (;;) {
            right = std::min(right, xmax);
            bricks.push_back({XY(left, bottom), XY(right, clampedTop)});
            if (bricks.size() >= kMaxBricks || xmax <= right + j)
                break;
            left = right + j;
            right = left + L;
        }
        if (bricks.size() >= kMaxBricks)
            break;
        bottom = clampedTop + j;
        top = clampedTop + h + j;
    }
    return bricks;
}

RampColour ColourRamp(double lo, double hi, int n, double value, bool grey)
{
    RampColour out;
    if (n < 2 || !(hi > lo) || !std::isfinite(value))
        return grey ? RampColour{0x404040, 0} : RampColour{0xFF0000, 0};
    value = std::clamp(value, lo, hi);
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

void SwapXY(XY& a, XY& b) { std::swap(a, b); }
