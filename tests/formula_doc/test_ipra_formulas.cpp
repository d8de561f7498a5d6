#include <gtest/gtest.h>

#include "formula_doc/ipra_formulas.h"

namespace {

using F = CiPRARichEditCtrl::CFormula;
using Kind = CiPRARichEditCtrl::Kind;

const std::string kHead =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman{\\*\\panose 0}Symbol;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\n";

std::vector<F> Find(const std::string& body, unsigned long color = kFormulaColor)
{
    std::vector<F> formulas;
    CiPRARichEditCtrl::FindFormulas(kHead + body + "}", &formulas, color);
    return formulas;
}

// The line as the page's reader finds it (a line's places to write into are where its characters
// were read from), classified.
F Classified(const std::string& plain)
{
    std::vector<F> found = Find("\\cf2 " + plain + "\\par\r\n");
    EXPECT_EQ(found.size(), 1u) << plain;
    F f = found.empty() ? F{} : found.front();
    CiPRARichEditCtrl::ClassifyFormula(f);
    return f;
}

}  // namespace

TEST(FormulaScan, ShapesOfFormulas)
{
    struct Case
    {
        const char* plain;
        CiPRARichEditCtrl::Kind kind;
        const char* name;
        const char* expression;
        const char* result;
        int decimals;
        bool marked;
    } cases[] = {
        {"a = 2,50", Kind::NameExpression, "a", "2,50", "", 2, true},
        {"c = b*2", Kind::NameExpression, "c", "b*2", "", 2, false},
        {"b*2 = 7,0", Kind::ExpressionResult, "", "b*2", "7,0", 1, true},
        {"d = b*2 = ###", Kind::NameExpressionResult, "d", "b*2", "###", 2, true},
        {"d = b*2 = #.###", Kind::NameExpressionResult, "d", "b*2", "#.###", 3, true},
        {"b*2 == 4", Kind::ExpressionResult, "", "b*2", "4", 0, true},
        {"SUMME = 12", Kind::ExpressionResult, "", "SUMME", "12", 0, true},
        {"Summe(3) = 0", Kind::ExpressionResult, "", "Summe(3)", "0", 0, true},
        // No formula, but told as such: the number in its slot is no result of a calculation.
        {"a = b = c = 1", Kind::NoFormula, "a", "", "", 0, true},
        {"3,5 kN", Kind::Number, "", "", "3,5", 2, false},
        {"Text ohne Formel", Kind::NoFormula, "", "", "", 2, false},
    };
    for (const Case& c : cases) {
        const F f = Classified(c.plain);
        EXPECT_EQ(f.kind, c.kind) << c.plain;
        EXPECT_EQ(f.name, c.name) << c.plain;
        EXPECT_EQ(f.expression, c.expression) << c.plain;
        if (c.kind != Kind::NameExpression) {
            EXPECT_EQ(f.result, c.result) << c.plain;
        }
        EXPECT_EQ(f.decimals, c.decimals) << c.plain;
        EXPECT_EQ(f.resultPos >= 0, c.marked) << c.plain;
    }
    EXPECT_NE(Classified("a = b = c = 1").unreadable, "");
    EXPECT_EQ(Classified("Text ohne Formel").unreadable, "");
    EXPECT_EQ(Classified("x = 3*4 = #").decimals, 0);
    // A formula far longer than a line still classifies without reading past its copy.
    EXPECT_EQ(Classified("x = " + std::string(400, '1')).kind, Kind::NameExpression);
}

