#pragma once
// A pitched roof is entered with its span, its roof height and its pitch; the dialogs keep the three
// consistent (height = span · tan(pitch)), but a position edited elsewhere can hold a pair that
// disagrees. The calculation takes the pitch; the sketches draw the height that follows from it, so
// that calculation, sketches and output show one roof, and the check names a pair that disagrees.
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"

// The roof height the pitch gives over the span; the stored height where no pitch (or no span) is
// given, or where the pitch is no angle of a roof (not between 0° and 90°).
double RiseOfPitch(double span, double pitchDeg, double storedRise);

struct RoofPitchInput
{
    int systemTyp = 0;  // BuildingSystem: only the mono- and duo-pitch roofs have such a pair
    double span = 0, rise = 0, pitch = 0;      // the mono-pitch roof, or the left half
    double spanR = 0, riseR = 0, pitchR = 0;   // the right half of a duo-pitch roof
};

// The pairs of `input\wind\system` of a position.
RoofPitchInput ReadRoofPitchInput(QVDOM_HELEM input);

// One German sentence per roof (half) whose height and pitch disagree beyond what their printed
// decimals round away (0.005 m and 0.05°).
std::vector<std::string> RoofPitchMismatches(const RoofPitchInput& in);
