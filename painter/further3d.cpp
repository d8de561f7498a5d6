// Further painter routines: tubes between box corners, axis crosses and marks, planes, hatchings swept in
// 3D, a rectangle with a marked side and a slope mark.
#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "geometry/gx_ebene.h"
#include "painter/dimensioning.h"
#include "painter/further3d.h"

namespace further3d {

namespace {

// Draws small composite figures on 2D and 3D controls, working out their corner points here and
// handing the strokes to the painter or the control. No state is kept between calls. Routines that
// change colours or text height do so between SaveAttributes and the matching restore, and test
// for a null control before saving, so the two stay paired. Axis crosses and planes set no
// attributes and appear in whatever the control currently has. Sum moves a point by a vector and
// yields the plane corners.
XYZ Sum(XYZ a, const CGXVektor& v) { return XYZ(a.x + v.x, a.y + v.y, a.z + v.z); }

} // namespace

void DrawCircleAt(CSketchPainter& painter, CPlotvia2D* c, double x, double y, double diameter)
{
    painter.DrawCircle(c, x, y, diameter);
}

void SetFlagAndTexts3D(CPlotvia3D* c, bool flag, const std::string& t1, const std::string& t2,
                                       const std::string& t3)
{
    if (c)
        c->SetFlagAndTexts(flag, t1, t2, t3);
}

// Lengths are signed: a negative one runs its axis towards the negative side, and the label
// follows to that end.
void DrawAxes3D(CPlotvia3D* c, XYZ o, XYZ lengths, bool labels)
{
    if (!c)
        return;
    const XYZ ends[3] = {XYZ(o.x + lengths.x, o.y, o.z), XYZ(o.x, o.y + lengths.y, o.z), XYZ(o.x, o.y, o.z + lengths.z)};
    for (const XYZ& e : ends)
        ::DrawLine3D(c, o, e);
    if (!labels)
        return;
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        float f[3];
        ToFloats(ends[i], f);
        c->DrawText3D(f, names[i]);
    }
}

void DrawPlane3D(CSketchPainter& /*painter*/, CPlotvia3D* c, CGXEbene plane, bool edgesOnly, bool fourCorners)
{
    if (!c)
        return;
    const XYZ O(plane.GetOrigin().x, plane.GetOrigin().y, plane.GetOrigin().z);
    const XYZ A = Sum(O, plane.GetAxis1()), B = Sum(O, plane.GetAxis2()), C = Sum(A, plane.GetAxis2());
    // The order walks round the outline. With O (0,0), A (4,0), B (0,3) and C (4,3), listing B
    // before C would make the edges cross. Three corners give the triangle on one side of the
    // diagonal A-B.
    const XYZVector corners = fourCorners ? XYZVector{O, A, C, B} : XYZVector{O, A, B};
    if (edgesOnly) {
        // The modulo joins the last corner back to the first, closing the outline.
        for (size_t i = 0; i < corners.size(); ++i)
            ::DrawLine3D(c, corners[i], corners[(i + 1) % corners.size()]);
        return;
    }
    // Packed as x, y, z per corner, so four corners take 12 floats.
    std::vector<float> f(3 * corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
        ToFloats(corners[i], &f[3 * i]);
    c->DrawPolygonPtr(static_cast<short>(corners.size()), f.data(), true);
}

void DrawAxisMark2D(CSketchPainter& painter, CPlotvia2D* c, int flags, bool xFlag, const std::string& xText, bool yFlag,
                    const std::string& yText, double percent)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    c->EndDrawing();
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    c->GetExtents(xmin, ymin, xmax, ymax);
    // Arrow length is a percentage of the smaller extent: 200 by 100 at 10 percent gives S = 10.
    const double S = percent * std::min(std::fabs(xmax - xmin), std::fabs(ymax - ymin)) / 100;
    double x = 0, y = 0;
    // Later tests win, so 0x20 overrides 2, and 2 overrides 1. With none of them set, x stays 0.
    if (flags & 1)
        x = xmin;
    if (flags & 2)
        x = xmax;
    if (flags & 0x20)
        x = (xmin + xmax) / 2;
    y = (flags & 0x10) ? (ymin + ymax) / 2 : (flags & 4) ? ymax : (flags & 8) ? ymin : 0;
    // Keep the arrows inside the extents.
    if ((flags & 1) && xFlag)
        x += S;
    // An arrow pointing right from the right edge would leave the extents. With xmax = 200 and S =
    // 10 the origin moves to 190 and the tip lands on 200.
    if ((flags & 2) && !xFlag)
        x -= S;
    if ((flags & 4) && yFlag)
        y -= S;
    if ((flags & 8) && !yFlag)
        y += S;
    // Half a length against the arrow's direction puts the middle of the arrow, not its origin, on
    // the centre.
    if (flags & 0x20)
        x += xFlag ? S / 2 : -S / 2;
    if (flags & 0x10)
        y += yFlag ? -S / 2 : S / 2;
    painter.SaveAttributes();
    painter.SetAttributes(c, 0x808080, 0, 0x808080, 0);
    painter.SetTextHeight(c, static_cast<float>(0.35 * S), 16);
    const XY origin(x, y), xEnd(xFlag ? x - S : x + S, y), yEnd(x, yFlag ? y + S : y - S);
    painter.DrawArrow(c, origin, xEnd, S / 4, 0);
    painter.DrawArrow(c, origin, yEnd, S / 4, 0);
    // A left-pointing arrow has its text start at the tip; for a right-pointing one the text is
    // moved back by its width to end there.
    const double xw = xFlag ? 0 : c->GetTextWidth(cur.textHeight, xText);
    // The text goes on the side the y arrow points to. Below the axis, 0.45 S is the text height
    // of 0.35 S plus the same 0.1 S gap as above.
    painter.WriteText(c, XY(xEnd.x - xw, xEnd.y + (yFlag ? 0.1 * S : -0.45 * S)), xText, 0);
    painter.WriteText(c, XY(yEnd.x + S / 8, yEnd.y - (yFlag ? cur.textHeight : 0)), yText, 0);
    painter.RestoreAttributes(c);
}

