// The load results from one document that holds every kind of result a calculation leaves: curve
// sets, loads per action, wind areas and the height step; the tree they give for the gable roof
// and for another building system, and what damaged curves and action numbers leave.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/last_results.h"
#include "platform/docstore/qvdom.h"
#include "services/scratch.h"
#include "support/result_document.h"

namespace {

using Rows = std::vector<CResultRow>;

using resultdoc::Child;
using resultdoc::SetPoints;

QVDOM_HELEM Curve(QVDOM_HELEM group, const char* name, int length, const std::vector<float>& values)
{
    const QVDOM_HELEM c = Child(group, name, name);
    QVDOM_SetInt(c, "type", 3);
    QVDOM_SetInt(c, "dataLength", length);
    if (!values.empty())
        SetPoints(c, values);
    return c;
}

QVDOM_HELEM Group(QVDOM_HELEM set, const char* name, const char* unit)
{
    const QVDOM_HELEM g = Child(set, name, name);
    QVDOM_SetString(g, "unit", unit);
    return g;
}

using resultdoc::Area;
using resultdoc::Load;

// A position document whose `result` holds all four sections.
QVDOM_HDOC MakeDocument(int buildingSystem)
{
    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetIntByPath(doc, "input\\wind", "systemTyp", buildingSystem);
    const QVDOM_HELEM result = Child(root, "result");
    QVDOM_SetString(result, "message", "Berechnung beendet");

    const QVDOM_HELEM lines = Child(result, "ZustandsLinien");
    const QVDOM_HELEM ext = Child(lines, "Extremals", "Extremalwerte");
    const QVDOM_HELEM n = Group(ext, "N", "kN");
    Curve(n, "spl", 2, {0.0f, -1.5f, 2.25f, 4.0f, -0.5f, 1.0f});
    Curve(n, "spr", 1, {0.0f, 3.0f, 3.5f});
    Child(Group(ext, "Qz", "kN"), "k1");               // only a marker: read, but holds no curve
    const QVDOM_HELEM my = Group(ext, "My", "-");
    Curve(my, "spl", 0, {1.0f, 1.0f, 1.0f});           // no length: no item of its own
    Curve(my, "spr", 1, {2.0f, -7.2f, 0.0f});
    Child(ext, "Bemessung_Zusatz", "leer");            // counted, holds nothing
    Curve(Group(ext, "Bemessung_Zusatz", "%"), "spr", 1, {1.0f, 0.0f, 0.9f});
    const QVDOM_HELEM own = Child(lines, "Einw", "Eigengewicht");
    Curve(Group(own, "Bemessung", "%"), "spl", 1, {0.5f, 0.0f, 0.5f});
    Child(lines, "Einw", "Schnee");                    // no group: not shown

    const QVDOM_HELEM loads = Child(result, "lasten");
    Load(loads, 1, "Eigengewicht", 1, 1, "SGZ", 0.0, 5.0, 0.5, 0.5, 0.0, 0.0);
    Load(loads, 3, "Wind", 2, 1, "sgx", 0.0, 2.0, 0.5, 0.75, 0.0, 0.0);
    Load(loads, 3, "Wind", 1, 1, "sgx", 0.0, 2.0, 0.5, 0.75, 0.0, 0.0);
    Load(loads, 3, "Wind", 2, 2, "FGS", 1.5, 0.0, 0.25, 0.25, 1.25, -2.0);
    Load(loads, 0, "ohne", 1, 1, "SGZ", 0.0, 1.0, 1.0, 1.0, 0.0, 0.0);
    Load(loads, 1000000, "beschädigt", 1, 1, "SGZ", 0.0, 1.0, 1.0, 1.0, 0.0, 0.0);
    Load(loads, 1, "Eigengewicht", 1, 7, "XYZ", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    Load(loads, 3, "Wind", 3, 1, "SLZ", 0.0, 20.0, -1.0, -1.0, 0.0, 0.0);  // the single component

    const QVDOM_HELEM wind = Child(result, "windBereiche");
    const QVDOM_HELEM left = Child(wind, "windRichtung");
    QVDOM_SetString(left, "desc", "Wind von links");
    const QVDOM_HELEM suction = Child(left, "sogDruck");
    QVDOM_SetString(suction, "desc", "Sog");
    Area(suction, "F", -1.8, -1.17);
    Area(suction, "G", -1.2, -0.78);
    const QVDOM_HELEM pressure = Child(left, "sogDruck");
    QVDOM_SetString(pressure, "desc", "Druck");
    Area(pressure, "I", 0.2, 0.13);
    QVDOM_SetString(Child(wind, "windRichtung"), "desc", "Wind von vorn");

    const QVDOM_HELEM step = Child(result, "hoehensprung");
    QVDOM_SetDouble(step, "sa", 2.04);
    QVDOM_SetDouble(step, "se", 0.68);
    QVDOM_SetDouble(step, "ls", 6.0);
    return doc;
}

struct Item
{
    int id;
    std::string path;
    int style;
    Rows rows;
};

// The whole tree of the fixture. The gable roof labels the first rafter; any other system leaves
// its level empty (curves) or away (loads).
std::vector<Item> ExpectedTree(bool gable)
{
    const std::string leftCurve = gable ? "\\Sparren links" : "\\";
    const std::string leftLoads = gable ? "\\Sparren links" : "";
    const std::string ext = "Zustandslinien\\Extremalwerte";
    const std::string own = "Zustandslinien\\Einwirkungen\\Eigengewicht";
    const Rows line = {{"Art", "Linienlast"}, {"Richtung", "vertikal (SGZ)"}, {"xa", "0.00 m"}, {"xl", "5.00 m"},
                       {"qa", "0.50 kN/m"}, {"qe", "0.50 kN/m"}};
    const Rows unknown = {{"Art", ""}, {"Richtung", ""}, {"xa", "1.00 m"}};
    const Rows windLeft = {{"Art", "Linienlast"}, {"Richtung", "horizontal (SGX)"}, {"xa", "0.00 m"},
                           {"xl", "2.00 m"}, {"qa", "0.50 kN/m"}, {"qe", "0.75 kN/m"}};
    const Rows windRight = {{"Art", "Linienlast"}, {"Richtung", "horizontal (SGX)"}, {"xa", "0.00 m"},
                            {"xl", "2.00 m"}, {"qa", "-0.50 kN/m"}, {"qe", "-0.75 kN/m"}};
    const Rows component = {{"Art", "Linienlast"}, {"Richtung", "senkr. auf Lastfläche (SLZ)"}, {"xa", "0.00 m"},
                            {"xl", "20.00 m"}, {"qa", "-1.00 kN/m"}, {"qe", "-1.00 kN/m"}};
    const Rows point = {{"Art", "Einzellast"}, {"Richtung", "globale Einzellast (FGS)"}, {"xa", "1.50 m"},
                        {"px", "1.25 kN"}, {"pz", "-2.00 kN"}};
    return {
        {0x1000000, "Zustandslinien", 0x207, {}},
        {0x1100000, ext, 0x207, {{"Titel", "Extremalwerte"}}},
        {0x1100100, ext + "\\Normalkraft", 0x208, {}},
        {0x1110100, ext + "\\Normalkraft" + leftCurve, 0x208,
         {{"(x,zmin,zmax)", "(0.00m, -1.50kN, 2.25kN)"}, {"(x,zmin,zmax)", "(4.00m, -0.50kN, 1.00kN)"}}},
        {0x1120100, ext + "\\Normalkraft\\Sparren rechts", 0x208, {{"(x,zmin,zmax)", "(0.00m, 3.00kN, 3.50kN)"}}},
        {0x1100200, ext + "\\Querkraft", 0x208, {}},
        {0x1100400, ext + "\\Biegemoment", 0x208, {}},
        {0x1120400, ext + "\\Biegemoment\\Sparren rechts", 0x208, {{"(x,zmin,zmax)", "(2.00m, -7.20, 0.00)"}}},
        {0x1102002, ext + "\\Bemessung (Zusatz)", 0x208, {}},
        {0x1122002, ext + "\\Bemessung (Zusatz)\\Sparren rechts", 0x208, {{"(x,zmin,zmax)", "(1.00m, 0.00%, 0.90%)"}}},
        {0x1102000, ext + "\\Bemessung (Zusatz)", 0x207, {}},
        {0x1200000, "Zustandslinien\\Einwirkungen", 0x207, {}},
        {0x1200001, own, 0x207, {{"Titel", "Eigengewicht"}}},
        {0x1201001, own + "\\Bemessung", 0x208, {}},
        {0x1211001, own + "\\Bemessung" + leftCurve, 0x208, {{"(x,zmin,zmax)", "(0.50m, 0.00%, 0.50%)"}}},
        {0x2000000, "Lasten", 0x207, {}},
        {0x2200100, "Lasten\\Eigengewicht", 0x207, {{"Einwirkungsnummer", "1"}}},
        {0x2210100, "Lasten\\Eigengewicht" + leftLoads, 0x208, {}},
        {0x2210101, "Lasten\\Eigengewicht" + leftLoads + "\\Last 1", 0x208, line},
        {0x2210102, "Lasten\\Eigengewicht" + leftLoads + "\\Last 2", 0x208, unknown},
        {0x2200300, "Lasten\\Wind", 0x207, {{"Einwirkungsnummer", "3"}}},
        {0x2210300, "Lasten\\Wind" + leftLoads, 0x208, {}},
        {0x2210301, "Lasten\\Wind" + leftLoads + "\\Last 1", 0x208, windLeft},
        {0x2220300, "Lasten\\Wind\\Sparren rechts", 0x208, {}},
        {0x2220301, "Lasten\\Wind\\Sparren rechts\\Last 1", 0x208, windRight},
        {0x2220302, "Lasten\\Wind\\Sparren rechts\\Last 2", 0x208, point},
        {0x2240300, "Lasten\\Wind\\Einzelbauteil", 0x208, {}},
        {0x2240301, "Lasten\\Wind\\Einzelbauteil\\Last 1", 0x208, component},
        {0x4000000, "Wind", 0x207, {}},
        {0x4400100, "Wind\\Wind von links", 0x207, {}},
        {0x4440101, "Wind\\Wind von links\\Sog", 0x208,
         {{"Windzone 1 (F) - cp:", "-1.80"}, {"Windzone 1 (F) - w: ", "-1.17"},
          {"Windzone 2 (G) - cp:", "-1.20"}, {"Windzone 2 (G) - w: ", "-0.78"}}},
        {0x4440102, "Wind\\Wind von links\\Druck", 0x208,
         {{"Windzone 1 (I) - cp:", "0.20"}, {"Windzone 1 (I) - w: ", "0.13"}}},
        {0x4400200, "Wind\\Wind von vorn", 0x207, {}},
        {0x10000000, "Schneelast", 0x208, {{"sa", "2.04 kN/m²"}, {"se", "0.68 kN/m²"}, {"ls", "6.00 m"}}},
    };
}

class LastResultsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (doc)
            QVDOM_CloseDoc(doc);
    }
    void Read(QVDOM_HDOC d)
    {
        if (doc)
            QVDOM_CloseDoc(doc);
        doc = d;
        results.ReadLoadResults(QVDOM_GetRootElement(doc));
    }
    QVDOM_HELEM Result() { return QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"); }

    ScratchEnv env;  // no catalogue: every text stands as written
    QVDOM_HDOC doc = 0;
    CLastResults results;
};

void ExpectTree(const CLastResults& results, const std::vector<Item>& expected)
{
    ASSERT_EQ(results.m_tree.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const CResultTreeItem& item = results.m_tree[i];
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(item.id, expected[i].id) << std::hex << item.id;
        EXPECT_EQ(item.path, expected[i].path);
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.Rows(), expected[i].rows);
        EXPECT_EQ(item.caption, "");
        EXPECT_FALSE(item.flag);
    }
}

