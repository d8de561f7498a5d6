#pragma once
// External wind pressure on walls and roofs of rectangular buildings: EN 1991-1-4 section 7 with the
// German national annex (DIN EN 1991-1-4/NA), the recommended values without it, and DIN 1055-4,
// whose tables the German annex took over. w = c_pe · q_p (EN 1991-1-4 5.2(1), expression 5.1).
//
// Zone rectangles. Every area carries a rectangle (xa, ya)-(xe, ye) in metres, in a coordinate
// system fixed to the building, the same for every wind direction:
// - wall: the face of the wall seen from outside; x along the face from its left end (0 .. b, or
//   0 .. d for the side walls A, B, C, where x runs from the windward edge), y the height (0 .. h);
// - flat roof: plan; x across the building width B (`windHausB`, 0 .. B), y along its length L
//   (`windHausL`, 0 .. L);
// - mono-pitch roof: plan; x on the horizontal projection from the low eaves (0) to the high eaves
//   (d), y along the eaves (0 .. L);
// - duo-pitch roof: plan; x on the horizontal projection from the left eaves (0) over the ridge
//   (wL) to the right eaves (wL + wR), y along the eaves (0 .. L).
// Wind directions: 0° blows in +x (onto the face x = 0: the wall face itself, the roof's left or low
// eaves), 180° in −x (onto the high eaves of a mono-pitch roof, the right eaves of a duo-pitch roof),
// 90° in +y (onto the gable or end wall y = 0; for the wall, along the wall from its left end).
#include <string>
#include <vector>

#include "suite/pevacalc/core/calc_common.h"

