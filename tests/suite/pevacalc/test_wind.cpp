// External pressure coefficients and zones, one table of cases worked by hand per clause of
// EN 1991-1-4 section 7 (Tables 7.1 to 7.4b, with Table NA.1 of the German annex) and the flat-roof
// values of the reference; zone layouts checked by covering each surface exactly. The comment above
// each test names the clause; the input the formulas refuse is tested last. The core's README lists
// the tests by clause.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "suite/pevacalc/core/wind.h"

using namespace pevacalc;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const ZoneCp& Zone(const std::vector<ZoneCp>& zones, const std::string& name)
{
    for (const ZoneCp& z : zones)
        if (z.zone == name)
            return z;
    ADD_FAILURE() << "no zone " << name;
    return zones.front();
}

WindAction Action(double qp, double area = 10.0)
{
    WindAction a;
    a.qp = qp;
    a.loadedArea = area;
    return a;
}

const WindPressureSet* Set(const WindDirection& d, const std::string& desc)
{
    for (const WindPressureSet& s : d.sets)
        if (s.desc == desc)
            return &s;
    return nullptr;
}

// The areas of one set tile the surface [0, X] × [0, Y] without overlap.
void ExpectTiles(const WindPressureSet& set, double X, double Y, const std::string& what)
{
    double sum = 0;
    for (const WindArea& a : set.areas) {
        EXPECT_GE(a.xa, -1e-9) << what;
        EXPECT_GE(a.ya, -1e-9) << what;
        EXPECT_LE(a.xe, X + 1e-9) << what;
        EXPECT_LE(a.ye, Y + 1e-9) << what;
        EXPECT_GT(a.xe, a.xa) << what;
        EXPECT_GT(a.ye, a.ya) << what;
        sum += (a.xe - a.xa) * (a.ye - a.ya);
    }
    EXPECT_NEAR(sum, X * Y, 1e-9 * X * Y) << what << " " << set.desc;
}

}  // namespace

// EN 1991-1-4, 7.2.1(1), Figure 7.2: c_pe,1 up to 1 m², c_pe,10 from 10 m², c_pe,1 − (c_pe,1 − c_pe,10)·log10 A
// between; c_pe,10 = −1.2, c_pe,1 = −2.0.
TEST(Wind, LoadedAreaInterpolation)
{
    const CpPair cp{-1.2, -2.0};
    struct Case {
        double area, cpe;
    } cases[] = {{0.5, -2.0}, {1.0, -2.0}, {10.0, -1.2}, {50.0, -1.2}, {5.0, -2.0 + 0.8 * std::log10(5.0)}};
    for (const Case& c : cases)
        EXPECT_NEAR(CpeForArea(cp, c.area), c.cpe, 1e-12) << c.area;
}

// EN 1991-1-4, 7.2.3, Table 7.2: sharp eaves, parapets (linear in h_p/h, the last row beyond it),
// curved and mansard eaves (none below 30°); zone I ±0.2 throughout.
TEST(Wind, FlatRoofTablesOfTheReference)
{
    struct Case {
        FlatEaves eaves;
        double parameter;
        double F10, F1, G10, G1, H10, H1;
    } cases[] = {
        {FlatEaves::Sharp, 0, -1.8, -2.5, -1.2, -2.0, -0.7, -1.2},
        {FlatEaves::Parapet, 0.025, -1.6, -2.2, -1.1, -1.8, -0.7, -1.2},
        {FlatEaves::Parapet, 0.05, -1.4, -2.0, -0.9, -1.6, -0.7, -1.2},
        {FlatEaves::Parapet, 0.10, -1.2, -1.8, -0.8, -1.4, -0.7, -1.2},
        {FlatEaves::Parapet, 0.0375, -1.5, -2.1, -1.0, -1.7, -0.7, -1.2},  // linear in h_p/h
        {FlatEaves::Parapet, 0.30, -1.2, -1.8, -0.8, -1.4, -0.7, -1.2},    // beyond the table
        {FlatEaves::Curved, 0.10, -0.7, -1.2, -0.8, -1.4, -0.3, -0.3},
        {FlatEaves::Mansard, 45, -1.2, -1.8, -1.3, -1.9, -0.4, -0.4},
    };
    for (const Case& c : cases) {
        auto z = FlatRoofCoefficients(c.eaves, c.parameter);
        ASSERT_TRUE(z) << z.message();
        const double want[3][2] = {{c.F10, c.F1}, {c.G10, c.G1}, {c.H10, c.H1}};
        const char* names[3] = {"F", "G", "H"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Zone(z.value(), names[i]).low.cpe10, want[i][0], 1e-12) << names[i] << " " << c.parameter;
            EXPECT_NEAR(Zone(z.value(), names[i]).low.cpe1, want[i][1], 1e-12) << names[i] << " " << c.parameter;
        }
        EXPECT_DOUBLE_EQ(Zone(z.value(), "I").high.cpe10, 0.2);
        EXPECT_DOUBLE_EQ(Zone(z.value(), "I").low.cpe10, -0.2);
    }
    auto shallow = FlatRoofCoefficients(FlatEaves::Mansard, 20);
    EXPECT_FALSE(shallow);
    EXPECT_NE(shallow.message().find("30°"), std::string::npos) << shallow.message();
}

