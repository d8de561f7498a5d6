#pragma once
// A formula page with characters a user leaves around formulas put before, inside and after its
// lines (every printable ASCII character, bullets, quotes, currency signs, text in the form of the
// run's note "[(…)]", its old placeholder "$$RESULT$$", text of another colour, hidden text beside a
// result or apart from it, list numbers), and what must hold for it after a run, whatever was put where:
// (a) the text the user sees outside the result slots and the run's own note is as it was;
// (b) every line in the formula colour with an "=" holds a value computed in this run, or, failed,
//     "#" in its result slot and its reason (a number the user gave a name stays as typed);
// (c) the page counts as calculated only when no line failed;
// and a second run writes the page as the first left it. Check() answers what went wrong, or nothing.
#include <cmath>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "base/textcore.h"
#include "formula_doc/ipra_formulas.h"
#include "formula_doc/page_text.h"
#include "formula_encodings.h"

namespace formulaslots {

// A line of the page: the text before its result slot, the slot, the text behind it.
struct BaseLine
{
    const char* head;
    const char* slot;  // empty: the line has none
    const char* tail;
    bool nameNumber;  // a name given a number: the number is the user's input where the line fails
    bool open;        // the slot is the blank behind the last "="
};

inline const std::vector<BaseLine>& BaseLines()
{
    static const std::vector<BaseLine> lines = {
        {"b = ", "2,5", "", true, false},
        {"h = ", "4", "", true, false},
        {"A = b*h = ", "0,00", " [m2]", false, false},
        {"W = b*h^2/6 = ", "#,###", "", false, false},
        {"n = A+W+1", "", "", false, false},
        {"c = n/3 = ", "0,0", " [kN/m]", false, false},
        {"b*h =", " ", "", false, true},
        {"q = h*2 = ", "0,00", " [kN/m\\'b2]", false, false},
    };
    return lines;
}

// What a user puts into a line, as RTF: every printable ASCII character (RTF's own escaped), and
// the words and signs of the tests of the page.
inline std::string Thing(std::mt19937& random, bool equalsAllowed)
{
    static const char* const kWords[] = {"\\'95",         "\\u8226?",   "\\bullet ",      "\\'84Pfette\\'93",
                                         "\"Pfette\"",    "\\'80",      "\\'a7",          "[(kN)]",
                                         "[(x)]",         "[(-)]",      "$$RESULT$$",     "[$$RESULT$$]",
                                         "\\'96",         "[1]",        "Pfette",         "'"};
    if (random() % 3 == 0)
        return kWords[random() % std::size(kWords)];
    char c = static_cast<char>(0x21 + random() % (0x7F - 0x21));
    if (c == '=' && !equalsAllowed)
        c = '+';
    if (c == '\\' || c == '{' || c == '}')
        return std::string("\\") + c;
    return std::string(1, c);
}

// One page: its RTF, and for each line where its slot stands in the RTF.
struct Page
{
    std::string rtf;
    std::vector<std::pair<size_t, size_t>> slots;  // [begin, end) in `rtf`; empty without one
    size_t hiddenRuns = 0;
    std::vector<std::string> listNumbers;
};

// Where in a line a thing goes.
enum class Place { Before, InName, InExpression, BehindSlot, AtEnd };

inline std::string Written(const std::string& thing, std::mt19937& random)
{
    // Now and then in another colour: text that is no part of the formula.
    return random() % 5 == 0 ? "{\\cf0 " + thing + "}" : thing;
}

inline Page Write(std::mt19937& random)
{
    Page page;
    std::vector<std::string> lines;
    std::vector<std::pair<size_t, size_t>> slotsInLine;
    for (const BaseLine& base : BaseLines()) {
        std::string head = base.head, slot = base.slot, tail = base.tail;
        // Where the name ends and the expression stands in the line as typed.
        const std::string typedHead = base.head;
        const size_t equals = typedHead.find('=');
        const size_t lastEquals = typedHead.rfind('=');
        size_t shift = 0;  // what the things put before the line added in front of those places
        // At most one thing in each place, so that two never make a word together.
        for (const Place place : {Place::Before, Place::InName, Place::InExpression, Place::BehindSlot, Place::AtEnd}) {
            if (random() % 3 != 0)
                continue;
            const bool hasSlot = !slot.empty() && !base.open;
            if ((place == Place::BehindSlot || place == Place::AtEnd) && base.open)
                continue;
            if (place == Place::BehindSlot && !hasSlot)
                continue;
            // Text of another colour inside a name or an expression makes two lines of one where
            // it stands apart (the tests of the page's lines see to that): only before and behind.
            const bool inside = place == Place::InName || place == Place::InExpression;
            std::string typed = Thing(random, place == Place::Before);
            // "@" inside an expression calls a script, whose text the line shows in its last brackets.
            if (inside && typed == "@")
                typed = "+";
            const std::string thing = inside ? typed : Written(typed, random);
            switch (place) {
            case Place::Before: {
                // "@" written right before a name calls a script, whose text the line shows in its
                // last brackets: a sign before a name stands apart from it.
                const std::string before = thing + (random() % 2 || thing.back() == '@' ? " " : "");
                head = before + head;
                shift = before.size();
                break;
            }
            case Place::InName:
                // Behind the name's letter; the expression's places lie behind it.
                if (!base.nameNumber && equals > 0) {
                    head.insert(shift + equals - 1, thing);
                    shift += thing.size();
                }
                break;
            case Place::InExpression:
                if (lastEquals > equals + 3)
                    head.insert(shift + equals + 2 + random() % (lastEquals - equals - 3), thing);
                else if (base.slot[0] == '\0' && !base.nameNumber) {
                    const size_t at = shift + equals + 2 + random() % (typedHead.size() - equals - 2);
                    // A "[" right behind the "=" that a "]" closes makes what follows a unit behind an
                    // empty result slot ("n = [A+W+1 ]"), which the line as typed has not.
                    head.insert(at, at == shift + equals + 2 && thing == "[" ? "(" : thing);
                }
                break;
            case Place::BehindSlot:
                tail = (random() % 2 ? " " : "") + thing + tail;
                break;
            case Place::AtEnd:
                tail += " " + thing;
                break;
            }
        }
        // Hidden text right beside a result, or apart from it with a blank between.
        if (!slot.empty() && !base.open && random() % 4 == 0) {
            switch (random() % 4) {
            case 0: head += "{\\v 9}"; break;
            case 1: tail.insert(0, "{\\v 9}"); break;
            case 2: head += "{\\v 7} "; break;
            default: tail.insert(0, " {\\v 7}"); break;
            }
            ++page.hiddenRuns;
        }
        std::string line = head + slot + tail;
        slotsInLine.emplace_back(head.size(), head.size() + slot.size());
        if (random() % 5 == 0) {
            // A list number, in the formula colour, as a word processor writes it before the paragraph.
            const std::string number = "{\\listtext\\pard\\plain \\cf1 " + std::to_string(lines.size() + 1) + ".\\tab}";
            page.listNumbers.push_back(number);
            line.insert(0, number);
            slotsInLine.back().first += number.size();
            slotsInLine.back().second += number.size();
        }
        lines.push_back(line);
    }
    page.rtf = formulapage::Raw(lines);
    // Where each line's slot landed in the page: behind its paragraph's opening.
    size_t from = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t at = page.rtf.find("\\pard\\plain \\cf1 " + lines[i], from) + std::string("\\pard\\plain \\cf1 ").size();
        const bool hasSlot = BaseLines()[i].slot[0] != '\0';
        page.slots.push_back(hasSlot ? std::make_pair(at + slotsInLine[i].first, at + slotsInLine[i].second)
                                     : std::make_pair(std::string::npos, std::string::npos));
        from = at + lines[i].size();
    }
    return page;
}

