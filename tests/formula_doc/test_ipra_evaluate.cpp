#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "formula_doc/ipra_formulas.h"
#include "ipra_support.h"
#include "support/formula_page.h"
#include "platform/rtfout/rtf_files.h"
#include "platform/rtfout/rtf_output.h"
#include "services/regsettings.h"

namespace {

using namespace rtfout;

// The settings of these tests live in a scratch registry.
const TempFolder& Scratch()
{
    static TempFolder folder;
    return folder;
}
const int kRegistry = [] {
    setenv("QOR_REGISTRY", Scratch().File("registry.xml").c_str(), 1);
    return 0;
}();

std::string Page(const std::vector<std::pair<std::string, bool>>& lines)
{
    return FormulaPage(lines);
}

// The page's formula lines after a pass, as plain text.
std::vector<std::string> Pass(CRtfBufferArray& page, CQORParser& parser, CiPRAScript* script = nullptr)
{
    std::vector<CiPRARichEditCtrl::CFormula> formulas;
    CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, script, &parser);
    EXPECT_EQ(page.GetSize(), 1);
    std::vector<CiPRARichEditCtrl::CFormula> again;
    CiPRARichEditCtrl::FindFormulas(page.Text(), &again, kFormulaColor);
    std::vector<std::string> lines;
    for (const auto& f : again)
        lines.push_back(f.plain);
    return lines;
}

}  // namespace

TEST(FormulaPass, ResultsAreWrittenBackWithTheirDecimals)
{
    CRtfBufferArray page;
    page.SetText(Page({{"Breite des Dachs", false},
                       {"b = 3,1", true},
                       {"A = b*2 = 0", true},
                       {"b*3 = 0,0", true},
                       {"c = b+1", true},
                       {"c*2 = #.###", true},
                       {"Text b = 7", false}}));
    CQORParser parser;
    const std::vector<std::string> lines = Pass(page, parser);
    EXPECT_EQ(lines, (std::vector<std::string>{"b = 3.1", "A = b*2 = 6", "b*3 = 9.3", "c = b+1", "c*2 = 8.200"}));
    double a = 0;
    ASSERT_TRUE(parser.Evaluate("A", &a));
    EXPECT_DOUBLE_EQ(a, 6.2);
    EXPECT_NE(page.Text().find("Breite des Dachs"), std::string::npos);
    // A second pass finds the results it wrote and gives the same page.
    const std::string once = page.Text();
    Pass(page, parser);
    EXPECT_EQ(page.Text(), once);
}

TEST(FormulaPass, WarningsAreMarkedEscapedAndClearedAgain)
{
    TheRegSettings().SetInt("iPRA", "bGenErrors", 1);
    CRtfBufferArray page;
    page.SetText(Page({{"x = y{1}*2 = 0", true}, {"z = 4 = 0", true}}));
    CQORParser parser;
    Pass(page, parser);
    const std::string marked = page.Text();
    EXPECT_NE(marked.find("\\ulwave"), std::string::npos);
    EXPECT_NE(marked.find("[("), std::string::npos);
    // Text of the message never opens a group of its own.
    const size_t warning = marked.find("[(");
    const std::string message = marked.substr(warning, marked.find(")]", warning) - warning);
    EXPECT_EQ(message.find_first_of("{}"), std::string::npos) << message;

    TheRegSettings().SetInt("iPRA", "bGenErrors", 0);
    Pass(page, parser);
    EXPECT_EQ(page.Text().find("\\ulwave"), std::string::npos);
    EXPECT_EQ(page.Text().find("[("), std::string::npos);
    TheRegSettings().SetInt("iPRA", "bGenErrors", 1);
}

TEST(FormulaPass, SumsAndBuiltInCalls)
{
    CRtfBufferArray page;
    page.SetText(Page({{"a = 2 = 0", true},
                       {"/*S+*/b = 3 = 0", true},
                       {"c = 4 = 0/*S-*/", true},
                       {"s = SUMME = 0,00", true},
                       {"t = SUMME(2) = 0,00", true},
                       {"m = @max(a;c;1) = 0,00", true},
                       {"k = @checkmax(a;1,5) = 0,00 [kN]", true},
                       {"g = @checkmin(a) = 0,00", true},
                       {"as = @druckeas(4;12) = 0,00", true},
                       {"w = @checkmax = 0,00", true},
                       {"v = @a+b(1) + @ 1 = 0", true},
                       {"u = a+1 = 0,00", true}}));
    CQORParser parser;
    const std::vector<std::string> lines = Pass(page, parser);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[3], "s = SUMME = 7.00");
    EXPECT_EQ(lines[4], "t = SUMME(2) = 11.00");
    EXPECT_EQ(lines[5], "m = @max(a;c;1) = 4.00");
    // The check takes the place of the unit's brackets; it is no formula text.
    EXPECT_EQ(lines[6], "k = @checkmax(a;1,5) = 2.00 ");
    EXPECT_NE(page.Text().find("Nicht erf"), std::string::npos);
    EXPECT_NE(page.Text().find("[>1.00]"), std::string::npos);
    EXPECT_EQ(lines[8], "as = @druckeas(4;12) = 4.52");
    // A call without parentheses or with a bad name is a warning of its line; the run goes on.
    EXPECT_NE(lines[9].find("= 0.00"), std::string::npos);
    EXPECT_NE(page.Text().find("fehlende Klammern"), std::string::npos);
    EXPECT_NE(page.Text().find("Funktionsname"), std::string::npos);
    EXPECT_EQ(lines[11], "u = a+1 = 3.00");
}