TEST_F(LastResultsTest, TreeOfTheGableRoofAndOfAnotherSystem)
{
    for (const int system : {6, 5, 0}) {
        SCOPED_TRACE(system);
        Read(MakeDocument(system));
        ExpectTree(results, ExpectedTree(system == 6));
    }
}

TEST_F(LastResultsTest, CurvesLoadsWindAndHeightStepAreKept)
{
    Read(MakeDocument(6));
    EXPECT_EQ(results.m_message, "Berechnung beendet");
    EXPECT_TRUE(results.m_curvesPresent);

    const ResultCurveSet& ext = results.m_extremals;
    EXPECT_TRUE(ext.present);
    EXPECT_EQ(ext.title, "Extremalwerte");
    const ResultQuantityGroup& n = ext.groups[kNormalForce];
    EXPECT_TRUE(n.present);
    EXPECT_EQ(n.unit, "kN");
    ASSERT_EQ(n.left.points.size(), 2u);
    EXPECT_EQ(n.left.points[1].x, 4.0f);
    EXPECT_EQ(n.left.points[1].zmin, -0.5f);
    EXPECT_EQ(n.left.points[1].zmax, 1.0f);
    EXPECT_EQ(n.left.type, 3);
    EXPECT_FALSE(ext.groups[kShearForce].present);  // a marker only
    EXPECT_EQ(ext.groups[kShearForce].title, "Qz");
    EXPECT_EQ(ext.groups[kBendingMoment].unit, "");
    EXPECT_FALSE(ext.groups[kBendingMoment].left.present);
    EXPECT_TRUE(ext.groups[kBendingMoment].right.present);
    EXPECT_FALSE(ext.groups[kDeformation].present);
    EXPECT_EQ(ext.groups[kDeformation].title, "");
    ASSERT_EQ(ext.furtherDesign.size(), 1u);
    EXPECT_EQ(ext.furtherDesign[0].unit, "%");

    ASSERT_EQ(results.m_actionCurves.size(), 2u);
    EXPECT_TRUE(results.m_actionCurves[0].present);
    EXPECT_TRUE(results.m_actionCurves[0].groups[kDesign].left.present);
    EXPECT_FALSE(results.m_actionCurves[1].present);
    EXPECT_EQ(results.m_actionCurves[1].title, "Schnee");

    // Every load is kept; actions 0 and 1000000 are not grouped, and the groups go to 3.
    ASSERT_EQ(results.m_loads.size(), 8u);
    EXPECT_EQ(results.m_loads[1].load.direction, 2);  // "sgx"
    EXPECT_EQ(results.m_loads[1].load.qa, 0.5);       // negated only in its group
    EXPECT_EQ(results.m_loads[5].action, 1000000);
    EXPECT_EQ(results.m_loads[6].load.direction, 0);  // "XYZ"
    ASSERT_EQ(results.m_actionGroups.size(), 3u);
    const ResultLoadGroup& second = results.m_actionGroups[1];
    EXPECT_EQ(second.action, 0);
    EXPECT_EQ(second.actionText, "");
    EXPECT_TRUE(second.loads1.empty() && second.loads2.empty());
    const ResultLoadGroup& wind = results.m_actionGroups[2];
    EXPECT_EQ(wind.action, 3);
    EXPECT_EQ(wind.actionText, "Wind");
    ASSERT_EQ(wind.loads1.size(), 1u);
    ASSERT_EQ(wind.loads2.size(), 2u);
    EXPECT_EQ(wind.loads1[0].qa, 0.5);
    EXPECT_EQ(wind.loads2[0].qa, -0.5);
    EXPECT_EQ(wind.loads2[0].qe, -0.75);
    EXPECT_EQ(wind.loads2[1].qa, -0.25);  // FGS: the ordinates turn, the point components not
    EXPECT_EQ(wind.loads2[1].Px, 1.25);
    EXPECT_EQ(wind.loads2[1].Pz, -2.0);
    EXPECT_EQ(results.m_actionGroups[0].loads1.size(), 2u);

    ASSERT_EQ(results.m_windDirections.size(), 2u);
    ASSERT_EQ(results.m_windDirections[0].pressureCases.size(), 2u);
    const WindZoneResult& f = results.m_windDirections[0].pressureCases[0].areas[0];
    EXPECT_EQ(f.zone, "F");
    EXPECT_EQ(f.xe, 2.5);
    EXPECT_EQ(f.ye, 1.0);
    EXPECT_EQ(f.cp, -1.8);
    EXPECT_TRUE(results.m_windDirections[1].pressureCases.empty());

    EXPECT_EQ(results.m_heightStep.sa, 2.04);
    EXPECT_EQ(results.m_heightStep.se, 0.68);
    EXPECT_EQ(results.m_heightStep.ls, 6.0);
}

