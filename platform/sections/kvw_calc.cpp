// The section calculator: a section's outline with its root and toe radii, integrated as a polygon
// whose arcs are divided finely enough that the area stays exact to the tables' last digit.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "platform/sections/kvw.h"

namespace {

// Keeps calculators in a table by integer handle and turns the section held in one into an outline
// and, on request, into area, inertia, torsion and plastic values. A rolled form goes from its
// millimetre dimensions through corner points to a drawing outline and a dense polygon in
// centimetres; a section of plates goes from its wall lines to rectangles. Both end in the same
// polygon integrals. Setting or moving a section updates its geometry at once, but the values come
// from KVW_PRO_Calculate, which has to run before the result getters answer.
constexpr int kArcSteps = 64;  // segments per quarter circle

struct Pt
{
    double y, z;
};

// A handle is empty, rolled (hasDims set; dims, drawing and polygon filled) or made of plates
// (wallLines set; lines, drawing and plates filled). A change of state goes through assigning a
// fresh Calculator, so nothing of the former state survives.
struct Calculator
{
    KvwSectionDims dims;  // millimetres
    bool hasDims = false;
    bool wallLines = false;        // a section of plates (wall lines) in place of a rolled form
    std::vector<KvwWLine> lines;   // centimetres
    std::vector<KVWdefDrawPt> drawing;  // centimetres
    std::vector<Pt> polygon;            // a rolled section's outline
    std::vector<std::vector<Pt>> plates; // a wall-line section: one rectangle per line
    // Calculate derives the shear centre and the points p1 to p5 from the unmoved dimensions and
    // needs these offsets to bring them to where the polygon lies.
    double offY = 0, offZ = 0;           // how far a rolled section was moved from its own axes
    // Guards the result records below: set at the end of a calculation and cleared when a wall
    // line is added or the section is moved, so the getters refuse values that belong to an older
    // geometry.
    bool calculated = false;
    Gqs gqs{};
    Sqs sqs{};
    Tqs tqs{};
    std::vector<Tqe> elements;
};

std::map<int, Calculator>& Calculators()
{
    // A std::map leaves its other nodes in place on insertion and erasure, so a pointer from Find
    // stays good until its own handle is erased.
    static std::map<int, Calculator> calculators;
    return calculators;
}

Calculator* Find(int pro)
{
    auto it = Calculators().find(pro);
    return it == Calculators().end() ? nullptr : &it->second;
}

// A vertex of the sharp outline with the radius that will round it; radius 0 leaves it sharp.
struct Corner
{
    Pt p;
    double r;
};

// Rounds each corner by its radius: the outline for drawing (tangent points and arc centres) and the
// dense polygon for integration. The corners run counter-clockwise.
void RoundCorners(const std::vector<Corner>& corners, std::vector<KVWdefDrawPt>* drawing, std::vector<Pt>* polygon)
{
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Pt prev = corners[(i + n - 1) % n].p;
        const Pt p = corners[i].p;
        const Pt next = corners[(i + 1) % n].p;
        const double r = corners[i].r;
        double d1y = p.y - prev.y, d1z = p.z - prev.z;
        double d2y = next.y - p.y, d2z = next.z - p.z;
        const double l1 = std::hypot(d1y, d1z), l2 = std::hypot(d2y, d2z);
        // A corner without a radius, or next to an edge of no length, is taken over as it stands;
        // this also keeps the divisions by l1 and l2 below from dividing by zero.
        if (r <= 0 || l1 <= 0 || l2 <= 0)
        {
            drawing->push_back({p.y, p.z, 0, 0});
            polygon->push_back(p);
            continue;
        }
        d1y /= l1, d1z /= l1, d2y /= l2, d2z /= l2;
        // With the corners running counter-clockwise, a positive cross product is a convex corner
        // (a toe) and a negative one a re-entrant corner (a root). In an angle the edge arriving
        // at (tw, tw) has direction (-1, 0) and the leaving one (0, 1), which gives -1 and so an
        // arc of kind -2.
        const double cross = d1y * d2z - d1z * d2y;
        const double turn = std::atan2(cross, d1y * d2y + d1z * d2z);  // signed change of direction
        // Distance from the corner to either tangent point. At a right angle the tangent of 45
        // degrees is 1, so the arc begins and ends r away from the corner.
        const double dist = r * std::tan(std::fabs(turn) / 2);
        const Pt t1{p.y - d1y * dist, p.z - d1z * dist};
        const Pt t2{p.y + d2y * dist, p.z + d2z * dist};
        const double side = cross > 0 ? 1 : -1;
        // The centre lies r to the left of the arriving edge for a left turn and r to its right
        // for a right turn.
        const Pt c{t1.y - side * d1z * r, t1.z + side * d1y * r};
        drawing->push_back({t1.y, t1.z, 0, 0});
        drawing->push_back({c.y, c.z, cross > 0 ? 2 : -2, 0});
        drawing->push_back({t2.y, t2.z, 0, 0});
        const double a1 = std::atan2(t1.z - c.z, t1.y - c.y);
        // A right-angled corner gets 64 segments and so 65 points, both ends included; a slight
        // turn still gets 2 segments.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(turn) / (M_PI / 2) * kArcSteps)));
        for (int k = 0; k <= steps; ++k)
        {
            const double a = a1 + turn * k / steps;
            polygon->push_back({c.y + r * std::cos(a), c.z + r * std::sin(a)});
        }
    }
}

