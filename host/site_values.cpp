#include "host/site_values.h"

#include <cmath>

#include "base/numtext.h"
#include "host/snow_wind_bridge.h"
#include "suite/quanto/quanto_loads.h"

namespace {

constexpr double kTolerance = 0.0005;  // kN/m²: half the last of the three decimals printed

QVDOM_HELEM Child(QVDOM_HELEM parent, const char* name)
{
    return parent ? QVDOM_FindFirstChild(parent, name) : 0;
}

int Int(QVDOM_HELEM e, const char* name, int fallback)
{
    return e ? QVDOM_GetIntWithDefault(e, name, fallback, 1) : fallback;
}

double Double(QVDOM_HELEM e, const char* name, double fallback)
{
    return e ? QVDOM_GetDoubleWithDefault(e, name, fallback, 1) : fallback;
}

// Below the standard's value is on the unsafe side; a higher value is the engineer's choice.
bool BelowStandard(double entered, double standard)
{
    return !(entered >= standard - kTolerance);
}

}  // namespace

bool IsSimplifiedPressure(const SiteInput& in)
{
    // The simplified pressures are the German annex's (and DIN 1055-4's), not the plain Eurocode's.
    if (in.normEC != 0 && in.normNAD == 0)
        return false;
    quanto::SimplifiedPressure simplified;
    return quanto::SimplifiedPressureGermany(in.iWindZone, in.windGelKat, in.height, &simplified) &&
           std::abs(in.q - simplified.qp) <= kTolerance;
}

SiteInput ReadSiteInput(QVDOM_HELEM input)
{
    SiteInput in;
    const QVDOM_HELEM wind = Child(input, "wind");
    const QVDOM_HELEM system = Child(wind, "system");
    const QVDOM_HELEM last = Child(wind, "last");
    in.systemTyp = Int(wind, "systemTyp", in.systemTyp);
    in.normEC = Int(last, "NormEC", in.normEC);
    in.normNAD = Int(last, "NormNAD", in.normNAD);
    in.schneeZone = Int(last, "schneeZone", in.schneeZone);
    in.schneeKlima = Int(last, "schneeKlima", in.schneeKlima);
    in.altitude = Double(system, "schneeGelaendeH", in.altitude);
    in.iWindZone = Int(last, "iWindZone", in.iWindZone);
    in.windGelKat = Int(last, "windGelKat", in.windGelKat);
    in.height = Double(system, "windBauH", in.height);
    in.windCo = Double(last, "windCo", in.windCo);
    in.sk = Double(last, "sk", in.sk);
    in.q = Double(last, "q", in.q);
    return in;
}

std::vector<SiteValueDifference> CompareSiteValues(const SiteInput& in)
{
    std::vector<SiteValueDifference> out;
    const bool snow = in.systemTyp >= 1 && in.systemTyp <= 7;
    const bool wind = in.systemTyp >= 0 && in.systemTyp <= 6;
    if (snow) {
        const auto sk = QuerySchneelastSK(in.schneeZone, in.altitude, in.normEC, in.normNAD, in.schneeKlima);
        if (sk && BelowStandard(in.sk, *sk))
            out.push_back({"Schneelast am Boden s_k", "Schneelastzone, Geländehöhe " + FormatReportNumber(in.altitude, 1) + " m",
                           in.sk, *sk, 4097});
    }
    if (wind) {
        const auto q = QueryWindlastQ(in.iWindZone, in.windGelKat, in.height, in.windCo, in.normEC, in.normNAD);
        if (q && BelowStandard(in.q, *q) && !IsSimplifiedPressure(in))
            out.push_back({"Geschwindigkeitsdruck q", "Windzone, Geländekategorie, Gebäudehöhe " +
                                                         FormatReportNumber(in.height, 2) + " m",
                           in.q, *q, 4096});
    }
    return out;
}

std::string SiteValueMessage(const SiteValueDifference& d)
{
    return d.label + ": eingegeben " + FormatReportNumber(d.entered, 3) + " kN/m², nach Norm " +
           FormatReportNumber(d.standard, 3) + " kN/m² (" + d.basis +
           "); der eingegebene Wert liegt darunter, gerechnet wird mit ihm.";
}
