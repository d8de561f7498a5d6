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

void SwapXY(XY& a, XY& b) { std::swap(a, b); }
