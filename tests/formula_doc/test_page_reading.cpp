// The formula page read as RTF: what the pass calculates is the text the user sees, however the RTF
// writes it, and a result is found and replaced whatever lies inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "formula_doc/ipra_formulas.h"
#include "base/textcore.h"
#include "formula_doc/page_text.h"
#include "support/formula_encodings.h"

namespace {

using Formulas = std::vector<CiPRARichEditCtrl::CFormula>;

// The text behind a line's last "=" as the user reads it, without the blanks around it.
std::string Slot(const std::string& plain)
{
    std::string slot = plain.substr(plain.rfind('=') + 1);
    slot.erase(0, slot.find_first_not_of(' '));
    slot.erase(slot.find_last_not_of(' ') + 1);
    return slot;
}

struct PassCase
{
    const char* what;
    std::vector<std::string> lines;  // RTF of each formula line; the last is checked
    const char* slot;                // what its result slot reads after the pass
    const char* warning;             // part of its warning; empty: the line has a value
};

TEST(PageReading, WhatIsCalculatedIsWhatTheUserSees)
{
    const PassCase cases[] = {
        {"middle dot as \\u with fallback", {"a = 3", "z = a*2\\u183\\'b7a+1 = "}, "#,##", "„·“ im Ausdruck unbekannt"},
        {"middle dot as \\'hh", {"a = 3", "z = a*2\\'b7a+1 = "}, "#,##", "„·“"},
        // It fails as a word that is meant as a name, keeping its number as typed; l keeps its value.
        {"a middle dot before the last word of a line", {"q = 3", "l = 2", "q\\u183?l = 12,50"}, "12,50",
         "„q·l“ ist kein Name"},
        {"dot operator", {"a = 3", "v = a\\u8901?2+100 = "}, "#,##", "„⋅“ im Ausdruck unbekannt (Multiplikation: *)"},
        {"dot of the Symbol font", {"a = 3", "v = a{\\f1\\'d7}2 = "}, "#,##", "„⋅“"},
        {"dot in a name = expression line", {"a = 3", "v = a\\'b72", "w = v*1 = "}, "#,##", "v ab"},
        {"character behind the result", {"x = 2 = 4\\'b7"}, "# ·", "hinter dem Ergebnis"},
        {"bookmark in the result",
         {"d = 1", "f = 1", "k = 1", "z = d+f+k = 1{\\*\\bkmkstart m}{\\*\\bkmkend m},00"},
         "3,00",
         ""},
        {"escape in the result", {"d = 1", "z = d+d+d = 1,\\u48 0"}, "3,0", ""},
        {"source line break in the result", {"d = 1", "z = d+d+d = 1,\r\n00"}, "3,00", ""},
        {"group around part of the result", {"d = 1", "z = d+d+d = 1{\\b ,0}0"}, "3,00", ""},
        {"field in the expression", {"d = 1", "z = {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt d}}*3 = 0"}, "3", ""},
        {"bookmark inside a name", {"ab = 2", "z = a{\\*\\bkmkstart n}{\\*\\bkmkend n}b*2 = 0"}, "4", ""},
        {"Symbol letter and Greek character are one name", {"{\\f1 g} = 2", "z = \\u947\\'67*3 = "}, "6,00", ""},
        {"Greek with a subscript", {"\\u947\\'67{\\sub G} = 1,35", "z = {\\f1 g}G*2 = 0,00"}, "2,70", ""},
        {"escaped letters", {"\\'61\\'62 = 2", "z = a\\u98?*2 = 0"}, "4", ""},
        {"stale number behind another '='", {"q = 2*4 = 6,00 [m] ="}, "#,##", "mehr als zwei"},
        // A character is named as the user finds it on the page.
        {"surrogate pair split over two groups",
         {"a = 3", "z = a{\\u-10187?}{\\u-9216?}2 = "},
         "#,##",
         "Zeichen „\U0001D400“ im Ausdruck unbekannt"},
        // Half of a surrogate pair is named by its code point, wherever it stands.
        {"first half of a pair alone", {"a = 3", "z = a\\u-10240?*2 = "}, "#,##", "Zeichen U+D800 (halbes Zeichen"},
        {"second half alone in a group", {"a = 3", "z = a{\\u-9216?}*2 = "}, "#,##", "Zeichen U+DC00 (halbes Zeichen"},
        {"first half before another character", {"a = 3", "z = a*2\\u-10240?\\u65? = "}, "#,##", "Zeichen U+D800 "},
        {"half a pair behind the result", {"x = 2 = 4\\u-9000?"}, "", "U+DCD8 (halbes Zeichen"},
        {"half a pair in text behind the result", {"x = 2 = 4 ab\\u-9000?"}, "", "„ab<U+DCD8>“ hinter dem Ergebnis"},
        {"zero-width space", {"a = 3", "z = a\\u8203?*2 = "}, "#,##", "Zeichen U+200B (unsichtbar) im Ausdruck"},
        {"byte order mark", {"a = 3", "z = a\\u-257?*2 = "}, "#,##", "Zeichen U+FEFF (unsichtbar)"},
        {"control byte", {"a = 3", "z = a\\'01*2 = "}, "#,##", "Zeichen U+0001 (unsichtbar)"},
        {"minus sign", {"a = 3", "v = a\\u8722?1 = "}, "#,##", "Zeichen „−“ im Ausdruck unbekannt (Minus: -)"},
        {"en dash", {"a = 3", "v = a \\endash  1 = "}, "#,##", "Zeichen „–“ im Ausdruck unbekannt (Minus: -)"},
        {"a number after a dash", {"w = \\u8722?2"}, "", "Zeichen „−“ im Ausdruck unbekannt (Minus: -)"},
        // The name keeps no earlier value while its line fails: a line over it is not calculated.
        {"a line over a number after a dash", {"w = 1", "w = \\u8722?2", "z = w*3 = "}, "#,##", "hängt von w ab"},
        {"Greek name as written", {"\\u947\\'67_9 = 1/0 = ", "z = \\u947\\'67_9*2 = "}, "#,##", "hängt von γ_9 ab"},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRtfBufferArray page;
        page.SetText(formulapage::Raw(c.lines));
        CQORParser parser;
        Formulas formulas;
        ASSERT_TRUE(CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser));
        ASSERT_EQ(formulas.size(), c.lines.size());
        Formulas after;
        CiPRARichEditCtrl::FindFormulas(page.Text(), &after, kFormulaColor);
        ASSERT_EQ(after.size(), c.lines.size()) << page.Text();
        if (*c.slot) {
            EXPECT_EQ(Slot(after.back().plain), c.slot) << page.Text();
        }
        const std::string warning = formulas.back().warning.message;
        if (*c.warning) {
            EXPECT_TRUE(formulas.back().failed);
            EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
        } else {
            EXPECT_FALSE(formulas.back().failed) << warning;
        }
        // A failed line shows no number of an earlier run anywhere.
        if (formulas.back().failed) {
            for (const char* old : {"6,00", "6.00"}) {
                EXPECT_EQ(after.back().plain.find(old), std::string::npos) << after.back().plain;
            }
        }
    }
}

