// The characteristic values of the output and the basis each rests on, as the output library prints
// them: coefficients with their formulas, site values with their clauses, and whose each value is
// (the standard's, the program's suggestion or assumption, the user's entry).
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/docstore/qvdom.h"
#include "platform/rtfout/rtf_text.h"
#include "suite/pevaout/pevaout_test.h"
#include "suite/quanto/terrain_categories.h"

namespace fs = std::filesystem;

namespace {

using namespace pevaouttest;

// The output's text as a reader sees it: a table's cells separated by " | ", paragraphs and rows
// by line feeds, subscripts run into their symbol ("C_t" reads "Ct").
std::string ReadableText(const std::string& rtf)
{
    std::string out;
    const auto append = [&out](unsigned long c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            out += c;
            ++i;
        } else if (i + 1 < rtf.size() && rtf[i + 1] == '\'') {
            append(std::stoul(rtf.substr(i + 2, 2), nullptr, 16));
            i += 4;
        } else if (i + 1 < rtf.size() && !std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
            out += rtf[i + 1];
            i += 2;
        } else {
            size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const std::string word = rtf.substr(i + 1, j - i - 1);
            const size_t digits = j;
            while (j < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[j])) || rtf[j] == '-'))
                ++j;
            const long parameter = j > digits ? std::stol(rtf.substr(digits, j - digits)) : 0;
            if (j < rtf.size() && rtf[j] == ' ')
                ++j;
            if (word == "u") {
                append(static_cast<unsigned long>(parameter < 0 ? parameter + 65536 : parameter));
                j += j < rtf.size() && rtf[j] == '\\' && rtf[j + 1] == '\'' ? 4 : 1;  // the fallback
            } else if (word == "par" || word == "row" || word == "line") {
                out += '\n';
            } else if (word == "cell") {
                out += " | ";
            }
            i = j;
        }
    }
    return out;
}

// The line of `text` that holds `anchor` ("" when none does).
std::string LineWith(const std::string& text, const std::string& anchor)
{
    const size_t at = text.find(anchor);
    if (at == std::string::npos)
        return "";
    const size_t begin = text.rfind('\n', at), end = text.find('\n', at);
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
}

// The duo-pitch roof of the fixture under DIN EN 1991 with the German annex, wind zone 2, the mixed
// inland profile, h = 7,5 m and the q_p given: the simplified q_p is 0,65 kN/m², the inland profile's
// 0,596, the coastal one's 0,830. Answers the load element.
QVDOM_HELEM WindZone2Roof(QVDOM_HDOC doc, double q)
{
    const QVDOM_HELEM wind = QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input"), "wind");
    const QVDOM_HELEM last = QVDOM_FindFirstChild(wind, "last");
    QVDOM_SetInt(wind, "systemTyp", 6);
    for (const auto& [name, value] : {std::pair{"NormEC", 1}, std::pair{"NormNAD", 1}, std::pair{"iWindZone", 1},
                                      std::pair{"windGelKat", 3}, std::pair{"schneeZone", 2}})
        QVDOM_SetInt(last, name, value);
    QVDOM_SetDouble(last, "windCo", 1.0);
    QVDOM_SetDouble(last, "q", q);
    QVDOM_SetDouble(QVDOM_FindFirstChild(wind, "system"), "windBauH", 7.5);
    return last;
}

// The earth-pressure output names its coefficients with their origin, computed from the input:
// phi 32.5, delta 2/3 phi on a vertical wall behind level ground. The active pressure has no use for
// the at-rest coefficient (1 − sin 32,5° = 0,4627).
TEST_F(PevaOutTest, EarthPressureShowsItsCoefficients)
{
    const QVDOM_HDOC doc = Fixture("peva_l2_erddruck.qvx", dir_ / "Wand.qvx");
    const std::string rtf = Run(doc, dir_ / "Wand.rtf");
    ASSERT_TRUE(WellFormedRtf(rtf));
    for (const char* text : {"Charakteristische Werte", "aktiver Erddruck", "DIN 4085, Coulomb", "0,2697", "0,2506"})
        EXPECT_NE(rtf.find(text), std::string::npos) << text;
    for (const char* text : {"Erdruhedruckbeiwert", "0,4627"})
        EXPECT_EQ(rtf.find(text), std::string::npos) << text;
    // A soil without cohesion has no minimum earth pressure to compare with.
    EXPECT_EQ(rtf.find("Mindesterddruck"), std::string::npos);
    QVDOM_CloseDoc(doc);
}

