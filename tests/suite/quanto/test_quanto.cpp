// The snow and wind library as its callers see it: loaded by path with dlopen, both entries looked
// up by their C names, results checked against published values of the load standards, one table of
// cases worked by hand per clause; the comment above each test names the clause, the input the
// library refuses is tested last. The README of suite/pevacalc/core lists the tests by clause.
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "suite/quanto/quanto.h"
#include "suite/quanto/quanto_loads.h"
#include "suite/quanto/terrain_categories.h"

namespace {

constexpr int kDin1055 = 0;
constexpr int kDinEn = 1;
constexpr int kGlobal = 0;
constexpr int kGermany = 1;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Half a unit of the last digit given, so a value printed with `decimals` digits matches.
double Tolerance(int decimals) { return 0.5 * std::pow(10.0, -decimals) + 1e-12; }

class QuantoLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* suite = std::getenv("QOR_SUITE_DIR");
        ASSERT_NE(suite, nullptr) << "QOR_SUITE_DIR is not set";
        const std::string path = std::string(suite) + "/lib/libQuanto.so";
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        snow_ = reinterpret_cast<PEVA_CalcSchneelastSK_t>(dlsym(handle_, "PEVA_CalcSchneelastSK"));
        wind_ = reinterpret_cast<PEVA_CalcWindlastQ_t>(dlsym(handle_, "PEVA_CalcWindlastQ"));
    }
    static void TearDownTestSuite()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
        handle_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(snow_, nullptr) << "PEVA_CalcSchneelastSK not exported with C linkage";
        ASSERT_NE(wind_, nullptr) << "PEVA_CalcWindlastQ not exported with C linkage";
    }

    static double Snow(int zone, double altitude, int normEC, int normNAD, int region = 5)
    {
        double sk = -1.0;
        EXPECT_EQ(snow_(zone, altitude, normEC, normNAD, region, &sk), QUANTO_OK);
        return sk;
    }
    static double Wind(int zone, int terrain, double height, double co, int normEC, int normNAD)
    {
        double q = -1.0;
        EXPECT_EQ(wind_(zone, terrain, height, co, normEC, normNAD, &q), QUANTO_OK);
        return q;
    }

    static void* handle_;
    static PEVA_CalcSchneelastSK_t snow_;
    static PEVA_CalcWindlastQ_t wind_;
};

void* QuantoLibrary::handle_ = nullptr;
PEVA_CalcSchneelastSK_t QuantoLibrary::snow_ = nullptr;
PEVA_CalcWindlastQ_t QuantoLibrary::wind_ = nullptr;

// ---- snow ---------------------------------------------------------------------------------------

struct SnowCase {
    int zone;  // 0 zone 1, 1 zone 1a, 2 zone 2, 3 zone 2a, 4 zone 3
    double altitude;
    double expected;
    int decimals;
};

// DIN EN 1991-1-3/NA, NDP to 4.1(1), Table NA.1, and DIN 1055-5:2005, section 4: the spot values and
// the minimums below 200 m.
const SnowCase kGermanSnow[] = {
    {2, 500.0, 1.6045, 4}, {4, 1000.0, 6.8575, 4}, {2, 300.0, 0.8902, 4},
    {0, 0.0, 0.65, 2},     {0, 200.0, 0.65, 2},    {1, 0.0, 0.81, 2},
    {1, 200.0, 0.81, 2},   {2, 0.0, 0.85, 2},      {2, 200.0, 0.85, 2},
    {3, 0.0, 1.06, 2},     {3, 200.0, 1.06, 2},    {4, 0.0, 1.10, 2},
    {4, 200.0, 1.10, 2},
};

