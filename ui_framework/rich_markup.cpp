#include "ui_framework/rich_markup.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "base/numtext.h"
#include "base/textcore.h"
#include "platform/rtfout/rtf_scan.h"
#include "platform/rtfout/rtf_tables.h"
#include "resources/symbol_font.h"

namespace {

// A word of the markup and what it becomes: `to` where the word ends at anything but a blank
// (null: it stays), `toBlank` in place of the word and the blank that ends it. A size of 0 that a
// blank ends is 8 pt again, so the end of a sub- or superscript before a blank returns to 8 pt.
struct Rule
{
    const char* word;
    bool zero;  // the word with the number 0 ("\\sub0"); otherwise without a number
    const char* to;
    const char* toBlank;
};

constexpr Rule kRules[] = {
    {"super", false, nullptr, "\\super \\fs20"},
    {"sub", false, nullptr, "\\sub \\fs20"},
    {"sub", true, "\\nosupersub\\fs0", "\\nosupersub\\fs16 "},
    {"super", true, "\\nosupersub\\fs0", "\\nosupersub\\fs16 "},
    {"nosupersub", false, "\\nosupersub\\fs0", "\\nosupersub\\fs16 "},
    {"default", false, nullptr, "\\f0 "},
    {"default", true, "\\f0", "\\f0 "},
    {"defaultfont", false, nullptr, "\\f0 "},
    {"defaultfont", true, "\\f0", "\\f0 "},
    {"arial", false, nullptr, "\\f1 "},
    {"arial", true, "\\f0", "\\f0 "},
    {"symbol", false, nullptr, "\\f2 "},
    {"symbol", true, "\\f0", "\\f0 "},
    {"times", false, nullptr, "\\f3 "},
    {"times", true, "\\f0", "\\f0 "},
    {"greek", false, nullptr, "\\f2 "},
    {"greek", true, "\\f0", "\\f0 "},
    {"fs", true, nullptr, "\\fs16 "},
    {"defaultsize", false, nullptr, "\\fs16 "},
    {"cfdefault", false, "\\cf1", "\\cf1 "},
    {"cfblack", false, "\\cf3", "\\cf3 "},
    {"cfwhite", false, "\\cf4", "\\cf4 "},
    {"cfred", false, "\\cf5", "\\cf5 "},
    {"cfgreen", false, "\\cf6", "\\cf6 "},
    {"cfblue", false, "\\cf7", "\\cf7 "},
};

// One UTF-8 character from text at i (a stray byte stands for itself as Latin-1).
char32_t NextChar(const std::string& text, size_t& i)
{
    const auto b = static_cast<unsigned char>(text[i++]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b < 0x80 || extra == 0 || i + extra > text.size())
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

rtfout::HeaderTables::Rgb Rgb(std::uint32_t c)
{
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

// Where the text of a group goes.
enum class Destination
{
    Text,
    FontTable,
    ColourTable,
    Skip,
};

}  // namespace

std::string ConvertRichMarkup(const std::string& markup)
{
    std::string text;
    text.reserve(markup.size() + markup.size() / 2);
    for (size_t i = 0; i < markup.size();) {
        const rtfout::scan::Token t = rtfout::scan::TokenAt(markup, i);
        const char* to = nullptr;
        if (t.kind == rtfout::scan::Token::Word && (!t.word.hasParam || t.word.param == 0)) {
            // The blank that ends a word belongs to it; no other character does.
            const bool blank = markup[t.end - 1] == ' ';
            for (const Rule& rule : kRules)
                if (t.word.word == rule.word && rule.zero == t.word.hasParam) {
                    to = blank ? rule.toBlank : rule.to;
                    break;
                }
        }
        if (to)
            text += to;
        else
            text.append(markup, i, t.end - i);
        i = t.end;
    }
    return text;
}

std::string BuildRichRtfDocument(const std::string& markup, const std::string& faceName, std::uint32_t textColour,
                                 std::uint32_t backColour, RichAlign align)
{
    std::string rtf =
        "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}";
    rtf += faceName.empty() ? std::string("Tahoma") : faceName;
    rtf += ";}{\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}"
           "{\\f2\\froman\\fcharset2\\fprq2{\\*\\panose 05050102010706020507}Symbol;}"
           "{\\f3\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Times New Roman;}}";
    rtfout::HeaderTables tables;
    tables.colours = {std::nullopt,        Rgb(textColour),       Rgb(backColour),     Rgb(0x000000),
                      Rgb(0xFFFFFF),       Rgb(0x0000FF),         Rgb(0x00FF00),       Rgb(0xFF0000)};
    rtf += tables.ColourTable();
    rtf += "\\deflang1033\\pard\\tx360\\tx720\\tx1080\\tx1440\\tx1800\\tx2160\\tx2520"
           "\\tx2880\\tx3240\\tx3600\\tx3960\\tx4320\\tx4680\\tx5040\\tx5400\\tx5760\\tx6120\\tx6480"
           "\\plain\\f0\\fs16\\cf1\\cb2";
    rtf += align == RichAlign::Right ? "\\qr" : align == RichAlign::Centre ? "\\qc" : "\\ql";
    rtf += " " + ConvertRichMarkup(markup) + "\\par }";
    return rtf;
}

const RichFont* RichDocument::Font(int number) const
{
    for (const RichFont& f : fonts)
        if (f.number == number)
            return &f;
    return nullptr;
}

namespace {

// The state of a group being read: the run format and where its text goes.
struct RichGroup
{
    RichRun format;
    Destination dest = Destination::Text;
};

// Reads one control word into the state of the group or the document.
void RichWord(const rtfout::scan::ControlWord& w, RichDocument& doc, RichGroup& g, RichFont& font, int& defaultFont,
              const std::function<void(char32_t)>& put)
{
    const std::string_view word = w.word;
    const long long number = w.param;
    const bool off = w.hasParam && number == 0;
    RichRun& state = g.format;
    if (word == "fonttbl") {
        g.dest = Destination::FontTable;
    } else if (word == "colortbl") {
        g.dest = Destination::ColourTable;
    } else if (rtfout::scan::IsHeaderGroupWord(word) || rtfout::scan::IsPageHeadWord(word)) {
        g.dest = Destination::Skip;
    } else if (g.dest == Destination::FontTable) {
        if (word == "f")
            font.number = static_cast<int>(number);
        else if (word == "fcharset")
            font.charset = static_cast<int>(number);
    } else if (g.dest == Destination::ColourTable) {
        // read whole by the one reader of colour tables
    } else if (word == "deff") {
        defaultFont = static_cast<int>(number);
    } else if (word == "super" || word == "sub") {
        state.script = off ? 0 : word == "super" ? 1 : -1;
    } else if (word == "nosupersub") {
        state.script = 0;
    } else if (word == "fs") {
        state.halfPoints = static_cast<int>(std::clamp<long long>(w.hasParam ? number : 24, 2, 192));
    } else if (word == "f") {
        state.font = doc.Font(static_cast<int>(number)) ? static_cast<int>(number) : defaultFont;
    } else if (word == "cf") {
        state.colour = number >= 0 && number < static_cast<long long>(doc.colours.size()) ? static_cast<int>(number) : 0;
    } else if (word == "b" || word == "i" || word == "ul") {
        (word == "b" ? state.bold : word == "i" ? state.italic : state.underline) = !off;
    } else if (word == "ulnone") {
        state.underline = false;
    } else if (word == "plain") {
        state = RichRun{};
        state.font = defaultFont;
    } else if (word == "ql" || word == "qc" || word == "qr") {
        doc.align = word == "ql" ? RichAlign::Left : word == "qc" ? RichAlign::Centre : RichAlign::Right;
    } else if (word == "par" || word == "line") {
        put(U'\n');
    } else if (word == "tab") {
        put(U'\t');
    }
    // any other word is passed over
}

}  // namespace

RichDocument ParseRichRtf(const std::string& rtf)
{
    RichDocument doc;
    for (const auto& c : rtfout::ReadColourTable(rtf).colours)
        doc.colours.push_back(c ? static_cast<std::uint32_t>(c->red | c->green << 8 | c->blue << 16) : 0);
    std::vector<RichGroup> stack;
    RichGroup g;
    int defaultFont = 0;
    RichFont font;  // the font-table entry being read
    const std::function<void(char32_t)> put = [&](char32_t c) {
        if (g.dest == Destination::FontTable) {
            if (c == U';') {
                doc.fonts.push_back(font);
                font.face.clear();
            } else if (c < 0x80) {
                font.face.push_back(static_cast<char>(c));
            }
            return;
        }
        if (g.dest != Destination::Text)
            return;
        const RichFont* f = doc.Font(g.format.font);
        if (f && f->charset == 2 && c < 0x100)
            c = SymbolToUnicode(static_cast<unsigned char>(c));
        if (doc.runs.empty() || !doc.runs.back().SameFormat(g.format)) {
            doc.runs.push_back(g.format);
            doc.runs.back().text.clear();
        }
        doc.runs.back().text.push_back(c);
    };
    for (size_t i = 0; i < rtf.size();) {
        const rtfout::scan::Token t = rtfout::scan::TokenAt(rtf, i);
        const char ch = rtf[i];
        if (t.kind == rtfout::scan::Token::Open) {
            stack.push_back(g);
        } else if (t.kind == rtfout::scan::Token::Close) {
            if (!stack.empty()) {
                g = stack.back();
                stack.pop_back();
            }
        } else if (t.kind == rtfout::scan::Token::Word) {
            if (g.dest != Destination::Skip)
                RichWord(t.word, doc, g, font, defaultFont, put);
        } else if (t.kind == rtfout::scan::Token::Symbol) {
            const char sym = rtf[i + 1];
            if (sym == '\\' || sym == '{' || sym == '}')
                put(static_cast<unsigned char>(sym));
            else if (sym == '~')
                put(0xA0);
            else if (sym == '*')
                g.dest = Destination::Skip;
            else if (sym == '\'' && t.end == i + 4)
                put(static_cast<char32_t>(qor::HexValue(rtf[i + 2]) * 16 + qor::HexValue(rtf[i + 3])));
        } else if (ch != '\r' && ch != '\n' && ch != '\\') {
            size_t next = i;
            put(NextChar(rtf, next));
            i = next;
            continue;
        }
        i = t.end;
    }
    // The paragraph mark that closes the document ends the last line; it starts no new one.
    if (!doc.runs.empty() && !doc.runs.back().text.empty() && doc.runs.back().text.back() == U'\n') {
        doc.runs.back().text.pop_back();
        if (doc.runs.back().text.empty())
            doc.runs.pop_back();
    }
    return doc;
}
