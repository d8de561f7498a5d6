#include "base/textcore.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace qor {
namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Windows-1252 bytes 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Above every code point, so that a stray byte never equals a character.
constexpr uint32_t kStrayByte = 0x110000u;

}  // namespace

const char* ReadNumber(const char* first, const char* last, double* value)
{
    double v = 0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc()) {
        *value = v;
        return r.ptr;
    }
    if (r.ec != std::errc::result_out_of_range)
        return first;
    // from_chars leaves the value alone when the number lies beyond a double; strtod knows what it
    // stands for. The C locale keeps a German decimal comma out; the copy ends the text where
    // from_chars did, so strtod reads exactly the same characters.
    const std::string number(first, r.ptr);
    *value = strtod_l(number.c_str(), nullptr, CLocale());
    return r.ptr;
}

bool DecodeUtf8(std::string_view s, size_t& i, uint32_t* cp)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        *cp = c;
        ++i;
        return true;
    }
    const size_t len = c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (len == 0 || i + len > s.size())
        return false;
    uint32_t v = len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < len; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80)
            return false;
        v = (v << 6) | (d & 0x3Fu);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < kMin[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return false;
    *cp = v;
    i += len;
    return true;
}

uint32_t FoldedChar(std::string_view s, size_t& i)
{
    uint32_t cp = 0;
    if (!DecodeUtf8(s, i, &cp))
        return kStrayByte + static_cast<unsigned char>(s[i++]);
    if (cp >= 'A' && cp <= 'Z')
        return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)
        return cp + 0x20;
    return cp;
}

bool EqualsFolded(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (FoldedChar(a, i) != FoldedChar(b, j))
            return false;
    return i == a.size() && j == b.size();
}

namespace {

uint32_t WideFold(uint32_t cp)
{
    if (cp < 0x100 || cp > 0x4FF)
        return cp;
    if (cp == 0x178)
        return 0xFF;
    if ((cp >= 0x100 && cp <= 0x12F) || (cp >= 0x132 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177))
        return cp | 1;
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E))
        return (cp & 1) ? cp + 1 : cp;
    if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2)
        return cp + 0x20;
    if (cp >= 0x410 && cp <= 0x42F)
        return cp + 0x20;
    if (cp >= 0x400 && cp <= 0x40F)
        return cp + 0x50;
    return cp;
}

// Reads the next folded character of s; ß (and the capital ẞ) comes out as two 's'.
struct NameFolder {
    std::string_view s;
    size_t i = 0;
    bool pendingS = false;

    bool AtEnd() const { return !pendingS && i >= s.size(); }
    uint32_t Next()
    {
        if (pendingS) {
            pendingS = false;
            return 's';
        }
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            char c = s[i++];
            return (c >= 'A' && c <= 'Z') ? c + 32 : c;
        }
        uint32_t cp = WideFold(FoldedChar(s, i));
        if (cp == 0xDF || cp == 0x1E9E) {
            pendingS = true;
            return 's';
        }
        return cp;
    }
};

}  // namespace

bool EqualsNameFolded(std::string_view a, std::string_view b)
{
    NameFolder x{a}, y{b};
    while (!x.AtEnd() && !y.AtEnd())
        if (x.Next() != y.Next())
            return false;
    return x.AtEnd() && y.AtEnd();
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t FromCp1252(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0) {
        const char16_t c = kCp1252High[b - 0x80];
        return c ? c : char32_t(0xFFFD);
    }
    return b;
}

unsigned char ToCp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] && kCp1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

std::string Utf8OrCp1252(std::string_view bytes)
{
    size_t i = 0;
    uint32_t cp = 0;
    while (i < bytes.size())
        if (!DecodeUtf8(bytes, i, &cp))
            break;
    if (i == bytes.size())
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char b : bytes)
        AppendUtf8(out, FromCp1252(static_cast<unsigned char>(b)));
    return out;
}

std::string AsciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string TrimBlanks(std::string_view s)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(s.substr(first, s.find_last_not_of(kBlanks) - first + 1));
}

void ReplaceAllText(std::string& s, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    size_t p = s.find(from);
    if (p == std::string::npos)
        return;
    std::string out;
    out.reserve(s.size());
    size_t done = 0;
    for (; p != std::string::npos; p = s.find(from, done)) {
        out.append(s, done, p - done);
        out.append(to);
        done = p + from.size();
    }
    out.append(s, done, std::string::npos);
    s = std::move(out);
}

}  // namespace qor