TEST_F(QuantoLibrary, GermanSnowZonesGiveTheReferenceValues)
{
    // DIN 1055 (with either annex flag) and DIN EN 1991 with the German annex share the formulas.
    const int standards[][2] = {{kDin1055, kGlobal}, {kDin1055, kGermany}, {kDinEn, kGermany}};
    for (const auto& std : standards) {
        for (const SnowCase& c : kGermanSnow) {
            SCOPED_TRACE(testing::Message() << "normEC " << std[0] << " normNAD " << std[1]
                                            << " zone " << c.zone << " A " << c.altitude);
            EXPECT_NEAR(Snow(c.zone, c.altitude, std[0], std[1]), c.expected, Tolerance(c.decimals));
        }
    }
    // Zones 1a and 2a are a quarter above their base zone, the minimum included.
    for (double a : {0.0, 450.0, 800.0, 1400.0}) {
        SCOPED_TRACE(a);
        EXPECT_NEAR(Snow(1, a, kDinEn, kGermany), 1.25 * Snow(0, a, kDinEn, kGermany), 1e-12);
        EXPECT_NEAR(Snow(3, a, kDinEn, kGermany), 1.25 * Snow(2, a, kDinEn, kGermany), 1e-12);
    }
}

struct RegionCase {
    int region;  // climate region code
    int zone;    // zone code 0..4 = Z 1..5
    double altitude;
    double expected;
};

// EN 1991-1-3 Annex C, Table C.1, one point per region, worked by hand from the table.
const RegionCase kEuropeanSnow[] = {
    {0, 2, 1000.0, 5.5861},  // Alpine, Z 3
    {1, 1, 400.0, 1.8102},   // Central East, Z 2
    {2, 1, 1200.0, 2.1971},  // Greece, Z 2
    {3, 3, 800.0, 2.2150},   // Iberian Peninsula, Z 4
    {4, 2, 600.0, 3.5493},   // Mediterranean, Z 3
    {5, 1, 300.0, 0.5566},   // Central West, Z 2
    {6, 2, 250.0, 3.4890},   // Sweden, Finland, Z 3
    {7, 0, 200.0, 0.4392},   // UK, Republic of Ireland, Z 1
};

TEST_F(QuantoLibrary, EuropeanClimateRegionsWithoutTheAnnex)
{
    for (const RegionCase& c : kEuropeanSnow) {
        SCOPED_TRACE(testing::Message() << "region " << c.region);
        EXPECT_NEAR(Snow(c.zone, c.altitude, kDinEn, kGlobal, c.region), c.expected, Tolerance(4));
        // Any annex flag but the German one counts as no annex.
        EXPECT_NEAR(Snow(c.zone, c.altitude, kDinEn, 7, c.region), c.expected, Tolerance(4));
    }
}

// No clause: the altitude formulas start at sea level, and a site below it takes the sea-level value.
TEST_F(QuantoLibrary, SiteBelowSeaLevelTakesTheSeaLevelValue)
{
    EXPECT_DOUBLE_EQ(Snow(4, -3.5, kDinEn, kGermany), Snow(4, 0.0, kDinEn, kGermany));
    for (int region = 0; region < 8; ++region)
        EXPECT_DOUBLE_EQ(Snow(2, -10.0, kDinEn, kGlobal, region),
                         Snow(2, 0.0, kDinEn, kGlobal, region))
            << "region " << region;
}

// ---- wind ---------------------------------------------------------------------------------------

struct WindCase {
    int zone;     // 0..3 = wind zones 1..4
    int terrain;  // 0 I, 1 mixed coast, 2 II, 3 mixed inland, 4 III, 5 IV
    double height;
    double expected;
    int decimals;
};

// DIN EN 1991-1-4/NA, Annex NA.A (q_b,0 by wind zone, Table NA.A.1) and Annex NA.B (NA.B.2, Table
// NA.B.2, the categories; NA.B.3, the mixed profiles); DIN 1055-4:2005, Annexes A and B: the two spot
// values, then one point per profile piece worked by hand from the profile formulas.
const WindCase kGermanWind[] = {
    {1, 3, 10.0, 0.663, 3},    // WZ2 inland at 10 m
    {3, 1, 10.0, 1.288, 3},    // WZ4 coast at 10 m
    {0, 0, 20.0, 0.9491, 4},   // category I
    {0, 0, 1.0, 0.608, 3},     // category I below z_min 2 m: the table's 1.9 q_b,0, not the formula's 0.6128
    {1, 2, 3.0, 0.663, 3},     // category II below z_min 4 m: 1.7 q_b,0 (the formula at 4 m: 0.6574)
    {2, 4, 6.0, 0.705, 3},     // category III below z_min 8 m: 1.5 q_b,0
    {3, 5, 10.0, 0.728, 3},    // category IV below z_min 16 m: 1.3 q_b,0
    {1, 2, 4.0, 0.663, 3},     // category II at z_min itself: still the constant
    {1, 2, 30.0, 1.0661, 4},   // category II
    {2, 4, 40.0, 1.1557, 4},   // category III
    {3, 5, 60.0, 1.2614, 4},   // category IV
    {2, 3, 5.0, 0.705, 3},     // inland, constant part 1.5 q_b,0
    {2, 3, 30.0, 1.1997, 4},   // inland, middle part
    {2, 3, 80.0, 1.6258, 4},   // inland, upper part
    {3, 1, 3.0, 1.008, 3},     // coast, constant part 1.8 q_b,0
    {3, 1, 30.0, 1.7328, 4},   // coast, middle part
    {3, 1, 100.0, 2.2551, 4},  // coast, upper part
};

