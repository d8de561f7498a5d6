// The load-combination data: its document form, the conversion of old documents, the default
// actions and load cases, the renumbering of categories between the norms, titles, descriptions,
// load-duration classes, the factors from the combination library and the two protocols.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "host/base_data.h"
#include "platform/kombo/kombo_env.h"
#include "platform/os/os_message.h"

namespace fs = std::filesystem;

namespace {

// A module document that owns combination data and an empty position document.
class Doc : public CBaseData
{
public:
    Doc() { SetDocHandle(QVDOM_CreateDoc("")); }
    ~Doc() override { QVDOM_CloseDoc(GetDocHandle()); }
    bool CheckInput(std::vector<std::string>*, int) override { return true; }
    QVDOM_HELEM Root() const { return QVDOM_GetRootElement(GetDocHandle()); }
    QVDOM_HELEM Input() const
    {
        const QVDOM_HELEM input = QVDOM_FindFirstChild(Root(), "input");
        return input ? input : QVDOM_AddChildElement(Root(), "input");
    }
    QVDOM_HELEM Lk() const { return QVDOM_FindFirstChild(Input(), "lastUeberlagerung"); }
};

using Einw = CLKData::LK_EinwType;

Einw Action(int einw, int group, int kind, int category)
{
    Einw a;
    a.einw = einw;
    a.indexGruppe = group;
    a.indexGruppeHHHH = kind;
    a.indexKategorie = category;
    return a;
}

QVDOM_HELEM AddAction(QVDOM_HELEM einwirkungen, int einw, int group, int kind, int category)
{
    const QVDOM_HELEM e = QVDOM_AddChildElement(einwirkungen, "einwirkung");
    QVDOM_SetInt(e, "einw", einw);
    QVDOM_SetInt(e, "indexGruppe", group);
    QVDOM_SetInt(e, "indexGruppeHHHH", kind);
    QVDOM_SetInt(e, "indexKategorie", category);
    QVDOM_SetInt(e, "indexKLED", 3);
    QVDOM_SetInt(e, "einwNichtAufteilen", 1);
    QVDOM_SetInt(e, "alternativgruppe", 2);
    return e;
}

std::vector<std::string> AttributeNames(QVDOM_HELEM elem)
{
    std::vector<std::string> names;
    for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(elem); a; a = QVDOM_GetNextAttrHandle(a))
        names.push_back(QVDOM_GetAttrNameByHandle(a));
    return names;
}

class LoadCombination : public ::testing::Test
{
protected:
    KomboEnv env;
    QorScriptedMessages messages;
};

// ---- renumbering between the short and the long category list ------------------------------------

TEST_F(LoadCombination, CategoriesAreRenumberedBetweenShortAndLongList)
{
    CLKData lk;
    lk.SetNorm(0);
    lk.einwirkungen = {Action(1, 1, 1, 6), Action(2, 0, 0, 6), Action(3, 3, 4, 6), Action(4, 2, 2, 11),
                       Action(5, 1, 1, 12), Action(6, 1, 1, -1)};
    lk.SetNorm(3);
    std::vector<int> categories;
    for (const Einw& a : lk.einwirkungen)
        categories.push_back(a.indexKategorie);
    EXPECT_EQ(categories, (std::vector<int>{8, 6, 6, 16, 12, -1}));
    lk.SetNorm(0);
    categories.clear();
    for (const Einw& a : lk.einwirkungen)
        categories.push_back(a.indexKategorie);
    EXPECT_EQ(categories, (std::vector<int>{6, 6, 6, 11, 9, -1}));  // 12 was outside the short list

    // Between short lists, and to norms without the long list, nothing is renumbered.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 4}, {4, 5}, {0, 1}, {0, 2}, {3, 1}, {3, 2}}) {
        lk.SetNorm(from);
        lk.einwirkungen = {Action(1, 1, 1, 7)};
        lk.SetNorm(to);
        EXPECT_EQ(lk.einwirkungen[0].indexKategorie, 7) << from << " -> " << to;
    }
}

