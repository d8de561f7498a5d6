#pragma once
// What every system sketch shares: the frame a 2D and a 3D sketch start with, the metre labels of the
// single component, and the one place where a sketch built over a plan is set upright in the 3D view.
#include <functional>
#include <string>

#include "geometry/point_records.h"
#include "painter/poly_field.h"
#include "painter/sketch_painter.h"

// Object ids of the system sketches' elements: the input-item codes of the values they show.
enum SketchItemId
{
    kIdWallWidth = 1, kIdWallHeight = 2, kIdHouseDepth = 3,
    kIdDist1 = 4, kIdDist2 = 5, kIdWidthE1 = 6, kIdWidthE2 = 7, kIdWidthE3 = 8, kIdWidthE4 = 9,
    kIdWidth = 10, kIdHeight = 11, kIdLength = 12, kIdParapet = 13, kIdRadius = 14,
    kIdSpan = 15, kIdCantileverLow = 16, kIdCantileverHigh = 17, kIdRoofHeight = 18, kIdPitch = 19,
    kIdSpanL = 20, kIdCantileverL = 21, kIdRoofHeightL = 22, kIdPitchL = 23,
    kIdSpanR = 24, kIdCantileverR = 25, kIdRoofHeightR = 26, kIdPitchR = 27,
    kIdStepHeight = 28, kIdWidth1 = 29, kIdWidth2 = 30,
    kIdGust = 4096, kIdSnow = 4097, kIdUnderwindLow = 4098, kIdUnderwindRight = 4099, kIdUnderwindHigh = 4100,
    kIdDrift = 4101, kIdDriftRight = 4102,
};

// What every load-sketch drawer starts with: its record and numbered outline filled from the
// document, also when there is no control to draw on (the filling may calculate the position first);
// then, only on a control, the drawing with a painter of its own.
template <class Record, class Outline, class Data, class Control, class Fill, class Draw>
void DrawLoadSketch(Data& data, Control* Data::*control, Fill fill, Draw draw)
{
    Record d;
    Outline o;
    fill(data, d, o);
    Control* c = data.*control;
    if (!c)
        return;
    CSketchPainter p;
    draw(data, d, o, c, p);
}

// The 2D frame: fit the area lower-upper (text size `textFactor` × 4 % of the fitted height, stored as
// the painter's text height), room for one text height above, automatic extents, and the control's
// dimension style set up by a dimension of zero length. Answers the text size.
double BeginSketch2D(CSketchPainter& p, CPlotvia2D* c, XY lower, XY upper, double textFactor);
// The frame lower-upper widened on every side by a row of load labels, as the widened frame's text size
// measures it: the labels of the loads at its edges may stand beyond their bands.
void WidenForLoadLabels(CPlotvia2D* c, XY& lower, XY& upper, double textFactor);
// The 3D frame: the text size of the same area fitted to the 2D control's window (its picture is left
// as it is), 3D options and background.
// Answers the text size.
double BeginSketch3D(CSketchPainter& p, CPlotvia2D* c2, CPlotvia3D* c3, XY lower, XY upper, double textFactor);

// The 3D view stands y up: sections lie in the x-y plane and z runs towards the viewer, as the roof,
// wall and height-step sketches build them. A sketch built over a plan (x and y in the plan, z up) goes
// through PlanToView, a quarter turn about x, (x, y, z) -> (x, z, -y): the plan's front edge (smallest y)
// then faces the viewer and the building stands on its ground.
XYZ PlanToView(XYZ p);
void PlanToView(CPolyField& field);
// A brick wall over the plan rectangle a-b from height z1 to z2, its bricks laid in the plan plane the
// selector names ((1, 0, 1) along x, (0, 1, 1) along y), set upright with PlanToView.
void DrawPlanWall3D(CSketchPainter& p, CPlotvia3D* c, XY a, XY b, double z1, double z2, int brickColour,
                    int jointColour, double brickHeight, XYZ plane);

// The load sketches keep their labels off the load bands' arrows and lines.
inline constexpr LoadLabels kBeside = LoadLabels::BesideBand;

// Dimension rows. Every dimension of a system sketch stands on a row of its own beside the building,
// its label beside its line on the side away from what it measures: never on the line, and clear of the
// next row, which lies DimensionRowStep further out.
double DimensionRowStep(double textSize, double dimOffset);
// The line a-b with its label on the side `away` points to (a direction across the line).
void DrawDimensionBeside(CSketchPainter& p, CPlotvia2D* c, XY a, XY b, const std::string& label, int id, XY away);
// The room a row's label takes beyond its line.
double DimensionLabelRoom(double textSize);
// The text size of the frame lower-upper once `widen` (called with a text size, the frame's corners to
// widen) has made room for what that text size needs: a few rounds settle it, a little more covers the rest.
template <class Widen>
double SettledTextSize(CPlotvia2D* c, XY lower, XY upper, double textFactor, Widen widen)
{
    double t = FittedTextSize(c, lower, upper, 4.0 * textFactor);
    for (int round = 0; round < 4; ++round) {
        XY lo = lower, hi = upper;
        widen(t, lo, hi);
        t = FittedTextSize(c, lo, hi, 4.0 * textFactor);
    }
    return 1.05 * t;
}

// The names of the two views, left-aligned at left and right-aligned at right.
void DrawViewCaptions(CSketchPainter& p, CPlotvia2D* c, XY left, const char* leftView, XY right,
                      const char* rightView);
// Draws a 2D sketch and, while its smallest label stays under the least size the window asks for (the
// sketch fits its texts to the frame, which then grows by the dimensions and labels around it), again
// with texts set larger. A few rounds: the texts widen the picture they are fitted to.
void DrawWithReadableLabels(CPlotvia2D* c, const std::function<void()>& draw);
// The sketch's caption (in the user's language), and the drawing finished.
void FinishSketch2D(CSketchPainter& p, CPlotvia2D* c, const std::string& caption);
