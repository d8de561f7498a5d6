#pragma once
// The sketch records of the pitched roofs: the mono-pitch roof (building system 5) and the duo-pitch
// roof (system 6), one roof half each side of the ridge. Dimensions in centimetres, pitches in radians.
#include <string>

#include "sketches/sketch_records.h"

struct MonoPitchSketchData : SketchStyle
{
    bool sideActive = true, showDrift = false, driftAtLeft = false;
    double cantileverLow = 0, span = 0, cantileverHigh = 0, roofHeight = 0, driftHeight = 0, pitch = 0;
    double rafterDepth = 18.0, rafterWidth = 8.0, rafterSpacing = 80.0, rafterLength = 0;
    double sk = 0, q = 0, underwindLow = 0, underwindHigh = 0, maxLoad = 0;
    std::string lblCantileverLow, lblSpan, lblCantileverHigh, lblRoofHeight, lblPitch;
    std::string lblSnow, lblGust, lblSpare1, lblSpare2, lblDrift;
    double refLength = 0, dimOffset = 0, dimOffset2 = 0, size5 = 0, size6 = 0, size4 = 0;
};

struct DuoPitchSketchData : SketchStyle
{
    bool leftActive = true, rightActive = true;
    bool showDriftL = false, showDriftR = false, driftModeL = false, driftModeR = false;
    double cantileverL = 0, spanL = 0, roofHeightL = 0, driftHeightL = 0;
    double cantileverR = 0, spanR = 0, roofHeightR = 0, driftHeightR = 0;
    double pitchL = 0, pitchR = 0;
    double rafterDepth = 18.0, rafterWidth = 8.0, rafterSpacing = 80.0, rafterLengthL = 0, rafterLengthR = 0;
    double sk = 0, q = 0, underwindL = 0, underwindR = 0, maxLoad = 0;
    std::string lblCantileverL, lblSpanL, lblRoofHeightL, lblPitchL;
    std::string lblCantileverR, lblSpanR, lblRoofHeightR, lblPitchR;
    std::string lblSnow, lblGust, lblSpare1, lblSpare2, lblDriftL, lblDriftR;
    double refLength = 0, dimOffset = 0, dimOffset2 = 0, size5 = 0, size6 = 0, size4 = 0;
};

void GetMonoPitchSketchData(const CLastData& data, MonoPitchSketchData& out);
void GetDuoPitchSketchData(const CLastData& data, DuoPitchSketchData& out);

// The label of a roof pitch (radians): its symbol for a flat pitch, else degrees such as "30.96°".
std::string SketchPitchLabel(double pitch, const std::string& symbol);
