// The calculation library's entry on wind: the zones of every building system, the rafters' loads
// from them, the wind cases left out and the wind under the eaves.

#include "entry_fixture.h"

namespace {

// ---- wind ----------------------------------------------------------------------------------------

struct WindCase {
    const char* name;
    int systemTyp;
    std::map<std::string, double> system;
    int mainStructure;
    const char* direction;
    const char* set;
    const char* zone;
    double cp;
};

TEST_F(PevaCalcEntry, WindZonesOfEveryBuildingSystemCarryTheTableValues)
{
    const std::vector<WindCase> cases = {
        // Walls, h/d = 1: D +0.8, E −0.5 (c_pe,10); A −1.2 along the wall.
        {"wall D", 0, {{"wandBreite", 10}, {"windBauH", 10}, {"windHausRechteckig", 1}, {"windHausT", 10}}, 1,
         "Anströmrichtung 0°", "Sog und Druck", "D", 0.8},
        {"wall E", 0, {{"wandBreite", 10}, {"windBauH", 10}, {"windHausRechteckig", 1}, {"windHausT", 10}}, 1,
         "Anströmrichtung 0°", "Sog und Druck", "E", -0.5},
        {"wall A", 0, {{"wandBreite", 10}, {"windBauH", 10}, {"windHausRechteckig", 1}, {"windHausT", 10}}, 1,
         "Anströmrichtung 90°", "Sog und Druck", "A", -1.2},
        // Flat roofs, Table 7.2; for 90° the crosswind width is 10 m, e = 10, and I lies beyond 5 m.
        {"flat sharp F", 1, kFlat, 1, "Anströmrichtung 90°", "Sog", "F", -1.8},
        {"flat sharp H", 1, kFlat, 1, "Anströmrichtung 90°", "Sog", "H", -0.7},
        {"flat sharp I pressure", 1, kFlat, 1, "Anströmrichtung 90°", "Druck", "I", 0.2},
        {"flat sharp F, c_pe,1", 1, kFlat, 0, "Anströmrichtung 90°", "Sog", "F", -2.5},
        {"flat parapet 0.05 F", 2, With(kFlat, {{"attikahoehe", 0.5}}), 1, "Anströmrichtung 90°", "Sog", "F", -1.4},
        {"flat parapet 0.05 G", 2, With(kFlat, {{"attikahoehe", 0.5}}), 1, "Anströmrichtung 90°", "Sog", "G", -0.9},
        {"flat curved r/h 0.1 F", 3, With(kFlat, {{"ausrundungsradius", 1}}), 1, "Anströmrichtung 90°", "Sog", "F",
         -0.7},
        {"flat mansard 45° G", 4, With(kFlat, {{"abschraegungswinkel", 45}}), 1, "Anströmrichtung 90°", "Sog", "G",
         -1.3},
    };
    for (const WindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = L1(c.systemTyp, c.system, {{"sk", 0.85}, {"q", 0.65}});
        Set(doc, "input\\wind\\norm", {{"windHaupttragwerk", c.mainStructure}});
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        const WindZoneResult* z = Zone(r, c.direction, c.set, c.zone);
        ASSERT_NE(z, nullptr);
        EXPECT_NEAR(z->cp, c.cp, 1e-9);
        EXPECT_NEAR(z->w, c.cp * 0.65, 1e-9);
        EXPECT_LT(z->xa, z->xe);
        EXPECT_LT(z->ya, z->ye);
    }
}

TEST_F(PevaCalcEntry, WindLoadsOnTheRafterFollowTheZonesAtMidLength)
{
    // Flat roof 10 m wide, sharp eaves, e = min(20, 2·10) = 20 for 0°: F/G to e/10 = 2 m, H to the
    // far edge (no I); every zone has one value, so one set. The rafter (0 .. 5 m) in the middle of
    // the length meets G, then H.
    const QVDOM_HDOC doc = L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}});
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    const auto loads = LoadsOf(r, "Wind Anströmrichtung 0°, Sog und Druck");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0]->load.direction, 3);  // perpendicular to the roof
    EXPECT_NEAR(loads[0]->load.xa, 0.0, 1e-9);
    EXPECT_NEAR(loads[0]->load.xl, 2.0, 1e-9);
    EXPECT_NEAR(loads[0]->load.qa, -1.2 * 0.65, 1e-9);
    EXPECT_NEAR(loads[1]->load.xa, 2.0, 1e-9);
    EXPECT_NEAR(loads[1]->load.xl, 3.0, 1e-9);
    EXPECT_NEAR(loads[1]->load.qa, -0.7 * 0.65, 1e-9);
}