// A paragraph's text as the user sees it, and for each character where its source begins.
struct Seen
{
    std::string text;
    std::vector<int> begins;    // one a byte of `text`
    std::vector<bool> formula;  // one a byte: in the formula colour
    size_t from = 0, to = 0;  // the paragraph's source
};

inline std::vector<Seen> SeenParagraphs(const std::string& rtf)
{
    pagetext::Reader reader(rtf);
    std::vector<pagetext::Char> paragraph;
    std::vector<Seen> seen;
    size_t from = 0;
    while (reader.ReadParagraph(&paragraph)) {
        Seen s;
        s.from = from;
        for (const pagetext::Char& c : paragraph) {
            if (c.flags & pagetext::kBreak) {
                from = static_cast<size_t>(c.end);
                continue;
            }
            if (c.flags & (pagetext::kHidden | pagetext::kDeleted))
                continue;
            const size_t before = s.text.size();
            qor::AppendUtf8(s.text, c.flags & pagetext::kCellEnd ? U' ' : c.code);
            s.begins.insert(s.begins.end(), s.text.size() - before, c.begin);
            s.formula.insert(s.formula.end(), s.text.size() - before, c.colour == 1);
        }
        s.to = from;
        seen.push_back(std::move(s));
        paragraph.clear();
    }
    return seen;
}

