#pragma once
// What a stored terrain code (`windGelKat`) means. The code is an index into the list of terrain
// categories of the position's family of standards, and the German list (DIN 1055-4 and DIN EN
// 1991-1-4 with the German annex: I, mixed profile coast, II, mixed profile inland, III, IV) is not
// the one of EN 1991-1-4 without an annex (0, I, II, III, IV). Everything that turns a code into a
// category, a text or a profile reads this one table, so that the dialog, the wind library, the
// check and the printed output can never name or calculate the same code differently.
#include <optional>
#include <span>

namespace quanto {

enum class TerrainFamily {
    Din1055,        // DIN 1055-4:2005
    EnGermanAnnex,  // DIN EN 1991-1-4 with the German annex
    EnRecommended,  // EN 1991-1-4 without an annex
};

// The family of the load values `NormEC` (0 DIN 1055, 1 DIN EN 1991) and `NormNAD` (1 the German
// annex, anything else none), read as the calculation reads them.
TerrainFamily TerrainFamilyOf(int normEC, int normNAD);

// A category by its meaning, the same whatever list it stands in.
enum class TerrainCategory { Cat0, CatI, MixedCoast, CatII, MixedInland, CatIII, CatIV, NorthSeaIslands };

struct TerrainCode {
    int code;                  // as stored in `windGelKat`
    TerrainCategory category;
    const char* label;         // as the dialog lists it and the output prints it
};

// The codes of a family, in the order of the dialog's list (code = index).
std::span<const TerrainCode> TerrainCodes(TerrainFamily family);

// The entry of a stored code; null for a code the family does not know.
const TerrainCode* FindTerrainCode(TerrainFamily family, int code);

// The code of a category in a family; none when the family's list lacks it.
std::optional<int> CodeOfCategory(TerrainFamily family, TerrainCategory category);

// A stored code carried over to another family by its meaning. `confirm` is set when the category
// does not exist there: the code then names the nearest category on the safe side (the one of the
// greater gust pressure), which the user must confirm. A code the old family does not know is
// kept as it is (it stays an error of the input check).
struct CarriedTerrain {
    int code = 0;
    bool confirm = false;
};
CarriedTerrain CarryTerrainCode(TerrainFamily from, int code, TerrainFamily to);

// "DIN 1055", "DIN EN 1991 mit deutschem Anhang", "EN 1991 ohne Anhang", for messages.
const char* TerrainFamilyName(TerrainFamily family);

}  // namespace quanto