TEST_F(LastResultsTest, EachReadStartsAfresh)
{
    Read(MakeDocument(6));
    ASSERT_FALSE(results.m_actionGroups.empty());

    // The next calculation left results without loads: no action groups are left over.
    QVDOM_DeleteAllElements(Result(), "lasten");
    results.ReadLoadResults(QVDOM_GetRootElement(doc));
    EXPECT_TRUE(results.m_loads.empty());
    EXPECT_TRUE(results.m_actionGroups.empty());
    EXPECT_FALSE(results.m_windDirections.empty());

    // An empty `result`, then none at all: everything empty.
    const QVDOM_HDOC empty = QVDOM_CreateDoc("");
    QVDOM_AddChildElement(QVDOM_GetRootElement(empty), "result");
    Read(empty);
    EXPECT_TRUE(results.m_tree.empty());
    EXPECT_FALSE(results.m_curvesPresent);
    EXPECT_FALSE(results.m_extremals.present);
    EXPECT_TRUE(results.m_actionCurves.empty() && results.m_loads.empty() && results.m_windDirections.empty());
    EXPECT_EQ(results.m_heightStep.sa, 0.0);

    Read(MakeDocument(6));
    QVDOM_DeleteElement(Result());
    results.ReadLoadResults(QVDOM_GetRootElement(doc));
    EXPECT_TRUE(results.m_tree.empty());
    EXPECT_EQ(results.m_message, "");
    EXPECT_TRUE(results.m_actionGroups.empty());
    EXPECT_EQ(results.m_heightStep.ls, 0.0);

    // No element at all changes nothing.
    Read(MakeDocument(6));
    const size_t items = results.m_tree.size();
    results.ReadLoadResults(0);
    EXPECT_EQ(results.m_tree.size(), items);
}