inline bool ResultCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '#' || c == ',' || c == '.' || c == '-';
}

// Whether a text behind an "=" reads as `value` written with some decimals (a comma or a point).
inline bool ShowsValue(std::string text, double value)
{
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return false;
    text = text.substr(b, text.find_last_not_of(' ') + 1 - b);
    if (!std::regex_match(text, std::regex("-?[0-9]+([,.][0-9]+)?")))
        return false;
    const size_t separator = text.find_first_of(",.");
    const int decimals = separator == std::string::npos ? 0 : static_cast<int>(text.size() - separator - 1);
    // Read whatever the process locale says, a comma as a point.
    return std::fabs(StringToDouble(text) - value) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-12;
}

// The run's notes taken out of a paragraph's text.
inline std::string WithoutNotes(std::string text, const std::vector<const CiPRARichEditCtrl::CFormula*>& lines)
{
    for (const auto* f : lines)
        if (!f->warning.message.empty()) {
            const std::string note = " " + formulapage::ShownNote(f->warning.message);
            const size_t at = text.find(note);
            if (at != std::string::npos)
                text.erase(at, note.size());
        }
    return text;
}

// (a) and (b) for one paragraph: `before` and `after` its text, `slot` where its slot was in the
// page before, `lines` the run's formulas in it.
inline std::string CheckLine(const BaseLine& base, const Seen& before, const Seen& after,
                             std::pair<size_t, size_t> slot, const std::vector<const CiPRARichEditCtrl::CFormula*>& lines)
{
    bool failed = false;
    for (const auto* f : lines) {
        failed = failed || f->failed;
        if (f->plain.find('=') != std::string::npos && !f->failed && (f->kind < 2 || f->kind > 4))
            return "a line with \"=\" neither calculated nor told: " + f->plain;
        if (f->failed && after.text.find(formulapage::ShownNote(f->warning.message)) == std::string::npos)
            return "a failed line without its reason: " + after.text;
    }
    // The slot in the text seen before: its characters, and the result characters glued to them.
    size_t from = before.text.size(), to = 0;
    for (size_t i = 0; i < before.text.size(); ++i)
        if (slot.first != std::string::npos && static_cast<size_t>(before.begins[i]) >= slot.first &&
            static_cast<size_t>(before.begins[i]) < slot.second) {
            from = std::min(from, i);
            to = i + 1;
        }
    if (from >= to) {
        from = to = before.text.size();
    } else if (!base.open) {
        while (from > 0 && ResultCharacter(before.text[from - 1]) && before.formula[from - 1])
            --from;
        while (to < before.text.size() && ResultCharacter(before.text[to]) && before.formula[to])
            ++to;
    }
    const std::string head = before.text.substr(0, from), tail = before.text.substr(to);
    const std::string seen = WithoutNotes(after.text, lines);
    if (seen.size() < head.size() + tail.size() || seen.compare(0, head.size(), head) != 0 ||
        seen.compare(seen.size() - tail.size(), tail.size(), tail) != 0)
        return "text outside the result changed: „" + before.text + "“ became „" + after.text + "“";
    const std::string middle = seen.substr(head.size(), seen.size() - head.size() - tail.size());
    if (from == to && slot.first == std::string::npos)
        return middle.empty() ? std::string() : "text put in: „" + middle + "“ in „" + after.text + "“";
    const std::string old = before.text.substr(from, to - from);
    if (failed) {
        // A number the user gave a name stays (a call written right before the name makes the line
        // an expression); a result slot shows no number.
        const size_t equals = before.text.find('=');
        const std::string named = equals == std::string::npos ? std::string() : before.text.substr(0, equals);
        const size_t name = named.find_last_not_of(' ');
        const bool typed = base.nameNumber && !(name != std::string::npos && name > 0 && named[name - 1] == '@');
        if (typed && middle != old)
            return "a failed line lost the number the user gave its name: „" + after.text + "“";
        // Behind a call's only "=", a number that runs into a letter is no result either.
        const bool kept = base.nameNumber && middle == old;
        if (!typed && !kept && !std::regex_match(middle, std::regex(" *#(,#+)? *")))
            return "a failed line shows „" + middle + "“ in its slot: „" + after.text + "“";
        return {};
    }
    const CiPRARichEditCtrl::CFormula* holder = nullptr;
    for (const auto* f : lines)
        if (static_cast<size_t>(f->start) <= slot.first && slot.first < static_cast<size_t>(f->end))
            holder = f;
    // A number given a name, read as part of a longer expression, stays as typed.
    if (!holder || !(ShowsValue(middle, holder->value) || (base.nameNumber && middle == old)))
        return "a line shows „" + middle + "“, not its value: „" + after.text + "“";
    return {};
}