TEST_F(QuantoLibrary, GermanWindProfilesGiveTheReferenceValues)
{
    const int standards[][2] = {{kDin1055, kGlobal}, {kDinEn, kGermany}};
    for (const auto& std : standards) {
        for (const WindCase& c : kGermanWind) {
            SCOPED_TRACE(testing::Message() << "normEC " << std[0] << " zone " << c.zone
                                            << " terrain " << c.terrain << " z " << c.height);
            EXPECT_NEAR(Wind(c.zone, c.terrain, c.height, 1.0, std[0], std[1]), c.expected,
                        Tolerance(c.decimals));
        }
    }
}

// EN 1991-1-4, 4.3.3 and Annex A.3: the orography factor c0 raises the mean velocity (expression (4.3))
// and lowers the turbulence intensity (expression (4.7)); the German profiles take it as c0² (the
// profile's turbulence part kept on the safe side; no clause).
TEST_F(QuantoLibrary, OrographyFactor)
{
    const double flat = Wind(1, 3, 12.0, 1.0, kDinEn, kGermany);
    // German annex: the factor scales the velocity, so the pressure by c0².
    EXPECT_NEAR(Wind(1, 3, 12.0, 1.2, kDinEn, kGermany), 1.44 * flat, 1e-12);
    // A document without the value reads it as 0: flat terrain.
    EXPECT_DOUBLE_EQ(Wind(1, 3, 12.0, 0.0, kDinEn, kGermany), flat);
    // DIN 1055 does not show the factor, so a leftover value has no effect.
    EXPECT_DOUBLE_EQ(Wind(1, 3, 12.0, 1.2, kDin1055, kGlobal), flat);
    // EN 1991-1-4 (4.3)/(4.7): c0 raises v_m and lowers I_v; v_b 26, III, 8 m, c0 1.1 by hand.
    double qp = 0.0;
    ASSERT_EQ(quanto::PeakPressureEurope(26.0, 3, 8.0, 1.1, &qp), QUANTO_OK);
    EXPECT_NEAR(qp, 0.7512, Tolerance(4));
    EXPECT_DOUBLE_EQ(Wind(2, 1, 20.0, 0.0, kDinEn, kGlobal), Wind(2, 1, 20.0, 1.0, kDinEn, kGlobal));
}

// DIN EN 1991-1-4/NA, NA.B.2 and NA.B.3, and EN 1991-1-4, Table 4.1 (z_min): the pieces of each profile
// join at their break heights, within 1 %; the constants Table NA.B.2 sets below the categories' z_min
// lie up to 2.1 % off the formula there (IV: 1.3 against 1.1 · 1.6^0.40 = 1.3275).
TEST_F(QuantoLibrary, WindProfilesJoinAtTheirBreakHeights)
{
    struct Break {
        int terrain;
        double height;
        int normNAD;
        double within = 0.01;
    };
    const Break breaks[] = {
        {0, 2.0, kGermany}, {1, 4.0, kGermany}, {1, 50.0, kGermany}, {2, 4.0, kGermany},
        {3, 7.0, kGermany}, {3, 50.0, kGermany}, {4, 8.0, kGermany}, {5, 16.0, kGermany, 0.022},
        {0, 1.0, kGlobal},  {1, 1.0, kGlobal},   {2, 2.0, kGlobal},  {3, 5.0, kGlobal},
        {4, 10.0, kGlobal},
    };
    for (int zone = 0; zone < 4; ++zone) {
        for (const Break& b : breaks) {
            SCOPED_TRACE(testing::Message() << "zone " << zone << " terrain " << b.terrain
                                            << " z " << b.height << " annex " << b.normNAD);
            const double below = Wind(zone, b.terrain, b.height, 1.0, kDinEn, b.normNAD);
            const double above = Wind(zone, b.terrain, b.height * (1.0 + 1e-9), 1.0, kDinEn, b.normNAD);
            EXPECT_NEAR(above / below, 1.0, b.within);
        }
    }
}

