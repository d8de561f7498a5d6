#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "formula_doc/ipra_formulas.h"
#include "platform/rtfout/rtf_files.h"
#include "platform/rtfout/rtf_output.h"
#include "services/scratch.h"
#include "support/rtf_tables_check.h"

namespace {

const std::string kTemplate =
    "{\\rtf1{\\fonttbl{\\f0 Times;}{\\f1 Arial;}{\\f3 Courier;}}{\\colortbl;\\red0\\green0\\blue0;}"
    "{\\stylesheet{\\s0 Normal;}}}";

}  // namespace

TEST(FormulaOutput, PageNumbersBecomeTheTemplatesNumbers)
{
    const std::string page =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}{\\f2 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;"
        "\\red255\\green255\\blue0;}"
        "\\viewkind4\\f0\\fs20 a\\f1 p\\f2\\fs24 b\\cf1 x/*verborgen*/\\highlight2 g\\chcbpat2 h\\trowd\\cell\\row}";
    const std::string body = CiPRARichEditCtrl::PrepareOutputBody(kTemplate, page);
    // Shared fonts take the template's number, the missing Symbol the smallest free one; sizes stay.
    EXPECT_NE(body.find("\\f1\\fs20 a\\f2 p\\f1\\fs24 b"), std::string::npos) << body;
    // The page's own table is left as it is.
    EXPECT_NE(body.find("{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}{\\f2 Arial;}}"), std::string::npos) << body;
    // The formula colour is not in the template: it gets the next colour number there.
    EXPECT_NE(body.find("\\cf2 x"), std::string::npos) << body;
    // A highlight in yellow prints yellow: the template's number of the page's colour.
    EXPECT_NE(body.find("\\highlight3 g\\chcbpat3 h"), std::string::npos) << body;
    EXPECT_NE(body.find("\\v verborgen\\v0 "), std::string::npos);
    EXPECT_NE(body.find("\\trowd\\trkeep"), std::string::npos);
    EXPECT_NE(body.find("\\viewkind1"), std::string::npos);
    EXPECT_EQ(body.back(), 'w');  // the closing brace of the page is gone

    // The user's wavy underline prints; the run's mark under a failed line does not, its warning does.
    const std::string generated = CiPRARichEditCtrl::PrepareOutputBody(
        kTemplate,
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;\\red254\\green0\\blue0;}"
        "{\\*\\generator Msftedit 5;}\\f0 a\\ulwave b\\ulnone\\par \\cf1 \\ulwave\\ulc2 c = 1/0 = # [(Fehler)]"
        "\\ulc2\\ulnone\\ulc0 \\par}");
    EXPECT_EQ(generated, "{\\*\\generator Msftedit 5;}\\f1 a\\ulwave b\\ulnone\\par \\cf2 c = 1/0 = # [(Fehler)]\\par");
}

