#pragma once
// A formula page whose lines test which characters make a line and what a line that fails writes,
// written in many RTF encodings (formula_encodings.h) with more that a user's word processor leaves
// on a page: text of another colour inside a line, a list number before it, a unit's brackets as
// escapes. Lines with text before a name, a word that is no name, a number between two "=" and two
// formulas in one paragraph that nothing parts fail on every page. Each encoding must read as the
// plain page: a line shows the plain page's result, or, where it fails, what the user typed with "#"
// in the slots a run writes; the lines over the names of a line that fails fail too, and nothing
// typed changes.
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/textcore.h"
#include "formula_doc/ipra_formulas.h"
#include "formula_doc/page_text.h"
#include "formula_encodings.h"

namespace formulalines {

struct Line
{
    const char* text;      // as typed
    const char* computed;  // as shown after a run that calculates it
    const char* failed;    // as shown after a run when it fails: what was typed, "#" in its slots
    const char* defines;   // the names it gives a value, each followed by a blank
    const char* reads;     // the names it reads, each followed by a blank
    // Text of another colour may stand inside the line's first `inside` characters (the name and
    // expression; a written result is replaced whole).
    size_t inside;
};

inline const std::vector<Line>& Lines()
{
    static const std::vector<Line> lines = {
        {"b = 2,5", "b = 2,5", "b = 2,5", "b ", "", 7},
        {"h = 4", "h = 4", "h = 4", "h ", "", 5},
        {"A = b*h = 0,00 [m2]", "A = b*h = 10,00 [m2]", "A = b*h = #,## [m2]", "A ", "b h ", 8},
        {"eta = @checkmax(A/100) = 0,00 [-]", "eta = @checkmax(A/100) = 0,10 [-] [<1,00]",
         "eta = @checkmax(A/100) = #,## [-]", "eta ", "A ", 23},
        {"eta2 = @checkmax(A/8) = 0,00", "eta2 = @checkmax(A/8) = 1,25 [<1,00 Nicht erfüllt!]",
         "eta2 = @checkmax(A/8) = #,##", "eta2 ", "A ", 22},
        {"c = b/2 = 0,000 [kN/m]", "c = b/2 = 1,250 [kN/m]", "c = b/2 = #,### [kN/m]", "c ", "b ", 8},
        {"b*h = ", "b*h = 10,00", "b*h = #,##", "", "b h ", 4},
        // They fail on every page.
        {"Pfette h1 = 2,5 = 0,00", nullptr, "Pfette h1 = 2,5 = #,##", "h1 ", "", 0},
        {"1h = 12,5 = 0,0", nullptr, "1h = 12,5 = #,#", "", "", 0},
        {"n = 2,5 = 3 = 0,00", nullptr, "n = 2,5 = 3 = #,##", "n ", "", 0},
        // Two formulas nothing parts: which number a run wrote cannot be told, so none is written.
        {"h2 = 2 cm, h3 = 4 cm", nullptr, "h2 = 2 cm, h3 = 4 cm", "h2 h3 ", "", 0},
        {"k = h3*2 + b = 0,00", nullptr, "k = h3*2 + b = #,##", "k ", "h3 b ", 0},
        {"m = h1 + n = 0,0", nullptr, "m = h1 + n = #,#", "m ", "h1 n ", 0},
    };
    return lines;
}

inline std::vector<std::string> Names(const char* list)
{
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}

// The page's paragraphs as the user reads them: the visible characters of every colour, a cell end
// as a blank, without a run's warnings ("[(…)]") and the blanks around the text.
inline std::vector<std::string> ShownLines(const std::string& rtf)
{
    pagetext::Reader reader(rtf);
    std::vector<pagetext::Char> paragraph;
    std::vector<std::string> lines;
    while (reader.ReadParagraph(&paragraph)) {
        std::string text;
        for (const pagetext::Char& c : paragraph)
            if (!(c.flags & (pagetext::kBreak | pagetext::kHidden)))
                qor::AppendUtf8(text, c.code);
        for (size_t at = text.find(" [("); at != std::string::npos; at = text.find(" [(", at)) {
            const size_t end = text.find(")]", at);
            text.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
        }
        const size_t b = text.find_first_not_of(' ');
        lines.push_back(b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(' ') - b + 1));
        paragraph.clear();
    }
    return lines;
}

