// Which characters make a formula line, what a line that fails writes, and where a check's verdict
// goes, through the host's calculation: text of another colour inside a line fails it, a line that
// fails writes "#" only into the slots a run writes (never into what the user typed), a list number
// is no text of its line, and a verdict goes beside the unit however its brackets are written.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formula_page_calc.h"

namespace {

// Visible text of another colour inside a line: the line goes on behind it, or it runs into the
// line's number or name. The line fails naming it, with "#,##" in its slot, and so do the lines
// over its name.
TEST_F(FormulaLinesCalc, TextOfAnotherColourInsideALineFailsIt)
{
    Check({
        {"a digit of another colour inside the expression", "{\\cf1 h1 = 2*3}{\\cf0 4}{\\cf1 = 0,00}", "h1 = 2*3= #,##",
         "h1 = 2*34= #,## [(Zeile nicht lesbar: Text anderer Farbe „4“ in der Formel",
         "Text anderer Farbe „4“ in der Formel", "{\\cf0 4}{\\cf1 = #,## ", "0,00"},
        {"a line over it", "\\cf1 chk = h1*1 = 0,00", "chk = h1*1 = #,##", "chk = h1*1 = #,##", "hängt von h1 ab",
         "chk = h1*1 = #,##", "6,00"},
        {"\\plain inside the expression", "\\cf1 h2 = 2*3\\plain 5\\cf1  = 0,00", "h2 = 2*3 = #,##", "h2 = 2*35 = #,##",
         "Text anderer Farbe „5“", "2*3\\plain 5\\cf1  = #,##", "2*35 = 0,00"},
        {"\\plain inside the old result", "\\cf1 h3 = 2,5*3 = 0\\plain ,00", "h3 = 2,5*3 = #", "h3 = 2,5*3 = # [(",
         "Text anderer Farbe „,00“", "= #", "8,00"},
        {"a cell of another colour between cells of the formula",
         "\\trowd\\cellx2000\\cellx3000\\cellx5000\\intbl\\cf1 h4 = 2*3\\cell\\cf0 4\\cell\\cf1 = 0,00\\cell\\row",
         "h4 = 2*3 = #,##", "h4 = 2*3 4 = #,##", "Text anderer Farbe „4“", "\\cf0 4\\cell\\cf1 = #,##", "4 = 0,00"},
    });
}

// A line that fails writes "#" into the slots a run writes, and keeps what the user typed: the number
// behind a name with text before it or a word that is no name, a number between two "=", both
// formulas of a paragraph that nothing parts. A list number is no text of the line.
TEST_F(FormulaLinesCalc, ALineThatFailsKeepsWhatTheUserTyped)
{
    Check({
        {"text before the name", "\\cf1 Pfette h5 = 2,5 = 0,00", "Pfette h5 = 2,5 = #,##", "Pfette h5 = 2,5 = #,##",
         "Text „Pfette“ vor dem Namen h5", "Pfette h5 = 2,5 = #,##", "#,# ="},
        {"a word that is no name", "\\cf1 1h = 12,5 = 0,00", "1h = 12,5 = #,##", "1h = 12,5 = #,##",
         "„1h“ ist kein Name", "1h = 12,5 = #,##", "1h = #,#"},
        {"a number between two \"=\"", "\\cf1 h6 = 2,5 = 3 = 0,00", "h6 = 2,5 = 3 = #,##", "h6 = 2,5 = 3 = #,##",
         "mehr als zwei Gleichheitszeichen", "h6 = 2,5 = 3 = #,##", "2,5 = # ="},
        // Two formulas in a paragraph that nothing parts (no number ends the first): which number the
        // user typed and which a run wrote none can tell, so nothing is written.
        {"two formulas, a unit without brackets", "\\cf1 h7 = 2 cm, h8 = 4 cm", "h7 = 2 cm, h8 = 4 cm",
         "h7 = 2 cm, h8 = 4 cm", "zwei Formeln in einer Zeile", "h7 = 2 cm, h8 = 4 cm", "#"},
        {"two formulas, a name ending the first", "\\cf1 h9 = h7 h10 = 280", "h9 = h7 h10 = 280", "h9 = h7 h10 = 280",
         "zwei Formeln in einer Zeile", "h9 = h7 h10 = 280", "#"},
        {"a list number in the formula colour", "{\\listtext\\pard\\plain \\cf1 1.\\tab}\\cf1 h11 = 2 = 0,00",
         "h11 = 2 = 2,00", "h11 = 2 = 2,00", "", "{\\listtext\\pard\\plain \\cf1 1.\\tab}\\cf1 h11 = 2 = 2,00",
         "h11 = # ="},
        {"a name given a value before", "\\cf1 h12 = 1", "h12 = 1", "h12 = 1", "", "h12 = 1", "h12 = #"},
        {"text before that name, one \"=\"", "\\cf1 Pfette h12 = 2,5", "Pfette h12 = 2,5", "Pfette h12 = 2,5",
         "Text „Pfette“ vor dem Namen h12", "Pfette h12 = 2,5", "Pfette h12 = #,#"},
        {"a line over that name", "\\cf1 x12 = h12*2 = 0,00", "x12 = h12*2 = #,##", "x12 = h12*2 = #,##",
         "hängt von h12 ab", "x12 = h12*2 = #,##", "x12 = h12*2 = 2,00"},
        // Behind a leading "=" the formula has one "=": a number run into a letter is no result.
        {"a leading \"=\" and a number run into a name", "\\cf1 =h13$ = 5A+1", "=h13$ = 5A+1", "=h13$ = 5A+1 [(",
         "kein Name und kein Ausdruck vor dem Gleichheitszeichen", "=h13$ = 5A+1 [(", "#A"},
        // A decimal comma or point with no digit beside it is no number: it is not read as 0.
        {"a comma alone as an operand", "\\cf1 h14 = 3 + , = 0,00", "h14 = 3 + , = #,##", "h14 = 3 + , = #,##",
         "Unerlaubtes Zeichen", "h14 = 3 + , = #,##", "3,00"},
        {"a point alone as an expression", "\\cf1 h15 = . = 0,00", "h15 = . = #,##", "h15 = . = #,##",
         "Unerlaubtes Zeichen", "h15 = . = #,##", "= 0,00"},
    });
}

// A check's verdict goes beside the unit however its brackets are written, apart from the result
// without one, and takes the place of an earlier verdict only (which the position knows as the
// earlier run's).
TEST_F(FormulaLinesCalc, AVerdictGoesBesideTheUnitHoweverItsBracketsAreWritten)
{
    Check({
        {"a unit's bracket as an escape", "\\cf1 e1 = @checkmax(0,88) = 0,00 \\'5b-]", "e1 = @checkmax(0,88) = 0,88",
         "e1 = @checkmax(0,88) = 0,88 [-] [<1,00]", "", "0,88 \\'5b-] [<1,00]", "[-][<"},
        {"a unit's bracket as a character", "\\cf1 e2 = @checkmax(0,5) = 0,00 \\u91?-]", "e2 = @checkmax(0,5) = 0,50",
         "e2 = @checkmax(0,5) = 0,50 [-] [<1,00]", "", "0,50 \\u91?-] [<1,00]", "[-][<"},
        {"no unit", "\\cf1 e3 = @checkmax(0,5) = 0,00", "e3 = @checkmax(0,5) = 0,50",
         "e3 = @checkmax(0,5) = 0,50 [<1,00]", "", "0,50 [<1,00]", "0,50[<"},
        {"an earlier verdict with an escaped bracket",
         "\\cf1 e4 = @checkmax(0,5) = 0,00 [-] \\'5b<1,00 Nicht erf\\'fcllt!]", "e4 = @checkmax(0,5) = 0,50",
         "e4 = @checkmax(0,5) = 0,50 [-] [<1,00]", "", "0,50 [-] [<1,00]", "Nicht erfüllt"},
        // A line that fails loses the verdict of an earlier run, however its brackets are written.
        {"a failing line's earlier verdict", "\\cf1 e5 = @checkmax(e9) = 0,50 [-] \\u91?<1,00]",
         "e5 = @checkmax(e9) = #,##", "e5 = @checkmax(e9) = #,##", "e9", "e5 = @checkmax(e9) = #,##", "<1,00]"},
    },
          1, "<1,00 Nicht erfüllt!\n<1,00");
}

}  // namespace
