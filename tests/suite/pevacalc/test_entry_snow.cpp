// The calculation library's entry on snow: the roof shapes' coefficients, height steps, parapets and
// the local effects (drift at build-ups, overhang at the eaves, snow guards).

#include "entry_fixture.h"

namespace {

// ---- snow on roofs ---------------------------------------------------------------------------------

struct SnowCase {
    const char* name;
    int systemTyp;
    std::map<std::string, double> system;
    std::map<std::string, double> last;
    const char* action;
    double sFirst;   // on the first rafter
    double sSecond;  // on the second rafter; NaN: none
};

TEST_F(PevaCalcEntry, SnowOnEveryRoofShapeMatchesTheShapeCoefficients)
{
    const double none = std::nan("");
    const double mu35 = 0.8 * (60.0 - 35.0) / 30.0;  // Table 5.2
    const std::map<std::string, double> duo = {{"windHausL", 20}, {"windBauH", 9}, {"stuetzweiteL", 6},
                                               {"stuetzweiteR", 6}, {"dachneigungL", 35}, {"dachneigungR", 35}};
    const std::vector<SnowCase> cases = {
        {"flat, sharp eaves", 1, kFlat, {{"sk", 0.85}, {"q", 0.65}}, "Schnee", 0.8 * 0.85, none},
        {"flat, parapet", 2, With(kFlat, {{"attikahoehe", 0.5}}), {{"sk", 0.85}, {"q", 0.65}}, "Schnee", 0.68, none},
        {"flat, curved eaves", 3, With(kFlat, {{"ausrundungsradius", 1}}), {{"sk", 1.6045}, {"q", 0.65}}, "Schnee",
         0.8 * 1.6045, none},
        {"flat, mansard eaves", 4, With(kFlat, {{"abschraegungswinkel", 45}}), {{"sk", 0.85}, {"q", 0.65}},
         "Schnee", 0.68, none},
        {"flat, reduction 0.5", 1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"schneeAbminderung", 0.5}}, "Schnee", 0.34,
         none},
        {"flat, reduction 0 = none", 1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"schneeAbminderung", 0}}, "Schnee",
         0.68, none},
        {"flat, C_e 1.2 under EN", 1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"schneeCe", 1.2}}, "Schnee", 0.8 * 1.2 * 0.85,
         none},
        {"flat, C_e ignored under DIN 1055", 1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"schneeCe", 1.2}, {"NormEC", 0}},
         "Schnee", 0.68, none},
        // Accidental snow in the North German Plain: s_Ad = C_esl · s_k, C_esl = 2.3.
        {"flat, accidental", 1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"schneeZusatzBetrachtung", 1}, {"schneeCest", 2.3}},
         "Schnee außergewöhnlich", 0.8 * 2.3 * 0.85, none},
        {"mono-pitch 15°", 5, With(kFlat, {{"dachneigung", 15}}), {{"sk", 0.85}, {"q", 0.65}}, "Schnee", 0.68, none},
        {"mono-pitch 45°", 5, With(kFlat, {{"dachneigung", 45}}), {{"sk", 0.85}, {"q", 0.65}}, "Schnee",
         0.8 * 15.0 / 30.0 * 0.85, none},
        {"mono-pitch 45°, snow fence", 5, With(kFlat, {{"dachneigung", 45}}),
         {{"sk", 0.85}, {"q", 0.65}, {"schneeGitterL", 0.3}}, "Schnee", 0.68, none},
        {"duo-pitch 35°, case (i)", 6, duo, {{"sk", 0.95}, {"q", 0.65}}, "Schnee Fall (i)", mu35 * 0.95, mu35 * 0.95},
        {"duo-pitch 35°, case (ii)", 6, duo, {{"sk", 0.95}, {"q", 0.65}}, "Schnee Fall (ii)", 0.5 * mu35 * 0.95,
         mu35 * 0.95},
        {"duo-pitch 35°, case (iii)", 6, duo, {{"sk", 0.95}, {"q", 0.65}}, "Schnee Fall (iii)", mu35 * 0.95,
         0.5 * mu35 * 0.95},
        {"duo-pitch 35°, accidental case (ii)", 6, duo,
         {{"sk", 0.95}, {"q", 0.65}, {"schneeZusatzBetrachtung", 1}, {"schneeCest", 2.3}},
         "Schnee außergewöhnlich Fall (ii)", 0.5 * mu35 * 2.3 * 0.95, mu35 * 2.3 * 0.95},
    };
    for (const SnowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = L1(c.systemTyp, c.system, c.last);
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        const auto loads = LoadsOf(r, c.action);
        bool first = false, second = false;
        for (const ResultLoadRecord* l : loads) {
            if (l->load.kind != 1)
                continue;  // a snow guard's force
            EXPECT_EQ(l->load.direction, 6);  // on the horizontal projection
            EXPECT_NEAR(l->load.qa, l->load.component == 1 ? c.sFirst : c.sSecond, 1e-9);
            EXPECT_NEAR(l->load.qe, l->load.qa, 1e-12);
            (l->load.component == 1 ? first : second) = true;
        }
        EXPECT_TRUE(first);
        EXPECT_EQ(second, !std::isnan(c.sSecond));
    }
}

