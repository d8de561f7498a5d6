// The calculation library as the calculation run calls it: loaded from the suite folder with
// dlopen, PEVA_Calc called with a position document, the `result` element read back through the
// module's own results reader. Values are checked against published values of the load standards.

#include "entry_fixture.h"

namespace {

// ---- the rafter analysis ----------------------------------------------------------------------------

// The support reactions of one curve set's rafter: the jumps of the global forces where a position
// appears twice, plus the forces at the two ends (which distributed loads alone cannot leave
// non-zero). The curves jump at point loads too: their positions (`pointLoadsAt`, none of them at a
// support) are left out.
struct Forces {
    double x = 0, z = 0;
};
Forces Reactions(const ResultCurve& n, const ResultCurve& v, double alphaDeg, const std::vector<double>& pointLoadsAt = {})
{
    const auto atPointLoad = [&](double x) {
        for (double p : pointLoadsAt)
            if (std::abs(p - x) < 1e-6)
                return true;
        return false;
    };
    const double a = alphaDeg * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
    auto fx = [&](size_t i) { return n.points[i].zmax * ca + v.points[i].zmax * sa; };
    auto fz = [&](size_t i) { return -n.points[i].zmax * sa + v.points[i].zmax * ca; };
    Forces f;
    const size_t last = n.points.size() - 1;
    if (!atPointLoad(n.points[0].x)) {
        f.x += fx(0);
        f.z += fz(0);
    }
    if (!atPointLoad(n.points[last].x)) {
        f.x -= fx(last);
        f.z -= fz(last);
    }
    for (size_t i = 0; i + 1 < n.points.size(); ++i)
        if (n.points[i].x == n.points[i + 1].x && !atPointLoad(n.points[i].x)) {
            f.x += fx(i + 1) - fx(i);
            f.z += fz(i + 1) - fz(i);
        }
    return f;
}

// The global components of the loads of a rafter, from the load records.
Forces LoadSum(const std::vector<const ResultLoadRecord*>& loads, int component, double alphaDeg)
{
    const double a = alphaDeg * M_PI / 180.0;
    Forces f;
    for (const ResultLoadRecord* l : loads) {
        if (l->load.component != component)
            continue;
        const double resultant = 0.5 * (l->load.qa + l->load.qe) * l->load.xl;  // per projected length
        if (l->load.kind == 2) {
            switch (l->load.direction) {
            case 4:  // FGS
                f.x += l->load.Px;
                f.z += l->load.Pz;
                break;
            case 5:  // FLS: along the member rising by α, and along local z
                f.x += l->load.Px * std::cos(a) + l->load.Pz * std::sin(a);
                f.z += -l->load.Px * std::sin(a) + l->load.Pz * std::cos(a);
                break;
            default: ADD_FAILURE() << "unexpected point load direction " << l->load.direction;
            }
            continue;
        }
        switch (l->load.direction) {
        case 1: f.z += resultant / std::cos(a); break;         // SGZ, per member length
        case 6: f.z += resultant; break;                       // SPZ
        case 3:                                                // SLZ, per member length
            f.z += resultant;
            f.x += resultant * std::tan(a);
            break;
        default: ADD_FAILURE() << "unexpected direction " << l->load.direction;
        }
    }
    return f;
}

TEST_F(PevaCalcEntry, SupportReactionsBalanceTheLoadsOfEveryAction)
{
    struct Case {
        const char* name;
        int systemTyp;
        std::map<std::string, double> system;
        double alpha[2];
    } cases[] = {
        {"flat roof with overhangs", 1, With(kFlat, {{"kragarm_unten", 0.8}, {"kragarm_oben", 0.5}}), {0, 0}},
        {"mono-pitch 20°", 5, With(kFlat, {{"dachneigung", 20}, {"kragarm_unten", 0.6}}), {20, 20}},
        {"duo-pitch 35° / 25°", 6,
         {{"windHausL", 20}, {"windBauH", 9}, {"stuetzweiteL", 6}, {"stuetzweiteR", 5}, {"kragarmL", 0.5},
          {"kragarmR", 0.7}, {"dachneigungL", 35}, {"dachneigungR", 25}},
         {35, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With every local snow effect (drifts, overhang at the eaves of a site above 800 m, snow
        // guards away from the supports, the accidental arrangement) and the wind under the eaves (the
        // flat roof has none), so that every kind of load is met.
        const QVDOM_HDOC doc = L1(c.systemTyp, With(c.system, {{"schneeGelaendeH", 900}}),
                                  {{"sk", 0.85},
                                   {"q", 0.65},
                                   {"g_l", 0.5},
                                   {"g_r", 0.7},
                                   {"schneeZusatzBetrachtung", 1},
                                   {"schneeAnsammHL", 1.0},
                                   {"schneeAnsammSL", 1},
                                   {"schneeAnsammHR", 0.8},
                                   {"schneeGitterL", 1.5},
                                   {"schneeGitterR", 1.0},
                                   {"schneeAbminTraufe", 0.8},
                                   {"unterWindLU", 1.0},
                                   {"unterWindLO", 0.3},
                                   {"unterWindRU", 0.9}});
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        ASSERT_TRUE(r.m_curvesPresent);
        bool points = false;
        for (const ResultLoadRecord& l : r.m_loads)
            points = points || l.load.kind == 2;
        EXPECT_TRUE(points);
        EXPECT_FALSE(LoadsOf(r, c.systemTyp == 6 ? "Schnee mit Schneesack links" : "Schnee mit Schneesack").empty());
        ASSERT_FALSE(r.m_actionCurves.empty());
        for (const ResultCurveSet& set : r.m_actionCurves) {
            SCOPED_TRACE(set.title);
            const auto loads = LoadsOf(r, set.title);
            const ResultQuantityGroup& n = set.groups[kNormalForce];
            const ResultQuantityGroup& v = set.groups[kShearForce];
            for (int component = 1; component <= (c.systemTyp == 6 ? 2 : 1); ++component) {
                const ResultCurve& nc = component == 1 ? n.left : n.right;
                const ResultCurve& vc = component == 1 ? v.left : v.right;
                ASSERT_TRUE(nc.present);
                std::vector<double> pointLoadsAt;
                for (const ResultLoadRecord* l : loads)
                    if (l->load.kind == 2 && l->load.component == component)
                        pointLoadsAt.push_back(l->load.xa);
                const Forces reactions = Reactions(nc, vc, c.alpha[component - 1], pointLoadsAt);
                const Forces load = LoadSum(loads, component, c.alpha[component - 1]);
                const double tol = 2e-3 * (1.0 + std::abs(load.z) + std::abs(load.x));
                EXPECT_NEAR(reactions.z, load.z, tol) << "rafter " << component;
                EXPECT_NEAR(reactions.x, load.x, tol) << "rafter " << component;
            }
        }
    }
}

// The support forces stored in the result: per action and rafter they carry the action's whole load
// (vertical and along the rafter), and every one stands under `exports` as another position reads
// it: the support's folder, the direction, the action, "max" and "min".
TEST_F(PevaCalcEntry, SupportForcesOfTheResultBalanceTheLoadsAndAreExported)
{
    struct Case {
        const char* name;
        int systemTyp;
        std::map<std::string, double> system;
        double alpha[2];
        int rafters;
    } cases[] = {
        {"flat roof with overhangs", 1, With(kFlat, {{"kragarm_unten", 0.8}, {"kragarm_oben", 0.5}}), {0, 0}, 1},
        {"duo-pitch 35° / 25°", 6,
         {{"windHausL", 20}, {"windBauH", 9}, {"stuetzweiteL", 6}, {"stuetzweiteR", 5}, {"kragarmL", 0.5},
          {"kragarmR", 0.7}, {"dachneigungL", 35}, {"dachneigungR", 25}},
         {35, 25}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = L1(c.systemTyp, With(c.system, {{"schneeGelaendeH", 900}}),
                                  {{"sk", 0.85}, {"q", 0.65}, {"g_l", 0.5}, {"g_r", 0.7}, {"schneeGitterL", 1.5},
                                   {"unterWindLU", 1.0}});
        // A second calculation replaces the exported supports, never repeats them.
        calc_(doc, 0);
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
        const QVDOM_HELEM table = QVDOM_FindFirstChild(QVDOM_FindFirstChild(root, "result"), "auflager");
        ASSERT_NE(table, 0u);
        // (action, rafter) -> sum of the forces; support name -> its exports folder
        std::map<std::pair<int, int>, Forces> sums;
        std::map<std::string, QVDOM_HELEM> folders;
        for (QVDOM_HELEM f = QVDOM_FindFirstChild(QVDOM_FindFirstChild(root, "exports"), "folder"); f != 0;
             f = QVDOM_FindNextChild(f, "folder")) {
            EXPECT_EQ(folders.count(QVDOM_GetString(f, "desc")), 0u) << QVDOM_GetString(f, "desc");
            folders[QVDOM_GetString(f, "desc")] = f;
        }
        EXPECT_EQ(folders.size(), 2u * c.rafters);
        int count = 0;
        for (QVDOM_HELEM e = QVDOM_FindFirstChild(table, "auflagerkraft"); e != 0;
             e = QVDOM_FindNextChild(e, "auflagerkraft"), ++count) {
            const int action = QVDOM_GetInt(e, "einw"), rafter = QVDOM_GetInt(e, "bauteil");
            const double av = QVDOM_GetDouble(e, "Av"), ah = QVDOM_GetDouble(e, "Ah");
            sums[{action, rafter}].z += av;
            sums[{action, rafter}].x += ah;
            const std::string support = QVDOM_GetString(e, "lager");
            ASSERT_EQ(folders.count(support), 1u) << support;
            const std::string actionFolder = std::to_string(action) + ": " + QVDOM_GetString(e, "einwDesc");
            for (const auto& [direction, component, value] :
                 {std::tuple{"z-z", "Av", av}, std::tuple{"x-x", "Ah", ah}}) {
                QVDOM_HELEM d = QVDOM_FindFirstChildWithAttr(folders[support], "desc", direction);
                QVDOM_HELEM a = d ? QVDOM_FindFirstChildWithAttr(d, "desc", actionFolder.c_str()) : 0;
                if (std::abs(value) < 1e-9 && a == 0)
                    continue;  // a direction without force may be left out
                ASSERT_NE(a, 0u) << support << " " << direction << " " << actionFolder;
                for (const char* which : {"max ", "min "}) {
                    const QVDOM_HELEM v =
                        QVDOM_FindFirstChildWithAttr(a, "desc", (std::string(which) + component).c_str());
                    ASSERT_NE(v, 0u) << which << component;
                    EXPECT_STREQ(QVDOM_GetString(v, "unit"), "kN/m");
                    EXPECT_DOUBLE_EQ(QVDOM_GetDouble(v, "val"), value);
                }
            }
        }
        EXPECT_EQ(count, static_cast<int>(r.m_actionCurves.size()) * 2 * c.rafters);
        for (size_t i = 0; i < r.m_actionCurves.size(); ++i) {
            const std::string& action = r.m_actionCurves[i].title;
            SCOPED_TRACE(action);
            for (int rafter = 1; rafter <= c.rafters; ++rafter) {
                const Forces load = LoadSum(LoadsOf(r, action), rafter, c.alpha[rafter - 1]);
                const Forces& support = sums[{static_cast<int>(i) + 1, rafter}];
                const double tol = 1e-6 * (1.0 + std::abs(load.z) + std::abs(load.x));
                EXPECT_NEAR(support.z, load.z, tol) << "rafter " << rafter;
                EXPECT_NEAR(support.x, load.x, tol) << "rafter " << rafter;
            }
        }
    }
}

// The characteristic loads stand under `exports` for other positions to take over by name: s_k and
// the undrifted roof load for roofs, q_p for every building; a second calculation replaces them, a
// stopped one leaves none.
TEST_F(PevaCalcEntry, CharacteristicLoadsAreExportedByName)
{
    using Values = std::map<std::string, double>;
    struct Case {
        const char* name;
        QVDOM_HDOC doc;
        Values expected;  // varName -> value in kN/m²
    } cases[] = {
        {"flat roof: s = 0.8 s_k", L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}}),
         {{"s_k", 0.85}, {"s", 0.68}, {"q_p", 0.65}}},
        {"duo-pitch 35° / 25°",
         L1(6, {{"windHausL", 20}, {"windBauH", 9}, {"stuetzweiteL", 6}, {"stuetzweiteR", 5}, {"dachneigungL", 35},
                {"dachneigungR", 25}},
            {{"sk", 0.85}, {"q", 0.65}}),
         {{"s_k", 0.85}, {"s_L", 0.8 * 25.0 / 30.0 * 0.85}, {"s_R", 0.68}, {"q_p", 0.65}}},
        {"wall: no snow",
         L1(0, {{"wandBreite", 10}, {"windBauH", 10}, {"windHausRechteckig", 1}, {"windHausT", 10}}, {{"q", 0.8}}),
         {{"q_p", 0.8}}},
        {"stopped", L1(99, kFlat, {{"sk", 0.85}, {"q", 0.65}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calc_(c.doc, 0);
        calc_(c.doc, 0);
        const QVDOM_HELEM exports = QVDOM_FindFirstChild(QVDOM_GetRootElement(c.doc), "exports");
        Values found;
        for (QVDOM_HELEM v = exports ? QVDOM_FindFirstChild(exports, "value") : 0; v != 0;
             v = QVDOM_FindNextChild(v, "value")) {
            EXPECT_STREQ(QVDOM_GetString(v, "unit"), "kN/m²");
            EXPECT_NE(std::string(QVDOM_GetString(v, "desc")).find(QVDOM_GetString(v, "varName")), std::string::npos);
            EXPECT_EQ(found.count(QVDOM_GetString(v, "varName")), 0u) << "written twice";
            found[QVDOM_GetString(v, "varName")] = QVDOM_GetDouble(v, "val");
        }
        ASSERT_EQ(found.size(), c.expected.size());
        for (const auto& [name, value] : c.expected)
            EXPECT_NEAR(found[name], value, 1e-9) << name;
    }
}

TEST_F(PevaCalcEntry, SimpleSpanCurvesAgreeWithClosedForm)
{
    // Flat roof, span 5 m, no overhangs, dead load 1 kN/m: M = q l²/8, V = ±q l/2, EI·w = 5 q l⁴/384.
    const QVDOM_HDOC doc = L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"g_l", 1.0}});
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    ASSERT_FALSE(r.m_actionCurves.empty());
    const ResultCurveSet& g = r.m_actionCurves[0];
    EXPECT_EQ(g.title, "Eigengewicht");
    auto extreme = [](const ResultCurve& c, bool max) {
        double e = max ? -1e300 : 1e300;
        for (const ResultCurvePoint& p : c.points)
            e = max ? std::max<double>(e, p.zmax) : std::min<double>(e, p.zmin);
        return e;
    };
    EXPECT_NEAR(extreme(g.groups[kBendingMoment].left, true), 25.0 / 8.0, 1e-4);
    EXPECT_NEAR(extreme(g.groups[kShearForce].left, true), 2.5, 1e-4);
    EXPECT_NEAR(extreme(g.groups[kShearForce].left, false), -2.5, 1e-4);
    EXPECT_NEAR(std::abs(extreme(g.groups[kDeformation].left, true)) +
                    std::abs(extreme(g.groups[kDeformation].left, false)),
                5.0 * 625.0 / 384.0, 1e-3);
    // The envelope holds every action.
    ASSERT_TRUE(r.m_extremals.present);
    EXPECT_GE(extreme(r.m_extremals.groups[kBendingMoment].left, true), 25.0 / 8.0 - 1e-4);
}

// ---- the fixtures of both kinds ----------------------------------------------------------------------

TEST_F(PevaCalcEntry, DuoPitchFixtureGivesEveryPartOfTheResult)
{
    const QVDOM_HDOC doc = OpenFixture("peva_l1_satteldach.qvx");
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    EXPECT_TRUE(r.m_curvesPresent);
    EXPECT_EQ(r.m_actionCurves.size(), r.m_actionGroups.size());
    // Eigengewicht, three snow cases, then the wind sets.
    ASSERT_GE(r.m_actionGroups.size(), 5u);
    EXPECT_EQ(r.m_actionGroups[0].actionText, "Eigengewicht");
    EXPECT_EQ(r.m_actionGroups[1].actionText, "Schnee Fall (i)");
    EXPECT_FALSE(r.m_actionGroups[1].loads2.empty());
    EXPECT_EQ(r.m_windDirections.size(), 2u);  // equal slopes: 0° and 90°
    // The gable roof labels its first rafter.
    bool leftLabel = false;
    for (const CResultTreeItem& item : r.m_tree)
        leftLabel = leftLabel || item.path == "Lasten\\Eigengewicht\\Sparren links";
    EXPECT_TRUE(leftLabel);
}

TEST_F(PevaCalcEntry, EarthPressureOrdinatesFollowCoulombAndJaky)
{
    struct Case {
        const char* name;
        int kind;
        double delta;
        double foot;  // soil ordinate at the foot: γ·h·K_h
    } cases[] = {
        {"active, Rankine", 1, 0.0, 18.0 * 4.0 / 3.0},
        {"active, δ = 2φ/3", 1, 20.0, 18.0 * 4.0 * 0.2973 * std::cos(20.0 * M_PI / 180.0)},
        {"at rest", 2, 0.0, 18.0 * 4.0 * 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = NewPosition("L2");
        Set(doc, "input\\erddruck",
            {{"indexErddruck", c.kind}, {"gammaE", 18}, {"gammaA", 10}, {"phi", 30}, {"delta", c.delta}, {"hE", 4}});
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        const auto soil = LoadsOf(r, "Erddruck aus Boden");
        ASSERT_FALSE(soil.empty());
        EXPECT_NEAR(soil.front()->load.xa, 0.0, 1e-9);
        EXPECT_NEAR(soil.front()->load.qa, 0.0, 1e-9);
        EXPECT_NEAR(soil.back()->load.xa + soil.back()->load.xl, 4.0, 1e-9);
        EXPECT_NEAR(soil.back()->load.qe, c.foot, 5e-3 * c.foot);
        EXPECT_TRUE(LoadsOf(r, "Wasserdruck").empty());
    }
}

TEST_F(PevaCalcEntry, EarthPressureFixtureHasSurchargesAndWater)
{
    const QVDOM_HDOC doc = OpenFixture("peva_l2_erddruck.qvx");
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    for (const char* action : {"Erddruck aus Boden", "Erddruck aus ständiger Auflast",
                               "Erddruck aus veränderlicher Auflast", "Wasserdruck"}) {
        SCOPED_TRACE(action);
        const auto loads = LoadsOf(r, action);
        ASSERT_FALSE(loads.empty());
        for (const ResultLoadRecord* l : loads)
            EXPECT_EQ(l->load.direction, 2);  // horizontal
    }
    // Water from the table 1.2 m above the foot: γ_w · 1.2 at the foot.
    const auto water = LoadsOf(r, "Wasserdruck");
    EXPECT_NEAR(water.back()->load.qe, 12.0, 1e-6);
    EXPECT_NEAR(water.front()->load.xa, 1.8, 1e-6);
}

// ---- what cannot be calculated ----------------------------------------------------------------------

TEST_F(PevaCalcEntry, InputThatCannotBeCalculatedStopsWithAReason)
{
    struct Case {
        const char* name;
        const char* kind;
        int systemTyp;
        std::map<std::string, double> system;
        std::map<std::string, double> last;
        const char* reasonPart;
    } cases[] = {
        {"mono-pitch without span", "L1", 5, {{"windHausL", 20}, {"windBauH", 8}, {"dachneigung", 20}},
         {{"sk", 0.85}, {"q", 0.65}}, "Stützweite"},
        {"duo-pitch at 95°", "L1", 6,
         {{"windHausL", 20}, {"windBauH", 9}, {"stuetzweiteL", 6}, {"stuetzweiteR", 6}, {"dachneigungL", 95},
          {"dachneigungR", 35}},
         {{"sk", 0.85}, {"q", 0.65}}, "Dachneigung"},
        {"flat roof without wind pressure", "L1", 1, kFlat, {{"sk", 0.85}}, "Böengeschwindigkeitsdruck"},
        {"mansard eaves at 20°", "L1", 4, With(kFlat, {{"abschraegungswinkel", 20}}), {{"sk", 0.85}, {"q", 0.65}},
         ""},
        {"negative snow load", "L1", 1, kFlat, {{"sk", -1}, {"q", 0.65}}, "Schneelast"},
        {"height step without height", "L1", 7, {{"breite1", 10}, {"breite2", 12}}, {{"sk", 0.85}}, "Höhe"},
        {"unknown building system", "L1", 9, kFlat, {{"sk", 0.85}, {"q", 0.65}}, "Bausystem"},
        {"snow guard beyond the rafter", "L1", 5, With(kFlat, {{"dachneigung", 30}}),
         {{"sk", 0.85}, {"q", 0.65}, {"schneeGitterL", 5.5}}, "Das Schneefanggitter liegt mit dem Abstand xC = 5,50 m"},
        {"right snow guard beyond its rafter", "L1", 6,
         {{"windHausL", 20}, {"windBauH", 9}, {"stuetzweiteL", 6}, {"stuetzweiteR", 4}, {"dachneigungL", 30},
          {"dachneigungR", 30}},
         {{"sk", 0.85}, {"q", 0.65}, {"schneeGitterR", 4.5}}, "Schneefanggitter rechts"},
        {"eaves factor above 1", "L1", 1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"schneeAbminTraufe", 1.5}},
         "Traufen-Linienlasten"},
        {"unknown kind", "L3", 1, kFlat, {{"sk", 0.85}, {"q", 0.65}}, "Positionsart"},
        // Without the annex there is no sixth terrain category: q has no basis, whatever was entered.
        {"terrain code the standard does not know", "L1", 1, kFlat,
         {{"sk", 0.85}, {"q", 0.65}, {"NormNAD", 0}, {"windGelKat", 5}},
         "Die Geländekategorie (Code 5) ist in DIN EN 1991 ohne nationalen Anhang unbekannt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = NewPosition(c.kind);
        Set(doc, "input\\wind", {{"systemTyp", c.systemTyp}});
        Set(doc, "input\\wind\\system", c.system);
        std::map<std::string, double> last = c.last;
        last.insert({"NormEC", 1});
        last.insert({"NormNAD", 1});
        Set(doc, "input\\wind\\last", last);
        const CLastResults r = Run(doc);
        EXPECT_EQ(Abbruch(doc), 1);
        EXPECT_FALSE(r.m_message.empty());
        EXPECT_NE(r.m_message.find(c.reasonPart), std::string::npos) << r.m_message;
        // Nothing but the reason.
        EXPECT_TRUE(r.m_loads.empty());
        EXPECT_TRUE(r.m_windDirections.empty());
        EXPECT_FALSE(r.m_curvesPresent);
    }
}

TEST_F(PevaCalcEntry, HugeInputsStopWithAReason)
{
    // Huge but finite inputs gave results holding inf and NaN with abbruch 0.
    struct Case {
        const char* name;
        QVDOM_HDOC doc;
        const char* reasonPart;
    };
    const QVDOM_HDOC earth = NewPosition("L2");
    Set(earth, "input\\erddruck", {{"indexErddruck", 1}, {"gammaE", 18}, {"gammaA", 10}, {"phi", 30}, {"hE", 1e308}});
    // Each named as its dialog names it, the number in the digits the dialog shows, with its unit: by
    // the dialog's own check where its table of bounds holds the input.
    const Case cases[] = {
        {"earth pressure, hE = 1e308", earth, "Anschütthöhe hE darf nicht größer als 10000 m sein (eingegeben: 1000000000"},
        {"roofing weight 1e308", L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"g_l", 1e308}}), "Eigenlast: 1000000000"},
        {"roofing weight just beyond the bound", L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"g_l", 10000.5}}),
         "Eigenlast: 10000,50 kN/m² liegt außerhalb dessen, was ein Bauwerk haben kann (Betrag höchstens 10000 kN/m²)."},
        {"site altitude", L1(1, {{"windHausL", 20}, {"windHausB", 10}, {"windBauH", 8}, {"stuetzweite", 5},
                                 {"schneeGelaendeH", -12345.6785}}, {{"sk", 0.85}, {"q", 0.65}}),
         "Höhe des Geländes Hs darf nicht kleiner als -500 m sein (eingegeben: -12345,68 m)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CLastResults r = Run(c.doc);
        EXPECT_EQ(Abbruch(c.doc), 1);
        EXPECT_NE(r.m_message.find(c.reasonPart), std::string::npos) << r.m_message;
        EXPECT_TRUE(r.m_loads.empty());
        EXPECT_FALSE(r.m_curvesPresent);
    }
    // At the bound itself the calculation runs, and everything it writes is finite.
    const QVDOM_HDOC heavy = L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"g_l", 10000}});
    const CLastResults r = Run(heavy);
    EXPECT_EQ(Abbruch(heavy), 0) << r.m_message;
    EXPECT_FALSE(r.m_loads.empty());
    EXPECT_EQ(pevacalc::FirstNotFinite(QVDOM_FindFirstChild(QVDOM_GetRootElement(heavy), "result")), "");
}