// A curve gets the points its binary holds, at most `dataLength` of them; a partial last point
// keeps the bytes there are and 0 for the rest.
TEST_F(LastResultsTest, CurvePointsAreBoundedByTheirData)
{
    struct Case
    {
        int length;
        int bytes;
        size_t points;
    } const cases[] = {
        {2, 24, 2}, {1, 24, 1}, {2000000000, 24, 2}, {3, 16, 2}, {5, 0, 0}, {-4, 24, 0},
    };
    const std::vector<float> values = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const QVDOM_HDOC d = QVDOM_CreateDoc("");
        const QVDOM_HELEM set = Child(Child(Child(QVDOM_GetRootElement(d), "result"), "ZustandsLinien"), "Extremals", "E");
        const QVDOM_HELEM curve = Curve(Group(set, "wz", "mm"), "spl", c.length, values);
        if (c.bytes < 24)
            SetPoints(curve, std::vector<float>(values.begin(), values.begin() + c.bytes / 4));
        Read(d);
        const ResultCurve& left = results.m_extremals.groups[kDeformation].left;
        ASSERT_EQ(left.points.size(), c.points);
        EXPECT_EQ(left.present, c.points > 0);
        EXPECT_EQ(results.m_extremals.groups[kDeformation].present, c.points > 0);
        if (c.length == 3) {
            EXPECT_EQ(left.points[1].x, 4.0f);
            EXPECT_EQ(left.points[1].zmin, 0.0f);
            EXPECT_EQ(left.points[1].zmax, 0.0f);
        }
        // Branch, set and group items always; the curve's only with points.
        EXPECT_EQ(results.m_tree.size(), c.points > 0 ? 4u : 3u);
    }
}