// ---- terrain codes ------------------------------------------------------------------------------

// DIN EN 1991-1-4/NA, Annex NA.B, and EN 1991-1-4, Table 4.1: every stored code of every family, its
// category, its text, and the gust pressure the library gives for it, wind zone 2 at 10 m, by hand
// from the category's profile.
// German annex (NA.B.2, NA.B.3), q_b,0 = 0.39 kN/m², z/10 = 1: I 2.6·0.39 = 1.014; coast (4 < z ≤ 50)
// 2.3·0.39 = 0.897; II 2.1·0.39 = 0.819; inland (7 < z ≤ 50) 1.7·0.39 = 0.663; III 1.6·0.39 = 0.624;
// IV below z_min 16 m: the table's 1.3·0.39 = 0.507.
// Without the annex, v_b = 25 m/s: see EuropeanPeakPressureByHand below (0 1.1658, I 1.0814,
// II 0.9189, III 0.6677, IV 0.4594).
TEST_F(QuantoLibrary, EveryTerrainCodeMeansOneCategoryPerFamily)
{
    using quanto::TerrainCategory;
    using quanto::TerrainFamily;
    struct Case {
        TerrainFamily family;
        int code;
        TerrainCategory category;
        const char* label;
        double q10;
    } cases[] = {
        {TerrainFamily::Din1055, 0, TerrainCategory::CatI, "Geländekategorie I", 1.014},
        {TerrainFamily::Din1055, 1, TerrainCategory::MixedCoast, "Mischprofil Küste", 0.897},
        {TerrainFamily::Din1055, 2, TerrainCategory::CatII, "Geländekategorie II", 0.819},
        {TerrainFamily::Din1055, 3, TerrainCategory::MixedInland, "Mischprofil Binnenland", 0.663},
        {TerrainFamily::Din1055, 4, TerrainCategory::CatIII, "Geländekategorie III", 0.624},
        {TerrainFamily::Din1055, 5, TerrainCategory::CatIV, "Geländekategorie IV", 0.507},
        {TerrainFamily::Din1055, 6, TerrainCategory::NorthSeaIslands, "Nordseeinseln", 1.5},
        {TerrainFamily::EnGermanAnnex, 0, TerrainCategory::CatI, "Geländekategorie I", 1.014},
        {TerrainFamily::EnGermanAnnex, 1, TerrainCategory::MixedCoast, "Mischprofil Küste", 0.897},
        {TerrainFamily::EnGermanAnnex, 2, TerrainCategory::CatII, "Geländekategorie II", 0.819},
        {TerrainFamily::EnGermanAnnex, 3, TerrainCategory::MixedInland, "Mischprofil Binnenland", 0.663},
        {TerrainFamily::EnGermanAnnex, 4, TerrainCategory::CatIII, "Geländekategorie III", 0.624},
        {TerrainFamily::EnGermanAnnex, 5, TerrainCategory::CatIV, "Geländekategorie IV", 0.507},
        {TerrainFamily::EnGermanAnnex, 6, TerrainCategory::NorthSeaIslands, "Nordseeinseln", 1.5},
        {TerrainFamily::EnRecommended, 0, TerrainCategory::Cat0, "Geländekategorie 0", 1.1658},
        {TerrainFamily::EnRecommended, 1, TerrainCategory::CatI, "Geländekategorie I", 1.0814},
        {TerrainFamily::EnRecommended, 2, TerrainCategory::CatII, "Geländekategorie II", 0.9189},
        {TerrainFamily::EnRecommended, 3, TerrainCategory::CatIII, "Geländekategorie III", 0.6677},
        {TerrainFamily::EnRecommended, 4, TerrainCategory::CatIV, "Geländekategorie IV", 0.4594},
    };
    const struct {
        TerrainFamily family;
        int normEC, normNAD;
    } flags[] = {{TerrainFamily::Din1055, kDin1055, kGlobal},
                 {TerrainFamily::Din1055, kDin1055, kGermany},
                 {TerrainFamily::EnGermanAnnex, kDinEn, kGermany},
                 {TerrainFamily::EnRecommended, kDinEn, kGlobal}};
    for (const auto& f : flags)
        EXPECT_EQ(quanto::TerrainFamilyOf(f.normEC, f.normNAD), f.family) << f.normEC << " " << f.normNAD;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << quanto::TerrainFamilyName(c.family) << ", code " << c.code);
        const quanto::TerrainCode* t = quanto::FindTerrainCode(c.family, c.code);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->category, c.category);
        EXPECT_STREQ(t->label, c.label);
        EXPECT_EQ(quanto::CodeOfCategory(c.family, c.category), c.code);
        for (const auto& f : flags) {
            if (f.family == c.family) {
                EXPECT_NEAR(Wind(1, c.code, 10.0, 1.0, f.normEC, f.normNAD), c.q10, Tolerance(4));
            }
        }
    }
    // The lists hold exactly these codes, as 0..n-1 in the order of the dialog's list.
    for (TerrainFamily family : {TerrainFamily::Din1055, TerrainFamily::EnGermanAnnex, TerrainFamily::EnRecommended}) {
        const auto codes = quanto::TerrainCodes(family);
        EXPECT_EQ(codes.size(), family == TerrainFamily::EnRecommended ? 5u : 7u);
        for (size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(codes[i].code, static_cast<int>(i));
        EXPECT_EQ(quanto::FindTerrainCode(family, static_cast<int>(codes.size())), nullptr);
        EXPECT_EQ(quanto::FindTerrainCode(family, -1), nullptr);
    }
}

