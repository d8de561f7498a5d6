// What a run writes into a formula page and what it leaves, through the host's calculation: every
// line in the formula colour with an "=" is calculated or says why, whatever stands before its name;
// a line that fails writes "#" only into its result slots; text of the user's that looks like the
// run's note, placeholder or hidden text beside a result stays; a check decides on the value as the
// line shows it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formula_page_calc.h"

namespace {

// Text before a name, whatever its characters, fails the line naming it; the number the user gave
// the name stays, "#,##" goes into the result slot, and a line over the name says where the cause
// lies. A bracketed part before the name is such text too.
TEST_F(FormulaLinesCalc, TextBeforeANameFailsTheLineWhateverItsCharacters)
{
    Check({
        {"a bullet as a byte", "\\cf1 \\'95 h2 = 3,0 = 2,50 [m]", "• h2 = 3,0 = #,##",
         "• h2 = 3,0 = #,## [(Zeile nicht lesbar: Text „•“ vor dem Namen h2", "Text „•“ vor dem Namen h2",
         "\\'95 h2 = 3,0 = #,## ", "2,50"},
        {"a bullet as a character", "\\cf1 \\u8226? h2b = 3,0 = 2,50", "• h2b = 3,0 = #,##", "• h2b = 3,0 = #,##",
         "Text „•“ vor dem Namen h2b", "= 3,0 = #,## ", "2,50"},
        {"a bullet as a word", "\\cf1 \\bullet  h2c = 3,0 = 2,50", "• h2c = 3,0 = #,##", "• h2c = 3,0 = #,##",
         "Text „•“ vor dem Namen h2c", "= 3,0 = #,## ", "2,50"},
        {"a line over the first", "\\cf1 x2 = h2*2 = 0,00", "x2 = h2*2 = #,##", "x2 = h2*2 = #,##", "hängt von h2 ab",
         "x2 = h2*2 = #,##", "5,00"},
        {"a quoted word", "\\cf1 \"Pfette\" h3 = 2,5 = 2,50", "\"Pfette\" h3 = 2,5 = #,##", "\"Pfette\" h3 = 2,5 = #,##",
         "Text „\"Pfette\"“ vor dem Namen h3", "h3 = 2,5 = #,##", "2,5 = 2,50"},
        {"a word in typographic quotes", "\\cf1 \\'84Pfette\\'93 h3b = 2,5 = 2,50", "„Pfette“ h3b = 2,5 = #,##",
         "„Pfette“ h3b = 2,5 = #,##", "Text „„Pfette““ vor dem Namen h3b", "h3b = 2,5 = #,##", "2,5 = 2,50"},
        {"a currency sign", "\\cf1 \\'80 h4 = 2,5 = 2,50", "€ h4 = 2,5 = #,##", "€ h4 = 2,5 = #,##",
         "Text „€“ vor dem Namen h4", "h4 = 2,5 = #,##", "2,5 = 2,50"},
        {"a number sign", "\\cf1 # h5 = 2,5 = 2,50", "# h5 = 2,5 = #,##", "# h5 = 2,5 = #,##", "Text „#“ vor dem Namen h5",
         "h5 = 2,5 = #,##", "2,5 = 2,50"},
        {"a section sign", "\\cf1 \\'a7 h5b = 2,5 = 2,50", "§ h5b = 2,5 = #,##", "§ h5b = 2,5 = #,##",
         "Text „§“ vor dem Namen h5b", "h5b = 2,5 = #,##", "2,5 = 2,50"},
        {"a dollar, a percent, a question mark, an apostrophe", "\\cf1 $%?' h5c = 2,5 = 2,50", "$%?' h5c = 2,5 = #,##",
         "$%?' h5c = 2,5 = #,##", "Text „$%?'“ vor dem Namen h5c", "h5c = 2,5 = #,##", "2,5 = 2,50"},
        {"a list number in brackets", "\\cf1 [1] h15 = 2,5", " h15 = 2,5",
         // The note writes the brackets it names as full-width ones: its own "]" ends it.
         "[1] h15 = 2,5 [(Zeile nicht lesbar: Text „［1］“ vor dem Namen h15", "Text „[1]“ vor dem Namen h15",
         "[1] h15 = 2,5 ", "h15 = #"},
        {"a line over it", "\\cf1 x15 = h15*2 = 0,00", "x15 = h15*2 = #,##", "x15 = h15*2 = #,##", "hängt von h15 ab",
         "x15 = h15*2 = #,##", "5,00"},
        {"a word, as before", "\\cf1 Pfette h6 = 2,5 = 0,00", "Pfette h6 = 2,5 = #,##", "Pfette h6 = 2,5 = #,##",
         "Text „Pfette“ vor dem Namen h6", "Pfette h6 = 2,5 = #,##", "#,# ="},
        {"prose with an \"=\"", "\\cf1 Hinweis: siehe oben = Text", "Hinweis: siehe oben = Text",
         "Hinweis: siehe oben = Text [(Zeile nicht lesbar: Text „Hinweis: siehe“ vor dem Namen oben",
         "Text „Hinweis: siehe“ vor dem Namen oben", "Hinweis: siehe oben = Text ", "#"},
        // The number behind the expression is a result however the text before reads as a name.
        {"a bracketed part before the formula", "\\cf1 [ A] = b*,h = 0,00 [m2]", " = b*,h = #,##",
         "[ A] = b*,h = #,## [(Zeile nicht lesbar: Text „［ A］“ vor der Formel", "Text „[ A]“ vor der Formel",
         "= #,## [(", "0,00"},
        // A bracketed part holds no "=": a "[" whose part would hold one is a character of the line.
        {"a bracket typed into a name", "\\cf1 W[ = 2*3 = #,### ]", "W[ = 2*3 = #,###  ]",
         "W[ = 2*3 = #,### [(Zeile nicht lesbar: Zeichen „［“ im Ausdruck unbekannt)] ]",
         "Zeichen „[“ im Ausdruck unbekannt", "#,### [(", "#,### ]"},
    });
}

// A sign before a name is text before it, also where it could be an operator: the number the user
// gave the name stays, only the result slot shows "#,##". A sign in an expression works on what it
// stands behind.
TEST_F(FormulaLinesCalc, ALineThatFailsWritesOnlyIntoItsResultSlots)
{
    Check({
        {"an at sign", "\\cf1 @ h3 = 2,5 = 0,00", "@ h3 = 2,5 = #,##", "@ h3 = 2,5 = #,##", "Text „@“ vor dem Namen h3",
         "@ h3 = 2,5 = #,##", "#,# ="},
        {"a star", "\\cf1 * h16 = 2,5 = 0,00", "* h16 = 2,5 = #,##", "* h16 = 2,5 = #,##", "Text „*“ vor dem Namen h16",
         "* h16 = 2,5 = #,##", "#,# ="},
        {"an exclamation mark", "\\cf1 ! h17 = 2,5 = 0,00", "! h17 = 2,5 = #,##", "! h17 = 2,5 = #,##",
         "Text „!“ vor dem Namen h17", "! h17 = 2,5 = #,##", "#,# ="},
        {"a slash", "\\cf1 / h18 = 2,5 = 0,00", "/ h18 = 2,5 = #,##", "/ h18 = 2,5 = #,##", "Text „/“ vor dem Namen h18",
         "/ h18 = 2,5 = #,##", "#,# ="},
        {"an ampersand", "\\cf1 & h19 = 2,5 = 0,00", "& h19 = 2,5 = #,##", "& h19 = 2,5 = #,##",
         "Text „&“ vor dem Namen h19", "& h19 = 2,5 = #,##", "#,# ="},
        {"a dash as a bullet", "\\cf1 - q_k = 2,5 [kN/m\\'b2]", "- q_k = 2,5",
         "- q_k = 2,5 [(Zeile nicht lesbar: Text „-“ vor dem Namen q_k", "Text „-“ vor dem Namen q_k",
         "- q_k = 2,5 [(Zeile", "#,#"},
        {"an en dash as a bullet", "\\cf1 \\'96 q_d = 2,5", "– q_d = 2,5", "– q_d = 2,5 [(",
         "Text „–“ vor dem Namen q_d", "q_d = 2,5 ", "#,#"},
        {"a minus in an expression", "\\cf1 m1 = 2*-3 = 0,00", "m1 = 2*-3 = -6,00", "m1 = 2*-3 = -6,00", "",
         "m1 = 2*-3 = -6,00", "0,00"},
        {"a call written right before a name", "\\cf1 @max(2; 3)*2 = 0,00", "@max(2; 3)*2 = 6,00",
         "@max(2; 3)*2 = 6,00", "", "@max(2; 3)*2 = 6,00", "0,00"},
    });
}

// Text of the user's that has the form of the run's note is kept: a unit in parentheses, a black
// remark, a label. The run takes away only the note it wrote, inside its own mark.
TEST_F(FormulaLinesCalc, TheUsersTextInTheFormOfANoteStays)
{
    const std::vector<Row> rows = {
        {"a unit in parentheses", "\\cf1 h20 = 2*3 = 0,00 [(kN)]", "h20 = 2*3 = 6,00", "h20 = 2*3 = 6,00 [(kN)]", "",
         "h20 = 2*3 = 6,00 [(kN)]", "Einheit"},
        {"no dimension in parentheses", "\\cf1 h21 = 2*3 = 0,00 [(-)]", "h21 = 2*3 = 6,00", "h21 = 2*3 = 6,00 [(-)]", "",
         "h21 = 2*3 = 6,00 [(-)]", "Einheit"},
        {"a black remark", "\\cf1 h22 = 2*3 = 0,00 \\cf0 (Hinweis [(a)])", "h22 = 2*3 = 6,00",
         "h22 = 2*3 = 6,00 (Hinweis [(a)])", "", "(Hinweis [(a)])", "(Hinweis )"},
        {"a label", "\\cf1 Pfette [(Rand)] h7 = 2,5 = 0,00", "Pfette  h7 = 2,5 = #,##", "Pfette [(Rand)] h7 = 2,5 = #,##",
         "Text „Pfette [(Rand)]“ vor dem Namen h7", "Pfette [(Rand)] h7 = 2,5 = #,##", "Pfette  h7"},
        {"a unit in parentheses on a line that fails", "\\cf1 h23 = h99*3 = 0,00 [(kN)]", "h23 = h99*3 = #,##",
         "h23 = h99*3 = #,## [(", "h99", "[(kN)]", "#,## [(kN)]"},
        // The note writes an "=" it names as a full-width one: a bracketed part holds none.
        {"a note that names an \"=\"", "\\cf1 h32 = 2*3{\\cf0 x=y}= 0,00", "h32 = 2*3= #,##",
         "h32 = 2*3x=y= #,## [(Zeile nicht lesbar: Text anderer Farbe „x＝y“ in der Formel",
         "Text anderer Farbe „x=y“ in der Formel", "x\\u-227?y", "= 0,00"},
        // A "[" right behind the last "=" that nothing closes is a character: the note goes behind it.
        {"a bracket left open behind the last \"=\"", "\\cf1 h31 = 2*3 = [m", "h31 = 2*3 = [m",
         "h31 = 2*3 = [m [(Zeile nicht lesbar: Form nicht erkannt", "Form nicht erkannt", "= [m [(", "= [("},
        // Such a "[" is no bracketed part either where the run looks for its note behind the "=".
        {"a bracket left open behind the \"=\" before a unit", "\\cf1 h33 = [2*3 [(kN)]", "h33 = [2*3",
         "h33 = [2*3 [(Zeile nicht lesbar: Form nicht erkannt", "Form nicht erkannt", "[2*3 [(Zeile", "#"},
    };
    Check(rows);
    // A second run finds its note and mark and writes the page as it was.
    RunAgainUnchanged(1);
    EXPECT_NE(Printed().find("h23 = h99*3 = #,## [("), std::string::npos) << Printed();
    EXPECT_NE(Printed().find(")] [(kN)]"), std::string::npos) << Printed();
}

// The run places a result by where the reader found its characters: a text that looks like a
// placeholder is the user's and stays, and hidden text beside a result stays hidden where it stands.
TEST_F(FormulaLinesCalc, TheRunWritesByTheReadersPlacesOnly)
{
    Check({
        {"a placeholder behind the result", "\\cf1 h24 = 2*3 = 0,00 $$RESULT$$", "h24 = 2*3 = #,##  $$RESULT$$",
         "h24 = 2*3 = #,## [(Zeile nicht lesbar: „$$RESULT$$“ hinter dem Ergebnis", "„$$RESULT$$“ hinter dem Ergebnis",
         ")] $$RESULT$$", "„“"},
        {"a placeholder as a unit", "\\cf1 h25 = 2*3 = 0,00 [$$RESULT$$]", "h25 = 2*3 = 6,00",
         "h25 = 2*3 = 6,00 [(unbekannte Einheit „$$RESULT$$“)] [$$RESULT$$]", "", "[$$RESULT$$]", "[]"},
        {"hidden text before the result", "\\cf1 h26 = 2*3 = {\\v 9}0,00", "h26 = 2*3 = 6,00", "h26 = 2*3 = 6,00", "",
         "h26 = 2*3 = {\\v 9}6,00", "96"},
        {"hidden text behind the result", "\\cf1 h27 = 2*3 = 0,00{\\v 9}", "h27 = 2*3 = 6,00", "h27 = 2*3 = 6,00", "",
         "h27 = 2*3 = 6,00{\\v 9}", "6,009"},
        // The note goes behind hidden text inside the result, which stays behind the new one.
        {"hidden text inside the result", "\\cf1 h29 = 2*3 = 0,0{\\v 9}0 [kNn]", "h29 = 2*3 = 6,00",
         "h29 = 2*3 = 6,00 [(unbekannte Einheit „kNn“)] [kNn]", "", "h29 = 2*3 = 6,00{\\v 9} [(unbekannte", "#,##"},
        {"a line that fails", "\\cf1 h28 = 2\\'b7 3 = 0,00", "h28 = 2· 3 = #,##", "h28 = 2· 3 = #,##", "„·“", "= #,## ",
         "0,00"},
        // Behind a name's only "=" stands what the user gives it: hidden text there is told.
        {"hidden text behind a name's number", "\\cf1 h49 = 2,5 {\\v 9}", "h49 = 2,5  9", "h49 = 2,5 [(",
         "verborgener Text „9“", "h49 = 2,5 [(", "#"},
    });
    RunAgainUnchanged(1);
}

// Behind the last "=" of a line with a result stands what the run writes: what the user does not
// see there is not read, whether run into the result or apart from it, and stays where it stands.
TEST_F(FormulaLinesCalc, WhatIsHiddenBehindTheLastEqualsIsNotRead)
{
    Check(
        {
            {"hidden text between the result and its unit", "\\cf1 h60 = 2*3 = 0,00 {\\v 7}[m]", "h60 = 2*3 = 6,00",
             "h60 = 2*3 = 6,00 [m]", "", "h60 = 2*3 = 6,00 {\\v 7}[m]", "#"},
            {"hidden text with blanks around it", "\\cf1 h62 = 2*3 = 0,00 {\\v 7} [m]", "h62 = 2*3 = 6,00",
             "h62 = 2*3 = 6,00", "", "h62 = 2*3 = 6,00 {\\v 7} [m]", "#"},
            // The hidden text is no result slot: the old number the user sees is.
            {"hidden text before the result, apart", "\\cf1 h65 = 2*3 = {\\v 7} 0,00 [m]", "h65 = 2*3 =  6,00",
             "h65 = 2*3 =", "", "h65 = 2*3 = {\\v 7} 6,00 [m]", "0,00"},
            {"hidden text inside the result and apart", "\\cf1 h48 = 2*3 = 0,0{\\v 9}0 {\\v 7}[m]", "h48 = 2*3 = 6,00",
             "h48 = 2*3 = 6,00", "", "h48 = 2*3 = 6,00{\\v 9} {\\v 7}[m]", "#"},
            {"deleted text apart", "\\cf1 h66 = 2*3 = 0,00 {\\deleted 7,5}", "h66 = 2*3 = 6,00", "h66 = 2*3 = 6,00", "",
             "h66 = 2*3 = 6,00 {\\deleted 7,5}", "#"},
            {"hidden text behind an open slot", "\\cf1 h67 = 2*3 = {\\v 7}", "h67 = 2*3 = 6,00", "h67 = 2*3 = 6,00", "",
             "h67 = 2*3 = 6,00{\\v 7}", "#"},
        },
        0);
    RunAgainUnchanged(0);
}

// A check decides on the value and the limit as the line shows them: no verdict contradicts the
// number beside it, and a value shown equal to its limit meets it.
TEST_F(FormulaLinesCalc, ACheckDecidesOnTheValueAsShown)
{
    Check({
        {"a value that rounds up beyond its limit", "\\cf1 e6 = @checkmax(0,7*0,65; 0,45) = 0,00 [-]",
         "e6 = @checkmax(0,7*0,65; 0,45) = 0,46", "e6 = @checkmax(0,7*0,65; 0,45) = 0,46 [-] [<0,45 Nicht erfüllt!]", "",
         "0,46 [-] [<0,45 Nicht erf", "[<0,45]"},
        {"a maximum shown equal to its limit", "\\cf1 e7 = @checkmax(0,454; 0,45) = 0,00",
         "e7 = @checkmax(0,454; 0,45) = 0,45", "e7 = @checkmax(0,454; 0,45) = 0,45 [<0,45]", "", "0,45 [<0,45]",
         "Nicht"},
        {"a minimum shown equal to its limit", "\\cf1 e8 = @checkmin(0,446; 0,45) = 0,00",
         "e8 = @checkmin(0,446; 0,45) = 0,45", "e8 = @checkmin(0,446; 0,45) = 0,45 [>0,45]", "", "0,45 [>0,45]",
         "Nicht"},
        {"a minimum below its limit", "\\cf1 e9 = @checkmin(0,444; 0,45) = 0,00", "e9 = @checkmin(0,444; 0,45) = 0,44",
         "e9 = @checkmin(0,444; 0,45) = 0,44 [>0,45 Nicht erfüllt!]", "", "0,44 [>0,45 Nicht erf", "[>0,45]"},
        {"a half up beyond its limit", "\\cf1 e10 = @checkmax(0,455; 0,45) = 0,00", "e10 = @checkmax(0,455; 0,45) = 0,46",
         "e10 = @checkmax(0,455; 0,45) = 0,46 [<0,45 Nicht erfüllt!]", "", "0,46 [<0,45 Nicht erf", "[<0,45]"},
        {"one decimal", "\\cf1 e11 = @checkmax(1,04; 1) = 0,0", "e11 = @checkmax(1,04; 1) = 1,0",
         "e11 = @checkmax(1,04; 1) = 1,0 [<1,0]", "", "1,0 [<1,0]", "Nicht"},
        {"a line that fails, so that the page does", "\\cf1 e12 = e99 = 0,00", "e12 = e99 = #,##", "e12 = e99 = #,##",
         "e99", "e12 = e99 = #,##", "0,00"},
    });
}

// A name written with an index (γ with a subscript M, as a word processor writes it) reads as the
// letters it shows wherever it stands: where it is given a value and in the expressions that use
// it. A lowered digit behind a number is no index and fails its line. (The print's text is read
// without its fonts: the Symbol font's γ reads "g" there.)
TEST_F(FormulaLinesCalc, AnIndexReadsAsPartOfItsNameWhereverItStands)
{
    Check({
        {"γ in the Symbol font with a subscript M", "\\cf1 {\\f1 g}{\\sub M} = 1,1", "gammaM = 1,1", "gM = 1,1", "",
         "{\\sub M} = 1,1", "#"},
        {"used in an expression", "\\cf1 x1 = 2*{\\f1 g}{\\sub M} = 0,00", "x1 = 2*gammaM = 2,20", "x1 = 2*gM = 2,20", "",
         "= 2,20", "#"},
        {"γ as a character with a subscript M", "\\cf1 x2 = \\u947?{\\sub M}*3 = 0,00", "x2 = gammaM*3 = 3,30",
         "x2 = γM*3 = 3,30", "", "= 3,30", "#"},
        {"a subscript digit of a name", "\\cf1 q{\\sub 1} = 2,5", "q1 = 2,5", "q1 = 2,5", "", "{\\sub 1} = 2,5", "#"},
        {"used in an expression", "\\cf1 x3 = q{\\sub 1}*2 = 0,00", "x3 = q1*2 = 5,00", "x3 = q1*2 = 5,00", "", "= 5,00",
         "#"},
        {"a lowered digit behind a number", "\\cf1 x4 = 3{\\sub 1}*2 = 0,00", "x4 = 31*2 = #,##", "x4 = 31*2 = #,##",
         "tiefgestelltes „1“ im Ausdruck", "= #,##", "62"},
    });
}

}  // namespace
