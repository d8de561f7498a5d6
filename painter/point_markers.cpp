// Crosses that mark points, with their coordinates, in 2D and 3D; object tagging; zigzag lines.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numtext.h"
#include "geometry/gx_objects.h"
#include "painter/point_markers.h"

namespace pointmarkers {

// Marks points with crosses whose arms reach d to each side, and adds object tagging and a zigzag
// point builder for the same drawings. The variants for lists, text-sized axes and CGXPunkt pass
// their points on to the two basic marks, which do the drawing. These send the marker colour
// straight to the control and leave the painter's own colour alone, so the painter's state can be
// put back afterwards. In 2D the label is part of the coordinate text and appears only with it, at
// a height of 0.25 d.
void MarkPoint(CSketchPainter& painter, CPlotvia2D* c, XY at, double d, bool coordinates, int colour,
               const std::string& label)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    painter.SaveAttributes();
    c->SetAttributes(colour, cur.kind, cur.style, false);
    c->DrawLine(at.x - d, at.y, at.x + d, at.y);
    c->DrawLine(at.x, at.y - d, at.x, at.y + d);
    if (coordinates) {
        const float height = cur.textHeight;
        cur.textHeight = static_cast<float>(0.25 * d);
        painter.WriteText(c, at, "(" + FormatDouble(at.x, 2) + "," + FormatDouble(at.y, 2) + ") " + label, 0);
        cur.textHeight = height;
    }
    painter.RestoreAttributes(c);
}

void MarkPoints(CSketchPainter& painter, CPlotvia2D* c, XYVector points, double d, bool coordinates, int colour,
                const std::string& label)
{
    // Each mark saves and restores the attributes itself, so the points do not affect one another;
    // an empty list draws nothing.
    for (const XY& p : points)
        MarkPoint(painter, c, p, d, coordinates, colour, label);
}

void MarkPoint3D(CSketchPainter& painter, CPlotvia3D* c, XYZ at, double d, bool colouredAxes, bool coordinates,
                 int colour, const std::string& label)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    painter.SaveAttributes();
    // Takes the colour as an argument and the font fields from cur, so changing the colour per
    // axis leaves the painter's state untouched.
    const auto send = [&](int col) {
        c->SetAttributes(col, cur.flag3D != 0, cur.fontName, static_cast<short>(cur.fontSize), cur.textHeight);
    };
    send(colour);
    const XYZ axes[3] = {XYZ(d, 0, 0), XYZ(0, d, 0), XYZ(0, 0, d)};
    const int colours[3] = {0x4040C0, 0x40C040, 0xC04040};
    for (int i = 0; i < 3; ++i) {
        if (colouredAxes)
            send(colours[i]);
        const XYZ& a = axes[i];
        const float pts[6] = {float(at.x - a.x), float(at.y - a.y), float(at.z - a.z),
                              float(at.x + a.x), float(at.y + a.y), float(at.z + a.z)};
        c->DrawPolyline(2, pts);
    }
    // The integer part of d as font size, kept within what the control's size field holds.
    const auto size = static_cast<short>(std::clamp(std::trunc(d), -32768.0, 32767.0));
    // Texts scale with the cross: d = 6 gives font size 6 and height 2.
    const auto text = [&](const std::string& t) {
        c->SetAttributes(0, cur.flag3D != 0, "Arial", size, static_cast<float>(d / 3));
        const float p[3] = {float(at.x), float(at.y), float(at.z)};
        c->DrawText3D(p, t);
    };
    if (coordinates)
        text("(" + FormatDouble(at.x, 2) + "," + FormatDouble(at.y, 2) + "," + FormatDouble(at.z, 2) + ")");
    // Unlike in 2D, the label does not depend on `coordinates`.
    if (!label.empty())
        text(label);
    // The text replaced the control's font with Arial, so the painter's font is sent again,
    // together with the marker colour.
    cur.Copy(painter.Saved());
    send(colour);
    send(colour);
}

void MarkPoints3D(CSketchPainter& painter, CPlotvia3D* c, XYZVector points, double d, bool colouredAxes,
                  bool coordinates, int colour, const std::string& label)
{
    for (const XYZ& p : points)
        MarkPoint3D(painter, c, p, d, colouredAxes, coordinates, colour, label);
}

void MarkPointAxes3D(CSketchPainter& painter, CPlotvia3D* c, XYZ at, const std::string& label)
{
    CSketchAttributes& cur = painter.Current();
    // The arms follow the current text height: at a height of 3 they reach 15 each way, and the
    // label becomes 5 high.
    MarkPoint3D(painter, c, at, 5 * cur.textHeight, true, false, 0x4040C0, label);
}

void MarkGXPunkt3D(CSketchPainter& painter, CPlotvia3D* c, const CGXPunkt& point)
{
    MarkPoint3D(painter, c, XYZ(point.x, point.y, point.z), 1.0, true, false, 0x4040C0, "");
}

void TagObjects(CSketchPainter& painter, CPlotvia2D* c, int id)
{
    if (!c)
        return;
    // The tag and its look go to the control and not into cur, which is why a later call with id 0
    // can bring back the painter's attributes.
    c->SetObjectId(id, id != 0 ? 2 : 0);
    if (id != 0)
        c->SetAttributes(0xC04040, 0, 3, true);
    else
        painter.SendAttributes(c);
}

void EndSketchDrawing(CPlotvia2D* c)
{
    if (c)
        c->EndDrawing();
}

// Appends to `out` without clearing it: A, then n peaks, then B. With n below 1 the result is the
// straight line from A to B.
void BuildZigzagXY(XYVector& out, XY A, XY B, int n, double amplitude)
{
    out.push_back(A);
    if (n >= 1) {
        n = std::min(n, kMaxPolygonPoints);
        const double g = DistanceXY(A, B.x, B.y) / n;
        // The amplitude is measured from peak to peak; by default it is twice the spacing g of the
        // peaks.
        if (amplitude <= 0)
            amplitude = 2 * g;
        // The quarter turn back lays the local y axis along A-B, so that lx is the sideways
        // offset.
        const double turn = DirectionAngle(A.x, A.y, B.x, B.y) - std::numbers::pi / 2;
        const double ct = std::cos(turn), st = std::sin(turn);
        for (int i = 1; i <= n; ++i) {
            // Peaks sit in the middle of each step on alternating sides. From (0, 0) to (4, 0)
            // with n = 4 and amplitude 2 they are (0.5, 1), (1.5, -1), (2.5, 1) and (3.5, -1).
            const double lx = (i % 2 ? -amplitude : amplitude) / 2, ly = (i - 0.5) * g;
            out.emplace_back(A.x + lx * ct - ly * st, A.y + lx * st + ly * ct);
        }
    }
    out.push_back(B);
}

} // namespace pointmarkers