// No clause: a change of standard or annex carries the category, not the number; a category the new
// list lacks becomes its neighbour of the greater gust pressure, to be confirmed.
TEST_F(QuantoLibrary, TerrainCodesCarryOverByTheirMeaning)
{
    using quanto::TerrainFamily;
    const TerrainFamily de = TerrainFamily::EnGermanAnnex, en = TerrainFamily::EnRecommended,
                        din = TerrainFamily::Din1055;
    struct Case {
        TerrainFamily from;
        int code;
        TerrainFamily to;
        int carried;
        bool confirm;
    } cases[] = {
        {de, 0, en, 1, false},  // I
        {de, 1, en, 1, true},   // coast (I/II) -> I
        {de, 6, en, 0, true},   // North Sea islands -> 0, the open sea
        {de, 2, en, 2, false},  // II
        {de, 3, en, 2, true},   // inland (II/III) -> II
        {de, 4, en, 3, false},  // III stays III
        {de, 5, en, 4, false},  // IV
        {en, 0, de, 0, true},   // 0 -> I
        {en, 1, de, 0, false},
        {en, 2, de, 2, false},
        {en, 3, de, 4, false},  // III stays III
        {en, 4, de, 5, false},
        {en, 3, din, 4, false},
        {din, 3, de, 3, false},  // the German lists are one
        {en, 7, de, 7, false},   // unknown: kept, for the check to name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << quanto::TerrainFamilyName(c.from) << " " << c.code << " -> "
                                        << quanto::TerrainFamilyName(c.to));
        const quanto::CarriedTerrain r = quanto::CarryTerrainCode(c.from, c.code, c.to);
        EXPECT_EQ(r.code, c.carried);
        EXPECT_EQ(r.confirm, c.confirm);
    }
}