void DrawRectWithEdge(CSketchPainter& painter, CPlotvia2D* c, double x1, double y1, double x2, double y2, int side)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    painter.SaveAttributes();
    painter.SetAttributes(c, 0, cur.kind, 0, 1);
    painter.DrawRect(c, XY(x1, y1), XY(x2, y2));
    // The side is a single value, not a mask: a sum such as 3 draws no extra line.
    switch (side) {
    case 1: c->DrawLine(x1, y1, x1, y2); break;
    case 2: c->DrawLine(x2, y1, x2, y2); break;
    case 4: c->DrawLine(x1, y2, x2, y2); break;
    case 8: c->DrawLine(x1, y1, x2, y1); break;
    default: break;
    }
    painter.RestoreAttributes(c);
}

void DrawHatching3D(CSketchPainter& painter, CPlotvia3D* c, XYZ p1, XYZ p2, int orientation, int lines)
{
    if (!c)
        return;
    // Fewer than two lines becomes 5, which also keeps m - 1 from being zero in the step below.
    // Five lines over a height of 8 give a step of 2.
    const int m = lines < 2 ? 5 : std::min(lines, kMaxPolygonPoints);
    const double s = std::fabs(p2.y - p1.y) / (m - 1);
    // Strips climb one step from xa to xb, so swapping the two mirrors the slope of the hatching.
    const double xa = orientation == 2 ? p1.x : p2.x, xb = orientation == 2 ? p2.x : p1.x;
    painter.SaveAttributes();
    painter.SetColour3D(c, 0, false);
    for (int k = 0; k < m; ++k)
        painter.DrawPrism3D(c, {XY(xa, p1.y + k * s - s), XY(xb, p1.y + k * s)}, p1.z, p2.z);
    painter.DrawPrism3D(c, {XY(xb, p2.y), XY(xb, p1.y)}, p1.z, p2.z);
    painter.RestoreAttributes3D(c);
}

void DrawSlopeTriangle(CSketchPainter& painter, CPlotvia2D* c, const SlopeTriangleRecord& slope)
{
    CSketchAttributes& cur = painter.Current();
    const XY a = slope.a, b = slope.b;
    const double l1 = slope.l1, l2 = slope.l2, l3 = slope.l3, l4 = slope.l4, textHeight = slope.textHeight;
    const std::string &t1 = slope.t1, &t2 = slope.t2;
    if (!c)
        return;
    const XY corner(b.x, a.y);
    painter.SaveAttributes();
    // Set after SaveAttributes, so the restore at the end brings the caller's text height back.
    cur.textHeight = static_cast<float>(textHeight);
    // The slope triangle, and a smaller one of the same slope at its foot.
    painter.SetAttributes(c, 0, 0, 0xD4D4D4, 0);
    painter.DrawPolygon(c, {a, corner, b});
    painter.SetAttributes(c, 0, 0, 0xC0C0C0, 0);
    // Both points lie at 0.3 of the way from a, which keeps the slope: a (0,0) and b (10,5) give
    // (3,0) and (3,1.5). Drawn second to lie over the large triangle.
    painter.DrawPolygon(
        c, {a, XY(a.x + 0.3 * (corner.x - a.x), a.y), XY(a.x + 0.3 * (b.x - a.x), a.y + 0.3 * (b.y - a.y))});
    // The legs carry the texts; the lengths l3 and l4 set the dimension lines off the legs.
    dimensioning::DrawDimensionOffset(painter, c, {.from = a, .to = corner, .offset = XY(0, -std::fabs(l3)),
                                      .text = t1});
    dimensioning::DrawDimensionOffset(painter, c, {.from = corner, .to = b, .offset = XY(std::fabs(l4), 0),
                                      .text = t2});
    // Only when b lies to the right of a does a second row follow at twice the offset. It prints
    // l1 and l2 as given; they are not measured from the points.
    if (a.x < b.x) {
        dimensioning::DrawDimensionOffset(painter, c, {.from = a, .to = corner, .offset = XY(0, -2 * std::fabs(l3)),
                                          .text = FormatDouble(l1, 2) + " m"});
        dimensioning::DrawDimensionOffset(painter, c, {.from = corner, .to = b, .offset = XY(2 * std::fabs(l4), 0),
                                          .text = FormatDouble(l2, 2) + " m"});
    }
    painter.RestoreAttributes(c);
}

} // namespace further3d