// A cohesive soil: the pressure with cohesion and the minimum earth pressure (φ = 40°, c = 0) side by
// side, and which governs. φ 25°, c 10 kN/m², γ 19 kN/m³, h 2.6 m, δ 0, no water or surcharge:
// 3.46 kN/m with cohesion, 13.96 kN/m as the minimum (by hand in the calculation's own test).
TEST_F(PevaOutTest, CohesiveSoilSaysWhichEarthPressureGoverns)
{
    const QVDOM_HDOC doc = Fixture("peva_l2_erddruck.qvx", dir_ / "Wand.qvx");
    const QVDOM_HELEM soil =
        QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input"), "erddruck");
    ASSERT_NE(soil, 0);
    for (const auto& [name, value] : {std::pair{"phi", 25.0}, std::pair{"c", 10.0}, std::pair{"hE", 2.6},
                                      std::pair{"delta", 0.0}, std::pair{"hW", 0.0}, std::pair{"gv", 0.0},
                                      std::pair{"qv", 0.0}})
        QVDOM_SetDouble(soil, name, value);
    const std::string rtf = Run(doc, dir_ / "Wand.rtf");
    ASSERT_TRUE(WellFormedRtf(rtf));
    for (const char* text : {"Mindesterddruck", "0,2174", "3,46", "13,96",
                             "Ma\\u223\\'dfgebend ist der Mindesterddruck"})
        EXPECT_NE(rtf.find(text), std::string::npos) << text;
    QVDOM_CloseDoc(doc);
}

// The terrain row names each stored code by the list of the position's standard and annex, the
// same text the dialog shows for it; a code the standard does not know is said to be unknown.
TEST_F(PevaOutTest, TerrainCategoryIsNamedByTheListOfItsStandard)
{
    // A cell's whole text, so "Geländekategorie I" is not found inside "… II".
    const auto cell = [](const std::string& text) { return "{" + rtfout::EscapeText(text) + "}\\cell"; };
    const struct
    {
        int normEC, normNAD;
    } standards[] = {{0, 0}, {1, 1}, {1, 0}};
    const QVDOM_HDOC doc = Fixture("peva_l1_satteldach.qvx", dir_ / "Dach.qvx");
    for (const auto& st : standards) {
        const auto family = quanto::TerrainFamilyOf(st.normEC, st.normNAD);
        const auto codes = quanto::TerrainCodes(family);
        for (int code = 0; code <= static_cast<int>(codes.size()); ++code) {
            SCOPED_TRACE(testing::Message() << st.normEC << "/" << st.normNAD << " code " << code);
            QVDOM_SetIntByPath(doc, "input\\wind\\last", "NormEC", st.normEC);
            QVDOM_SetIntByPath(doc, "input\\wind\\last", "NormNAD", st.normNAD);
            QVDOM_SetIntByPath(doc, "input\\wind\\last", "windGelKat", code);
            const std::string rtf = Run(doc, dir_ / "Dach.rtf");
            const quanto::TerrainCode* t = quanto::FindTerrainCode(family, code);
            const std::string expected = t ? t->label : "unbekannt (Code " + std::to_string(code) + ")";
            EXPECT_NE(rtf.find(cell(expected)), std::string::npos) << expected;
            for (const quanto::TerrainCode& other : codes)
                if (other.code != code) {
                    EXPECT_EQ(rtf.find(cell(other.label)), std::string::npos) << other.label;
                }
            fs::remove(dir_ / "Dach.rtf");
        }
    }
    QVDOM_CloseDoc(doc);
}