// Zone I of flat roofs under each standard, each eaves form and both loaded areas: +0.2 and −0.2 of
// EN 1991-1-4, Table 7.2, both as load cases ("Druck" and "Sog"). No public source for the German
// annex's flat-roof values could be read, so the German annex and DIN 1055-4 take Table 7.2's (item 15
// of the README); Table 7.2 has no h/d, so the building's slenderness does not enter. Roofs pitched
// below 5° count as flat (7.2.3(1)) and take the same zone I.
TEST(Wind, FlatRoofZoneIByStandardAndEaves)
{
    // h_p/h for parapets, r/h for curved eaves, α for mansard eaves: below, within and beyond the rows.
    struct Eaves {
        FlatEaves form;
        double parameter;
    } eaves[] = {
        {FlatEaves::Sharp, 0},      {FlatEaves::Parapet, 0.01}, {FlatEaves::Parapet, 0.04}, {FlatEaves::Parapet, 0.15},
        {FlatEaves::Curved, 0.05},  {FlatEaves::Curved, 0.3},   {FlatEaves::Mansard, 30},   {FlatEaves::Mansard, 75},
    };
    // Where e/2 reaches beyond the roof there is no zone I, and "Sog" and "Druck" come out as one set.
    const auto zoneI = [](const std::vector<WindDirection>& dirs, const std::string& what) {
        int found = 0;
        for (const WindDirection& d : dirs) {
            const WindPressureSet* sog = Set(d, "Sog");
            const WindPressureSet* druck = Set(d, "Druck");
            const bool hasI = std::any_of(d.sets.front().areas.begin(), d.sets.front().areas.end(),
                                          [](const WindArea& a) { return a.zone == "I"; });
            if (!hasI)
                continue;
            ASSERT_TRUE(sog && druck) << what << " " << d.desc;
            for (const auto& [set, cp] : {std::pair{sog, -0.2}, std::pair{druck, 0.2}})
                for (const WindArea& a : set->areas)
                    if (a.zone == "I") {
                        ++found;
                        EXPECT_DOUBLE_EQ(a.cp, cp) << what << " " << d.desc << " " << set->desc;
                        EXPECT_NEAR(a.w, cp * 0.8, 1e-12) << what;
                    }
        }
        EXPECT_GT(found, 0) << what;
    };
    for (Standard standard : {Standard::EnRecommended, Standard::EnGermanAnnex, Standard::Din1055})
        for (double area : {10.0, 1.0}) {
            WindAction action = Action(0.8, area);
            action.standard = standard;
            const std::string family = std::to_string(static_cast<int>(standard)) + ", A = " + std::to_string(area);
            for (const Eaves& e : eaves) {
                FlatRoofGeometry roof;
                roof.length = 30;
                roof.width = 12;
                // Squat and slender buildings alike: h/d 0.25 and 1.5 (zone I across the wind only).
                for (double height : {3.0, 18.0}) {
                    roof.height = height;
                    roof.eaves = e.form;
                    roof.parapetHeight = e.form == FlatEaves::Parapet ? e.parameter * height : 0.0;
                    roof.eavesRadius = e.form == FlatEaves::Curved ? e.parameter * height : 0.0;
                    roof.mansardAngle = e.form == FlatEaves::Mansard ? e.parameter : 0.0;
                    auto dirs = FlatRoofWind(action, roof);
                    ASSERT_TRUE(dirs) << dirs.message();
                    zoneI(dirs.value(), family + ", eaves " + std::to_string(static_cast<int>(e.form)));
                }
            }
            auto mono = MonoPitchWind(action, 12, 30, 6, 3);
            ASSERT_TRUE(mono) << mono.message();
            zoneI(mono.value(), family + ", mono-pitch 3°");
        }
}