TEST_F(PevaCalcEntry, AResultValueThatIsNotFiniteIsFoundAndStopsTheCalculation)
{
    // Bounded inputs keep every result finite, so the check meets its values here directly: a
    // double as the result writer stores it, and a float curve as binary data.
    const QVDOM_HDOC doc = NewPosition("L1");
    const QVDOM_HELEM result = QVDOM_AddChildElement(QVDOM_GetRootElement(doc), "result");
    QVDOM_SetString(result, "message", "inf ist kein Wert");
    const QVDOM_HELEM last = QVDOM_AddChildElement(QVDOM_AddChildElement(result, "lasten"), "last");
    QVDOM_SetDouble(last, "qa", 1.5);
    const QVDOM_HELEM curve = QVDOM_AddChildElement(QVDOM_AddChildElement(result, "ZustandsLinien"), "spl");
    float data[] = {0.0f, 1.0f, 2.0f};
    QVDOM_SetBinData(curve, "data", sizeof data, data, 1);
    EXPECT_EQ(pevacalc::FirstNotFinite(result), "");

    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        QVDOM_SetDouble(last, "qe", bad);
        EXPECT_EQ(pevacalc::FirstNotFinite(result), "result\\lasten\\last\\qe");
        QVDOM_DeleteAttr(last, "qe");
    }
    data[1] = std::numeric_limits<float>::infinity();
    QVDOM_SetBinData(curve, "data", sizeof data, data, 1);
    EXPECT_EQ(pevacalc::FirstNotFinite(result), "result\\ZustandsLinien\\spl\\data");

    // And the result written in its place says where.
    pevacalc::ResultRecord record;
    record.lasten.emplace();
    record.lasten->push_back({});
    record.lasten->back().qe = std::numeric_limits<double>::infinity();
    const QVDOM_HELEM stopped = pevacalc::WriteFiniteResult(record, QVDOM_GetRootElement(doc));
    EXPECT_EQ(QVDOM_GetIntWithDefault(stopped, "abbruch", 0, 1), 1);
    EXPECT_NE(std::string(QVDOM_GetString(stopped, "message")).find("(result\\lasten\\last\\qe)"), std::string::npos);
    EXPECT_EQ(QVDOM_FindFirstChild(stopped, "lasten"), 0u);
    EXPECT_EQ(record.abbruch, 1);

    // A curve's point that is not finite stops it too, named where the curve is written.
    pevacalc::ResultRecord curves;
    curves.zustandsLinien.emplace();
    pevacalc::CurveSet& action = curves.zustandsLinien->Einw.emplace_back();
    action.My.emplace().spl.emplace().data = {{0.0f, 1.0f, 1.0f}, {1.0f, std::numeric_limits<float>::infinity(), 0.0f}};
    QVDOM_DeleteElement(stopped);
    const QVDOM_HELEM curveStopped = pevacalc::WriteFiniteResult(curves, QVDOM_GetRootElement(doc));
    EXPECT_EQ(QVDOM_GetIntWithDefault(curveStopped, "abbruch", 0, 1), 1);
    EXPECT_NE(std::string(QVDOM_GetString(curveStopped, "message")).find("(result\\ZustandsLinien\\Einw\\My\\spl\\data)"),
              std::string::npos)
        << QVDOM_GetString(curveStopped, "message");
}

