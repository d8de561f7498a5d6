#include "sketches/pitched_roof_outlines.h"

#include <algorithm>
#include <cmath>

namespace {

double Mid(double a, double b) { return (a + b) / 2; }

// A rafter of depth 2 t laid out from the ridge point 0 towards `side` (-1 left, +1 right) over its
// length, turned about point 0 by `angle`, its top (P[top]) and bottom (P[top + 1]) edges cut off at
// the roof line. Fills P[top] to P[top + 4]: top and bottom at the ridge, bottom and top at the eaves,
// the eaves end of the centre line.
void LayRafter(XY* P, int top, const XYLine& roofLine, double length, double t, int side, double angle)
{
    XY* r = P + top;
    r[0] = XY(0, t), r[1] = XY(0, -t), r[2] = XY(side * length, -t), r[3] = XY(side * length, t);
    r[4] = XY(side * length, 0);
    RotateXYArray(r, 5, 0, 0, angle);
    if (auto cut = roofLine.IntersectThroughPoints(r[0].x, r[0].y, r[3].x, r[3].y))
        r[0] = *cut;
    if (auto cut = roofLine.IntersectThroughPoints(r[1].x, r[1].y, r[2].x, r[2].y))
        r[1] = *cut;
}

// The point k beside `at` below a roof of the given pitch, measured square to the roof; side -1 for a
// roof falling to the left, +1 for one falling to the right.
XY BelowRoof(XY at, double k, double pitch, int side)
{
    return XY(at.x - side * k * std::sin(pitch), at.y - k * std::cos(pitch));
}

// The points of a roof half falling to the left from point 0 (the mono-pitch roof, the duo-pitch
// roof's left half) after its rafter P1 to P5: the dimension chain P6 to P8, the roof height P10-P11,
// the pitch mark P12-P13, the gust pressure P14-P15, the snow P16-P17 and the underwind P18-P19.
void LayLeftHalf(XY* P, double cantilever, double span, double roofHeight, double pitch, double underwind, double s5,
                 double k)
{
    const double tanP = std::tan(pitch);
    P[6] = XY(Mid(P[3].x, P[4].x), P[3].y - 3 * s5);
    P[7] = XY(P[6].x + cantilever, P[6].y);
    P[8] = XY(P[7].x + span, P[6].y);
    P[10] = XY(P[6].x - s5, Mid(P[3].y, P[4].y) + cantilever * tanP);
    P[11] = XY(P[10].x, P[10].y + roofHeight);
    P[12] = P[3];
    P[13] = XY(P[12].x + s5, P[12].y);
    P[14] = XY(P[3].x - 2 * s5, P[3].y);
    P[15] = XY(P[14].x, P[0].y);
    P[16] = XY(P[3].x, P[1].y + s5);
    P[17] = XY(P[1].x, P[16].y);
    P[18] = BelowRoof(P[5], k, pitch, -1);
    P[19] = XY(P[18].x + underwind, P[18].y + underwind * tanP);
}

// A drift line P[a]-P[a + 1] one size6 above the snow line that starts at the eaves point and runs
// `towards` the ridge (+1 right, -1 left) over the roof's horizontal length T: against the eaves, or
// against the ridge's end.
void LayDrift(XY* P, int a, XY eaves, int towards, double T, double driftHeight, bool atEaves, double size6)
{
    const double L = SketchDriftLength(driftHeight, T), off = atEaves ? 0.0 : T - L;
    P[a] = XY(eaves.x + towards * off, eaves.y + size6);
    P[a + 1] = XY(P[a].x + towards * L, P[a].y);
}

}  // namespace

double SketchDriftLength(double driftHeight, double T)
{
    return driftHeight > 0 ? std::min(T, std::min(1500.0, std::max(500.0, 2 * driftHeight))) : 0.0;
}

void BuildMonoPitchOutline(MonoPitchOutline& o, MonoPitchSketchData d)
{
    XY* P = o.p;
    const double t = d.rafterDepth / 2, s5 = d.size5, k = t + s5, tanP = std::tan(d.pitch);
    P[0] = XY(0, 0);
    o.roofLine = XYLine(0, -1, 0, 1);
    LayRafter(P, 1, o.roofLine, d.rafterLength, t, -1, d.pitch);
    LayLeftHalf(P, d.cantileverLow, d.span, d.roofHeight, d.pitch, d.underwindLow, s5, k);
    P[9] = XY(P[8].x + d.cantileverHigh, P[6].y);
    P[20] = BelowRoof(P[0], k, d.pitch, -1);
    P[21] = XY(P[20].x - d.underwindHigh, P[20].y - d.underwindHigh * tanP);
    LayDrift(P, 22, P[16], +1, d.cantileverLow + d.span + d.cantileverHigh, d.driftHeight, d.driftAtLeft, d.size6);
    P[24] = XY(P[0].x - d.cantileverHigh, P[0].y - d.cantileverHigh * tanP);
    P[25] = XY(P[24].x - d.span, P[24].y - d.span * tanP);
    P[26] = XY(P[14].x - d.size6, P[6].y - s5);
    P[27] = XY(P[0].x, P[22].y + 2 * d.size6);
}

void BuildDuoPitchOutline(DuoPitchOutline& o, DuoPitchSketchData d)
{
    XY* P = o.p;
    const double t = d.rafterDepth / 2, s5 = d.size5, tanL = std::tan(d.pitchL), tanR = std::tan(d.pitchR);
    P[0] = XY(0, 0);
    o.roofLine = XYLine(0, -1, 0, 1);

    // Left half: as the mono-pitch roof without the high cantilever.
    LayRafter(P, 1, o.roofLine, d.rafterLengthL, t, -1, d.pitchL);
    LayLeftHalf(P, d.cantileverL, d.spanL, d.roofHeightL, d.pitchL, d.underwindL, s5, t + s5);
    LayDrift(P, 22, P[16], +1, std::fabs(P[1].x - P[16].x), d.driftHeightL, d.driftModeL, d.size6);

    // Right half, mirrored.
    LayRafter(P, 24, o.roofLine, d.rafterLengthR, t, +1, -d.pitchR);
    P[29] = XY(Mid(P[27].x, P[26].x), P[26].y - 3 * s5);
    P[30] = XY(P[29].x - d.cantileverR, P[29].y);
    P[31] = XY(P[30].x - d.spanR, P[29].y);
    P[33] = XY(P[29].x + s5, Mid(P[27].y, P[26].y) + d.cantileverR * tanR);
    P[34] = XY(P[33].x, P[33].y + d.roofHeightR);
    P[35] = P[26];
    P[36] = XY(P[35].x - s5, P[35].y);
    P[39] = XY(P[26].x, P[24].y + s5);
    P[40] = XY(P[26].x, P[39].y);
    P[41] = BelowRoof(P[28], t + s5, d.pitchR, +1);
    P[42] = XY(P[41].x - d.underwindR, P[41].y + d.underwindR * tanR);
    LayDrift(P, 45, P[39], -1, std::fabs(P[24].x - P[39].x), d.driftHeightR, d.driftModeR, d.size6);

    // The snow line spans the whole roof, eaves to eaves.
    P[17] = P[40];
    P[47] = P[0];
    P[48] = XY(P[0].x - d.spanL, P[0].y - d.spanL * tanL);
    P[49] = XY(P[0].x + d.spanR, P[0].y - d.spanR * tanR);
    P[50] = XY(P[14].x - d.size6, P[6].y - s5);
    P[51] = XY(P[0].x, P[22].y + 2 * d.size6);
}
