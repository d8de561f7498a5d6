// The check of the load data before a calculation, the way from an item code to its input, and the
// sketch update.
#include <gtest/gtest.h>

#include "host/component_place.h"
#include "host/roof_pitch_check.h"
#include "lastdata_support.h"

namespace {

struct WidthCase
{
    const char* name;
    int calc;
    int dir;
    std::vector<const char*> widths;  // e1..e4 as typed
    std::vector<std::pair<const char*, int>> errors;  // text, row
};

CPlotvia2D* FakeGraph()
{
    static char graph;
    return reinterpret_cast<CPlotvia2D*>(&graph);
}

class SketchHooksRecorder
{
public:
    SketchHooksRecorder()
    {
        SetLastSketchHooks({[this](CLastData&, int page) { drawn.push_back(page); },
                            [this](CPlotvia2D* graph, int id, int colour) {
                                EXPECT_EQ(graph, FakeGraph());
                                EXPECT_EQ(colour, 0xC04040);
                                highlighted.push_back(id);
                            },
                            {},
                            {},
                            {}});
    }
    ~SketchHooksRecorder() { SetLastSketchHooks({}); }

    std::vector<int> drawn;
    std::vector<int> highlighted;
};

}  // namespace

TEST(LastChecks, ZeroInfluenceWidthsOfACalculatedSingleComponentAreErrors)
{
    // An edge member takes load from one side only: one zero width of a pair is valid.
    const char* e12 = "Die Einflussbreiten e1 und e2 sind null.";
    const char* e34 = "Die Einflussbreiten e3 und e4 sind null.";
    const WidthCase cases[] = {
        {"not calculated", 0, 2, {"0", "0", "0", "0"}, {}},
        {"two widths", 1, 1, {"0", "0", "0", "0"}, {{e12, 5}}},
        {"four widths", 1, 2, {"0", "0", "0", "0"}, {{e12, 5}, {e34, 7}}},
        {"formula giving 0 beside a width", 1, 2, {"1", "2", "b-2", "3"}, {}},
        {"formulas giving 0 for a pair", 1, 2, {"1", "2", "b-2", "b-2"}, {{e34, 7}}},
        {"formula giving more", 1, 2, {"b", "b", "b", "b"}, {}},
        {"nearly zero", 1, 2, {"-0,5", "1e-12", "0.0001", "-1e-300"}, {}},
        {"edge member, e2 zero", 1, 1, {"1", "0", "0", "0"}, {}},
        {"edge member, e1 zero", 1, 0, {"0", "2", "0", "0"}, {}},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMainDlg dlg;
        CLastData data;
        data.SetMainDlg(&dlg);
        AddVariable(data, "b", "2");
        data.m_einzelBtl.Calc = c.calc;
        data.m_einzelBtl.Dir = c.dir;
        CDouble* widths[] = {&data.m_einzelBtl.WidthE1, &data.m_einzelBtl.WidthE2, &data.m_einzelBtl.WidthE3,
                             &data.m_einzelBtl.WidthE4};
        for (int i = 0; i < 4; ++i)
            *widths[i] = c.widths[i];
        data.UpdateVariables();

        CPlauCtrlV2::CPlauMessageList list;
        list.AddMessage(CPlauCtrlV2::kError, "vom letzten Mal", 1, nullptr, 1, 1);
        EXPECT_EQ(data.CheckPlausibility(&list, 0), c.errors.empty());
        EXPECT_EQ(list.mainDlg, dlg.GetMainDlgBase());
        EXPECT_EQ(list.tabCtrl, dlg.GetTabCtrl());
        ASSERT_EQ(list.messages.size(), c.errors.size());
        for (size_t i = 0; i < c.errors.size(); ++i) {
            const CPlauCtrlV2::CPlauMessage& m = list.messages[i];
            EXPECT_EQ(m.text, c.errors[i].first);
            EXPECT_EQ(m.kind, CPlauCtrlV2::kError);
            EXPECT_EQ(m.notAnError, 0);
            EXPECT_EQ(m.page, 3);
            EXPECT_EQ(m.grid, dlg.GetGrid(CLastGrid::EinzelBtl));
            EXPECT_EQ(m.row, c.errors[i].second);
            EXPECT_EQ(m.column, 1);
        }
    }
}