TEST_F(PevaCalcEntry, EarthPressureWithoutSoilStops)
{
    const QVDOM_HDOC doc = NewPosition("L2");
    Set(doc, "input\\erddruck", {{"indexErddruck", 1}, {"hE", 3}});
    const CLastResults r = Run(doc);
    EXPECT_EQ(Abbruch(doc), 1);
    EXPECT_FALSE(r.m_message.empty());
}

TEST_F(PevaCalcEntry, AnEarlierResultIsReplacedWhole)
{
    const QVDOM_HDOC doc = L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}});
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetString(QVDOM_AddChildElement(QVDOM_AddChildElement(root, "result"), "lasten"), "stale", "1");
    QVDOM_AddChildElement(root, "results");
    calc_(doc, 0);
    int results = 0;
    for (QVDOM_HELEM e = QVDOM_FindFirstChild(root, "result"); e != 0; e = QVDOM_FindNextChild(e, "result"))
        ++results;
    EXPECT_EQ(results, 1);
    EXPECT_EQ(QVDOM_FindFirstChild(root, "results"), 0u);
    const QVDOM_HELEM lasten = QVDOM_FindFirstChild(QVDOM_FindFirstChild(root, "result"), "lasten");
    EXPECT_STREQ(QVDOM_GetString(lasten, "stale"), "");
    // A stopped run replaces a good result too: no loads of the earlier input remain.
    Set(doc, "input\\wind\\last", {{"q", 0}});
    const CLastResults r = Run(doc);
    EXPECT_EQ(Abbruch(doc), 1);
    EXPECT_TRUE(r.m_loads.empty());
}