// The renumbering keeps the meaning: a category of the German annex's short list becomes the
// category of EN 1990's long list with the same factors, and comes back to where it was.
TEST_F(LoadCombination, RenumberingKeepsTheCategorysFactors)
{
    Session nad, en;
    ASSERT_EQ(KOMBO_SetNorm(nad, "EC_NAD"), 1);
    ASSERT_EQ(KOMBO_SetNorm(en, "EC"), 1);
    CLKData lk;
    for (int c = 0; c < 12; ++c) {
        lk.SetNorm(4);
        lk.einwirkungen = {Action(1, 1, 1, c)};
        lk.SetNorm(3);
        const int longCategory = lk.einwirkungen[0].indexKategorie;
        double a[3], b[3];
        ASSERT_EQ(KOMBO_GetPsi(nad, 1, c, a), 1);
        ASSERT_EQ(KOMBO_GetPsi(en, 1, longCategory, b), 1);
        EXPECT_EQ(std::vector<double>(a, a + 3), std::vector<double>(b, b + 3)) << c << " -> " << longCategory;
        lk.SetNorm(4);
        EXPECT_EQ(lk.einwirkungen[0].indexKategorie, c);
    }
}

// ---- titles and descriptions -----------------------------------------------------------------------

TEST_F(LoadCombination, TitlesAndDescriptions)
{
    Doc doc;
    CLKData& lk = doc.m_lkData;
    lk.SetNorm(4);
    lk.einwirkungen = {Action(1, 0, 0, 0), Action(2, 1, 1, 0), Action(3, 1, 1, 6), Action(4, 1, 1, -1),
                       Action(5, 2, 3, 0), Action(6, 7, 1, 2)};
    lk.WriteXml(doc.Input());
    std::vector<std::pair<std::string, std::string>> got;
    for (const Einw& a : lk.einwirkungen)
        got.emplace_back(a.title, a.desc);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"1: Ständige Einwirkungen G", "1: ständig"},
        {"2: Veränderliche Einwirkungen Q", "2: Nutzlasten Kategorie A, B: Wohn-, Aufenthalts- und Büroräume"},
        {"3: Veränderliche Einwirkungen Q, Windlasten", "3: Windlasten"},
        {"4: Veränderliche Einwirkungen Q", "4: veränderlich"},
        {"5: Außergewöhnliche Einwirkungen A", "5: außergewöhnlich"},
        {"6: ", "6: veränderlich"},  // a group position outside the offered list
    };
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(messages.Messages().empty());

    // Mode 1 offers no alternative, accidental or prestress group and drops every category.
    lk.modus = 1;
    std::vector<std::string> groups;
    lk.GetLastGruppen(groups);
    EXPECT_EQ(groups, (std::vector<std::string>{"Ständige Einwirkungen G", "Veränderliche Einwirkungen Q"}));
    lk.WriteXml(doc.Input());
    EXPECT_EQ(lk.einwirkungen[2].title, "3: Veränderliche Einwirkungen Q");
    EXPECT_EQ(lk.einwirkungen[2].desc, "3: veränderlich");
    EXPECT_EQ(lk.einwirkungen[4].title, "5: ");

    // With alternative loads the groups come in the library's order, each found by its number.
    lk.modus = 3;
    lk.mitAlternativLasten = true;
    lk.GetLastGruppen(groups);
    EXPECT_EQ(groups.size(), 5u);
    EXPECT_EQ(lk.FindGruppenIndex(3), 3);
    lk.mitAlternativLasten = false;
    lk.GetLastGruppen(groups);
    EXPECT_EQ(lk.FindGruppenIndex(3), 2);
    EXPECT_EQ(lk.FindGruppenIndex(2), -1);
    EXPECT_EQ(lk.FindGruppenIndex(-1), -1);
    EXPECT_EQ(lk.GetGruppenNummer(3), 4);
    EXPECT_EQ(lk.GetGruppenNummer(4), -1);
}

// ---- load-duration classes and the not-split category ---------------------------------------------

