#pragma once
// The codes a load position stores as ints: its building system, its snow zone and its wind zone.
// The documents keep the ints as they always were; the code names them here and branches on the
// names, so a member stays an int and compares with these enumerators directly.

// `input\wind\systemTyp`: the building system the position describes.
enum BuildingSystem : int
{
    kSystemWall = 0,
    kSystemFlatRoofSharpEaves = 1,
    kSystemFlatRoofParapet = 2,
    kSystemFlatRoofCurvedEaves = 3,
    kSystemFlatRoofMansardEaves = 4,
    kSystemMonoPitchRoof = 5,
    kSystemDuoPitchRoof = 6,
    kSystemHeightStep = 7,
};
inline constexpr int kBuildingSystemCount = 8;

// The four flat roofs, told apart by their eaves.
constexpr bool IsFlatRoof(int system)
{
    return system >= kSystemFlatRoofSharpEaves && system <= kSystemFlatRoofMansardEaves;
}

// The mono- and duo-pitch roofs, the two with rafters.
constexpr bool IsPitchedRoof(int system) { return system == kSystemMonoPitchRoof || system == kSystemDuoPitchRoof; }

// Snow lies on the roofs and at the height step; the wall carries none.
constexpr bool CarriesSnow(int system) { return system >= kSystemFlatRoofSharpEaves && system <= kSystemHeightStep; }
// Wind acts on the wall and the roofs; the height step is calculated for snow only.
constexpr bool CarriesWind(int system) { return system >= kSystemWall && system <= kSystemDuoPitchRoof; }

// `input\wind\last\schneeZone`: the snow load zone.
enum SnowZone : int
{
    kSnowZone1 = 0,
    kSnowZone1a = 1,
    kSnowZone2 = 2,
    kSnowZone2a = 3,
    kSnowZone3 = 4,
};
inline constexpr int kSnowZoneCount = 5;

// `input\wind\last\iWindZone`: the wind zone.
enum WindZone : int
{
    kWindZone1 = 0,
    kWindZone2 = 1,
    kWindZone3 = 2,
    kWindZone4 = 3,
};
inline constexpr int kWindZoneCount = 4;