// The soil is printed as chosen: the table's kind, or with values typed by hand their designation.
// Each of its four values says where it comes from: the suggestion of the program's table for the
// kind chosen, or entered, and then, where it differs, the suggestion beside it in the shown digits;
// below the table, where the suggestions come from.
TEST_F(PevaOutTest, TheSoilIsPrintedAsChosen)
{
    const auto cell = [](const std::string& text) { return "{" + rtfout::EscapeText(text) + "}\\cell"; };
    const QVDOM_HDOC doc = Fixture("peva_l2_erddruck.qvx", dir_ / "Wand.qvx");
    const QVDOM_HELEM input = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input");
    const QVDOM_HELEM earth = input ? QVDOM_FindFirstChild(input, "erddruck") : 0;
    ASSERT_NE(earth, 0u);
    const std::string source = rtfout::EscapeText("Vorschläge der Kennwerte: Tabelle der 15 Bodenarten dieses Programms. "
                                                  "Sie sind keiner Norm entnommen");
    QVDOM_SetInt(earth, "indexBoden", 4);
    QVDOM_SetString(earth, "nameBodenCombo", "Sand-gleichkörnig");
    for (const auto& [name, value] : {std::pair{"gammaE", 19.0}, {"gammaA", 11.0}, {"phi", 40.0}, {"c", 0.0}})
        QVDOM_SetDouble(earth, name, value);
    std::string rtf = Run(doc, dir_ / "Wand.rtf");
    EXPECT_NE(rtf.find(cell("Sand-gleichkörnig (Bodenart der Tabelle)")), std::string::npos);
    EXPECT_NE(rtf.find(cell("Reibungswinkel φ (Vorschlag für Sand-gleichkörnig)")), std::string::npos);
    EXPECT_EQ(rtf.find("Sand, mitteldicht"), std::string::npos);
    EXPECT_NE(rtf.find(source), std::string::npos);
    // Typed by hand: the user's designation, and φ = 45° beside the kind's suggestion of 40°.
    QVDOM_SetInt(earth, "manuell", 1);
    QVDOM_SetString(earth, "nameBoden", "Auffüllung");
    QVDOM_SetDouble(earth, "phi", 45.0);
    rtf = Run(doc, dir_ / "Wand.rtf");
    EXPECT_NE(rtf.find(cell("Auffüllung (Bezeichnung und Kennwerte eingegeben)")), std::string::npos);
    EXPECT_NE(rtf.find(cell("Reibungswinkel φ (eingegeben; Vorschlag für Sand-gleichkörnig: 40,0°)")), std::string::npos);
    EXPECT_NE(rtf.find(cell("Wichte des Bodens γ (eingegeben, gleich dem Vorschlag für Sand-gleichkörnig)")),
              std::string::npos);
    EXPECT_NE(rtf.find(cell("45,0")), std::string::npos);
    // A kind of the table with a value not its own (φ 32,5° where it has 43°), compared in the shown
    // digits: 42,96° shows as its own 43,0°.
    QVDOM_SetInt(earth, "manuell", 0);
    QVDOM_SetInt(earth, "indexBoden", 2);
    QVDOM_SetString(earth, "nameBodenCombo", "Kies, sandig, tonig, schluffig");
    QVDOM_SetDouble(earth, "gammaE", 24.0);
    QVDOM_SetDouble(earth, "gammaA", 14.5);
    QVDOM_SetDouble(earth, "c", 0.0);
    for (const double phi : {32.5, 42.96}) {
        SCOPED_TRACE(phi);
        QVDOM_SetDouble(earth, "phi", phi);
        rtf = Run(doc, dir_ / "Wand.rtf");
        const bool own = phi != 32.5;
        EXPECT_EQ(rtf.find(cell("Reibungswinkel φ (eingegeben; Vorschlag für Kies, sandig, tonig, schluffig: 43,0°)")) !=
                      std::string::npos,
                  !own);
        EXPECT_EQ(rtf.find(cell("Reibungswinkel φ (Vorschlag für Kies, sandig, tonig, schluffig)")) != std::string::npos,
                  own);
        EXPECT_NE(rtf.find(cell("Kies, sandig, tonig, schluffig (Bodenart der Tabelle)")), std::string::npos);
        EXPECT_NE(rtf.find(cell(own ? "43,0" : "32,5")), std::string::npos);
    }
    QVDOM_CloseDoc(doc);
}

