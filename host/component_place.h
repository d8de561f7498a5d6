#pragma once
// Where the single component's distances a1 and a2 are measured from. The input grid and the output
// name each distance with its reference, so that neither needs the sketch to be read.
#include <string>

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