TEST_F(PevaCalcEntry, HeightStepDriftFollowsTheAnnexOrTheRecommendedLimits)
{
    struct Case {
        const char* name;
        int nad;
        double sa, se, ls;
    } cases[] = {
        // s_k = 0.85, h = 3, b1 = 10, b2 = 12, flat upper roof: (b1 + b2)/2h = 3.67.
        {"German annex caps mu2 at 2.4", 1, 2.4 * 0.85, 0.8 * 0.85, 6.0},
        {"recommended limits keep 3.67", 0, 22.0 / 6.0 * 0.85, 0.8 * 0.85, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = L1(7, {{"hoehe", 3}, {"breite1", 10}, {"breite2", 12}}, {{"sk", 0.85}});
        Set(doc, "input\\wind\\last", {{"NormNAD", c.nad}});
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        EXPECT_NEAR(r.m_heightStep.sa, c.sa, 1e-3);
        EXPECT_NEAR(r.m_heightStep.se, c.se, 1e-9);
        EXPECT_NEAR(r.m_heightStep.ls, c.ls, 1e-9);
        // The drifted case on the lower roof: from sa at the step down to se at l_s, then μ1·s.
        const auto drifted = LoadsOf(r, "Schnee Fall (ii)");
        ASSERT_EQ(drifted.size(), 2u);
        EXPECT_NEAR(drifted[0]->load.qa, c.sa, 1e-3);
        EXPECT_NEAR(drifted[0]->load.qe, c.se, 1e-9);
        EXPECT_NEAR(drifted[0]->load.xl, c.ls, 1e-9);
        EXPECT_NEAR(drifted[1]->load.xa + drifted[1]->load.xl, 12.0, 1e-9);
        const auto undrifted = LoadsOf(r, "Schnee Fall (i)");
        ASSERT_EQ(undrifted.size(), 1u);
        EXPECT_NEAR(undrifted[0]->load.qa, 0.68, 1e-9);
        EXPECT_NEAR(undrifted[0]->load.xl, 12.0, 1e-9);
    }
}

// The sample garage: the lower roof spans from the step to its eaves, with the roofing's own weight,
// and gets internal forces; the upper duo-pitch roof of 38° over 12 m sheds half the load of its
// 6 m slope towards the step onto the drift: μ_s = μ1(38°)·(b1/2)/l_s. Under the recommended
// limits μ2 = μ_s + μ_w stays uncapped.
TEST_F(PevaCalcEntry, HeightStepFormsOwnWeightSlidingSnowAndCurves)
{
    const std::map<std::string, double> step = {{"hoehe", 2.8}, {"breite1", 12}, {"breite2", 6}, {"al1", 38}, {"al2", 8}};
    const QVDOM_HDOC doc = L1(7, step, {{"sk", 0.89}, {"g_l", 0.45}, {"NormNAD", 0}});
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    const auto own = LoadsOf(r, "Eigengewicht");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_NEAR(own[0]->load.qa, 0.45, 1e-12);
    EXPECT_NEAR(own[0]->load.xl, 6.0, 1e-12);
    const double ls = 5.6, mu1Upper = 0.8 * (60.0 - 38.0) / 30.0;
    const double muS = mu1Upper * 6.0 / ls, muW = 18.0 / ls;
    EXPECT_NEAR(r.m_heightStep.sa, (muS + muW) * 0.89, 1e-9);
    EXPECT_NEAR(r.m_heightStep.ls, ls, 1e-12);
    // The sliding snow adds half the upper slope's total load: ½·μ_s·s·l_s = 0.5·μ1·s·b1/2.
    EXPECT_NEAR(0.5 * muS * ls, 0.5 * mu1Upper * 6.0, 1e-12);
    ASSERT_TRUE(r.m_extremals.present);
    EXPECT_TRUE(r.m_extremals.groups[kBendingMoment].left.present);
    EXPECT_FALSE(r.m_extremals.groups[kBendingMoment].right.present);

    // The accidental situation forms its own two cases where the site asks for them.
    Set(doc, "input\\wind\\last", {{"schneeZusatzBetrachtung", 1}, {"schneeCest", 2.3}});
    const CLastResults a = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << a.m_message;
    EXPECT_EQ(LoadsOf(a, "Schnee außergewöhnlich Fall (i)").size(), 1u);
    EXPECT_EQ(LoadsOf(a, "Schnee außergewöhnlich Fall (ii)").size(), 2u);
}

// A flat roof with a parapet drifts against it (6.2: μ2 = γh/s_k within 0.8 .. 2.0, l_s = 2h but at
// least 5 m) and takes the parapet's pressure coefficients (h_p/h = 0.8/7.5, beyond 0.1: F −1.2).
// The sharp-eaves roof of the same size has neither.
TEST_F(PevaCalcEntry, ParapetFormsItsDriftAndItsCoefficients)
{
    const std::map<std::string, double> hall = {{"windHausL", 30}, {"windHausB", 18}, {"windBauH", 7.5},
                                                {"attikahoehe", 0.8}, {"stuetzweite", 6}};
    const QVDOM_HDOC parapet = L1(2, hall, {{"sk", 0.89}, {"q", 0.65}});
    const CLastResults r = Run(parapet);
    ASSERT_EQ(Abbruch(parapet), 0) << r.m_message;
    const auto drift = LoadsOf(r, "Schnee mit Schneesack an der Attika");
    ASSERT_EQ(drift.size(), 2u);
    EXPECT_NEAR(drift[0]->load.xa, 0.0, 1e-12);
    EXPECT_NEAR(drift[0]->load.qa, 2.0 * 0.8, 1e-9);  // μ2·s_k = γh = 1.6 kN/m², μ2 = 1.80 below 2.0
    EXPECT_NEAR(drift[0]->load.xl, 5.0, 1e-12);
    EXPECT_NEAR(drift[0]->load.qe, 0.8 * 0.89, 1e-9);
    EXPECT_NEAR(drift[1]->load.qa, 0.8 * 0.89, 1e-9);
    EXPECT_TRUE(LoadsOf(r, "Schnee mit Schneesack an der gegenüberliegenden Attika").empty());  // 6 m of 18 m
    const WindZoneResult* f = Zone(r, "Anströmrichtung 0°", "Sog", "F");
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->cp, -1.2, 1e-9);

    const QVDOM_HDOC sharp = L1(1, hall, {{"sk", 0.89}, {"q", 0.65}});
    const CLastResults s = Run(sharp);
    ASSERT_EQ(Abbruch(sharp), 0) << s.m_message;
    EXPECT_TRUE(LoadsOf(s, "Schnee mit Schneesack an der Attika").empty());
    EXPECT_NEAR(Zone(s, "Anströmrichtung 0°", "Sog", "F")->cp, -1.8, 1e-9);
}

