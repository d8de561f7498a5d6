#pragma once
// The argument records of the painter's long operations: each names what a drawing needs, so that a
// caller fills it by field and no two numbers of one type can change places unseen. Lengths are drawing
// units unless a field says otherwise; colours are 0x00BBGGRR.
#include <optional>
#include <string>
#include <vector>

#include "geometry/point_records.h"
#include "painter/point_vectors.h"

// ---- dimensions and marks ----------------------------------------------------------------------------------

// A dimension line from `from` to `to`, set off by `offset`.
struct DimensionRecord
{
    XY from, to;
    XY offset;       // a negative x moves the points and keeps the line where it was
    std::string text{};
    int id = 0;      // object id; 0 none
    double size = 0; // arrow size; 0 or less: half the text height
    int side = 0;    // where the control puts the text
};

// An angle mark at `corner` from the leg towards `leg` (see CSketchPainter::DrawAngleMark).
struct AngleMarkRecord
{
    XY corner, leg;
    double angle = 0;           // radians, signed
    std::string text{};           // empty: the angle in degrees
    int id = 0;
    bool labelOutside = false;  // the label beyond the corner, away from and below the leg
    std::optional<XY> labelAt{};  // the label's lower left corner, where the caller has found it room
};

// ---- box diagrams ----------------------------------------------------------------------------------------

// A diagram of two parts side by side (the first half and the last quarter of the box p1-p2). The
// letters are the quantities' names in the diagram's formulas.
struct BoxDiagramRecord
{
    XY p1, p2;            // the box's corners (x1, y1) and (x2, y2)
    double e = 0, f = 0;  // bottom zone of the first and of the second part, before scaling by H / o
    double g = 0, h = 0;  // the first's and the second's top zone is |o - g| and |o - h|
    double l = 0, m = 0;  // stroke sizes of the two parts, relative to each other
    double o = 0;         // the full height the zones are measured against
    double r = 0;         // arrow size
    bool t = false;       // arrows of 0.75 r in the outer zones
    bool u = false;       // arrows of 0.5 r in the middle (else neither arrows nor guides there)
};

// One part of a box diagram in its box p1-p2.
struct BoxDiagramPartRecord
{
    XY p1, p2;
    double a = 0; // bottom zone height
    double b = 0; // top zone height
    double c = 0; // stroke size (0 counts as 0.001)
    double d = 0; // arrow heads in the outer zones; 0 or less: none
    double e = 0; // arrow heads in the middle; below 0: neither arrows nor guides there
};

// ---- loads --------------------------------------------------------------------------------------------------

// How DrawLineLoad places its labels (see CSketchPainter::DrawLineLoad).
enum class LoadLabels { AtOrdinates, BesideBand, BesideFromStart, BesideStacked };

// A line load from `from` to `to`.
struct LineLoadRecord
{
    XY from, to;
    double reference = 0;  // ref: the value drawn at the full ordinate
    double size = 0;       // S: the band's height
    double q1 = 0, q2 = 0; // the values at from and at to
    // Tilt of the ordinates in radians (DrawLineLoadByControl: degrees, -1 the line's inclination).
    double angle = 0;
    int id = 0;            // object id the band is tagged with; 0 none
    std::string text1{}, text2{};
    double percent = -1;   // p: arrow head in percent of S; negative: the default
    LoadLabels labels = LoadLabels::AtOrdinates; // DrawLineLoad only
};

// A line load of the 3D view from `from` to `to`, its ordinates along `direction`.
struct LineLoad3DRecord
{
    XYZ from, to;
    double reference = 0;
    double size = 0;
    double q1 = 0, q2 = 0;
    XYZ direction;
    std::string text1{}, text2{};
    double percent = -1;
    // The texts as two lines ending before the middle of the arrows' tails, outside the band: a label
    // that keeps off what lies beyond the loaded line (a band whose tails face left on the screen).
    bool textsBeforeTails = false;
};

// The arrows DrawNodeLoads puts at a node: forces H from either side, P from above or below, and a
// moment M either way round.
struct NodeLoadsRecord
{
    double length = -1;     // L, arrow length; -1: 2 T
    double arrowHead = -1;  // A; -1: 0.75 T
    double textHeight = -1; // T; -1: the current text height
    bool labels = false;    // the letters beside the arrows
    bool hLeft = false, pAbove = false, mFirst = false;
    bool hRight = false, pBelow = false, mSecond = false;
};

// ---- beam diagrams ---------------------------------------------------------------------------------------

// The cross-section of a bracket at `origin` (see CSketchPainter::DrawBracketSection); A to E are the
// lengths of its steps in the order the outline takes them.
struct BracketSectionRecord
{
    int kind = 0;  // 0/16 closed, 1/17 open (16, 17 mirrored in x); others only the edge and the outline
    int colour = 0;
    XY origin;     // (x0, y0)
    double A = 0, B = 0, C = 0, D = 0, E = 0;
    XYVector outline{}; // drawn moved to P6 and mirrored with the section
};

// A beam over hinged supports at `at` and at the running sums of the spans; heights above the supports'
// line (below it for kind 1).
struct ContinuousBeamRecord
{
    int kind = 0;   // 1 hangs the beam below the point
    int colour = 0;
    XY at;
    std::vector<double> spans{};
    double top = 0;    // d, the beam's top
    double bottom = 0; // b, the beam's underside
    double supportDiameter = 0; // e
    double leftEnd = 0;   // l, how far the beam reaches left of the first support; 0: no end line
    double rightEnd = 0;  // r, the same right of the last
};