// EN 1991-1-4, 7.2.2(3): the lack of correlation between windward and leeward wall, 0.85 for h/d ≤ 1,
// 1.0 for h/d ≥ 5, linear between (h/d = 3: 0.85 + 0.15 · 2/4 = 0.925).
TEST(Wind, WallCorrelationFactorOf722)
{
    const std::pair<double, double> cases[] = {{0.25, 0.85}, {0.5, 0.85}, {1.0, 0.85}, {3.0, 0.925}, {5.0, 1.0}, {7.5, 1.0}};
    for (const auto& [hOverD, factor] : cases)
        EXPECT_NEAR(WallCorrelationFactor(hOverD), factor, 1e-12) << hOverD;
}

// EN 1991-1-4, 7.2.2, Table 7.1 (German annex: Table NA.1, item 5 of the README), linear in h/d between
// 0.25, 1 and 5; h/d < 0 stands for the envelope over h/d of a building whose depth is not known (no
// clause: each zone's most unfavourable value).
TEST(Wind, WallTableInterpolatesInHOverD)
{
    constexpr double kEnvelope = -1.0;
    struct Case {
        const char* name;
        Standard standard;
        double hOverD;
        const char* zone;
        bool cpe1;  // c_pe,1, else c_pe,10
        double cpe;
    } cases[] = {
        {"halfway between 0.25 and 1", Standard::EnRecommended, 0.625, "D", false, 0.75},
        {"halfway between 0.25 and 1", Standard::EnRecommended, 0.625, "E", false, -0.4},
        {"halfway between 0.25 and 1", Standard::EnRecommended, 0.625, "A", true, -1.4},
        {"beyond the last row", Standard::EnRecommended, 8.0, "E", false, -0.7},
        // The German annex raises the suctions of slender buildings.
        {"Table NA.1 at 5", Standard::EnGermanAnnex, 5.0, "A", false, -1.4},
        {"Table NA.1 at 5", Standard::EnGermanAnnex, 5.0, "A", true, -1.7},
        {"depth not known", Standard::EnRecommended, kEnvelope, "D", false, 0.8},
        {"depth not known", Standard::EnRecommended, kEnvelope, "E", false, -0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", zone " << c.zone);
        const std::vector<ZoneCp> zones =
            c.hOverD == kEnvelope ? WallCoefficientsEnvelope(c.standard) : WallCoefficients(c.standard, c.hOverD);
        const CpPair& value = Zone(zones, c.zone).low;
        EXPECT_NEAR(c.cpe1 ? value.cpe1 : value.cpe10, c.cpe, 1e-12);
    }
}

// EN 1991-1-4, 7.2.4 and 7.2.5, Tables 7.3a (mono-pitch, θ = 0° and 180°), 7.3b (θ = 90°), 7.4a
// (duo-pitch, θ = 0°) and 7.4b (θ = 90°); between rows linear in α. Items 6 to 8 of the README.
TEST(Wind, PitchedRoofTables)
{
    struct Case {
        bool duo;
        double alpha;
        int theta;
        const char* zone;
        double low10, low1, high;
    } cases[] = {
        {false, 15, 0, "F", -0.9, -2.0, 0.2},    {false, 10, 0, "F", -1.3, -2.25, 0.1},
        {false, 5, 180, "F", -2.3, -2.5, -2.3},   {false, 30, 90, "Fup", -2.1, -2.9, -2.1},
        {true, 30, 0, "F", -0.5, -1.5, 0.7},      {true, 30, 0, "H", -0.2, -0.2, 0.4},
        {true, 15, 0, "J", -1.0, -1.5, 0.0},      {true, 60, 0, "I", -0.2, -0.2, -0.2},
        {true, 45, 90, "G", -1.4, -2.0, -1.4},    {true, -15, 0, "F", -2.5, -2.8, -2.5},
    };
    for (const Case& c : cases) {
        auto z = c.duo ? DuoPitchCoefficients(c.alpha, c.theta) : MonoPitchCoefficients(c.alpha, c.theta);
        ASSERT_TRUE(z) << z.message();
        const ZoneCp& cp = Zone(z.value(), c.zone);
        EXPECT_NEAR(cp.low.cpe10, c.low10, 1e-12) << c.alpha << " " << c.zone;
        EXPECT_NEAR(cp.low.cpe1, c.low1, 1e-12) << c.alpha << " " << c.zone;
        EXPECT_NEAR(cp.high.cpe10, c.high, 1e-12) << c.alpha << " " << c.zone;
    }
    for (double bad : {80.0, 3.0, -50.0, kNaN})
        EXPECT_FALSE(DuoPitchCoefficients(bad, 0)) << bad;
    for (double bad : {80.0, 3.0, kNaN})
        EXPECT_FALSE(MonoPitchCoefficients(bad, 0)) << bad;
}