struct Moments
{
    double A = 0, Sy = 0, Sz = 0, Iyy = 0, Izz = 0, Iyz = 0;  // about the origin: Iyy = int y^2
};

// Sums signed triangles between the origin and each edge, so a counter-clockwise polygon gives a
// positive area and an empty one gives zeros. For the rectangle (0,0), (2,0), (2,1), (0,1) the
// cross products are 0, 2, 2, 0: A = 2, Sy = 8/6 + 4/6 = 2, hence a centroid at y = 1.
Moments Integrate(const std::vector<Pt>& poly)
{
    Moments m;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Pt a = poly[i], b = poly[(i + 1) % n];
        const double c = a.y * b.z - b.y * a.z;
        m.A += c / 2;
        m.Sy += (a.y + b.y) * c / 6;
        m.Sz += (a.z + b.z) * c / 6;
        m.Iyy += (a.y * a.y + a.y * b.y + b.y * b.y) * c / 12;
        m.Izz += (a.z * a.z + a.z * b.z + b.z * b.z) * c / 12;
        m.Iyz += (a.y * b.z + 2 * a.y * a.z + 2 * b.y * b.z + b.y * a.z) * c / 24;
    }
    return m;
}

// The part of the polygon where coordinate (z when alongZ, else y) is at least the level.
std::vector<Pt> ClipAbove(const std::vector<Pt>& poly, double level, bool alongZ)
{
    // Walks the edges, keeping the vertices on the upper side and adding a point where an edge
    // crosses the level. A re-entrant outline such as a channel may fall into several parts; they
    // stay joined by edges lying on the level, which add no net area.
    std::vector<Pt> out;
    const size_t n = poly.size();
    auto coord = [&](const Pt& p) { return alongZ ? p.z : p.y; };
    for (size_t i = 0; i < n; ++i)
    {
        const Pt a = poly[i], b = poly[(i + 1) % n];
        const bool ina = coord(a) >= level, inb = coord(b) >= level;
        if (ina)
            out.push_back(a);
        if (ina != inb)
        {
            // The two ends lie on different sides here, so their coordinates differ and the
            // divisor is not zero.
            const double t = (level - coord(a)) / (coord(b) - coord(a));
            out.push_back({a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
        }
    }
    return out;
}

// Adds the plates one by one, so an area covered by two plates counts twice.
Moments Integrate(const std::vector<std::vector<Pt>>& polys)
{
    Moments all;
    for (const std::vector<Pt>& poly : polys)
    {
        const Moments m = Integrate(poly);
        all.A += m.A, all.Sy += m.Sy, all.Sz += m.Sz, all.Iyy += m.Iyy, all.Izz += m.Izz, all.Iyz += m.Iyz;
    }
    return all;
}

std::vector<std::vector<Pt>> ClipAbove(const std::vector<std::vector<Pt>>& polys, double level, bool alongZ)
{
    std::vector<std::vector<Pt>> out;
    for (const std::vector<Pt>& poly : polys)
        out.push_back(ClipAbove(poly, level, alongZ));
    return out;
}

// Plastic section modulus about the axis across the given direction: the equal-area axis splits
// the section into two halves whose first moments about it add up.
double PlasticModulus(const std::vector<std::vector<Pt>>& poly, double area, bool alongZ, double lo, double hi)
{
    // Written as a negation so that a NaN area also ends here.
    if (!(area > 0))
        return 0;
    // Bisection for the level with half the area above it: too much area above moves the lower
    // bound up. Sixty halvings shrink the interval to the limit of double precision.
    for (int i = 0; i < 60; ++i)
    {
        const double mid = (lo + hi) / 2;
        if (Integrate(ClipAbove(poly, mid, alongZ)).A > area / 2)
            lo = mid;
        else
            hi = mid;
    }
    const double level = (lo + hi) / 2;
    const Moments up = Integrate(ClipAbove(poly, level, alongZ));
    if (!(up.A > 0) || !(area - up.A > 0))
        return 0;
    const double cUp = alongZ ? up.Sz / up.A : up.Sy / up.A;
    const double cAll = alongZ ? Integrate(poly).Sz / area : Integrate(poly).Sy / area;
    // The lower part's centroid follows from the whole section's first moment less that of the
    // upper part, which saves a second clipping.
    const double cDown = (cAll * area - cUp * up.A) / (area - up.A);
    // A rectangle 1 wide and 2 high has its level at 1, areas of 1 and centroids at 1.5 and 0.5,
    // giving 0.5 + 0.5 = 1, the known b h^2 / 4. With equal halves the level cancels out, so a
    // level anywhere in a gap between plates gives the same modulus.
    return up.A * (cUp - level) + (area - up.A) * (level - cDown);
}

void BuildOutline(Calculator& calc)
{
    const KvwSectionDims& d = calc.dims;
    const double h = d.h / 10, b = d.b / 10, tw = d.tw / 10, tf = d.tf / 10, r1 = d.r1 / 10, r2 = d.r2 / 10;
    const double slope = d.slope / 100;
    std::vector<Corner> c;
    if (d.form == KVW_PTYP_ANGLE)
    {
        // first leg h upright at the left, second leg b lying at the bottom, thickness tw
        c = {{{0, 0}, 0}, {{b, 0}, 0}, {{b, tw}, r2}, {{tw, tw}, r1}, {{tw, h}, r2}, {{0, h}, 0}};
    }
    else if (d.form == KVW_PTYP_CHANNEL)
    {
        // the flange thickness is measured where DIN 1026-1 measures it: at half the width for the
        // 8 % slope, halfway along the outstand for the 5 % slope of the deep channels
        const double out = b - tw;
        const double fromTip = d.slope > 6 ? b / 2 : out / 2;
        // The inner face is a straight line through tf at the measuring point. With b = 5, tw =
        // 0.6, tf = 0.85 and 8 %, the point is 2.5 from the tip: 0.85 - 0.2 = 0.65 at the tip and
        // 0.85 + 0.08 x 1.9 = 1.002 at the web.
        const double tTip = tf - slope * fromTip, tWeb = tf + slope * (out - fromTip);
        c = {{{0, 0}, 0},          {{b, 0}, 0},   {{b, tTip}, r2}, {{tw, tWeb}, r1},
             {{tw, h - tWeb}, r1}, {{b, h - tTip}, r2}, {{b, h}, 0}, {{0, h}, 0}};
    }
    else
    {
        // sloped flanges: the thickness is measured at a quarter of the width from the tip
        const double out = (b - tw) / 2;
        // With b = 10, tw = 0.6, tf = 1 and 14 %, the outstand is 4.7: 1 - 0.35 = 0.65 at the tip
        // and 1 + 0.14 x 2.2 = 1.308 at the web. Slope 0 gives tf at both.
        const double tTip = tf - slope * (b / 4), tWeb = tf + slope * (out - b / 4);
        const double yl = (b - tw) / 2, yr = (b + tw) / 2;
        c = {{{0, 0}, 0},          {{b, 0}, 0},          {{b, tTip}, r2},      {{yr, tWeb}, r1},
             {{yr, h - tWeb}, r1}, {{b, h - tTip}, r2},  {{b, h}, 0},          {{0, h}, 0},
             {{0, h - tTip}, r2},  {{yl, h - tWeb}, r1}, {{yl, tWeb}, r1},     {{0, tTip}, r2}};
    }
    calc.drawing.clear();
    calc.polygon.clear();
    RoundCorners(c, &calc.drawing, &calc.polygon);
}

void Calculate(Calculator& calc)
{
    // Needs the polygon from BuildOutline. Area, centroid and second moments are integrated from
    // it with its radii and slopes, while torsion, warping and shear centre use closed formulas on
    // the nominal plate thicknesses.
    const KvwSectionDims& d = calc.dims;
    const double h = d.h / 10, b = d.b / 10, tw = d.tw / 10, tf = d.tf / 10, r1 = d.r1 / 10, r2 = d.r2 / 10;
    const Moments m = Integrate(calc.polygon);
    Gqs g{};
    g.A = m.A;
    g.y0 = m.Sy / m.A;
    g.z0 = m.Sz / m.A;
    g.Ayy = m.Iyy - m.A * g.y0 * g.y0;
    g.Azz = m.Izz - m.A * g.z0 * g.z0;
    g.Ayz = m.Iyz - m.A * g.y0 * g.z0;
    g.phi = 0.5 * std::atan2(2 * g.Ayz, g.Ayy - g.Azz);
    // In a symmetric section Ayz is mere rounding noise, and with Ayy below Azz atan2 would turn
    // it into plus or minus pi, a principal angle of 90 degrees to either side. Below the
    // threshold the angle is therefore set to 0.
    if (std::fabs(g.Ayz) < 1e-9 * (g.Ayy + g.Azz))
        g.phi = 0;

    Sqs s{};
    s.Ptyp = d.form;
    Tqs t{};
    std::vector<Tqe> plates;
    // Adds one plate element with its four radii. Kontura reads the first two of the first element
    // back as root and toe radius, so r1 has to come before r2 there.
    auto plate = [&](double a, double b2, double c, double e) {
        Tqe q{};
        q.r[0] = a, q.r[1] = b2, q.r[2] = c, q.r[3] = e;
        plates.push_back(q);
    };
    if (d.form == KVW_PTYP_ANGLE)
    {
        // For an angle hs is the whole upright leg, not a clear web height as in the other forms;
        // Kontura relies on this when it rebuilds the height.
        s.hs = h, s.ts = tw, s.bu = b, s.tu = tw;
        s.p1[0] = tw / 2, s.p1[1] = h / 2;  // upright leg
        s.p2[0] = tw / 2, s.p2[1] = tw / 2;  // the corner
        s.p3[0] = b / 2, s.p3[1] = tw / 2;  // lying leg
        g.ym = tw / 2, g.zm = tw / 2;      // where the legs' middle lines meet
        t.It = (h + b - tw) * tw * tw * tw / 3;
        plate(r1, r2, 0, 0);
        plate(r1, r2, 0, 0);
    }
    else if (d.form == KVW_PTYP_CHANNEL)
    {
        s.hs = h - 2 * tf, s.ts = tw, s.bo = b, s.to = tf, s.bu = b, s.tu = tf;
        s.p1[0] = b / 2, s.p1[1] = h - tf / 2;
        s.p2[0] = tw / 2, s.p2[1] = h / 2;
        s.p3[0] = b / 2, s.p3[1] = tf / 2;
        const double bb = b - tw / 2, hh = h - tf;
        // Distance of the shear centre from the web's middle line, on the side away from the
        // flanges, so ym usually comes out negative for an unmoved channel.
        const double e = 3 * bb * bb * tf / (6 * bb * tf + hh * tw);
        g.ym = tw / 2 - e, g.zm = h / 2;
        g.Aww = tf * bb * bb * bb * hh * hh / 12 * (3 * bb * tf + 2 * hh * tw) / (6 * bb * tf + hh * tw);
        t.It = (2 * bb * tf * tf * tf + hh * tw * tw * tw) / 3;
        plate(r1, r2, r1, r2);
        plate(r1, r1, r1, r1);
        plate(r1, r2, r1, r2);
    }
    else
    {
        s.hs = h - 2 * tf, s.ts = tw, s.bo = b, s.to = tf, s.bu = b, s.tu = tf;
        s.p1[0] = b / 2, s.p1[1] = h - tf / 2;
        s.p2[0] = b / 2, s.p2[1] = h / 2;
        s.p3[0] = b / 2, s.p3[1] = tf / 2;
        g.ym = b / 2, g.zm = h / 2;
        const double hh = h - tf;
        g.Aww = tf * b * b * b * hh * hh / 24;
        // The flanges carry the usual end reduction 1 - 0.63 t / b of a thin rectangle's torsion
        // constant; the web has flanges at both ends and gets none.
        t.It = 2 * (b * tf * tf * tf / 3) * (1 - 0.63 * tf / b) + (h - 2 * tf) * tw * tw * tw / 3;
        plate(r1, r2, r1, r2);
        plate(r1, r1, r1, r1);
        plate(r1, r2, r1, r2);
    }
    g.Ito = t.It;
    t.ys = g.y0, t.zs = g.z0;
    // The centroid comes from the polygon, which has already been moved, so the offset goes to the
    // shear centre but not to y0 and z0.
    g.ym += calc.offY, g.zm += calc.offZ;
    s.p4[0] = 0, s.p4[1] = h;
    s.p5[0] = b, s.p5[1] = 0;
    for (double* p : {s.p1, s.p2, s.p3, s.p4, s.p5})
        p[0] += calc.offY, p[1] += calc.offZ;
    // the bounds of the outline as it lies now (it may have been moved)
    double ylo = calc.polygon[0].y, yhi = ylo, zlo = calc.polygon[0].z, zhi = zlo;
    for (const Pt& p : calc.polygon)
        ylo = std::min(ylo, p.y), yhi = std::max(yhi, p.y), zlo = std::min(zlo, p.z), zhi = std::max(zhi, p.z);
    s.wply = PlasticModulus({calc.polygon}, m.A, true, zlo, zhi);
    s.wplz = PlasticModulus({calc.polygon}, m.A, false, ylo, yhi);
    calc.gqs = g;
    calc.sqs = s;
    calc.tqs = t;
    calc.elements = plates;
    calc.calculated = true;
}

// A wall line is a plate of its thickness centred on the line: a rectangle.
std::vector<Pt> PlateOf(const KvwWLine& l)
{
    // The normal is half a thickness long, and the corners run counter-clockwise whichever way the
    // line is drawn, so the area is positive. The line (0,0) to (10,0) with t = 1 gives (0,-0.5),
    // (10,-0.5), (10,0.5), (0,0.5). The length must not be 0, which KVW_PRO_AddWLine ensures.
    const double dy = l.y2 - l.y1, dz = l.z2 - l.z1;
    const double len = std::hypot(dy, dz);
    const double ny = -dz / len * l.t / 2, nz = dy / len * l.t / 2;
    std::vector<Pt> rect{{l.y1 - ny, l.z1 - nz}, {l.y2 - ny, l.z2 - nz}, {l.y2 + ny, l.z2 + nz}, {l.y1 + ny, l.z1 + nz}};
    return rect;
}

void BuildWallLines(Calculator& calc)
{
    // Four corner points go out per line in the order of the lines, so line i owns the drawing
    // points 4i to 4i + 3.
    calc.drawing.clear();
    calc.plates.clear();
    for (const KvwWLine& l : calc.lines)
    {
        calc.plates.push_back(PlateOf(l));
        for (const Pt& p : calc.plates.back())
            calc.drawing.push_back({p.y, p.z, 0, 0});
    }
}

// The plates are taken as they stand (lines meeting at a joint should end at the face of the
// plate they meet); the torsion constant is the open thin-walled one, the sum of l t^3 / 3.
void CalculateWallLines(Calculator& calc)
{
    const Moments m = Integrate(calc.plates);
    Gqs g{};
    Sqs s{};
    Tqs t{};
    s.first = 1;
    s.Ptyp = KVW_PTYP_PLATED;
    g.A = m.A;
    if (m.A > 0)
    {
        g.y0 = m.Sy / m.A;
        g.z0 = m.Sz / m.A;
        g.Ayy = m.Iyy - m.A * g.y0 * g.y0;
        g.Azz = m.Izz - m.A * g.z0 * g.z0;
        g.Ayz = m.Iyz - m.A * g.y0 * g.z0;
        if (std::fabs(g.Ayz) >= 1e-9 * (g.Ayy + g.Azz))
            g.phi = 0.5 * std::atan2(2 * g.Ayz, g.Ayy - g.Azz);
    }
    double ylo = 0, yhi = 0, zlo = 0, zhi = 0;
    // The first corner sets the bounds; starting from 0 would draw the origin into a section that
    // lies away from it.
    bool first = true;
    for (const std::vector<Pt>& plate : calc.plates)
        for (const Pt& p : plate)
        {
            ylo = first ? p.y : std::min(ylo, p.y), yhi = first ? p.y : std::max(yhi, p.y);
            zlo = first ? p.z : std::min(zlo, p.z), zhi = first ? p.z : std::max(zhi, p.z);
            first = false;
        }
    for (const KvwWLine& l : calc.lines)
    {
        const double len = std::hypot(l.y2 - l.y1, l.z2 - l.z1);
        t.It += len * l.t * l.t * l.t / 3;
        // the groups name the parts of an I made of plates: 1 top flange, 2 web, 3 bottom flange
        const double my = (l.y1 + l.y2) / 2, mz = (l.z1 + l.z2) / 2;
        // One line per group is expected; among several of the same group the last one stands.
        if (l.group == 1)
            s.bo = len, s.to = l.t, s.p1[0] = my, s.p1[1] = mz;
        else if (l.group == 2)
            s.hs = len, s.ts = l.t, s.p2[0] = my, s.p2[1] = mz;
        else if (l.group == 3)
            s.bu = len, s.tu = l.t, s.p3[0] = my, s.p3[1] = mz;
    }
    g.Ito = t.It;
    g.ym = g.y0, g.zm = g.z0;
    t.ys = g.y0, t.zs = g.z0;
    s.p4[0] = ylo, s.p4[1] = zhi;
    s.p5[0] = yhi, s.p5[1] = zlo;
    s.wply = PlasticModulus(calc.plates, m.A, true, zlo, zhi);
    s.wplz = PlasticModulus(calc.plates, m.A, false, ylo, yhi);
    calc.gqs = g;
    calc.sqs = s;
    calc.tqs = t;
    // Blank elements, one per wall line, keep the element count in step with the lines; their
    // radii are 0.
    calc.elements.assign(calc.lines.size(), Tqe{});
    calc.calculated = true;
}

KvwWLine* LineOf(int pro, int i)
{
    Calculator* calc = Find(pro);
    if (!calc || i < 0 || i >= static_cast<int>(calc->lines.size()))
        return nullptr;
    return &calc->lines[i];
}

}  // namespace

int KVW_PRO_Create()
{
    // Handles are reused only after the whole int range went by, and never while still in use.
    static int next = 0;
    // Counting starts at 1, so 0 and -1 are never handed out as handles.
    do
        next = next == INT_MAX ? 1 : next + 1;
    while (Calculators().count(next));
    Calculators()[next];
    return next;
}

int KVW_PRO_Delete(int pro)
{
    return Calculators().erase(pro) ? 0 : -1;
}

int KVW_PRO_SetDims(int pro, const KvwSectionDims& dims)
{
    Calculator* calc = Find(pro);
    if (!calc)
        return -1;
    // A section the outline cannot be built from stays empty: no points, no values.
    const bool sane = dims.form >= KVW_PTYP_I && dims.form <= KVW_PTYP_ANGLE && dims.h > 0 && dims.b > 0 &&
                      dims.tw > 0 && dims.tw < dims.b && dims.r1 >= 0 && dims.r2 >= 0 && dims.slope >= 0 &&
                      dims.slope < 50 && dims.h < 1e5 && dims.b < 1e5 &&
                      (dims.form == KVW_PTYP_ANGLE ? dims.tw < dims.h : dims.tf > 0 && 2 * dims.tf < dims.h);
    *calc = Calculator{};
    // The handle was emptied above before this test, so a refused call also discards the section
    // it held.
    if (!sane)
        return -1;
    calc->dims = dims;
    calc->hasDims = true;
    BuildOutline(*calc);
    return 0;
}

int KVW_PRO_GetDims(int pro, KvwSectionDims* dims)
{
    Calculator* calc = Find(pro);
    if (!calc || !calc->hasDims || calc->wallLines || !dims)
        return -1;
    *dims = calc->dims;
    return 0;
}

int KVW_PRO_GetDrawingPoints(int pro, KVWdefDrawPt* buffer, int* count)
{
    Calculator* calc = Find(pro);
    if (!count)
        return -1;
    if (!calc)
    {
        *count = 0;
        return -1;
    }
    const int n = static_cast<int>(calc->drawing.size());
    if (!buffer)
    {
        *count = n;
        return 0;
    }
    // A capacity below the number of points yields the first ones and still returns 0, so callers
    // ask for the count with a null buffer first. A negative capacity counts as 0.
    const int written = std::clamp(*count, 0, n);
    std::copy_n(calc->drawing.begin(), written, buffer);
    *count = written;
    return 0;
}

int KVW_PRO_Calculate(int pro)
{
    Calculator* calc = Find(pro);
    if (!calc)
        return -1;
    // A section of plates without lines falls through to the hasDims test and fails there.
    if (calc->wallLines && !calc->lines.empty())
    {
        CalculateWallLines(*calc);
        return 0;
    }
    if (!calc->hasDims)
        return -1;
    Calculate(*calc);
    return 0;
}

int KVW_PRO_Init(int pro, int wallLines)
{
    Calculator* calc = Find(pro);
    if (!calc)
        return -1;
    *calc = Calculator{};
    calc->wallLines = wallLines != 0;
    return 0;
}

int KVW_PRO_IsWallLineSection(int pro)
{
    Calculator* calc = Find(pro);
    return calc && calc->wallLines ? 1 : 0;
}

int KVW_PRO_AddWLine(int pro, double y1, double z1, double y2, double z2, double t)
{
    Calculator* calc = Find(pro);
    const double len = std::hypot(y2 - y1, z2 - z1);
    // The negated comparisons also refuse NaN, and an infinite coordinate shows up as a length
    // that is infinite or NaN.
    if (!calc || !(t > 0) || !(len > 0) || !std::isfinite(len) || !std::isfinite(t) || t > 1e5 || len > 1e5 ||
        calc->lines.size() >= static_cast<size_t>(KVW_MAX_WLINES))
        return -1;
    // A first wall line on a rolled section drops its dimensions, outline and offset; later lines
    // are added to those already there.
    if (!calc->wallLines)
        *calc = Calculator{};
    calc->wallLines = true;
    calc->calculated = false;
    calc->lines.push_back({y1, z1, y2, z2, t, 0, 0});
    BuildWallLines(*calc);
    return static_cast<int>(calc->lines.size()) - 1;
}

int KVW_PRO_GetnWLine(int pro)
{
    Calculator* calc = Find(pro);
    return calc ? static_cast<int>(calc->lines.size()) : 0;
}

int KVW_PRO_GetWLine(int pro, int i, KvwWLine* line)
{
    const KvwWLine* l = LineOf(pro, i);
    if (!l || !line)
        return -1;
    *line = *l;
    return 0;
}

int KVW_PRO_GetWLineGroup(int pro, int i)
{
    const KvwWLine* l = LineOf(pro, i);
    return l ? l->group : -1;
}

int KVW_PRO_SetWLineGroup(int pro, int i, int group)
{
    KvwWLine* l = LineOf(pro, i);
    if (!l)
        return -1;
    // CalculateWallLines reads the group to fill the dimension record, so groups are to be set
    // before KVW_PRO_Calculate.
    l->group = group;
    return 0;
}

double KVW_PRO_GetWLineParam(int pro, int i)
{
    const KvwWLine* l = LineOf(pro, i);
    return l ? l->param : 0;
}

int KVW_PRO_SetWLineParam(int pro, int i, double param)
{
    KvwWLine* l = LineOf(pro, i);
    if (!l)
        return -1;
    l->param = param;
    return 0;
}

int KVW_PRO_Move(int pro, double dy, double dz)
{
    Calculator* calc = Find(pro);
    if (!calc || !std::isfinite(dy) || !std::isfinite(dz))
        return -1;
    if (calc->wallLines)
    {
        for (KvwWLine& l : calc->lines)
            l.y1 += dy, l.y2 += dy, l.z1 += dz, l.z2 += dz;
        BuildWallLines(*calc);
        calc->calculated = false;
        return 0;
    }
    // a rolled section keeps its own form; it is moved by its drawing
    calc->offY += dy, calc->offZ += dz;
    // The dimensions stay as they were, so KVW_PRO_GetDims, and with it a catalogue entry, does
    // not carry the move.
    for (KVWdefDrawPt& p : calc->drawing)
        p.x += dy, p.y += dz;
    for (Pt& p : calc->polygon)
        p.y += dy, p.z += dz;
    calc->calculated = false;
    return 0;
}

int KVW_EXT_Function(int number, int pro, double* record)
{
    Calculator* calc = Find(pro);
    if (number != 2 || !calc || !calc->calculated || !record)
        return -1;
    const Gqs& g = calc->gqs;
    // Azz goes out as Iy and Ayy as Iz, since the records name the integrand and not the axis. The
    // 11 values given leave the other 13 of the 24 at 0.
    const double values[KVW_EXT_RECORD] = {g.A, g.Azz, g.Ayy, g.Ito + g.Itg, g.y0, g.z0, g.ym, g.zm, g.phi,
                                           calc->sqs.wply, calc->sqs.wplz};
    std::copy(std::begin(values), std::end(values), record);
    return 0;
}

int KVW_PRO_GetResultSqs(int pro, Sqs* sqs)
{
    Calculator* calc = Find(pro);
    if (!calc || !calc->calculated || !sqs)
        return -1;
    *sqs = calc->sqs;
    return 0;
}

int KVW_PRO_GetResultGqs(int pro, Gqs* gqs)
{
    Calculator* calc = Find(pro);
    if (!calc || !calc->calculated || !gqs)
        return -1;
    *gqs = calc->gqs;
    return 0;
}

int KVW_PRO_GetnTqs(int pro)
{
    Calculator* calc = Find(pro);
    return calc && calc->calculated ? 1 : 0;
}

int KVW_PRO_GetnTqe(int pro, int tqs)
{
    Calculator* calc = Find(pro);
    // Two elements for an angle, three for a channel or an I, and one per line for a section of
    // plates; the single torsion record has index 0.
    return calc && calc->calculated && tqs == 0 ? static_cast<int>(calc->elements.size()) : 0;
}

int KVW_PRO_GetResultTqe(int pro, int tqs, int i, Tqe* tqe)
{
    Calculator* calc = Find(pro);
    if (!calc || !calc->calculated || tqs != 0 || !tqe || i < 0 || i >= static_cast<int>(calc->elements.size()))
        return -1;
    *tqe = calc->elements[i];
    return 0;
}

int KVW_PRO_GetResultTqs(int pro, int tqs, Tqs* out)
{
    Calculator* calc = Find(pro);
    if (!calc || !calc->calculated || tqs != 0 || !out)
        return -1;
    *out = calc->tqs;
    return 0;
}
