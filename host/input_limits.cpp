#include "host/input_limits.h"

#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "host/last_data.h"

namespace {

using Sys = CLastData::CSystem;

// The calculation takes no length beyond this (in m); a larger one is a typing slip.
constexpr double kMaxLength = 10000.0;
// The wind profiles of the German annex end at 300 m above ground.
constexpr double kWindProfileTop = 300.0;
// Above 1500 m the building authority sets the snow load; the zone formula does not reach there.
constexpr double kSnowFormulaTop = 1500.0;
constexpr double kLowestSite = -500.0, kHighestSite = 5000.0;

std::function<double(const CLastData&)> Geo(CDouble Sys::*field)
{
    return [field](const CLastData& d) { return (d.m_wind.system.*field).GetValue(); };
}

InputLimit Positive(const char* label, const char* symbol, CDouble Sys::*field, CLastGrid grid, int row,
                    int column = 2, const char* unit = "m")
{
    return {label, symbol, unit, 0.0, false, kMaxLength, true, grid, row, column, Geo(field), nullptr};
}

InputLimit NonNegative(const char* label, const char* symbol, CDouble Sys::*field, CLastGrid grid, int row,
                       int column = 2, const char* unit = "m")
{
    return {label, symbol, unit, 0.0, true, kMaxLength, true, grid, row, column, Geo(field), nullptr};
}

// A roof pitch: flat up to just below a right angle, where the roof height would be infinite.
InputLimit Pitch(const char* label, const char* symbol, CDouble Sys::*field, CLastGrid grid, int row,
                 int column = 2)
{
    return {label, symbol, "°", 0.0, true, 90.0, false, grid, row, column, Geo(field), nullptr};
}

InputLimit BuildingHeight(CLastGrid grid, int row, const char* symbol)
{
    InputLimit l = Positive("Gebäudehöhe", symbol, &Sys::windBauH, grid, row);
    l.warnAbove = kWindProfileTop;
    l.warning = "liegt über 300 m, dem Ende der Windprofile.";
    return l;
}

InputLimit SiteAltitude(CLastGrid grid, int row, int column = 2)
{
    InputLimit l{"Höhe des Geländes", "hs", "m", kLowestSite, true, kHighestSite, true, grid, row, column,
                 Geo(&Sys::schneeGelaendeH), nullptr};
    l.warnAbove = kSnowFormulaTop;
    l.warning = "liegt über 1500 m: die Schneelast legt dort die Bauaufsicht fest.";
    l.shape = false;
    return l;
}

InputLimit UsedWhen(InputLimit l, std::function<bool(const CLastData&)> used)
{
    l.used = std::move(used);
    return l;
}

std::vector<InputLimit> Wall()
{
    const CLastGrid g = CLastGrid::Wind01;
    const auto rectangular = [](const CLastData& d) { return d.m_wind.system.windHausRechteckig != 0; };
    const auto shielding = [](const CLastData& d) { return d.m_wind.system.abschattung != 0; };
    // A depth of 0 is one not known (the wind then takes the wall as free-standing), and the
    // shielding values are only noted: none of them is needed for a building that can stand.
    return {Positive("Wandbreite", "b", &Sys::wandBreite, g, 1), BuildingHeight(g, 2, "h"),
            UsedWhen(NonNegative("Gebäudetiefe", "d", &Sys::windHausT, g, 4), rectangular),
            UsedWhen(NonNegative("max. Einzelfläche", "A", &Sys::abschattungFlaeche, g, 6, 2, "m²"), shielding),
            UsedWhen(NonNegative("größter Abstand der Wände", "ab", &Sys::abschattungAbstand, g, 7), shielding)};
}

std::vector<InputLimit> FlatRoof(int system)
{
    const CLastGrid g = CLastGrid::Wind02;
    std::vector<InputLimit> t = {SiteAltitude(g, 1), BuildingHeight(g, 2, "h"),
                                 Positive("Gebäudelänge", "l", &Sys::windHausL, g, 3),
                                 Positive("Gebäudebreite", "b", &Sys::windHausB, g, 4)};
    if (system == 2)
        t.push_back(Positive("Attikahöhe", "ha", &Sys::attikahoehe, g, 5));
    if (system == 3)
        t.push_back(Positive("Ausrundungsradius", "r", &Sys::ausrundungsradius, g, 6));
    if (system == 4)
        t.push_back({"Abschrägungswinkel", "α", "°", 0.0, false, 90.0, false, g, 7, 2, Geo(&Sys::abschraegungswinkel),
                     nullptr});
    return t;
}

std::vector<InputLimit> MonoPitch()
{
    const CLastGrid g = CLastGrid::Wind03;
    return {SiteAltitude(g, 1),
            BuildingHeight(g, 2, "hw"),
            Positive("Gebäudelänge", "d", &Sys::windHausL, g, 3),
            Positive("Stützweite", "l", &Sys::stuetzweite, g, 4),
            NonNegative("Kragarm unten", "lku", &Sys::kragarm_unten, g, 5),
            NonNegative("Kragarm oben", "lko", &Sys::kragarm_oben, g, 6),
            NonNegative("Dachhöhe", "h", &Sys::dachHoehe, g, 7),
            Pitch("Dachneigung", "α", &Sys::dachneigung, g, 8)};
}

std::vector<InputLimit> Gable()
{
    const CLastGrid c = CLastGrid::Wind04, g = CLastGrid::Wind05;
    return {SiteAltitude(c, 1),
            BuildingHeight(c, 2, "hw"),
            Positive("Gebäudelänge", "d", &Sys::windHausL, c, 3),
            Positive("Stützweite links", "lL", &Sys::stuetzweiteL, g, 1, 2),
            Positive("Stützweite rechts", "lr", &Sys::stuetzweiteR, g, 1, 3),
            NonNegative("Kragarm links", "lkL", &Sys::kragarmL, g, 2, 2),
            NonNegative("Kragarm rechts", "lkr", &Sys::kragarmR, g, 2, 3),
            NonNegative("Dachhöhe links", "hL", &Sys::dachHoeheL, g, 3, 2),
            NonNegative("Dachhöhe rechts", "hr", &Sys::dachHoeheR, g, 3, 3),
            Pitch("Dachneigung links", "αL", &Sys::dachneigungL, g, 4, 2),
            Pitch("Dachneigung rechts", "αr", &Sys::dachneigungR, g, 4, 3)};
}

std::vector<InputLimit> HeightStep()
{
    const CLastGrid g = CLastGrid::Wind07, s = CLastGrid::Wind08;
    InputLimit sk{"Charakteristische Schneelast", "sk", "kN/m²", 0.0, false, kMaxLength, true, s, 3, 3,
                  [](const CLastData& d) { return d.m_wind.last.sk.GetValue(); }, nullptr};
    sk.shape = false;
    return {Positive("Höhensprung", "hs", &Sys::hoehe, g, 1),
            NonNegative("Breite des höheren Daches", "b1", &Sys::breite1, g, 2),
            Positive("Breite des niedrigeren Daches", "b2", &Sys::breite2, g, 3),
            Pitch("Dachneigung des höheren Daches", "α1", &Sys::al1, g, 4),
            Pitch("Dachneigung des niedrigeren Daches", "α2", &Sys::al2, g, 5),
            SiteAltitude(s, 2, 3),
            sk};
}

std::string Name(const InputLimit& l)
{
    return *l.symbol ? std::string(l.label) + " " + l.symbol : std::string(l.label);
}

// "0 m", "90°", "2,5 kN/m²": bounds without trailing zeros.
std::string Bound(double value, const char* unit)
{
    const bool whole = std::fabs(value - std::round(value)) < 1e-9;
    const std::string n = GermanNumber(value, whole ? 0 : 2);
    return std::string(unit) == "°" ? n + "°" : n + " " + unit;
}

std::string Entered(double value, const char* unit)
{
    const std::string n = GermanNumber(value, 2);
    return std::string(unit) == "°" ? n + "°" : n + " " + unit;
}

bool Used(const InputLimit& l, const CLastData& d)
{
    return !l.used || l.used(d);
}

void AddRelation(std::vector<InputFinding>* out, bool error, std::string text, CLastGrid grid, int row, int column)
{
    out->push_back({error, std::move(text), grid, row, column});
}

// The pairs of inputs whose sizes contradict each other.
void CheckRelations(const CLastData& d, std::vector<InputFinding>* out)
{
    const Sys& s = d.m_wind.system;
    const int system = d.m_wind.systemTyp;
    const double h = s.windBauH.GetValue();
    if (system == 2 && h > 0.0 && s.attikahoehe.GetValue() > h)
        AddRelation(out, true,
                    "Attikahöhe ha (" + Entered(s.attikahoehe.GetValue(), "m") + ") ist größer als die Gebäudehöhe h (" +
                        Entered(h, "m") + ").",
                    CLastGrid::Wind02, 5, 2);
    const auto roofAboveBuilding = [&](double roof, CLastGrid grid, int row, int column, const char* name) {
        if (h > 0.0 && roof > h)
            AddRelation(out, false,
                        std::string(name) + " (" + Entered(roof, "m") + ") ist größer als die Gebäudehöhe hw (" +
                            Entered(h, "m") + ").",
                        grid, row, column);
    };
    const auto overhangBeyondSpan = [&](double overhang, double span, CLastGrid grid, int row, int column,
                                        const char* name) {
        if (span > 0.0 && overhang > span)
            AddRelation(out, false,
                        std::string(name) + " (" + Entered(overhang, "m") + ") ist länger als die Stützweite (" +
                            Entered(span, "m") + ").",
                        grid, row, column);
    };
    if (system == 5) {
        roofAboveBuilding(s.dachHoehe.GetValue(), CLastGrid::Wind03, 7, 2, "Dachhöhe h");
        overhangBeyondSpan(s.kragarm_unten.GetValue(), s.stuetzweite.GetValue(), CLastGrid::Wind03, 5, 2,
                           "Kragarm unten lku");
        overhangBeyondSpan(s.kragarm_oben.GetValue(), s.stuetzweite.GetValue(), CLastGrid::Wind03, 6, 2,
                           "Kragarm oben lko");
    }
    if (system == 6) {
        roofAboveBuilding(s.dachHoeheL.GetValue(), CLastGrid::Wind05, 3, 2, "Dachhöhe links hL");
        roofAboveBuilding(s.dachHoeheR.GetValue(), CLastGrid::Wind05, 3, 3, "Dachhöhe rechts hr");
        overhangBeyondSpan(s.kragarmL.GetValue(), s.stuetzweiteL.GetValue(), CLastGrid::Wind05, 2, 2,
                           "Kragarm links lkL");
        overhangBeyondSpan(s.kragarmR.GetValue(), s.stuetzweiteR.GetValue(), CLastGrid::Wind05, 2, 3,
                           "Kragarm rechts lkr");
    }
}

}  // namespace

