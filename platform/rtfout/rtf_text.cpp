#include "platform/rtfout/rtf_text.h"

#include "base/textcore.h"
#include "platform/rtfout/rtf_scan.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rtfout {

namespace {

using scan::ControlWord;
using scan::HexValue;
using scan::IsLetter;
using scan::ReadControlWord;

using qor::FromCp1252;

// Length of a valid UTF-8 sequence at `p`, 0 when it is not one; sets `out`.
size_t DecodeOne(std::string_view s, size_t p, char32_t& out)
{
    const auto b0 = static_cast<unsigned char>(s[p]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t len;
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (p + len > s.size())
        return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[p + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    out = c;
    return len;
}

char32_t NextChar(std::string_view s, size_t& p)
{
    char32_t c = 0;
    const size_t len = DecodeOne(s, p, c);
    if (len == 0) {
        c = FromCp1252(static_cast<unsigned char>(s[p]));
        ++p;
    } else {
        p += len;
    }
    return c;
}

// Beyond this many fallback characters a character is written in a group of its own under \uc1, so
// that a text does not grow with a \ucN a page sets high.
constexpr int kMostFallbacks = 4;

// `\uN` with the `uc` fallback characters a reader skips behind it: the Windows-1252 byte, then
// '?'; without any, a blank ends the word.
void AppendUnicodeUnit(std::string& out, unsigned unit, unsigned char fallback, int uc)
{
    const int n = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
    out += "\\u";
    out += std::to_string(n);
    if (uc <= 0) {
        out += ' ';
        return;
    }
    if (fallback >= 0x80) {
        static const char* hex = "0123456789abcdef";
        out += "\\'";
        out += hex[fallback >> 4];
        out += hex[fallback & 15];
    } else if (fallback >= 0x20 && fallback != '\\' && fallback != '{' && fallback != '}') {
        out += static_cast<char>(fallback);
    } else {
        out += '?';
    }
    out.append(static_cast<size_t>(uc - 1), '?');
}

void AppendChar(std::string& out, char32_t c, int uc)
{
    if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c == '\t') {
        out += "\\tab ";
    } else if (c == '\n') {
        out += "\\line ";
    } else if (c < 0x20 || c == 0x7F) {
        // Other control characters have no meaning in a printed text.
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (uc > kMostFallbacks) {
        // More fallbacks than any code page has bytes for a character: a group of its own with one.
        out += "{\\uc1 ";
        AppendChar(out, c, 1);
        out += '}';
    } else if (c <= 0xFFFF) {
        AppendUnicodeUnit(out, c, ToCp1252(c), uc);
    } else {
        const char32_t v = c - 0x10000;
        AppendUnicodeUnit(out, 0xD800 + (v >> 10), '?', uc);
        AppendUnicodeUnit(out, 0xDC00 + (v & 0x3FF), '?', uc);
    }
}

// Destinations of a document header: they belong to the document the fragment came from. A
// fragment's own page heads would replace the document's from where it stands on.
bool IsHeaderDestination(std::string_view word)
{
    return scan::IsHeaderGroupWord(word) || scan::IsPageHeadWord(word);
}

// The page numbering and page setup of a complete document: the fragment continues the document's
// section, so its pages go on with the document's numbers and page heads.
bool IsSectionWord(std::string_view word)
{
    static constexpr std::string_view kSection[] = {"sectd", "pgnrestart", "pgnstarts", "pgnstart", "pgncont",
                                                    "titlepg", "paperw", "paperh", "margl", "margr",
                                                    "margt", "margb"};
    for (std::string_view w : kSection)
        if (word == w)
            return true;
    return false;
}

// Position behind the group that opens at `p` (or the end of the text when it never closes).
size_t SkipGroup(std::string_view s, size_t p)
{
    const size_t end = scan::GroupEnd(s, p);
    return end == std::string_view::npos ? s.size() : end;
}

}  // namespace

unsigned char ToCp1252(char32_t c)
{
    return qor::ToCp1252(c);
}

std::vector<char32_t> DecodeText(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (size_t p = 0; p < text.size();)
        out.push_back(NextChar(text, p));
    return out;
}

std::string EscapeText(std::string_view text, int uc)
{
    uc = std::clamp(uc, 0, kMaxUnicodeSkip);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (size_t p = 0; p < text.size();) {
        char32_t c = NextChar(text, p);
        if (c == '\r') {
            if (p < text.size() && text[p] == '\n')
                ++p;
            c = '\n';
        }
        AppendChar(out, c, uc);
    }
    return out;
}

FormattedText::FormattedText(std::string text, CharFormat format, Align alignment) : align(alignment)
{
    spans.push_back({format, std::move(text)});
}

FormattedText& FormattedText::Add(std::string text, CharFormat format)
{
    spans.push_back({format, std::move(text)});
    return *this;
}

std::string FormattedText::PlainText() const
{
    std::string out;
    for (const Span& s : spans)
        out += s.text;
    return out;
}

FormattedText ParseSimpleRtf(std::string_view rtf)
{
    FormattedText out;
    CharFormat format;
    std::string run;
    auto flush = [&] {
        if (!run.empty())
            out.Add(std::move(run), format);
        run.clear();
    };
    auto append = [&](char32_t c) {
        qor::AppendUtf8(run, c);
    };
    for (size_t p = 0; p < rtf.size();) {
        const char c = rtf[p];
        if (c == '\\' && p + 1 < rtf.size()) {
            const char n = rtf[p + 1];
            if (IsLetter(n)) {
                const ControlWord cw = ReadControlWord(rtf, p);
                p = cw.end;
                const bool on = !cw.hasParam || cw.param != 0;
                if (cw.word == "b" || cw.word == "i" || cw.word == "ul" || cw.word == "ulnone") {
                    flush();
                    if (cw.word == "b")
                        format.bold = on;
                    else if (cw.word == "i")
                        format.italic = on;
                    else
                        format.underline = cw.word == "ul" && on;
                } else if (cw.word == "u" && cw.hasParam) {
                    long long v = cw.param < 0 ? cw.param + 65536 : cw.param;
                    if (v > 0 && v < 0x10000 && !(v >= 0xD800 && v <= 0xDFFF))
                        append(static_cast<char32_t>(v));
                    if (p < rtf.size() && rtf[p] != '\\' && rtf[p] != '{' && rtf[p] != '}')
                        ++p;  // the fallback character
                }
                continue;
            }
            if (n == '\'' && p + 3 < rtf.size() && HexValue(rtf[p + 2]) >= 0 && HexValue(rtf[p + 3]) >= 0) {
                append(FromCp1252(static_cast<unsigned char>(HexValue(rtf[p + 2]) * 16 + HexValue(rtf[p + 3]))));
                p += 4;
                continue;
            }
            if (n == '\\' || n == '{' || n == '}')
                run += n;
            p += 2;
            continue;
        }
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n') {
            ++p;
            continue;
        }
        append(NextChar(rtf, p));
    }
    flush();
    return out;
}

std::string SanitizeFragment(std::string_view s)
{
    std::string out = "{";
    int depth = 0;
    // The \uc in force, for the raw characters escaped; each open group's below it.
    std::vector<int> skips{1};
    size_t p = 0;
    while (p < s.size()) {
        const char c = s[p];
        if (c == '\\') {
            if (p + 1 >= s.size()) {
                ++p;
                continue;
            }
            const char n = s[p + 1];
            if (IsLetter(n)) {
                const ControlWord cw = ReadControlWord(s, p);
                if (cw.word == "rtf" || IsSectionWord(cw.word)) {
                    p = cw.end;
                    // The word before it must not run into what follows.
                    if (scan::NeedsDelimiter(out, s.substr(p)))
                        out += ' ';
                    continue;
                }
                if (cw.word == "sect") {  // its break stays, the section it would open does not
                    out += "\\page ";
                    p = cw.end;
                    continue;
                }
                if (cw.word == "bin") {
                    // Raw binary data: kept as hexadecimal text, which the readers take in its place.
                    const size_t count = cw.hasParam && cw.param > 0
                                             ? static_cast<size_t>(std::min<long long>(cw.param, s.size() - cw.end))
                                             : 0;
                    static const char* hex = "0123456789abcdef";
                    for (size_t i = 0; i < count; ++i) {
                        const auto b = static_cast<unsigned char>(s[cw.end + i]);
                        out += hex[b >> 4];
                        out += hex[b & 15];
                    }
                    p = cw.end + count;
                    continue;
                }
                if (cw.word == "uc" && cw.hasParam)
                    skips.back() = static_cast<int>(std::clamp<long long>(cw.param, 0, kMaxUnicodeSkip));
                out.append(s.substr(p, cw.end - p));
                p = cw.end;
                if (cw.word == "u" && p < s.size() && static_cast<unsigned char>(s[p]) >= 0x80) {
                    // A raw character as the fallback of \u: one plain character keeps the count.
                    NextChar(s, p);
                    out += '?';
                }
                continue;
            }
            if (n == '\'') {
                if (p + 3 < s.size() && HexValue(s[p + 2]) >= 0 && HexValue(s[p + 3]) >= 0) {
                    out.append(s.substr(p, 4));
                    p += 4;
                } else {
                    p += 2;
                }
                continue;
            }
            if (static_cast<unsigned char>(n) >= 0x80 || n == '\0') {
                ++p;  // a backslash before a raw byte escapes nothing RTF knows
                continue;
            }
            out += '\\';
            out += n;
            p += 2;
            continue;
        }
        if (c == '{') {
            if (IsHeaderDestination(scan::GroupWord(s, p))) {
                p = SkipGroup(s, p);
                continue;
            }
            ++depth;
            skips.push_back(skips.back());
            out += '{';
            ++p;
            continue;
        }
        if (c == '}') {
            if (depth > 0) {
                --depth;
                skips.pop_back();
                out += '}';
            }
            ++p;
            continue;
        }
        if (c == '\0') {
            ++p;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            char32_t ch = NextChar(s, p);
            AppendChar(out, ch, skips.back());
            continue;
        }
        out += c;
        ++p;
    }
    out.append(static_cast<size_t>(depth), '}');
    out += '}';
    return out;
}

}  // namespace rtfout
