/*
 * Fills the flat records that the pitched-roof sketches are drawn from, with one filling function
 * for each roof shape. Lengths are converted from metres to centimetres, and the labels are
 * written from these values. Only then are the spans and heights handed to the completion step.
 * Pitch, rafter length and symbol sizes are derived last, so they follow whatever that step leaves
 * in the fields, while the labels keep the values from before it.
 */
#include "sketches/pitched_roof_records.h"

#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "base/units.h"
#include "geometry/gx_tolerance.h"
#include "geometry/point_records.h"
#include "host/last_data.h"
#include "host/roof_pitch_check.h"

namespace {

using gx::kDegree;

// The pitch above which a pitched roof's gust label names the gust pressure.
constexpr double kGustNamedAbove = 30.0 * kDegree;

// The length of a rafter along its slope over the horizontal length L.
double RafterLength(double L, double pitch)
{
    // Pythagoras over run and rise: 400 cm at 30 degrees rises about 230.9 cm and gives a rafter
    // of about 461.9 cm.
    const double rise = L * std::tan(pitch);
    return std::sqrt(L * L + rise * rise);
}

// The sizes that scale the picture with the roof: offsets, symbols and arrows.
template <class Record>
void DeriveSizes(Record& d, double refLength)
{
    // Everything is a fixed share of one length, so a reference of 1000 cm gives offsets of 30 and
    // sizes of 40, 50 and 60 cm.
    d.refLength = refLength;
    d.dimOffset = d.dimOffset2 = 0.03 * refLength;
    d.size5 = 0.05 * refLength;
    d.size6 = 0.06 * refLength;
    d.size4 = 0.04 * refLength;
}

}  // namespace

std::string SketchPitchLabel(double pitch, const std::string& symbol)
{
    // Only an exact zero yields the symbol; a NaN compares unequal and falls through to the finite
    // check below.
    if (pitch == 0.0)
        return symbol;
    if (!std::isfinite(pitch))
        return kSketchNoValue;
    return FormatReportNumber(pitch / kDegree, 2) + "°";
}

void GetMonoPitchSketchData(const CLastData& data, MonoPitchSketchData& d)
{
    // The reset clears what an earlier fill left behind and restores the default rafter depth,
    // width and spacing, which are not set below.
    d = MonoPitchSketchData();
    const CLastData::CSystem& sys = data.m_wind.system;
    const CLastData::CLast& last = data.m_wind.last;
    d.sideActive = true;
    d.showDrift = last.schneeAnsammHL.GetValue() > 0;
    // Zero puts the drift against the eaves, with its full height there; any other value puts it
    // against the high end.
    d.driftAtLeft = last.schneeAnsammSL == 0;

    d.cantileverLow = MetresToCentimetres(sys.kragarm_unten.GetValue());
    d.span = MetresToCentimetres(sys.stuetzweite.GetValue());
    d.cantileverHigh = MetresToCentimetres(sys.kragarm_oben.GetValue());
    d.roofHeight = MetresToCentimetres(
        RiseOfPitch(sys.stuetzweite.GetValue(), sys.dachneigung.GetValue(), sys.dachHoehe.GetValue()));
    d.driftHeight = MetresToCentimetres(last.schneeAnsammHL.GetValue());
    d.sk = last.sk.GetValue();
    d.q = last.q.GetValue();
    // The overhang is part of the underwind length, so an overhang of 0.5 m with 1 m of underwind
    // gives 150 cm, and an overhang alone still gets its arrows.
    d.underwindLow = d.cantileverLow + MetresToCentimetres(last.unterWindLU.GetValue());
    d.underwindHigh = d.cantileverHigh + MetresToCentimetres(last.unterWindLO.GetValue());
    // Loads only: the underwind lengths are lengths, and the underwind is drawn with the gust pressure.
    d.maxLoad = std::max({0.0, std::fabs(d.sk), std::fabs(d.q)});

    d.lblCantileverLow = SketchDimensionLabel(d.cantileverLow, "lku");
    d.lblSpan = SketchDimensionLabel(d.span, "ll");
    d.lblCantileverHigh = SketchDimensionLabel(d.cantileverHigh, "lko");
    d.lblRoofHeight = SketchDimensionLabel(d.roofHeight, "lh");
    d.lblSnow = SketchSnowLabel(d.sk);
    d.lblDrift = SketchDriftLabel(d.driftHeight);

    // Must stay between the labels above and the pitch below: the rows point into the record
    // itself.
    const SketchRatioRow rows[] = {{"ll", 5.0, &d.span}, {"lh", 4.0, &d.roofHeight}};
    CompleteSketchDimensions(rows, 2, "ll");

    // Taken from the span and height as they now stand, not from the pitch in the data, so that
    // angle and drawn triangle agree.
    d.pitch = SlopeAngle(d.span, d.roofHeight);
    // The rafter runs over both overhangs: 50 + 400 + 50 cm at 30 degrees gives about 577.4 cm.
    d.rafterLength = RafterLength(d.cantileverLow + d.span + d.cantileverHigh, d.pitch);
    d.lblPitch = SketchPitchLabel(d.pitch, "la");
    // A steep roof names the gust pressure in front of its value; a flatter one shows the value alone.
    d.lblGust = SketchGustLabel(d.q, d.pitch > kGustNamedAbove);

    DeriveSizes(d, std::max(d.roofHeight, d.span));
}

