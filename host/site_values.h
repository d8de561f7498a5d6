#pragma once
// The site values of a position, the characteristic snow load on the ground `sk` and the gust
// velocity pressure `q`, are stored by the dialogs as plain numbers from the snow and wind library.
// A position edited elsewhere (another program, an older version, a changed zone or height) can hold
// values that no longer fit its site. A stored value below the standard's for the stored site is on
// the unsafe side: the check refuses it and the position is not calculated. A higher value is the
// engineer's choice and is printed as entered, with the standard's value beside it.
#include <optional>
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"

struct SiteInput
{
    int systemTyp = 0;  // BuildingSystem, which decides the values it uses: snow on roofs and
                        // height steps (CarriesSnow), wind on walls and roofs (CarriesWind)
    int normEC = 0, normNAD = 0;
    int schneeZone = 0, schneeKlima = 5;  // SnowZone
    double altitude = 0.0;  // m: `schneeGelaendeH`, the site's altitude above sea level for snow and wind
    int iWindZone = 0, windGelKat = 0;  // WindZone
    double height = 0.0;  // m: `windBauH`
    double windCo = 1.0;
    double sk = 0.0, q = 0.0;  // kN/m²
    std::string district, municipality;  // `txtlandkreis`, `txtgemeinde`
};

struct SiteValueDifference
{
    std::string label;   // "Schneelast am Boden s_k"
    std::string basis;   // what the standard's value rests on: "Schneezone 2, Geländehöhe A = 850 m"
    double entered = 0.0;
    double standard = 0.0;
    int inputItem = 0;   // the input item of the value (4097 sk, 4096 q)
};

// Which of the two values the building system uses: snow on roofs and height steps, wind on walls
// and roofs.
bool SiteCarriesSnow(const SiteInput& in);
bool SiteCarriesWind(const SiteInput& in);

// The site values of an `input` element of a position of kind "L1", as the dialogs pass them.
SiteInput ReadSiteInput(QVDOM_HELEM input);

// "Schneezone 2a", "Windzone 3"; "-" for a code outside the German lists.
std::string SnowZoneText(int zone);
std::string WindZoneText(int zone);

// Whether the site is calculated by the German procedure (DIN 1055, or DIN EN 1991 with the German
// annex), whose altitude rule and simplified pressures apply.
bool IsGermanProcedure(int normEC, int normNAD);

// The factor the German procedure raises the velocity pressure by for a site above 800 m; 1.0 up
// to there and without the German procedure.
double WindAltitudeFactor(int normEC, int normNAD, double altitude);

// The standard's values for the stored site, as the dialogs take them: s_k from the library; q from
// the library's height profile times the altitude factor. No value without the library or where it
// refuses the site.
std::optional<double> StandardSnowLoad(const SiteInput& in);
std::optional<double> StandardGustPressure(const SiteInput& in);

// The stored values that lie below the standard's by more than 0.0005 kN/m² (less does not show
// with the three decimals printed): only those are unsafe. For q the German annex's simplified
// pressure for the site's zone, terrain and height (times the altitude factor) is the standard's
// too. Without the library, or where it gives no value for the site, nothing is compared.
std::vector<SiteValueDifference> CompareSiteValues(const SiteInput& in);
// The same with the library's answers given: `sk` and `qLibrary` (the library's q, which knows no
// altitude) for the site; no value, no comparison.
std::vector<SiteValueDifference> CompareSiteValues(const SiteInput& in, std::optional<double> sk,
                                                   std::optional<double> qLibrary);

// Whether the stored q is the German annex's simplified pressure for the stored zone, terrain and
// height, times the altitude factor (the load standard being the annex's or DIN 1055-4).
bool IsSimplifiedPressure(const SiteInput& in);

// "Schneelast am Boden s_k: eingegeben 0,001 kN/m², nach Norm 3,491 kN/m² (Schneezone 2,
// Geländehöhe A = 850 m). ..." — the error of the check, which stops the calculation.
std::string SiteValueMessage(const SiteValueDifference& d);

// The question the load dialog asks before it takes the standard's value in place of the stored one.
std::string SiteValueOffer(const SiteValueDifference& d);

// Warnings about sites the standard's values do not cover: a wind site above 1100 m (left out when
// `highSiteTold`: the dialog said it when the site changed), a wind site on a North Sea island
// calculated on another terrain than the islands'.
// Empty when neither applies.
std::vector<std::string> SiteWarnings(const SiteInput& in, bool highSiteTold = false);

// Where the German rule for sites above 800 m stands: with the wind-zone map (DIN EN 1991-1-4/NA,
// annex NA.A; DIN 1055-4:2005, annex A).
std::string AltitudeRuleClause(int normEC);
// Whether the site carries wind by the German procedure above 1100 m, where no factor covers it.
bool IsHighSite(const SiteInput& in);
// What the engineer must do there, naming the altitude, the rule and the factor.
std::string HighSiteText(const SiteInput& in);

// Whether the municipality (with its district) lies on one of the German North Sea islands.
bool IsNorthSeaIsland(const std::string& district, const std::string& municipality);
// Whether a terrain code of the German list is the North Sea islands' profile.
bool IsNorthSeaIslandsTerrain(int windGelKat);
// Where the islands' profile stands: DIN EN 1991-1-4/NA, NA.B.3.3; DIN 1055-4:2005, annex B.
std::string NorthSeaIslandsClause(int normEC);