// A slope mark between a and b (see CSketchPainter::DrawSlopeTriangle).
struct SlopeTriangleRecord
{
    XY a, b;
    double l1 = 0, l2 = 0; // the legs' lengths in metres, shown when a lies left of b
    double l3 = 0, l4 = 0; // how far the dimension lines stand off the horizontal and the vertical leg
    std::string t1{}, t2{};    // the legs' texts
    double textHeight = 0;
};

// ---- masonry ------------------------------------------------------------------------------------------------

// One wall panel of the 3D view: the rectangle a-b swept from z1 to z2, its face in the plane the
// selector masks ((1, 1, 0), (1, 0, 1) or (0, 1, 1)).
struct WallPanelRecord
{
    XY a, b;
    double z1 = 0, z2 = 0;
    int brickColour = 0;
    int jointColour = 0;
    double brickHeight = 0;  // h
    XYZ plane;
    double brickLength = -1; // L; -1: 2 h
    double jointWidth = -1;  // j; -1: 0.1 h
    double coreInset = -1;   // g; -1: 0.15 h
    bool rotate = false;
};

// ---- earth pressure -----------------------------------------------------------------------------------------

// The cross-section of a retaining wall: lengths in drawing units, angles in radians.
struct EarthPressureRecord
{
    double H = 0;     // wall height
    double h = 0;     // terrain height at the wall
    double w = 0;     // water height
    double alpha = 0; // inclination of the back face; 90 degrees or more either way: vertical
    double beta = 0;  // terrain angle
    double g = 0;     // permanent surcharge, kN/m²
    double q = 0;     // variable surcharge, kN/m²
    double t = 0;     // crest width
};

// ---- figures and charts -------------------------------------------------------------------------------------

// The dimensions of DrawRotatedRectDimensioned; each only when its id is above 0 and its text is given.
struct RectDimensionsRecord
{
    bool on = false;
    double offset = 0; // how far the dimension lines stand off the rectangle
    std::string widthText{};
    int widthId = 0;
    std::string heightText{};
    int heightId = 0;
    std::string angleText{};
    int angleId = 0;
};

// A T section (flange over web) with bolt groups on its web; lengths in any one unit, the drawing
// scales them into its rectangle.
struct BoltedJointRecord
{
    double flangeWidth = 0, flangeHeight = 0;
    double webWidth = 0, webHeight = 0;
    int boltKind = 0; // see DrawBoltGroup
    int boltColumns = 0, boltRows = 0;
    double f = 0, g = 0, h = 0; // bolt spacing min(2.5 g + h, f) before scaling
};

// One bar of CSketchPainter::DrawBarChart.
struct BarRecord
{
    int lowColour = 0;    // below the first limit
    int middleColour = 0; // between the limits
    int highColour = 0;   // above the second limit
    std::string baseLabel{};
    double value = 0;
    std::string endLabel{};
};

// One column of CSketchPainter::DrawProfileChart; group 0 carries the heights.
struct ProfileRecord
{
    int group = 0;
    std::string label{};
    std::vector<double> values{};
    double offset = 0;    // negative: moves the outline right by its magnitude (normalised) in bar widths
    double reference = 0; // fallback maximum of the group; for group 0 the scale of the level lines
    double maximum = 0;
    double widthFactor = 1;
};

// One column of CSketchPainter::DrawRatioBars: its value (1 is the reference level), the text below its
// foot and the text above its top.
struct RatioEntry
{
    double value = 0;
    std::string label{};
    std::string valueText{};
};

// One marked value of CSketchPainter::DrawSideScale: a dashed line across the rectangle in its colour.
struct ScaleEntry
{
    int colour = 0;
    std::string text{};
    double value = 0;
};

// One labelled dimension of CSketchPainter::DrawRotatedColumn3D; a number of 0 leaves it out.
struct ColumnDimension
{
    double number = 0;
    std::string text{};
};

// Bars between two limit lines (see CSketchPainter::DrawBarChart) in the box p1-p2.
struct BarChartRecord
{
    XY p1, p2;
    double textHeight = 0; // T
    double limit1 = 0, limit2 = 0;
    std::vector<BarRecord> bars{};
    std::string label1{}, label2{}; // of the limit lines
    double barWidth = -1;       // -1: computed
    double gap = 0;             // 0: computed
};

// Columns of values against the reference level 1 (see CSketchPainter::DrawRatioBars) in the box p1-p2.
struct RatioBarsRecord
{
    XY p1, p2;
    double textHeight = 0;
    double reference = 0; // the value drawn at level 1; 0 or less draws nothing
    std::vector<RatioEntry> entries{};
    std::string caption1{}, caption2{};
    double barWidth = 0;  // 0 or less: computed from the gap
    double gap = 0;
    bool unitLine = false;   // a grey line at level 1
    bool unitLabels = false; // the axis labels "0" and "1"
};

// The moment diagram of one span in the box p1-p2.
struct MomentDiagramRecord
{
    XY p1, p2;
    double span = 0; // L, metres
    double xM = 0;   // where the largest moment stands, metres from the left support
    double maxM = 0; // kNm
    bool grid = false;
    int fillColour = 0;
    std::string leftLabel{}, rightLabel{};
    double textHeight = 0; // T
    bool arrows = false;
};