// Runs the pass on one page drawn from `random`, and again on what it wrote; `doc` (with an owner)
// calculates the page as the position does. Empty when everything holds; else what did not.
inline std::string Check(std::mt19937& random, CiPRASubData& doc)
{
    const Page page = Write(random);
    CRtfBufferArray buffer;
    buffer.SetText(page.rtf);
    CQORParser parser;
    std::vector<CiPRARichEditCtrl::CFormula> formulas;
    // The script session of the position's page: a call of a function it lacks fails there.
    CiPRARichEditCtrl::CalculateFormulas(buffer, kFormulaColor, &formulas, &doc.Script(), &parser);
    const std::string once = buffer.Text();
    const std::vector<Seen> before = SeenParagraphs(page.rtf), after = SeenParagraphs(once);
    if (before.size() != after.size() || before.size() < BaseLines().size())
        return "the run changed the paragraphs\n" + page.rtf + "\n" + once;
    size_t failed = 0;
    for (size_t i = 0; i < BaseLines().size(); ++i) {
        std::vector<const CiPRARichEditCtrl::CFormula*> lines;
        for (const auto& f : formulas)
            if (static_cast<size_t>(f.start) >= before[i].from && static_cast<size_t>(f.start) < before[i].to)
                lines.push_back(&f);
        for (const auto* f : lines)
            failed += f->failed ? 1 : 0;
        const std::string why = CheckLine(BaseLines()[i], before[i], after[i], page.slots[i], lines);
        if (!why.empty())
            return why + "\n" + page.rtf + "\n" + once;
    }
    size_t hidden = 0;
    for (const char* run : {"{\\v 9}", "{\\v 7}"})
        for (size_t at = once.find(run); at != std::string::npos; at = once.find(run, at + 1))
            ++hidden;
    if (hidden < page.hiddenRuns)
        return "hidden text beside or apart from a result went\n" + page.rtf + "\n" + once;
    for (const std::string& number : page.listNumbers)
        if (once.find(number) == std::string::npos)
            return "a list number went\n" + page.rtf + "\n" + once;
    // (c) The position counts the page as calculated only when no line failed.
    doc.rtfText.SetText(page.rtf);
    doc.Calculate(doc.rtfText, kFormulaColor);
    if (doc.PageErrors().size() != failed)
        return std::to_string(failed) + " lines failed, the position tells " + std::to_string(doc.PageErrors().size()) +
               "\n" + page.rtf;
    // A second run shows what the first showed, but where a line's reason reads otherwise now that
    // its slot shows "#"; where no line failed it writes the page as the first left it.
    CQORParser again;
    std::vector<CiPRARichEditCtrl::CFormula> second;
    CiPRARichEditCtrl::CalculateFormulas(buffer, kFormulaColor, &second, &doc.Script(), &again);
    if (failed == 0 && buffer.Text() != once)
        return "a second run changed the page\n" + page.rtf + "\n" + once + "\n" + buffer.Text();
    const std::vector<Seen> twice = SeenParagraphs(buffer.Text());
    for (size_t i = 0; i < BaseLines().size() && i < twice.size(); ++i) {
        std::vector<const CiPRARichEditCtrl::CFormula*> first, next;
        for (const auto& f : formulas)
            if (static_cast<size_t>(f.start) >= before[i].from && static_cast<size_t>(f.start) < before[i].to)
                first.push_back(&f);
        for (const auto& f : second)
            if (static_cast<size_t>(f.start) >= after[i].from && static_cast<size_t>(f.start) < after[i].to)
                next.push_back(&f);
        if (WithoutNotes(after[i].text, first) != WithoutNotes(twice[i].text, next))
            return "a second run shows „" + twice[i].text + "“, the first „" + after[i].text + "“\n" + page.rtf + "\n" +
                   once + "\n" + buffer.Text();
    }
    return {};
}

}  // namespace formulaslots
