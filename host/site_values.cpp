#include "host/site_values.h"

#include <cmath>

#include "base/numtext.h"
#include "base/units.h"
#include "host/position_codes.h"
#include "host/snow_wind_bridge.h"
#include "suite/quanto/load_standard.h"
#include "suite/quanto/quanto_loads.h"
#include "suite/quanto/terrain_categories.h"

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

std::string Text(QVDOM_HELEM e, const char* name)
{
    const char* s = e ? QVDOM_GetString(e, name) : nullptr;
    return s ? s : "";
}

// Below the standard's value is on the unsafe side; a higher value is the engineer's choice.
bool BelowStandard(double entered, double standard)
{
    return !(entered >= standard - kTolerance);
}


std::string Metres(double altitude) { return MetresText(std::max(altitude, 0.0), 0); }

// The German North Sea islands by district and municipality, as the zone lists name them (the
// islands' own municipalities, Helgoland and the Halligen included).
struct Island
{
    const char* district;
    const char* municipality;
};
constexpr Island kNorthSeaIslands[] = {
    {"Pinneberg", "Helgoland"},
    {"Leer", "Borkum"},
    {"Aurich", "Juist"},
    {"Aurich", "Norderney"},
    {"Aurich", "Baltrum"},
    {"Wittmund", "Langeoog"},
    {"Wittmund", "Spiekeroog"},
    {"Friesland", "Wangerooge"},
    {"Nordfriesland", "Sylt"},
    {"Nordfriesland", "List"},
    {"Nordfriesland", "Kampen (Sylt)"},
    {"Nordfriesland", "Wenningstedt-Braderup (Sylt)"},
    {"Nordfriesland", "Hörnum (Sylt)"},
    {"Nordfriesland", "Nebel"},
    {"Nordfriesland", "Norddorf auf Amrum"},
    {"Nordfriesland", "Wittdün auf Amrum"},
    {"Nordfriesland", "Wyk auf Föhr"},
    {"Nordfriesland", "Alkersum"},
    {"Nordfriesland", "Borgsum"},
    {"Nordfriesland", "Dunsum"},
    {"Nordfriesland", "Midlum"},
    {"Nordfriesland", "Nieblum"},
    {"Nordfriesland", "Oevenum"},
    {"Nordfriesland", "Oldsum"},
    {"Nordfriesland", "Süderende"},
    {"Nordfriesland", "Utersum"},
    {"Nordfriesland", "Witsum"},
    {"Nordfriesland", "Wrixum"},
    {"Nordfriesland", "Pellworm"},
    {"Nordfriesland", "Hooge"},
    {"Nordfriesland", "Langeneß"},
    {"Nordfriesland", "Gröde"},
};

// A district is matched with or without its "Landkreis "/"Kreis " prefix, as the texts were stored
// by different versions of the lookup.
bool SameDistrict(std::string stored, const std::string& listed)
{
    for (const char* prefix : {"Landkreis ", "Kreis "})
        if (stored.rfind(prefix, 0) == 0)
            stored.erase(0, std::string(prefix).size());
    return EqualsNoCase(stored, listed);
}

}  // namespace

bool SiteCarriesSnow(const SiteInput& in) { return CarriesSnow(in.systemTyp); }
bool SiteCarriesWind(const SiteInput& in) { return CarriesWind(in.systemTyp); }

std::string SnowZoneText(int zone)
{
    static const char* const texts[] = {"Schneezone 1", "Schneezone 1a", "Schneezone 2", "Schneezone 2a", "Schneezone 3"};
    return zone >= 0 && zone < kSnowZoneCount ? texts[zone] : "-";
}

std::string WindZoneText(int zone)
{
    static const char* const texts[] = {"Windzone 1", "Windzone 2", "Windzone 3", "Windzone 4"};
    return zone >= 0 && zone < kWindZoneCount ? texts[zone] : "-";
}

bool IsGermanProcedure(int normEC, int normNAD)
{
    using quanto::LoadStandard;
    const LoadStandard standard = quanto::LoadStandardOf(normEC);
    return standard == LoadStandard::Din1055 ||
           (standard == LoadStandard::DinEn1991 && quanto::NationalAnnexOf(normNAD) == quanto::NationalAnnex::Germany);
}

