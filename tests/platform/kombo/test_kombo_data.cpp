// The norms as shipped: every data file reads, its groups come in the order and of the kinds that
// the combination data's group positions expect, and sample factors are the standards' values.
// Each case names the table of the standard its values come from.
#include <gtest/gtest.h>

#include "kombo_env.h"

namespace {

struct Psi
{
    int category;
    double psi0, psi1, psi2;
};

struct GammaPair
{
    int a, b;
    double first, second;
};

struct TableCase
{
    const char* name;  // standard and table
    const char* code;
    std::vector<Psi> psi;
    std::vector<GammaPair> gamma;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class KomboTable : public ::testing::TestWithParam<TableCase>
{
protected:
    KomboEnv env;
    Session s;
};

// The index of the variable group (kind 1); its categories carry the psi factors.
int VariableGroup(KOMBO_HSESSION s)
{
    for (int i = 0; i < KOMBO_GetNumOfLastGruppen(s); ++i)
        if (KOMBO_GetLastGruppeType(s, i) == 1)
            return i;
    return -1;
}

TEST_P(KomboTable, FactorsAreTheTablesValues)
{
    const TableCase& c = GetParam();
    ASSERT_EQ(KOMBO_SetNorm(s, c.code), 1) << KOMBO_GetMessage(s);
    const int group = VariableGroup(s);
    for (const Psi& p : c.psi) {
        double psi[3] = {-1, -1, -1};
        ASSERT_EQ(KOMBO_GetPsi(s, group, p.category, psi), 1) << KOMBO_GetMessage(s);
        EXPECT_DOUBLE_EQ(psi[0], p.psi0) << "category " << p.category;
        EXPECT_DOUBLE_EQ(psi[1], p.psi1) << "category " << p.category;
        EXPECT_DOUBLE_EQ(psi[2], p.psi2) << "category " << p.category;
    }
    for (const GammaPair& g : c.gamma) {
        double gamma[2] = {-1, -1};
        ASSERT_EQ(KOMBO_GetGamma(s, g.a, g.b, gamma), 1) << KOMBO_GetMessage(s);
        EXPECT_DOUBLE_EQ(gamma[0], g.first) << "(" << g.a << ", " << g.b << ")";
        EXPECT_DOUBLE_EQ(gamma[1], g.second) << "(" << g.a << ", " << g.b << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Standards, KomboTable,
    ::testing::Values(
        TableCase{"DIN_1055_100_Tabelle_A2_psi", "DIN 1055-100",
                  {{0, 0.7, 0.5, 0.3}, {2, 1.0, 0.9, 0.8}, {6, 0.6, 0.5, 0.0}, {7, 0.5, 0.2, 0.0},
                   {8, 0.7, 0.5, 0.2}, {10, 1.0, 1.0, 1.0}, {11, 0.8, 0.7, 0.5}},
                  {}},
        TableCase{"DIN_1055_100_Tabelle_A3_gamma", "DIN 1055-100", {}, {{0, 0, 1.0, 1.35}, {1, 0, 0.0, 1.5}, {3, 1, 1.0, 1.0}}},
        TableCase{"DIN_1054_2005_Tabelle_2_GZ1A_GZ1B_gamma", "DIN 1055-100", {},
                  {{0, 6, 0.9, 1.0}, {0, 8, 0.95, 1.0}, {1, 7, 0.0, 1.3}, {0, 10, 1.0, 1.2}, {1, 11, 0.0, 1.1}}},
        TableCase{"DIN_18800_1_Element_710_gamma", "DIN 18800", {}, {{0, 0, 1.0, 1.35}, {1, 0, 0.0, 1.5}}},
        TableCase{"SIA_260_Tabelle_2_psi", "SIA 260:2003", {{0, 0.7, 0.5, 0.3}, {1, 0.7, 0.7, 0.6}, {2, 1.0, 0.9, 0.8}, {5, 0, 0, 0}}, {}},
        TableCase{"SIA_260_Tabelle_1_gamma", "SIA 260:2003", {}, {{0, 0, 0.8, 1.35}, {1, 0, 0.0, 1.5}, {0, 6, 0.9, 1.1}}},
        TableCase{"EN_1990_Tabelle_A1_1_psi", "EC",
                  {{0, 0.7, 0.5, 0.3}, {4, 1.0, 0.9, 0.8}, {6, 0.7, 0.5, 0.3}, {8, 0.6, 0.2, 0.0},
                   {9, 0.7, 0.5, 0.2}, {11, 0.5, 0.2, 0.0}, {12, 0.6, 0.5, 0.0}},
                  {}},
        TableCase{"EN_1991_3_Tabelle_A2_psi_Kran", "EC", {{13, 1.0, 0.9, 0.77}}, {}},
        TableCase{"EN_1990_Tabelle_A1_2A_A1_2B_A1_3_gamma", "EC", {},
                  {{0, 6, 0.9, 1.1}, {1, 6, 0.0, 1.5}, {0, 0, 1.0, 1.35}, {1, 0, 0.0, 1.5}, {3, 1, 1.0, 1.0}}},
        TableCase{"EN_1997_1_Tabelle_A3_A1_gamma", "EC", {}, {{0, 9, 1.0, 1.35}, {1, 11, 0.0, 1.5}}},
        TableCase{"DIN_EN_1990_NA_Tabelle_NA_A_1_1_psi", "EC_NAD",
                  {{0, 0.7, 0.5, 0.3}, {6, 0.6, 0.2, 0.0}, {7, 0.5, 0.2, 0.0}, {8, 0.7, 0.5, 0.2}, {11, 0.8, 0.7, 0.5}},
                  {}},
        TableCase{"DIN_EN_1990_NA_Tabelle_NA_A_1_2_gamma", "EC_NAD", {}, {{0, 0, 1.0, 1.35}, {1, 0, 0.0, 1.5}, {0, 6, 0.9, 1.1}}},
        TableCase{"DIN_1054_2010_Tabelle_A2_1_gamma", "EC_NAD", {}, {{0, 7, 0.9, 1.05}, {1, 7, 0.0, 1.25}, {0, 11, 1.0, 1.1}}},
        TableCase{"NF_EN_1990_NA_Tableau_A1_1F_psi", "EC_NAF", {{2, 1.0, 0.9, 0.8}, {6, 0.6, 0.2, 0.0}, {7, 0.5, 0.2, 0.0}}, {}},
        TableCase{"NF_EN_1990_NA_Tableau_A1_2AF_A1_2BF_gamma", "EC_NAF", {}, {{0, 0, 1.0, 1.35}, {0, 6, 0.9, 1.1}, {1, 6, 0.0, 1.5}}}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

struct LayoutCase
{
    const char* code;
    std::vector<int> kinds;  // of the groups, in order
    int categories;          // of the variable group
};

class KomboLayout : public ::testing::TestWithParam<LayoutCase>
{
protected:
    KomboEnv env;
    Session s;
};

// Group order and kinds, category counts: the variable group and the alternative one share their
// categories, and every group and category has a name.
TEST_P(KomboLayout, GroupsAndCategories)
{
    const LayoutCase& c = GetParam();
    ASSERT_EQ(KOMBO_SetNorm(s, c.code), 1) << KOMBO_GetMessage(s);
    std::vector<int> kinds;
    for (int i = 0; i < KOMBO_GetNumOfLastGruppen(s); ++i) {
        kinds.push_back(KOMBO_GetLastGruppeType(s, i));
        EXPECT_FALSE(KOMBO_GetLastGruppe(s, i).empty());
    }
    EXPECT_EQ(kinds, c.kinds);
    for (int kind : {1, 2}) {
        const auto at = std::find(kinds.begin(), kinds.end(), kind);
        ASSERT_NE(at, kinds.end());
        ASSERT_EQ(KOMBO_SetLastGruppe(s, KOMBO_GetLastGruppe(s, static_cast<int>(at - kinds.begin()))), 1);
        EXPECT_EQ(KOMBO_GetNumOfLastKat(s), c.categories) << "kind " << kind;
        for (int j = 0; j < KOMBO_GetNumOfLastKat(s); ++j)
            EXPECT_FALSE(KOMBO_GetLastKat(s, j).empty());
    }
    // Every gamma query of the combination data has an answer.
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{
             {0, 0}, {1, 0}, {3, 1}, {0, 6}, {0, 7}, {0, 8}, {1, 6}, {1, 7}, {1, 8}, {0, 9}, {0, 10}, {0, 11},
             {1, 9}, {1, 10}, {1, 11}}) {
        double gamma[2];
        EXPECT_EQ(KOMBO_GetGamma(s, a, b, gamma), 1) << a << ", " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Standards, KomboLayout,
                         ::testing::Values(LayoutCase{"DIN 1055-100", {0, 1, 2, 3, 4}, 12},
                                           LayoutCase{"DIN 18800", {0, 1, 2, 3}, 0},
                                           LayoutCase{"SIA 260:2003", {0, 1, 2, 3, 4}, 9},
                                           LayoutCase{"EC", {0, 1, 2, 3, 4}, 17},
                                           LayoutCase{"EC_NAD", {0, 1, 2, 3, 4}, 12},
                                           LayoutCase{"EC_NAF", {0, 1, 2, 3, 4}, 12}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             std::string name = info.param.code;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The category whose actions are not split is wind in every list that has one.
TEST(KomboData, TheNotSplitCategoryIsWind)
{
    KomboEnv env;
    Session s;
    for (const auto& [code, category] : std::vector<std::pair<const char*, int>>{
             {"DIN 1055-100", 6}, {"SIA 260:2003", 6}, {"EC", 8}, {"EC_NAD", 6}}) {
        ASSERT_EQ(KOMBO_SetNorm(s, code), 1);
        ASSERT_EQ(KOMBO_SetLastGruppe(s, KOMBO_GetLastGruppe(s, 1)), 1);
        EXPECT_NE(KOMBO_GetLastKat(s, category).find("Wind"), std::string::npos) << code;
    }
}

}  // namespace