TEST(FormulaPass, OtherCallsGoToTheScriptSession)
{
    RecordingScript script;
    script.value = 12.5;
    script.strResult = "ok {1}";
    CRtfBufferArray page;
    page.SetText(Page({{"a = 2", true}, {"r = @1x(a;3) = 0,0", true}, {"q = @Nachweis(a) = 0,0", true}}));
    CQORParser parser;
    const std::vector<std::string> lines = Pass(page, parser, &script);
    // Names that are no identifiers never reach the session.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"Nachweis( 2)"}));
    EXPECT_EQ(lines[2], "q = @Nachweis(a) = 12.5");
    EXPECT_NE(page.Text().find("[ok \\{1\\}]"), std::string::npos);

    script.error = "Fehler in Zeile 2";
    Pass(page, parser, &script);
    EXPECT_NE(page.Text().find("[(Fehler in Zeile 2)]"), std::string::npos);
}

TEST(FormulaPass, CalculateReadsTheExportsBackAndNeedsAnOwner)
{
    FakeOwner owner;
    owner.imports.push_back({"sk", "Schnee", "kN/m2", 0.85});
    CiPRASubData data(&owner);
    data.rtfText.SetText(Page({{"q = sk*2 = 0,00", true}}));
    data.exportValues.push_back({"Lasten\\q", "q", "kN/m2", 0});
    data.exportValues.push_back({"weg", "nichtda", "", 0});
    owner.parser.SetVariable("alt", "", "", 1);
    data.Calculate(data.rtfText, kFormulaColor);
    ASSERT_EQ(data.exportValues.size(), 1u);
    EXPECT_DOUBLE_EQ(data.exportValues[0].val, 1.7);
    StringArray names, descriptions, units;
    std::vector<double> values;
    owner.parser.GetVariables(&names, &descriptions, &units, &values);
    EXPECT_EQ(names, (StringArray{"q", "sk"}));

    CiPRASubData lone;
    lone.rtfText.SetText(data.rtfText.Text() + " ");
    lone.Calculate(lone.rtfText, kFormulaColor);
    EXPECT_EQ(lone.rtfText.Text(), data.rtfText.Text() + " ");
}

TEST(FormulaPass, DocumentScriptsRunInTheEngine)
{
    FakeOwner owner;
    CiPRASubData data(&owner);
    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM ipra = QVDOM_AddChildElement(QVDOM_GetRootElement(doc), "iPRA");
    const std::string script =
        "Function Doppelt(x)\nDoppelt = 2 * x\nEnd Function\n"
        "Function Objekt(x)\nSet o = CreateObject(\"WScript.Shell\")\nObjekt = 1\nEnd Function\n"
        "Function Text(x)\nText = \"<{\" & x & \"}>\"\nEnd Function\n"
        "Sub OnInitDocument(title, folder)\nErr.Raise 5\nEnd Sub\n";
    QVDOM_SetBinData(ipra, "VBScript", static_cast<int>(script.size()), script.data(), 1);
    const std::string page = Page({{"a = 2", true}, {"d = @Doppelt(a) = 0,0", true}, {"o = @Objekt(1) = 0", true},
                                   {"t = @Text(3) = 0", true}});
    QVDOM_SetBinData(ipra, "rtfData", static_cast<int>(page.size() + 1), page.c_str(), 1);
    // The failing hook does not stop the read.
    data.ReadXml(ipra);
    QVDOM_CloseDoc(doc);
    ASSERT_EQ(data.rtfText.GetSize(), 1);
    data.Calculate(data.rtfText, kFormulaColor);
    std::vector<CiPRARichEditCtrl::CFormula> lines;
    CiPRARichEditCtrl::FindFormulas(data.rtfText.Text(), &lines, kFormulaColor);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].plain, "d = @Doppelt(a) = 4.0");
    // The sandbox refuses objects; the refusal is the line's warning.
    EXPECT_NE(data.rtfText.Text().find("\\ulwave"), std::string::npos);
    EXPECT_NE(data.rtfText.Text().find("[<\\{3\\}>]"), std::string::npos);
}
