// The unit behind a value, read as the user typed it: products and quotients of SI units with their
// prefixes and powers, each factor taken with its power, so that two ways of writing one unit read
// as one.
#include "values/unit_reader.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace {

// A unit read: each unit with its prefix ("kN", "mm") and its power, the powers of the denominator
// negative.
using Factors = std::map<std::string, int, std::less<>>;

bool StartsWith(std::string_view text, std::string_view part)
{
    return text.substr(0, part.size()) == part;
}

// The power a unit carries: superscript digits, "^n" or plain digits (cm4); its length in *length (0
// for none, the power then 1).
int Power(std::string_view text, size_t* length)
{
    static const char* const kSuperscripts[] = {"²", "³", "⁴"};
    for (int i = 0; i < 3; ++i)
        if (StartsWith(text, kSuperscripts[i])) {
            *length = std::string_view(kSuperscripts[i]).size();
            return i + 2;
        }
    size_t n = text.size() > 0 && text[0] == '^' ? 1 : 0;
    const bool negative = n < text.size() && text[n] == '-';
    if (negative)
        ++n;
    const size_t digits = n;
    int power = 0;
    for (; n < text.size() && text[n] >= '0' && text[n] <= '9'; ++n)
        power = std::min(power * 10 + (text[n] - '0'), 1000000);
    *length = n > digits ? n : 0;
    return *length == 0 ? 1 : negative ? -power : power;
}

// Reads one or more units written together (kNm; N/mm² is split before) from text[at] on: each an
// optional prefix, a unit and an optional power, into *factors with the sign of `side`. A prefix is
// tried before the bare unit, so that "mm" is a millimetre and not a square metre. `failed` marks
// the places from which no reading was found, so that a long run of letters is read in linear time.
bool UnitsTogether(std::string_view text, size_t at, int side, Factors* factors, std::vector<char>* failed)
{
    if (at == text.size())
        return true;
    if ((*failed)[at])
        return false;
    static const char* const kUnits[] = {"min", "rad", "bar", "Pa", "Hz", "°C", "m", "g", "t", "N", "s", "h", "d",
                                         "a", "l", "W", "J", "K", "V", "A", "°"};
    static const char* const kPrefixes[] = {"k", "M", "G", "c", "m", "d", "µ", "μ", "n", ""};
    const std::string_view here = text.substr(at);
    for (const char* prefix : kPrefixes) {
        if (!StartsWith(here, prefix))
            continue;
        const std::string_view rest = here.substr(std::string_view(prefix).size());
        for (const char* unit : kUnits) {
            if (!StartsWith(rest, unit))
                continue;
            const std::string_view after = rest.substr(std::string_view(unit).size());
            size_t length = 0;
            const int power = side * Power(after, &length);
            // The micro sign and the Greek mu are one prefix.
            const std::string name = std::string(StartsWith(prefix, "μ") ? "µ" : prefix) + unit;
            (*factors)[name] += power;
            if (UnitsTogether(text, text.size() - after.size() + length, side, factors, failed))
                return true;
            (*factors)[name] -= power;
        }
    }
    (*failed)[at] = 1;
    return false;
}

// Reads a unit into its factors; false for a text that is none. Counts and texts without a
// dimension read as a factor of their own ("Stk", "%", "‰") or as none ("-", "1", nothing).
bool ReadUnit(const std::string& unit, Factors* factors)
{
    std::string text = unit;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    factors->clear();
    if (IsUnitTooLong(text))
        return false;
    for (const char* none : {"", "-", "1"})
        if (text == none)
            return true;
    for (const char* count : {"Stk", "Stück", "St"})
        if (text == count) {
            (*factors)["Stk"] = 1;
            return true;
        }
    for (const char* share : {"%", "‰"})
        if (text == share) {
            (*factors)[share] = 1;
            return true;
        }
    // Factors apart: a product or a quotient, "1/m" too; a '/' divides by the factor behind it.
    size_t start = 0;
    int side = 1;
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const bool separator = !end && (text[i] == '/' || text[i] == '*' || text[i] == ' ');
        const bool dot = !end && StartsWith(std::string_view(text).substr(i), "·");
        if (!end && !separator && !dot)
            continue;
        const std::string_view factor = std::string_view(text).substr(start, i - start);
        if (factor.empty() && !end)
            return false;
        std::vector<char> failed(factor.size() + 1, 0);
        if (factor != "1" && !UnitsTogether(factor, 0, side, factors, &failed))
            return false;
        side = !end && text[i] == '/' ? -1 : 1;
        start = i + (dot ? std::string_view("·").size() : 1);
        if (dot)
            i += std::string_view("·").size() - 1;
    }
    // kNm/m is kN: what cancels is no factor.
    for (auto it = factors->begin(); it != factors->end();)
        it = it->second == 0 ? factors->erase(it) : std::next(it);
    return true;
}

}  // namespace

bool IsUnitTooLong(const std::string& unit)
{
    const size_t from = unit.find_first_not_of(' ');
    if (from == std::string::npos)
        return false;
    const size_t to = unit.find_last_not_of(' ') + 1;
    // Every byte that does not continue a character starts one.
    size_t characters = 0;
    for (size_t i = from; i < to; ++i)
        characters += (static_cast<unsigned char>(unit[i]) & 0xC0) != 0x80 ? 1 : 0;
    return characters > kMaxUnitCharacters;
}

bool IsKnownUnit(const std::string& unit)
{
    Factors factors;
    return ReadUnit(unit, &factors);
}

bool SameUnit(const std::string& a, const std::string& b)
{
    Factors first, second;
    if (ReadUnit(a, &first) && ReadUnit(b, &second))
        return first == second;
    const auto trimmed = [](const std::string& s) {
        const size_t from = s.find_first_not_of(' ');
        return from == std::string::npos ? std::string() : s.substr(from, s.find_last_not_of(' ') + 1 - from);
    };
    return trimmed(a) == trimmed(b);
}