// A byte of a page in another code page is read in it, a character of two bytes among them. One
// whose bytes stand in two groups is no character: its lead byte alone is named, as is a byte that
// is no character of the page's code page.
TEST(PageReading, BytesAreReadInThePagesCodePage)
{
    const char* const kLone = "(ein Byte, das in seiner Codepage allein kein Zeichen ist) im Ausdruck unbekannt";
    const struct
    {
        const char* codePage;
        const char* line;
        const char* plain;  // null: not checked
        std::string named;
    } cases[] = {
        {"\\ansicpg932", "z = a\\'81\\'45a+1 = ", "z = a・a+1 = ", "Zeichen „・“ im Ausdruck unbekannt"},
        {"\\ansicpg932", "z = a{\\'81}{\\'45}a+1 = ", nullptr, std::string("Zeichen 0x81 ") + kLone},
        {"\\ansicpg936", "z = a*2{\\'b0}\\'a1 = ", nullptr, std::string("Zeichen 0xB0 ") + kLone},
        {"\\ansicpg1252", "z = a\\'81a = ", nullptr, std::string("Zeichen 0x81 ") + kLone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string page = formulapage::Raw({"a = 3", c.line});
        page.replace(page.find("\\ansicpg1252"), 12, c.codePage);
        CRtfBufferArray rtf;
        rtf.SetText(page);
        CQORParser parser;
        Formulas formulas;
        CiPRARichEditCtrl::CalculateFormulas(rtf, kFormulaColor, &formulas, nullptr, &parser);
        ASSERT_EQ(formulas.size(), 2u);
        if (c.plain) {
            EXPECT_EQ(formulas[1].plain, c.plain);
        }
        EXPECT_TRUE(formulas[1].failed);
        EXPECT_NE(formulas[1].warning.message.find(c.named), std::string::npos) << formulas[1].warning.message;
    }
}

TEST(PageReading, AResultSplitInTheSourceKeepsWhatLiesBetweenItsCharacters)
{
    CRtfBufferArray page;
    page.SetText(formulapage::Raw({"d = 1", "z = d+d+d = 1{\\*\\bkmkstart m}{\\*\\bkmkend m},00 [m]"}));
    CQORParser parser;
    Formulas formulas;
    CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
    const std::string text = page.Text();
    EXPECT_NE(text.find("3,00{\\*\\bkmkstart m}{\\*\\bkmkend m} [m]"), std::string::npos) << text;
}

TEST(PageReading, AFailingLineKeepsNoNumberOfAnEarlierRun)
{
    CRtfBufferArray page;
    page.SetText(formulapage::Raw({"q = 2*3 = [m]"}));
    CQORParser parser;
    Formulas formulas;
    CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
    std::string text = page.Text();
    ASSERT_NE(text.find("6,00"), std::string::npos) << text;
    // The user changes the expression and types one more "=".
    text.replace(text.find("2*3"), 3, "2*4");
    text.insert(text.find("[m]") + 3, " =");
    page.SetText(text);
    formulas.clear();
    CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
    ASSERT_TRUE(formulas.back().failed);
    EXPECT_EQ(page.Text().find("6,00"), std::string::npos) << page.Text();
    EXPECT_EQ(page.Text().find("8,00"), std::string::npos) << page.Text();
}

// A run touches only its own marks: the user's underlines of every kind keep their ends, and a
// verdict takes the place of an earlier verdict only, never of a unit or a note.
TEST(PageReading, TheUsersFormattingAndBracketsSurviveRuns)
{
    CRtfBufferArray page;
    page.SetText(formulapage::Raw({"x = 0,8", "eta = @checkmax(x) = 0,00 [-] [Nachweis]",
                                   "\\uldb Doppelt\\ulnone  d = 1 = 0", "\\uld Punkte\\ulnone  p = 2 = 0",
                                   "w = \\ulwave 3\\ulnone  = 0", "z = y*2 = 0"}, formulapage::Styles::ColourOnce));
    CQORParser parser;
    for (int run = 0; run < 3; ++run) {
        Formulas formulas;
        CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
        ASSERT_TRUE(formulas.back().failed) << "y is not defined";
    }
    const std::string text = page.Text();
    EXPECT_NE(text.find("0,80 [-] [Nachweis] [<1,00]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[<"), text.rfind("[<")) << "one verdict after three runs: " << text;
    // Those lines fail: the run's mark stands before their first character, inside the user's
    // underline, whose words stay where they were.
    for (const char* own : {"\\uldb \\ulwave\\ulc2 Doppelt\\ulnone  d", "\\uld \\ulwave\\ulc2 Punkte\\ulnone  p"})
        EXPECT_NE(text.find(own), std::string::npos) << own << "\n" << text;
    EXPECT_NE(text.find("w = \\ulwave 3\\ulnone"), std::string::npos) << "the user's own wavy underline stays: " << text;
    // The failed line's mark is ended once, however often it is run.
    const size_t failed = text.find("z = y*2");
    const std::string tail = text.substr(failed, text.find("\\par", failed) - failed);
    EXPECT_EQ(tail.find("\\ulnone"), tail.rfind("\\ulnone")) << tail;
    Formulas lines;
    CiPRARichEditCtrl::FindFormulas(text, &lines, kFormulaColor);
    EXPECT_EQ(lines[1].unit, "Nachweis") << "a verdict is no unit";
}

// The run's mark under a failed line has an underline colour of its own: a run takes away that
// mark, never a wavy underline the user drew under a line or a name. An older run's mark (a bare
// wavy underline before the line, beside that run's warning) goes too.
TEST(PageReading, ARunTakesAwayOnlyItsOwnMark)
{
    CRtfBufferArray page;
    page.SetText(formulapage::Raw({"\\ulwave w1 = 2*3 = 0\\ulnone ", "{\\ulwave w3} = 1/0 = 0", "w4 = w9*2 = 0",
                                   "\\ulwave v = 1/0 = # [(Division durch Null.)]\\ulnone ",
                                   "\\ulwave u = 2/1 = # [(Division durch Null.)]\\ulnone "}));
    CQORParser parser;
    const auto run = [&] {
        Formulas formulas;
        CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
        return formulas;
    };
    const auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    for (int i = 0; i < 3; ++i)
        run();
    std::string text = page.Text();
    EXPECT_NE(text.find("\\cf1 \\ulwave w1 = 2*3 = 6\\ulnone "), std::string::npos) << text;
    // The user's wavy name closes its group before the warning: the mark opens again there.
    EXPECT_NE(text.find("{\\ulwave \\ulwave\\ulc2 w3} = 1/0 = # \\ulwave\\ulc2 [("), std::string::npos) << text;
    EXPECT_NE(text.find("\\cf1 \\ulwave\\ulc2 w4 = w9*2 = #"), std::string::npos) << text;
    EXPECT_NE(text.find("\\cf1 \\ulwave\\ulc2 v = 1/0 = #"), std::string::npos) << text;
    EXPECT_NE(text.find("\\cf1 u = 2/1 = 2\\cf0"), std::string::npos) << "the old mark and its end go: " << text;
    EXPECT_EQ(count(text, "\\ulwave\\ulc2"), 4u) << text;
    EXPECT_EQ(count(text, "\\ulc2\\ulnone\\ulc0"), 3u) << "one end each for w3, w4 and v: " << text;
    EXPECT_EQ(count(text, "\\ulnone"), 4u) << "and the user's own: " << text;
    EXPECT_NE(text.find("\\red254\\green0\\blue0;}"), std::string::npos) << "the mark's colour is in the table";

    // Mended, the lines lose the run's marks and keep the user's.
    text.replace(text.find("w4 = w9*2"), 9, "w4 = w1*2");
    text.replace(text.find("w3} = 1/0"), 9, "w3} = 2/2");
    text.replace(text.find("v = 1/0 = #"), 11, "v = 1/4 = #,##");
    page.SetText(text);
    for (const auto& f : run())
        EXPECT_FALSE(f.failed) << f.plain << ": " << f.warning.message;
    text = page.Text();
    EXPECT_EQ(text.find("\\ulc"), std::string::npos) << text;
    EXPECT_NE(text.find("\\cf1 \\ulwave w1 = 2*3 = 6\\ulnone "), std::string::npos) << text;
    EXPECT_NE(text.find("{\\ulwave w3} = 2/2 = 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\\cf1 v = 1/4 = 0,25\\cf0"), std::string::npos) << text;
}

// The mark's colour goes into the page's colour table, however the table is written: behind its
// last entry (ending an entry left without its ";"), or, on a page without one, in a table of its own
// behind the font table. The printed page leaves the marks out.
TEST(PageReading, TheMarksColourGoesIntoThePagesTable)
{
    const struct
    {
        const char* page;
        const char* table;
    } cases[] = {
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red7\\green13\\blue255;}\\cf1 x = 1/0 = 0\\par}",
         "{\\colortbl;\\red7\\green13\\blue255;\\red254\\green0\\blue0;}"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red7\\green13\\blue255}\\cf1 x = 1/0 = 0\\par}",
         "{\\colortbl;\\red7\\green13\\blue255;\\red254\\green0\\blue0;}"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\cf1 x = 1/0 = 0\\par}",
         "{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red7\\green13\\blue255;\\red254\\green0\\blue0;}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        CRtfBufferArray page;
        page.SetText(c.page);
        CQORParser parser;
        Formulas formulas;
        CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
        const std::string text = page.Text();
        EXPECT_NE(text.find(c.table), std::string::npos) << text;
        EXPECT_NE(text.find("\\ulwave\\ulc2 x = 1/0 = #"), std::string::npos) << text;
        const std::string printed = CiPRARichEditCtrl::PrepareOutputBody("{\\rtf1{\\colortbl;}}", text);
        EXPECT_EQ(printed.find("\\ulwave"), std::string::npos) << printed;
        EXPECT_NE(printed.find("x = 1/0 = # [("), std::string::npos) << printed;
    }
}

