#pragma once
// The load formulas behind libQuanto.so, one function per procedure. Each answers a QuantoStatus
// code and writes its result only on QUANTO_OK. Units: m, m/s, kN/m².
namespace quanto {

// Characteristic snow load on the ground s_k for the German snow-load zones (code 0..4 = zones 1,
// 1a, 2, 2a, 3). An altitude below sea level counts as sea level.
int GroundSnowLoadGermany(int zoneCode, double altitude, double* sk);

// s_k without a national annex, for a European climate region (code 0..7, see quanto.h) and the
// zone number Z of the region's map.
int GroundSnowLoadEurope(int regionCode, double zoneNumber, double altitude, double* sk);

// s_k by the procedure of the load standard (normEC, normNAD as in quanto.h): the German zones for
// DIN 1055 and the German annex, the climate region's zone Z = code + 1 without an annex.
int GroundSnowLoad(int snowZone, double altitude, int normEC, int normNAD, int snowClimate, double* sk);

// Peak velocity pressure q_p at height z by the German annex: wind zone code 0..3, terrain code of
// the German list (terrain_categories.h). c0 scales the velocity (1.0: flat terrain).
int PeakPressureGermany(int windZoneCode, int terrainCode, double z, double c0, double* qp);

// q_p at height z by the recommended procedure of EN 1991-1-4 for the basic velocity vb (m/s),
// terrain code of the list without an annex (terrain_categories.h) and orography factor c0.
int PeakPressureEurope(double vb, int terrainCode, double z, double c0, double* qp);

// Basic velocity v_b,0 of a German wind zone (code 0..3), 0 for an unknown code.
double BasicVelocityOfZone(int windZoneCode);

// The terms of a German snow-load zone's formula, for printing how s_k came about:
// s_k = increase · max(constant + factor · ((A + 140) / 760)², minimum). False for an unknown code.
struct GermanSnowTerms {
    double constant = 0, factor = 0, minimum = 0, increase = 1;
};
bool GermanSnowTermsOf(int zoneCode, GermanSnowTerms* terms);

// The piece of a German gust-pressure profile that height z falls into, for printing how q_p came
// about: q_p = factor · q_b,0 · (z / 10)^exponent (exponent 0: constant) for from < z ≤ upTo; q_b,0
// the zone's basic velocity pressure; zMin the terrain category's z_min, which bounds its constant
// piece (0 for the mixed profiles). False for an unknown code.
struct GermanProfileBand {
    double qb0 = 0, zMin = 0, from = 0, upTo = 0, factor = 0, exponent = 0;
};
// The North Sea islands' profile gives kN/m² itself: its band's qb0 is 0 and q_p = factor · (z/10)^exponent.
bool GermanProfileBandOf(int windZoneCode, int terrainCode, double z, GermanProfileBand* band);

// The German annex's simplified peak velocity pressures for buildings up to 25 m (DIN EN 1991-1-4/NA,
// Table NA.B.3; DIN 1055-4:2005, Table 2): one value per wind zone, situation and height band. The
// inland row goes with the mixed inland profile (terrain code 3), the coast row with the mixed coast
// profile (code 1), the North Sea islands' value (h ≤ 10 m only) with their profile (code 6); other
// terrains and heights above 25 m have none (false).
struct SimplifiedPressure {
    double qp = 0;
    double from = 0, upTo = 0;   // the height band: from < h ≤ upTo (from 0: h ≤ upTo)
    bool coast = false;          // the row "Küste und Inseln der Ostsee"
    bool northSeaIslands = false;  // the row "Inseln der Nordsee"
};
bool SimplifiedPressureGermany(int windZoneCode, int terrainCode, double h, SimplifiedPressure* out);

// The German rule for sites high above sea level (with the wind-zone map: DIN EN 1991-1-4/NA,
// annex NA.A; DIN 1055-4:2005, annex A, the rule it took over): above H_s = 800 m the velocity pressure, simplified or by profile,
// is raised by the factor (0,2 + H_s/1000), H_s the site altitude in m above sea level; above
// 1100 m the site asks for special consideration, which no factor covers. 1.0 up to 800 m.
inline constexpr double kAltitudeFactorFrom = 800.0;      // m
inline constexpr double kAltitudeSpecialAbove = 1100.0;   // m
double AltitudeFactorGermany(double siteAltitude);

// The snow-load formulas reach sites up to this altitude above sea level (m). Above it the building
// authority sets the snow load in each case (DIN EN 1991-1-3/NA, NDP zu 1.1(2); DIN 1055-5:2005, the
// same rule); without the annex EN 1991-1-3 gives no guidance there (1.1(2)). The formula's value
// is still what the calculation takes, as no other is entered.
inline constexpr double kSnowFormulaTop = 1500.0;  // m

}  // namespace quanto