// EN 1991-1-4, Tables 7.3a and 7.4a, the note on interpolation: between rows where a zone's values
// change sign, each set (suction, pressure) is interpolated only within its own sign: a row without a
// value of that sign counts 0.0. Expected values by hand from the table rows in the comments.
TEST(Wind, PitchedRoofSetsInterpolateWithinTheirSign)
{
    struct Case {
        bool duo;
        double alpha;
        const char* zone;
        double low10, low1, high10;
    } cases[] = {
        // mono-pitch, θ = 0°: 45° F, G −0.0 | +0.7, H −0.0 | +0.6; 60° +0.7 only (no suction: 0.0)
        {false, 52.5, "F", 0.0, 0.0, 0.7},
        {false, 52.5, "G", 0.0, 0.0, 0.7},
        {false, 52.5, "H", 0.0, 0.0, 0.65},
        {false, 50, "F", 0.0, 0.0, 0.7},
        {false, 55, "H", 0.0, 0.0, 0.6 + 0.1 * 10.0 / 15.0},
        // 5° F −1.7/−2.5 | +0.0, 15° −0.9/−2.0 | +0.2: both sets keep their signs
        {false, 10, "F", -1.3, -2.25, 0.1},
        {false, 10, "H", -0.45, -0.75, 0.1},
        // duo-pitch, θ = 0°: 5° I −0.6 only (no pressure: 0.0), 15° I −0.4 | +0.0
        {true, 10, "I", -0.5, -0.5, 0.0},
        {true, 7.5, "I", -0.55, -0.55, 0.0},
        // 5° J +0.2 | −0.6, 15° J −1.0/−1.5 | +0.0
        {true, 10, "J", -0.8, -1.05, 0.1},
        {true, 10, "F", -1.3, -2.25, 0.1},
        // 45° F −0.0 | +0.7, 60° +0.7; I −0.2 | +0.0 to −0.2 only; J −0.3 | +0.0 to −0.3 only
        {true, 52.5, "F", 0.0, 0.0, 0.7},
        {true, 52.5, "H", 0.0, 0.0, 0.65},
        {true, 52.5, "I", -0.2, -0.2, 0.0},
        {true, 52.5, "J", -0.3, -0.3, 0.0},
        // on a row the table's own values: one value serves both sets
        {true, 60, "F", 0.7, 0.7, 0.7},
        {false, 60, "F", 0.7, 0.7, 0.7},
        {false, 45, "F", 0.0, 0.0, 0.7},
        {true, 5, "I", -0.6, -0.6, -0.6},
    };
    for (const Case& c : cases) {
        auto z = c.duo ? DuoPitchCoefficients(c.alpha, 0) : MonoPitchCoefficients(c.alpha, 0);
        ASSERT_TRUE(z) << z.message();
        const ZoneCp& cp = Zone(z.value(), c.zone);
        SCOPED_TRACE(testing::Message() << (c.duo ? "duo " : "mono ") << c.alpha << "° " << c.zone);
        EXPECT_NEAR(cp.low.cpe10, c.low10, 1e-12);
        EXPECT_NEAR(cp.low.cpe1, c.low1, 1e-12);
        EXPECT_NEAR(cp.high.cpe10, c.high10, 1e-12);
        // Between rows neither set leaves its sign.
        const bool onRow = c.alpha == 5 || c.alpha == 45 || c.alpha == 60;
        if (!onRow) {
            EXPECT_LE(cp.low.cpe10, 0.0);
            EXPECT_GE(cp.high.cpe10, 0.0);
        }
    }
}

