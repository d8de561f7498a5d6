#include "suite/pevacalc/core/calc_common.h"

#include <cmath>

#include "base/numtext.h"
#include "suite/quanto/load_standard.h"

namespace pevacalc {

Standard StandardFromFlags(int normEC, int normNAD)
{
    if (quanto::LoadStandardOf(normEC) == quanto::LoadStandard::Din1055)
        return Standard::Din1055;
    // Only the flag 1 is the German annex, as the wind library and the dialog read it.
    return quanto::NationalAnnexOf(normNAD) == quanto::NationalAnnex::Germany ? Standard::EnGermanAnnex
                                                                                : Standard::EnRecommended;
}

// The messages are German sentences, printed in the German output: their numbers as the output
// writes its own.
std::string Num(double value, int decimals) { return FormatReportNumber(value, decimals); }

std::string Int(int value) { return IntToString(value, 10); }

std::string RequireFinite(double value, const std::string& what)
{
    if (std::isfinite(value))
        return {};
    return "Für " + what + " ist kein gültiger Zahlenwert angegeben.";
}

std::string RequirePositive(double value, const std::string& what)
{
    std::string m = RequireFinite(value, what);
    if (!m.empty())
        return m;
    if (value > 0.0)
        return {};
    return "Für " + what + " ist ein Wert größer als 0 erforderlich (angegeben: " + Num(value) + ").";
}

std::string RequireNonNegative(double value, const std::string& what)
{
    std::string m = RequireFinite(value, what);
    if (!m.empty())
        return m;
    if (value >= 0.0)
        return {};
    return "Für " + what + " ist ein negativer Wert nicht zulässig (angegeben: " + Num(value) + ").";
}

std::string RequireRange(double value, double low, double high, const std::string& what,
                         const std::string& unit)
{
    std::string m = RequireFinite(value, what);
    if (!m.empty())
        return m;
    if (value >= low && value <= high)
        return {};
    return "Der Wert für " + what + " (" + Num(value) + unit + ") liegt außerhalb des zulässigen Bereichs von " +
           Num(low) + unit + " bis " + Num(high) + unit + ".";
}

double ReductionFactor(double factor, const std::string& what, std::string* message)
{
    std::string m = RequireFinite(factor, what);
    if (m.empty() && (factor < 0.0 || factor > 1.0))
        m = "Der " + what + " muss zwischen 0 und 1 liegen (angegeben: " + Num(factor) + ").";
    if (!m.empty()) {
        if (message != nullptr)
            *message = m;
        return 1.0;
    }
    return factor == 0.0 ? 1.0 : factor;
}

double Lerp(double x, double x0, double x1, double y0, double y1)
{
    if (x1 == x0)
        return y0;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

}  // namespace pevacalc