// EN 1991-1-4, 4.2 to 4.5 with Table 4.1, the recommended procedure without an annex. The worked
// example: v_b = 26 m/s, category III, z = 8 m gives q_p ≈ 0.66 kN/m². Then q_p for the categories 0
// to IV at 5, 10 and 50 m, wind zone 2 (v_b = 25 m/s; 4.2(2) expression (4.1) with c_dir = c_season =
// 1.0), by hand after EN 1991-1-4: z_0 and z_min from Table 4.1; k_r = 0.19 (z_0/0.05)^0.07 (4.5);
// c_r = k_r ln(max(z, z_min)/z_0) (4.4); v_m = c_r v_b (4.3, c_0 = 1); I_v = 1/ln(max(z, z_min)/z_0)
// (4.7, k_I = 1); q_p = (1 + 7 I_v) ½ ρ v_m², ρ = 1.25 kg/m³ (4.8).
//   0   (z_0 0.003, z_min 1):  k_r 0.15599; ln 7.4186 / 8.1117 / 9.7212; v_m 28.939 / 31.643 / 37.921;
//        I_v 0.13480 / 0.12328 / 0.10287; q_p 1.0173 / 1.1658 / 1.5459
//   I   (0.01, 1):   k_r 0.16979; ln 6.2146 / 6.9078 / 8.5172; v_m 26.374 / 29.316 / 36.146;
//        I_v 0.16091 / 0.14476 / 0.11741; q_p 0.9244 / 1.0814 / 1.4877
//   II  (0.05, 2):   k_r 0.19;    ln 4.6052 / 5.2983 / 6.9078; v_m 21.875 / 25.167 / 32.812;
//        I_v 0.21714 / 0.18874 / 0.14476; q_p 0.7536 / 0.9189 / 1.3548
//   III (0.3, 5):    k_r 0.21543; ln 2.8134 / 3.5066 / 5.1160; v_m 15.149 / 18.882 / 27.548;
//        I_v 0.35544 / 0.28518 / 0.19547; q_p 0.5003 / 0.6677 / 1.1233
//   IV  (1.0, 10):   k_r 0.23435; ln 2.3026 (5 m below z_min) / 2.3026 / 3.9120; v_m 13.489 / 13.489 /
//        22.917; I_v 0.43429 / 0.43429 / 0.25562; q_p 0.4594 / 0.4594 / 0.9156
TEST_F(QuantoLibrary, EuropeanPeakPressureByHand)
{
    const double expected[5][3] = {{1.0173, 1.1658, 1.5459},
                                   {0.9244, 1.0814, 1.4877},
                                   {0.7536, 0.9189, 1.3548},
                                   {0.5003, 0.6677, 1.1233},
                                   {0.4594, 0.4594, 0.9156}};
    double qp = 0.0;
    ASSERT_EQ(quanto::PeakPressureEurope(26.0, 3, 8.0, 1.0, &qp), QUANTO_OK);
    EXPECT_NEAR(qp, 0.66, Tolerance(2));
    // Through the entry, wind zone 2 is v_b = 25 m/s; category II at 10 m: c_e(10) ≈ 2.35.
    EXPECT_NEAR(Wind(1, 2, 10.0, 1.0, kDinEn, kGlobal), 0.9189, Tolerance(4));
    // Below z_min the value at z_min applies (category IV: 10 m).
    EXPECT_DOUBLE_EQ(Wind(0, 4, 3.0, 1.0, kDinEn, kGlobal), Wind(0, 4, 10.0, 1.0, kDinEn, kGlobal));

    const double heights[3] = {5.0, 10.0, 50.0};
    using C = quanto::TerrainCategory;
    const C categories[5] = {C::Cat0, C::CatI, C::CatII, C::CatIII, C::CatIV};
    for (int category = 0; category < 5; ++category) {
        const auto code = quanto::CodeOfCategory(quanto::TerrainFamily::EnRecommended, categories[category]);
        ASSERT_TRUE(code);
        for (int h = 0; h < 3; ++h)
            EXPECT_NEAR(Wind(1, *code, heights[h], 1.0, kDinEn, kGlobal), expected[category][h], Tolerance(4))
                << "category " << category << " z " << heights[h];
    }
}

// ---- refused input ------------------------------------------------------------------------------