// The dimensions the zones of each direction were laid out with are stored with the direction.
double DirectionValue(QVDOM_HDOC doc, int index, const char* name)
{
    QVDOM_HELEM d = QVDOM_FindFirstChild(
        QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "windBereiche"), "windRichtung");
    for (int i = 0; d && i < index; ++i)
        d = QVDOM_FindNextChild(d, "windRichtung");
    return d ? QVDOM_GetDoubleWithDefault(d, name, -1.0, 1) : -1.0;
}

// The sample gable wall, 18 m wide and 7.5 m high, with the hall's 30 m behind it: h/d = 0.25, so E
// is −0.3 (c_pe,10) or −0.5 (c_pe,1), not the −0.7 of h/d ≥ 5 that a missing depth gives.
TEST_F(PevaCalcEntry, WallTakesTheBuildingsDepthForHOverD)
{
    const std::map<std::string, double> wall = {{"wandBreite", 18}, {"windBauH", 7.5}, {"windHausRechteckig", 1},
                                                {"windHausT", 30}};
    for (const auto& [main, e] : {std::pair{1, -0.3}, std::pair{0, -0.5}}) {
        const QVDOM_HDOC doc = L1(0, wall, {{"q", 0.65}});
        Set(doc, "input\\wind\\norm", {{"windHaupttragwerk", main}});
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        const WindZoneResult* zone = Zone(r, "Anströmrichtung 0°", "Sog und Druck", "E");
        ASSERT_NE(zone, nullptr);
        EXPECT_NEAR(zone->cp, e, 1e-9);
        EXPECT_NEAR(DirectionValue(doc, 0, "d"), 30.0, 1e-12);
        EXPECT_NEAR(DirectionValue(doc, 0, "h"), 7.5, 1e-12);
    }
    const QVDOM_HDOC unknown = L1(0, With(wall, {{"windHausT", 0}}), {{"q", 0.65}});
    const CLastResults r = Run(unknown);
    EXPECT_NEAR(Zone(r, "Anströmrichtung 0°", "Sog und Druck", "E")->cp, -0.5, 1e-9);  // envelope, c_pe,10
    EXPECT_NEAR(DirectionValue(unknown, 0, "d"), 0.0, 1e-12);
}