// EN 1991-1-4, 7.2.3, Figure 7.6 (F e/10 × e/4 at the corners, G between, H to e/2, I beyond,
// e = min(b, 2h)); 5.2(1) expression (5.1): w = c_pe·q_p; 7.2.1: c_pe,1 for 1 m²; the reduction factor
// for temporary states (clause not confirmed) scales w.
TEST(Wind, FlatRoofZonesAndLoads)
{
    FlatRoofGeometry roof;
    roof.length = 20;
    roof.width = 10;
    roof.height = 5;
    auto dirs = FlatRoofWind(Action(0.65), roof);
    ASSERT_TRUE(dirs) << dirs.message();
    ASSERT_EQ(dirs->size(), 2u);
    const WindDirection& d0 = dirs.value()[0];
    EXPECT_DOUBLE_EQ(d0.e, 10.0);  // min(b = 20, 2h = 10)
    ASSERT_EQ(d0.sets.size(), 2u);
    const WindPressureSet* sog = Set(d0, "Sog");
    const WindPressureSet* druck = Set(d0, "Druck");
    ASSERT_TRUE(sog && druck);
    // F at the corners e/10 × e/4, G between, H to e/2, I beyond.
    std::map<std::string, double> area;
    for (const WindArea& a : sog->areas) {
        area[a.zone] += (a.xe - a.xa) * (a.ye - a.ya);
        EXPECT_NEAR(a.w, a.cp * 0.65, 1e-12);
    }
    EXPECT_NEAR(area["F"], 2 * 1.0 * 2.5, 1e-12);
    EXPECT_NEAR(area["G"], 1.0 * 15.0, 1e-12);
    EXPECT_NEAR(area["H"], 4.0 * 20.0, 1e-12);
    EXPECT_NEAR(area["I"], 5.0 * 20.0, 1e-12);
    EXPECT_DOUBLE_EQ(sog->areas.back().cp, -0.2);
    EXPECT_DOUBLE_EQ(druck->areas.back().cp, 0.2);
    EXPECT_DOUBLE_EQ(sog->areas.front().cp, -1.8);

    // Small loaded areas take c_pe,1, reductions scale w.
    WindAction a = Action(0.65, 1.0);
    a.reduction = 0.5;
    auto small = FlatRoofWind(a, roof);
    EXPECT_DOUBLE_EQ(small.value()[0].sets[0].areas[0].cp, -2.5);
    EXPECT_NEAR(small.value()[0].sets[0].areas[0].w, -2.5 * 0.65 * 0.5, 1e-12);
}

// EN 1991-1-4, Figures 7.5 to 7.8: the zones of every direction cover each surface once, also where e
// reaches beyond it; below 5° a pitched roof takes the flat roof's zones (7.2.3(1)).
TEST(Wind, EveryZoneLayoutTilesItsSurface)
{
    const WindAction a = Action(0.8);
    struct System {
        const char* name;
        Checked<std::vector<WindDirection>> dirs;
        double X, Y;        // surface for 0° and 180°
        double X90, Y90;    // surface for 90°
    };
    FlatRoofGeometry flat;
    flat.length = 30;
    flat.width = 12;
    flat.height = 8;
    FlatRoofGeometry parapet = flat;
    parapet.eaves = FlatEaves::Parapet;
    parapet.parapetHeight = 0.6;
    FlatRoofGeometry narrow = flat;  // e/2 beyond the roof: no zone I
    narrow.width = 4;
    System systems[] = {
        {"Wand", WallWind(a, 12, 6, 8), 12, 6, 12, 6},
        {"Wand schmal", WallWind(a, 3, 6, 20), 3, 6, 3, 6},
        {"Wand ohne Tiefe", WallWind(a, 25, 6, 0), 25, 6, 25, 6},
        {"Flachdach", FlatRoofWind(a, flat), 12, 30, 12, 30},
        {"Attika", FlatRoofWind(a, parapet), 12, 30, 12, 30},
        {"Flachdach schmal", FlatRoofWind(a, narrow), 4, 30, 4, 30},
        {"Pultdach", MonoPitchWind(a, 9, 24, 7, 15), 9, 24, 9, 24},
        {"Pultdach flach", MonoPitchWind(a, 9, 24, 7, 3), 9, 24, 9, 24},
        {"Satteldach", DuoPitchWind(a, 6, 6, 20, 9, 35, 35), 12, 20, 12, 20},
        {"Satteldach ungleich", DuoPitchWind(a, 4, 8, 20, 9, 45, 20), 12, 20, 12, 20},
        {"Satteldach flach", DuoPitchWind(a, 5, 5, 40, 6, 3, 3), 10, 40, 10, 40},
        {"Satteldach flach, First vor e/2", DuoPitchWind(a, 1, 9, 20, 5, 3, 3), 10, 20, 10, 20},
        {"Satteldach halb flach", DuoPitchWind(a, 3, 9, 20, 5, 3, 20), 12, 20, 12, 20},
    };
    for (System& s : systems) {
        ASSERT_TRUE(s.dirs) << s.name << ": " << s.dirs.message();
        for (const WindDirection& d : s.dirs.value()) {
            ASSERT_FALSE(d.sets.empty()) << s.name;
            for (const WindPressureSet& set : d.sets) {
                const bool along = d.thetaDeg == 90;
                if (std::string(s.name).rfind("Wand", 0) == 0 && d.thetaDeg == 0) {
                    // the wall as face D and as face E: each covers the wall once
                    ASSERT_EQ(set.areas.size(), 2u);
                    continue;
                }
                ExpectTiles(set, along ? s.X90 : s.X, along ? s.Y90 : s.Y,
                            std::string(s.name) + " " + d.desc);
            }
        }
    }
}