std::string GermanNumber(double value, int decimals)
{
    return ReplaceInString(FormatDouble(value, decimals), ".", ",");
}

const std::vector<InputLimit>& InputLimitsOf(int systemTyp)
{
    static const std::vector<std::vector<InputLimit>> tables = {Wall(),      FlatRoof(1), FlatRoof(2), FlatRoof(3),
                                                                FlatRoof(4), MonoPitch(), Gable(),     HeightStep()};
    static const std::vector<InputLimit> none;
    return systemTyp >= 0 && systemTyp < static_cast<int>(tables.size()) ? tables[static_cast<size_t>(systemTyp)]
                                                                          : none;
}

const InputLimit* FindInputLimit(int systemTyp, CLastGrid grid, int row, int column)
{
    for (const InputLimit& l : InputLimitsOf(systemTyp))
        if (l.grid == grid && l.row == row && l.column == column)
            return &l;
    return nullptr;
}

std::string CheckInputLimit(const InputLimit& l, double value, bool withValue)
{
    if (!std::isfinite(value))
        return Name(l) + ": kein gültiger Zahlenwert.";
    std::string rule;
    if (l.lowIncluded ? value < l.low : value <= l.low)
        rule = (l.lowIncluded ? " darf nicht kleiner als " : " muss größer als ") + Bound(l.low, l.unit) + " sein";
    else if (l.highIncluded ? value > l.high : value >= l.high)
        rule = (l.highIncluded ? " darf nicht größer als " : " muss kleiner als ") + Bound(l.high, l.unit) + " sein";
    else
        return {};
    return Name(l) + rule + (withValue ? " (eingegeben: " + Entered(value, l.unit) + ")." : std::string("."));
}

