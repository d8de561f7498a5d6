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

// The tokens of `rtf`, in order.
std::vector<Token> Tokens(std::string_view rtf)
{
    std::vector<Token> tokens;
    for (size_t p = 0; p < rtf.size();) {
        tokens.push_back(TokenAt(rtf, p));
        p = tokens.back().end;
    }
    return tokens;
}

bool IsWordWith(const Token& t, std::string_view name, long long number)
{
    return IsWord(t, name) && t.word.hasParam && t.word.param == number;
}

// Whether the tokens from `k` are the mark's opening, or its end; how many tokens it takes.
size_t MarkAt(const std::vector<Token>& tokens, size_t k, int colour)
{
    const auto word = [&](size_t i) -> const Token* { return i < tokens.size() ? &tokens[i] : nullptr; };
    if (IsWord(tokens[k], "ulwave") && !tokens[k].word.hasParam && word(k + 1) && IsWordWith(*word(k + 1), "ulc", colour))
        return 2;
    if (IsWordWith(tokens[k], "ulc", colour) && word(k + 2) && IsWord(*word(k + 1), "ulnone") &&
        !word(k + 1)->word.hasParam && IsWordWith(*word(k + 2), "ulc", 0))
        return 3;
    return 0;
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
    const std::vector<Token> tokens = Tokens(rtf);
    for (size_t k = 0; k < tokens.size(); ++k)
        if (const size_t n = MarkAt(tokens, k, colour)) {
            marks.emplace_back(tokens[k].begin, tokens[k + n - 1].end);
            k += n - 1;
        }
    return marks;
}

Ranges FindOlder(std::string_view rtf, size_t first)
{
    const std::vector<Token> tokens = Tokens(rtf);
    size_t wave = tokens.size();
    for (size_t k = 0; k < tokens.size() && tokens[k].begin < first; ++k)
        if (IsWord(tokens[k], "ulwave") && (!tokens[k].word.hasParam || tokens[k].word.param != 0))
            wave = k;
    if (wave == tokens.size())
        return {};
    Ranges older{{tokens[wave].begin, tokens[wave].end}};
    for (size_t k = 0; k < tokens.size(); ++k)
        if (k != wave && IsUnderline(tokens[k]))
            return older;
    for (const Token& t : tokens)
        if (IsWord(t, "ulnone"))
            older.emplace_back(t.begin, t.end);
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
    const auto entry = [](unsigned long c) {
        return "\\red" + std::to_string(c & 255) + "\\green" + std::to_string((c >> 8) & 255) + "\\blue" +
               std::to_string((c >> 16) & 255) + ";";
    };
    const rtfout::ColourTable table = rtfout::ReadColourTable(page);
    if (table.begin != std::string::npos) {
        rtfout::scan::Splice(page, table.end - 1, 0, (table.unterminated ? ";" : "") + entry(kRunMarkColor));
        return page;
    }
    rtfout::scan::Splice(page, NewTableAt(page), 0,
                         "{\\colortbl;" + entry(kFormulaColor) + entry(kRunMarkColor) + "}");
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
