// The calculation library as the calculation run calls it: loaded from the suite folder with
// dlopen, PEVA_Calc called with a position document, the `result` element read back through the
// module's own results reader. Values are checked against published values of the load standards.
#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "host/last_results.h"
#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/result_check.h"

namespace {

using CalcEntry = void (*)(QVDOM_HDOC, int);

class PevaCalcEntry : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* suite = std::getenv("QOR_SUITE_DIR");
        ASSERT_NE(suite, nullptr) << "QOR_SUITE_DIR is not set";
        const std::string path = std::string(suite) + "/lib/libPevaCalc.so";
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        calc_ = reinterpret_cast<CalcEntry>(dlsym(handle_, "PEVA_Calc"));
    }
    static void TearDownTestSuite()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
        handle_ = nullptr;
        calc_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(calc_, nullptr) << "PEVA_Calc not exported with C linkage"; }
    void TearDown() override
    {
        for (QVDOM_HDOC d : docs_)
            QVDOM_CloseDoc(d);
    }

    // A new position of the kind with its elements under `input`.
    QVDOM_HDOC NewPosition(const char* kind)
    {
        const QVDOM_HDOC doc = QVDOM_CreateDoc("");
        docs_.push_back(doc);
        const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
        QVDOM_SetString(root, "progname", "PEVA");
        QVDOM_SetString(root, "modulename", kind);
        QVDOM_AddChildElement(root, "input");
        return doc;
    }
    QVDOM_HDOC OpenFixture(const char* name)
    {
        const char* src = std::getenv("QOR_SOURCE_DIR");
        EXPECT_NE(src, nullptr);
        const QVDOM_HDOC doc = QVDOM_OpenDoc((std::string(src) + "/tests/fixtures/host/" + name).c_str());
        EXPECT_NE(doc, 0u);
        docs_.push_back(doc);
        return doc;
    }

    static QVDOM_HELEM Element(QVDOM_HDOC doc, const std::string& path)
    {
        QVDOM_HELEM e = QVDOM_GetRootElement(doc);
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('\\', start), path.size());
            const std::string name = path.substr(start, end - start);
            QVDOM_HELEM child = QVDOM_FindFirstChild(e, name.c_str());
            if (child == 0)
                child = QVDOM_AddChildElement(e, name.c_str());
            e = child;
            start = end + 1;
        }
        return e;
    }
    static void Set(QVDOM_HDOC doc, const std::string& path, const std::map<std::string, double>& values)
    {
        const QVDOM_HELEM e = Element(doc, path);
        for (const auto& [name, value] : values)
            QVDOM_SetDouble(e, name.c_str(), value);
    }

    // An L1 position: building system, geometry, load values (EN 1991 with the German annex, the
    // main structure, unless the values say otherwise).
    QVDOM_HDOC L1(int systemTyp, const std::map<std::string, double>& system, std::map<std::string, double> last)
    {
        const QVDOM_HDOC doc = NewPosition("L1");
        Set(doc, "input\\wind", {{"systemTyp", systemTyp}});
        Set(doc, "input\\wind\\norm", {{"windHaupttragwerk", 1}});
        Set(doc, "input\\wind\\system", system);
        last.insert({"NormEC", 1});
        last.insert({"NormNAD", 1});
        Set(doc, "input\\wind\\last", last);
        return doc;
    }

    static int Abbruch(QVDOM_HDOC doc)
    {
        return QVDOM_GetIntWithDefault(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "abbruch", -1, 1);
    }

    // Runs the entry and reads the results back as the module does.
    CLastResults Run(QVDOM_HDOC doc, int flag = 0)
    {
        calc_(doc, flag);
        CLastResults r;
        r.ReadLoadResults(QVDOM_GetRootElement(doc));
        return r;
    }

    static std::vector<const ResultLoadRecord*> LoadsOf(const CLastResults& r, const std::string& action)
    {
        std::vector<const ResultLoadRecord*> out;
        for (const ResultLoadRecord& l : r.m_loads)
            if (l.actionText == action)
                out.push_back(&l);
        return out;
    }

    static const WindZoneResult* Zone(const CLastResults& r, const std::string& direction, const std::string& set,
                                      const std::string& zone)
    {
        for (const WindDirectionResult& d : r.m_windDirections)
            if (d.desc == direction)
                for (const WindPressureCaseResult& s : d.pressureCases)
                    if (s.desc == set)
                        for (const WindZoneResult& z : s.areas)
                            if (z.zone == zone)
                                return &z;
        return nullptr;
    }

    static void* handle_;
    static CalcEntry calc_;
    std::vector<QVDOM_HDOC> docs_;
};