TEST_F(PevaCalcEntry, NoDocumentOrNoInputNeverCrashes)
{
    calc_(0, 0);
    calc_(987654, 1);
    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    docs_.push_back(doc);
    QVDOM_SetString(QVDOM_GetRootElement(doc), "modulename", "L1");
    const CLastResults r = Run(doc);
    EXPECT_EQ(Abbruch(doc), 1);
    EXPECT_FALSE(r.m_message.empty());
}

// Without an output library the calculation writes the output itself (flag 1): the same text as the
// output library writes for the same position, and nothing with the flag 0.
TEST_F(PevaCalcEntry, FlagOneWritesTheSameOutputAsTheOutputLibrary)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("pevacalc_out_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const QVDOM_HDOC doc = QVDOM_CreateDoc((dir / "Pos1.QVX").string().c_str());
    docs_.push_back(doc);
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetString(root, "modulename", "L1");
    Set(doc, "input", {});
    Set(doc, "input\\wind", {{"systemTyp", 1}});
    Set(doc, "input\\wind\\system", With(kFlat, {{"kragarm_unten", 0.5}}));
    Set(doc, "input\\wind\\last", {{"sk", 0.85}, {"q", 0.65}, {"g_l", 0.4}, {"NormEC", 1}, {"NormNAD", 1}});
    const auto read = [&] {
        std::ifstream in(dir / "Pos1.rtf", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    calc_(doc, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Pos1.rtf"));
    calc_(doc, 1);
    ASSERT_TRUE(std::filesystem::exists(dir / "Pos1.rtf"));
    const std::string fromCalc = read();
    EXPECT_EQ(fromCalc.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(fromCalc.find("Lasten je Einwirkung"), std::string::npos);
    EXPECT_NE(fromCalc.find("0,680"), std::string::npos);  // a decimal comma, whatever the locale
    // Where the rafters lie, and their support forces.
    for (const char* text : {"Lage der belasteten Bauteile", "ger am Giebel", "y = 0,00 m", "Auflagers zur Last"})
        EXPECT_NE(fromCalc.find(text), std::string::npos) << text;
    std::filesystem::remove(dir / "Pos1.rtf");

    const std::string lib = std::string(std::getenv("QOR_SUITE_DIR")) + "/lib/libPevaOut.so";
    void* out = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(out, nullptr) << dlerror();
    const auto output = reinterpret_cast<CalcEntry>(dlsym(out, "PEVA_Output"));
    ASSERT_NE(output, nullptr);
    output(doc, 1);
    dlclose(out);
    EXPECT_EQ(read(), fromCalc);
    std::filesystem::remove_all(dir);
}

}  // namespace

// The loads a position took over from other positions' support reactions belong to actions of its
// combination data, which the calculation does not number: each such action is calculated as an
// action of its own after the calculation's own ones, named with the combination-data action, and
// never merged into an unrelated own action. An inactive takeover stores none.
TEST_F(PevaCalcEntry, TransferredLoadsAreActionsAfterTheOwnOnes)
{
    const char* src = std::getenv("QOR_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const QVDOM_HDOC doc =
        QVDOM_OpenDoc((std::string(src) + "/data/samples/Pos08_Giebelwand_Auflagerlast.qvx").c_str());
    ASSERT_NE(doc, 0u);
    docs_.push_back(doc);
    const QVDOM_HELEM lu = Element(doc, "input\\lastUebernahme\\lu");
    // Stored in the order the transfer sorted them, not by action: the numbering follows the actions.
    for (const auto& [lc, pz] : {std::pair{10, 12.6}, std::pair{9, 18.4}, std::pair{9, 2.0}}) {
        const QVDOM_HELEM l = QVDOM_AddChildElement(lu, "load");
        QVDOM_SetInt(l, "lc", lc);
        QVDOM_SetString(l, "desc", "infolge Einw. X");
        QVDOM_SetInt(l, "direction", 2);
        QVDOM_SetDouble(l, "offset", 2.5);
        QVDOM_SetDouble(l, "val2", pz);
    }
    const QVDOM_HELEM snow = Element(doc, "input\\lastUeberlagerung\\einwirkungen\\einwirkung");
    QVDOM_SetInt(snow, "einw", 9);
    QVDOM_SetString(snow, "title", "9: Schnee- und Eislasten");
    QVDOM_SetInt(snow, "indexGruppeHHHH", 1);
    QVDOM_SetInt(snow, "indexKLED", 3);
    CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    int own = 0;
    for (const ResultLoadGroup& g : r.m_actionGroups)
        if (g.actionText.rfind("Übernommene", 0) != 0) {
            own = std::max(own, g.action);
            for (const ResultLoad& l : g.loads1)
                EXPECT_NE(l.kind, 2) << g.actionText;  // the wall's own actions carry no point load
        }
    ASSERT_GT(own, 0);
    ASSERT_EQ(r.m_actionGroups.size(), static_cast<size_t>(own + 2));
    const ResultLoadGroup& first = r.m_actionGroups[static_cast<size_t>(own)];
    const ResultLoadGroup& second = r.m_actionGroups[static_cast<size_t>(own + 1)];
    EXPECT_EQ(first.actionText, "Übernommene Auflagerlasten, Lastüberlagerung Einw. 9: Schnee- und Eislasten");
    EXPECT_EQ(second.actionText, "Übernommene Auflagerlasten, Lastüberlagerung Einw. 10 (nicht definiert)");
    std::vector<double> pz;
    for (const ResultLoad& l : first.loads1) {
        EXPECT_EQ(l.kind, 2);
        EXPECT_DOUBLE_EQ(l.xa, 2.5);
        pz.push_back(l.Pz);
    }
    EXPECT_EQ(pz, (std::vector<double>{18.4, 2.0}));
    ASSERT_EQ(second.loads1.size(), 1u);
    EXPECT_DOUBLE_EQ(second.loads1[0].Pz, 12.6);

    QVDOM_SetInt(lu, "aktiv", 0);
    r = Run(doc);
    for (const ResultLoadRecord& l : r.m_loads)
        EXPECT_EQ(l.actionText.find("Übernommene"), std::string::npos);
}

// On a rafter the transferred action is analysed like the own ones: its point load, placed from the
// rafter's start, reaches the support forces in full.
TEST_F(PevaCalcEntry, TransferredLoadReachesTheRafterAnalysis)
{
    const char* src = std::getenv("QOR_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const QVDOM_HDOC doc = QVDOM_OpenDoc((std::string(src) + "/data/samples/Pos03_Pultdach.qvx").c_str());
    ASSERT_NE(doc, 0u);
    docs_.push_back(doc);
    const QVDOM_HELEM lu = Element(doc, "input\\lastUebernahme\\lu");
    QVDOM_SetInt(lu, "aktiv", 1);
    QVDOM_SetString(lu, "position", "Pos07_Traeger");
    const QVDOM_HELEM l = QVDOM_AddChildElement(lu, "load");
    QVDOM_SetInt(l, "lc", 1);
    QVDOM_SetInt(l, "direction", 2);
    QVDOM_SetDouble(l, "offset", 1.0);
    QVDOM_SetDouble(l, "val2", 10.0);
    QVDOM_SetDouble(l, "val4", 3.0);  // a moment: listed, not calculated
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    ASSERT_FALSE(r.m_actionGroups.empty());
    const int action = r.m_actionGroups.back().action;
    EXPECT_EQ(r.m_actionGroups.back().actionText.rfind("Übernommene Auflagerlasten", 0), 0u);
    const QVDOM_HELEM table =
        QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "auflager");
    double av = 0;
    int supports = 0;
    for (QVDOM_HELEM e = QVDOM_FindFirstChild(table, "auflagerkraft"); e != 0;
         e = QVDOM_FindNextChild(e, "auflagerkraft"))
        if (QVDOM_GetInt(e, "einw") == action) {
            av += QVDOM_GetDouble(e, "Av");
            ++supports;
        }
    EXPECT_GE(supports, 2);
    EXPECT_NEAR(av, 10.0, 1e-9);
}