// The wind on the underside of an overhang is marked in its record, so that the printed output can
// name it; no other load carries the mark.
TEST_F(PevaCalcEntry, UndersideWindIsMarked)
{
    const QVDOM_HDOC doc = L1(6, {{"windHausL", 20}, {"windBauH", 13}, {"stuetzweiteL", 6}, {"stuetzweiteR", 6},
                                  {"kragarmL", 0.5}, {"kragarmR", 0.5}, {"dachneigungL", 30}, {"dachneigungR", 30}},
                              {{"q", 0.65}, {"sk", 0.85}});
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    int marked = 0;
    QVDOM_HELEM e = QVDOM_FindFirstChild(
        QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "lasten"), "last");
    for (; e; e = QVDOM_FindNextChild(e, "last")) {
        if (QVDOM_GetIntWithDefault(e, "unterseite", 0, 1) != 1)
            continue;
        ++marked;
        EXPECT_STREQ(QVDOM_GetString(e, "richtg"), "SLZ");
        EXPECT_NEAR(QVDOM_GetDouble(e, "xa"), 0.0, 1e-12);
        EXPECT_NEAR(QVDOM_GetDouble(e, "xl"), 0.5, 1e-12);
        EXPECT_EQ(std::string(QVDOM_GetString(e, "einwDesc")).rfind("Wind", 0), 0u);
    }
    EXPECT_GT(marked, 0);
}

// ---- local snow effects: drift at build-ups, overhang at the eaves, snow guards --------------------

std::vector<const ResultLoadRecord*> OfKind(const std::vector<const ResultLoadRecord*>& loads, int kind, int component)
{
    std::vector<const ResultLoadRecord*> out;
    for (const ResultLoadRecord* l : loads)
        if (l->load.kind == kind && l->load.component == component)
            out.push_back(l);
    return out;
}