void* PevaCalcEntry::handle_ = nullptr;
CalcEntry PevaCalcEntry::calc_ = nullptr;

// Geometry of a flat roof 20 m × 10 m, 10 m high, with a rafter of 5 m span.
const std::map<std::string, double> kFlat = {{"windHausL", 20}, {"windHausB", 10}, {"windBauH", 10},
                                             {"stuetzweite", 5}};

std::map<std::string, double> With(std::map<std::string, double> base, const std::map<std::string, double>& more)
{
    for (const auto& [k, v] : more)
        base[k] = v;
    return base;
}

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
        std::map<std::string, double> last = c.last;
        const QVDOM_HDOC doc = NewPosition("L1");
        Set(doc, "input\\wind", {{"systemTyp", c.systemTyp}});
        Set(doc, "input\\wind\\norm", {{"windHaupttragwerk", 1}});
        Set(doc, "input\\wind\\system", c.system);
        last.insert({"NormEC", 1});
        last.insert({"NormNAD", 1});
        Set(doc, "input\\wind\\last", last);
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
        std::map<std::string, double> last = With({{"sk", 0.85}, {"q", 0.65}}, c.last);
        const QVDOM_HDOC doc = NewPosition("L1");
        Set(doc, "input\\wind", {{"systemTyp", c.systemTyp}});
        Set(doc, "input\\wind\\norm", {{"windHaupttragwerk", 1}});
        Set(doc, "input\\wind\\system", c.system);
        last.insert({"NormEC", 1});
        last.insert({"NormNAD", 1});
        Set(doc, "input\\wind\\last", last);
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
    // Accidental: μ2 = 3/1.955, the drift weighs γ·h = 3 kN/m² at the build-up.
    const auto accidental = OfKind(LoadsOf(r, "Schnee außergewöhnlich mit Schneesack links"), 1, 1);
    ASSERT_FALSE(accidental.empty());
    EXPECT_NEAR(accidental[0]->load.qa, 3.0, 1e-9);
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
        // Below 5° the roof counts as flat: 0° then stands for the wind onto either eaves.
        {"mono 3°, not from the left", 5, With(kMono, {{"dachneigung", 3}}), {{"windLNicht", 1}}, {0, 90}, {0, 90}},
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

TEST_F(PevaCalcEntry, NegativeUnderwindLengthStops)
{
    for (const char* field : {"unterWindLU", "unterWindLO"}) {
        SCOPED_TRACE(field);
        const QVDOM_HDOC doc = L1(5, kMono, {{"sk", 0.85}, {"q", 0.65}, {field, -1.0}});
        const CLastResults r = Run(doc);
        EXPECT_EQ(Abbruch(doc), 1);
        EXPECT_NE(r.m_message.find("Unterwindlänge"), std::string::npos) << r.m_message;
    }
}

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
    const Case cases[] = {
        {"earth pressure, hE = 1e308", earth, "erddruck\\hE = 1e+308"},
        {"roofing weight 1e308", L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"g_l", 1e308}}), "last\\g_l = 1e+308"},
        {"roofing weight just beyond the bound", L1(1, kFlat, {{"sk", 0.85}, {"q", 0.65}, {"g_l", 10000.5}}),
         "(Betrag höchstens 10000)"},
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