// One encoding of the page, and what it must show after a run.
struct Written
{
    std::string rtf;
    std::vector<bool> failing;
    std::vector<std::string> shown;
    std::vector<std::string> kept;  // RTF the run must leave as written: list numbers, text of another colour
};

// Text of another colour put between two characters of the line's name or expression that are no
// blank and no "=", outside brackets: the line cannot be read as shown. False where it has no such place.
inline bool PutInside(const Line& line, formulapage::Encoded& encoded, std::mt19937& random, std::string* shown,
                      std::string* foreign)
{
    const std::string text = line.text;
    std::vector<size_t> places;
    for (size_t i = 1; i < line.inside && i < text.size(); ++i) {
        const auto inText = [&](size_t k) {
            return text[k] != ' ' && text[k] != '=' && text[k] != '[' && text[k] != ']';
        };
        if (inText(i - 1) && inText(i) && text.rfind('[', i) == std::string::npos)
            places.push_back(i);
    }
    if (places.empty())
        return false;
    static const char* const kTexts[] = {"4", "7x", "q"};
    const size_t i = places[random() % places.size()];
    const std::string other = kTexts[random() % 3];
    *foreign = "{\\cf0 " + other + "}";
    encoded.rtf.insert(encoded.starts[i], *foreign);
    *shown = std::string(line.failed).insert(i, other);
    return true;
}

inline Written Write(std::mt19937& random)
{
    Written w;
    const formulapage::Styles style = formulapage::Style(random);
    std::vector<std::string> encoded;
    std::set<std::string> failedNames;
    for (const Line& line : Lines()) {
        formulapage::Encoded e = formulapage::Encode(line.text, random, style == formulapage::Styles::WordProcessor);
        bool fails = line.computed == nullptr;
        std::string shown = fails ? line.failed : line.computed;
        std::string foreign;
        if (!fails && random() % 4 == 0 && PutInside(line, e, random, &shown, &foreign)) {
            fails = true;
            w.kept.push_back(foreign);
        }
        if (random() % 4 == 0) {
            // A list number, in the formula colour, as a word processor writes it before the paragraph.
            const std::string number =
                "{\\listtext\\pard\\plain \\cf1 " + std::to_string(encoded.size() + 1) + ".\\tab}";
            e.rtf.insert(0, number);
            w.kept.push_back(number);
        }
        for (const std::string& name : Names(line.reads))
            fails = fails || failedNames.count(name) > 0;
        for (const std::string& name : Names(line.defines))
            if (fails)
                failedNames.insert(name);
        if (fails && line.computed)
            shown = shown == line.computed ? line.failed : shown;
        encoded.push_back(e.rtf);
        w.failing.push_back(fails);
        w.shown.push_back(shown);
    }
    w.rtf = formulapage::Raw(encoded, style);
    return w;
}

// Runs the pass twice on one encoding of the page: empty when every line shows, both times, what
// it must, and fails where it must; else what went wrong.
inline std::string Check(std::mt19937& random)
{
    const Written w = Write(random);
    CRtfBufferArray page;
    page.SetText(w.rtf);
    CQORParser parser;
    for (int run = 0; run < 2; ++run) {
        std::vector<CiPRARichEditCtrl::CFormula> formulas;
        CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
        const std::string text = page.Text();
        const std::vector<std::string> shown = ShownLines(text);
        if (formulas.size() != Lines().size() || shown.size() < Lines().size()) {
            std::string found;
            for (const auto& f : formulas)
                found += "„" + f.plain + "“\n";
            return "the page has " + std::to_string(formulas.size()) + " lines:\n" + found + w.rtf + "\n" + text;
        }
        for (size_t i = 0; i < Lines().size(); ++i) {
            if (formulas[i].failed != w.failing[i])
                return std::string(Lines()[i].text) + (w.failing[i] ? " does not fail: " : " fails: ") +
                       formulas[i].warning.message + "\n" + w.rtf + "\n" + text;
            if (shown[i] != w.shown[i])
                return "run " + std::to_string(run + 1) + " shows „" + shown[i] + "“, not „" + w.shown[i] + "“\n" +
                       w.rtf + "\n" + text;
        }
        for (const std::string& kept : w.kept)
            if (text.find(kept) == std::string::npos)
                return "the run took away " + kept + "\n" + w.rtf + "\n" + text;
    }
    return {};
}

}  // namespace formulalines