TEST_F(LoadCombination, DefaultLoadDurationClasses)
{
    struct Case
    {
        int norm, kind, category, kled;
    };
    const Case cases[] = {
        // table A (norms 0, 2, 4, 5)
        {0, 1, 0, 2}, {0, 1, 2, 1}, {0, 1, 3, 3}, {0, 1, 6, 3}, {0, 1, 7, 3}, {0, 1, 8, 2}, {4, 1, 11, 2},
        {5, 2, 5, 3}, {5, 1, 11, 2}, {2, 1, 2, 1},
        // table B (norm 3)
        {3, 1, 7, 2}, {3, 1, 8, 3}, {3, 1, 9, 2}, {3, 1, 11, 3}, {3, 1, 16, 2},
        // kinds without table
        {0, 0, 3, 0}, {0, 4, 3, 0}, {0, 3, 3, 4}, {3, 3, 8, 4},
        // no categories, or a category beyond the group's list
        {1, 1, 0, 0}, {0, 1, 13, 0}, {2, 1, 10, 0},
    };
    CLKData lk;
    for (const Case& c : cases) {
        lk.SetNorm(c.norm);
        std::vector<std::string> groups, categories;
        lk.GetLastGruppen(groups);
        lk.GetLastKategorien(groups[1], categories);
        EXPECT_EQ(lk.GetDefaultKLED(c.kind, c.category), c.kled)
            << "norm " << c.norm << " kind " << c.kind << " category " << c.category;
    }
    const std::pair<int, int> notSplit[] = {{0, 6}, {2, 6}, {3, 8}, {4, 6}};
    for (int norm = 0; norm < 6; ++norm) {
        lk.SetNorm(norm);
        std::vector<std::string> groups, categories;
        lk.GetLastGruppen(groups);
        lk.GetLastKategorien(groups[1], categories);
        for (int c = 0; c < 17; ++c) {
            const bool expected = std::find(std::begin(notSplit), std::end(notSplit), std::pair{norm, c}) !=
                                  std::end(notSplit);
            EXPECT_EQ(lk.IsNichtAufteilenKategorie(c), expected) << norm << ", " << c;
        }
    }
    std::vector<std::string> names;
    CLKData::GetKLEDNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ständig", "lang", "mittel", "kurz", "sehr kurz"}));
}

// ---- reading --------------------------------------------------------------------------------------

TEST_F(LoadCombination, Version0ActionsAreConverted)
{
    struct Case
    {
        int lknorm;
        bool alternative;
        int oldGroup, oldKind, oldCategory;
        int group, kind, category;
        bool message;
    };
    const Case cases[] = {
        {0, false, 0, 14, 5, 3, 4, 0, false},   // permanent kind 14: position 3, no category
        {0, false, 0, 7, 3, 0, 2, 2, true},     // alternative without alternative loads
        {0, false, 0, 3, 4, 1, 1, 6, false},    // variable, old category 4 is 6
        {0, false, 0, 13, 9, 2, 3, 11, false},  // accidental
        {0, false, 0, 0, 5, 0, 0, 0, false},    // permanent: everything cleared
        {0, false, 0, 20, 10, 0, 20, 10, false},
        {1, false, 0, 3, 4, 1, 1, 0, false},    // DIN 18800 has no categories
        {0, true, 0, 7, 3, 2, 2, 2, false},     // with alternative loads the position is the kind
        {0, true, 0, 13, 2, 3, 3, 1, false},
    };
    for (const Case& c : cases) {
        messages.Clear();
        Doc doc;
        const QVDOM_HELEM lk = QVDOM_AddChildElement(doc.Input(), "lastUeberlagerung");
        QVDOM_SetInt(lk, "modus", 3);
        QVDOM_SetInt(lk, "lknorm", c.lknorm);
        QVDOM_SetInt(lk, "mitAlternativLasten", c.alternative ? 1 : 0);
        AddAction(QVDOM_AddChildElement(lk, "einwirkungen"), 1, c.oldGroup, c.oldKind, c.oldCategory);
        CLKData data;
        data.ReadXml(doc.Input());
        ASSERT_EQ(data.einwirkungen.size(), 1u);
        const Einw& a = data.einwirkungen[0];
        const std::string what = "old kind " + std::to_string(c.oldKind) + " category " + std::to_string(c.oldCategory);
        EXPECT_EQ(a.indexGruppe, c.group) << what;
        EXPECT_EQ(a.indexGruppeHHHH, c.kind) << what;
        EXPECT_EQ(a.indexKategorie, c.category) << what;
        EXPECT_EQ(a.indexKLED, c.kind == 0 ? 0 : 3) << what;
        EXPECT_EQ(a.alternativgruppe, c.kind == 0 ? 0 : 2) << what;
        EXPECT_EQ(messages.Messages().size(), c.message ? 1u : 0u) << what;
    }
}

