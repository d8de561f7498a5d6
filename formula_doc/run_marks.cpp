// The run's own mark on a failed formula line, found, written and left out of the print.
#include "formula_doc/run_marks.h"

#include "formula_doc/ipra_formulas.h"
#include "platform/rtfout/rtf_scan.h"
#include "platform/rtfout/rtf_tables.h"

namespace runmarks {

namespace {

using rtfout::scan::IsWord;
using rtfout::scan::Token;
using rtfout::scan::TokenAt;

bool IsWordWith(const Token& t, std::string_view name, long long number)
{
    return IsWord(t, name) && t.word.hasParam && t.word.param == number;
}

// The mark that begins with the token `t` of `rtf`: where it ends, or 0 where none begins there.
size_t MarkAt(std::string_view rtf, const Token& t, int colour)
{
    const auto next = [&rtf](const Token& u) { return u.end < rtf.size() ? TokenAt(rtf, u.end) : Token{}; };
    if (IsWord(t, "ulwave") && !t.word.hasParam) {
        const Token c = next(t);
        return IsWordWith(c, "ulc", colour) ? c.end : 0;
    }
    if (!IsWordWith(t, "ulc", colour))
        return 0;
    const Token none = next(t);
    if (!IsWord(none, "ulnone") || none.word.hasParam)
        return 0;
    const Token zero = next(none);
    return IsWordWith(zero, "ulc", 0) ? zero.end : 0;
}

// The kinds of underline RTF knows (single, double, dotted, dashed, thick, words, wavy …).
bool IsUnderline(const Token& t)
{
    static const char* const kinds[] = {"ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
                                        "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
                                        "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave"};
    if (t.kind != Token::Word)
        return false;
    for (const char* kind : kinds)
        if (t.word.word == kind)
            return true;
    return false;
}

// Where a colour table goes on a page without one: behind its font table, or behind its first word.
size_t NewTableAt(const std::string& page)
{
    size_t firstWord = std::string::npos;
    for (size_t p = 0; p < page.size();) {
        const Token t = TokenAt(page, p);
        if (t.kind == Token::Open && p + 1 < page.size()) {
            const Token inside = TokenAt(page, p + 1);
            if (IsWord(inside, "fonttbl")) {
                const size_t end = rtfout::scan::GroupEnd(page, p);
                return end == std::string::npos ? page.size() : end;
            }
        }
        if (firstWord == std::string::npos && t.kind == Token::Word && !IsWord(t, "rtf"))
            firstWord = t.begin;
        p = t.end;
    }
    return firstWord == std::string::npos ? page.size() : firstWord;
}

}  // namespace

int ColourNumber(const std::string& page)
{
    const rtfout::ColourTable table = rtfout::ReadColourTable(page);
    const std::vector<unsigned long> colors = CiPRARichEditCtrl::GetColorTableColors(page);
    for (size_t i = colors.size(); i-- > 0;)
        if (colors[i] == kRunMarkColor)
            return static_cast<int>(i);
    if (table.begin == std::string::npos)
        return 2;
    return static_cast<int>(colors.size()) + (table.unterminated ? 1 : 0);
}

std::string Open(int colour)
{
    return "\\ulwave\\ulc" + std::to_string(colour) + " ";
}

std::string Close(int colour)
{
    return "\\ulc" + std::to_string(colour) + "\\ulnone\\ulc0 ";
}

Ranges Find(std::string_view rtf, int colour)
{
    Ranges marks;
    for (size_t p = 0; p < rtf.size();) {
        const Token t = TokenAt(rtf, p);
        if (const size_t end = MarkAt(rtf, t, colour)) {
            marks.emplace_back(t.begin, end);
            p = end;
        } else {
            p = t.end;
        }
    }
    return marks;
}

Ranges FindOlder(std::string_view rtf, size_t first)
{
    Ranges older;
    for (size_t p = 0; p < first && p < rtf.size();) {
        const Token t = TokenAt(rtf, p);
        if (IsWord(t, "ulwave") && (!t.word.hasParam || t.word.param != 0))
            older = {{t.begin, t.end}};
        p = t.end;
    }
    if (older.empty())
        return older;
    std::vector<std::pair<size_t, size_t>> ends;
    for (size_t p = 0; p < rtf.size();) {
        const Token t = TokenAt(rtf, p);
        p = t.end;
        if (IsWord(t, "ulnone"))
            ends.emplace_back(t.begin, t.end);
        else if (IsUnderline(t) && t.begin != older.front().first)
            return older;
    }
    older.insert(older.end(), ends.begin(), ends.end());
    return older;
}

size_t CloseBehind(std::string_view behind, int colour)
{
    const Ranges marks = Find(behind, colour);
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        if (IsWord(TokenAt(behind, it->first), "ulc"))
            return it->second;
    return 0;
}

size_t OlderCloseBehind(std::string_view behind)
{
    size_t end = 0;
    for (size_t p = 0; p < behind.size();) {
        const Token t = TokenAt(behind, p);
        if (t.kind == Token::Open || t.kind == Token::Close)
            break;
        if (IsWord(t, "ulnone"))
            end = t.end;
        p = t.end;
    }
    return end;
}

std::string WithMarkColour(std::string page)
{
    const std::vector<unsigned long> colors = CiPRARichEditCtrl::GetColorTableColors(page);
    for (const unsigned long c : colors)
        if (c == kRunMarkColor)
            return page;
    const auto rgb = [](unsigned long c) {
        return rtfout::HeaderTables::Rgb{static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255),
                                         static_cast<int>((c >> 16) & 255)};
    };
    const rtfout::ColourTable table = rtfout::ReadColourTable(page);
    if (table.begin != std::string::npos) {
        rtfout::scan::Splice(page, table.end - 1, 0,
                             (table.unterminated ? ";" : "") + rtfout::ColourEntry(rgb(kRunMarkColor)));
        return page;
    }
    rtfout::HeaderTables tables;
    tables.colours = {std::nullopt, rgb(kFormulaColor), rgb(kRunMarkColor)};
    std::string group = tables.ColourTable();
    group.pop_back();  // its line break
    rtfout::scan::Splice(page, NewTableAt(page), 0, group);
    return page;
}

std::string WithoutMarks(const std::string& page)
{
    const std::vector<unsigned long> colors = CiPRARichEditCtrl::GetColorTableColors(page);
    bool known = false;
    for (const unsigned long c : colors)
        known = known || c == kRunMarkColor;
    if (!known)
        return page;
    std::string out = page;
    const Ranges marks = Find(out, ColourNumber(page));
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        rtfout::scan::Splice(out, it->first, it->second - it->first, "");
    return out;
}

}  // namespace runmarks