// "/*" and "*/" are read left to right, as the formula reader reads them, and the hidden text ends
// where the user's range ends, whatever groups, "\plain" or escapes lie within it.
TEST(FormulaOutput, HiddenPartsAreExactlyTheMarkedText)
{
    const struct
    {
        const char* page;
        const char* body;
    } cases[] = {
        {"h1 = 1/*2*/*3 =", "h1 = 1\\v 2\\v0 *3 ="},
        {"1/**2*/*3", "1\\v *2\\v0 *3"},
        {"1* /*2**/3", "1* \\v 2*\\v0 3"},
        {"/*S+*/a/*S-*/", "\\v S+\\v0 a\\v S-\\v0 "},
        // A range over two sibling groups is hidden in both; one that ends inside a group ends there.
        {"{1/*2}{3*/4}", "{1\\v 2}{\\v 3\\v0 4}"},
        {"1/*2{\\b 3*/}4", "1\\v 2{\\b 3\\v0 }\\v0 4"},
        {"1/*2\\plain 3*/4", "1\\v 2\\plain \\v 3\\v0 4"},
        // An escaped backslash before the closing marker.
        {"a/*x\\\\*/b", "a\\v x\\\\\\v0 b"},
        {"a/*[Seitenumbruch]*/b", "a\\v \\page \\v0 b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CiPRARichEditCtrl::PrepareOutputBody(kTemplate, std::string("{") + c.page + "}"),
                  std::string("{") + c.body)
            << c.page;
}

// Entries the template lacks take free numbers of its table: a font or a style the smallest number
// none of the table's entries uses (from 0), a colour the number behind the table's last entry.
TEST(FormulaOutput, EntriesTheTemplateLacksTakeFreeNumbersOfItsTable)
{
    const struct
    {
        const char* templateTables;
        const char* pageTables;
        const char* pageText;
        const char* printed;
    } cases[] = {
        {"{\\fonttbl{\\f0 Times;}{\\f1 Arial;}{\\f3 Courier;}}",
         "{\\fonttbl{\\f0 Symbol;}{\\f1 Wingdings;}{\\f2 Arial;}}", "\\f0 a\\f1 b\\f2 c", "\\f2 a\\f4 b\\f1 c"},
        {"{\\fonttbl{\\f1 Arial;}{\\f2 Times;}}", "{\\fonttbl{\\f5 Symbol;}{\\f6 Courier;}}", "\\f5 a\\f6 b",
         "\\f0 a\\f3 b"},
        {"", "{\\fonttbl{\\f7 Symbol;}{\\f8 Courier;}}", "\\f7 a\\f8 b", "\\f0 a\\f1 b"},
        // Two fonts of one name are the one font added.
        {"{\\fonttbl{\\f0 Arial;}}", "{\\fonttbl{\\f3 Symbol;}{\\f4\\fcharset238 Symbol;}}", "\\f3 a\\f4 b",
         "\\f1 a\\f1 b"},
        {"{\\stylesheet{\\s0 Normal;}{\\s2 Titel;}}", "{\\stylesheet{\\s0 Normal;}{\\s4 Neu;}{\\s5 Noch;}}",
         "\\s0 a\\s4 b\\s5 c", "\\s0 a\\s1 b\\s3 c"},
        {"{\\colortbl;\\red0\\green0\\blue0;}",
         "{\\colortbl;\\red1\\green2\\blue3;\\red0\\green0\\blue0;\\red4\\green5\\blue6;}", "\\cf1 a\\cf2 b\\cf3 c",
         "\\cf2 a\\cf1 b\\cf3 c"},
        // A cell's and a row's shading, a border and a pattern take the page's colours too.
        {"{\\colortbl;\\red0\\green0\\blue0;}",
         "{\\colortbl;\\red1\\green2\\blue3;\\red0\\green0\\blue0;\\red4\\green5\\blue6;}",
         "\\trcbpat1\\clcbpat1\\clcfpat2\\clbrdrt\\brdrs\\brdrcf3\\cellx100\\chcfpat3 a",
         "\\trcbpat2\\clcbpat2\\clcfpat1\\clbrdrt\\brdrs\\brdrcf3\\cellx100\\chcfpat3 a"},
    };
    for (const auto& c : cases) {
        const std::string page = std::string("{\\rtf1") + c.pageTables + c.pageText + "}";
        const std::string body =
            CiPRARichEditCtrl::PrepareOutputBody(std::string("{\\rtf1") + c.templateTables + "}", page);
        EXPECT_EQ(body, std::string("{\\rtf1") + c.pageTables + c.printed) << page;
    }
}

// A number is read whole: "\\f1234" is font 1234, not font 123 followed by a 4.
TEST(FormulaOutput, RenumberingReadsTheWholeNumberAndSkipsTheTable)
{
    std::string text = "\\f1 \\f12 \\f1234 \\f1235 \\fs1 \\\\f1 \\f1";
    CiPRARichEditCtrl::RenumberControlWords({1, 123, 1, 1234}, {7, 9, 8, 5}, "\\f", &text, 32, 35);
    EXPECT_EQ(text, "\\f8 \\f12 \\f5 \\f1235 \\fs1 \\\\f1 \\f1");
}

// Raw bytes behind "\\bin" are no RTF: neither renumbered nor cleaned, and their count never
// takes a brace of the page.
TEST(FormulaOutput, BinaryDataPassesUnchanged)
{
    const std::string page = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f12 Symbol;}}{\\colortbl ;\\red7\\green13\\blue255;}"
                             "{\\header {\\bin4 \\f12}\\f12 Kopf\\par}{\\*\\objdata{\\bin6 /*\\cf1}}\\f12 a\\par}";
    const std::string body = CiPRARichEditCtrl::PrepareOutputBody(kTemplate, page);
    EXPECT_NE(body.find("{\\*\\objdata{\\bin6 /*\\cf1}}\\f2 a\\par"), std::string::npos) << body;

    std::string text = "\\f12 {\\bin4 \\f12}\\f12 ";
    CiPRARichEditCtrl::RenumberControlWords({12}, {2}, "\\f", &text, -1, -1);
    EXPECT_EQ(text, "\\f2 {\\bin4 \\f12}\\f2 ");
}