TEST_F(LoadCombination, Version2ActionsKeepTheirData)
{
    Doc doc;
    const QVDOM_HELEM lk = QVDOM_AddChildElement(doc.Input(), "lastUeberlagerung");
    QVDOM_SetInt(lk, "version", 2);
    const QVDOM_HELEM list = QVDOM_AddChildElement(lk, "einwirkungen");
    AddAction(list, 1, 3, 0, 5);  // kind taken from the group position
    AddAction(list, 2, 0, 0, 5);  // permanent
    CLKData data;
    data.ReadXml(doc.Input());
    ASSERT_EQ(data.einwirkungen.size(), 2u);
    EXPECT_EQ(data.einwirkungen[0].indexGruppeHHHH, 3);
    EXPECT_EQ(data.einwirkungen[0].indexKategorie, 5);
    EXPECT_EQ(data.einwirkungen[1].indexKategorie, 0);
    EXPECT_EQ(data.einwirkungen[1].indexKLED, 0);
    EXPECT_FALSE(data.einwirkungen[1].einwNichtAufteilen);
    EXPECT_EQ(data.einwirkungen[1].alternativgruppe, 0);
    EXPECT_EQ(data.modus, 0);  // a plain read: the missing mode reads as 0
}

TEST_F(LoadCombination, WithoutTheElementOnlyTheNormIndexChanges)
{
    Doc doc;
    CLKData data;
    data.lknorm = 4;
    data.modus = 2;
    data.einwirkungen = {Action(7, 1, 1, 2)};
    data.ReadXml(0);
    EXPECT_EQ(data.lknorm, 4);
    data.ReadXml(doc.Input());
    EXPECT_EQ(data.lknorm, 1);
    EXPECT_EQ(data.modus, 2);
    EXPECT_EQ(data.einwirkungen.size(), 1u);
}

TEST_F(LoadCombination, DefaultActionsFollowTheLoadCases)
{
    struct Case
    {
        std::vector<std::pair<int, int>> cases;  // (lf, einw)
        std::vector<std::pair<int, std::string>> actions;
        bool message;
    };
    const Case cases[] = {
        {{{1, 1}, {2, 1}, {3, 3}}, {{1, "1 , 2 "}, {3, "3 "}}, false},
        {{}, {}, false},
        {{{1, 4}}, {}, true},
        {{{5, 2}, {6, 0}, {7, -3}}, {{2, "5 "}}, false},  // load cases of no action name nothing
    };
    for (const Case& c : cases) {
        messages.Clear();
        Doc doc;
        const QVDOM_HELEM lk = QVDOM_AddChildElement(doc.Input(), "lastUeberlagerung");
        QVDOM_SetInt(lk, "version", 2);
        const QVDOM_HELEM list = QVDOM_AddChildElement(lk, "lastfaelle");
        for (const auto& [lf, einw] : c.cases) {
            const QVDOM_HELEM e = QVDOM_AddChildElement(list, "lastfall");
            QVDOM_SetInt(e, "lf", lf);
            QVDOM_SetInt(e, "einw", einw);
        }
        CLKData data;
        data.ReadXml(doc.Input());
        std::vector<std::pair<int, std::string>> got;
        for (const Einw& a : data.einwirkungen)
            got.emplace_back(a.einw, a.lastfaelle);
        EXPECT_EQ(got, c.actions);
        EXPECT_EQ(messages.Messages().size(), c.message ? 1u : 0u);
        if (c.actions.size() == 2) {
            EXPECT_EQ(data.einwirkungen[1].indexKategorie, 6);
            EXPECT_TRUE(data.einwirkungen[1].einwNichtAufteilen);
            EXPECT_EQ(data.GetLastfallText(3), "3 ");
            EXPECT_EQ(data.GetLastfallText(2), "");
        }
    }
}