TEST_F(QuantoLibrary, RefusedSnowInputLeavesZero)
{
    struct Bad {
        int zone;
        double altitude;
        int normEC;
        int normNAD;
        int region;
        int status;
    };
    const Bad cases[] = {
        {5, 100.0, kDinEn, kGermany, 5, QUANTO_BAD_ZONE},
        {-1, 100.0, kDin1055, kGlobal, 5, QUANTO_BAD_ZONE},
        {5, 100.0, kDinEn, kGlobal, 5, QUANTO_BAD_ZONE},
        {0, 100.0, 2, kGermany, 5, QUANTO_BAD_STANDARD},
        {0, 100.0, -1, kGermany, 5, QUANTO_BAD_STANDARD},
        {0, kNaN, kDinEn, kGermany, 5, QUANTO_BAD_NUMBER},
        {0, kInf, kDin1055, kGlobal, 5, QUANTO_BAD_NUMBER},
        {0, kNaN, kDinEn, kGlobal, 5, QUANTO_BAD_NUMBER},
        {0, 100.0, kDinEn, kGlobal, -1, QUANTO_BAD_REGION},  // dialog closed without a region
        {0, 100.0, kDinEn, kGlobal, 8, QUANTO_BAD_REGION},   // Norway: a map, no formula
        {0, 100.0, kDinEn, kGlobal, 11, QUANTO_BAD_REGION},  // Poland
        {0, 100.0, kDinEn, kGlobal, 12, QUANTO_BAD_REGION},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << " A " << c.altitude << " normEC "
                                        << c.normEC << " region " << c.region);
        double sk = 42.0;
        EXPECT_EQ(snow_(c.zone, c.altitude, c.normEC, c.normNAD, c.region, &sk), c.status);
        EXPECT_EQ(sk, 0.0);
    }
    EXPECT_EQ(snow_(0, 100.0, kDinEn, kGermany, 5, nullptr), QUANTO_NO_RESULT);
}

TEST_F(QuantoLibrary, RefusedWindInputLeavesZero)
{
    struct Bad {
        int zone;
        int terrain;
        double height;
        double co;
        int normEC;
        int normNAD;
        int status;
    };
    const Bad cases[] = {
        {4, 2, 10.0, 1.0, kDinEn, kGermany, QUANTO_BAD_ZONE},
        {-1, 2, 10.0, 1.0, kDin1055, kGlobal, QUANTO_BAD_ZONE},
        {4, 2, 10.0, 1.0, kDinEn, kGlobal, QUANTO_BAD_ZONE},
        {0, 7, 10.0, 1.0, kDinEn, kGermany, QUANTO_BAD_TERRAIN},
        {0, -1, 10.0, 1.0, kDin1055, kGlobal, QUANTO_BAD_TERRAIN},
        {0, 5, 10.0, 1.0, kDinEn, kGlobal, QUANTO_BAD_TERRAIN},  // no category V without the annex
        {0, 2, 10.0, 1.0, 3, kGermany, QUANTO_BAD_STANDARD},
        {0, 2, -1.0, 1.0, kDinEn, kGermany, QUANTO_BAD_NUMBER},
        {0, 2, -1.0, 1.0, kDinEn, kGlobal, QUANTO_BAD_NUMBER},
        {0, 2, kNaN, 1.0, kDin1055, kGlobal, QUANTO_BAD_NUMBER},
        {0, 2, kInf, 1.0, kDinEn, kGlobal, QUANTO_BAD_NUMBER},
        {0, 2, 10.0, kNaN, kDinEn, kGermany, QUANTO_BAD_NUMBER},
        {0, 2, 10.0, kNaN, kDinEn, kGlobal, QUANTO_BAD_NUMBER},
        {0, 2, 10.0, -1.2, kDinEn, kGlobal, QUANTO_BAD_NUMBER},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << " terrain " << c.terrain << " z "
                                        << c.height << " co " << c.co << " normEC " << c.normEC
                                        << " normNAD " << c.normNAD);
        double q = 42.0;
        EXPECT_EQ(wind_(c.zone, c.terrain, c.height, c.co, c.normEC, c.normNAD, &q), c.status);
        EXPECT_EQ(q, 0.0);
    }
    EXPECT_EQ(wind_(0, 2, 10.0, 1.0, kDinEn, kGermany, nullptr), QUANTO_NO_RESULT);
    // A building of height 0 is the ground value, not an error.
    EXPECT_GT(Wind(0, 2, 0.0, 1.0, kDinEn, kGermany), 0.0);
}