// The placement records of the result: region -> (desc, axis, position, zones met).
std::map<std::string, std::vector<std::string>> Placement(QVDOM_HDOC doc)
{
    std::map<std::string, std::vector<std::string>> out;
    const QVDOM_HELEM result = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result");
    for (QVDOM_HELEM e = QVDOM_FindFirstChild(QVDOM_FindFirstChild(result, "bauteilLage"), "lage"); e != 0;
         e = QVDOM_FindNextChild(e, "lage"))
        out[QVDOM_GetString(e, "bereich")] = {QVDOM_GetString(e, "desc"), QVDOM_GetString(e, "achse"),
                                              std::to_string(QVDOM_GetDouble(e, "pos")), QVDOM_GetString(e, "zonen")};
    return out;
}

TEST_F(PevaCalcEntry, RafterAtTheGableOfAFlatRoofTakesTheEdgeZones)
{
    // The roof of the test above: the rafter on the gable (y = 0) lies in F up to e/10 = 2 m (c_pe,10
    // −1.8), then in H; with the wind onto the gable (e = min(10, 20) = 10) in F up to e/4 = 2.5 m,
    // then in G (−1.2).
    const QVDOM_HDOC doc = L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}});
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    const struct {
        const char* action;
        std::vector<std::array<double, 3>> pieces;  // xa, xl, w
    } cases[] = {
        {"Wind Anströmrichtung 0°, Sog und Druck (Randbereich)", {{0, 2, -1.8 * 0.65}, {2, 3, -0.7 * 0.65}}},
        {"Wind Anströmrichtung 90°, Sog (Randbereich)", {{0, 2.5, -1.8 * 0.65}, {2.5, 2.5, -1.2 * 0.65}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const auto loads = LoadsOf(r, c.action);
        ASSERT_EQ(loads.size(), c.pieces.size());
        for (size_t i = 0; i < loads.size(); ++i) {
            EXPECT_EQ(loads[i]->load.component, 1);
            EXPECT_NEAR(loads[i]->load.xa, c.pieces[i][0], 1e-9);
            EXPECT_NEAR(loads[i]->load.xl, c.pieces[i][1], 1e-9);
            EXPECT_NEAR(loads[i]->load.qa, c.pieces[i][2], 1e-9);
        }
    }
    // The middle rafter keeps its actions and names (G then H, see above).
    EXPECT_EQ(LoadsOf(r, "Wind Anströmrichtung 0°, Sog und Druck").size(), 2u);
    const auto placement = Placement(doc);
    ASSERT_EQ(placement.size(), 2u);
    EXPECT_EQ(placement.at("Mitte"),
              (std::vector<std::string>{"Dachträger in Gebäudemitte", "y", std::to_string(10.0),
                                        "Anströmrichtung 0°: G, H; Anströmrichtung 90°: I"}));
    EXPECT_EQ(placement.at("Randbereich"),
              (std::vector<std::string>{"Dachträger am Giebel", "y", std::to_string(0.0),
                                        "Anströmrichtung 0°: F, H; Anströmrichtung 90°: F, G"}));
}

// The loads of the roof's wind zones on one rafter where no zone is free of load: the leading run
// of pieces that follow each other along the rafter. The wind under the eaves comes after them and
// starts again at an eaves.
size_t ZonePieceCount(const std::vector<const ResultLoadRecord*>& loads)
{
    size_t n = 0;
    while (n < loads.size() &&
           (n == 0 || std::abs(loads[n]->load.xa - loads[n - 1]->load.xa - loads[n - 1]->load.xl) < 1e-9))
        ++n;
    return n;
}

TEST_F(PevaCalcEntry, SecondRafterIsLoadedFromItsOwnEaves)
{
    // Duo-pitch, wind onto the left eaves: the leeward slope has I from its eaves and J along the
    // ridge (e/10 wide). The second rafter's loads are recorded from the right eaves, so I comes
    // first and J last, ending at the ridge.
    const QVDOM_HDOC doc = OpenFixture("peva_l1_satteldach.qvx");
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    const WindZoneResult* i = Zone(r, "Anströmrichtung 0°", "Sog", "I");
    const WindZoneResult* j = Zone(r, "Anströmrichtung 0°", "Sog", "J");
    ASSERT_NE(i, nullptr);
    ASSERT_NE(j, nullptr);
    std::vector<const ResultLoadRecord*> second;
    for (const ResultLoadRecord* l : LoadsOf(r, "Wind Anströmrichtung 0°, Sog"))
        if (l->load.component == 2)
            second.push_back(l);
    second.resize(ZonePieceCount(second));  // without the wind under the overhang
    ASSERT_GE(second.size(), 2u);
    EXPECT_NEAR(second.front()->load.xa, 0.0, 1e-9);
    EXPECT_NEAR(second.front()->load.qa, i->w, 1e-9);
    EXPECT_NEAR(second.back()->load.qa, j->w, 1e-9);
    EXPECT_NEAR(second.back()->load.xl, j->xe - j->xa, 1e-9);
    EXPECT_NEAR(second.back()->load.xa + second.back()->load.xl, 6.5, 1e-9);  // overhang 0.5 + span 6
}

TEST_F(PevaCalcEntry, WallCarriesItsWindOverItsHeight)
{
    const QVDOM_HDOC doc =
        L1(0, {{"wandBreite", 10}, {"windBauH", 10}, {"windHausRechteckig", 1}, {"windHausT", 10}}, {{"q", 0.8}});
    const CLastResults r = Run(doc);
    ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
    EXPECT_FALSE(r.m_curvesPresent);  // a wall has no rafter
    // The wall as windward face D and as leeward face E: two actions, never one load on the other,
    // each named by what it carries (D pressure, E suction).
    EXPECT_TRUE(LoadsOf(r, "Wind Anströmrichtung 0°, Sog und Druck, Zone D").empty());
    const auto windward = LoadsOf(r, "Wind Anströmrichtung 0°, Druck, Zone D");
    ASSERT_EQ(windward.size(), 1u);
    EXPECT_NEAR(windward[0]->load.xa, 0.0, 1e-9);
    EXPECT_NEAR(windward[0]->load.xl, 10.0, 1e-9);
    EXPECT_NEAR(windward[0]->load.qa, 0.8 * 0.8, 1e-9);
    const auto leeward = LoadsOf(r, "Wind Anströmrichtung 0°, Sog, Zone E");
    ASSERT_EQ(leeward.size(), 1u);
    EXPECT_NEAR(leeward[0]->load.qa, -0.5 * 0.8, 1e-9);
    // Along the wall the middle strip lies in zone B (e = 10: B from e/5 = 2 m to e): −0.8.
    const auto side = LoadsOf(r, "Wind Anströmrichtung 90°, Sog und Druck");
    ASSERT_EQ(side.size(), 1u);
    EXPECT_NEAR(side[0]->load.qa, -0.8 * 0.8, 1e-9);
    // The strip at the wall's end lies in zone A (to e/5 = 2 m): −1.2. As windward or leeward face
    // it meets what the middle strip meets, and gets no action of its own.
    const auto edge = LoadsOf(r, "Wind Anströmrichtung 90°, Sog und Druck (Randbereich)");
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_NEAR(edge[0]->load.xa, 0.0, 1e-9);
    EXPECT_NEAR(edge[0]->load.xl, 10.0, 1e-9);
    EXPECT_NEAR(edge[0]->load.qa, -1.2 * 0.8, 1e-9);
    int edgeActions = 0;
    for (const ResultLoadGroup& g : r.m_actionGroups)
        edgeActions += g.actionText.find("(Randbereich)") != std::string::npos;
    EXPECT_EQ(edgeActions, 1);
    const auto placement = Placement(doc);
    EXPECT_EQ(placement.at("Mitte"), (std::vector<std::string>{"Wandstreifen in Wandmitte", "x", std::to_string(5.0),
                                                               "Anströmrichtung 0°: D, E; Anströmrichtung 90°: B"}));
    EXPECT_EQ(placement.at("Randbereich"),
              (std::vector<std::string>{"Wandstreifen am Wandende", "x", std::to_string(0.0),
                                        "Anströmrichtung 0°: D, E; Anströmrichtung 90°: A"}));
}

// ---- pitched roofs: wind cases left out, the rafter at the gable, wind under the eaves ----------------

// Mono-pitch roof 20°, 9 m wide (overhangs 0.6 and 0.4), 20 m long, 9 m high: h/d = 1 across the
// eaves (wall D +0.8, E −0.5); with the wind onto the gable e = min(9, 18) = 9, side-wall zone A to
// 1.8 m, B to 9 m, C beyond.
const std::map<std::string, double> kMono = {{"windHausL", 20}, {"windBauH", 9}, {"stuetzweite", 8},
                                             {"kragarm_unten", 0.6}, {"kragarm_oben", 0.4}, {"dachneigung", 20}};
// Duo-pitch roof 30°/30°, slopes 0.5 + 6 m, 20 m long, 13 m high: h/d = 1 across the eaves; onto the
// gable e = min(13, 26) = 13, A to 2.6 m, B to 13 m.
const std::map<std::string, double> kDuo = {{"windHausL", 20}, {"windBauH", 13}, {"stuetzweiteL", 6},
                                            {"stuetzweiteR", 6}, {"kragarmL", 0.5}, {"kragarmR", 0.5},
                                            {"dachneigungL", 30}, {"dachneigungR", 30}};
const std::map<std::string, double> kDuoAsym = With(kDuo, {{"dachneigungR", 20}});

constexpr const char* kEdge = " (Randbereich)";

bool IsEdgeAction(const std::string& name)
{
    const std::string suffix = kEdge;
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "Wind Anströmrichtung 90°, Sog (Randbereich)" → "Anströmrichtung 90°"; empty for other actions.
std::string DirectionOf(const std::string& action)
{
    const std::string prefix = "Wind ";
    if (action.compare(0, prefix.size(), prefix) != 0)
        return {};
    return action.substr(prefix.size(), action.find(',') - prefix.size());
}

// "Wind Anströmrichtung 0°, Luv Sog, Lee Druck (Randbereich)" → "Luv Sog, Lee Druck".
std::string SetOf(const std::string& action)
{
    std::string rest = action.substr(action.find(',') + 2);
    if (IsEdgeAction(rest))
        rest.resize(rest.size() - std::string(kEdge).size());
    return rest;
}

TEST_F(PevaCalcEntry, WindCasesDeclaredNotRequiredAreLeftOut)
{
    // Each case: the directions (degrees) that remain in the middle-region and in the edge-region
    // actions; the zones of the result list the remaining directions.
    struct Case {
        const char* name;
        int systemTyp;
        std::map<std::string, double> system;
        std::map<std::string, double> flags;
        std::vector<int> middle;
        std::vector<int> edge;
    } cases[] = {
        {"mono, all required", 5, kMono, {}, {0, 90, 180}, {0, 90, 180}},
        {"mono, not from the left", 5, kMono, {{"windLNicht", 1}}, {90, 180}, {90, 180}},
        {"mono, not from the right", 5, kMono, {{"windRNicht", 1}}, {0, 90}, {0, 90}},
        {"mono, not onto the gable", 5, kMono, {{"windGNicht", 1}}, {0, 180}, {0, 180}},
        {"mono, no edge region", 5, kMono, {{"windRandNicht", 1}}, {0, 90, 180}, {}},
        {"mono, no middle region", 5, kMono, {{"windMitteNicht", 1}}, {}, {0, 90, 180}},
        {"mono, only the gable's edge", 5, kMono, {{"windLNicht", 1}, {"windRNicht", 1}, {"windMitteNicht", 1}}, {},
         {90}},
        // Below 5° the roof counts as flat, under the same three directions: the wind onto the high
        // eaves puts the flat roof's F and G at the rafter's upper end.
        {"mono 3°, not from the left", 5, With(kMono, {{"dachneigung", 3}}), {{"windLNicht", 1}}, {90, 180}, {90, 180}},
        {"mono 3°, not from the right", 5, With(kMono, {{"dachneigung", 3}}), {{"windRNicht", 1}}, {0, 90}, {0, 90}},
        {"mono 3°, from neither side", 5, With(kMono, {{"dachneigung", 3}}), {{"windLNicht", 1}, {"windRNicht", 1}},
         {90},
         {90}},
        {"duo asymmetric, not from the right", 6, kDuoAsym, {{"windRNicht", 1}}, {0, 90}, {0, 90}},
        {"duo asymmetric, not from the left", 6, kDuoAsym, {{"windLNicht", 1}}, {90, 180}, {90, 180}},
        {"duo symmetric, all required", 6, kDuo, {}, {0, 90}, {0, 90}},
        {"duo symmetric, not from the left", 6, kDuo, {{"windLNicht", 1}}, {0, 90}, {0, 90}},
        {"duo symmetric, not from the right", 6, kDuo, {{"windRNicht", 1}}, {0, 90}, {0, 90}},
        {"duo symmetric, from neither side", 6, kDuo, {{"windLNicht", 1}, {"windRNicht", 1}}, {90}, {90}},
        {"duo symmetric, not onto the gable", 6, kDuo, {{"windGNicht", 1}}, {0}, {0}},
    };
    auto name = [](int deg) { return "Anströmrichtung " + std::to_string(deg) + "°"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = L1(c.systemTyp, c.system, With({{"sk", 0.85}, {"q", 0.65}}, c.flags));
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        std::set<std::string> middle, edge;
        int lastMiddle = 0, firstEdge = 1 << 30;
        for (const ResultLoadGroup& g : r.m_actionGroups) {
            const std::string dir = DirectionOf(g.actionText);
            if (dir.empty())
                continue;
            if (IsEdgeAction(g.actionText)) {
                edge.insert(dir);
                firstEdge = std::min(firstEdge, g.action);
            } else {
                middle.insert(dir);
                lastMiddle = std::max(lastMiddle, g.action);
            }
        }
        std::set<std::string> wantMiddle, wantEdge, wantZones;
        for (int d : c.middle)
            wantMiddle.insert(name(d));
        for (int d : c.edge)
            wantEdge.insert(name(d));
        EXPECT_EQ(middle, wantMiddle);
        EXPECT_EQ(edge, wantEdge);
        EXPECT_LT(lastMiddle, firstEdge);  // the edge region's actions follow all others
        std::set<std::string> zones;
        for (const WindDirectionResult& d : r.m_windDirections)
            zones.insert(d.desc);
        wantZones = wantMiddle;
        wantZones.insert(wantEdge.begin(), wantEdge.end());
        EXPECT_EQ(zones, wantZones);
    }
}

TEST_F(PevaCalcEntry, EdgeRegionRafterCarriesTheZonesAtTheGable)
{
    struct Case {
        const char* name;
        int systemTyp;
        std::map<std::string, double> system;
        double width;  // plan width of the roof, eaves to eaves
    } cases[] = {
        // Without overhangs, so that no wind under the eaves joins the zones' loads.
        {"mono", 5, With(kMono, {{"kragarm_unten", 0}, {"kragarm_oben", 0}}), 8.0},
        {"duo asymmetric", 6, With(kDuoAsym, {{"kragarmL", 0}, {"kragarmR", 0}}), 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = L1(c.systemTyp, c.system, {{"sk", 0.85}, {"q", 0.65}});
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        int edgeActions = 0, middleActions = 0;
        for (const ResultLoadGroup& g : r.m_actionGroups) {
            if (DirectionOf(g.actionText).empty())
                continue;
            if (!IsEdgeAction(g.actionText)) {
                ++middleActions;
                continue;
            }
            ++edgeActions;
            SCOPED_TRACE(g.actionText);
            const std::string dir = DirectionOf(g.actionText), set = SetOf(g.actionText);
            // Every piece of load lies in a zone touching the gable (y = 0) and carries its value;
            // with every zone at its suction, none of them zero, the pieces cover the whole roof.
            double covered = 0;
            for (int component = 1; component <= 2; ++component) {
                for (const ResultLoad& l : component == 1 ? g.loads1 : g.loads2) {
                    const double mid = l.xa + 0.5 * l.xl;
                    const double planX = component == 1 ? mid : c.width - mid;
                    const WindZoneResult* hit = nullptr;
                    for (const WindDirectionResult& d : r.m_windDirections)
                        for (const WindPressureCaseResult& s : d.pressureCases)
                            for (const WindZoneResult& z : s.areas)
                                if (d.desc == dir && s.desc == set && z.ya <= 1e-9 && z.xa <= planX && planX <= z.xe)
                                    hit = &z;
                    ASSERT_NE(hit, nullptr) << "plan x " << planX;
                    EXPECT_NEAR(l.qa, hit->w, 1e-9) << "zone " << hit->zone;
                    EXPECT_NEAR(l.qe, l.qa, 1e-12);
                    covered += l.xl;
                }
            }
            if (set == "Sog" || set == "Sog und Druck") {
                EXPECT_NEAR(covered, c.width, 1e-9);
            }
        }
        EXPECT_EQ(edgeActions, middleActions);
    }
    // The mono-pitch roof with the wind onto its low eaves: e = min(20, 18) = 18, F over the first
    // e/10 = 1.8 m at the gable where the middle rafter meets G.
    const QVDOM_HDOC doc = L1(5, kMono, {{"sk", 0.85}, {"q", 0.65}});
    const CLastResults r = Run(doc);
    const WindZoneResult* f = Zone(r, "Anströmrichtung 0°", "Sog", "F");
    const WindZoneResult* g = Zone(r, "Anströmrichtung 0°", "Sog", "G");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(g, nullptr);
    const auto edge = LoadsOf(r, "Wind Anströmrichtung 0°, Sog (Randbereich)");
    const auto middle = LoadsOf(r, "Wind Anströmrichtung 0°, Sog");
    ASSERT_FALSE(edge.empty());
    ASSERT_FALSE(middle.empty());
    EXPECT_NEAR(edge[0]->load.xl, 1.8, 1e-9);
    EXPECT_NEAR(edge[0]->load.qa, f->w, 1e-9);
    EXPECT_NEAR(middle[0]->load.qa, g->w, 1e-9);
    EXPECT_NE(f->w, g->w);
}

TEST_F(PevaCalcEntry, UnderwindPressesOnTheEavesFromBelow)
{
    // The loads of an action are the roof zones' pieces followed, on each rafter, by the wind under
    // its eaves: over the overhang and the underwind length beyond it, −c_pe,wall · q (upwards for
    // wall pressure). The underwind lengths leave the zones' pieces as they were.
    const double q = 0.65;
    struct Expect {
        const char* direction;
        bool edge;
        int component;
        double xa, xl, value;
    };
    struct Case {
        const char* name;
        int systemTyp;
        std::map<std::string, double> system;
        std::map<std::string, double> underwind;
        std::vector<Expect> loads;
    } cases[] = {
        {"mono, low and high eaves",
         5,
         kMono,
         {{"unterWindLU", 1.0}, {"unterWindLO", 0.4}},
         {
             {"Anströmrichtung 0°", false, 1, 0.0, 1.6, -0.8 * q},  // windward wall D below the low eaves
             {"Anströmrichtung 0°", false, 1, 8.2, 0.8, 0.5 * q},   // leeward wall E below the high eaves
             {"Anströmrichtung 0°", true, 1, 0.0, 1.6, -0.8 * q},
             {"Anströmrichtung 0°", true, 1, 8.2, 0.8, 0.5 * q},
             {"Anströmrichtung 180°", false, 1, 0.0, 1.6, 0.5 * q},
             {"Anströmrichtung 180°", false, 1, 8.2, 0.8, -0.8 * q},
             {"Anströmrichtung 90°", false, 1, 0.0, 1.6, 0.5 * q},  // middle rafter over side-wall zone C
             {"Anströmrichtung 90°", false, 1, 8.2, 0.8, 0.5 * q},
             {"Anströmrichtung 90°", true, 1, 0.0, 1.6, 1.2 * q},  // rafter at the gable over zone A
             {"Anströmrichtung 90°", true, 1, 8.2, 0.8, 1.2 * q},
         }},
        {"mono, the overhangs alone",
         5,
         kMono,
         {},
         {
             {"Anströmrichtung 0°", false, 1, 0.0, 0.6, -0.8 * q},
             {"Anströmrichtung 0°", false, 1, 8.6, 0.4, 0.5 * q},
         }},
        {"mono, longer than the rafter",
         5,
         kMono,
         {{"unterWindLU", 50.0}},
         {
             {"Anströmrichtung 0°", false, 1, 0.0, 9.0, -0.8 * q},
             {"Anströmrichtung 180°", true, 1, 0.0, 9.0, 0.5 * q},
         }},
        {"duo, both eaves",
         6,
         kDuo,
         {{"unterWindLU", 0.5}, {"unterWindRU", 1.5}},
         {
             {"Anströmrichtung 0°", false, 1, 0.0, 1.0, -0.8 * q},
             {"Anströmrichtung 0°", false, 2, 0.0, 2.0, 0.5 * q},  // from the right eaves, leeward
             {"Anströmrichtung 0°", true, 2, 0.0, 2.0, 0.5 * q},
             {"Anströmrichtung 90°", false, 1, 0.0, 1.0, 0.8 * q},  // middle rafter over zone B
             {"Anströmrichtung 90°", false, 2, 0.0, 2.0, 0.8 * q},
             {"Anströmrichtung 90°", true, 1, 0.0, 1.0, 1.2 * q},
             {"Anströmrichtung 90°", true, 2, 0.0, 2.0, 1.2 * q},
         }},
        {"duo, right eaves clamped at the ridge", 6, kDuoAsym, {{"unterWindRU", 10.0}},
         {
             {"Anströmrichtung 180°", false, 2, 0.0, 6.5, -0.8 * q},
             {"Anströmrichtung 180°", true, 2, 0.0, 6.5, -0.8 * q},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC plain = L1(c.systemTyp, c.system, {{"sk", 0.85}, {"q", q}});
        const QVDOM_HDOC doc = L1(c.systemTyp, c.system, With({{"sk", 0.85}, {"q", q}}, c.underwind));
        const CLastResults without = Run(plain);
        const CLastResults with = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << with.m_message;
        for (size_t i = 0; i < with.m_actionGroups.size(); ++i) {
            const ResultLoadGroup& g = with.m_actionGroups[i];
            SCOPED_TRACE(g.actionText);
            // Different eaves on a symmetric roof add the wind from the right; every other action
            // is there without underwind too.
            const ResultLoadGroup* old = nullptr;
            for (const ResultLoadGroup& o : without.m_actionGroups)
                if (o.actionText == g.actionText)
                    old = &o;
            ASSERT_TRUE(old != nullptr || DirectionOf(g.actionText) == "Anströmrichtung 180°");
            for (int component = 1; component <= 2; ++component) {
                const auto& loads = component == 1 ? g.loads1 : g.loads2;
                // The underwind lengths only lengthen the loads under the eaves: the same loads in
                // the same order with the same values.
                if (old) {
                    const auto& before = component == 1 ? old->loads1 : old->loads2;
                    ASSERT_EQ(loads.size(), before.size());
                    for (size_t k = 0; k < loads.size(); ++k) {
                        EXPECT_EQ(loads[k].direction, before[k].direction);
                        EXPECT_EQ(loads[k].qa, before[k].qa);
                    }
                }
                for (const Expect& e : c.loads) {
                    if (e.direction != DirectionOf(g.actionText) || e.edge != IsEdgeAction(g.actionText) ||
                        e.component != component)
                        continue;
                    bool found = false;
                    for (const ResultLoad& l : loads)
                        found = found || (l.direction == 3 && std::abs(l.xa - e.xa) < 1e-9 &&
                                          std::abs(l.xl - e.xl) < 1e-9 && std::abs(l.qa - e.value) < 1e-9 &&
                                          std::abs(l.qe - e.value) < 1e-9);
                    EXPECT_TRUE(found) << "component " << component << " at " << e.xa << ", value " << e.value;
                }
            }
        }
    }
}

TEST_F(PevaCalcEntry, AllWindRequiredKeepsTheMiddleRafterActionsAndTheirNumbers)
{
    // Without underwind the actions of the middle rafter keep their names, numbers and loads; the
    // rafter at the gable adds its actions after them.
    const QVDOM_HDOC all = L1(5, kMono, {{"sk", 0.85}, {"q", 0.65}, {"g_l", 0.4}});
    const QVDOM_HDOC middleOnly = L1(5, kMono, {{"sk", 0.85}, {"q", 0.65}, {"g_l", 0.4}, {"windRandNicht", 1}});
    const CLastResults r = Run(all);
    const CLastResults m = Run(middleOnly);
    ASSERT_EQ(Abbruch(all), 0) << r.m_message;
    const std::vector<std::string> expected = {"Eigengewicht",
                                               "Schnee",
                                               "Wind Anströmrichtung 0°, Sog",
                                               "Wind Anströmrichtung 0°, Druck",
                                               "Wind Anströmrichtung 90°, Sog und Druck",
                                               "Wind Anströmrichtung 180°, Sog und Druck",
                                               "Wind Anströmrichtung 0°, Sog (Randbereich)",
                                               "Wind Anströmrichtung 0°, Druck (Randbereich)",
                                               "Wind Anströmrichtung 90°, Sog und Druck (Randbereich)",
                                               "Wind Anströmrichtung 180°, Sog und Druck (Randbereich)"};
    ASSERT_EQ(r.m_actionGroups.size(), expected.size());
    ASSERT_EQ(m.m_actionGroups.size(), 6u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.m_actionGroups[i].actionText, expected[i]);
        EXPECT_EQ(r.m_actionGroups[i].action, static_cast<int>(i) + 1);
    }
    for (size_t i = 0; i < m.m_actionGroups.size(); ++i) {
        const ResultLoadGroup& a = r.m_actionGroups[i];
        const ResultLoadGroup& b = m.m_actionGroups[i];
        EXPECT_EQ(a.actionText, b.actionText);
        EXPECT_EQ(a.action, b.action);
        ASSERT_EQ(a.loads1.size(), b.loads1.size()) << a.actionText;
        for (size_t k = 0; k < a.loads1.size(); ++k) {
            EXPECT_EQ(a.loads1[k].xa, b.loads1[k].xa);
            EXPECT_EQ(a.loads1[k].xl, b.loads1[k].xl);
            EXPECT_EQ(a.loads1[k].qa, b.loads1[k].qa);
        }
    }
}

TEST_F(PevaCalcEntry, DuoPitchNeedsTheWindFromTheRightWhenTheRaftersAreNoMirrorImages)
{
    // Equal slopes (6.5 m, 30°) give 0° alone only while the rafters and their eaves mirror each other.
    struct Case {
        const char* name;
        std::map<std::string, double> system, last;
        bool from180;
    } cases[] = {
        {"mirror images", kDuo, {}, false},
        {"other split of overhang and span", With(kDuo, {{"kragarmL", 1.0}, {"stuetzweiteL", 5.5}}), {}, true},
        {"other underwind", kDuo, {{"unterWindLU", 1.0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = L1(6, c.system, With({{"sk", 0.85}, {"q", 0.65}}, c.last));
        const CLastResults r = Run(doc);
        ASSERT_EQ(Abbruch(doc), 0) << r.m_message;
        bool found = false;
        for (const WindDirectionResult& d : r.m_windDirections)
            found = found || d.desc == "Anströmrichtung 180°";
        EXPECT_EQ(found, c.from180);
    }
}

// The message names the length as the snow and wind load dialog names its row for the roof.
TEST_F(PevaCalcEntry, NegativeUnderwindLengthStops)
{
    const struct
    {
        int system;
        const std::map<std::string, double>& geometry;
        const char* field;
        const char* named;
    } cases[] = {{5, kMono, "unterWindLU", "die Unterwindlänge unten (xA)"},
                 {5, kMono, "unterWindLO", "die Unterwindlänge oben (xC)"},
                 {6, kDuo, "unterWindLU", "die Unterwindlänge links unten (xA)"},
                 {6, kDuo, "unterWindRU", "die Unterwindlänge rechts unten (xB)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const QVDOM_HDOC doc = L1(c.system, c.geometry, {{"sk", 0.85}, {"q", 0.65}, {c.field, -1.0}});
        const CLastResults r = Run(doc);
        EXPECT_EQ(Abbruch(doc), 1);
        EXPECT_NE(r.m_message.find(c.named), std::string::npos) << r.m_message;
    }
}

}  // namespace