namespace pevacalc {

// c_pe,10 and c_pe,1 of one value of a table; equal where the table gives one value.
struct CpPair {
    double cpe10 = 0;
    double cpe1 = 0;
};

// A zone of a table: the smaller (suction side) and the greater (pressure side) value. Tables that
// give one value per zone hold it in both.
struct ZoneCp {
    std::string zone;
    CpPair low;
    CpPair high;
};

// c_pe for a loaded area A (EN 1991-1-4 7.2.1(1), Figure 7.2; the German annex keeps it):
// c_pe,1 for A ≤ 1 m², c_pe,10 for A ≥ 10 m², c_pe,1 − (c_pe,1 − c_pe,10)·log10 A between.
double CpeForArea(const CpPair& cp, double loadedArea);

// The tables, interpolated. Each answers the zones in the order of the table.
// Walls, Table 7.1 (German annex: Table NA.1), linear in h/d between 0.25, 1 and 5.
std::vector<ZoneCp> WallCoefficients(Standard standard, double hOverD);
// Walls when the depth of the building is not known: for each zone the most unfavourable value
// over all h/d of the table.
std::vector<ZoneCp> WallCoefficientsEnvelope(Standard standard);
// The lack of correlation of the pressures on the windward and the leeward wall (zones D and E) of a
// building's main structure (EN 1991-1-4 7.2.2(3)): their resulting force may be multiplied by 0.85
// for h/d ≤ 1 and by 1.0 for h/d ≥ 5, linearly between. The calculation loads each wall with its own
// pressure and never applies the factor (on the safe side); the output names it.
double WallCorrelationFactor(double hOverD);

enum class FlatEaves { Sharp, Parapet, Curved, Mansard };
// Flat roofs, Table 7.2: F, G, H, I. `parameter`: h_p/h for parapets (interpolated from sharp
// eaves at 0 to 0.025 .. 0.1, constant above), r/h for curved eaves (from sharp at 0 to 0.05 .. 0.2,
// constant above), the angle α in degrees for mansard eaves (30° .. 60°, above 60° towards sharp
// eaves at 90°; below 30° the table has no values). Unused for sharp eaves.
Checked<std::vector<ZoneCp>> FlatRoofCoefficients(FlatEaves eaves, double parameter);

// Mono-pitch roofs, Table 7.3a (θ = 0°: F, G, H; θ = 180°: F, G, H) and Table 7.3b (θ = 90°:
// Fup, Flow, G, H, I), linear in α between 5° and 75°.
Checked<std::vector<ZoneCp>> MonoPitchCoefficients(double alphaDeg, int thetaDeg);
// Duo-pitch roofs, Table 7.4a (θ = 0°: F, G, H, I, J) and Table 7.4b (θ = 90°: F, G, H, I), linear
// in α between tabulated pitches of the same sign, −45° .. −5° and 5° .. 75°.
Checked<std::vector<ZoneCp>> DuoPitchCoefficients(double alphaDeg, int thetaDeg);

// ---- zones and loads -------------------------------------------------------------------------------

// What the loads of all directions share.
struct WindAction {
    Standard standard = Standard::EnGermanAnnex;
    double qp = 0;            // peak velocity pressure `q`, kN/m²
    double reduction = 0;     // `windAbminderung` for temporary states; 0 means no reduction
    double loadedArea = 10;   // m²; 10 or more gives c_pe,10
};

struct WindArea {
    std::string zone;
    double xa = 0, ya = 0, xe = 0, ye = 0;
    double cp = 0;
    double w = 0;             // c_pe · q_p · reduction, kN/m², positive = pressure onto the surface
};

// One arrangement of the zones' values: "Sog" (every zone at its smaller value), "Druck" (every
// zone at its greater value), and where a roof has two faces whose values must not be mixed, the
// two mixed sets; sets that come out equal appear once, as "Sog und Druck".
struct WindPressureSet {
    std::string desc;
    std::vector<WindArea> areas;
};

struct WindDirection {
    std::string desc;         // "Anströmrichtung 0°" ..
    int thetaDeg = 0;
    double b = 0;             // crosswind dimension
    double d = 0;             // dimension in the wind direction
    double e = 0;             // min(b, 2h) (EN 1991-1-4 7.2.2, 7.2.3, 7.2.4, 7.2.5)
    double h = 0;             // the height e is taken from
    std::vector<WindPressureSet> sets;
};

// A wall of width b and height h (`wandBreite`, `windBauH`) of a building of depth d
// (`windHausT`, only with `windHausRechteckig`; depth ≤ 0: not known, the envelope over h/d is used
// and e = 2h). 0°: the wall as windward face D and as leeward face E; 90°: as side wall A, B, C.
Checked<std::vector<WindDirection>> WallWind(const WindAction& action, double wallWidth, double height,
                                             double depth);

struct FlatRoofGeometry {
    double length = 0;    // L, `windHausL`
    double width = 0;     // B, `windHausB`
    double height = 0;    // h, `windBauH`
    FlatEaves eaves = FlatEaves::Sharp;
    double parapetHeight = 0;  // h_p, `attikahoehe`
    double eavesRadius = 0;    // r, `ausrundungsradius`
    double mansardAngle = 0;   // α, `abschraegungswinkel`
};
Checked<std::vector<WindDirection>> FlatRoofWind(const WindAction& action, const FlatRoofGeometry& roof);

// A roof pitched below 5° counts as flat, with sharp eaves (EN 1991-1-4 7.2.3(1)).
inline bool CountsAsFlatRoof(double alphaDeg) { return alphaDeg < 5.0; }

// Mono-pitch roof: horizontal width d (low to high eaves), length L, height h (EN 1991-1-4
// Figure 7.7: the height of the high eaves), pitch α. Directions 0°, 90°, 180°. A pitch below 5°
// counts as a flat roof with sharp eaves (7.2.3(1)): the flat roof's zones from the windward eaves,
// under the same three directions.
Checked<std::vector<WindDirection>> MonoPitchWind(const WindAction& action, double width, double length,
                                                  double height, double alphaDeg);

// Duo-pitch roof: horizontal widths of the left and right slopes wL and wR, length L, height h of
// the ridge (Figure 7.8), pitches αL and αR. Directions 0° and 90°, and 180° when the slopes differ
// or `bothDirections` says that what the roof carries is not the same seen from either eaves.
// The windward zones take the pitch of the windward slope, the leeward zones that of the leeward one.
// A slope below 5° counts as flat with sharp eaves (7.2.3(1)): every point of it takes the flat roof's
// zone of its distance from the windward eaves of the whole roof (F, G to e/10, H to e/2, I beyond),
// whichever side of the ridge it lies on.
Checked<std::vector<WindDirection>> DuoPitchWind(const WindAction& action, double widthLeft,
                                                 double widthRight, double length, double height,
                                                 double alphaLeftDeg, double alphaRightDeg,
                                                 bool bothDirections = false);

}  // namespace pevacalc