// One page written in many RTF encodings gives the same values and result texts as its plain
// encoding, keeps every token but its results and the run's marks, and a second pass changes nothing;
// an encoding that changes what a line calculates (a raised digit, hidden or deleted text in its
// expression) fails that line and the lines over it, with "#,##" in every slot, no number of an
// earlier run (a name keeps the number the user gave it) and its reason reading as written under
// the `\uc` in force there.
TEST(PageReading, EveryEncodingOfAPageGivesTheSameResults)
{
    const std::vector<std::string> lines = {
        "b = 2,5", "h = 4", "A = b*h = 0,00 [m2]", "W = b*h^2/6 = #,###", "n = A+W+1", "c = n/3 = 0,0 [kN/m]",
        "b*h = "};
    CRtfBufferArray plainPage;
    plainPage.SetText(formulapage::Raw(lines));
    CQORParser plainParser;
    Formulas reference;
    CiPRARichEditCtrl::CalculateFormulas(plainPage, kFormulaColor, &reference, nullptr, &plainParser);
    Formulas referenceLines;
    CiPRARichEditCtrl::FindFormulas(plainPage.Text(), &referenceLines, kFormulaColor);
    for (const auto& f : reference)
        ASSERT_FALSE(f.failed) << f.plain << ": " << f.warning.message;

    int failedPages = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const formulapage::Styles style = formulapage::Style(random);
        const int uc = formulapage::UnicodeSkip(random);
        // Every other page with the ways that change what a line calculates.
        const bool unusual = seed % 2 == 0;
        std::vector<formulapage::Encoded> encodings;
        std::vector<std::string> encoded;
        for (const std::string& line : lines) {
            encodings.push_back(
                formulapage::Encode(line, random, style == formulapage::Styles::WordProcessor, unusual, uc));
            encoded.push_back(encodings.back().rtf);
        }
        const std::vector<bool> failing = formulapage::Failing(lines, encodings);
        CRtfBufferArray page;
        page.SetText(formulapage::Raw(encoded, style, uc));
        Formulas before;
        CiPRARichEditCtrl::FindFormulas(page.Text(), &before, kFormulaColor);
        for (auto& f : before)
            CiPRARichEditCtrl::ClassifyFormula(f);
        CQORParser parser;
        Formulas formulas;
        CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
        ASSERT_EQ(formulas.size(), reference.size()) << page.Text();
        ASSERT_EQ(before.size(), reference.size()) << page.Text();
        Formulas after;
        CiPRARichEditCtrl::FindFormulas(page.Text(), &after, kFormulaColor);
        ASSERT_EQ(after.size(), referenceLines.size()) << page.Text();
        const std::vector<std::string> paragraphs = formulapage::ParagraphTexts(page.Text());
        ASSERT_GE(paragraphs.size(), lines.size()) << page.Text();
        for (size_t i = 0; i < formulas.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            EXPECT_EQ(formulas[i].failed, failing[i]) << formulas[i].warning.message << "\n" << page.Text();
            if (!failing[i]) {
                EXPECT_DOUBLE_EQ(formulas[i].value, reference[i].value) << formulas[i].plain;
                EXPECT_EQ(formulas[i].warning.message, "") << page.Text();
                EXPECT_EQ(formulapage::Seen(after[i]), formulapage::Seen(referenceLines[i])) << page.Text();
                EXPECT_TRUE(formulapage::KeepsWhatTheUserWrote(before[i], formulas[i].rtf))
                    << before[i].rtf << "\n" << formulas[i].rtf;
                continue;
            }
            EXPECT_NE(paragraphs[i].find(formulapage::ShownNote(formulas[i].warning.message)), std::string::npos)
                << paragraphs[i] << "\n" << page.Text();
            // Its slot shows "#" with the decimals written there, and no number of any run.
            const std::string slot = Slot(formulapage::Seen(after[i])), written = Slot(referenceLines[i].plain);
            const size_t comma = written.find(',');
            const std::string hashes =
                comma == std::string::npos ? "#" : "#," + std::string(written.size() - comma - 1, '#');
            // A name given a number keeps it as typed: it is the user's input, not a result.
            if (reference[i].resultPos >= 0) {
                EXPECT_EQ(slot, reference[i].kind == CiPRARichEditCtrl::Kind::NameExpression
                                    ? Slot(formulapage::Seen(before[i]))
                                    : hashes)
                    << formulas[i].warning.message << "\n"
                    << page.Text();
            }
        }
        const std::string once = page.Text();
        formulas.clear();
        CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
        const bool anyFailing = std::find(failing.begin(), failing.end(), true) != failing.end();
        failedPages += anyFailing;
        if (!anyFailing) {
            EXPECT_EQ(page.Text(), once);
        }
    }
    EXPECT_GT(failedPages, 20) << "the ways that fail lines are tried";
}

