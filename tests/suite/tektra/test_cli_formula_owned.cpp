// What a run takes for its own on a formula page, through the host's calculation: the verdicts and
// notes it wrote, and nothing the user wrote there, which it quotes where it replaces it; lines in a
// footnote, a header or a footer, and a result inside a field, fail with their reason; a name with a
// comma is told as what it is; messages quote what the user typed. Each row gives the stored bytes
// around its line, what the print shows of it, and what the run tells (its line and the check).
#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formula_page_calc.h"

namespace {

struct OwnCase
{
    const char* what;
    const char* rtf;      // the paragraph
    const char* stored;   // bytes the stored page holds for the line after the run
    const char* printed;  // bytes of the print's RTF for the line; empty where the print leaves the line out
    const char* told;     // part of what the run tells (its line or the check); empty: nothing
    const char* wrong;    // what the stored page held before, where `stored` does not tell it apart
};

class FormulaPageOwned : public FormulaPageCalc
{
protected:
    // The rows' paragraphs as the page, calculated: the run exits with `status`.
    void Run(const std::vector<OwnCase>& cases, int status, const std::string& page = std::string())
    {
        std::vector<std::string> paragraphs;
        for (const OwnCase& c : cases)
            paragraphs.push_back(c.rtf);
        const RunResult run = Calculate(page.empty() ? Page(paragraphs) : page);
        Check(cases, run, status);
    }
    void Check(const std::vector<OwnCase>& cases, const RunResult& run, int status)
    {
        EXPECT_EQ(WEXITSTATUS(run.status), status) << run.out << run.err;
        EXPECT_NE(run.out.find("| Ergebnisse: ja"), std::string::npos) << run.out << run.err;
        stored = FormulaPageRtf(path);
        const std::string printed = ReadFile(folder + "/Pos09_Flachdach_Nachweis.rtf");
        const std::string told = run.out + run.err;
        for (const OwnCase& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_NE(stored.find(c.stored), std::string::npos) << stored;
            if (*c.printed) {
                EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
            }
            if (*c.told) {
                EXPECT_NE(told.find(c.told), std::string::npos) << told;
            }
            if (*c.wrong) {
                EXPECT_EQ(stored.find(c.wrong), std::string::npos) << stored;
            }
        }
    }

