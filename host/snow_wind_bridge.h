#pragma once
// The characteristic snow load on the ground and the peak (gust) velocity pressure come from the
// suite's snow and wind library "Quanto.dll". The functions below are the module's only way to it:
// they load the library on every call, so a library installed while the module runs is found at
// the next call, and a missing one is reported every time it is asked for.

#include <functional>
#include <optional>
#include <string>

// The library's answer to one call, shown nowhere: its value, or none and why. `why` names the
// missing library or entry ("Die dll 'Quanto.dll' wurde nicht gefunden!", "Die Funktion '%s' in der
// dll '%s' wurde nicht gefunden!", as they stand, without translation) or the code the library
// refused; it may be empty for an answer without a value from elsewhere (a test's library).
struct SnowWindAnswer
{
    SnowWindAnswer() = default;
    SnowWindAnswer(std::optional<double> v) : value(v) {}
    std::optional<double> value;
    std::string why;
};

// Asks the library. sk in kN/m²: snowZone the `schneeZone` code; altitude the site altitude in m;
// normEC 0 DIN 1055, 1 DIN EN 1991; normNAD the national-annex flag; schneeKlima the snow climate
// region. q in kN/m²: windZone `iWindZone` 0..3; terrainCategory `windGelKat` 0..6; buildingHeight in
// m; windCo the orography factor.
SnowWindAnswer AskSchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima);
SnowWindAnswer AskWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo, int normEC,
                            int normNAD);

// The same for a check of stored values: nothing is shown, and there is no value when the library or
// its entry is missing or the library refuses the site (an unknown zone or region).
std::optional<double> QuerySchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima);
std::optional<double> QueryWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo,
                                     int normEC, int normNAD);

// Where the dialogs' questions go (CalcSchneelastSK, CalcWindlastQ and the dialogs' comparisons):
// AskSchneelastSK and AskWindlastQ; tests put a library of their own in their place.
struct SnowWindLibrary
{
    std::function<SnowWindAnswer(int zone, double altitude, int normEC, int normNAD, int klima)> snowLoad;
    std::function<SnowWindAnswer(int zone, int category, double height, double co, int normEC, int normNAD)>
        gustPressure;
};
SnowWindLibrary& DialogSnowWindLibrary();

// A new sk (q) for the site as the dialogs ask it, or none. Without one (the library or its entry
// missing, the site refused) one message with an OK button says why and that the value the position
// holds, `kept`, stays: a load of 0 from a missing library would be calculated as if it were the
// site's.
std::optional<double> CalcSchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima,
                                       double kept);
std::optional<double> CalcWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo,
                                    int normEC, int normNAD, double kept);