// Each influence width has one name wherever it is named (the page, the check, the output): the side
// it reaches to. A wall's member that is no column (a flat roof's column left behind by a change of
// the system) is calculated as the wall's girt, and named so.
TEST(LastChecks, EachInfluenceWidthIsNamedByTheSideItReachesTo)
{
    const struct
    {
        int system, dir;
        const char *e1, *e2;
    } cases[] = {
        {kSystemWall, 0, "links", "rechts"},          {kSystemWall, 1, "unten", "oben"},
        {kSystemWall, 2, "unten", "oben"},            {kSystemFlatRoofParapet, 0, "vorne", "hinten"},
        {kSystemFlatRoofParapet, 1, "links", "rechts"}, {kSystemFlatRoofSharpEaves, 2, "links", "rechts"},
        {kSystemDuoPitchRoof, 0, "links", "rechts"},  {kSystemHeightStep, 2, "links", "rechts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + "/" + std::to_string(c.dir));
        EXPECT_EQ(ComponentWidthName(c.system, c.dir, 0), std::string("Einflussbreite ") + c.e1 + " e1");
        EXPECT_EQ(ComponentWidthName(c.system, c.dir, 1), std::string("Einflussbreite ") + c.e2 + " e2");
        EXPECT_EQ(ComponentWidthName(c.system, c.dir, 2), "Einflussbreite vorne e3");
        EXPECT_EQ(ComponentWidthName(c.system, c.dir, 3), "Einflussbreite hinten e4");
    }
}

// A width that reaches past the building's edge (stored so, or the building shrank under it) is a
// warning at its cell: which width, how far it reaches, and the width the loads use.
TEST(LastChecks, AWidthPastTheBuildingsEdgeIsWarnedWithTheWidthUsed)
{
    const struct
    {
        const char* name;
        int system, dir, pos;
        double a1, a2, e1, e2, e3, e4;
        const char* text;  // empty: no warning
        int row;
    } cases[] = {
        // The mono-pitch roof ends 0,30 m beyond the upper support at 6,00 m: a1 + e2 = 6,40 m.
        {"purlin past the high eaves", 5, 0, 0, 5.9, 0, 0.6, 0.5, 0, 0,
         "Die Einflussbreite e2 = 0,50 m reicht über den Rand des Gebäudes hinaus (a1 + e2 = 6,40 m > 6,30 m); "
         "dahinter liegt keine Fläche, die Last bringt: gerechnet wird mit e2 = 0,40 m.",
         6},
        {"purlin past the low eaves", 5, 0, 0, -0.3, 0, 0.3, 0.5, 0, 0,
         "Die Einflussbreite e1 = 0,30 m reicht über den Rand des Gebäudes hinaus (a1 − e1 = -0,60 m < -0,40 m); "
         "dahinter liegt keine Fläche, die Last bringt: gerechnet wird mit e1 = 0,10 m.",
         5},
        {"purlin within the roof", 5, 0, 0, 5.8, 0, 0.6, 0.5, 0, 0, "", 0},
        // A girt 9,50 m up a wall 10 m high.
        {"girt past the wall head", 0, 1, 0, 9.5, 0, 1.0, 1.0, 0, 0,
         "Die Einflussbreite e2 = 1,00 m reicht über den Rand des Gebäudes hinaus (a1 + e2 = 10,50 m > 10,00 m); "
         "dahinter liegt keine Fläche, die Last bringt: gerechnet wird mit e2 = 0,50 m.",
         6},
        // In the side wall (10 m deep) e2 reaches towards the wall itself.
        {"side-wall column past the wall", 0, 0, 2, 0.5, 0, 1.0, 1.0, 0, 0,
         "Die Einflussbreite e2 = 1,00 m reicht über den Rand des Gebäudes hinaus (a1 − e2 = -0,50 m < 0,00 m); "
         "dahinter liegt keine Fläche, die Last bringt: gerechnet wird mit e2 = 0,50 m.",
         6},
        // A flat roof 10 m wide and 20 m long.
        {"flat-roof column past the gable", 1, 2, 0, 5.0, 19.5, 1.0, 1.0, 1.0, 1.0,
         "Die Einflussbreite e4 = 1,00 m reicht über den Rand des Gebäudes hinaus (a2 + e4 = 20,50 m > 20,00 m); "
         "dahinter liegt keine Fläche, die Last bringt: gerechnet wird mit e4 = 0,50 m.",
         8},
        // The lower roof of the height step 12 m wide; along the step its length is not known.
        {"height-step member past the lower roof's end", 7, 1, 0, 11.5, 0, 1.0, 1.0, 0, 0,
         "Die Einflussbreite e2 = 1,00 m reicht über den Rand des Gebäudes hinaus (a1 + e2 = 12,50 m > 12,00 m); "
         "dahinter liegt keine Fläche, die Last bringt: gerechnet wird mit e2 = 0,50 m.",
         6},
        {"height-step column along the step", 7, 2, 0, 6.0, 0, 1.0, 1.0, 100.0, 100.0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMainDlg dlg;
        CLastData data;
        data.SetMainDlg(&dlg);
        data.m_moduleName = "L1";
        data.m_wind.systemTyp = c.system;
        CLastData::CSystem& y = data.m_wind.system;
        y.kragarm_unten = 0.4, y.stuetzweite = 6.0, y.kragarm_oben = 0.3, y.dachneigung = 8.0;
        y.wandBreite = 10.0, y.windBauH = 10.0, y.windHausRechteckig = 1, y.windHausT = 10.0;
        y.windHausB = 10.0, y.windHausL = 20.0, y.breite2 = 12.0;
        CLastData::CEinzelBtl& b = data.m_einzelBtl;
        b.Calc = 1, b.Dir = c.dir, b.Pos = c.pos, b.Dist1 = c.a1, b.Dist2 = c.a2;
        b.WidthE1 = c.e1, b.WidthE2 = c.e2, b.WidthE3 = c.e3, b.WidthE4 = c.e4;
        CPlauCtrlV2::CPlauMessageList list;
        data.CheckPlausibility(&list, 0);
        std::vector<const CPlauCtrlV2::CPlauMessage*> found;
        for (const CPlauCtrlV2::CPlauMessage& m : list.messages)
            if (m.text.find("Einflussbreite") != std::string::npos)
                found.push_back(&m);
        ASSERT_EQ(found.size(), *c.text ? 1u : 0u);
        if (!*c.text)
            continue;
        EXPECT_EQ(found[0]->text, c.text);
        EXPECT_EQ(found[0]->kind, CPlauCtrlV2::kWarning);
        EXPECT_EQ(found[0]->page, 3);
        EXPECT_EQ(found[0]->grid, dlg.GetGrid(CLastGrid::EinzelBtl));
        EXPECT_EQ(found[0]->row, c.row);
        EXPECT_EQ(found[0]->column, 1);
    }
}

TEST(LastChecks, WithoutADialogTheMessagesPointNowhere)
{
    CLastData data;
    data.m_einzelBtl.Calc = 1;
    CPlauCtrlV2::CPlauMessageList list;
    EXPECT_FALSE(data.CheckPlausibility(&list, 0));
    EXPECT_EQ(list.mainDlg, nullptr);
    EXPECT_EQ(list.tabCtrl, nullptr);
    ASSERT_EQ(list.messages.size(), 1u);  // e1 and e2 both zero: one message for the pair
    EXPECT_EQ(list.messages[0].grid, nullptr);

    std::vector<std::string> texts;
    EXPECT_TRUE(data.CheckInput(&texts, 0));
    EXPECT_TRUE(texts.empty());
}

// A terrain code that the position's standard does not know leaves q without a basis: an error
// that points at the terrain row of the load dialog, never a silent fallback.
TEST(LastChecks, ATerrainCodeTheStandardDoesNotKnowIsAnError)
{
    const struct
    {
        int system, normEC, normNAD, code;
        bool error;
    } cases[] = {
        {0, 1, 0, 5, true},   // no category V without the annex
        {6, 1, 0, -1, true},
        {5, 0, 0, 7, true},
        {5, 0, 0, 6, false},  // the North Sea islands
        {0, 1, 0, 4, false},  // IV
        {0, 1, 1, 5, false},  // IV of the German list
        {7, 1, 0, 5, false},  // a height step takes no wind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " " << c.normEC << "/" << c.normNAD << " " << c.code);
        CLastData data;
        data.m_moduleName = "L1";
        data.m_wind.systemTyp = c.system;
        data.m_wind.last.NormEC = c.normEC;
        data.m_wind.last.NormNAD = c.normNAD;
        data.m_wind.last.windGelKat = c.code;
        CPlauCtrlV2::CPlauMessageList list;
        data.CheckPlausibility(&list, 0);
        // The empty building's own errors (zero sizes) are another check's.
        std::vector<const CPlauCtrlV2::CPlauMessage*> errors;
        for (const CPlauCtrlV2::CPlauMessage& m : list.messages)
            if (m.kind == CPlauCtrlV2::kError && m.text.find("Geländekategorie") != std::string::npos)
                errors.push_back(&m);
        ASSERT_EQ(errors.size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_NE(errors[0]->text.find("Geländekategorie"), std::string::npos) << errors[0]->text;
            EXPECT_NE(errors[0]->text.find("Code " + std::to_string(c.code)), std::string::npos) << errors[0]->text;
            EXPECT_EQ(errors[0]->page, 2);
            EXPECT_EQ(errors[0]->row, 19);
            EXPECT_EQ(errors[0]->column, 3);
        }
    }
}

// A snow and wind position whose combination norm is of another family than its load standard, or
// whose roof height and pitch disagree beyond rounding, is warned about, naming what disagrees; the
// calculation is not stopped.
TEST(LastChecks, MixedStandardsAndADisagreeingRoofAreWarnings)
{
    struct Case
    {
        const char* name;
        int lknorm, normEC, system;
        double span, rise, pitch;
        std::vector<const char*> texts;  // a part of each warning, in order
    };
    const Case cases[] = {
        {"Eurocode loads, DIN EN 1990/NA", 4, 1, 6, 6.0, 4.69, 38.0, {}},
        {"DIN 1055 loads, DIN 1055-100", 0, 0, 6, 6.0, 4.69, 38.0, {}},
        {"Eurocode loads, DIN 1055-100", 0, 1, 6, 6.0, 4.69, 38.0,
         {"(DIN 1055-100:2001-03) gehört zu einer anderen Normenfamilie als die Lastnorm (DIN EN 1991-1-3/-1-4 mit "
          "Nationalem Anhang Deutschland)"}},
        {"DIN 1055 loads, DIN EN 1990/NA", 4, 0, 6, 6.0, 4.69, 38.0, {"(DIN 1055-4/-5:2005)"}},
        {"left half 4.70 m over 6 m at 38°", 4, 1, 6, 6.0, 4.70, 38.0,
         {"Dachneigung links 38,0° und Dachhöhe links 4,70 m über der Stützweite 6,00 m (38,07°)"}},
        {"mono-pitch 0.85 m over 6 m at 8°", 4, 1, 5, 6.0, 0.85, 8.0, {"Dachneigung 8,0° und Dachhöhe 0,85 m"}},
        {"mono-pitch without a pitch", 4, 1, 5, 6.0, 0.85, 0.0, {}},
        {"a flat roof has no pair", 4, 1, 2, 6.0, 0.85, 8.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLastData data;
        data.m_moduleName = "L1";
        data.m_lkNorm = c.lknorm;
        data.m_wind.last.NormEC = c.normEC;
        data.m_wind.last.NormNAD = c.normEC;
        data.m_wind.systemTyp = c.system;
        CLastData::CSystem& y = data.m_wind.system;
        y.stuetzweite = c.span, y.dachHoehe = c.rise, y.dachneigung = c.pitch;
        y.stuetzweiteL = c.span, y.dachHoeheL = c.rise, y.dachneigungL = c.pitch;
        y.stuetzweiteR = c.span, y.dachHoeheR = RiseOfPitch(c.span, c.pitch, c.rise), y.dachneigungR = c.pitch;
        CPlauCtrlV2::CPlauMessageList list;
        data.CheckPlausibility(&list, 0);
        // The sketchy building's own sizes ("Eingaben\\…") are the input table's check.
        std::vector<std::string> warnings;
        for (const CPlauCtrlV2::CPlauMessage& m : list.messages)
            if (m.text.find("Geschwindigkeitsdruck") == std::string::npos && m.text.find("Schneelast") == std::string::npos &&
                m.text.rfind("Eingaben\\", 0) != 0) {
                EXPECT_EQ(m.kind, CPlauCtrlV2::kWarning);
                warnings.push_back(m.text);
            }
        ASSERT_EQ(warnings.size(), c.texts.size());
        for (size_t i = 0; i < warnings.size(); ++i)
            EXPECT_NE(warnings[i].find(c.texts[i]), std::string::npos) << warnings[i];
    }
    // The sketches draw the height that the pitch gives; without a pitch, the stored one.
    EXPECT_NEAR(RiseOfPitch(6.0, 38.0, 4.70), 4.6877, 1e-4);
    EXPECT_EQ(RiseOfPitch(6.0, 0.0, 4.70), 4.70);
    EXPECT_EQ(RiseOfPitch(0.0, 38.0, 4.70), 4.70);
}

// Values taken over from a source changed after its calculation come from its old results: taken, as
// always, but the check warns, naming the source and the values; a current source raises nothing.
// Values the position took from itself are warned about too.
TEST(LastChecks, ValuesTakenFromASourceChangedAfterItsCalculationAreWarned)
{
    const std::string folder = LastTestFolder();
    auto writeSource = [&](const std::string& name, bool changed) {
        const QVDOM_HDOC doc = QVDOM_CreateDoc((folder + "/" + name + ".qvx").c_str());
        const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
        const QVDOM_HELEM input = QVDOM_AddChildElement(root, "input");
        QVDOM_SetInt(input, "nPage", 1);
        unsigned char fp[16];
        QVDOM_GetFingerPrint(input, fp);
        QVDOM_SetBinData(QVDOM_AddChildElement(root, "info"), "input_fingerprint", 16, fp, 1);
        if (changed)
            QVDOM_SetInt(input, "nPage", 2);
        const QVDOM_HELEM exports = QVDOM_AddChildElement(root, "exports");
        for (const char* desc : {"sk", "qk"}) {
            const QVDOM_HELEM value = QVDOM_AddChildElement(exports, "value");
            QVDOM_SetString(value, "desc", desc);
            QVDOM_SetDouble(value, "val", 0.85);
        }
        ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
        QVDOM_CloseDoc(doc);
    };
    writeSource("Dach", true);
    writeSource("Wand", false);
    CLastData data;
    data.m_varDef.projectFolder = folder;
    for (const auto& [path, name] : {std::pair{"Dach\\sk", "sk_D"}, {"Wand\\sk", "sk_W"}, {"Dach\\qk", "qk_D"}}) {
        CImportData::ImpVal v;
        v.varPath = path;
        v.varName = name;
        AddImpValEntry(data.m_varDef, v);
    }
    auto staleWarnings = [&] {
        data.m_varDef.UpdateImportValues();
        CPlauCtrlV2::CPlauMessageList list;
        data.CheckPlausibility(&list, 0);
        std::vector<std::string> texts;
        for (const CPlauCtrlV2::CPlauMessage& m : list.messages)
            if (m.text.rfind("Wertübernahme", 0) == 0) {
                EXPECT_EQ(m.kind, CPlauCtrlV2::kWarning);
                texts.push_back(m.text);
            }
        return texts;
    };
    EXPECT_EQ(staleWarnings(), std::vector<std::string>{
                                   "Wertübernahme: Pos. Dach wurde nach ihrer Berechnung geändert, die übernommenen "
                                   "Werte (sk_D, qk_D) stammen aus ihren alten Ergebnissen. Erst Pos. Dach berechnen, "
                                   "dann diese Position."});
    std::vector<CImportData::ImpVal> values;
    data.m_varDef.GetImpVals(&values);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_DOUBLE_EQ(values[0].value, 0.85) << "the value is taken all the same";
    writeSource("Dach", false);
    EXPECT_TRUE(staleWarnings().empty()) << "calculated again: nothing to warn";

    // A value the position took from itself (an older file may hold one) is named, the source current
    // or not.
    const QVDOM_HDOC own = QVDOM_OpenDoc((folder + "/Wand.qvx").c_str());
    ASSERT_TRUE(own);
    data.SetDocHandle(own);
    EXPECT_EQ(staleWarnings(), std::vector<std::string>{
                                   "Wertübernahme: die Werte (sk_W) stammen aus dieser Position selbst; mit ihnen "
                                   "folgt die Eingabe der eigenen letzten Berechnung. Bitte aus der Variablentabelle "
                                   "entfernen."});
    data.SetDocHandle(0);
    QVDOM_CloseDoc(own);
}

TEST(LastItems, EachCodeLeadsToItsInput)
{
    const struct
    {
        unsigned code;
        std::vector<std::string> calls;
        int highlight;
    } cases[] = {
        {1, {"SelectTab 2", "GotoCell Wind01 1 2"}, 1},
        {2, {"SelectTab 2", "GotoCell Wind01 2 2"}, 2},
        {3, {"SelectTab 2", "GotoCell Wind01 4 2"}, 3},
        {4, {"SelectTab 3", "GotoCell EinzelBtl 3 1"}, 4},
        {6, {"SelectTab 3", "GotoCell EinzelBtl 5 1"}, 6},
        {9, {"SelectTab 3", "GotoCell EinzelBtl 8 1"}, 9},
        {10, {"SelectTab 2", "GotoCell Wind02 6 2"}, 10},
        {11, {"SelectTab 2", "GotoCell Wind02 2 2"}, 11},
        {12, {"SelectTab 2", "GotoCell Wind02 3 2"}, 12},
        {13, {"SelectTab 2", "GotoCell Wind02 5 2"}, 13},
        {14, {"SelectTab 2", "GotoCell Wind02 6 2"}, 14},
        {15, {"SelectTab 2", "GotoCell Wind03 4 2"}, 15},
        {19, {"SelectTab 2", "GotoCell Wind03 8 2"}, 19},
        {20, {"SelectTab 2", "GotoCell Wind05 1 2"}, 20},
        {23, {"SelectTab 2", "GotoCell Wind05 4 2"}, 23},
        {24, {"SelectTab 2", "GotoCell Wind05 1 3"}, 24},
        {27, {"SelectTab 2", "GotoCell Wind05 4 3"}, 27},
        {28, {"SelectTab 2", "GotoCell Wind07 1 2"}, 28},
        {32, {"SelectTab 2", "GotoCell Wind07 5 2"}, 32},
        {256, {"SelectTab 4", "GotoCell Erddruck02 5 2"}, 256},
        {257, {"SelectTab 4", "GotoCell Erddruck02 4 2"}, 257},
        {258, {"SelectTab 4", "GotoCell Erddruck02 1 2"}, 258},
        {259, {"SelectTab 4", "GotoCell Erddruck02 2 2"}, 259},
        {260, {"SelectTab 4", "GotoCell Erddruck02 6 2"}, 260},
        {261, {"SelectTab 4", "GotoCell Erddruck02 7 2"}, 261},
        {4096, {"SelectTab 2", "ShowLoadInputDlg 1 21 3"}, -1},
        {4097, {"SelectTab 2", "ShowLoadInputDlg 1 5 3"}, -1},
        {4098, {"SelectTab 2", "ShowLoadInputDlg 1 28 3"}, -1},
        {4099, {"SelectTab 2", "ShowLoadInputDlg 1 29 3"}, -1},
        {4100, {"SelectTab 2", "ShowLoadInputDlg 1 30 3"}, -1},
        {4101, {"SelectTab 2", "ShowLoadInputDlg 1 9 3"}, -1},
        {4102, {"SelectTab 2", "ShowLoadInputDlg 1 10 3"}, -1},
        {0, {}, 0},
        {33, {}, 33},
        {262, {}, 262},
        {4103, {}, -1},
        {0x1000, {"SelectTab 2", "ShowLoadInputDlg 1 21 3"}, -1},
        {0x80000u, {}, -1},
    };
    for (const auto& c : cases) {
        SketchHooksRecorder hooks;
        FakeMainDlg dlg;
        CLastData data;
        data.m_moduleName = "L1";
        data.m_wind.systemTyp = 6;
        data.SetMainDlg(&dlg);
        data.m_p2DGraph = FakeGraph();
        data.ShowInputItem(nullptr, c.code);
        EXPECT_EQ(dlg.calls, c.calls) << c.code;
        EXPECT_EQ(hooks.highlighted, std::vector<int>{c.highlight}) << c.code;
    }
}

TEST(LastItems, TheHeightStepOfASnowAndWindPositionHasItsOwnGrid)
{
    const struct
    {
        const char* module;
        int systemTyp;
        std::vector<std::string> calls;
    } cases[] = {
        {"l1", 7, {"SelectTab 2", "GotoCell Wind08 3 3"}},
        {"L1", 7, {"SelectTab 2", "GotoCell Wind08 3 3"}},
        {"L2", 7, {"SelectTab 2", "ShowLoadInputDlg 1 5 3"}},
        {"L1", 6, {"SelectTab 2", "ShowLoadInputDlg 1 5 3"}},
    };
    for (const auto& c : cases) {
        FakeMainDlg dlg;
        CLastData data;
        data.m_moduleName = c.module;
        data.m_wind.systemTyp = c.systemTyp;
        data.SetMainDlg(&dlg);
        data.ShowInputItem(nullptr, 4097);
        EXPECT_EQ(dlg.calls, c.calls) << c.module << " " << c.systemTyp;
    }
}

TEST(LastItems, WithoutWindowsOnlyWhatExistsIsTouched)
{
    SketchHooksRecorder hooks;
    CLastData data;
    data.ShowInputItem(nullptr, 1);  // neither graph nor dialog
    EXPECT_TRUE(hooks.highlighted.empty());

    data.m_p2DGraph = FakeGraph();
    data.ShowInputItem(nullptr, 4);  // a graph, no dialog
    EXPECT_EQ(hooks.highlighted, std::vector<int>{4});
}

TEST(LastSketch, TheSketchOfThePreviewsPageIsDrawnOnlyWithAPreview)
{
    SketchHooksRecorder hooks;
    CLastData data;
    data.UpdateSketch(0);
    EXPECT_TRUE(hooks.drawn.empty());

    FakePreviewDlg preview;
    preview.page = 3;
    data.SetPreviewDlg(&preview);
    data.UpdateSketch(0);
    EXPECT_EQ(hooks.drawn, std::vector<int>{3});
    EXPECT_TRUE(preview.calls.empty());  // no 2D graph: nothing to invalidate

    data.m_p2DGraph = FakeGraph();
    preview.page = 0;
    data.UpdateSketch(0);
    EXPECT_EQ(hooks.drawn, (std::vector<int>{3, 0}));
    EXPECT_EQ(preview.calls, std::vector<std::string>{"InvalidateGraphs"});

    SetLastSketchHooks({});
    data.UpdateSketch(0);  // no sketch library: nothing drawn, still no failure
    EXPECT_EQ(hooks.drawn.size(), 2u);
}

// A C_t below 1,0 stands under the German annex only as the user's value: the check warns and names
// it, the calculation goes on with it; without the annex, or at 1,0, nothing is said.
TEST(LastChecks, ACtBelowOneUnderTheGermanAnnexIsWarnedAsTheUsersValue)
{
    const struct
    {
        int normNAD;
        double ct;
        bool warned;
    } cases[] = {{1, 0.8, true}, {1, 1.0, false}, {0, 0.8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "annex " << c.normNAD << ", Ct " << c.ct);
        CLastData data;
        data.m_moduleName = "L1";
        data.m_wind.systemTyp = 1;
        data.m_wind.last.NormEC = 1;
        data.m_wind.last.NormNAD = c.normNAD;
        data.m_wind.last.schneeCe = 1.0;
        data.m_wind.last.schneeCt = c.ct;
        CPlauCtrlV2::CPlauMessageList list;
        data.CheckPlausibility(&list, 0);
        std::vector<const CPlauCtrlV2::CPlauMessage*> found;
        for (const CPlauCtrlV2::CPlauMessage& m : list.messages)
            if (m.text.find("Temperaturkoeffizient") != std::string::npos)
                found.push_back(&m);
        ASSERT_EQ(found.size(), c.warned ? 1u : 0u);
        if (!c.warned)
            continue;
        EXPECT_EQ(found[0]->kind, CPlauCtrlV2::kWarning);
        EXPECT_NE(found[0]->text.find("Ct = 0,80 ist der eingegebene Wert"), std::string::npos) << found[0]->text;
        EXPECT_TRUE(found[0]->loadDialog);
    }
}