// The North Sea islands (DIN EN 1991-1-4/NA, NA.B.3.3; the same profile in DIN 1055-4:2005): 1,1 kN/m²
// up to 2 m, 1,5 (z/10)^0,19 kN/m² above, whatever the wind zone; the simplified value 1,40 kN/m²
// for h <= 10 m only (Table NA.B.3).
// DIN EN 1991-1-4/NA, Table NA.B.3 (kN/m²), read from the table: every wind zone, inland (mixed inland
// profile) and coast (mixed coast profile), at 10, 18 and 25 m and just above each, where the next
// band or no simplified value at all applies.
TEST_F(QuantoLibrary, SimplifiedPressuresOnBothSidesOfEveryBand)
{
    const struct {
        int zone;
        double inland[3], coast[3];  // h ≤ 10, 10 < h ≤ 18, 18 < h ≤ 25; zone 1 has no coast row
    } table[] = {{1, {0.50, 0.65, 0.75}, {0, 0, 0}},
                 {2, {0.65, 0.80, 0.90}, {0.85, 1.00, 1.10}},
                 {3, {0.80, 0.95, 1.10}, {1.05, 1.20, 1.30}},
                 {4, {0.95, 1.15, 1.30}, {1.25, 1.40, 1.55}}};
    const struct {
        double h;
        int band;  // -1: above 25 m, no simplified value
    } heights[] = {{10.0, 0}, {10.001, 1}, {18.0, 1}, {18.001, 2}, {25.0, 2}, {25.001, -1}};
    for (const auto& row : table)
        for (const auto& [terrain, values] : {std::pair{3, row.inland}, std::pair{1, row.coast}})
            for (const auto& at : heights) {
                SCOPED_TRACE(testing::Message() << "zone " << row.zone << " terrain " << terrain << " h " << at.h);
                quanto::SimplifiedPressure s;
                const bool given = quanto::SimplifiedPressureGermany(row.zone - 1, terrain, at.h, &s);
                if (at.band < 0 || values[at.band] == 0) {
                    EXPECT_FALSE(given);
                    continue;
                }
                ASSERT_TRUE(given);
                EXPECT_DOUBLE_EQ(s.qp, values[at.band]);
                EXPECT_EQ(s.coast, terrain == 1);
            }
}

TEST_F(QuantoLibrary, NorthSeaIslandsHaveTheirOwnValues)
{
    const struct {
        double z, q;
    } profile[] = {{1.0, 1.1}, {2.0, 1.1}, {10.0, 1.5}, {20.0, 1.5 * std::pow(2.0, 0.19)}, {50.0, 1.5 * std::pow(5.0, 0.19)}};
    for (const auto& p : profile)
        for (int zone = 0; zone < 4; ++zone)
            for (int normEC : {kDin1055, kDinEn}) {
                SCOPED_TRACE(testing::Message() << "z " << p.z << " zone " << zone << " normEC " << normEC);
                EXPECT_NEAR(Wind(zone, 6, p.z, 1.0, normEC, kGermany), p.q, 1e-9);
            }
    // 1,5 · 0,2^0,19 = 1,105: the two pieces join at 2 m within half a percent.
    EXPECT_NEAR(1.5 * std::pow(0.2, 0.19), 1.1, 0.006);
    quanto::SimplifiedPressure s;
    ASSERT_TRUE(quanto::SimplifiedPressureGermany(3, 6, 10.0, &s));
    EXPECT_DOUBLE_EQ(s.qp, 1.40);
    EXPECT_TRUE(s.northSeaIslands);
    EXPECT_FALSE(s.coast);
    EXPECT_EQ(s.upTo, 10.0);
    EXPECT_FALSE(quanto::SimplifiedPressureGermany(3, 6, 10.5, &s));
    quanto::GermanProfileBand band;
    ASSERT_TRUE(quanto::GermanProfileBandOf(3, 6, 12.0, &band));
    EXPECT_EQ(band.qb0, 0.0);
    EXPECT_EQ(band.factor, 1.5);
    EXPECT_EQ(band.exponent, 0.19);
}

}  // namespace