// EN 1991-1-4, 7.2.3(1): a pitched roof below 5° is a flat roof, its zones (Figure 7.6, sharp eaves of
// Table 7.2) measured from the windward eaves over the whole plan, whichever side of the ridge a point
// lies on; at 5° the roof's own table holds. By hand, h = 5 m, L = 20 m across the wind: e = min(20; 10)
// = 10 m, F and G to e/10 = 1 m (F e/4 = 2,5 m wide at the corners), H to e/2 = 5 m, I beyond (Sog
// −0,2, Druck +0,2); c_pe,10 with q = 1. Ridge before e/2 (slopes 3 + 9 m): the leeward strip from 3 to
// 5 m is H, −0,7 (I of the flat roof it was). Ridge after e/2 (8 + 4 m): the windward strip from 5 to
// 8 m is I, ±0,2 (H it was). From the right (180°, unequal slopes) the distances run from x = 12 m.
// The slope 1 m wide under the wind onto the gable: F reaches e/4 = 2,5 m over the ridge. At 5° Table
// 7.4a: windward H −0,6 (Druck 0,0), leeward J −0,6 / +0,2 to e/10 behind the ridge, I −0,6; Table 7.3a,
// θ = 180°: G −1,3, H −0,8. A steeper slope keeps its table: J at 20° = −1,0 + (−0,5 + 1,0) · 5/15 = −0,833
// (Druck 0,0).
TEST(Wind, PitchedRoofBelowFiveDegreesTakesTheFlatRoofsZonesFromTheWindwardEaves)
{
    const WindAction a = Action(1.0);
    // c_pe in the suction and the pressure set at a point inside one zone.
    const auto at = [](const WindDirection& d, const char* set, double x, double y) {
        const WindPressureSet* s = Set(d, set);
        if (s == nullptr)
            s = Set(d, "Sog und Druck");
        for (const WindArea& z : s ? s->areas : std::vector<WindArea>{})
            if (z.xa < x && x < z.xe && z.ya < y && y < z.ye)
                return std::pair{z.zone, z.cp};
        return std::pair{std::string("?"), 0.0};
    };
    struct Case {
        const char* name;
        Checked<std::vector<WindDirection>> dirs;
        int theta;
        double x, y;
        const char* zone;
        double suction, pressure;
    } cases[] = {
        {"3°, First vor e/2: Luv G", DuoPitchWind(a, 3, 9, 20, 5, 3, 3), 0, 0.5, 10, "G", -1.2, -1.2},
        {"3°, First vor e/2: Luv F", DuoPitchWind(a, 3, 9, 20, 5, 3, 3), 0, 0.5, 1, "F", -1.8, -1.8},
        {"3°, First vor e/2: Luv H", DuoPitchWind(a, 3, 9, 20, 5, 3, 3), 0, 2, 10, "H", -0.7, -0.7},
        {"3°, First vor e/2: Lee bis e/2 H", DuoPitchWind(a, 3, 9, 20, 5, 3, 3), 0, 4, 10, "H", -0.7, -0.7},
        {"3°, First vor e/2: Lee hinter e/2 I", DuoPitchWind(a, 3, 9, 20, 5, 3, 3), 0, 7, 10, "I", -0.2, 0.2},
        {"3°, von rechts: H bis e/2", DuoPitchWind(a, 3, 9, 20, 5, 3, 3), 180, 10, 10, "H", -0.7, -0.7},
        {"3°, von rechts: I vor dem First", DuoPitchWind(a, 3, 9, 20, 5, 3, 3), 180, 5, 10, "I", -0.2, 0.2},
        {"3°, von rechts: I links", DuoPitchWind(a, 3, 9, 20, 5, 3, 3), 180, 1, 10, "I", -0.2, 0.2},
        {"4,9°, First vor e/2: Lee bis e/2 H", DuoPitchWind(a, 3, 9, 20, 5, 4.9, 4.9), 0, 4, 10, "H", -0.7, -0.7},
        {"3°, First nach e/2: Luv hinter e/2 I", DuoPitchWind(a, 8, 4, 20, 5, 3, 3), 0, 6, 10, "I", -0.2, 0.2},
        {"4,9°, First nach e/2: Luv hinter e/2 I", DuoPitchWind(a, 8, 4, 20, 5, 4.9, 4.9), 0, 6, 10, "I", -0.2, 0.2},
        {"3°, First nach e/2: Lee I", DuoPitchWind(a, 8, 4, 20, 5, 3, 3), 0, 9, 10, "I", -0.2, 0.2},
        {"3°, von rechts: H über den First", DuoPitchWind(a, 8, 4, 20, 5, 3, 3), 180, 7.5, 10, "H", -0.7, -0.7},
        {"3°, Giebel: F über den First", DuoPitchWind(a, 1, 9, 20, 5, 3, 3), 90, 1.5, 0.5, "F", -1.8, -1.8},
        {"3° nur links: Lee 20° J", DuoPitchWind(a, 3, 9, 20, 5, 3, 20), 0, 3.5, 10, "J", -0.833, 0.0},
        {"3° nur rechts: Lee bis e/2 H", DuoPitchWind(a, 3, 9, 20, 5, 20, 3), 0, 4, 10, "H", -0.7, -0.7},
        {"5°, First vor e/2: Luv H", DuoPitchWind(a, 3, 9, 20, 5, 5, 5), 0, 2, 10, "H", -0.6, 0.0},
        {"5°, First vor e/2: Lee J", DuoPitchWind(a, 3, 9, 20, 5, 5, 5), 0, 3.5, 10, "J", -0.6, 0.2},
        {"5°, First vor e/2: Lee I", DuoPitchWind(a, 3, 9, 20, 5, 5, 5), 0, 4.5, 10, "I", -0.6, -0.6},
        {"Pultdach 3°: Luv H", MonoPitchWind(a, 8, 20, 5, 3), 0, 3, 10, "H", -0.7, -0.7},
        {"Pultdach 3°: I", MonoPitchWind(a, 8, 20, 5, 3), 0, 7.5, 10, "I", -0.2, 0.2},
        {"Pultdach 3°, hohe Traufe: G", MonoPitchWind(a, 8, 20, 5, 3), 180, 7.5, 10, "G", -1.2, -1.2},
        {"Pultdach 3°, hohe Traufe: H", MonoPitchWind(a, 8, 20, 5, 3), 180, 5, 10, "H", -0.7, -0.7},
        {"Pultdach 3°, hohe Traufe: I", MonoPitchWind(a, 8, 20, 5, 3), 180, 1, 10, "I", -0.2, 0.2},
        {"Pultdach 4,9°, hohe Traufe: G", MonoPitchWind(a, 8, 20, 5, 4.9), 180, 7.5, 10, "G", -1.2, -1.2},
        {"Pultdach 5°, hohe Traufe: G", MonoPitchWind(a, 8, 20, 5, 5), 180, 7.5, 10, "G", -1.3, -1.3},
        {"Pultdach 5°, hohe Traufe: H", MonoPitchWind(a, 8, 20, 5, 5), 180, 5, 10, "H", -0.8, -0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.dirs) << c.dirs.message();
        const auto d = std::find_if(c.dirs->begin(), c.dirs->end(), [&](const WindDirection& w) { return w.thetaDeg == c.theta; });
        ASSERT_NE(d, c.dirs->end());
        EXPECT_DOUBLE_EQ(d->e, 10.0);
        const auto [zone, suction] = at(*d, "Sog", c.x, c.y);
        EXPECT_EQ(zone, c.zone);
        EXPECT_NEAR(suction, c.suction, 1e-3);
        EXPECT_NEAR(at(*d, "Druck", c.x, c.y).second, c.pressure, 1e-3);
    }
}