TEST_F(PevaCalcEntry, MonoPitchCarriesDriftOverhangAndGuardForce)
{
    // Mono-pitch 30°, overhang 1 m + span 6 m, s_k = 2.0 at 900 m: s = 0.8·2.0 = 1.6. Build-up 1.2 m
    // high at the ridge side, snow guard 2 m from the eaves, eaves loads halved.
    const QVDOM_HDOC doc = L1(5,
                              {{"windHausL", 20}, {"windBauH", 8}, {"stuetzweite", 6}, {"kragarm_unten", 1},
                               {"dachneigung", 30}, {"schneeGelaendeH", 900}},
                              {{"sk", 2.0},
                               {"q", 0.65},
                               {"schneeAnsammHL", 1.2},
                               {"schneeAnsammSL", 1},
                               {"schneeGitterL", 2.0},
                               {"schneeAbminTraufe", 0.5}});
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;

    const auto full = LoadsOf(r, "Schnee");
    ASSERT_EQ(OfKind(full, 1, 1).size(), 1u);
    const auto points = OfKind(full, 2, 1);
    ASSERT_EQ(points.size(), 2u);
    // Overhang (German annex k = 0.4): 0.4·1.6²/3, halved, vertical at the eaves end.
    EXPECT_EQ(points[0]->load.direction, 4);  // FGS
    EXPECT_NEAR(points[0]->load.xa, 0.0, 1e-12);
    EXPECT_NEAR(points[0]->load.Pz, 0.5 * 0.4 * 1.6 * 1.6 / 3.0, 1e-9);
    EXPECT_NEAR(points[0]->load.Px, 0.0, 1e-12);
    // Guard: F_s = 1.6·(7 − 2)·sin 30° = 4.0, halved, down the slope at xC.
    EXPECT_EQ(points[1]->load.direction, 5);  // FLS
    EXPECT_NEAR(points[1]->load.xa, 2.0, 1e-12);
    EXPECT_NEAR(points[1]->load.Px, -2.0, 1e-9);
    EXPECT_NEAR(points[1]->load.Pz, 0.0, 1e-12);

    // Drift: μ2 = 2·1.2/2.0 = 1.2, l_s = 5 m from the upper end: 1.6 up to x = 2, rising to 2.4.
    const auto drift = LoadsOf(r, "Schnee mit Schneesack");
    ASSERT_EQ(drift.size(), 2u);
    EXPECT_NEAR(drift[0]->load.xa, 0.0, 1e-12);
    EXPECT_NEAR(drift[0]->load.xl, 2.0, 1e-9);
    EXPECT_NEAR(drift[0]->load.qa, 1.6, 1e-9);
    EXPECT_NEAR(drift[1]->load.xa, 2.0, 1e-9);
    EXPECT_NEAR(drift[1]->load.xl, 5.0, 1e-9);
    EXPECT_NEAR(drift[1]->load.qa, 1.6, 1e-9);  // at l_s
    EXPECT_NEAR(drift[1]->load.qe, 2.4, 1e-9);  // at the build-up
    // The new action follows the snow action; the wind comes after it.
    EXPECT_EQ(drift[0]->action, full[0]->action + 1);
    ASSERT_GE(r.m_actionGroups.size(), 3u);
    EXPECT_EQ(r.m_actionGroups[2].actionText.rfind("Wind", 0), 0u);
}

