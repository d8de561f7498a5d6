// The unit a formula line writes in its last brackets, read as the user typed it and checked against
// the units an engineer writes: products and quotients of SI units with their prefixes and powers.
#include <string>
#include <string_view>

#include "base/textcore.h"
#include "formula_doc/ipra_units.h"

namespace {

bool StartsWith(std::string_view text, std::string_view part)
{
    return text.substr(0, part.size()) == part;
}

// The powers a unit may carry: superscript digits, "^n" or plain digits (cm4).
size_t PowerLength(std::string_view text)
{
    for (const char* power : {"²", "³", "⁴"})
        if (StartsWith(text, power))
            return std::string_view(power).size();
    size_t n = text.size() > 0 && text[0] == '^' ? 1 : 0;
    if (n < text.size() && text[n] == '-')
        ++n;
    const size_t digits = n;
    while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n])))
        ++n;
    return n > digits ? n : 0;
}

// Whether the text is one or more units written together (kNm, N/mm² is split before): each an
// optional prefix, a unit and an optional power.
bool UnitsTogether(std::string_view text)
{
    if (text.empty())
        return true;
    static const char* const kUnits[] = {"min", "rad", "bar", "Pa", "Hz", "°C", "m", "g", "t", "N", "s", "h", "d",
                                         "a", "l", "W", "J", "K", "V", "A", "°"};
    static const char* const kPrefixes[] = {"", "k", "M", "G", "c", "m", "d", "µ", "μ", "n"};
    for (const char* prefix : kPrefixes) {
        if (!StartsWith(text, prefix))
            continue;
        const std::string_view rest = text.substr(std::string_view(prefix).size());
        for (const char* unit : kUnits) {
            if (!StartsWith(rest, unit))
                continue;
            std::string_view after = rest.substr(std::string_view(unit).size());
            after.remove_prefix(PowerLength(after));
            if (UnitsTogether(after))
                return true;
        }
    }
    return false;
}

}  // namespace

std::string UnitNote(const std::string& unit, bool closed)
{
    if (!closed) {
        std::string typed = "[" + unit;
        while (!typed.empty() && typed.back() == ' ')
            typed.pop_back();
        return "Einheit ohne schließende Klammer: „" + typed + "“";
    }
    return IsKnownUnit(unit) ? std::string() : "unbekannte Einheit „" + unit + "“";
}

bool IsKnownUnit(const std::string& unit)
{
    std::string text = unit;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    // Without a dimension, or a count.
    for (const char* plain : {"", "-", "%", "‰", "1", "Stk", "Stück", "St"})
        if (text == plain)
            return true;
    // Factors apart: a product or a quotient, "1/m" too.
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const bool separator = !end && (text[i] == '/' || text[i] == '*' || text[i] == ' ');
        const bool dot = !end && StartsWith(std::string_view(text).substr(i), "·");
        if (!end && !separator && !dot)
            continue;
        const std::string_view factor = std::string_view(text).substr(start, i - start);
        if (factor.empty() && !end)
            return false;
        if (factor != "1" && !UnitsTogether(factor))
            return false;
        start = i + (dot ? std::string_view("·").size() : 1);
        if (dot)
            i += std::string_view("·").size() - 1;
    }
    return true;
}