double WindAltitudeFactor(int normEC, int normNAD, double altitude)
{
    return IsGermanProcedure(normEC, normNAD) ? quanto::AltitudeFactorGermany(altitude) : 1.0;
}

bool IsSimplifiedPressure(const SiteInput& in)
{
    // The simplified pressures are the German annex's (and DIN 1055-4's), not the plain Eurocode's.
    if (!IsGermanProcedure(in.normEC, in.normNAD))
        return false;
    quanto::SimplifiedPressure simplified;
    return quanto::SimplifiedPressureGermany(in.iWindZone, in.windGelKat, in.height, &simplified) &&
           std::abs(in.q - simplified.qp * WindAltitudeFactor(in.normEC, in.normNAD, in.altitude)) <= kTolerance;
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
    in.district = Text(last, "txtlandkreis");
    in.municipality = Text(last, "txtgemeinde");
    return in;
}

std::optional<double> StandardSnowLoad(const SiteInput& in)
{
    return QuerySchneelastSK(in.schneeZone, in.altitude, in.normEC, in.normNAD, in.schneeKlima);
}

std::optional<double> StandardGustPressure(const SiteInput& in)
{
    const auto q = QueryWindlastQ(in.iWindZone, in.windGelKat, in.height, in.windCo, in.normEC, in.normNAD);
    if (!q)
        return std::nullopt;
    return *q * WindAltitudeFactor(in.normEC, in.normNAD, in.altitude);
}

std::vector<SiteValueDifference> CompareSiteValues(const SiteInput& in)
{
    return CompareSiteValues(in, SiteCarriesSnow(in) ? StandardSnowLoad(in) : std::nullopt,
                             SiteCarriesWind(in) ? QueryWindlastQ(in.iWindZone, in.windGelKat, in.height, in.windCo,
                                                              in.normEC, in.normNAD)
                                             : std::nullopt);
}

std::vector<SiteValueDifference> CompareSiteValues(const SiteInput& in, std::optional<double> sk,
                                                   std::optional<double> qLibrary)
{
    std::vector<SiteValueDifference> out;
    if (SiteCarriesSnow(in)) {
        if (sk && BelowStandard(in.sk, *sk)) {
            const std::string zone = IsGermanProcedure(in.normEC, in.normNAD)
                                         ? SnowZoneText(in.schneeZone)
                                         : "Zone " + std::to_string(in.schneeZone + 1) + " der Klimaregion";
            out.push_back({"Schneelast am Boden s_k", zone + ", Geländehöhe A = " + Metres(in.altitude), in.sk, *sk,
                           kInputItemSnow});
        }
    }
    if (SiteCarriesWind(in)) {
        // The simplified pressure of the German annex is the standard's value as well.
        const double factor = WindAltitudeFactor(in.normEC, in.normNAD, in.altitude);
        std::optional<double> q;
        if (qLibrary)
            q = *qLibrary * factor;
        quanto::SimplifiedPressure simplified;
        const bool simplifiedAllowed = IsGermanProcedure(in.normEC, in.normNAD) &&
                                       quanto::SimplifiedPressureGermany(in.iWindZone, in.windGelKat, in.height, &simplified);
        const bool aboveSimplified = simplifiedAllowed && !BelowStandard(in.q, simplified.qp * factor);
        if (q && BelowStandard(in.q, *q) && !aboveSimplified) {
            const quanto::TerrainCode* terrain =
                quanto::FindTerrainCode(quanto::TerrainFamilyOf(in.normEC, in.normNAD), in.windGelKat);
            std::string basis = WindZoneText(in.iWindZone) + ", " + (terrain ? terrain->label : "Geländekategorie ?") +
                                ", Gebäudehöhe h = " + FormatReportNumber(in.height, 2) + " m, Geländehöhe H_s = " +
                                Metres(in.altitude);
            if (factor != 1.0)
                basis += ", Faktor 0,2 + H_s/1000 = " + FormatReportNumber(factor, 3);
            out.push_back({"Geschwindigkeitsdruck q", basis, in.q, *q, kInputItemGust});
        }
    }
    return out;
}

std::string SiteValueMessage(const SiteValueDifference& d)
{
    return d.label + ": eingegeben " + FormatReportNumber(d.entered, 3) + " kN/m², nach Norm " +
           FormatReportNumber(d.standard, 3) + " kN/m² (" + d.basis +
           "). Der eingegebene Wert liegt unter dem der Norm, auf der unsicheren Seite: die Position wird nicht "
           "gerechnet. Bitte in der Lasteingabe den Wert der Norm übernehmen oder den Standort prüfen.";
}