// A note is escaped for the `\uc` in force where it lands, however the groups of its line open and
// close scopes around it: one closed before its slot, one opened at it, one it ends in, and one the
// line closes that opened in the paragraph before. Each note names its own digit.
TEST(PageReading, ANoteReadsAsWrittenUnderTheUnicodeSkipWhereItStands)
{
    CRtfBufferArray page;
    page.SetText(formulapage::Raw({"{\\uc0 a = 2{\\super 2}}{ = 0,00}", "b = 2{\\super 3} = {\\uc2 0,00}",
                                   "{\\uc0 c = 3{\\super 4}}",
                                   "{\\uc0 x = 1\\cf0\\par\\pard\\plain\\cf1 e = 2{\\super 5}} = 0,00"}));
    CQORParser parser;
    Formulas formulas;
    CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
    const std::vector<std::string> paragraphs = formulapage::ParagraphTexts(page.Text());
    size_t failed = 0;
    for (const auto& f : formulas) {
        if (!f.failed)
            continue;
        ++failed;
        const std::string note = formulapage::ShownNote(f.warning.message);
        EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(),
                                [&note](const std::string& p) { return p.find(note) != std::string::npos; }))
            << note << "\n" << page.Text();
    }
    EXPECT_EQ(failed, 4u) << page.Text();
}

TEST(PageReading, TheReaderSkipsWhatIsNoTextAndKeepsEachCharactersSource)
{
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}a\\'e4{\\bin3 }}}b\\u8364?c\\~d}";
    const std::vector<pagetext::Char> chars = pagetext::Read(rtf);
    std::string text;
    for (const auto& c : chars) {
        std::string part;
        qor::AppendUtf8(part, c.code);
        text += part;
    }
    EXPECT_EQ(text, "aäb€c d");
    ASSERT_EQ(chars.size(), 7u);
    EXPECT_EQ(rtf.substr(static_cast<size_t>(chars[1].begin), static_cast<size_t>(chars[1].end - chars[1].begin)), "\\'e4");
    EXPECT_EQ(rtf.substr(static_cast<size_t>(chars[3].begin), static_cast<size_t>(chars[3].end - chars[3].begin)),
              "\\u8364?");
}

}  // namespace
