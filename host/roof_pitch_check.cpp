#include "host/roof_pitch_check.h"

#include <cmath>

#include "base/numtext.h"
#include "geometry/gx_tolerance.h"
#include "host/position_codes.h"

namespace {

using gx::kDegree;
constexpr double kHeightRounding = 0.005;  // m: heights are printed with two decimals
constexpr double kPitchRounding = 0.05;    // °: pitches are printed with one decimal

bool IsRoofPitch(double pitchDeg) { return pitchDeg > 0.0 && pitchDeg < 90.0; }

void Check(const char* side, double span, double rise, double pitch, std::vector<std::string>* out)
{
    if (!(span > 0.0) || !(rise > 0.0) || !IsRoofPitch(pitch))
        return;
    const double heightOff = std::abs(rise - span * std::tan(pitch * kDegree));
    const double ofHeight = std::atan(rise / span) / kDegree;
    if (heightOff <= kHeightRounding + 1e-9 || std::abs(ofHeight - pitch) <= kPitchRounding + 1e-9)
        return;
    out->push_back(std::string("Dachneigung") + side + " " + FormatReportNumber(pitch, 1) + "° und Dachhöhe" + side +
                   " " + FormatReportNumber(rise, 2) + " m über der Stützweite " + FormatReportNumber(span, 2) +
                   " m (" + FormatReportNumber(ofHeight, 2) +
                   "°) passen nicht zusammen; gerechnet und gezeichnet wird mit der Dachneigung (Dachhöhe " +
                   FormatReportNumber(span * std::tan(pitch * kDegree), 2) + " m).");
}

double SystemDouble(QVDOM_HELEM system, const char* name)
{
    return system ? QVDOM_GetDoubleWithDefault(system, name, 0.0, 1) : 0.0;
}

}  // namespace

double RiseOfPitch(double span, double pitchDeg, double storedRise)
{
    if (!(span > 0.0) || !IsRoofPitch(pitchDeg))
        return storedRise;
    return span * std::tan(pitchDeg * kDegree);
}

RoofPitchInput ReadRoofPitchInput(QVDOM_HELEM input)
{
    RoofPitchInput in;
    const QVDOM_HELEM wind = input ? QVDOM_FindFirstChild(input, "wind") : 0;
    const QVDOM_HELEM system = wind ? QVDOM_FindFirstChild(wind, "system") : 0;
    in.systemTyp = wind ? QVDOM_GetIntWithDefault(wind, "systemTyp", 0, 1) : 0;
    const bool duo = in.systemTyp == kSystemDuoPitchRoof;
    in.span = SystemDouble(system, duo ? "stuetzweiteL" : "stuetzweite");
    in.rise = SystemDouble(system, duo ? "dachHoeheL" : "dachHoehe");
    in.pitch = SystemDouble(system, duo ? "dachneigungL" : "dachneigung");
    in.spanR = SystemDouble(system, "stuetzweiteR");
    in.riseR = SystemDouble(system, "dachHoeheR");
    in.pitchR = SystemDouble(system, "dachneigungR");
    return in;
}

std::vector<std::string> RoofPitchMismatches(const RoofPitchInput& in)
{
    std::vector<std::string> out;
    if (in.systemTyp == kSystemMonoPitchRoof)
        Check("", in.span, in.rise, in.pitch, &out);
    if (in.systemTyp == kSystemDuoPitchRoof) {
        Check(" links", in.span, in.rise, in.pitch, &out);
        Check(" rechts", in.spanR, in.riseR, in.pitchR, &out);
    }
    return out;
}