// The page's paper, margins, page numbering, page heads and sections are its own: the body goes on
// in the output's section, and a section break ends its paragraph without a new page.
TEST(FormulaOutput, ThePagesLayoutAndSectionsStayWithThePage)
{
    const std::string page =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\paperw8391\\paperh11906\\margl567\\landscape{\\*\\pgdsctbl{\\pgdsc0 A5;}}"
        "\\sectd\\pgwsxn8391\\pgnrestart\\pgnstarts3\\cols2{\\footer Fuss\\par}\\pard\\b\\pgndec x\\sect"
        "\\sectd\\sbkpage\\lndscpsxn y\\par\\sect\\sectd\\sbknone z\\line\\sectnum\\page w}";
    const std::string body = CiPRARichEditCtrl::PrepareOutputBody(kTemplate, page);
    EXPECT_EQ(body, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\b x\\par y\\par z\\line\\sectnum\\page w");
}

TEST(FormulaOutput, TheDocumentIsWrittenAsAnOutputFile)
{
    rtfout::TempFolder folder;
    CRtfBufferArray page;
    page.SetText("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}\\f0\\cf1 a = 2\\par}");
    CiPRASubData data;
    std::string error;
    ASSERT_TRUE(data.CreateOutputRtf(folder.File("vardef.tmp"), 3, nullptr, page, &error)) << error;
    std::string rtf;
    ASSERT_TRUE(rtfout::ReadWholeFile(folder.File("vardef.rtf"), &rtf, 1 << 20));
    EXPECT_NE(rtf.find("a = 2"), std::string::npos);
    EXPECT_NE(rtf.find("{\\title iPRA}"), std::string::npos);
}

// Without the setting "Vorlage" the page is numbered after "Standard Vorlage.rtf" of the common
// data folder, the template the output's own tables come from: its fonts print as the page names
// them.
TEST(FormulaOutput, ThePageIsNumberedAfterTheStandardTemplateOfTheCommonDataFolder)
{
    ScratchEnv env;
    std::filesystem::create_directories(env.Path("data/qor"));
    std::ofstream(env.Path("data/qor/Standard Vorlage.rtf"), std::ios::binary)
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f7 Courier New;}{\\f5 Arial;}}"
           "{\\colortbl;\\red0\\green0\\blue0;}}";
    CRtfBufferArray page;
    page.SetText("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0 a\\f1 b\\par}");
    CiPRASubData data;
    std::string error;
    ASSERT_TRUE(data.CreateOutputRtf(env.Path("vardef.tmp"), 1, nullptr, page, &error)) << error;
    std::string rtf;
    ASSERT_TRUE(rtfout::ReadWholeFile(env.Path("vardef.rtf"), &rtf, 1 << 20));
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0 Times New Roman;}{\\f7 Courier New;}{\\f5 Arial;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\f5 a\\f7 b"), std::string::npos) << rtf;
}

// The page printed by itself into the file `folder`/vardef.rtf, as that file reads; empty when it was
// not written.
std::string PrintedPage(const std::string& page, const std::string& folder)
{
    CRtfBufferArray stored;
    stored.SetText(page);
    CiPRASubData data;
    std::string rtf;
    if (data.CreateOutputRtf(folder + "/vardef.tmp", 1, nullptr, stored))
        rtfout::ReadWholeFile(folder + "/vardef.rtf", &rtf, 1 << 20);
    EXPECT_EQ(stored.Text(), page);
    return rtf;
}

