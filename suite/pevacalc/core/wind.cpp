#include "suite/pevacalc/core/wind.h"

#include <algorithm>
#include <cmath>

namespace pevacalc {
namespace {

ZoneCp One(const char* zone, double v) { return {zone, {v, v}, {v, v}}; }
ZoneCp Two(const char* zone, double c10, double c1) { return {zone, {c10, c1}, {c10, c1}}; }
// A zone with a suction and a pressure value; the pressure value is the same for c_pe,10 and c_pe,1.
ZoneCp Dual(const char* zone, double low10, double low1, double high) { return {zone, {low10, low1}, {high, high}}; }

struct Row {
    double key;
    std::vector<ZoneCp> zones;
};

CpPair LerpPair(double t, const CpPair& a, const CpPair& b)
{
    return {a.cpe10 + t * (b.cpe10 - a.cpe10), a.cpe1 + t * (b.cpe1 - a.cpe1)};
}

bool SingleValue(const ZoneCp& z)
{
    return z.low.cpe10 == z.high.cpe10 && z.low.cpe1 == z.high.cpe1;
}

// The value of a zone in its suction set (`pressure` false) or its pressure set. Where a row gives
// the zone one value only and that value has the other sign, the set has no value there and takes
// part with 0.0: EN 1991-1-4, Tables 7.3a and 7.4a, note: interpolate only between values of the
// same sign; the values 0.0 are given for that purpose (−0.0 of F, G, H at 45°, +0.0 of I, J).
CpPair ValueInSet(const ZoneCp& z, bool pressure)
{
    const CpPair& v = pressure ? z.high : z.low;
    if (!SingleValue(z))
        return v;
    const bool fits = pressure ? v.cpe10 >= 0.0 && v.cpe1 >= 0.0 : v.cpe10 <= 0.0 && v.cpe1 <= 0.0;
    return fits ? v : CpPair{};
}

// Zone by zone, smaller value with smaller value and greater with greater. A zone with one value
// in both rows is interpolated as it stands; one with a suction and a pressure value in either row
// is interpolated set by set, each only within its own sign.
std::vector<ZoneCp> LerpZones(double t, const std::vector<ZoneCp>& a, const std::vector<ZoneCp>& b)
{
    std::vector<ZoneCp> out = a;
    for (size_t i = 0; i < out.size() && i < b.size(); ++i) {
        if (SingleValue(a[i]) && SingleValue(b[i])) {
            out[i].low = LerpPair(t, a[i].low, b[i].low);
            out[i].high = LerpPair(t, a[i].high, b[i].high);
        } else {
            out[i].low = LerpPair(t, ValueInSet(a[i], false), ValueInSet(b[i], false));
            out[i].high = LerpPair(t, ValueInSet(a[i], true), ValueInSet(b[i], true));
        }
    }
    return out;
}

// Linear between neighbouring rows (ascending keys), constant beyond the first and last: the tables of
// EN 1991-1-4 section 7 are interpolated linearly between their rows (Table 7.1 in h/d, Table 7.2 in
// h_p/h, r/h and α, Tables 7.3a to 7.4b in α); beyond the last row the last holds (no clause).
std::vector<ZoneCp> Interpolate(const std::vector<Row>& rows, double key)
{
    if (key <= rows.front().key)
        return rows.front().zones;
    if (key >= rows.back().key)
        return rows.back().zones;
    for (size_t i = 1; i < rows.size(); ++i) {
        // On a row the table's own values hold, a single value for both sets.
        if (key == rows[i].key)
            return rows[i].zones;
        if (key < rows[i].key)
            return LerpZones((key - rows[i - 1].key) / (rows[i].key - rows[i - 1].key), rows[i - 1].zones,
                             rows[i].zones);
    }
    return rows.back().zones;
}

// ---- EN 1991-1-4 7.2.2, Table 7.1: vertical walls of rectangular buildings, rows h/d = 0.25, 1, 5 --
const std::vector<Row>& WallTableEn()
{
    static const std::vector<Row> rows = {
        {0.25, {Two("A", -1.2, -1.4), Two("B", -0.8, -1.1), One("C", -0.5), Two("D", 0.7, 1.0), One("E", -0.3)}},
        {1.0, {Two("A", -1.2, -1.4), Two("B", -0.8, -1.1), One("C", -0.5), Two("D", 0.8, 1.0), One("E", -0.5)}},
        {5.0, {Two("A", -1.2, -1.4), Two("B", -0.8, -1.1), One("C", -0.5), Two("D", 0.8, 1.0), One("E", -0.7)}},
    };
    return rows;
}

// DIN EN 1991-1-4/NA Table NA.1 (the same values as DIN 1055-4:2005 Table 3); it replaces Table 7.1
// with larger suctions for slender buildings and c_pe,1 of E. Unverified: no second public source.
const std::vector<Row>& WallTableDe()
{
    static const std::vector<Row> rows = {
        {0.25, {Two("A", -1.2, -1.4), Two("B", -0.8, -1.1), One("C", -0.5), Two("D", 0.7, 1.0), Two("E", -0.3, -0.5)}},
        {1.0, {Two("A", -1.2, -1.4), Two("B", -0.8, -1.1), One("C", -0.5), Two("D", 0.8, 1.0), One("E", -0.5)}},
        {5.0, {Two("A", -1.4, -1.7), Two("B", -0.8, -1.1), Two("C", -0.5, -0.7), Two("D", 0.8, 1.0), Two("E", -0.5, -0.7)}},
    };
    return rows;
}

const std::vector<Row>& WallTable(Standard s) { return s == Standard::EnRecommended ? WallTableEn() : WallTableDe(); }

// ---- EN 1991-1-4 7.2.3, Table 7.2: flat roofs (F, G, H, I); zone I is +0.2 or −0.2 everywhere -------
// The German annex (its clause to 7.2.3) and DIN 1055-4 take the same zone I here: no public source of
// their flat-roof values could be read, so Table 7.2's stand, unconfirmed for them (README, item 15).
std::vector<ZoneCp> FlatZones(double f10, double f1, double g10, double g1, double h10, double h1)
{
    return {Two("F", f10, f1), Two("G", g10, g1), Two("H", h10, h1), Dual("I", -0.2, -0.2, 0.2)};
}
const std::vector<ZoneCp>& SharpEaves()
{
    static const std::vector<ZoneCp> z = FlatZones(-1.8, -2.5, -1.2, -2.0, -0.7, -1.2);
    return z;
}
// Table 7.2, parapets: rows by h_p/h; the sharp-eaves row at 0 lets small parapets interpolate
// towards sharp eaves (no clause for h_p/h below 0.025).
const std::vector<Row>& ParapetTable()
{
    static const std::vector<Row> rows = {
        {0.0, SharpEaves()},
        {0.025, FlatZones(-1.6, -2.2, -1.1, -1.8, -0.7, -1.2)},
        {0.05, FlatZones(-1.4, -2.0, -0.9, -1.6, -0.7, -1.2)},
        {0.10, FlatZones(-1.2, -1.8, -0.8, -1.4, -0.7, -1.2)},
    };
    return rows;
}
// Table 7.2, curved eaves: rows by r/h, again with sharp eaves at 0 (no clause below 0.05).
const std::vector<Row>& CurvedTable()
{
    static const std::vector<Row> rows = {
        {0.0, SharpEaves()},
        {0.05, FlatZones(-1.0, -1.5, -1.2, -1.8, -0.4, -0.4)},
        {0.10, FlatZones(-0.7, -1.2, -0.8, -1.4, -0.3, -0.3)},
        {0.20, FlatZones(-0.5, -0.8, -0.5, -0.8, -0.3, -0.3)},
    };
    return rows;
}
// Table 7.2, mansard eaves: rows by α; above 60° towards sharp eaves at 90° (Table 7.2, note 3).
const std::vector<Row>& MansardTable()
{
    static const std::vector<Row> rows = {
        {30.0, FlatZones(-1.0, -1.5, -1.0, -1.5, -0.3, -0.3)},
        {45.0, FlatZones(-1.2, -1.8, -1.3, -1.9, -0.4, -0.4)},
        {60.0, FlatZones(-1.3, -1.9, -1.3, -1.9, -0.5, -0.5)},
        {90.0, SharpEaves()},
    };
    return rows;
}

// ---- EN 1991-1-4 7.2.4, Table 7.3a: mono-pitch roofs, θ = 0° and θ = 180° (F, G, H) -------------------
const std::vector<Row>& Mono0()
{
    static const std::vector<Row> rows = {
        {5, {Dual("F", -1.7, -2.5, 0.0), Dual("G", -1.2, -2.0, 0.0), Dual("H", -0.6, -1.2, 0.0)}},
        {15, {Dual("F", -0.9, -2.0, 0.2), Dual("G", -0.8, -1.5, 0.2), Dual("H", -0.3, -0.3, 0.2)}},
        {30, {Dual("F", -0.5, -1.5, 0.7), Dual("G", -0.5, -1.5, 0.7), Dual("H", -0.2, -0.2, 0.4)}},
        {45, {Dual("F", 0.0, 0.0, 0.7), Dual("G", 0.0, 0.0, 0.7), Dual("H", 0.0, 0.0, 0.6)}},
        {60, {One("F", 0.7), One("G", 0.7), One("H", 0.7)}},
        {75, {One("F", 0.8), One("G", 0.8), One("H", 0.8)}},
    };
    return rows;
}
// θ = 180°; the rows from 30° on are unverified (one public source only).
const std::vector<Row>& Mono180()
{
    static const std::vector<Row> rows = {
        {5, {Two("F", -2.3, -2.5), Two("G", -1.3, -2.0), Two("H", -0.8, -1.2)}},
        {15, {Two("F", -2.5, -2.8), Two("G", -1.3, -2.0), Two("H", -0.9, -1.2)}},
        {30, {Two("F", -1.1, -2.3), Two("G", -0.8, -1.5), One("H", -0.8)}},
        {45, {Two("F", -0.6, -1.3), One("G", -0.5), One("H", -0.7)}},
        {60, {Two("F", -0.5, -1.0), One("G", -0.5), One("H", -0.5)}},
        {75, {Two("F", -0.5, -1.0), One("G", -0.5), One("H", -0.5)}},
    };
    return rows;
}
// Table 7.3b, θ = 90° (Fup, Flow, G, H, I). Unverified: no second public source found.
const std::vector<Row>& Mono90()
{
    static const std::vector<Row> rows = {
        {5, {Two("Fup", -2.1, -2.6), Two("Flow", -2.1, -2.4), Two("G", -1.8, -2.0), Two("H", -0.6, -1.2), One("I", -0.5)}},
        {15, {Two("Fup", -2.4, -2.9), Two("Flow", -1.6, -2.4), Two("G", -1.9, -2.5), Two("H", -0.8, -1.2), Two("I", -0.7, -1.2)}},
        {30, {Two("Fup", -2.1, -2.9), Two("Flow", -1.3, -2.0), Two("G", -1.5, -2.0), Two("H", -1.0, -1.3), Two("I", -0.8, -1.2)}},
        {45, {Two("Fup", -1.5, -2.4), Two("Flow", -1.3, -2.0), Two("G", -1.4, -2.0), Two("H", -1.0, -1.3), Two("I", -0.9, -1.2)}},
        {60, {Two("Fup", -1.2, -2.0), Two("Flow", -1.2, -2.0), Two("G", -1.2, -2.0), Two("H", -1.0, -1.3), Two("I", -0.7, -1.2)}},
        {75, {Two("Fup", -1.2, -2.0), Two("Flow", -1.2, -2.0), Two("G", -1.2, -2.0), Two("H", -1.0, -1.3), One("I", -0.5)}},
    };
    return rows;
}

// ---- EN 1991-1-4 7.2.5, Table 7.4a: duo-pitch roofs, θ = 0° (F, G, H, I, J) --------------------------
// At 5° zone I has −0.6 only and J +0.2 or −0.6 (one public source gives +0.2 for I as well).
const std::vector<Row>& Duo0()
{
    static const std::vector<Row> rows = {
        {-45, {One("F", -0.6), One("G", -0.6), One("H", -0.8), One("I", -0.7), Two("J", -1.0, -1.5)}},
        {-30, {Two("F", -1.1, -2.0), Two("G", -0.8, -1.5), One("H", -0.8), One("I", -0.6), Two("J", -0.8, -1.4)}},
        {-15, {Two("F", -2.5, -2.8), Two("G", -1.3, -2.0), Two("H", -0.9, -1.2), One("I", -0.5), Two("J", -0.7, -1.2)}},
        {-5, {Two("F", -2.3, -2.5), Two("G", -1.2, -2.0), Two("H", -0.8, -1.2), Dual("I", -0.6, -0.6, 0.2), Dual("J", -0.6, -0.6, 0.2)}},
        {5, {Dual("F", -1.7, -2.5, 0.0), Dual("G", -1.2, -2.0, 0.0), Dual("H", -0.6, -1.2, 0.0), One("I", -0.6), Dual("J", -0.6, -0.6, 0.2)}},
        {15, {Dual("F", -0.9, -2.0, 0.2), Dual("G", -0.8, -1.5, 0.2), Dual("H", -0.3, -0.3, 0.2), Dual("I", -0.4, -0.4, 0.0), Dual("J", -1.0, -1.5, 0.0)}},
        {30, {Dual("F", -0.5, -1.5, 0.7), Dual("G", -0.5, -1.5, 0.7), Dual("H", -0.2, -0.2, 0.4), Dual("I", -0.4, -0.4, 0.0), Dual("J", -0.5, -0.5, 0.0)}},
        {45, {Dual("F", 0.0, 0.0, 0.7), Dual("G", 0.0, 0.0, 0.7), Dual("H", 0.0, 0.0, 0.6), Dual("I", -0.2, -0.2, 0.0), Dual("J", -0.3, -0.3, 0.0)}},
        {60, {One("F", 0.7), One("G", 0.7), One("H", 0.7), One("I", -0.2), One("J", -0.3)}},
        {75, {One("F", 0.8), One("G", 0.8), One("H", 0.8), One("I", -0.2), One("J", -0.3)}},
    };
    return rows;
}
// EN 1991-1-4 7.2.5, Table 7.4b, θ = 90° (F, G, H, I).
const std::vector<Row>& Duo90()
{
    static const std::vector<Row> rows = {
        {-45, {Two("F", -1.4, -2.0), Two("G", -1.2, -2.0), Two("H", -1.0, -1.3), Two("I", -0.9, -1.2)}},
        {-30, {Two("F", -1.5, -2.1), Two("G", -1.2, -2.0), Two("H", -1.0, -1.3), Two("I", -0.9, -1.2)}},
        {-15, {Two("F", -1.9, -2.5), Two("G", -1.2, -2.0), Two("H", -0.8, -1.2), Two("I", -0.8, -1.2)}},
        {-5, {Two("F", -1.8, -2.5), Two("G", -1.2, -2.0), Two("H", -0.7, -1.2), Two("I", -0.6, -1.2)}},
        {5, {Two("F", -1.6, -2.2), Two("G", -1.3, -2.0), Two("H", -0.7, -1.2), One("I", -0.6)}},
        {15, {Two("F", -1.3, -2.0), Two("G", -1.3, -2.0), Two("H", -0.6, -1.2), One("I", -0.5)}},
        {30, {Two("F", -1.1, -1.5), Two("G", -1.4, -2.0), Two("H", -0.8, -1.2), One("I", -0.5)}},
        {45, {Two("F", -1.1, -1.5), Two("G", -1.4, -2.0), Two("H", -0.9, -1.2), One("I", -0.5)}},
        {60, {Two("F", -1.1, -1.5), Two("G", -1.2, -2.0), Two("H", -0.8, -1.0), One("I", -0.5)}},
        {75, {Two("F", -1.1, -1.5), Two("G", -1.2, -2.0), Two("H", -0.8, -1.0), One("I", -0.5)}},
    };
    return rows;
}

// Only rows of the same sign as α take part (Table 7.4a, note 2: no interpolation across ±5°).
std::vector<ZoneCp> InterpolateSameSign(const std::vector<Row>& rows, double alpha)
{
    std::vector<Row> side;
    for (const Row& r : rows)
        if ((alpha > 0) == (r.key > 0))
            side.push_back(r);
    return Interpolate(side, alpha);
}

const ZoneCp& FindZone(const std::vector<ZoneCp>& zones, const std::string& name)
{
    for (const ZoneCp& z : zones)
        if (z.zone == name)
            return z;
    return zones.front();
}

std::string PitchOutsideTables(double alpha, const std::string& range)
{
    return "Die Dachneigung von " + Num(alpha) + "° liegt außerhalb der Tabellen der Außendruckbeiwerte (" +
           range + ").";
}

// ---- zone rectangles and pressure sets --------------------------------------------------------------

struct ZoneRect {
    ZoneCp cp;
    double xa, ya, xe, ye;
    int face;  // values of different faces may be combined freely, within a face never mixed
};

constexpr double kTiny = 1e-9;

// Adds the rectangle clipped to the surface [x0, x1] × [y0, y1], when anything of it is left.
void AddRect(std::vector<ZoneRect>* out, const ZoneCp& cp, double xa, double ya, double xe, double ye, double x0,
             double y0, double x1, double y1, int face = 0)
{
    xa = std::max(xa, x0);
    ya = std::max(ya, y0);
    xe = std::min(xe, x1);
    ye = std::min(ye, y1);
    if (xe - xa > kTiny && ye - ya > kTiny)
        out->push_back({cp, xa, ya, xe, ye, face});
}

std::vector<WindPressureSet> BuildSets(const std::vector<ZoneRect>& rects, int faces, const WindAction& action,
                                       double reduction)
{
    // Order of the sets: all at their smaller value, all at their greater value, then the mixed ones
    // (EN 1991-1-4 Tables 7.3a and 7.4a: a zone given two values takes either; Table 7.4a, note 1: the
    // faces of a duo-pitch roof combine freely, the zones of one face never mixed).
    std::vector<std::pair<unsigned, std::string>> choices = {{0u, "Sog"}, {(1u << faces) - 1u, "Druck"}};
    if (faces == 2) {
        choices.push_back({1u, "Luv Druck, Lee Sog"});
        choices.push_back({2u, "Luv Sog, Lee Druck"});
    }
    std::vector<WindPressureSet> sets;
    for (const auto& [mask, name] : choices) {
        WindPressureSet set;
        set.desc = name;
        for (const ZoneRect& r : rects) {
            const bool high = ((mask >> r.face) & 1u) != 0;
            WindArea a;
            a.zone = r.cp.zone;
            a.xa = r.xa;
            a.ya = r.ya;
            a.xe = r.xe;
            a.ye = r.ye;
            a.cp = CpeForArea(high ? r.cp.high : r.cp.low, action.loadedArea);
            // EN 1991-1-4 5.2(1), expression 5.1: w_e = q_p · c_pe.
            a.w = a.cp * action.qp * reduction;
            set.areas.push_back(a);
        }
        bool duplicate = false;
        for (const WindPressureSet& other : sets) {
            bool same = other.areas.size() == set.areas.size();
            for (size_t i = 0; same && i < set.areas.size(); ++i)
                same = std::fabs(other.areas[i].cp - set.areas[i].cp) < 1e-12;
            duplicate = duplicate || same;
        }
        if (!duplicate)
            sets.push_back(std::move(set));
    }
    if (sets.size() == 1)
        sets.front().desc = "Sog und Druck";
    return sets;
}

std::string CheckAction(const WindAction& a, double* reduction)
{
    std::string m = RequireNonNegative(a.qp, "den Böengeschwindigkeitsdruck q");
    if (m.empty())
        m = RequirePositive(a.loadedArea, "die Lasteinzugsfläche");
    if (m.empty())
        *reduction = ReductionFactor(a.reduction, "Abminderungsfaktor der Windlast", &m);
    return m;
}

WindDirection MakeDirection(int theta, double b, double d, double h)
{
    WindDirection dir;
    dir.thetaDeg = theta;
    dir.desc = "Anströmrichtung " + Int(theta) + "°";
    dir.b = b;
    dir.d = d;
    dir.e = std::min(b, 2.0 * h);  // EN 1991-1-4 7.2.2 to 7.2.5, Figures 7.5 to 7.8
    dir.h = h;
    return dir;
}

// The edge of a roof's plan [0, X] × [0, Y] the wind blows onto: x = 0 (0°), x = X (180°), y = 0 (90°).
enum class WindwardEdge { Left, Right, Front };

// Flat-roof zones of EN 1991-1-4 7.2.3, Figure 7.6 for the wind onto `edge` of the plan [0, X] × [0, Y]:
// F e/10 deep and e/4 wide at the corners, G between, H to e/2, I beyond, each measured from the
// windward edge across the whole plan. Only what lies within x0 ≤ x ≤ x1 is laid, as `face`: a roof
// taken as flat over one or both slopes gets at every point the flat roof's zone of its distance from
// the windward eaves, whichever slope the point lies on.
void FlatRoofRects(std::vector<ZoneRect>* rects, const std::vector<ZoneCp>& cps, WindwardEdge edge, double e,
                   double X, double Y, double x0, double x1, int face = 0)
{
    const bool alongY = edge == WindwardEdge::Front;
    const double depth = alongY ? Y : X;  // along the wind
    const double cross = alongY ? X : Y;  // across it
    // (u, v): u the distance from the windward edge, v across the wind.
    const auto add = [&](const char* zone, double ua, double va, double ue, double ve) {
        const ZoneCp& cp = FindZone(cps, zone);
        switch (edge) {
        case WindwardEdge::Left:
            AddRect(rects, cp, ua, va, ue, ve, x0, 0, x1, Y, face);
            break;
        case WindwardEdge::Right:
            AddRect(rects, cp, X - ue, va, X - ua, ve, x0, 0, x1, Y, face);
            break;
        case WindwardEdge::Front:
            AddRect(rects, cp, va, ua, ve, ue, x0, 0, x1, Y, face);
            break;
        }
    };
    add("F", 0, 0, e / 10, e / 4);
    add("G", 0, e / 4, e / 10, cross - e / 4);
    add("F", 0, cross - e / 4, e / 10, cross);
    add("H", e / 10, 0, e / 2, cross);
    add("I", e / 2, 0, depth, cross);
}

}  // namespace

// EN 1991-1-4 7.2.1(1), Figure 7.2: c_pe,1 up to 1 m², c_pe,10 from 10 m², logarithmic between.
double CpeForArea(const CpPair& cp, double loadedArea)
{
    if (!(loadedArea > 1.0))
        return cp.cpe1;
    if (loadedArea >= 10.0)
        return cp.cpe10;
    return cp.cpe1 - (cp.cpe1 - cp.cpe10) * std::log10(loadedArea);
}

std::vector<ZoneCp> WallCoefficients(Standard standard, double hOverD)
{
    return Interpolate(WallTable(standard), hOverD);
}

std::vector<ZoneCp> WallCoefficientsEnvelope(Standard standard)
{
    const std::vector<Row>& rows = WallTable(standard);
    std::vector<ZoneCp> out = rows.front().zones;
    // No clause: without the depth, h/d is not known, so each zone takes its most unfavourable value
    // of Table 7.1 (Table NA.1) over all h/d. The unfavourable value of a zone is the one of greatest
    // magnitude; the sign of a zone never changes over h/d in this table.
    auto worse = [](double a, double b) { return std::fabs(b) > std::fabs(a) ? b : a; };
    for (const Row& r : rows)
        for (size_t i = 0; i < out.size(); ++i) {
            out[i].low.cpe10 = worse(out[i].low.cpe10, r.zones[i].low.cpe10);
            out[i].low.cpe1 = worse(out[i].low.cpe1, r.zones[i].low.cpe1);
            out[i].high = out[i].low;
        }
    return out;
}

double WallCorrelationFactor(double hOverD)
{
    // EN 1991-1-4 7.2.2(3): 0.85 up to h/d = 1, 1.0 from h/d = 5, linear interpolation between.
    constexpr double kLow = 0.85, kHigh = 1.0, kFrom = 1.0, kTo = 5.0;
    if (!(hOverD > kFrom))
        return kLow;
    if (hOverD >= kTo)
        return kHigh;
    return Lerp(hOverD, kFrom, kTo, kLow, kHigh);
}

Checked<std::vector<ZoneCp>> FlatRoofCoefficients(FlatEaves eaves, double parameter)
{
    using Result = Checked<std::vector<ZoneCp>>;
    switch (eaves) {
    case FlatEaves::Sharp:
        return SharpEaves();
    case FlatEaves::Parapet: {
        std::string m = RequireNonNegative(parameter, "das Verhältnis Attikahöhe zu Gebäudehöhe");
        if (!m.empty())
            return Result::Fail(m);
        return Interpolate(ParapetTable(), parameter);
    }
    case FlatEaves::Curved: {
        std::string m = RequireNonNegative(parameter, "das Verhältnis Ausrundungsradius zu Gebäudehöhe");
        if (!m.empty())
            return Result::Fail(m);
        return Interpolate(CurvedTable(), parameter);
    }
    case FlatEaves::Mansard: {
        std::string m = RequireFinite(parameter, "den Abschrägungswinkel");
        if (m.empty() && (parameter < 30.0 || parameter > 90.0))
            m = "Der Abschrägungswinkel von " + Num(parameter) +
                "° liegt außerhalb der Tabelle der Außendruckbeiwerte für abgeschrägte Traufen (30° bis 90°).";
        if (!m.empty())
            return Result::Fail(m);
        return Interpolate(MansardTable(), parameter);
    }
    }
    return Result::Fail("Unbekannte Traufenform.");
}

Checked<std::vector<ZoneCp>> MonoPitchCoefficients(double alphaDeg, int thetaDeg)
{
    using Result = Checked<std::vector<ZoneCp>>;
    std::string m = RequireFinite(alphaDeg, "die Dachneigung");
    if (!m.empty())
        return Result::Fail(m);
    if (alphaDeg < 5.0 || alphaDeg > 75.0)
        return Result::Fail(PitchOutsideTables(alphaDeg, "Pultdach: 5° bis 75°"));
    switch (thetaDeg) {
    case 0:
        return Interpolate(Mono0(), alphaDeg);
    case 90:
        return Interpolate(Mono90(), alphaDeg);
    case 180:
        return Interpolate(Mono180(), alphaDeg);
    default:
        return Result::Fail("Für das Pultdach gibt es nur die Anströmrichtungen 0°, 90° und 180°.");
    }
}

Checked<std::vector<ZoneCp>> DuoPitchCoefficients(double alphaDeg, int thetaDeg)
{
    using Result = Checked<std::vector<ZoneCp>>;
    std::string m = RequireFinite(alphaDeg, "die Dachneigung");
    if (!m.empty())
        return Result::Fail(m);
    if (alphaDeg < -45.0 || alphaDeg > 75.0 || std::fabs(alphaDeg) < 5.0)
        return Result::Fail(PitchOutsideTables(alphaDeg, "Satteldach: −45° bis −5° und 5° bis 75°; "
                                                         "dazwischen gelten die Werte für Flachdächer"));
    if (thetaDeg == 0)
        return InterpolateSameSign(Duo0(), alphaDeg);
    if (thetaDeg == 90)
        return InterpolateSameSign(Duo90(), alphaDeg);
    return Result::Fail("Für das Satteldach gibt es nur die Anströmrichtungen 0° und 90°.");
}

// ---- walls ---------------------------------------------------------------------------------------------

Checked<std::vector<WindDirection>> WallWind(const WindAction& action, double wallWidth, double height, double depth)
{
    using Result = Checked<std::vector<WindDirection>>;
    double reduction = 1.0;
    std::string m = CheckAction(action, &reduction);
    if (m.empty())
        m = RequirePositive(wallWidth, "die Wandbreite");
    if (m.empty())
        m = RequirePositive(height, "die Gebäudehöhe");
    if (m.empty())
        m = RequireFinite(depth, "die Gebäudetiefe");
    if (!m.empty())
        return Result::Fail(m);
    const bool depthKnown = depth > 0.0;
    std::vector<WindDirection> dirs;

    // 0°: the wall as windward face D and as leeward face E (EN 1991-1-4 7.2.2, Figure 7.5).
    {
        WindDirection dir = MakeDirection(0, wallWidth, depthKnown ? depth : 0.0, height);
        const std::vector<ZoneCp> cps = depthKnown ? WallCoefficients(action.standard, height / depth)
                                                   : WallCoefficientsEnvelope(action.standard);
        std::vector<ZoneRect> rects;
        AddRect(&rects, FindZone(cps, "D"), 0, 0, wallWidth, height, 0, 0, wallWidth, height);
        AddRect(&rects, FindZone(cps, "E"), 0, 0, wallWidth, height, 0, 0, wallWidth, height);
        dir.sets = BuildSets(rects, 1, action, reduction);
        dirs.push_back(dir);
    }
    // 90°: the wall as side wall (Figure 7.5: A to e/5, B to e, C beyond); the crosswind dimension is
    // the depth, so without it e = 2h.
    {
        WindDirection dir = MakeDirection(90, depthKnown ? depth : 2.0 * height, wallWidth, height);
        const std::vector<ZoneCp> cps = WallCoefficients(action.standard, height / wallWidth);
        const double e = dir.e;
        std::vector<ZoneRect> rects;
        AddRect(&rects, FindZone(cps, "A"), 0, 0, e / 5, height, 0, 0, wallWidth, height);
        AddRect(&rects, FindZone(cps, "B"), e / 5, 0, e, height, 0, 0, wallWidth, height);
        AddRect(&rects, FindZone(cps, "C"), e, 0, wallWidth, height, 0, 0, wallWidth, height);
        dir.sets = BuildSets(rects, 1, action, reduction);
        dirs.push_back(dir);
    }
    return dirs;
}

// ---- flat roofs ----------------------------------------------------------------------------------------

Checked<std::vector<WindDirection>> FlatRoofWind(const WindAction& action, const FlatRoofGeometry& roof)
{
    using Result = Checked<std::vector<WindDirection>>;
    double reduction = 1.0;
    std::string m = CheckAction(action, &reduction);
    if (m.empty())
        m = RequirePositive(roof.length, "die Gebäudelänge");
    if (m.empty())
        m = RequirePositive(roof.width, "die Gebäudebreite");
    if (m.empty())
        m = RequirePositive(roof.height, "die Gebäudehöhe");
    if (m.empty() && roof.eaves == FlatEaves::Parapet)
        m = RequireNonNegative(roof.parapetHeight, "die Attikahöhe");
    if (m.empty() && roof.eaves == FlatEaves::Curved)
        m = RequireNonNegative(roof.eavesRadius, "den Ausrundungsradius");
    if (!m.empty())
        return Result::Fail(m);

    double parameter = 0.0;
    if (roof.eaves == FlatEaves::Parapet)
        parameter = roof.parapetHeight / roof.height;
    else if (roof.eaves == FlatEaves::Curved)
        parameter = roof.eavesRadius / roof.height;
    else if (roof.eaves == FlatEaves::Mansard)
        parameter = roof.mansardAngle;
    auto cps = FlatRoofCoefficients(roof.eaves, parameter);
    if (!cps)
        return Result::Fail(cps.message());

    std::vector<WindDirection> dirs;
    for (int theta : {0, 90}) {
        const bool alongY = theta == 90;
        WindDirection dir = alongY ? MakeDirection(theta, roof.width, roof.length, roof.height)
                                   : MakeDirection(theta, roof.length, roof.width, roof.height);
        std::vector<ZoneRect> rects;
        FlatRoofRects(&rects, cps.value(), alongY ? WindwardEdge::Front : WindwardEdge::Left, dir.e, roof.width,
                      roof.length, 0, roof.width);
        dir.sets = BuildSets(rects, 1, action, reduction);
        dirs.push_back(dir);
    }
    return dirs;
}

// ---- mono-pitch roofs ----------------------------------------------------------------------------------

namespace {

// A mono-pitch roof below 5° counts as flat with sharp eaves (EN 1991-1-4 7.2.3(1)), under the same
// three directions as a pitched one: the rafter is no mirror image of itself (its overhangs, the
// eaves underneath), so the wind onto the high eaves puts F and G where the wind onto the low eaves
// puts I.
std::vector<WindDirection> FlatMonoPitchWind(const WindAction& action, double reduction, double d, double L,
                                             double height)
{
    std::vector<WindDirection> dirs;
    for (int theta : {0, 90, 180}) {
        const bool alongY = theta == 90;
        WindDirection dir = MakeDirection(theta, alongY ? d : L, alongY ? L : d, height);
        const WindwardEdge edge = alongY ? WindwardEdge::Front : (theta == 0 ? WindwardEdge::Left : WindwardEdge::Right);
        std::vector<ZoneRect> rects;
        FlatRoofRects(&rects, SharpEaves(), edge, dir.e, d, L, 0, d);
        dir.sets = BuildSets(rects, 1, action, reduction);
        dirs.push_back(dir);
    }
    return dirs;
}

}  // namespace

Checked<std::vector<WindDirection>> MonoPitchWind(const WindAction& action, double width, double length,
                                                  double height, double alphaDeg)
{
    using Result = Checked<std::vector<WindDirection>>;
    double reduction = 1.0;
    std::string m = CheckAction(action, &reduction);
    if (m.empty())
        m = RequirePositive(width, "die Dachbreite");
    if (m.empty())
        m = RequirePositive(length, "die Gebäudelänge");
    if (m.empty())
        m = RequirePositive(height, "die Gebäudehöhe");
    if (m.empty())
        m = RequireFinite(alphaDeg, "die Dachneigung");
    if (m.empty() && (alphaDeg < 0.0 || alphaDeg > 75.0))
        m = PitchOutsideTables(alphaDeg, "Pultdach: 0° bis 75°");
    if (!m.empty())
        return Result::Fail(m);

    if (CountsAsFlatRoof(alphaDeg))
        return FlatMonoPitchWind(action, reduction, width, length, height);

    std::vector<WindDirection> dirs;
    const double d = width;
    const double L = length;
    for (int theta : {0, 180}) {
        auto cps = MonoPitchCoefficients(alphaDeg, theta);
        if (!cps)
            return Result::Fail(cps.message());
        WindDirection dir = MakeDirection(theta, L, d, height);
        const double e = dir.e;
        const ZoneCp& F = FindZone(cps.value(), "F");
        const ZoneCp& G = FindZone(cps.value(), "G");
        const ZoneCp& H = FindZone(cps.value(), "H");
        // EN 1991-1-4 7.2.4, Figure 7.7: the strip e/10 deep along the windward eaves, F in its corners
        // (e/4 wide).
        const double x0 = theta == 0 ? 0.0 : d - e / 10;
        const double x1 = theta == 0 ? e / 10 : d;
        std::vector<ZoneRect> rects;
        AddRect(&rects, F, x0, 0, x1, e / 4, 0, 0, d, L);
        AddRect(&rects, G, x0, e / 4, x1, L - e / 4, 0, 0, d, L);
        AddRect(&rects, F, x0, L - e / 4, x1, L, 0, 0, d, L);
        if (theta == 0)
            AddRect(&rects, H, e / 10, 0, d, L, 0, 0, d, L);
        else
            AddRect(&rects, H, 0, 0, d - e / 10, L, 0, 0, d, L);
        dir.sets = BuildSets(rects, 1, action, reduction);
        dirs.push_back(dir);
    }
    {
        auto cps = MonoPitchCoefficients(alphaDeg, 90);
        if (!cps)
            return Result::Fail(cps.message());
        WindDirection dir = MakeDirection(90, d, L, height);
        const double e = dir.e;
        const std::vector<ZoneCp>& z = cps.value();
        std::vector<ZoneRect> rects;
        // 7.2.4, Figure 7.7, θ = 90°: Flow at the low eaves, Fup at the high eaves, G between, then H
        // and I.
        AddRect(&rects, FindZone(z, "Flow"), 0, 0, e / 4, e / 10, 0, 0, d, L);
        AddRect(&rects, FindZone(z, "G"), e / 4, 0, d - e / 4, e / 10, 0, 0, d, L);
        AddRect(&rects, FindZone(z, "Fup"), d - e / 4, 0, d, e / 10, 0, 0, d, L);
        AddRect(&rects, FindZone(z, "H"), 0, e / 10, d, e / 2, 0, 0, d, L);
        AddRect(&rects, FindZone(z, "I"), 0, e / 2, d, L, 0, 0, d, L);
        dir.sets = BuildSets(rects, 1, action, reduction);
        dirs.insert(dirs.begin() + 1, dir);
    }
    return dirs;
}

// ---- duo-pitch roofs -----------------------------------------------------------------------------------

namespace {

// The plan of a duo-pitch roof: x from the left eaves (0) over the ridge (wL) to the right eaves.
struct DuoPitchPlan {
    double widthLeft, widthRight, length, height, alphaLeft, alphaRight;
    double W() const { return widthLeft + widthRight; }
    double Ridge() const { return widthLeft; }
};

// The wind across the ridge, onto the left eaves (θ = 0°) or the right eaves (180°).
Checked<WindDirection> DuoPitchAcrossRidge(const WindAction& action, double reduction, const DuoPitchPlan& plan,
                                           int theta)
{
    using Result = Checked<WindDirection>;
    const double W = plan.W(), L = plan.length, ridge = plan.Ridge();
    const bool fromLeft = theta == 0;
    const double alphaWindward = fromLeft ? plan.alphaLeft : plan.alphaRight;
    const double alphaLeeward = fromLeft ? plan.alphaRight : plan.alphaLeft;
    WindDirection dir = MakeDirection(theta, L, W, plan.height);
    const double e = dir.e;
    const WindwardEdge edge = fromLeft ? WindwardEdge::Left : WindwardEdge::Right;
    // Face 0 the windward slope, face 1 the leeward one.
    std::vector<ZoneRect> rects;
    if (CountsAsFlatRoof(alphaWindward)) {
        FlatRoofRects(&rects, SharpEaves(), edge, e, W, L, fromLeft ? 0.0 : ridge, fromLeft ? ridge : W, 0);
    } else {
        auto windward = DuoPitchCoefficients(alphaWindward, 0);
        if (!windward)
            return Result::Fail(windward.message());
        const ZoneCp& F = FindZone(windward.value(), "F");
        const ZoneCp& G = FindZone(windward.value(), "G");
        const ZoneCp& H = FindZone(windward.value(), "H");
        // EN 1991-1-4 7.2.5, Figure 7.8, θ = 0°: windward F, G in the strip e/10 at the eaves, H up
        // to the ridge.
        if (fromLeft) {
            AddRect(&rects, F, 0, 0, e / 10, e / 4, 0, 0, ridge, L, 0);
            AddRect(&rects, G, 0, e / 4, e / 10, L - e / 4, 0, 0, ridge, L, 0);
            AddRect(&rects, F, 0, L - e / 4, e / 10, L, 0, 0, ridge, L, 0);
            AddRect(&rects, H, e / 10, 0, ridge, L, 0, 0, ridge, L, 0);
        } else {
            AddRect(&rects, F, W - e / 10, 0, W, e / 4, ridge, 0, W, L, 0);
            AddRect(&rects, G, W - e / 10, e / 4, W, L - e / 4, ridge, 0, W, L, 0);
            AddRect(&rects, F, W - e / 10, L - e / 4, W, L, ridge, 0, W, L, 0);
            AddRect(&rects, H, ridge, 0, W - e / 10, L, ridge, 0, W, L, 0);
        }
    }
    if (CountsAsFlatRoof(alphaLeeward)) {
        FlatRoofRects(&rects, SharpEaves(), edge, e, W, L, fromLeft ? ridge : 0.0, fromLeft ? W : ridge, 1);
    } else {
        auto leeward = DuoPitchCoefficients(alphaLeeward, 0);
        if (!leeward)
            return Result::Fail(leeward.message());
        const ZoneCp& I = FindZone(leeward.value(), "I");
        const ZoneCp& J = FindZone(leeward.value(), "J");
        // Figure 7.8, θ = 0°: leeward J in the strip e/10 behind the ridge, I beyond.
        if (fromLeft) {
            AddRect(&rects, J, ridge, 0, ridge + e / 10, L, ridge, 0, W, L, 1);
            AddRect(&rects, I, ridge + e / 10, 0, W, L, ridge, 0, W, L, 1);
        } else {
            AddRect(&rects, J, ridge - e / 10, 0, ridge, L, 0, 0, ridge, L, 1);
            AddRect(&rects, I, 0, 0, ridge - e / 10, L, 0, 0, ridge, L, 1);
        }
    }
    // Table 7.4a, note 1: the greatest or smallest values of F, G, H combined with the greatest or
    // smallest of I, J; no mixing within one face. A slope taken as flat keeps that split: its zone
    // I may press while the other slope's sucks.
    dir.sets = BuildSets(rects, 2, action, reduction);
    return dir;
}

// The wind onto the gable (θ = 90°).
Checked<WindDirection> DuoPitchOntoGable(const WindAction& action, double reduction, const DuoPitchPlan& plan)
{
    using Result = Checked<WindDirection>;
    const double W = plan.W(), L = plan.length, ridge = plan.Ridge();
    const bool flatLeft = CountsAsFlatRoof(plan.alphaLeft), flatRight = CountsAsFlatRoof(plan.alphaRight);
    WindDirection dir = MakeDirection(90, W, L, plan.height);
    const double e = dir.e;
    std::vector<ZoneCp> l, r;
    for (const bool left : {true, false}) {
        if (left ? flatLeft : flatRight)
            continue;
        auto cps = DuoPitchCoefficients(left ? plan.alphaLeft : plan.alphaRight, 90);
        if (!cps)
            return Result::Fail(cps.message());
        (left ? l : r) = cps.value();
    }
    // 7.2.5, Figure 7.8, θ = 90°: F at both eaves (e/4 wide), G up to the ridge, in the strip e/10 at
    // the gable; then H to e/2 and I beyond. Each slope with its own pitch; a slope taken as flat
    // takes the flat roof's zones of Figure 7.6 as they lie over the whole plan.
    std::vector<ZoneRect> rects;
    const auto add = [&](bool left, const char* zone, double xa, double ya, double xe, double ye) {
        if (left ? flatLeft : flatRight)
            return;
        AddRect(&rects, FindZone(left ? l : r, zone), xa, ya, xe, ye, left ? 0.0 : ridge, 0, left ? ridge : W, L);
    };
    add(true, "F", 0, 0, e / 4, e / 10);
    add(true, "G", e / 4, 0, ridge, e / 10);
    add(false, "G", ridge, 0, W - e / 4, e / 10);
    add(false, "F", W - e / 4, 0, W, e / 10);
    add(true, "H", 0, e / 10, ridge, e / 2);
    add(false, "H", ridge, e / 10, W, e / 2);
    add(true, "I", 0, e / 2, ridge, L);
    add(false, "I", ridge, e / 2, W, L);
    if (flatLeft)
        FlatRoofRects(&rects, SharpEaves(), WindwardEdge::Front, e, W, L, 0, ridge);
    if (flatRight)
        FlatRoofRects(&rects, SharpEaves(), WindwardEdge::Front, e, W, L, ridge, W);
    dir.sets = BuildSets(rects, 1, action, reduction);
    return dir;
}

}  // namespace

Checked<std::vector<WindDirection>> DuoPitchWind(const WindAction& action, double widthLeft, double widthRight,
                                                 double length, double height, double alphaLeftDeg,
                                                 double alphaRightDeg, bool bothDirections)
{
    using Result = Checked<std::vector<WindDirection>>;
    double reduction = 1.0;
    std::string m = CheckAction(action, &reduction);
    if (m.empty())
        m = RequirePositive(widthLeft, "die Breite der linken Dachfläche");
    if (m.empty())
        m = RequirePositive(widthRight, "die Breite der rechten Dachfläche");
    if (m.empty())
        m = RequirePositive(length, "die Gebäudelänge");
    if (m.empty())
        m = RequirePositive(height, "die Gebäudehöhe");
    for (double a : {alphaLeftDeg, alphaRightDeg}) {
        if (m.empty())
            m = RequireFinite(a, "die Dachneigung");
        if (m.empty() && (a < 0.0 || a > 75.0))
            m = PitchOutsideTables(a, "Satteldach: 0° bis 75°");
    }
    if (!m.empty())
        return Result::Fail(m);

    // A slope below 5° counts as flat with sharp eaves (7.2.3(1)). It takes the flat roof's zones
    // (Figure 7.6) as they lie over the whole plan, measured from the windward eaves: where the ridge
    // stands before e/2, zone H runs on over it; where it stands beyond e/2, the windward slope has
    // zone I before the ridge. The other slope keeps its own table.
    const DuoPitchPlan plan{widthLeft, widthRight, length, height, alphaLeftDeg, alphaRightDeg};
    const bool symmetric = !bothDirections && std::fabs(widthLeft - widthRight) < 1e-9 &&
                           std::fabs(alphaLeftDeg - alphaRightDeg) < 1e-9;
    std::vector<int> across = {0};
    if (!symmetric)
        across.push_back(180);
    std::vector<WindDirection> dirs;
    for (int theta : across) {
        auto dir = DuoPitchAcrossRidge(action, reduction, plan, theta);
        if (!dir)
            return Result::Fail(dir.message());
        dirs.push_back(dir.value());
    }
    auto gable = DuoPitchOntoGable(action, reduction, plan);
    if (!gable)
        return Result::Fail(gable.message());
    dirs.insert(dirs.begin() + 1, gable.value());
    return dirs;
}

}  // namespace pevacalc