TEST(FormulaScan, LinesInTheFormulaColourAreFound)
{
    const std::vector<F> formulas =
        Find("\\pard Text\\par\r\n\\cf2 a = 2,50 [m]\\par\r\nb = a*2 = 0\\par\r\n\\cf1 c = 3\\par\r\n"
             "{\\cf2 d = 4}\\par\n e = 5\\par\n");
    ASSERT_EQ(formulas.size(), 3u);
    EXPECT_EQ(formulas[0].plain, "a = 2,50 ");
    EXPECT_EQ(formulas[0].unit, "m");
    EXPECT_EQ(formulas[1].plain, "b = a*2 = 0");
    // A colour set in a group ends with the group.
    EXPECT_EQ(formulas[2].plain, "d = 4");
    EXPECT_EQ(formulas[0].arialFont, 0);
    EXPECT_EQ(formulas[0].symbolFont, 1);

    // Without the formula colour in the table, colour 1 is taken.
    EXPECT_EQ(Find("\\cf1 x = 1\\par\r\n", IpraRgb(1, 2, 3)).size(), 1u);
    // Each row of a table is one formula, its cells separated by a space, whatever colour the cell
    // ends are written in; the row's last cell end is no part of it.
    for (const char* table : {"\\cf2 a\\cell = 1\\cell\\row\\cf0 x", "{\\cf2 a}\\cell{\\cf2 = 1}\\cell\\row\\cf0 x"}) {
        const std::vector<F> row = Find(table);
        ASSERT_EQ(row.size(), 1u) << table;
        EXPECT_EQ(row[0].plain, "a = 1") << table;
    }
}

TEST(FormulaScan, SymbolLettersAndSumRanges)
{
    const std::vector<F> formulas = Find("\\cf2 A = \\f1 p\\f0 *2 [p]\\par\r\np = 1\\par\r\n");
    ASSERT_EQ(formulas.size(), 2u);
    EXPECT_EQ(formulas[0].plain, "A = pi*2 ");
    EXPECT_EQ(formulas[1].plain, "p = 1");

    const std::vector<F> ranged = Find("\\cf2 a = 1\\par\r\n/*S+*/b = 2\\par\r\nc = 3/*S-*/\\par\r\nd = 4\\par\r\n");
    ASSERT_EQ(ranged.size(), 4u);
    EXPECT_EQ(ranged[0].inSumRange + ranged[1].inSumRange * 2 + ranged[2].inSumRange * 4 + ranged[3].inSumRange * 8, 6);
    EXPECT_EQ(ranged[1].plain, "b = 2");
    const std::vector<F> unequal = Find("\\cf2 /*S+*/a = 1\\par\r\n/*S+*/b = 2/*S-*/\\par\r\n");
    for (const F& f : unequal)
        EXPECT_EQ(f.inSumRange, 0);
}

// Fonts of one name match by the first of them; a font added takes the smallest number no font
// uses, from 0.
TEST(FormulaScan, HeaderTablesAreReadWithTheirKeysAndNumbers)
{
    CiPRARichEditCtrl::CRtfFontTable fonts;
    int start = 0, end = 0;
    const std::string rtf = "{\\fonttbl{\\f3 Arial;}{\\f5\\fnil{\\*\\panose 1}Arial;}{\\f0 Symbol;}{\\f2 B;}}x";
    fonts.Parse(rtf, "\\fonttbl", &start, &end);
    EXPECT_EQ(fonts.keys, (std::vector<std::string>{"Arial", "Arial", "Symbol", "B"}));
    EXPECT_EQ(fonts.keyMap.at("Arial"), 0);
    EXPECT_EQ(fonts.numbers, (std::vector<int>{3, 5, 0, 2}));
    EXPECT_EQ(rtf[static_cast<size_t>(end)], '}');
    std::vector<int> added;
    for (const char* name : {"C", "D", "E"})
        added.push_back(fonts.numbers[static_cast<size_t>(fonts.AddEntry(fonts.GetFreeNumber(), "{\\f0 x;}", name))]);
    EXPECT_EQ(added, (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(fonts.entries.back(), "{\\f6 x;}");

    EXPECT_EQ(CiPRARichEditCtrl::GetColorTableColors("{\\colortbl ;\\red1\\green2\\blue3;}"),
              (std::vector<unsigned long>{0, IpraRgb(1, 2, 3)}));
}