void GetDuoPitchSketchData(const CLastData& data, DuoPitchSketchData& d)
{
    d = DuoPitchSketchData();
    const CLastData::CSystem& sys = data.m_wind.system;
    const CLastData::CLast& last = data.m_wind.last;
    d.leftActive = d.rightActive = true;
    d.showDriftL = last.schneeAnsammHL.GetValue() > 0;
    d.showDriftR = last.schneeAnsammHR.GetValue() > 0;
    d.driftModeL = last.schneeAnsammSL == 0;
    d.driftModeR = last.schneeAnsammSR == 0;

    d.cantileverL = MetresToCentimetres(sys.kragarmL.GetValue());
    d.spanL = MetresToCentimetres(sys.stuetzweiteL.GetValue());
    d.roofHeightL = MetresToCentimetres(
        RiseOfPitch(sys.stuetzweiteL.GetValue(), sys.dachneigungL.GetValue(), sys.dachHoeheL.GetValue()));
    d.driftHeightL = MetresToCentimetres(last.schneeAnsammHL.GetValue());
    d.cantileverR = MetresToCentimetres(sys.kragarmR.GetValue());
    d.spanR = MetresToCentimetres(sys.stuetzweiteR.GetValue());
    d.roofHeightR = MetresToCentimetres(
        RiseOfPitch(sys.stuetzweiteR.GetValue(), sys.dachneigungR.GetValue(), sys.dachHoeheR.GetValue()));
    d.driftHeightR = MetresToCentimetres(last.schneeAnsammHR.GetValue());
    d.sk = last.sk.GetValue();
    d.q = last.q.GetValue();
    d.underwindL = d.cantileverL + MetresToCentimetres(last.unterWindLU.GetValue());
    d.underwindR = d.cantileverR + MetresToCentimetres(last.unterWindRU.GetValue());
    d.maxLoad = std::max({0.0, std::fabs(d.sk), std::fabs(d.q)});

    d.lblCantileverL = SketchDimensionLabel(d.cantileverL, "lku");
    d.lblSpanL = SketchDimensionLabel(d.spanL, "ll");
    d.lblRoofHeightL = SketchDimensionLabel(d.roofHeightL, "lh");
    d.lblCantileverR = SketchDimensionLabel(d.cantileverR, "rku");
    d.lblSpanR = SketchDimensionLabel(d.spanR, "rl");
    d.lblRoofHeightR = SketchDimensionLabel(d.roofHeightR, "rh");
    d.lblSnow = SketchSnowLabel(d.sk);
    d.lblDriftL = SketchDriftLabel(d.driftHeightL);
    d.lblDriftR = SketchDriftLabel(d.driftHeightR);

    // Both halves go through in a single call, under the same symbols their labels use.
    const SketchRatioRow rows[] = {
        {"ll", 5.0, &d.spanL}, {"lh", 4.0, &d.roofHeightL}, {"rl", 5.0, &d.spanR}, {"rh", 4.0, &d.roofHeightR}};
    CompleteSketchDimensions(rows, 4, "ll");

    d.pitchL = SlopeAngle(d.spanL, d.roofHeightL);
    d.pitchR = SlopeAngle(d.spanR, d.roofHeightR);
    // Each half has one overhang only, since its upper end is the ridge.
    d.rafterLengthL = RafterLength(d.cantileverL + d.spanL, d.pitchL);
    d.rafterLengthR = RafterLength(d.cantileverR + d.spanR, d.pitchR);
    d.lblPitchL = SketchPitchLabel(d.pitchL, "la");
    d.lblPitchR = SketchPitchLabel(d.pitchR, "ra");
    // The left pitch alone decides, as the gust pressure is drawn beside the left eaves; exactly
    // 30 degrees still shows the bare value.
    d.lblGust = SketchGustLabel(d.q, d.pitchL > kGustNamedAbove);

    // The largest of the four gives both halves one common scale: spans of 400 and 600 with
    // heights of 200 and 300 cm give 600.
    DeriveSizes(d, std::max({d.spanL, d.spanR, d.roofHeightL, d.roofHeightR}));
}
