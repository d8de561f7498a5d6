#pragma once
// The snow and wind library of the suite (libQuanto.so): the characteristic snow load on the
// ground and the peak (gust) velocity pressure of a site. Callers load it by name at run time and
// look the two entries up with dlsym; the function-pointer types below spell the exact calls.
//
// Codes the entries accept:
//   standard (normEC):      0 DIN 1055, 1 DIN EN 1991; anything else is refused.
//   national annex (normNAD): 1 the German national annex. Under DIN EN 1991 any other value means
//                           the recommended European procedure without an annex; DIN 1055 is
//                           German in any case.
//   snow zone:              German: 0 zone 1, 1 zone 1a, 2 zone 2, 3 zone 2a, 4 zone 3.
//                           Without the annex: 0..4 are the zone numbers Z = 1..5 of the region's map.
//   snow climate region:    without the annex only: 0 Alpine, 1 Central East, 2 Greece, 3 Iberian
//                           Peninsula, 4 Mediterranean, 5 Central West, 6 Sweden/Finland, 7 UK and
//                           Ireland. 8 Norway, 9 Czech Republic, 10 Iceland and 11 Poland have maps
//                           of values but no altitude formula: they are refused, as is -1 (none).
//   wind zone:              0..3 = wind zones 1..4.
//   terrain category:       German: 0 I, 1 mixed profile coast, 2 II, 3 mixed profile inland, 4 III,
//                           5 IV, 6 North Sea islands. Without the annex: 0..4 = categories 0,
//                           I, II, III, IV. Both lists are the table of terrain_categories.h.
//   orography factor c0:    applied under DIN EN 1991 (with or without the annex); 0 means none
//                           given (a document without the value) and counts as 1.0.
//
// Both entries write 0.0 into the result (when the pointer is not null) before anything else, so a
// refused call leaves a defined 0, and answer one of the codes below. Units: m, kN/m².

#ifdef __cplusplus
extern "C" {
#endif

enum QuantoStatus {
    QUANTO_OK = 0,
    QUANTO_NO_RESULT = 1,     // the result pointer is null
    QUANTO_BAD_STANDARD = 2,  // normEC is neither 0 nor 1
    QUANTO_BAD_ZONE = 3,      // snow or wind zone code outside its list
    QUANTO_BAD_REGION = 4,    // climate region without a formula, or unknown
    QUANTO_BAD_TERRAIN = 5,   // terrain category code outside its list
    QUANTO_BAD_NUMBER = 6     // altitude, height or c0 not a finite number, negative height or c0
};

int PEVA_CalcSchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int snowClimate,
                          double* sk);
int PEVA_CalcWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo,
                       int normEC, int normNAD, double* q);

typedef int (*PEVA_CalcSchneelastSK_t)(int, double, int, int, int, double*);
typedef int (*PEVA_CalcWindlastQ_t)(int, int, double, double, int, int, double*);

#ifdef __cplusplus
}
#endif
