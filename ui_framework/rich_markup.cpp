#include "ui_framework/rich_markup.h"

#include <algorithm>
#include <cctype>

#include "resources/symbol_font.h"
#include "services/numtext.h"

namespace {

struct Rule
{
    const char* from;
    const char* to;
};

// The order matters: later rules rewrite what earlier ones produced (the end of a sub- or
// superscript followed by a blank returns to 8 pt through the fifth and the eighteenth).
constexpr Rule kRules[] = {
    {"\\super ", "\\super \\fs20"}, {"\\sub ", "\\sub \\fs20"}, {"\\sub0", "\\nosupersub"},
    {"\\super0", "\\nosupersub"}, {"\\nosupersub", "\\nosupersub\\fs0"}, {"\\default ", "\\f0 "},
    {"\\default0", "\\f0"}, {"\\defaultfont ", "\\f0 "}, {"\\defaultfont0", "\\f0"}, {"\\arial ", "\\f1 "},
    {"\\arial0", "\\f0"}, {"\\symbol ", "\\f2 "}, {"\\symbol0", "\\f0"}, {"\\times ", "\\f3 "},
    {"\\times0", "\\f0"}, {"\\greek ", "\\f2 "}, {"\\greek0", "\\f0"}, {"\\fs0 ", "\\fs16 "},
    {"\\defaultsize ", "\\fs16 "}, {"\\cfdefault", "\\cf1"}, {"\\cfblack", "\\cf3"}, {"\\cfwhite", "\\cf4"},
    {"\\cfred", "\\cf5"}, {"\\cfgreen", "\\cf6"}, {"\\cfblue", "\\cf7"},
};

// One UTF-8 character from text at i (a stray byte stands for itself as Latin-1).
char32_t NextChar(const std::string& text, size_t& i)
{
    const auto b = static_cast<unsigned char>(text[i++]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b < 0x80 || extra == 0 || i + extra > text.size() + 0)
        return b;
    char32_t c = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto n = static_cast<unsigned char>(text[i]);
        if ((n & 0xC0) != 0x80)
            return b;
        c = (c << 6) | (n & 0x3F);
        ++i;
    }
    return c;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

std::string ConvertRichMarkup(const std::string& markup)
{
    std::string text = markup;
    for (const Rule& rule : kRules)
        text = ReplaceInString(text, rule.from, rule.to);
    return text;
}

std::vector<RichRun> ParseRichRtf(const std::string& rtf)
{
    std::vector<RichRun> runs;
    std::vector<RichRun> stack;
    RichRun state;
    auto put = [&](char32_t c) {
        if (state.font == 2 && c < 0x100)
            c = SymbolToUnicode(static_cast<unsigned char>(c));
        if (runs.empty() || !runs.back().SameFormat(state)) {
            runs.push_back(state);
            runs.back().text.clear();
        }
        runs.back().text.push_back(c);
    };
    size_t i = 0;
    const size_t n = rtf.size();
    while (i < n) {
        const char ch = rtf[i];
        if (ch == '{') {
            stack.push_back(state);
            ++i;
        } else if (ch == '}') {
            if (!stack.empty()) {
                state.text.clear();
                const RichRun saved = stack.back();
                stack.pop_back();
                state = saved;
            }
            ++i;
        } else if (ch == '\r' || ch == '\n') {
            ++i;
        } else if (ch != '\\') {
            put(NextChar(rtf, i));
        } else if (i + 1 >= n) {
            ++i;
        } else if (!std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
            const char sym = rtf[i + 1];
            i += 2;
            if (sym == '\\' || sym == '{' || sym == '}') {
                put(static_cast<unsigned char>(sym));
            } else if (sym == '~') {
                put(0xA0);
            } else if (sym == '\'' && i + 1 < n && HexDigit(rtf[i]) >= 0 && HexDigit(rtf[i + 1]) >= 0) {
                put(static_cast<char32_t>(HexDigit(rtf[i]) * 16 + HexDigit(rtf[i + 1])));
                i += 2;
            }
        } else {
            size_t j = i + 1;
            while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const std::string word = rtf.substr(i + 1, j - i - 1);
            bool hasNumber = false, negative = false;
            long long number = 0;
            if (j < n && rtf[j] == '-' && j + 1 < n && std::isdigit(static_cast<unsigned char>(rtf[j + 1]))) {
                negative = true;
                ++j;
            }
            while (j < n && std::isdigit(static_cast<unsigned char>(rtf[j]))) {
                hasNumber = true;
                number = std::min<long long>(number * 10 + (rtf[j] - '0'), 1000000000LL);
                ++j;
            }
            if (negative)
                number = -number;
            if (j < n && rtf[j] == ' ')
                ++j;  // the blank that ends a control word belongs to it
            i = j;
            const bool off = hasNumber && number == 0;
            if (word == "super")
                state.script = off ? 0 : 1;
            else if (word == "sub")
                state.script = off ? 0 : -1;
            else if (word == "nosupersub")
                state.script = 0;
            else if (word == "fs")
                state.halfPoints = static_cast<int>(std::clamp<long long>(hasNumber ? number : 24, 2, 192));
            else if (word == "f")
                state.font = number >= 0 && number <= 3 ? static_cast<int>(number) : 0;
            else if (word == "cf")
                state.colour = number >= 1 && number <= 7 ? static_cast<int>(number) : 1;
            else if (word == "b")
                state.bold = !off;
            else if (word == "i")
                state.italic = !off;
            else if (word == "ul")
                state.underline = !off;
            else if (word == "ulnone")
                state.underline = false;
            else if (word == "plain")
                state = RichRun{};
            else if (word == "par" || word == "line")
                put(U'\n');
            else if (word == "tab")
                put(U'\t');
            // any other word is passed over
        }
    }
    return runs;
}