// The peak velocity pressure is printed with the basis it was taken from: the annex's simplified
// table with its row, the height profile's formula with that formula's own result, or the entered
// value with the profile's value beside it; never a formula beside a value it does not give.
TEST_F(PevaOutTest, VelocityPressureNamesTheBasisItWasTakenFrom)
{
    struct Case
    {
        double q;
        std::vector<const char*> present, absent;
    };
    // Wind zone 2, mixed inland profile, h = 7.5 m: the profile gives 1.7 · 0.39 · 0.75^0.37 = 0.596.
    const Case cases[] = {
        {0.65, {"vereinfacht", "Windzone 2, Binnenland, h ", "Tab. NA.B.3", "0,650"}, {"eingegeben", "nach Norm", "(z/10)"}},
        {0.596, {"(z/10)", "0,596"}, {"vereinfacht", "eingegeben", "nach Norm"}},
        {0.70, {"eingegeben", "0,700", "nach Norm: q", "(z/10)", "0,596"}, {"vereinfacht"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        const QVDOM_HDOC doc = Fixture("peva_l1_satteldach.qvx", dir_ / "Wind.qvx");
        ASSERT_NE(WindZone2Roof(doc, c.q), 0);
        fs::remove(dir_ / "Wind.rtf");
        const std::string rtf = Run(doc, dir_ / "Wind.rtf");
        ASSERT_TRUE(WellFormedRtf(rtf));
        for (const char* text : c.present)
            EXPECT_NE(rtf.find(text), std::string::npos) << text;
        for (const char* text : c.absent)
            EXPECT_EQ(rtf.find(text), std::string::npos) << text;
        QVDOM_CloseDoc(doc);
    }
}

// The output never prints the standard's formula beside a value the formula does not give: a stored
// s_k below (or above) the standard's is printed as entered, with the formula and its value beside
// it. A site above 800 m raises q_p by 0,2 + H_s/1000 (the simplified value as well as the profile's),
// printed with the annex of the wind-zone map that holds the rule; above 1100 m the output warns.
TEST_F(PevaOutTest, SiteValuesArePrintedWithTheBasisTheyRestOn)
{
    struct Case
    {
        int normEC;
        double altitude, sk, q;
        std::vector<std::string> present, absent;
    };
    // Snow zone 2: s_k = max(0,25 + 1,91 · ((A + 140) / 760)²; 0,85); 0,890 at 300 m, 3,491 at 850 m.
    // Wind zone 2, mixed inland profile, h = 7,5 m: 0,596 at 300 m, the simplified 0,650 for h <= 10 m.
    const Case cases[] = {
        {1, 300.0, 0.8902, 0.65, {"max(0,25", "0,890", "vereinfacht"}, {"eingegeben", "nach Norm", "Faktor 0,2", "Warnung: Der Standort"}},
        {1, 850.0, 0.001, 0.65,
         {"eingegeben", "nach Norm: s", "3,491", "0,001", "Faktor 0,2", "1,050", "DIN EN 1991-1-4/NA, Anhang NA.A"},
         {"Warnung: Der Standort", "NA.B.3.1"}},
        {1, 1000.0, 2.5, 0.78, {"vereinfacht", "0,780", "Faktor 0,2", "1,200", "DIN EN 1991-1-4/NA, Anhang NA.A"},
         {"Warnung: Der Standort", "NA.B.3.1"}},
        {0, 1000.0, 2.5, 0.78, {"Faktor 0,2", "1,200", "DIN 1055-4:2005, Anhang A"}, {"NA.B.3.1", "10.1"}},
        {1, 1200.0, 3.0, 0.91, {"Faktor 0,2", "1,400", "Warnung: Der Standort liegt 1200 m", "Anhang NA.A"}, {"NA.B.3.1"}},
        // Each formula names its own clause: the profile is not the simplified table, and DIN 1055-4
        // applies no orography factor.
        {1, 300.0, 0.8902, 0.596, {"(z/10)", "0,596", "DIN EN 1991-1-4/NA, NA.B.3.3, Windzone 2"}, {"Tab. NA.B.3"}},
        {0, 300.0, 0.8902, 0.596, {"(z/10)", "0,596", "DIN 1055-4:2005, 10.3, Windzone 2"},
         {"Tabelle 2", "Orographiebeiwert"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        const QVDOM_HDOC doc = Fixture("peva_l1_satteldach.qvx", dir_ / "Site.qvx");
        const QVDOM_HELEM last = WindZone2Roof(doc, c.q);
        ASSERT_NE(last, 0);
        QVDOM_SetInt(last, "NormEC", c.normEC);
        QVDOM_SetDouble(last, "sk", c.sk);
        QVDOM_SetDouble(QVDOM_FindFirstChild(QVDOM_GetParentElement(last), "system"), "schneeGelaendeH", c.altitude);
        fs::remove(dir_ / "Site.rtf");
        const std::string rtf = Run(doc, dir_ / "Site.rtf");
        ASSERT_TRUE(WellFormedRtf(rtf));
        for (const std::string& text : c.present)
            EXPECT_NE(rtf.find(text), std::string::npos) << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(rtf.find(text), std::string::npos) << text;
        QVDOM_CloseDoc(doc);
    }
}

// Every value is printed as the calculation used it, and whose it is: the at-rest formula with its
// slope factor, the velocity pressure the standard does not cover above 1100 m marked in its own
// row, a C_t below 1,0 under the German annex as the user's with a warning, one c_pe for every
// member as the assumption it is, the water pressure's ψ row with its reason, the soil table's
// values as the program's suggestions, and the profiles of the normal case under one clause.
TEST_F(PevaOutTest, EveryValueIsPrintedAsUsedAndWhoseItIs)
{
    env_.Set("QOR_BASE_DIR", std::getenv("QOR_SUITE_DIR"));
    struct Case
    {
        const char* name;
        const char* fixture;
        std::vector<std::pair<const char*, double>> values;  // path "element\\attribute" below input, value
        const char* row;                                     // a text of the line checked
        std::vector<const char*> present, absent;            // in that line
        bool water = false;                                  // a water pressure action in the results
    };
    const Case cases[] = {
        {"K0 with a slope (φ 35°, β 20°)", "peva_l2_erddruck.qvx",
         {{"erddruck\\indexErddruck", 2}, {"erddruck\\phi", 35}, {"erddruck\\beta", 20}, {"erddruck\\delta", 0},
          {"erddruck\\qv", 0}},
         "Erdruhedruckbeiwert", {"K0 = (1 − sin φ) · (1 + sin β) = (1 − sin 35,0°) · (1 + sin 20,0°)", "0,5723"}, {}},
        {"K0 on level ground", "peva_l2_erddruck.qvx", {{"erddruck\\indexErddruck", 2}, {"erddruck\\beta", 0}},
         "Erdruhedruckbeiwert",
         {"K0 = 1 − sin φ |", "0,4627"}, {"sin β"}},
        {"q above 1100 m", "peva_l1_satteldach.qvx",
         {{"wind\\system\\schneeGelaendeH", 1150}, {"wind\\last\\q", 0.8775}}, "vereinfacht",
         {"0,878", "über 1100 m von der Norm nicht abgedeckt, q gesondert ermitteln"}, {}},
        {"q entered above 1100 m", "peva_l1_satteldach.qvx",
         {{"wind\\system\\schneeGelaendeH", 1150}, {"wind\\last\\q", 1.2}}, "qp eingegeben", {"1,200"},
         {"nicht abgedeckt"}},
        {"q at 1000 m", "peva_l1_satteldach.qvx",
         {{"wind\\system\\schneeGelaendeH", 1000}, {"wind\\last\\q", 0.78}}, "vereinfacht", {"0,780"},
         {"nicht abgedeckt"}},
        {"C_t 0,80 under the German annex", "peva_l1_satteldach.qvx", {{"wind\\last\\schneeCt", 0.8}},
         "Temperaturkoeffizient Ct", {"Wert des Benutzers", "0,80", "DIN EN 1991-1-3/NA: Ct = 1,0"}, {}},
        {"C_t 0,80: the warning", "peva_l1_satteldach.qvx", {{"wind\\last\\schneeCt", 0.8}},
         "Warnung: Temperaturkoeffizient", {"Ct = 0,80 ist der eingegebene Wert", "Ct = 1,0"}, {}},
        {"C_t 0,80 without the German annex", "peva_l1_satteldach.qvx",
         {{"wind\\last\\schneeCt", 0.8}, {"wind\\last\\NormNAD", 0}}, "Temperaturkoeffizient Ct", {"0,80"},
         {"Benutzers", "Warnung"}},
        {"c_pe,1 for every member", "peva_l1_satteldach.qvx", {{"wind\\norm\\windHaupttragwerk", 0}}, "cpe,1",
         {"Annahme (Eingabe „Haupttragwerk: nein“): cpe,1 für jedes Bauteil"}, {}},
        {"c_pe,10 for every member", "peva_l1_satteldach.qvx", {{"wind\\norm\\windHaupttragwerk", 1}}, "cpe,10",
         {"Annahme (Eingabe „Haupttragwerk: ja“): cpe,10 für jedes Bauteil", "nicht erfasst"}, {}},
        {"water pressure's ψ row", "peva_l2_erddruck.qvx", {}, "| Wasserdruck |",
         {"ψ: Sonstige Einwirkungen (für Wasserdruck keine eigene Kategorie; Annahme des Programms)"},
         {}, true},
        {"a soil of the table", "peva_l2_erddruck.qvx",
         {{"erddruck\\manuell", 0}, {"erddruck\\indexBoden", 4}, {"erddruck\\gammaE", 19}, {"erddruck\\gammaA", 11},
          {"erddruck\\phi", 40}, {"erddruck\\c", 0}},
         "Reibungswinkel φ", {"(Vorschlag für Sand-gleichkörnig)", "40,0"}, {"eingegeben"}},
        {"a soil of the table: its line", "peva_l2_erddruck.qvx",
         {{"erddruck\\manuell", 0}, {"erddruck\\indexBoden", 14}, {"erddruck\\gammaE", 12.5}, {"erddruck\\gammaA", 2.5},
          {"erddruck\\phi", 30}, {"erddruck\\c", 5}},
         "Vorschläge der Kennwerte", {"Tabelle der 15 Bodenarten dieses Programms", "keiner Norm entnommen",
                                      "Baugrundgutachten"},
         {}},
        {"soil values typed by hand", "peva_l2_erddruck.qvx", {{"erddruck\\manuell", 1}}, "Reibungswinkel φ",
         {"32,5", "(eingegeben; Vorschlag für Sand-gleichkörnig: 40,0°)"}, {}},
        {"the inland profile", "peva_l1_satteldach.qvx", {{"wind\\last\\q", 0.596}}, "(z/10)",
         {"DIN EN 1991-1-4/NA, NA.B.3.3, Windzone 2"}, {}},
        {"the coastal profile", "peva_l1_satteldach.qvx", {{"wind\\last\\q", 0.83}, {"wind\\last\\windGelKat", 1}},
         "qp, z = h", {"DIN EN 1991-1-4/NA, NA.B.3.3, Windzone 2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVDOM_HDOC doc = Fixture(c.fixture, dir_ / "Pos.qvx");
        const QVDOM_HELEM input = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input");
        const auto set = [input](const std::string& path, double value) {
            const size_t last = path.rfind('\\');
            QVDOM_HELEM e = input;
            for (size_t from = 0; e && from < last;) {
                const size_t end = path.find('\\', from);
                e = QVDOM_FindFirstChild(e, path.substr(from, end - from).c_str());
                from = end + 1;
            }
            ASSERT_NE(e, 0u) << path;
            // A stored code stays a whole number.
            if (value == std::floor(value))
                QVDOM_SetInt(e, path.substr(last + 1).c_str(), static_cast<int>(value));
            else
                QVDOM_SetDouble(e, path.substr(last + 1).c_str(), value);
        };
        if (std::string(c.fixture) == "peva_l1_satteldach.qvx") {
            ASSERT_NE(WindZone2Roof(doc, 0.65), 0);
        }
        for (const auto& [path, value] : c.values)
            set(path, value);
        if (c.water) {
            AddResult(doc);
            Load(QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "lasten"), 3,
                 "Wasserdruck", 1, 1, "SGX", 0.0, 1.2, 12.0, 0.0);
        }
        fs::remove(dir_ / "Pos.rtf");
        const std::string rtf = Run(doc, dir_ / "Pos.rtf");
        ASSERT_TRUE(WellFormedRtf(rtf));
        const std::string line = LineWith(ReadableText(rtf), c.row);
        EXPECT_FALSE(line.empty()) << "no line with " << c.row;
        for (const char* text : c.present)
            EXPECT_NE(line.find(text), std::string::npos) << text << "\n" << line;
        for (const char* text : c.absent)
            EXPECT_EQ(line.find(text), std::string::npos) << text << "\n" << line;
        QVDOM_CloseDoc(doc);
    }
}

// The resultants are named after the pressure the ordinates follow: E_ah and E_av for the active
// pressure, E_0h and E_0v for the at-rest pressure, E_h and E_v for the raised active pressure
// between them.
TEST_F(PevaOutTest, EarthResultantsAreNamedAfterThePressureUsed)
{
    const struct
    {
        int kind;
        const char *horizontal, *vertical, *lever;
    } cases[] = {{1, "Eah aus Boden und Auflasten", "Eav = Eah · tan(α + δ)", "Hebelarm von Eah"},
                 {2, "E0h aus Boden und Auflasten", "E0v = E0h · tan(α + δ)", "Hebelarm von E0h"},
                 {3, "Eh aus Boden und Auflasten", "Ev = Eh · tan(α + δ)", "Hebelarm von Eh"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QVDOM_HDOC doc = Fixture("peva_l2_erddruck.qvx", dir_ / "Wand.qvx");
        QVDOM_SetIntByPath(doc, "input\\erddruck", "indexErddruck", c.kind);
        fs::remove(dir_ / "Wand.rtf");
        const std::string text = ReadableText(Run(doc, dir_ / "Wand.rtf"));
        for (const char* line : {c.horizontal, c.vertical, c.lever})
            EXPECT_NE(text.find(line), std::string::npos) << line;
        for (const auto& other : cases) {
            if (other.kind != c.kind) {
                EXPECT_EQ(text.find(other.vertical), std::string::npos) << other.vertical;
            }
        }
        QVDOM_CloseDoc(doc);
    }
}

// An input that a formula gives (a variable of the table or of the formula page) is printed with that
// formula beside its number, in the input table and where an entered value is the basis.
TEST_F(PevaOutTest, InputsAFormulaGivesAreMarkedWithIt)
{
    const QVDOM_HDOC earthDoc = Fixture("peva_l2_erddruck.qvx", dir_ / "Wand.qvx");
    const QVDOM_HELEM earth = QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(earthDoc), "input"), "erddruck");
    ASSERT_NE(earth, 0u);
    QVDOM_SetString(QVDOM_AddChildElement(earth, "phi"), "exp", "phi_B");
    std::string text = ReadableText(Run(earthDoc, dir_ / "Wand.rtf"));
    EXPECT_NE(LineWith(text, "Reibungswinkel φ").find("| 32,5 (= phi_B) | °"), std::string::npos)
        << LineWith(text, "Reibungswinkel φ");
    EXPECT_EQ(LineWith(text, "Kohäsion c").find("(="), std::string::npos) << "a number typed as it is";
    QVDOM_CloseDoc(earthDoc);

    const QVDOM_HDOC doc = Fixture("peva_l1_satteldach.qvx", dir_ / "Dach.qvx");
    const QVDOM_HELEM last = WindZone2Roof(doc, 0.70);
    QVDOM_SetString(QVDOM_AddChildElement(last, "q"), "exp", "q_p+0,05");
    QVDOM_SetString(QVDOM_AddChildElement(QVDOM_FindFirstChild(QVDOM_GetParentElement(last), "system"), "windBauH"), "exp",
                    "h");
    text = ReadableText(Run(doc, dir_ / "Dach.rtf"));
    EXPECT_NE(LineWith(text, "Gebäudehöhe hw").find("| 7,50 (= h) | m"), std::string::npos)
        << LineWith(text, "Gebäudehöhe hw");
    EXPECT_NE(LineWith(text, "qp eingegeben").find("| Eingabe (= q_p+0;05)"), std::string::npos)
        << LineWith(text, "qp eingegeben");
    QVDOM_CloseDoc(doc);
}

// A North Sea island stored with a mainland category is printed with the islands' values, the site's
// own that the check holds the entered q to, naming both categories; never with the mainland
// profile's value as the standard's.
TEST_F(PevaOutTest, AnIslandOnAMainlandCategoryPrintsTheIslandsValues)
{
    const struct
    {
        double q;
        std::vector<const char*> present;
    } cases[] = {
        // h = 7,5 m: the islands' simplified value for h <= 10 m, 1,40 kN/m².
        {1.40, {"qp vereinfacht (h = 7,50 m): Inseln der Nordsee, h ≤ 10 m | 1,400"}},
        // Above it: as entered, and the islands' profile 1,5 · (7,5/10)^0,19 = 1,420 as the standard's.
        {1.60, {"qp eingegeben, h = 7,50 m | 1,600", "nach Norm: qp, z = h = 7,50 m", "1,420 | kN/m² |",
                "NA.B.3.3, Nordseeinseln"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        const QVDOM_HDOC doc = Fixture("peva_l1_satteldach.qvx", dir_ / "Insel.qvx");
        const QVDOM_HELEM last = WindZone2Roof(doc, c.q);
        QVDOM_SetInt(last, "windGelKat", 1);  // Mischprofil Küste
        QVDOM_SetString(last, "txtbundesland", "Schleswig-Holstein");
        QVDOM_SetString(last, "txtlandkreis", "Nordfriesland");
        QVDOM_SetString(last, "txtgemeinde", "Sylt");
        fs::remove(dir_ / "Insel.rtf");
        const std::string text = ReadableText(Run(doc, dir_ / "Insel.rtf"));
        const std::string note = LineWith(text, "auf einer Nordseeinsel: Werte der Norm");
        EXPECT_NE(note.find("Der Standort Sylt, Landkreis Nordfriesland, liegt auf"), std::string::npos) << note;
        EXPECT_NE(note.find("für „Nordseeinseln“, nicht für die gewählte „Mischprofil Küste“"), std::string::npos) << note;
        for (const char* line : c.present)
            EXPECT_NE(text.find(line), std::string::npos) << line;
        EXPECT_EQ(text.find("Windzone 2, Mischprofil Küste"), std::string::npos) << "the mainland profile as the standard's";
        QVDOM_CloseDoc(doc);
    }
}

// Zone I of a flat roof, and of a slope below 5°, has the values of EN 1991-1-4 Table 7.2 under every
// standard; under the German annex and DIN 1055-4, whose own values for it are not confirmed, the
// output says whose values they are (the one place a DIN 1055 position cites the Eurocode: the values
// are its table's). A roof pitched at 5° or more takes no flat-roof values and says nothing.
TEST_F(PevaOutTest, FlatRoofZoneISaysWhoseValuesItHas)
{
    const std::string ours = "Bereich I: cpe = +0,2 und −0,2 (beide angesetzt), die Werte von EN 1991-1-4, 7.2.3, Tab. 7.2; ob ";
    const struct
    {
        int system, normEC, normNAD;
        double pitch;
        const char* annex;  // nullptr: no note
    } cases[] = {
        {1, 1, 1, 0, "DIN EN 1991-1-4/NA (zu 7.2.3)"}, {2, 1, 1, 0, "DIN EN 1991-1-4/NA (zu 7.2.3)"},
        {3, 0, 0, 0, "DIN 1055-4:2005, 12.1.3, Tabelle 4"}, {4, 0, 1, 0, "DIN 1055-4:2005, 12.1.3, Tabelle 4"},
        {2, 1, 0, 0, nullptr},                          {5, 1, 1, 3, "DIN EN 1991-1-4/NA (zu 7.2.3)"},
        {5, 1, 1, 8, nullptr},                          {6, 1, 1, 4, "DIN EN 1991-1-4/NA (zu 7.2.3)"},
        {6, 0, 0, 35, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + " " + std::to_string(c.normEC) + std::to_string(c.normNAD) + " " +
                     std::to_string(c.pitch));
        const QVDOM_HDOC doc = Fixture("peva_l1_satteldach.qvx", dir_ / "Dach.qvx");
        QVDOM_SetIntByPath(doc, "input\\wind", "systemTyp", c.system);
        QVDOM_SetIntByPath(doc, "input\\wind\\last", "NormEC", c.normEC);
        QVDOM_SetIntByPath(doc, "input\\wind\\last", "NormNAD", c.normNAD);
        const QVDOM_HELEM input = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input");
        for (const char* pitch : {"dachneigung", "dachneigungL"})
            QVDOM_SetDouble(QVDOM_FindFirstChild(QVDOM_FindFirstChild(input, "wind"), "system"), pitch, c.pitch);
        AddResult(doc);
        fs::remove(dir_ / "Dach.rtf");
        const std::string text = ReadableText(Run(doc, dir_ / "Dach.rtf"));
        ASSERT_NE(text.find("Windbereiche je Windrichtung"), std::string::npos);
        const std::string note = LineWith(text, "Bereich I: ");
        if (c.annex)
            EXPECT_EQ(note, ours + c.annex + " für den Bereich I andere Werte festlegt, ließ sich aus keiner öffentlichen "
                                             "Quelle bestätigen.");
        else
            EXPECT_EQ(note, "");
        QVDOM_CloseDoc(doc);
    }
}

// The at-rest pressure of the soil and of a permanent surcharge takes DIN 1054's factor of its own,
// γ_E0g, under the two German combination norms: the actions table gives it as their row, and the
// line below the table the factors the position stores with their clause. Another norm, or an active
// pressure, keeps the row of the permanent actions.
TEST_F(PevaOutTest, TheAtRestPressureTakesItsOwnPartialFactor)
{
    env_.Set("QOR_BASE_DIR", std::getenv("QOR_SUITE_DIR"));
    const struct
    {
        int lknorm, kind;
        const char *row, *factors;  // nullptr: the permanent actions' row and no line
        bool stored = true;         // whether the position holds its combination factors
    } cases[] = {
        {4, 2, "γ: Ständige Einwirkungen aus Erdruhedruck (DIN 1054:2010-12, Tab. A 2.1)",
         "an Stelle von γG: BS-P 1,20, BS-T 1,10, BS-A 1,00 (DIN 1054:2010-12, Tab. A 2.1)."},
        {0, 2, "γ: Ständige Einwirkungen aus Erdruhedruck (DIN 1054:2005-01, Tab. 2)",
         "an Stelle von γG: LF 1 1,20, LF 2 1,10, LF 3 1,00 (DIN 1054:2005-01, Tab. 2)."},
        // Never a factor the position does not hold.
        {4, 2, "γ: Ständige Einwirkungen aus Erdruhedruck (DIN 1054:2010-12, Tab. A 2.1)",
         "an Stelle von γG (DIN 1054:2010-12, Tab. A 2.1); die Position enthält keine Werte dafür.", false},
        {4, 1, nullptr, nullptr},
        {3, 2, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lknorm) + " " + std::to_string(c.kind));
        const QVDOM_HDOC doc = Fixture("peva_l2_erddruck.qvx", dir_ / "Wand.qvx");
        QVDOM_SetIntByPath(doc, "info", "lknorm", c.lknorm);
        QVDOM_SetIntByPath(doc, "input\\erddruck", "indexErddruck", c.kind);
        if (c.stored) {
            const QVDOM_HELEM factors = QVDOM_AddChildElement(
                QVDOM_AddChildElement(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input"), "lastUeberlagerung"),
                "sicherheitsbeiwerte");
            QVDOM_SetDouble(factors, "gamma_e0g_1", 1.2);
            QVDOM_SetDouble(factors, "gamma_e0g_2", 1.1);
            QVDOM_SetDouble(factors, "gamma_e0g_3", 1.0);
        }
        const QVDOM_HELEM result = Child(QVDOM_GetRootElement(doc), "result");
        QVDOM_SetString(result, "message", "Berechnung beendet");
        const QVDOM_HELEM loads = Child(result, "lasten");
        Load(loads, 1, "Erddruck aus Boden", 1, 1, "SGX", 0.0, 3.0, 0.0, 14.0);
        Load(loads, 2, "Erddruck aus ständiger Auflast", 1, 1, "SGX", 0.0, 3.0, 4.0, 4.0);
        Load(loads, 3, "Erddruck aus veränderlicher Auflast", 1, 1, "SGX", 0.0, 3.0, 2.0, 2.0);
        fs::remove(dir_ / "Wand.rtf");
        const std::string text = ReadableText(Run(doc, dir_ / "Wand.rtf"));
        const std::string soil = LineWith(text, "| Erddruck aus Boden |"), permanent = LineWith(text, "| Erddruck aus ständiger Auflast |");
        const std::string variable = LineWith(text, "| Erddruck aus veränderlicher Auflast |");
        ASSERT_NE(soil, "") << text;
        for (const std::string& line : {soil, permanent}) {
            if (c.row) {
                EXPECT_NE(line.find(c.row), std::string::npos) << line;
            } else {
                EXPECT_NE(line.find("| γ: Ständige Einwirkungen"), std::string::npos) << line;
                EXPECT_EQ(line.find("Erdruhedruck"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(variable.find("Erdruhedruck"), std::string::npos) << variable;
        const std::string line = LineWith(text, "Teilsicherheitsbeiwert der ständigen Einwirkungen aus Erdruhedruck");
        if (c.factors) {
            EXPECT_EQ(line.rfind("γE0g: Teilsicherheitsbeiwert der ständigen Einwirkungen aus Erdruhedruck (Einw. 1, 2) ", 0), 0u)
                << line;
            EXPECT_NE(line.find(c.factors), std::string::npos) << line;
        } else {
            EXPECT_EQ(line, "");
        }
        QVDOM_CloseDoc(doc);
    }
}

// A position under DIN 1055 cites the parts of DIN 1055, never the Eurocode clauses.
TEST_F(PevaOutTest, Din1055PositionCitesItsOwnStandard)
{
    const QVDOM_HDOC doc = Fixture("peva_l1_satteldach.qvx", dir_ / "Alt.qvx");
    QVDOM_SetIntByPath(doc, "input\\wind", "systemTyp", 6);
    QVDOM_SetIntByPath(doc, "input\\wind\\last", "NormEC", 0);
    AddResult(doc);
    const std::string rtf = Run(doc, dir_ / "Alt.rtf");
    ASSERT_TRUE(WellFormedRtf(rtf));
    EXPECT_NE(rtf.find("DIN 1055-5:2005"), std::string::npos);
    EXPECT_NE(rtf.find("DIN 1055-4:2005"), std::string::npos);
    EXPECT_EQ(rtf.find("EN 1991-1-3, 5.3.2"), std::string::npos);
    EXPECT_EQ(rtf.find("EN 1991-1-4"), std::string::npos);
    QVDOM_CloseDoc(doc);
}

}  // namespace