// EN 1991-1-4, 7.2.2, Figure 7.5: the side wall's A to e/5, B to e, C beyond; the wall as windward
// face D and leeward face E by h/d (Table 7.1).
TEST(Wind, WallZonesFollowFigure75)
{
    // 90°: the wall (b = 20 m along the wind) as a side wall; crosswind depth d = 10, h = 4: e = 8.
    auto dirs = WallWind(Action(0.5), 20, 4, 10);
    ASSERT_TRUE(dirs);
    const WindDirection& side = dirs.value()[1];
    EXPECT_DOUBLE_EQ(side.e, 8.0);
    std::vector<std::string> zones;
    for (const WindArea& a : side.sets[0].areas)
        zones.push_back(a.zone);
    EXPECT_EQ(zones, (std::vector<std::string>{"A", "B", "C"}));
    // Short wall, e ≥ 5·length: only A.
    auto shortWall = WallWind(Action(0.5), 1.5, 4, 10);
    ASSERT_EQ(shortWall.value()[1].sets[0].areas.size(), 1u);
    EXPECT_EQ(shortWall.value()[1].sets[0].areas[0].zone, "A");
    // 0°: D pressure, E suction by h/d = 0.4.
    const WindDirection& face = dirs.value()[0];
    ASSERT_EQ(face.sets.size(), 1u);
    EXPECT_EQ(face.sets[0].desc, "Sog und Druck");
    EXPECT_NEAR(face.sets[0].areas[0].cp, 0.7 + 0.1 * 0.15 / 0.75, 1e-12);
}