// Action numbers are keys, not positions: a load case naming a huge number costs nothing and
// makes no action; one below 1 is skipped.
TEST_F(LoadCombination, LoadCasesOfHugeOrNegativeActionsAreSkipped)
{
    CLKData data;
    data.lastfaelle = {{1, INT_MAX}, {2, CLKData::kMaxEinwNr + 1}, {3, -7}, {4, 0}, {5, CLKData::kMaxEinwNr}};
    data.einwirkungen = {Action(CLKData::kMaxEinwNr + 1, 1, 1, 0)};
    data.AssignLastfaelle();
    ASSERT_EQ(data.einwirkungen.size(), 1u);
    EXPECT_EQ(data.einwirkungen[0].einw, CLKData::kMaxEinwNr);
    EXPECT_EQ(data.einwirkungen[0].lastfaelle, "5 ");
    EXPECT_EQ(data.GetLastfallText(INT_MAX), "");
}

// ---- writing ---------------------------------------------------------------------------------------

TEST_F(LoadCombination, WriteReadWriteGivesTheSameElement)
{
    Doc doc;
    CLKData& lk = doc.m_lkData;
    lk.SetNorm(0);
    lk.schneeHoehe = 0.4;
    lk.GInfFactor = 0.9;
    lk.mitAlternativGruppen = true;
    lk.nachweisMitGammaInf = false;
    lk.lastfaelle = {{1, 1}, {2, 2}, {0, 2}, {3, 0}};
    lk.einwirkungen = {Action(1, 0, 0, 0), Action(2, 1, 1, 6), Action(0, 1, 1, 1)};
    lk.einwirkungen[1].alternativgruppe = -3;
    lk.einwirkungen[1].lastfallMax = 4;
    lk.einwirkungen[1].readonly = true;
    lk.einwirkungen[1].indexLuda = 9;
    lk.results = {{"Grundkombination", "1.35*G + 1.5*Q", "", "", {1.35}}, {"Selten", "G + Q", "eigene", "Text", {}}};
    lk.WriteXml(doc.Input());

    const QVDOM_HELEM elem = doc.Lk();
    ASSERT_NE(elem, 0);
    EXPECT_EQ(AttributeNames(elem), (std::vector<std::string>{"modus", "lknorm", "version", "nachweisMitGammaInf",
                                                              "mitAlternativLasten", "mitAlternativGruppen",
                                                              "schneeHoehe", "psi2_kran", "GInfFactor"}));
    EXPECT_EQ(QVDOM_GetInt(elem, "version"), 2);
    // Only load cases with both numbers above 0, only actions above 0.
    const QVDOM_HELEM cases = QVDOM_FindFirstChild(elem, "lastfaelle");
    int count = 0;
    for (QVDOM_HELEM c = QVDOM_FindFirstChild(cases, "lastfall"); c; c = QVDOM_FindNextChild(c, "lastfall"))
        ++count;
    EXPECT_EQ(count, 2);
    const QVDOM_HELEM first = QVDOM_FindFirstChild(QVDOM_FindFirstChild(elem, "einwirkungen"), "einwirkung");
    EXPECT_EQ(AttributeNames(first),
              (std::vector<std::string>{"einw", "title", "lastfaelle", "indexGruppe", "indexGruppeHHHH",
                                        "indexKategorie", "indexKLED", "einwNichtAufteilen", "lastfallMax",
                                        "lastfallMin", "alternativgruppe", "desc", "readonly", "maxmin",
                                        "indexLuda"}));
    const QVDOM_HELEM second = QVDOM_FindNextChild(first, "einwirkung");
    EXPECT_EQ(QVDOM_GetInt(second, "alternativgruppe"), 0);
    EXPECT_EQ(lk.einwirkungen[1].alternativgruppe, 0);
    EXPECT_EQ(QVDOM_FindNextChild(second, "einwirkung"), 0);
    const QVDOM_HELEM result = QVDOM_FindFirstChild(QVDOM_FindFirstChild(elem, "results"), "result");
    EXPECT_EQ(AttributeNames(result), (std::vector<std::string>{"art", "regel", "regelUser"}));
    EXPECT_EQ(AttributeNames(QVDOM_FindNextChild(result, "result")),
              (std::vector<std::string>{"art", "regel", "regelUser", "desc"}));

    // A second object reads what the first wrote and writes the same element.
    unsigned char before[16], after[16];
    QVDOM_GetFingerPrint(elem, before);
    Doc other;
    QVDOM_CloneElementTree(elem, other.Input());
    CLKData read;
    read.ReadXml(other.Input());
    EXPECT_EQ(read.lastfaelle.size(), 2u);
    EXPECT_EQ(read.einwirkungen.size(), 2u);
    EXPECT_EQ(read.results.size(), 2u);
    EXPECT_TRUE(read.results[0].factors.empty());
    EXPECT_FALSE(read.nachweisMitGammaInf);
    EXPECT_TRUE(read.mitAlternativGruppen);
    EXPECT_DOUBLE_EQ(read.GInfFactor, 0.9);
    read.SetNorm(0);
    read.WriteXml(other.Input());
    QVDOM_GetFingerPrint(QVDOM_FindFirstChild(other.Input(), "lastUeberlagerung"), after);
    EXPECT_EQ(std::vector<unsigned char>(before, before + 16), std::vector<unsigned char>(after, after + 16));
}

