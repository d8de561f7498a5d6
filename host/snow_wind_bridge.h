#pragma once
// The characteristic snow load on the ground and the peak (gust) velocity pressure come from the
// suite's snow and wind library "Quanto.dll". These two free functions are the module's only way
// to it: they load the library on every call, so a library installed while the module runs is
// found at the next call, and a missing one is reported every time it is asked for.
//
// When the library or its entry is missing, a message names it (one OK button) and the answer is
// 0.0, which the callers store as the value; whatever the library leaves in its result is the
// answer otherwise (0.0 for codes it refuses).

#include <optional>

// sk in kN/m². snowZone: the `schneeZone` code; altitude: the site altitude in m; normEC: 0 DIN
// 1055, 1 DIN EN 1991; normNAD: the national-annex flag; schneeKlima: the snow climate region.
double CalcSchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima);

// q in kN/m². windZone: `iWindZone` 0..3; terrainCategory: `windGelKat` 0..6; buildingHeight in m;
// windCo: the orography factor; normEC, normNAD as above.
double CalcWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo, int normEC,
                     int normNAD);

// The same two values for a check of stored ones: nothing is shown, and there is no value when the
// library or its entry is missing or the library refuses the site (an unknown zone or region).
std::optional<double> QuerySchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima);
std::optional<double> QueryWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo,
                                     int normEC, int normNAD);