// EN 1991-1-4, Table 7.4a, note 1: the greatest or smallest values of the windward face with the greatest
// or smallest of the leeward face, never mixed within a face; one set where the zones have one value;
// θ = 180° as well for unequal slopes.
TEST(Wind, DuoPitchSetsDoNotMixWithinAFace)
{
    auto dirs = DuoPitchWind(Action(1.0), 6, 6, 20, 9, 30, 30);
    ASSERT_TRUE(dirs);
    ASSERT_EQ(dirs->size(), 2u);  // symmetric: 0° and 90°
    const WindDirection& d0 = dirs.value()[0];
    ASSERT_EQ(d0.sets.size(), 4u);
    const WindPressureSet* mixed = Set(d0, "Luv Druck, Lee Sog");
    ASSERT_TRUE(mixed);
    for (const WindArea& a : mixed->areas) {
        if (a.zone == "F" || a.zone == "G") {
            EXPECT_DOUBLE_EQ(a.cp, 0.7);
        }
        if (a.zone == "J" || a.zone == "I") {
            EXPECT_DOUBLE_EQ(a.cp, a.zone == "J" ? -0.5 : -0.4);
        }
    }
    // Steep roofs have one value per zone: a single set.
    auto steep = DuoPitchWind(Action(1.0), 6, 6, 20, 9, 60, 60);
    EXPECT_EQ(steep.value()[0].sets.size(), 1u);
    // Unequal slopes also get the wind from the right.
    auto uneven = DuoPitchWind(Action(1.0), 4, 8, 20, 9, 45, 20);
    ASSERT_EQ(uneven->size(), 3u);
    EXPECT_EQ(uneven.value()[2].thetaDeg, 180);
}

// ---- refused input ---------------------------------------------------------------------------------

TEST(Wind, RefusesWhatItCannotCalculate)
{
    FlatRoofGeometry roof;
    roof.length = 20;
    roof.width = 10;
    roof.height = 0;
    EXPECT_FALSE(FlatRoofWind(Action(0.65), roof));
    roof.height = 5;
    EXPECT_FALSE(FlatRoofWind(Action(kNaN), roof));
    EXPECT_FALSE(FlatRoofWind(Action(0.65, 0.0), roof));
    roof.eaves = FlatEaves::Mansard;
    roof.mansardAngle = 10;
    EXPECT_FALSE(FlatRoofWind(Action(0.65), roof));
    auto steep = MonoPitchWind(Action(0.65), 8, 20, 6, 80.5);
    EXPECT_FALSE(steep);
    EXPECT_NE(steep.message().find("75°"), std::string::npos) << steep.message();
    // Numbers in the reasons keep their decimal point under the German locale of the tests.
    EXPECT_NE(steep.message().find("80,50°"), std::string::npos) << steep.message();
    EXPECT_FALSE(DuoPitchWind(Action(0.65), 6, 0, 20, 9, 30, 30));
    EXPECT_FALSE(WallWind(Action(0.65), 10, kNaN, 5));
    WindAction a = Action(0.65);
    a.reduction = 2.0;
    EXPECT_FALSE(WallWind(a, 10, 5, 5));
}
