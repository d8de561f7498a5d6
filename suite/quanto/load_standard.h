#pragma once
// The load standard a position is calculated by, as it stores it: `input\wind\last\NormEC` names the
// standard and `NormNAD` the national annex used with DIN EN 1991. The documents keep both ints as
// they always were; the code reads them through these names and never compares them with a number.
// A stored value outside the lists keeps its number, so each reader decides as before what it means
// (the wind library refuses an unknown standard; most readers take any annex but the German as none).

namespace quanto {

enum class LoadStandard : int
{
    Din1055 = 0,    // DIN 1055-4/-5:2005
    DinEn1991 = 1,  // DIN EN 1991-1-3/-1-4
};

enum class NationalAnnex : int
{
    None = 0,     // "global": the recommended values of EN 1991
    Germany = 1,  // "Deutschland": DIN EN 1991 with the German national annex
};

// The stored ints read as the names above, and back.
constexpr LoadStandard LoadStandardOf(int normEC) { return static_cast<LoadStandard>(normEC); }
constexpr NationalAnnex NationalAnnexOf(int normNAD) { return static_cast<NationalAnnex>(normNAD); }
constexpr int StoredNormEC(LoadStandard standard) { return static_cast<int>(standard); }
constexpr int StoredNormNAD(NationalAnnex annex) { return static_cast<int>(annex); }

}  // namespace quanto