TEST_F(PevaCalcEntry, DriftRunsFromTheSideOfTheBuildUp)
{
    struct Case {
        const char* name;
        int systemTyp;
        std::map<std::string, double> system;
        std::map<std::string, double> last;
        // (xa, xl, qa, qe) of the loads of "Schnee mit Schneesack"; empty: no such action
        std::vector<std::array<double, 4>> lines;
    } cases[] = {
        // s_k = 0.85, h = 1: μ2 = 2.35 capped at 2.0 (1.7 kN/m²), l_s = 5 m = the whole rafter.
        {"flat roof, left", 1, kFlat, {{"schneeAnsammHL", 1}}, {{0, 5, 1.7, 0.68}}},
        {"flat roof, right", 1, kFlat, {{"schneeAnsammHL", 1}, {"schneeAnsammSL", 1}}, {{0, 5, 0.68, 1.7}}},
        {"flat roof, 8 m", 1, With(kFlat, {{"stuetzweite", 8}}), {{"schneeAnsammHL", 1}},
         {{0, 5, 1.7, 0.68}, {5, 3, 0.68, 0.68}}},
        // Recommended values: h = 0.4 drifts, μ2 = 0.8/0.85 (0.8 kN/m²).
        {"mono-pitch, eaves side, recommended", 5, With(kFlat, {{"dachneigung", 10}, {"stuetzweite", 7}}),
         {{"schneeAnsammHL", 0.4}, {"NormNAD", 0}}, {{0, 5, 0.8, 0.68}, {5, 2, 0.68, 0.68}}},
        // German annex: no drift at build-ups up to 0.5 m.
        {"mono-pitch, low build-up, German annex", 5, With(kFlat, {{"dachneigung", 10}}), {{"schneeAnsammHL", 0.4}},
         {}},
        // The right height belongs to the second slope of a duo-pitch roof only.
        {"flat roof ignores the right height", 1, kFlat, {{"schneeAnsammHR", 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = L1(c.systemTyp, c.system, With({{"sk", 0.85}, {"q", 0.65}}, c.last));
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        const auto loads = LoadsOf(r, "Schnee mit Schneesack");
        ASSERT_EQ(loads.size(), c.lines.size());
        for (size_t i = 0; i < loads.size(); ++i) {
            EXPECT_EQ(loads[i]->load.direction, 6);
            EXPECT_NEAR(loads[i]->load.xa, c.lines[i][0], 1e-9) << i;
            EXPECT_NEAR(loads[i]->load.xl, c.lines[i][1], 1e-9) << i;
            EXPECT_NEAR(loads[i]->load.qa, c.lines[i][2], 1e-9) << i;
            EXPECT_NEAR(loads[i]->load.qe, c.lines[i][3], 1e-9) << i;
        }
    }
}

TEST_F(PevaCalcEntry, DuoPitchDriftsEachSlopeAndLoadsTheEavesOfFullSlopes)
{
    // Slopes 20° (μ1 = 0.8), overhangs 0.5 / 0.7 m, spans 6 / 5 m; s_k = 0.85 at 1000 m, accidental
    // snow too (s_Ad = 1.955). Build-up 1.5 m at the left eaves, 0.8 m at the right ridge.
    const QVDOM_HDOC doc = L1(6,
                              {{"windHausL", 20}, {"windBauH", 9}, {"stuetzweiteL", 6}, {"stuetzweiteR", 5},
                               {"kragarmL", 0.5}, {"kragarmR", 0.7}, {"dachneigungL", 20}, {"dachneigungR", 20},
                               {"schneeGelaendeH", 1000}},
                              {{"sk", 0.85},
                               {"q", 0.65},
                               {"schneeZusatzBetrachtung", 1},
                               {"schneeCest", 2.3},
                               {"schneeAnsammHL", 1.5},
                               {"schneeAnsammHR", 0.8},
                               {"schneeAnsammSR", 1}});
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    const double s = 0.68, sA = 0.8 * 1.955;
    const double overhang = 0.4 * s * s / 3.0, overhangA = 0.4 * sA * sA / 3.0;

    // The overhang goes with the cases that load a slope fully: (i) both, (ii) the right, (iii) the left.
    struct Expect {
        const char* action;
        bool left, right;
        double pz;
    } expects[] = {{"Schnee Fall (i)", true, true, overhang},
                   {"Schnee Fall (ii)", false, true, overhang},
                   {"Schnee Fall (iii)", true, false, overhang},
                   {"Schnee außergewöhnlich Fall (i)", true, true, overhangA}};
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.action);
        const auto loads = LoadsOf(r, e.action);
        for (int component : {1, 2}) {
            const auto points = OfKind(loads, 2, component);
            ASSERT_EQ(points.size(), (component == 1 ? e.left : e.right) ? 1u : 0u);
            if (!points.empty()) {
                EXPECT_NEAR(points[0]->load.xa, 0.0, 1e-12);  // each rafter's own eaves
                EXPECT_NEAR(points[0]->load.Pz, e.pz, 1e-9);
            }
        }
    }

    // Left drift: μ2 = 3/0.85 capped at 2.0, l_s = 5 m from the left eaves; the right slope undrifted.
    const auto left = LoadsOf(r, "Schnee mit Schneesack links");
    const auto leftDrift = OfKind(left, 1, 1);
    ASSERT_EQ(leftDrift.size(), 2u);
    EXPECT_NEAR(leftDrift[0]->load.qa, 1.7, 1e-9);
    EXPECT_NEAR(leftDrift[0]->load.qe, s, 1e-9);
    EXPECT_NEAR(leftDrift[0]->load.xl, 5.0, 1e-9);
    ASSERT_EQ(OfKind(left, 1, 2).size(), 1u);
    EXPECT_NEAR(OfKind(left, 1, 2)[0]->load.qa, s, 1e-9);
    // Right drift at the ridge: μ2 = 1.6/0.85, reaching 5 m back from the ridge of the 5.7 m rafter.
    const auto rightDrift = OfKind(LoadsOf(r, "Schnee mit Schneesack rechts"), 1, 2);
    ASSERT_EQ(rightDrift.size(), 2u);
    EXPECT_NEAR(rightDrift[1]->load.xa, 0.7, 1e-9);
    EXPECT_NEAR(rightDrift[1]->load.qe, 1.6, 1e-9);
    // Accidental: the same μ2 (2.0) with s_Ad: 2.0 · 1.955 = 3.91 kN/m² at the build-up.
    const auto accidental = OfKind(LoadsOf(r, "Schnee außergewöhnlich mit Schneesack links"), 1, 1);
    ASSERT_FALSE(accidental.empty());
    EXPECT_NEAR(accidental[0]->load.qa, 3.91, 1e-9);
    EXPECT_NEAR(accidental[0]->load.qe, sA, 1e-9);
}

TEST_F(PevaCalcEntry, NewSnowInputsAtZeroLeaveTheResultAsItWas)
{
    const std::map<std::string, double> zeros = {{"schneeAnsammHL", 0},  {"schneeAnsammHR", 0}, {"schneeAnsammSL", 0},
                                                 {"schneeAnsammSR", 0},  {"schneeGitterL", 0},  {"schneeGitterR", 0},
                                                 {"schneeAbminTraufe", 0}};
    const std::map<std::string, double> duo = {{"windHausL", 20},   {"windBauH", 9},   {"stuetzweiteL", 6},
                                               {"stuetzweiteR", 6}, {"kragarmL", 0.5}, {"dachneigungL", 35},
                                               {"dachneigungR", 35}};
    struct Case {
        const char* name;
        int systemTyp;
        std::map<std::string, double> system;
        std::vector<std::string> actions;  // the snow actions, in order, after Eigengewicht
    } cases[] = {
        {"flat roof", 1, With(kFlat, {{"kragarm_unten", 0.8}}), {"Schnee", "Schnee außergewöhnlich"}},
        {"mono-pitch", 5, With(kFlat, {{"dachneigung", 20}}), {"Schnee", "Schnee außergewöhnlich"}},
        {"duo-pitch", 6, duo,
         {"Schnee Fall (i)", "Schnee Fall (ii)", "Schnee Fall (iii)", "Schnee außergewöhnlich Fall (i)",
          "Schnee außergewöhnlich Fall (ii)", "Schnee außergewöhnlich Fall (iii)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, double> last = {{"sk", 0.85}, {"q", 0.65}, {"g_l", 0.5}, {"g_r", 0.5},
                                                    {"schneeZusatzBetrachtung", 1}};
        // Absent, and given as 0 at a site below 800 m: the same loads, no point load, no new action.
        const CLastResults absent = Run(L1(c.systemTyp, c.system, last));
        const QVDOM_HDOC doc = L1(c.systemTyp, With(c.system, {{"schneeGelaendeH", 500}}), With(last, zeros));
        const CLastResults given = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << given.m_message;
        ASSERT_EQ(given.m_loads.size(), absent.m_loads.size());
        for (size_t i = 0; i < given.m_loads.size(); ++i) {
            const ResultLoad& a = absent.m_loads[i].load;
            const ResultLoad& g = given.m_loads[i].load;
            EXPECT_EQ(given.m_loads[i].action, absent.m_loads[i].action);
            EXPECT_EQ(given.m_loads[i].actionText, absent.m_loads[i].actionText);
            EXPECT_EQ(g.kind, 1);
            EXPECT_EQ(g.direction, a.direction);
            EXPECT_EQ(g.xa, a.xa);
            EXPECT_EQ(g.xl, a.xl);
            EXPECT_EQ(g.qa, a.qa);
            EXPECT_EQ(g.qe, a.qe);
        }
        ASSERT_GT(given.m_actionGroups.size(), c.actions.size() + 1);
        EXPECT_EQ(given.m_actionGroups[0].actionText, "Eigengewicht");
        for (size_t i = 0; i < c.actions.size(); ++i)
            EXPECT_EQ(given.m_actionGroups[i + 1].actionText, c.actions[i]);
        EXPECT_EQ(given.m_actionGroups[c.actions.size() + 1].actionText.rfind("Wind", 0), 0u);
    }
}

}  // namespace