TEST_F(LoadCombination, AStoredCraneFactorReadsBackAsTheFixedValue)
{
    Doc doc;
    const QVDOM_HELEM lk = QVDOM_AddChildElement(doc.Input(), "lastUeberlagerung");
    QVDOM_SetDouble(lk, "psi2_kran", 0.9);
    QVDOM_SetInt(lk, "lknorm", 3);
    CLKData data;
    data.psi2_kran = 0.5;
    data.ReadXml(doc.Input());
    EXPECT_EQ(data.psi2_kran, 0.77);
    EXPECT_EQ(data.lknorm, 3);
    data.SetNorm(3);
    data.WriteXml(doc.Input());
    EXPECT_EQ(QVDOM_GetDouble(doc.Lk(), "psi2_kran"), 0.77);
}

TEST_F(LoadCombination, BeforeTheNormIsSetNothingIsWritten)
{
    Doc doc;
    const QVDOM_HELEM old = QVDOM_AddChildElement(doc.Input(), "lastUeberlagerung");
    QVDOM_SetString(old, "alt", "bleibt");
    CLKData data;
    data.WriteXml(doc.Input());
    EXPECT_STREQ(QVDOM_GetString(doc.Lk(), "alt"), "bleibt");
    data.WriteProtocol();  // no owner either
    data.SetNorm(2);
    data.WriteXml(0);
    data.WriteXml(doc.Input());
    EXPECT_STREQ(QVDOM_GetString(doc.Lk(), "alt"), "");
}

