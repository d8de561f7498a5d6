// The brickwork of the building views: a brick bond in 2D and wall panels of bricks in 3D.
#include <algorithm>
#include <array>
#include <cmath>

#include "painter/masonry.h"

namespace masonry {

// Draws brickwork in two steps: BuildBrickLayout computes the brick rectangles of a wall face, and
// the figures turn them into filled rectangles in 2D or bodies in 3D. Joints are not drawn as
// shapes of their own; they are the joint-coloured background or core showing between the bricks,
// so in 2D the background has to come first. Both figures compare the brick count with
// kMaxWallBricks, which lies below kMaxBricks, so a layout cut off at the cap is drawn plain. The
// 2D figure changes the caller's painter between save and restore, while the 3D figure works on a
// painter of its own.
void DrawMasonryRect(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, int brickColour, int jointColour,
                     int outlineColour, double e, double f)
{
    CSketchAttributes& cur = painter.Current();
    if (!c)
        return;
    painter.SaveAttributes();
    cur.colour = cur.secondColour = jointColour, cur.kind = 0, cur.style = 0;
    painter.SendAttributes(c);
    painter.DrawRect(c, p1, p2);
    // A row height e of 0.2 with f at 0 gives bricks 0.4 long and joints 0.01 wide.
    const auto bricks = BuildBrickLayout(p1.x, p1.y, p2.x, p2.y, e, f > 0 ? f : 2 * e, 0.05 * e);
    cur.colour = jointColour, cur.kind = 0;
    painter.SendAttributes(c);
    cur.secondColour = brickColour, cur.style = 0;
    painter.SendAttributes(c);
    if (bricks.size() > kMaxWallBricks) {
        painter.DrawRect(c, p1, p2);
    } else {
        for (const auto& [lower, upper] : bricks)
            painter.DrawRect(c, lower, upper);
    }
    // Drawn last so that the outline lies over the edges of the outer bricks.
    cur.colour = outlineColour, cur.secondColour = jointColour, cur.kind = 0, cur.style = 3;
    painter.SendAttributes(c);
    painter.DrawRect(c, p1, p2);
    painter.RestoreAttributes(c);
}

namespace {

enum class Face { XY, XZ, YZ, None };

// Each component may miss its 0 or 1 by the selector's own tolerance. A selector that fits none of
// the three gives None, and the panel then shows its core without bricks.
Face FaceOf(const XYZ& s)
{
    auto is = [&](double v, double want) { return std::fabs(v - want) <= s.tolerance; };
    if (is(s.x, 1) && is(s.y, 1) && is(s.z, 0))
        return Face::XY;
    if (is(s.x, 1) && is(s.y, 0) && is(s.z, 1))
        return Face::XZ;
    if (is(s.x, 0) && is(s.y, 1) && is(s.z, 1))
        return Face::YZ;
    return Face::None;
}

std::array<XY, 4> Quad(XY a, XY b, XY c, XY d) { return {a, b, c, d}; }

} // namespace

void DrawBuilding3D(CSketchPainter& /*painter*/, CPlotvia3D* c, const WallPanelRecord& panel)
{
    const XY a = panel.a, b = panel.b;
    const double z1 = panel.z1, z2 = panel.z2, h = panel.brickHeight;
    const int brickColour = panel.brickColour, jointColour = panel.jointColour;
    const XYZ plane = panel.plane;
    double L = panel.brickLength, j = panel.jointWidth, g = panel.coreInset;
    const bool rotate = panel.rotate;
    if (!c)
        return;
    // The comparison with -1 is exact, so a 0 is taken literally: no bricks for L, no joint for j.
    if (L == -1.0)
        L = 2 * h;
    if (j == -1.0)
        j = 0.1 * h;
    if (g == -1.0)
        g = 0.15 * h;
    // Insets that point into the panel, whichever way its corners are given. A panel thinner than twice
    // the inset (a 10 cm wall with bricks of 1 m) would turn the core inside out and out through the
    // brick faces, hiding them: there the core keeps half of the panel.
    auto inset = [g](double from, double to) {
        // The sign makes `from` plus the inset move towards `to`. With g = 0.15 and a thickness of
        // 0.1, m is 0.025 and the core stays 0.05 thick.
        const double m = std::min(g, std::fabs(to - from) / 4);
        return from > to ? -m : m;
    };
    const double gx = inset(a.x, b.x), gy = inset(a.y, b.y), gz = inset(z2, z1);

    CSketchPainter fresh;
    CSketchAttributes start;
    start.Copy(fresh.Current());
    fresh.Current().colour = jointColour;
    fresh.SendAttributes3D(c);
    fresh.DrawPrismOutline3D(
        c, Quad(XY(a.x + gx, a.y + gy), XY(a.x + gx, b.y - gy), XY(b.x - gx, b.y - gy), XY(b.x - gx, a.y + gy)),
        z1 - gz, z2 + gz);

    const Face face = FaceOf(plane);
    // u runs along the rows and v across them. For XZ and unrotated YZ, v is z; with rotate, u is
    // -z and v is y, so the rows stand upright. The order of the corners does not matter, as
    // BuildBrickLayout sorts them.
    XY u1 = a, u2 = b; // the layout's rectangle in its own (u, v) coordinates
    if (face == Face::XZ)
        u1 = XY(a.x, z2), u2 = XY(b.x, z1);
    else if (face == Face::YZ && rotate)
        u1 = XY(-z2, b.y), u2 = XY(-z1, a.y);
    else if (face == Face::YZ)
        u1 = XY(b.y, z2), u2 = XY(a.y, z1);
    const auto bricks =
        face == Face::None ? std::vector<std::pair<XY, XY>>{} : BuildBrickLayout(u1.x, u1.y, u2.x, u2.y, h, L, j);

    fresh.Current().colour = brickColour;
    fresh.SendAttributes3D(c);
    if (bricks.size() > kMaxWallBricks) {
        fresh.DrawPrismOutline3D(c, Quad(XY(a.x, a.y), XY(a.x, b.y), XY(b.x, b.y), XY(b.x, a.y)), z1, z2);
    } else {
        for (const auto& [lo, hi] : bricks) {
            const double uA = lo.x, vA = lo.y, uB = hi.x, vB = hi.y;
            switch (face) {
            case Face::XY:
                fresh.DrawPrismOutline3D(c, Quad(XY(uA, vA), XY(uA, vB), XY(uB, vB), XY(uB, vA)), z1, z2);
                break;
            case Face::XZ:
                fresh.DrawPrismOutline3D(c, Quad(XY(uA, a.y), XY(uA, b.y), XY(uB, b.y), XY(uB, a.y)), vA, vB);
                break;
            case Face::YZ:
                // Takes back the sign of u: with z from 0 to 3, u runs from -3 to 0, and a brick
                // from u = -3 to -2 spans z = 3 to 2.
                if (rotate)
                    fresh.DrawPrismOutline3D(c, Quad(XY(a.x, vA), XY(b.x, vA), XY(b.x, vB), XY(a.x, vB)), -uA, -uB);
                else
                    fresh.DrawPrismOutline3D(c, Quad(XY(a.x, uA), XY(b.x, uA), XY(b.x, uB), XY(a.x, uB)), vA, vB);
                break;
            case Face::None:
                break;
            }
        }
    }
    // The control ends up with a fresh painter's defaults, not with the attributes of the painter
    // passed in.
    fresh.Current().Copy(start);
    fresh.SendAttributes3D(c);
    fresh.SendAttributes3D(c);
}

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
    // The minimum is taken in double, because converting a product too large for size_t would be
    // undefined.
    bricks.reserve(static_cast<std::size_t>(std::min(rows * perRow, static_cast<double>(kMaxBricks))));
    // The bond comes from where each row's first brick ends. With xmin = 0, W = 10 and L = 4, r is
    // 2, so it ends at 4 in row 0, at 1 in odd rows and at 3 in later even rows; with j = 0.2, row
    // 1 runs 0-1, 1.2-5.2, 5.4-9.4, 9.6-10.
    const double n = std::trunc(W / L), r = W - n * L;
    double startA = xmin + r / 2, startB = startA + L / 2;
    // With a brick longer than the wall, the first brick of each row spans the full width.
    if (f > W)
        startA = startB = xmax;
    double bottom = ymin, top = ymin + h;
    for (int row = 0; bottom < ymax; ++row) {
        // The top row is cut at the wall's upper edge.
        const double clampedTop = std::min(top, ymax);
        double left = xmin;
        double right = row == 0 ? xmin + L : (row % 2 == 1 ? startA : startB);
        for (;;) {
            right = std::min(right, xmax);
            bricks.push_back({XY(left, bottom), XY(right, clampedTop)});
            // What remains to the right would fit within the joint, so the row is finished.
            if (bricks.size() >= kMaxBricks || xmax <= right + j)
                break;
            left = right + j;
            right = left + L;
        }
        // The break above leaves the row alone; this one ends the wall at the cap.
        if (bricks.size() >= kMaxBricks)
            break;
        bottom = clampedTop + j;
        top = clampedTop + h + j;
    }
    return bricks;
}

} // namespace masonry