    std::string stored;
};

// A bracket behind a check holds the check's verdict only where the run wrote it: text of the
// user's there is replaced as the check's place, and quoted on the line and in what the run tells.
TEST_F(FormulaPageOwned, TextOfTheUsersInAVerdictsPlaceIsQuotedAsReplaced)
{
    // The position keeps what its run wrote: an earlier run's note, and none of the verdicts here.
    ASSERT_TRUE(SetFormulaDocText(path, "eigeneTexte", "(alt)"));
    Run({
            {"words behind a verdict", "\\cf1 e1 = @checkmax(0,5; 1) = 0,00 [<1,00 laut Gutachten]",
             "e1 = @checkmax(0,5; 1) = 0,50 [(Text \\u8222\\'84<1,00 laut Gutachten\\u8220\\'93 ersetzt",
             "= 0,50 [(Text", "e1 = @checkmax(0,5; 1): Text „<1,00 laut Gutachten“ ersetzt", "] [<1,00 laut"},
            {"a verdict the user typed", "\\cf1 e2 = @checkmax(0,5; 1,5) = 0,00 [<2,00]",
             "[(Text \\u8222\\'84<2,00\\u8220\\'93 ersetzt (dort steht das Ergebnis der Pr\\u252\\'fcfung))] [<1,50]",
             "[<1,50]", "e2 = @checkmax(0,5; 1,5): Text „<2,00“ ersetzt", "[<2,00]"},
            {"bars the user chose", "\\cf1 e3 = @druckeas(4; 12) = 0,00 [gew\\'e4hlt: 5 St\\'fcck]",
             "ersetzt (dort steht das Ergebnis der Pr\\u252\\'fcfung))] [gew", "gew",
             "e3 = @druckeas(4; 12): Text „gewählt: 5 Stück“ ersetzt", "St\\'fcck"},
            // Nothing of the user's is lost where the run writes what stood there.
            {"the verdict the run writes", "\\cf1 e4 = @checkmax(0,5; 1) = 0,00 [<1,00]", "= 0,50 [<1,00]\\par",
             "= 0,50 [<1,00]", "", "e4 = @checkmax(0,5; 1) = 0,50 [("},
        },
        0);
    // The run's own verdicts are its own on the next run: it replaces them without a word.
    const std::string once = stored;
    const RunResult again = Tektra("calc " + Quoted(name), "env QOR_REGISTRY='" + base + "/registry.xml' ");
    EXPECT_EQ(WEXITSTATUS(again.status), 0) << again.out << again.err;
    const std::string twice = FormulaPageRtf(path);
    EXPECT_EQ(twice.find("ersetzt"), std::string::npos) << twice;
    EXPECT_NE(twice.find("e2 = @checkmax(0,5; 1,5) = 0,50 [<1,50]"), std::string::npos) << twice;
    EXPECT_EQ(again.out.find("ersetzt"), std::string::npos) << again.out;
}

// Words typed into the run's note are the user's: the next run quotes them where it writes its
// note anew.
TEST_F(FormulaPageOwned, WordsTypedIntoTheRunsNoteAreQuotedAsReplaced)
{
    const RunResult first = Calculate(Page({"\\cf1 x1 = 1/0 = 0,00", "\\cf1 x2 = 2/0 = 0,00"}));
    EXPECT_EQ(WEXITSTATUS(first.status), 1) << first.out << first.err;
    std::string page = FormulaPageRtf(path);
    const size_t note = page.find("Division durch Null.)]", page.find("x2 = 2/0"));
    ASSERT_NE(note, std::string::npos) << page;
    page.insert(note + std::string("Division durch Null.").size(), " siehe Statik");
    const RunResult run = Calculate(page);
    Check({{"the note the run wrote", "", "x1 = 1/0 = #,## [(Division durch Null.)]", "x1 = 1/0 = #,## [(Division",
            "x1 = 1/0: Division durch Null.", "x1 = 1/0 = #,## [(Division durch Null.;"},
           {"words typed into it", "",
            "x2 = 2/0 = #,## [(Division durch Null.; Text \\u8222\\'84(Division durch Null. siehe Statik)\\u8220\\'93 "
            "ersetzt (dort steht der Hinweis des Programms))]",
            "Statik)\\u8220\\'93 ersetzt", "x2 = 2/0: Text „(Division durch Null. siehe Statik)“ ersetzt", ""}},
          run, 1);
}

// A line in the formula colour in a footnote, a header or a footer is no line of the page's text:
// it fails with its reason, "#" in its slot, where it stands.
TEST_F(FormulaPageOwned, ALineOutsideThePagesTextFailsWithItsReason)
{
    Run(
        {
            {"a footnote", "\\cf0 Text{\\super\\chftn}{\\footnote\\pard\\plain\\cf1 x9 = 9*9 = 0,00 [m]}",
             "x9 = 9*9 = #,## [(Formel in einer Fu\\u223\\'dfnote wird nicht gerechnet", "x9 = 9*9 = #,## [(",
             "x9 = 9*9: Formel in einer Fußnote wird nicht gerechnet", "0,00"},
            {"a header", "{\\header\\pard\\plain\\cf1 x8 = 8*8 = 0,00 [m]\\par}\\cf0 Text",
             "x8 = 8*8 = #,## [(Formel in der Kopfzeile wird nicht gerechnet", "",
             "x8 = 8*8: Formel in der Kopfzeile wird nicht gerechnet", "0,00"},
            {"a footer", "{\\footer\\pard\\plain\\cf1 x7 = 7*7 = 0,00\\par}\\cf0 Text",
             "x7 = 7*7 = #,## [(Formel in der Fu\\u223\\'dfzeile wird nicht gerechnet", "",
             "x7 = 7*7: Formel in der Fußzeile wird nicht gerechnet", "0,00"},
            {"a line of the page's text", "\\cf1 x6 = 6*6 = 0,00", "x6 = 6*6 = 36,00", "x6 = 6*6 = 36,00", "", ""},
            // The footnote's mark is no character of the line it stands in.
            {"a footnote inside a line", "\\cf1 x5 = 5*5{\\super\\chftn}{\\footnote\\pard\\plain\\cf1 x4 = 4*4 = 0,00} = 0,00",
             "x4 = 4*4 = #,## [(Formel in einer Fu\\u223\\'dfnote", "} = 25,00", "x4 = 4*4: Formel in einer Fußnote",
             "16,00"},
        },
        1);
}

// A word processor computes a field's result anew: a result slot inside one fails its line, which
// the run leaves as it stands.
TEST_F(FormulaPageOwned, AResultInsideAFieldFailsTheLine)
{
    Run(
        {
            {"a page number", "\\cf1 x5 = 2*3 = {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} [m]",
             "x5 = 2*3 = {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} [(", "x5 = 2*3 = ",
             "x5 = 2*3: Zeile nicht lesbar: Feld „1“ im Ergebnis", "fldrslt 6"},
            {"a line beside it", "\\cf1 x4 = 2*2 = 0,00", "x4 = 2*2 = 4,00", "x4 = 2*2 = 4,00", "", ""},
        },
        1);
}

// A name is a letter, then letters, digits or "_": a comma in what the user wrote as one name is
// told as such, and the line gives no value to the word behind the comma.
TEST_F(FormulaPageOwned, ANameWithACommaIsToldAsSuch)
{
    Run(
        {
            {"d", "\\cf1 d = 0,20", "d = 0,20\\par", "d = 0,20", "", ""},
            {"f_m,k", "\\cf1 f_m,k = 2,5", "f_m,k = 2,5 [(Zeile nicht lesbar: \\u8222\\'84f_m,k\\u8220\\'93: ein Name "
                                          "enth\\u228\\'e4lt kein Komma (z. B. f_mk))]",
             "f_m,k = 2,5 [(", "f_m,k: Zeile nicht lesbar: „f_m,k“: ein Name enthält kein Komma (z. B. f_mk)",
             "vor dem Namen"},
            {"f_v,d", "\\cf1 f_v,d = 16,62", "f_v,d = 16,62 [(", "", "„f_v,d“: ein Name enthält kein Komma (z. B. f_vd)",
             "Formelfarbe"},
            {"d stays", "\\cf1 z = 0,9*d = 0,000", "z = 0,9*d = 0,180", "z = 0,9*d = 0,180", "", "h\\u228\\'e4ngt"},
            {"A_s,erf in an expression", "\\cf1 A = 2*A_s,erf = 0,00", "A = 2*A_s,erf = #,##", "",
             "„A_s,erf“: ein Name enthält kein Komma (z. B. A_serf)", ""},
            {"e_a,o", "\\cf1 e_a,o = 2*3 = 0,00", "e_a,o = 2*3 = #,##", "", "„e_a,o“: ein Name enthält kein Komma", ""},
            {"q_d,1", "\\cf1 q_d,1 = 2*3 = 0,00", "q_d,1 = 2*3 = #,##", "", "„q_d,1“: ein Name enthält kein Komma", ""},
            {"σ with the subscript m,d", "\\cf1 x = {\\f1 s}{\\sub m,d}*2 = 0,00", "= #,## [(", "",
             "„σm,d“: ein Name enthält kein Komma (z. B. σmd)", "Potenz"},
        },
        1);
}

// A message quotes what the user typed as typed, on the line and in what the run tells alike; a
// value shown as zero has no sign.
TEST_F(FormulaPageOwned, MessagesQuoteWhatWasTyped)
{
    Run(
        {
            {"a comma standing alone", "\\cf1 x2 = 2 , 5 = 0,00", "Unerlaubtes Zeichen (',')", "",
             "x2 = 2 , 5: Unerlaubtes Zeichen (',')", "('.')"},
            {"a number with two commas", "\\cf1 x3 = 2,5,3 = 0,00", "Fehlerhaftes Zahlenformat: '2,5,3'", "",
             "x3 = 2,5,3: Fehlerhaftes Zahlenformat: '2,5,3'", "2.5.3"},
            {"a number with two points", "\\cf1 x1 = 1.5.3 = 0,00", "Fehlerhaftes Zahlenformat: '1.5.3'", "",
             "x1 = 1.5.3: Fehlerhaftes Zahlenformat: '1.5.3'", "1,5,3"},
            {"text behind a number", "\\cf1 x8 = (2,5),3 = 0,00", "Unerwartete Zeichen: ,3", "",
             "x8 = (2,5),3: Unerwartete Zeichen: ,3", "0.3"},
            {"an invisible character before the result", "\\cf1 x4 = 2*3 = \\u8207?0,00",
             "Zeichen U+200F (unsichtbar) im Ergebnis unbekannt", "",
             "Zeile nicht lesbar: Zeichen U+200F (unsichtbar) im Ergebnis unbekannt", "Form nicht erkannt"},
            {"a small negative value", "\\cf1 y1 = -0,001 = 0,00", "y1 = -0,001 = 0,00\\par", "y1 = -0,001 = 0,00", "",
             "= -0,00\\par"},
            {"a negative value", "\\cf1 y2 = -0,006 = 0,00", "y2 = -0,006 = -0,01\\par", "y2 = -0,006 = -0,01", "", ""},
        },
        1);
}

}  // namespace