// Path levels and labels go through the catalogue, backslash included; the point label and the
// drift symbols do not.
TEST_F(LastResultsTest, FixedTextsAreTranslated)
{
    WriteFileText(env.Path("suite/lang/deutsch/tektra_i_last.ini"),
                  "[LastData]\n"
                  "Lasten=Loads\n"
                  "\\\\Sparren rechts=\\\\right rafter\n"
                  "Sparren links=left rafter\n"
                  "Linienlast=line load\n"
                  "Windzone =Wind zone \n"
                  "(x,zmin,zmax)=POINT\n"
                  "sa=SA\n");
    Read(MakeDocument(6));
    const auto find = [&](int id) -> const CResultTreeItem& {
        for (const CResultTreeItem& item : results.m_tree)
            if (item.id == id)
                return item;
        static const CResultTreeItem none;
        return none;
    };
    EXPECT_EQ(find(0x2210101).path, "Loads\\Eigengewicht\\left rafter\\Last 1");
    EXPECT_EQ(find(0x2210101).Rows()[0], (CResultRow{"Art", "line load"}));
    EXPECT_EQ(find(0x2220300).path, "Loads\\Wind\\right rafter");
    EXPECT_EQ(find(0x1120100).path, "Zustandslinien\\Extremalwerte\\Normalkraft\\right rafter");
    EXPECT_EQ(find(0x1120100).Rows()[0][0], "(x,zmin,zmax)");
    EXPECT_EQ(find(0x4440101).Rows()[0][0], "Wind zone 1 (F) - cp:");
    EXPECT_EQ(find(0x10000000).Rows()[0][0], "sa");
}

}  // namespace
