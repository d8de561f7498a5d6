// Number literals and the quoting of formula text in messages.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "values/formula_parts.h"
#include "values/formula_program.h"

namespace formula {

bool ParseDecimal(std::string_view text, double* out, bool* overflow)
{
    *overflow = false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    double v = 0;
    const auto res = std::from_chars(first, last, v);
    if (res.ptr != last || first == last)
        return false;
    if (res.ec == std::errc()) {
        *out = v;
        return true;
    }
    if (res.ec != std::errc::result_out_of_range)
        return false;
    // Out of range: the position of the first significant digit relative to the point, plus the
    // exponent, tells a number too large from one too small.
    const char* p = first;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    long long magnitude = 0;
    bool seenPoint = false, significant = false;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            seenPoint = true;
            continue;
        }
        if (!significant && *p == '0') {
            if (seenPoint)
                --magnitude;
            continue;
        }
        if (!significant) {
            significant = true;
            if (seenPoint) {
                --magnitude;
                break;
            }
        }
        if (!seenPoint)
            ++magnitude;
    }
    while (p != last && *p != 'e' && *p != 'E')
        ++p;
    long long exponent = 0;
    if (p != last) {
        ++p;
        bool negExp = false;
        if (p != last && (*p == '+' || *p == '-'))
            negExp = *p++ == '-';
        for (; p != last; ++p)
            exponent = std::min<long long>(exponent * 10 + (*p - '0'), 1000000000);
        if (negExp)
            exponent = -exponent;
    }
    if (magnitude + exponent > 0) {
        *overflow = true;
        *out = negative ? -HUGE_VAL : HUGE_VAL;
    } else {
        *out = negative ? -0.0 : 0.0;
    }
    return true;
}

bool ConvertLiteral(std::string_view literal, double* out)
{
    bool overflow = false;
    return ParseDecimal(literal, out, &overflow) && !overflow;
}

std::string Utf8CharAt(std::string_view text, size_t pos)
{
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned c = byte(pos);
    size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c < 0x80)
        len = 1;
    else if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    }
    bool valid = len > 0 && pos + len <= text.size();
    for (size_t i = 1; valid && i < len; ++i) {
        const unsigned b = byte(pos + i);
        valid = i == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
    }
    if (!valid)
        return "\xEF\xBF\xBD";
    return std::string(text.substr(pos, len));
}

// A message quotes at most this many characters of the formula's text: a pasted column of digits or
// a long tail must not swamp the message list.
constexpr size_t kMaxQuoted = 60;

std::string Quoted(std::string_view text)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars == kMaxQuoted)
            return std::string(text.substr(0, i)) + "...";
        ++chars;
    }
    return std::string(text);
}

}  // namespace formula