std::string SiteValueOffer(const SiteValueDifference& d)
{
    return d.label + ": eingegeben " + FormatReportNumber(d.entered, 3) + " kN/m², nach Norm " +
           FormatReportNumber(d.standard, 3) + " kN/m² (" + d.basis +
           "). Der eingegebene Wert liegt unter dem der Norm; mit ihm wird die Position nicht gerechnet. "
           "Den Wert der Norm übernehmen?";
}

bool IsNorthSeaIslandsTerrain(int windGelKat)
{
    const quanto::TerrainCode* t = quanto::FindTerrainCode(quanto::TerrainFamily::Din1055, windGelKat);
    return t && t->category == quanto::TerrainCategory::NorthSeaIslands;
}

std::string NorthSeaIslandsClause(int normEC)
{
    return quanto::LoadStandardOf(normEC) == quanto::LoadStandard::DinEn1991 ? "DIN EN 1991-1-4/NA, NA.B.3.3"
                                                                             : "DIN 1055-4:2005, Anhang B";
}

bool IsNorthSeaIsland(const std::string& district, const std::string& municipality)
{
    for (const Island& i : kNorthSeaIslands)
        if (EqualsNoCase(municipality, i.municipality) && (district.empty() || SameDistrict(district, i.district)))
            return true;
    return false;
}

std::string AltitudeRuleClause(int normEC)
{
    // The rule stands with the wind-zone map; which paragraph there holds it is not confirmed.
    return quanto::LoadStandardOf(normEC) == quanto::LoadStandard::DinEn1991 ? "DIN EN 1991-1-4/NA, Anhang NA.A"
                                                                             : "DIN 1055-4:2005, Anhang A";
}

bool IsHighSite(const SiteInput& in)
{
    return SiteCarriesWind(in) && IsGermanProcedure(in.normEC, in.normNAD) && in.altitude > quanto::kAltitudeSpecialAbove;
}

std::string HighSiteText(const SiteInput& in)
{
    return "Der Standort liegt " + Metres(in.altitude) +
           " über NN, höher als 1100 m: dort verlangt die Norm besondere Überlegungen zum Geschwindigkeitsdruck (" +
           AltitudeRuleClause(in.normEC) + "); der Faktor 0,2 + H_s/1000 = " +
           FormatReportNumber(WindAltitudeFactor(in.normEC, in.normNAD, in.altitude), 3) +
           " deckt ihn nicht ab. Bitte q gesondert ermitteln (z. B. nach einem Gutachten) und in der Lasteingabe "
           "eingeben.";
}

std::vector<std::string> SiteWarnings(const SiteInput& in, bool highSiteTold)
{
    std::vector<std::string> out;
    if (!SiteCarriesWind(in))
        return out;
    if (IsHighSite(in) && !highSiteTold)
        out.push_back(HighSiteText(in));
    // The islands' values belong to the German procedure; the zone lookup chooses them for an island.
    if (IsGermanProcedure(in.normEC, in.normNAD) && IsNorthSeaIsland(in.district, in.municipality) &&
        !IsNorthSeaIslandsTerrain(in.windGelKat))
        out.push_back("Der Standort " + in.municipality + " liegt auf einer Nordseeinsel: dort gelten die Werte der "
                      "Nordseeinseln (" + NorthSeaIslandsClause(in.normEC) + "), nicht die der gewählten "
                      "Geländekategorie. Bitte in der Lasteingabe die Geländekategorie „Nordseeinseln“ wählen.");
    // The other way round: a site moved from an island to the mainland keeps the islands' category
    // until the user chooses the site's own.
    if (IsNorthSeaIslandsTerrain(in.windGelKat) && !in.municipality.empty() &&
        !IsNorthSeaIsland(in.district, in.municipality))
        out.push_back("Der Standort " + in.municipality + " liegt nicht auf einer Nordseeinsel: die Geländekategorie "
                      "„Nordseeinseln“ gilt dort nicht. Bitte in der Lasteingabe die Geländekategorie des Standorts "
                      "wählen.");
    return out;
}
