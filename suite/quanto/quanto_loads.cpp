#include "suite/quanto/quanto_loads.h"

#include <algorithm>
#include <cmath>

#include "suite/quanto/load_standard.h"
#include "suite/quanto/quanto.h"
#include "suite/quanto/terrain_categories.h"

namespace quanto {
namespace {

// ---- snow ---------------------------------------------------------------------------------------

struct GermanSnowZone {
    double constant;   // s_k term independent of the altitude
    double factor;     // factor of ((A + 140) / 760)²
    double minimum;    // lower bound of s_k
    double increase;   // 1.25 for the zones 1a and 2a, applied to the bounded value of the base zone
};

// DIN EN 1991-1-3/NA, NDP to 4.1(1), Table NA.1; DIN 1055-5:2005, section 4 has the same formulas
// and minimums. Zones 1a and 2a are the values of zones 1 and 2, minimum included, times 1.25 (the
// table prints their minimums rounded as 0.81 and 1.06).
constexpr GermanSnowZone kGermanSnowZones[] = {
    {0.19, 0.91, 0.65, 1.0},   // zone 1
    {0.19, 0.91, 0.65, 1.25},  // zone 1a
    {0.25, 1.91, 0.85, 1.0},   // zone 2
    {0.25, 1.91, 0.85, 1.25},  // zone 2a
    {0.31, 2.91, 1.10, 1.0},   // zone 3
};

// EN 1991-1-3 Annex C, Table C.1: s_k = (a Z + b) (1 + (A / d)²) for the quadratic regions,
// s_k = a Z + b + A / d for the linear ones.
struct ClimateRegion {
    double a;
    double b;
    double d;
    bool quadratic;
};

constexpr ClimateRegion kClimateRegions[] = {
    {0.642, 0.009, 728.0, true},   // 0 Alpine region
    {0.264, -0.002, 256.0, true},  // 1 Central East
    {0.420, -0.030, 917.0, true},  // 2 Greece
    {0.190, -0.095, 524.0, true},  // 3 Iberian Peninsula
    {0.498, -0.209, 452.0, true},  // 4 Mediterranean region
    {0.164, -0.082, 966.0, false}, // 5 Central West
    {0.790, 0.375, 336.0, false},  // 6 Sweden, Finland
    {0.140, -0.100, 501.0, false}, // 7 UK, Republic of Ireland
};

// The altitude formulas start at sea level; a site a few metres below it takes the sea-level
// value instead of letting the quadratic terms grow again (no clause).
double SiteAltitude(double altitude) { return std::max(altitude, 0.0); }

// ---- wind ---------------------------------------------------------------------------------------

// DIN EN 1991-1-4/NA, Annex NA.A, Table NA.A.1: basic velocity and basic velocity pressure by wind
// zone (DIN 1055-4:2005, Annex A gives the same).
constexpr double kBasicVelocity[] = {22.5, 25.0, 27.5, 30.0};
constexpr double kBasicPressure[] = {0.32, 0.39, 0.47, 0.56};

// One piece of a gust-pressure profile (DIN EN 1991-1-4/NA, NA.B.2 and NA.B.3): q_p = factor · q_b,0
// · (z / 10)^exponent for z up to `upTo`; a zero exponent is a constant piece.
struct ProfilePiece {
    double upTo;
    double factor;
    double exponent;
};

constexpr double kAbove = 1e300;

struct GermanProfile {
    TerrainCategory category;
    double zMin;  // a terrain category's z_min, up to which its constant piece holds; 0 for the mixed profiles
    ProfilePiece pieces[3];
    int count;
    bool absolute = false;  // the factors are kN/m² themselves, not multiples of q_b,0
};

// DIN EN 1991-1-4/NA, Annex NA.B: Table NA.B.2 for the terrain categories, with its own constant for
// z ≤ z_min (not the formula's value at z_min: 1.9, 1.7, 1.5, 1.3 against 1.915, 1.686, 1.493, 1.327);
// NA.B.3.3 for the three profiles of the normal case (inland, the mixed II/III; near the coast and
// on the Baltic islands, the mixed I/II; the North Sea islands), each constant near the ground as
// well. DIN 1055-4:2005, Annex B (Table B.2) and 10.3 give the same profiles and constants.
const GermanProfile kGermanProfiles[] = {
    // category I: 1.9 up to z_min = 2 m, 2.6 (z/10)^0.19 above
    {TerrainCategory::CatI, 2.0, {{2.0, 1.9, 0.0}, {kAbove, 2.6, 0.19}}, 2},
    // mixed profile coast: 1.8 up to 4 m, 2.3 (z/10)^0.27 up to 50 m, 2.6 (z/10)^0.19 above
    {TerrainCategory::MixedCoast, 0.0, {{4.0, 1.8, 0.0}, {50.0, 2.3, 0.27}, {kAbove, 2.6, 0.19}}, 3},
    // category II: 1.7 up to z_min = 4 m, 2.1 (z/10)^0.24 above
    {TerrainCategory::CatII, 4.0, {{4.0, 1.7, 0.0}, {kAbove, 2.1, 0.24}}, 2},
    // mixed profile inland: 1.5 up to 7 m, 1.7 (z/10)^0.37 up to 50 m, 2.1 (z/10)^0.24 above
    {TerrainCategory::MixedInland, 0.0, {{7.0, 1.5, 0.0}, {50.0, 1.7, 0.37}, {kAbove, 2.1, 0.24}}, 3},
    // category III: 1.5 up to z_min = 8 m, 1.6 (z/10)^0.31 above
    {TerrainCategory::CatIII, 8.0, {{8.0, 1.5, 0.0}, {kAbove, 1.6, 0.31}}, 2},
    // category IV: 1.3 up to z_min = 16 m, 1.1 (z/10)^0.40 above
    {TerrainCategory::CatIV, 16.0, {{16.0, 1.3, 0.0}, {kAbove, 1.1, 0.40}}, 2},
    // North Sea islands (NA.B.3.3), whatever the wind zone: 1.1 kN/m² up to 2 m, 1.5 (z/10)^0.19 kN/m²
    // above
    {TerrainCategory::NorthSeaIslands, 0.0, {{2.0, 1.1, 0.0}, {kAbove, 1.5, 0.19}}, 2, true},
};

// EN 1991-1-4, Table 4.1: roughness length z_0 and minimum height z_min by terrain category 0..IV.
struct EuropeanCategory {
    TerrainCategory category;
    double z0;
    double zMin;
};
constexpr EuropeanCategory kEuropeanCategories[] = {
    {TerrainCategory::Cat0, 0.003, 1.0}, {TerrainCategory::CatI, 0.01, 1.0},
    {TerrainCategory::CatII, 0.05, 2.0}, {TerrainCategory::CatIII, 0.3, 5.0},
    {TerrainCategory::CatIV, 1.0, 10.0},
};

// The entry of a stored code's category in one of the tables above, null when the family does not
// know the code or the table lacks its category.
template <class T, int N>
const T* ByCategory(const T (&table)[N], TerrainFamily family, int code)
{
    const TerrainCode* entry = FindTerrainCode(family, code);
    if (!entry)
        return nullptr;
    for (const T& t : table)
        if (t.category == entry->category)
            return &t;
    return nullptr;
}

// The German annex and DIN 1055 share one list of codes.
const GermanProfile* GermanProfileOf(int terrainCode)
{
    return ByCategory(kGermanProfiles, TerrainFamily::Din1055, terrainCode);
}

template <class T, int N>
constexpr int CountOf(const T (&)[N])
{
    return N;
}

// The piece of a profile that height z falls into; each profile begins with a constant piece.
int PieceIndex(const GermanProfile& profile, double z)
{
    int i = 0;
    while (i + 1 < profile.count && z > profile.pieces[i].upTo)
        ++i;
    return i;
}

}  // namespace

int GroundSnowLoadGermany(int zoneCode, double altitude, double* sk)
{
    if (zoneCode < 0 || zoneCode >= CountOf(kGermanSnowZones))
        return QUANTO_BAD_ZONE;
    if (!std::isfinite(altitude))
        return QUANTO_BAD_NUMBER;
    const GermanSnowZone& zone = kGermanSnowZones[zoneCode];
    // DIN EN 1991-1-3/NA, Table NA.1: s_k = constant + factor·((A + 140) / 760)², not below the minimum.
    const double ratio = (SiteAltitude(altitude) + 140.0) / 760.0;
    const double base = std::max(zone.constant + zone.factor * ratio * ratio, zone.minimum);
    *sk = zone.increase * base;
    return QUANTO_OK;
}

int GroundSnowLoad(int snowZone, double altitude, int normEC, int normNAD, int snowClimate, double* sk)
{
    // DIN 1055 is German with either annex flag; DIN EN 1991 is German only with the German annex,
    // the same split the load dialog makes when it chooses its zone lists.
    const LoadStandard standard = LoadStandardOf(normEC);
    if (standard == LoadStandard::Din1055 ||
        (standard == LoadStandard::DinEn1991 && NationalAnnexOf(normNAD) == NationalAnnex::Germany))
        return GroundSnowLoadGermany(snowZone, altitude, sk);
    if (standard != LoadStandard::DinEn1991)
        return QUANTO_BAD_STANDARD;
    // Without the annex the zone codes 0..4 are the zone numbers 1..5 of the region's map.
    if (snowZone < 0 || snowZone > 4)
        return QUANTO_BAD_ZONE;
    return GroundSnowLoadEurope(snowClimate, snowZone + 1.0, altitude, sk);
}

int GroundSnowLoadEurope(int regionCode, double zoneNumber, double altitude, double* sk)
{
    if (regionCode < 0 || regionCode >= CountOf(kClimateRegions))
        return QUANTO_BAD_REGION;
    if (!std::isfinite(altitude) || !std::isfinite(zoneNumber))
        return QUANTO_BAD_NUMBER;
    if (zoneNumber < 1.0)
        return QUANTO_BAD_ZONE;
    // EN 1991-1-3 Annex C, Table C.1.
    const ClimateRegion& region = kClimateRegions[regionCode];
    const double a = SiteAltitude(altitude);
    const double atSeaLevel = region.a * zoneNumber + region.b;
    if (region.quadratic) {
        const double r = a / region.d;
        *sk = atSeaLevel * (1.0 + r * r);
    } else {
        *sk = atSeaLevel + a / region.d;
    }
    return QUANTO_OK;
}

double BasicVelocityOfZone(int windZoneCode)
{
    if (windZoneCode < 0 || windZoneCode >= CountOf(kBasicVelocity))
        return 0.0;
    return kBasicVelocity[windZoneCode];
}

int PeakPressureGermany(int windZoneCode, int terrainCode, double z, double c0, double* qp)
{
    if (windZoneCode < 0 || windZoneCode >= CountOf(kBasicPressure))
        return QUANTO_BAD_ZONE;
    const GermanProfile* found = GermanProfileOf(terrainCode);
    if (!found)
        return QUANTO_BAD_TERRAIN;
    if (!std::isfinite(z) || z < 0.0 || !std::isfinite(c0) || c0 <= 0.0)
        return QUANTO_BAD_NUMBER;
    const GermanProfile& profile = *found;
    const ProfilePiece& piece = profile.pieces[PieceIndex(profile, z)];
    const double shape = piece.exponent == 0.0 ? 1.0 : std::pow(z / 10.0, piece.exponent);
    // EN 1991-1-4, 4.3.3 and A.3: the orography factor raises the wind velocity, so the gust
    // pressure of the profile grows with c0² (kept on the safe side: the profile's turbulence part
    // is not reduced by c0 as Expression (4.7) would).
    *qp = piece.factor * shape * (profile.absolute ? 1.0 : kBasicPressure[windZoneCode]) * c0 * c0;
    return QUANTO_OK;
}

bool GermanSnowTermsOf(int zoneCode, GermanSnowTerms* terms)
{
    if (zoneCode < 0 || zoneCode >= CountOf(kGermanSnowZones))
        return false;
    const GermanSnowZone& z = kGermanSnowZones[zoneCode];
    *terms = {z.constant, z.factor, z.minimum, z.increase};
    return true;
}

bool GermanProfileBandOf(int windZoneCode, int terrainCode, double z, GermanProfileBand* band)
{
    const GermanProfile* found = GermanProfileOf(terrainCode);
    if (windZoneCode < 0 || windZoneCode >= CountOf(kBasicPressure) || !found || !std::isfinite(z))
        return false;
    const GermanProfile& profile = *found;
    const int i = PieceIndex(profile, z);
    band->qb0 = profile.absolute ? 0.0 : kBasicPressure[windZoneCode];
    band->zMin = profile.zMin;
    band->from = i == 0 ? 0.0 : profile.pieces[i - 1].upTo;
    band->upTo = profile.pieces[i].upTo;
    band->factor = profile.pieces[i].factor;
    band->exponent = profile.pieces[i].exponent;
    return true;
}

bool SimplifiedPressureGermany(int windZoneCode, int terrainCode, double h, SimplifiedPressure* out)
{
    // DIN EN 1991-1-4/NA, Table NA.B.3 (DIN 1055-4:2005, Table 2): rows by wind zone; columns
    // h ≤ 10 m, 10 m < h ≤ 18 m, 18 m < h ≤ 25 m. Wind zone 1 has no coast row (0).
    static constexpr double kInland[4][3] = {{0.50, 0.65, 0.75}, {0.65, 0.80, 0.90}, {0.80, 0.95, 1.10},
                                             {0.95, 1.15, 1.30}};
    static constexpr double kCoast[4][3] = {{0.0, 0.0, 0.0}, {0.85, 1.00, 1.10}, {1.05, 1.20, 1.30},
                                            {1.25, 1.40, 1.55}};
    static constexpr double kBands[] = {0.0, 10.0, 18.0, 25.0};
    // The North Sea islands have one value, for h <= 10 m only, whatever the wind zone (Table NA.B.3,
    // row "Inseln der Nordsee").
    static constexpr double kIslands = 1.40;
    if (windZoneCode < 0 || windZoneCode > 3 || !std::isfinite(h) || h < 0.0)
        return false;
    const TerrainCode* entry = FindTerrainCode(TerrainFamily::Din1055, terrainCode);
    if (entry && entry->category == TerrainCategory::NorthSeaIslands) {
        if (h > kBands[1])
            return false;
        *out = {kIslands, 0.0, kBands[1], false, true};
        return true;
    }
    if ((terrainCode != 1 && terrainCode != 3) || h > kBands[3])
        return false;
    int band = 0;
    while (h > kBands[band + 1])
        ++band;
    const bool coast = terrainCode == 1;
    const double qp = (coast ? kCoast : kInland)[windZoneCode][band];
    if (qp <= 0.0)
        return false;
    *out = {qp, kBands[band], kBands[band + 1], coast, false};
    return true;
}

double AltitudeFactorGermany(double siteAltitude)
{
    if (!std::isfinite(siteAltitude) || siteAltitude <= kAltitudeFactorFrom)
        return 1.0;
    // DIN EN 1991-1-4/NA, Annex NA.A (DIN 1055-4:2005, Annex A): (0,2 + H_s/1000).
    return 0.2 + siteAltitude / 1000.0;
}

int PeakPressureEurope(double vb, int terrainCode, double z, double c0, double* qp)
{
    const EuropeanCategory* found = ByCategory(kEuropeanCategories, TerrainFamily::EnRecommended, terrainCode);
    if (!found)
        return QUANTO_BAD_TERRAIN;
    if (!std::isfinite(vb) || vb < 0.0 || !std::isfinite(z) || z < 0.0 || !std::isfinite(c0) ||
        c0 <= 0.0)
        return QUANTO_BAD_NUMBER;
    const EuropeanCategory& cat = *found;
    // EN 1991-1-4, 4.3.2 (1): below z_min the values at z_min apply (also to I_v, 4.4 (1)).
    const double zEff = std::max(z, cat.zMin);
    const double logHeight = std::log(zEff / cat.z0);
    // EN 1991-1-4, 4.3.2, Expression (4.5): terrain factor k_r with z_0,II = 0.05 m.
    const double kr = 0.19 * std::pow(cat.z0 / 0.05, 0.07);
    // Expression (4.4): roughness factor; Expression (4.3): mean velocity.
    const double vm = kr * logHeight * c0 * vb;
    // Expression (4.7): turbulence intensity with the recommended k_I = 1.0.
    const double iv = 1.0 / (c0 * logHeight);
    // Expression (4.8) with the recommended air density ρ = 1.25 kg/m³ (4.5 (1), note 2); N/m² to kN/m².
    constexpr double kRho = 1.25;
    *qp = (1.0 + 7.0 * iv) * 0.5 * kRho * vm * vm / 1000.0;
    return QUANTO_OK;
}

}  // namespace quanto
