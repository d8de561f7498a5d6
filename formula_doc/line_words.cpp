// How a failed formula line is told: its characters named so that the user finds them, and its names
// as written.
#include "formula_doc/line_words.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "base/textcore.h"
#include "formula_doc/page_text.h"
#include "platform/rtfout/rtf_scan.h"

namespace linewords {

namespace {

// Characters shown as nothing, or as a blank that is no blank of the formula.
bool Invisible(uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x1680 ||
           c == 0x180E || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

std::string CodePoint(uint32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The identifiers of a text: runs of letters, digits, "_" and characters beyond ASCII.
std::vector<std::pair<size_t, size_t>> Words(const std::string& text)
{
    const auto part = [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z');
    };
    std::vector<std::pair<size_t, size_t>> words;
    for (size_t i = 0; i < text.size();) {
        if (!part(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && part(text[j]))
            ++j;
        words.emplace_back(i, j - i);
        i = j;
    }
    return words;
}

const char* KindWords(unsigned kind)
{
    switch (kind) {
    case pagetext::kRaised:
        return "hochgestelltes";
    case pagetext::kLowered:
        return "tiefgestelltes";
    case pagetext::kHidden:
        return "verborgener Text";
    case pagetext::kField:
        return "Feld";
    default:
        return "gelöschter Text";
    }
}

// What the page's reader reads as U+FFFD when it can make no character of the source: the name of
// what the source holds, or empty for a U+FFFD the page itself holds.
std::string Undecodable(std::string_view source)
{
    const rtfout::scan::Token t = source.empty() ? rtfout::scan::Token{} : rtfout::scan::TokenAt(source, 0);
    if (rtfout::scan::IsWord(t, "u")) {
        // \uN with a signed 16-bit N and its fallback.
        if (!t.word.hasParam)
            return {};
        long long n = t.word.param;
        if (n < 0)
            n += 65536;
        if (n < 0xD800 || n > 0xDFFF)
            return {};
        return CodePoint(static_cast<uint32_t>(n)) + " (halbes Zeichen: die andere Hälfte des Paars fehlt)";
    }
    int byte = -1;
    if (source.size() == 4 && source.compare(0, 2, "\\'") == 0) {
        if (qor::HexValue(source[2]) >= 0 && qor::HexValue(source[3]) >= 0)
            byte = qor::HexValue(source[2]) * 16 + qor::HexValue(source[3]);
    } else if (source.size() == 1) {
        byte = static_cast<unsigned char>(source[0]);
    }
    if (byte < 0x80)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte & 0xFF));
    return std::string(text) + " (ein Byte, das in seiner Codepage allein kein Zeichen ist)";
}

// The name of the character at byte `at` of the line's plain text that the reader could make
// nothing of, from its source; empty for any other.
std::string UndecodableAt(const CiPRARichEditCtrl::CFormula& f, size_t at)
{
    static const std::string kReplacement = "\xEF\xBF\xBD";
    if (at >= f.plain.size() || f.plain.compare(at, kReplacement.size(), kReplacement) != 0 ||
        f.plainBegin.size() != f.plain.size() || f.plainEnd.size() != f.plain.size())
        return {};
    const long from = static_cast<long>(f.plainBegin[at]) - f.start, to = static_cast<long>(f.plainEnd[at]) - f.start;
    if (from < 0 || to < from || static_cast<size_t>(to) > f.rtf.size())
        return {};
    return Undecodable(std::string_view(f.rtf).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

}  // namespace

std::string NamedAt(const CiPRARichEditCtrl::CFormula& f, size_t at)
{
    if (at >= f.plain.size())
        return Named(std::string());
    const std::string name = UndecodableAt(f, at);
    if (!name.empty())
        return name;
    size_t end = at + 1;
    while (end < f.plain.size() && (static_cast<unsigned char>(f.plain[end]) & 0xC0) == 0x80)
        ++end;
    return Named(f.plain.substr(at, end - at));
}

std::string Named(const std::string& character)
{
    size_t at = 0;
    uint32_t code = 0;
    if (qor::DecodeUtf8(character, at, &code) && Invisible(code))
        return CodePoint(code) + " (unsichtbar)";
    return "„" + character + "“";
}

std::string Quoted(const std::string& text)
{
    return Quoted(text, CiPRARichEditCtrl::CFormula{}, 0);
}

std::string Quoted(const std::string& text, const CiPRARichEditCtrl::CFormula& f, size_t at)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        const size_t from = i;
        if (!qor::DecodeUtf8(text, i, &code)) {
            out += text[i++];
            continue;
        }
        const std::string undecodable = code == 0xFFFD ? UndecodableAt(f, at + from) : std::string();
        if (!undecodable.empty())
            out += "<" + undecodable.substr(0, undecodable.find(' ')) + ">";
        else
            out += Invisible(code) ? "<" + CodePoint(code) + ">" : text.substr(from, i - from);
    }
    return "„" + out + "“";
}

bool IsDash(const std::string& c)
{
    return c == "−" || c == "–" || c == "—" || c == "‐" || c == "‑" || c == "‒";
}

std::string Hint(const std::string& c)
{
    if (c == "·" || c == "⋅" || c == "×" || c == "∙")
        return " (Multiplikation: *)";
    return IsDash(c) ? " (Minus: -)" : std::string();
}

std::string WhyShownOtherwise(const CiPRARichEditCtrl::CFormula& f)
{
    const std::string& p = f.plain;
    const size_t first = p.find('='), last = p.rfind('=');
    const bool named = f.GivesName();
    const bool result =
        f.kind == CiPRARichEditCtrl::Kind::ExpressionResult || f.kind == CiPRARichEditCtrl::Kind::NameExpressionResult;
    if (f.kind == CiPRARichEditCtrl::Kind::Number ||
        (f.kind == CiPRARichEditCtrl::Kind::NoFormula && f.unreadable.empty()))
        return {};
    // Whether the character at `at` continues a name of the expression: it follows a letter, a
    // digit or "_" of a word that begins with a letter or "_".
    const auto continuesName = [&p](size_t at) {
        const auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        if (!part(p[at]))
            return false;
        size_t b = at;
        while (b > 0 && part(p[b - 1]))
            --b;
        return b < at && !std::isdigit(static_cast<unsigned char>(p[b]));
    };
    for (const auto& run : f.unusual) {
        const bool raised = run.kind == pagetext::kRaised || run.kind == pagetext::kLowered;
        // Each character by where it stands: a blank reads as one however shown, an "=" divides the
        // line however shown, the written result is the old number the run replaces, an index or a
        // power in a name reads as the letters it shows, and so does an index (γ with a subscript
        // M) wherever the name stands: in the expression as in front of the "=".
        // A field's result counts where the run writes the line's result: a word processor writes
        // it anew. In front of the result it reads as shown, as every text does.
        const auto counts = [&](size_t at) {
            const bool inName = named && at < first;
            const bool index = run.kind == pagetext::kLowered && continuesName(at);
            if (run.kind == pagetext::kField)
                return p[at] != ' ' && result && at > last;
            return p[at] != ' ' && p[at] != '=' && !(result && at > last) && !(inName && raised) && !index;
        };
        size_t at = run.at;
        while (at < run.at + run.length && !counts(at))
            ++at;
        if (at == run.at + run.length)
            continue;
        std::string text = p.substr(run.at, run.length);
        text = text.substr(text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        const char* where = f.kind == CiPRARichEditCtrl::Kind::NoFormula ? "in der Formel"
                            : named && at < first                        ? "im Namen"
                            : result && at > last                        ? "im Ergebnis"
                                                                         : "im Ausdruck";
        return std::string(KindWords(run.kind)) + " " + Quoted(text) + " " + where +
               (raised                            ? " (eine Potenz wird mit ^ geschrieben: a^2)"
                : run.kind == pagetext::kField ? " (ein Textprogramm rechnet ein Feld selbst neu)"
                                                : "");
    }
    return {};
}

const std::string& Shown(const CiPRARichEditCtrl::CFormula& f)
{
    return f.shown.empty() ? f.plain : f.shown;
}

std::string AsWritten(const std::string& message, const CiPRARichEditCtrl::CFormula& f)
{
    if (f.shown.empty())
        return message;
    const auto plainWords = Words(f.plain), shownWords = Words(f.shown);
    if (plainWords.size() != shownWords.size())
        return message;
    std::map<std::string, std::string> written;
    for (size_t k = 0; k < plainWords.size(); ++k) {
        const std::string plain = f.plain.substr(plainWords[k].first, plainWords[k].second);
        const std::string shown = f.shown.substr(shownWords[k].first, shownWords[k].second);
        if (plain != shown)
            written.emplace(plain, shown);
    }
    std::string out;
    size_t done = 0;
    for (const auto& [at, length] : Words(message)) {
        const auto it = written.find(message.substr(at, length));
        if (it == written.end())
            continue;
        out.append(message, done, at - done);
        out += it->second;
        done = at + length;
    }
    return out + message.substr(done);
}

}  // namespace linewords
