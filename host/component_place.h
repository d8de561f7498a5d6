#pragma once
// Where the single component's distances a1 and a2 are measured from, and how far its influence
// widths reach on its wall or roof. The input grid and the output name each distance with its
// reference, so that neither needs the sketch to be read; the input grid, the input check and the
// output find a width past the building's edge alike.
#include <string>
#include <vector>

#include "host/position_codes.h"

// The name of a1 (`second` false) or a2 (`second` true) for the building system, the component's
// orientation (`einzelBtl\Dir`) and its place in a wall (`einzelBtl\Pos`).
inline std::string ComponentDistanceName(int system, int dir, int pos, bool second)
{
    const char* from = "";
    if (system == kSystemWall)
        from = ComponentAs<WallMember>(dir) != WallMember::Column ? "über dem Wandfuß"
               : pos == 2 ? "von dieser Wand entlang der Gebäudetiefe"
                          : "vom linken Wandende";
    else if (IsFlatRoof(system))
        from = ComponentAs<FlatRoofMember>(dir) == FlatRoofMember::AcrossLength || second ? "von der Giebelseite entlang der Gebäudelänge"
                                  : "von der Traufseite entlang der Gebäudebreite";
    else if (system == kSystemMonoPitchRoof)
        from = "waagerecht vom unteren Traufauflager";
    else if (system == kSystemDuoPitchRoof)
        from = "waagerecht vom linken Traufauflager";
    else if (system == kSystemHeightStep)
        from = "von der Stufe entlang des unteren Daches";
    return std::string("Lage des Einzelbauteils ") + (second ? "a2" : "a1") + (*from ? " " : "") + from;
}

// The name of the influence width e1 to e4 (`index` 0 to 3) for the building system and the
// component's orientation: the side it reaches to ("Einflussbreite unten e1" of a wall's girt). The
// input, the check and the output name the widths by it. A wall's member that is no column is taken
// as its girt, as the calculation and the orientation's name take it.
inline std::string ComponentWidthName(int system, int dir, int index)
{
    const char* sides[] = {"links", "rechts", "vorne", "hinten"};
    if (system == kSystemWall && ComponentAs<WallMember>(dir) != WallMember::Column)
        sides[0] = "unten", sides[1] = "oben";
    else if (IsFlatRoof(system) && ComponentAs<FlatRoofMember>(dir) == FlatRoofMember::AcrossLength)
        sides[0] = "vorne", sides[1] = "hinten";
    return std::string("Einflussbreite ") + sides[index & 3] + " e" + std::to_string((index & 3) + 1);
}

// ---- how far the influence widths reach ------------------------------------------------------------

// The dimensions of the building the single component lies in (`wind\system`), in metres.
struct ComponentSite
{
    double wandBreite = 0, windBauH = 0, windHausT = 0, windHausL = 0, windHausB = 0;
    double kragarm_unten = 0, stuetzweite = 0, kragarm_oben = 0;
    double kragarmL = 0, stuetzweiteL = 0, kragarmR = 0, stuetzweiteR = 0;
    double breite2 = 0;
};

class CLastData;
// The position's own dimensions, as its input holds them now.
ComponentSite ComponentSiteOf(const CLastData& data);

// One direction across the component in which its widths reach: the component at `at` (a1 or a2,
// named `where`) on a wall or roof that spans from `start` to `end` in the frame of that distance;
// the width `back` (0..3: e1..e4) reaches towards the start, `on` towards the end.
struct ComponentSpan
{
    const char* where = "a1";
    double at = 0, start = 0, end = 0;
    int back = 0, on = 1;
};

// The spans of the component (`einzelBtl\Dir`, `Pos`, a1, a2) on its building system. A direction
// in which the surface has no known end (along the step of a height step) has none.
std::vector<ComponentSpan> ComponentSpans(int system, int dir, int pos, const ComponentSite& site, double a1, double a2);

// A width that reaches past the edge of the wall or roof: only the part on it carries load.
struct ComponentWidthCut
{
    int width = 0;  // 0..3: e1..e4
    double entered = 0, used = 0;
    std::string reason;  // "a1 + e2 = 6,80 m > 6,30 m"
};

// The widths `e` (e1..e4) that reach past an edge, for a component that lies on its wall or roof
// (one placed outside, or on a surface without extent, is refused elsewhere and gets no cut here).
std::vector<ComponentWidthCut> ComponentWidthCuts(int system, int dir, int pos, const ComponentSite& site, double a1,
                                                  double a2, const double (&e)[4]);

// "Die Einflussbreite e2 = 0,50 m reicht über den Rand des Gebäudes hinaus (…); gerechnet wird mit e2 = 0,40 m."
std::string ComponentWidthCutText(const ComponentWidthCut& cut);