std::string CheckInputWarning(const InputLimit& l, double value)
{
    if (l.warnAbove == 0.0 || !(value > l.warnAbove) || !CheckInputLimit(l, value).empty())
        return {};
    return Name(l) + " (" + Entered(value, l.unit) + ") " + l.warning;
}

std::vector<InputFinding> CheckBuildingInput(const CLastData& d)
{
    std::vector<InputFinding> out;
    if (!EqualsNoCase(d.m_moduleName, "L1"))
        return out;
    const int system = d.m_wind.systemTyp;
    for (const InputLimit& l : InputLimitsOf(system)) {
        if (!Used(l, d))
            continue;
        const double v = l.value(d);
        std::string text = CheckInputLimit(l, v);
        if (!text.empty())
            out.push_back({true, text, l.grid, l.row, l.column});
        else if (!(text = CheckInputWarning(l, v)).empty())
            out.push_back({false, text, l.grid, l.row, l.column});
    }
    CheckRelations(d, &out);
    // What stops the calculation comes first in the list the user reads.
    std::stable_partition(out.begin(), out.end(), [](const InputFinding& f) { return f.error; });
    return out;
}

bool IsBuildingDrawable(const CLastData& d, std::string* why)
{
    bool anySize = false, anyPositive = false;
    for (const InputLimit& l : InputLimitsOf(d.m_wind.systemTyp)) {
        if (!Used(l, d) || !l.shape)
            continue;
        const double v = l.value(d);
        const std::string text = CheckInputLimit(l, v);
        const bool size = !l.lowIncluded && l.low == 0.0 && std::string(l.unit) == "m";
        if (size) {
            anySize = true;
            anyPositive |= v > 0.0;
        }
        // A missing size (0) is completed from the others; anything else outside the bounds is not.
        if (!text.empty() && !(size && v == 0.0)) {
            if (why)
                *why = text;
            return false;
        }
    }
    if (anySize && !anyPositive) {
        if (why)
            *why = "Keine Abmessung des Gebäudes ist eingegeben.";
        return false;
    }
    return true;
}
