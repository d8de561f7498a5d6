// Formula pages as word processors write them, calculated by the host: what the user sees as one
// line in the formula colour is what is calculated, stored and printed, and a line whose look hides
// what it calculates (a raised digit, hidden or deleted text) fails with "#,##" and the exit status 1.
#include <sys/wait.h>

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formula_doc/ipra_sub_data.h"
#include "formula_page_calc.h"
#include "platform/rtfout/rtf_files.h"
#include "support/soffice_text.h"

namespace {

// The colour the last `\<word>N` before `text` in an RTF document names, as its colour table writes it
// ("\red0\green160\blue0"); empty when there is none or the table lacks the entry.
std::string ColourOf(const std::string& rtf, const std::string& word, const std::string& text)
{
    const std::regex numbered("\\\\" + word + "([0-9]+)");
    const std::string before = rtf.substr(0, rtf.find(text));
    int number = -1;
    for (auto it = std::sregex_iterator(before.begin(), before.end(), numbered); it != std::sregex_iterator(); ++it)
        number = std::stoi((*it)[1]);
    if (number < 0)
        return {};
    const size_t table = rtf.find("{\\colortbl");
    if (table == std::string::npos)
        return {};
    size_t entry = rtf.find(';', table) + 1;  // behind the automatic colour
    for (int n = number; n > 1 && entry != 0; --n)
        entry = rtf.find(';', entry) + 1;
    const size_t end = rtf.find(';', entry);
    if (entry == 0 || end == std::string::npos || end > rtf.find('}', table))
        return {};
    std::string values = rtf.substr(entry, end - entry);
    values.erase(0, values.find_first_not_of(" \r\n"));
    return values;
}

// Each line is written as a word processor may write it; each was calculated otherwise than shown
// (or not at all) before the lines were read from the reader's characters.
TEST_F(FormulaPageCalc, EveryLineIsCalculatedAsItIsShown)
{
    const std::vector<LineCase> cases = {
        // Before any colour word of the page's text.
        {"a paragraph style in the formula colour", "\\s3 tt = 5*2 = 0,00", "tt = 5*2 = 10,00", "", ""},
        {"a character style in the formula colour", "{\\cs4 uu = 7*2 = 0,00}", "uu = 7*2 = 14,00", "", ""},
        {"sibling groups of the formula colour", "{\\cf1 a6 = 1}{\\cf1 2*1 = 0,00}", "a6 = 12*1 = 12,00", "",
         "a6 = 12*1 = 2,00"},
        {"a line over it", "\\cf1 a8 = a6*1 = 1,00", "a8 = a6*1 = 12,00", "", ""},
        {"an old result split by a bold digit", "{\\cf1 a7 = 2*3 = 4}{\\cf1\\b 7}{\\cf1 ,11}", "a7 = 2*3 = 6,00", "",
         "67,11"},
        {"\\plain and the colour again inside the line", "\\cf1 pp = 2\\plain\\cf1 *3 = 0,00", "pp = 2*3 = 6,00", "",
         ""},
        {"a bookmark inside a number", "{\\cf1 LL = 1}{\\cf1 {\\*\\bkmkstart m}{\\*\\bkmkend m}2,5*2 = 0,0}",
         "LL = 12,5*2 = 25,0", "", ""},
        {"a note of another colour, hidden, inside the line", "\\cf1 kk = 2{\\cf0\\v Notiz}*3 = 0,00",
         "kk = 2*3 = 6,00", "", ""},
        {"a unit ended by an escaped bracket", "\\cf1 ff = 2*3 = 0,00 [m\\'5d", "ff = 2*3 = 6,00", "", ""},
        {"a unit ended by a bracket as a character", "\\cf1 hh = 1*3 = 0,00 [kN\\u93?", "hh = 1*3 = 3,00", "", ""},
        {"a bookmark inside the unit", "\\cf1 gg = 2*4 = 0,00 [k{\\*\\bkmkstart v11}{\\*\\bkmkend v11}N]",
         "gg = 2*4 = 8,00", "", ""},
        // The written result is the old number the run replaces: with the decimals it shows, and
        // never raised or hidden with it. Hidden text in it is none of what it shows, and stays.
        {"hidden text in the old result", "\\cf1 r2 = 2*3 = 0,0{\\v 0}", "r2 = 2*3 = 6,0", "", "r2 = 2*3 = 6,00"},
        {"an old result that begins raised", "\\cf1 r3 = 2*3 = {\\super 0},00", "r3 = 2*3 = 6,00", "", ""},
    };
    const RunResult run = Calculate(cases);
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.out << run.err;
    Check(cases, run);
    // No unit is told wrong.
    const std::string stored = FormulaPageRtf(path);
    EXPECT_EQ(stored.find("[("), std::string::npos) << stored;
    EXPECT_NE(stored.find("r3 = 2*3 = {\\super {\\nosupersub\\up0\\v0\\deleted0 6,00}}"), std::string::npos) << stored;
    EXPECT_NE(stored.find("r2 = 2*3 = 6,0{\\v 0}"), std::string::npos) << stored;
}

TEST_F(FormulaPageCalc, ALineWhoseLookHidesWhatItCalculatesFails)
{
    const std::vector<LineCase> cases = {
        {"superscript", "\\cf1 s2 = 2{\\super 2} = 0,00", "s2 = 22 = #,##", "hochgestelltes „2“ im Ausdruck", "22,00"},
        {"subscript", "\\cf1 s3 = 3{\\sub 1}*2 = 0,00", "s3 = 31*2 = #,##", "tiefgestelltes „1“ im Ausdruck", "62,00"},
        {"raised by \\up", "\\cf1 s4 = 10{\\up6 3} = 0,00", "s4 = 103 = #,##", "hochgestelltes „3“", "103,00"},
        {"hidden text", "\\cf1 s5 = 2{\\v 0}*3 = 0,00", "s5 = 20*3 = #,##", "verborgener Text „0“ im Ausdruck", "60,00",
         "s5 = 2*3 = #,##"},
        {"deleted text", "\\cf1 s6 = 2{\\deleted 0}*3 = 0,00", "s6 = 20*3 = #,##", "gelöschter Text „0“ im Ausdruck",
         "60,00"},
        {"a line beside them", "\\cf1 ok = 4*2 = 0,00", "ok = 4*2 = 8,00", "", ""},
        // What the user gave a name behind its only "=" is input: a line that fails keeps it.
        {"hidden text in a name given a number", "\\cf1 n{\\v x}n = 5", "nxn = 5", "verborgener Text „x“ im Namen",
         "nxn = #", "nn = 5"},
        {"deleted text in a name given a number with a unit", "\\cf1 k{\\deleted q}k = 2,50 [m]", "kqk = 2,50",
         "gelöschter Text „q“ im Namen", "kqk = #"},
        {"a dash for a minus behind a name's number", "\\cf1 zz = 3\\u8722?1", "zz = 3\u22121",
         "Zeichen „\u2212“ im Ausdruck unbekannt", "zz = #"},
    };
    const RunResult run = Calculate(cases);
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.out << run.err;
    EXPECT_NE(run.out.find("Formelblatt nicht berechnet: s2 = 22: Zeile nicht lesbar: hochgestelltes „2“ im Ausdruck "
                           "(eine Potenz wird mit ^ geschrieben: a^2) (und 7 weitere)"),
              std::string::npos)
        << run.out;
    Check(cases, run);
}

// A proof page LibreOffice Writer writes itself (from a flat ODT of the fixtures): a bookmark inside
// a number, an old result with a bold digit, a subscript in the text beside a line, Greek letters,
// a table row holding one formula. Calculated as shown, stored, printed.
TEST_F(FormulaPageCalc, APageLibreOfficeWroteIsCalculatedAsItReads)
{
    const std::string soffice = FindSoffice();
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice is not installed";
    rtfout::TempFolder temp;
    const std::string fixture =
        std::string(std::getenv("QOR_SOURCE_DIR")) + "/tests/fixtures/formula_doc/proof_page.fodt";
    ASSERT_TRUE(ConvertWithSoffice(soffice, temp, {fixture}, "rtf", temp.File("rtf")));
    const std::string written = ReadFile(temp.File("rtf") + "/proof_page.rtf");
    ASSERT_NE(written.find("LibreOffice"), std::string::npos) << written;

    const RunResult run = Calculate(written);
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.out << run.err;
    EXPECT_NE(run.out.find("| Ergebnisse: ja |"), std::string::npos) << run.out;
    const std::vector<std::string> lines = {"L_1 = 12,5", "L_2 = 2*3 = 6,00", "A_1 = L_1*L_2 = 75,00", "gamma_G = 1,35",
                                            "q_d = gamma_G*A_1 = 101,25"};
    const std::string stored = FormulaPageRtf(path);
    EXPECT_EQ(StoredLines(stored), lines) << stored;
    // The page keeps what LibreOffice wrote around the results: the bookmark, the bold group, the
    // subscript beside the line, the table.
    for (const char* kept : {"{\\*\\bkmkstart Spannweite}", "\\b\\loch", "\\sub", "\\cell", "\\row"})
        EXPECT_NE(stored.find(kept), std::string::npos) << kept;
    const std::string printed = Printed();
    for (const char* line : {"L_1 = 12,5 [m]", "L_2 = 2*3 = 6,00 [m]", "Fläche A1: A_1 = L_1*L_2 = 75,00 [m²]",
                             "γ_G = 1,35", "q_d = γ_G*A_1 = 101,25 [kN/m]"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    for (const char* old : {"47,11", "67,11", "6,00 [m²]"})
        EXPECT_EQ(printed.find(old), std::string::npos) << old;
    // The shaded cell prints green with its red border, in whatever numbers the output's table has
    // for those colours: in the position's output, and in the page printed alone after the output
    // template's tables.
    CRtfBufferArray page;
    page.SetText(written);
    CiPRASubData alone;
    std::string error;
    ASSERT_TRUE(alone.CreateOutputRtf(temp.File("seite.tmp"), 1, nullptr, page, &error)) << error;
    for (const std::string& output : {ReadFile(folder + "/Pos09_Flachdach_Nachweis.rtf"), ReadFile(temp.File("seite.rtf"))}) {
        EXPECT_EQ(ColourOf(output, "clcbpat", "q_d"), "\\red0\\green160\\blue0") << output;
        EXPECT_EQ(ColourOf(output, "brdrcf", "q_d"), "\\red192\\green0\\blue0") << output;
    }
}

}  // namespace