// The number of a colour in the colour table of an RTF document; -1 when it has none of those values.
int ColourNumber(const std::string& rtf, const std::string& values)
{
    const size_t table = rtf.find("{\\colortbl");
    const size_t end = rtf.find('}', table);
    const size_t at = rtf.find(values, table);
    if (table == std::string::npos || at == std::string::npos || at > end)
        return -1;
    int number = 0;
    for (size_t semi = rtf.find(';', table); semi < at; semi = rtf.find(';', semi + 1))
        ++number;
    return number;
}

// Every colour, font and style of the page stands in the tables of its output, with the built-in
// tables and with a template of fewer and other entries; the formula line prints in the formula
// colour, a green word and a green cell in green, not in whatever the template holds under the
// page's numbers.
TEST(FormulaOutput, EveryColourFontAndStyleOfThePageHasItsEntryInTheOutput)
{
    const std::string page = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}{\\f2 Calibri;}}"
                             "{\\colortbl ;\\red7\\green13\\blue255;\\red0\\green128\\blue0;}"
                             "{\\stylesheet{\\s0 Normal;}{\\s3\\sbasedon0\\cf1 Formel Absatz;}}"
                             "\\pard\\plain\\s3\\f2\\cf1 a = 2\\par\\pard\\plain\\f1 p\\f0\\cf2\\ulc2\\ul gr\\'fcn"
                             "\\ulnone\\par\\trowd\\clcbpat2\\clbrdrb\\brdrs\\brdrcf1\\cellx2000\\pard\\intbl z\\cell\\row}";
    for (const char* templ : {"", "{\\rtf1{\\fonttbl{\\f4 Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}}"}) {
        SCOPED_TRACE(templ);
        ScratchEnv env;
        if (*templ) {
            std::filesystem::create_directories(env.Path("data/qor"));
            std::ofstream(env.Path("data/qor/Standard Vorlage.rtf"), std::ios::binary) << templ;
        }
        const std::string rtf = PrintedPage(page, env.Dir());
        ASSERT_FALSE(rtf.empty());
        EXPECT_TRUE(rtftables::TablesComplete(rtf));
        const int formula = ColourNumber(rtf, "\\red7\\green13\\blue255;");
        const int green = ColourNumber(rtf, "\\red0\\green128\\blue0;");
        ASSERT_GT(formula, 0) << rtf;
        ASSERT_GT(green, 0) << rtf;
        EXPECT_NE(rtf.find("\\cf" + std::to_string(formula) + " a = 2"), std::string::npos) << rtf;
        EXPECT_NE(rtf.find("\\cf" + std::to_string(green) + "\\ulc" + std::to_string(green) + "\\ul gr"),
                  std::string::npos)
            << rtf;
        EXPECT_NE(rtf.find("Calibri;}"), std::string::npos) << rtf;
        // The cell shaded green and bordered in the formula colour.
        EXPECT_NE(rtf.find("\\clcbpat" + std::to_string(green) + "\\clbrdrb\\brdrs\\brdrcf" + std::to_string(formula)),
                  std::string::npos)
            << rtf;
    }
}

// The printed page writes its results with the decimal comma of the output's tables, and a line that
// shows a value with one "=" for its "=="; expressions, texts beside the formulas and the page itself
// stay as they are.
TEST(FormulaOutput, ResultsArePrintedWithADecimalComma)
{
    const std::string page = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}\\f0 "
                             "Version 1.5\\par\\cf1 e = 2.50 [m]\\par q = (g + 0,85)*e = 4.00 [kN/m]\\par"
                             " M/12.5 = 1.440 [kNm]\\par sk == 0.89\\par}";
    const std::string printed = CiPRARichEditCtrl::FormulasAsPrinted(page, kFormulaColor);
    for (const char* text : {"e = 2,50 [m]", "= 4,00 [kN/m]", "M/12.5 = 1,440 [kNm]", "Version 1.5", "sk = 0,89"})
        EXPECT_NE(printed.find(text), std::string::npos) << text << " in " << printed;

    rtfout::TempFolder folder;
    const std::string rtf = PrintedPage(page, folder.Path());
    EXPECT_NE(rtf.find("= 4,00 [kN/m]"), std::string::npos);
    EXPECT_EQ(rtf.find("4.00"), std::string::npos);
}