// The factors come from the library and are written under `sicherheitsbeiwerte`.
TEST_F(LoadCombination, FactorsOfTheNormAreWritten)
{
    Doc doc;
    CLKData& lk = doc.m_lkData;
    lk.SetNorm(3);
    lk.psi2_kran = 0.85;
    lk.WriteXml(doc.Input());
    const QVDOM_HELEM f = QVDOM_FindFirstChild(doc.Lk(), "sicherheitsbeiwerte");
    ASSERT_NE(f, 0);
    ASSERT_EQ(lk.beiwerte.kombinationsbeiwerte.size(), 17u);
    EXPECT_EQ(lk.beiwerte.kombinationsbeiwerte[13].name, "Kranlasten");
    EXPECT_DOUBLE_EQ(lk.beiwerte.kombinationsbeiwerte[13].psi2, 0.85);  // the crane factor passed on write
    EXPECT_DOUBLE_EQ(lk.beiwerte.kombinationsbeiwerte[8].psi1, 0.2);
    const std::vector<std::pair<const char*, double>> gammas = {
        {"gamma_g_guenstig", 1.0}, {"gamma_g_unguenstig", 1.35}, {"gamma_q_guenstig", 0.0},
        {"gamma_q_unguenstig", 1.5}, {"gamma_g_sup", 1.1},        {"gamma_g_inf", 0.9},
        {"gamma_a", 1.0},          {"gamma_g_stb1", 0.9},         {"gamma_g_dst3", 1.1},
        {"gamma_q_dst2", 1.5},     {"gamma_g_1", 1.35},           {"gamma_q_3", 1.5},
        // DIN 1054's factors of the at-rest pressure belong to the German norms alone.
        {"gamma_e0g_1", 0.0},      {"gamma_e0g_2", 0.0},          {"gamma_e0g_3", 0.0}};
    for (const auto& [name, value] : gammas)
        EXPECT_DOUBLE_EQ(QVDOM_GetDouble(f, name), value) << name;
    int rows = 0;
    for (QVDOM_HELEM r = QVDOM_FindFirstChild(f, "kombinationsbeiwerte"); r;
         r = QVDOM_FindNextChild(r, "kombinationsbeiwerte"))
        ++rows;
    EXPECT_EQ(rows, 17);
    EXPECT_EQ(AttributeNames(f).size(), 25u);

    // Read back into another object, the factors are those written.
    CLKData read;
    read.ReadXml(doc.Input());
    EXPECT_EQ(read.beiwerte.kombinationsbeiwerte.size(), 17u);
    EXPECT_DOUBLE_EQ(read.beiwerte.gamma_g_unguenstig, 1.35);

    // The German norms give them with their soil's design situations (DIN 1054:2010 Tab. A 2.1,
    // DIN 1054:2005 Tab. 2): BS-P / LF 1 1.20, BS-T / LF 2 1.10, BS-A / LF 3 1.00.
    for (const int norm : {0, 4}) {
        SCOPED_TRACE(norm);
        lk.SetNorm(norm);
        lk.WriteXml(doc.Input());
        const QVDOM_HELEM german = QVDOM_FindFirstChild(doc.Lk(), "sicherheitsbeiwerte");
        EXPECT_DOUBLE_EQ(QVDOM_GetDouble(german, "gamma_e0g_1"), 1.2);
        EXPECT_DOUBLE_EQ(QVDOM_GetDouble(german, "gamma_e0g_2"), 1.1);
        EXPECT_DOUBLE_EQ(QVDOM_GetDouble(german, "gamma_e0g_3"), 1.0);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

// The snow height reaches the library as at least 1.0 under SIA 260; a data file with a factor
// that depends on it shows what arrived.
TEST_F(LoadCombination, SnowHeightReachesTheLibraryAsAtLeastOne)
{
    std::ifstream in(std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/kombo/sia260.kmb");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string snow = "category: Schnee | 0.6 | 0.5 | 0.0 |";
    ASSERT_NE(text.find(snow), std::string::npos);
    text.replace(text.find(snow), snow.size(), "category: Schnee | 0.6 | 0.5 | $h |");
    fs::remove_all(env.Path("suite/kombo"));
    fs::create_directories(env.Path("suite/kombo"));
    std::ofstream(env.Path("suite/kombo/sia260.kmb")) << text;

    for (const auto& [height, h] : std::vector<std::pair<double, double>>{{0.4, 1.0}, {1.7, 1.7}}) {
        Doc doc;
        doc.m_lkData.SetNorm(2);
        doc.m_lkData.schneeHoehe = height;
        doc.m_lkData.WriteXml(doc.Input());
        ASSERT_EQ(doc.m_lkData.beiwerte.kombinationsbeiwerte.size(), 9u);
        EXPECT_DOUBLE_EQ(doc.m_lkData.beiwerte.kombinationsbeiwerte[7].psi2, h) << height;
    }
}

// A norm the library cannot give is reported once and leaves the stored factors as they were.
TEST_F(LoadCombination, AnUnavailableNormKeepsTheStoredFactorsAndIsReportedOnce)
{
    fs::remove_all(env.Path("suite/kombo"));
    Doc doc;
    const QVDOM_HELEM lk = QVDOM_AddChildElement(doc.Input(), "lastUeberlagerung");
    const QVDOM_HELEM f = QVDOM_AddChildElement(lk, "sicherheitsbeiwerte");
    QVDOM_SetDouble(f, "gamma_g_unguenstig", 1.35);
    const QVDOM_HELEM row = QVDOM_AddChildElement(f, "kombinationsbeiwerte");
    QVDOM_SetString(row, "name", "Wind");
    QVDOM_SetDouble(row, "psi0", 0.6);
    doc.m_lkData.ReadXml(doc.Input());
    doc.m_lkData.SetNorm(4);
    doc.m_lkData.einwirkungen = {Action(1, 1, 1, 6)};
    doc.m_lkData.WriteXml(doc.Input());
    doc.m_lkData.WriteXml(doc.Input());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("\"EC_NAD\""), std::string::npos);
    const QVDOM_HELEM written = QVDOM_FindFirstChild(doc.Lk(), "sicherheitsbeiwerte");
    EXPECT_DOUBLE_EQ(QVDOM_GetDouble(written, "gamma_g_unguenstig"), 1.35);
    EXPECT_STREQ(QVDOM_GetString(QVDOM_FindFirstChild(written, "kombinationsbeiwerte"), "name"), "Wind");

    // An index outside the library's norms is kept, not passed on, and keeps the factors too.
    Doc other;
    other.m_lkData.SetNorm(7);
    other.m_lkData.beiwerte.gamma_a = 1.0;
    other.m_lkData.WriteXml(other.Input());
    EXPECT_EQ(QVDOM_GetInt(other.Lk(), "lknorm"), 7);
    EXPECT_DOUBLE_EQ(QVDOM_GetDouble(QVDOM_FindFirstChild(other.Lk(), "sicherheitsbeiwerte"), "gamma_a"), 1.0);
}

// ---- protocols --------------------------------------------------------------------------------------

std::string Stored(QVDOM_HELEM files, const char* name)
{
    const int length = QVDOM_GetBinDataLength(files, name);
    std::string bytes(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0)
        QVDOM_GetBinData(files, name, bytes.data(), length);
    return bytes;
}

TEST_F(LoadCombination, ProtocolsAreStoredInTheDocumentAndTheirFilesRemoved)
{
    env.Set("TMPDIR", env.Path("tmp"));
    fs::create_directories(env.Path("tmp"));
    Doc doc;
    doc.m_lkData.SetNorm(4);
    doc.m_lkData.WriteProtocol();
    const QVDOM_HELEM files = QVDOM_FindFirstChild(doc.Root(), "rtfFiles");
    ASSERT_NE(files, 0);
    const std::string factors = Stored(files, "lastueberlagerung_gammaPsi");
    const std::string rules = Stored(files, "lastueberlagerung_kombRegeln");
    EXPECT_EQ(factors.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(factors.find("NA.A.1.1"), std::string::npos);
    EXPECT_EQ(rules.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rules.find("(6.10)"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(env.Path("tmp")));
    EXPECT_TRUE(messages.Messages().empty());
    // The soil's design situations (DIN 1054's BS-P, BS-T, BS-A) only for a position on soil.
    EXPECT_NE(factors.find("DIN 1054"), std::string::npos);
    Doc roof;
    roof.m_lkData.SetNorm(4);
    roof.m_lkData.soilFactors = false;
    roof.m_lkData.WriteProtocol();
    const std::string roofFactors = Stored(QVDOM_FindFirstChild(roof.Root(), "rtfFiles"), "lastueberlagerung_gammaPsi");
    EXPECT_NE(roofFactors.find("NA.A.1.2(B)"), std::string::npos);
    EXPECT_EQ(roofFactors.find("DIN 1054"), std::string::npos);
    EXPECT_EQ(roofFactors.find("BS-P"), std::string::npos);

    // A norm whose data are missing: the library writes nothing, and nothing is stored.
    fs::remove_all(env.Path("suite/kombo"));
    Doc broken;
    broken.m_lkData.SetNorm(5);
    broken.m_lkData.WriteProtocol();
    EXPECT_EQ(QVDOM_FindFirstChild(broken.Root(), "rtfFiles"), 0);
    EXPECT_TRUE(fs::is_empty(env.Path("tmp")));
    EXPECT_FALSE(messages.Messages().empty());
}

// Under SIA 260 the site's altitude reaches the stored factors protocol: above 1000 m it warns that
// the snow factors are not those of such a site.
TEST_F(LoadCombination, SiaProtocolWarnsAboveTheSnowFactorsAltitude)
{
    env.Set("TMPDIR", env.Path("tmp"));
    fs::create_directories(env.Path("tmp"));
    for (const auto& [height, warns] : std::vector<std::pair<double, bool>>{{0.4, false}, {1.7, true}}) {
        Doc doc;
        doc.m_lkData.SetNorm(2);
        doc.m_lkData.schneeHoehe = height;
        doc.m_lkData.WriteXml(doc.Input());
        doc.m_lkData.WriteProtocol();
        const std::string factors = Stored(QVDOM_FindFirstChild(doc.Root(), "rtfFiles"), "lastueberlagerung_gammaPsi");
        EXPECT_NE(factors.find("Grundlage der Werte"), std::string::npos);
        EXPECT_EQ(factors.find("Achtung") != std::string::npos, warns) << height;
    }
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
