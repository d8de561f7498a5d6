#pragma once
// The painter every sketch draws through: the current drawing attributes, a saved copy of them, and the
// primitives that send them and draw with them on the 2D and 3D graph controls.
//
// Every operation takes the control first. A null control makes the operation send and draw nothing
// (attribute setters still store their fields) and an operation with a result answer 0: that is how a
// document is calculated without windows. A control that refuses a call (a bad count, a non-finite
// coordinate, an unknown section) answers false or 0; the painter checks that where a later step depends
// on it and goes on with the rest of the drawing, never throwing through the event loop.
//
// "Send the attributes" is CPlotvia2D::SetAttributes(colour, kind, style, tag flag) with the current
// values (2D), or CPlotvia3D::SetAttributes(colour, 3D flag, font name, font size, text height) (3D).
// Coordinates are drawing units, y up. Colours are 0x00BBGGRR; values above 0xFFFFFF carry a flag byte
// for the controls and pass through unchanged.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "geometry/point_records.h"
#include "painter/draw_records.h"
#include "painter/point_vectors.h"
#include "platform/graph/graph_plot.h"

class CGXPolygon;
class CGXVieleck;
class CGXGerade;
class CGXEbene;

struct CSketchAttributes
{
    int tagFlag = 1;              // last argument of every 2D attribute call
    unsigned char flag3D = 1;     // reflective argument of the 3D attribute call
    unsigned char sectionSign = 1;// 0: the prism passes its section handles negated
    int colour = 0;               // lines, texts, outlines
    int kind = 0;                 // line kind; 4 the invisible frame lines
    int secondColour = 0;         // fill of filled figures
    int style = 3;                // fill style; 3 outline only (the fill pass is skipped)
    std::string fontName = "Arial";
    float textHeight = 1.0f;      // drawing units, 2D and 3D
    int fontSize = 16;            // 3D font size, default caption size (sent as 16 bits)
    double symbolSize = 0.0;      // direction symbol; 0 or less: the text height
    int tagColour = 0xC04040;     // tagged texts and arrows, dimensions, angle marks, 3D boxes
    int reserved = 0;
    int symbolColour = 0x4040C0;  // fill pass of the direction symbol
    int loadColour = 0xC04040;    // outline, arrows and labels of the 2D loads

    // Every field but the font name.
    void Copy(const CSketchAttributes& other);
};

// Fill colour of the 2D load diagrams.
inline constexpr int kLoadDiagramFill = 0xFFDAB5;
// The side of the frame DrawFrameAndFit gives a picture without extent.
inline constexpr double kMinimalFrame = 1.0;
// The most points the painter generates for one figure of its own (arcs, zigzags, parabolas); a
// polygon handed in is drawn with all its points.
inline constexpr int kMaxPolygonPoints = 1000;

// A point as the three floats the 3D control takes.
inline void ToFloats(XYZ p, float* out)
{
    out[0] = static_cast<float>(p.x), out[1] = static_cast<float>(p.y), out[2] = static_cast<float>(p.z);
}

class CSketchPainter
{
public:
    struct SectionObject
    {
        int handle = 0;
        XYVector outline;
    };

    CSketchPainter() = default;
    CSketchPainter(const CSketchPainter&) = delete;
    CSketchPainter& operator=(const CSketchPainter&) = delete;

    CSketchAttributes& Current() { return cur_; }
    const CSketchAttributes& Current() const { return cur_; }
    const CSketchAttributes& Saved() const { return saved_; }
    const std::vector<SectionObject>& Sections() const { return sections_; }

    // ---- state and attributes ----------------------------------------------------------------------
    void SetAttributes(CPlotvia2D* c, int colour, int kind, int secondColour, int style);
    void SetTextHeight(CPlotvia2D* c, float height, short size);
    void SetTextSize3D(CPlotvia3D* c, float height, short size);
    void SetTextHeight3D(CPlotvia3D* c, float height, short size) { SetTextSize3D(c, height, size); }
    void Set3DOptions(CPlotvia3D* c, bool a, bool b, bool d);
    // -1 stands for the 3D background of the fixed colours (slot 15).
    void SetBackColor3D(CPlotvia3D* c, int colour);
    // The last call of every 3D sketch: publishes the scene.
    void Clear3D(CPlotvia3D* c);
    // Frames the area p1-p2 with an invisible diagonal, fits it to the window and answers the text size,
    // `percent` of the fitted height (see the source). 0 without a control; an area without extent gets a
    // frame of kMinimalFrame about its point.
    double DrawFrameAndFit(CPlotvia2D* c, XY p1, XY p2, double percent, double* sizeOut, bool setTextHeight,
                           bool begin);
    // Widens the drawing's extents to the window's aspect ratio and answers the corners. Does nothing
    // (the outputs stay) without a control, without extents or for extents of zero width and height.
    void FitToWindow(CPlotvia2D* c, XY* lower, XY* upper, bool markCorners);
    void Finish(CPlotvia2D* c);

    // ---- 2D primitives ------------------------------------------------------------------------------
    void DrawLine(CPlotvia2D* c, double x1, double y1, double x2, double y2);
    void DrawPolyline(CPlotvia2D* c, XYVector points);
    void DrawColorLine(CPlotvia2D* c, XY p1, XY p2, int colour);
    void DrawPolygon(CPlotvia2D* c, XYVector points);
    void DrawRect(CPlotvia2D* c, XY p1, XY p2);
    void DrawCircle(CPlotvia2D* c, double x, double y, double diameter);
    // flags 2: right-aligned at x; 0x20: centred on x.
    void DrawText(CPlotvia2D* c, XY at, int flags, const std::string& text, int id);
    void WriteText(CPlotvia2D* c, XY at, const std::string& text, int id);
    void WriteTextRotated(CPlotvia2D* c, double angleDeg, XY at, const std::string& text, int id);
    // size -1: the current font size.
    void DrawCaption(CPlotvia2D* c, const std::string& text, int format, bool refresh, int size);
    void DrawDimensionLine(CPlotvia2D* c, double x1, double y1, double x2, double y2, const std::string& text, int id,
                           double size, int side);
    void DrawDimensionOffset(CPlotvia2D* c, const DimensionRecord& dim);
    // angle in radians, signed; an empty text labels the mark with the angle in degrees. labelOutside puts
    // the label beyond the corner, away from the leg corner-leg and below it, where a roof's eaves keep the
    // loads and supports that would lie under a label beside the arc. Returns that label's lower left and
    // upper right corners (both the corner point without labelOutside or when nothing is drawn).
    // With labelAt, the label's lower left corner stands there instead: the caller has found it room.
    std::pair<XY, XY> DrawAngleMark(CPlotvia2D* c, const AngleMarkRecord& mark);
    void DrawArrow(CPlotvia2D* c, XY tail, XY tip, double head, int id);
    void DrawDirectionSymbol(CPlotvia2D* c, XY at, int kind, double angleDeg, const std::string& text);
    // A body swept from z1 to z2 over the outline (x mirrored); nothing when the control refuses it.
    void DrawPrism3D(CPlotvia3D* c, XYVector outline, double z1, double z2);
    // The same over an outline held elsewhere (a brick's corners on the stack).
    void DrawPrismOutline3D(CPlotvia3D* c, std::span<const XY> outline, double z1, double z2);

    // ---- load primitives ----------------------------------------------------------------------------
    // A load band of height S over p1-p2: the diagram from 0.2 S to 0.4 S plus the ordinate (|q| / ref of
    // 0.6 S), arrows at both ends. Labels At ordinates stand over the diagram's ends (a caller that lays
    // the label rows out itself); BesideBand keeps them off the arrows and lines: one label inside the
    // diagram when it fits between the arrows and under the top line, else beyond the top line, as
    // LoadLabelRoom says; BesideFromStart puts a single label beyond the top line from the band's start
    // (of the smaller x) rather than centred, for a band with something beside its start.
    using LoadLabels = ::LoadLabels;
    void DrawLineLoad(CPlotvia2D* c, const LineLoadRecord& load);
    void DrawPointLoad(CPlotvia2D* c, XY at, double ref, double S, double q, double angle, int id,
                       const std::string& text, double p);
    // What a load band or arrow stands for and how high its ordinates are drawn, as handed on to the
    // control: the base line (from, to; a point load's both at its point), the values, and the
    // ordinates' heights above the band's own base, which lies `base` from the base line.
    struct DrawnLoad
    {
        XY from, to;
        double q1 = 0, q2 = 0, base = 0, h1 = 0, h2 = 0;
        bool point = false;
    };
    // Every load band and arrow drawn from now on is appended to `log` (none when null), so that a
    // picture can be checked for ordinates to scale.
    void RecordLoads(std::vector<DrawnLoad>* log) { loadLog_ = log; }
    void DrawLineLoad3D(CPlotvia3D* c, const LineLoad3DRecord& load);
    void DrawPolyLoad3D(CPlotvia3D* c, std::vector<XYZValue> points, double ref, double S, XYZ direction,
                        const std::string& text, double p);
    void DrawBox3D(CPlotvia3D* c, XYZ a, XYZ b, const std::string& text);

    // ---- further attribute operations ----------------------------------------------------------------
    void SaveAttributes() { saved_.Copy(cur_); }
    void RestoreAttributes(CPlotvia2D* c);
    void RestoreAttributes3D(CPlotvia3D* c);
    void SendAttributes(CPlotvia2D* c);
    void SendAttributes3D(CPlotvia3D* c);
    void SetColour(CPlotvia2D* c, int colour, bool alsoSecond);
    void SetColour3D(CPlotvia3D* c, int colour, bool alsoSecond);
    void SetColourAndKind(CPlotvia2D* c, int colour, int kind);
    void SetColourAndKind3D(CPlotvia3D* c, int colour, int kind);
    void SetKind(CPlotvia2D* c, int kind);
    void SetKind3D(CPlotvia3D* c, int kind);
    void SetSecondColour(CPlotvia2D* c, int colour);
    void SetSecondColour3D(CPlotvia3D* c, int colour);
    void SetSecondColourAndStyle(CPlotvia2D* c, int colour, int style);
    void SetSecondColourAndStyle3D(CPlotvia3D* c, int colour, int style);
    void SetStyle(CPlotvia2D* c, int style);
    void SetStyle3D(CPlotvia3D* c, int style);
    void SetAttributes3D(CPlotvia3D* c, int colour, int kind, int secondColour, int style);
    void SetFontName(CPlotvia2D* c, const std::string& name);
    void SetFontName3D(CPlotvia3D* c, const std::string& name);
    void SetFont(CPlotvia2D* c, const std::string& name, float height);
    void SetFont3D(CPlotvia3D* c, const std::string& name, float height);
    void SetTagFlag(CPlotvia2D* c, int flag);
    void Set3DFlag(CPlotvia3D* c, unsigned char flag);
    void SetSectionSignFlag(CPlotvia3D* c, unsigned char flag);

    // ---- view and text queries -------------------------------------------------------------------------
    XY GetFittedUpper(CPlotvia2D* c);
    XY GetFittedLower(CPlotvia2D* c);
    double GetFittedHeight(CPlotvia2D* c);
    double GetFittedWidth(CPlotvia2D* c);
    double GetTextWidth(CPlotvia2D* c, const std::string& text);
    // height -1: the current text height.
    double GetTextWidthAt(CPlotvia2D* c, const std::string& text, float height);

    // ---- further drawing operations -----------------------------------------------------------------------
    void BeginDrawing(CPlotvia2D* c);
    // A line load through the control's own figure; angle in degrees, -1 the line's inclination.
    void DrawLineLoadByControl(CPlotvia2D* c, const LineLoadRecord& load);
    // A single load through the control's own figure; angle in degrees (0, 90, 180, 270), -1 for 0.
    void DrawPointLoadByControl(CPlotvia2D* c, XY at, double ref, double S, double q, double angle,
                                const std::string& text, double p);
    void DrawPointLoad3D(CPlotvia3D* c, XYZ at, XYZ direction, double ref, double S, double q, const std::string& text,
                         double p);
    void DrawLine3D(CPlotvia3D* c, XYZ a, XYZ b);
    void DrawText3D(CPlotvia3D* c, XYZ at, const std::string& text);
    void DrawPolygon3D(CPlotvia3D* c, const XYZVector& polygon);
    void DrawPolygonList3D(CPlotvia3D* c, const std::vector<XYZVector>& polygons);
    void DrawGXPolygon3D(CPlotvia3D* c, const CGXPolygon& polygon);
    // A support symbol: a square pyramid with its apex at the point and its base of side d, d below it.
    void DrawPyramid3D(CPlotvia3D* c, XYZ apex, double d);
    // The handle of a new section, 0 when the control refused it (then nothing is kept).
    int CreateSection3D(CPlotvia3D* c, const XYVector& outline);
    void DrawPrismBetween3D(CPlotvia3D* c, const XYVector& outline, XYZ from, XYZ to);

    // ---- masonry ------------------------------------------------------------------------------------
    // A brick bond in the rectangle p1-p2 of an open 2D drawing: the background in the joint colour,
    // one filled rectangle per brick, an outline round the whole. f <= 0 stands for 2 e. A wall of more
    // than kMaxWallBricks bricks is filled in the brick colour instead.
    void DrawMasonryRect(CPlotvia2D* c, XY p1, XY p2, int brickColour, int jointColour, int outlineColour, double e,
                         double f);
    // One wall panel of a 3D view: a core body inset by g in the joint colour and one body per brick in
    // the brick colour, the face in the plane the selector masks ((1, 1, 0), (1, 0, 1) or (0, 1, 1)).
    // L, j and g of -1 stand for 2 h, 0.1 h and 0.15 h. Works on a fresh painter state of its own. A panel
    // of more than kMaxWallBricks bricks gets one plain body in the brick colour in place of the bricks.
    void DrawBuilding3D(CPlotvia3D* c, const WallPanelRecord& panel);

    // ---- beam and load diagrams ---------------------------------------------------------------------
    // kind 0/16 the closed stepped bracket, 1/17 the open one (16, 17 mirrored in x); other kinds draw
    // only the edge P2-P3 and the outline moved to P6.
    void DrawBracketSection(CPlotvia2D* c, const BracketSectionRecord& section);
    // A beam over hinged supports at the running sums of the spans; kind 1 hangs it below the point.
    void DrawContinuousBeam(CPlotvia2D* c, const ContinuousBeamRecord& beam);
    // L, A, T of -1 take 2 T, 0.75 T and the current text height.
    void DrawNodeLoads(CPlotvia2D* c, XY node, const NodeLoadsRecord& loads);
    // The start and n further points of the parabola through the three points, as lines; n is capped at
    // kMaxPolygonPoints.
    void DrawParabola(CPlotvia2D* c, XY start, XY p1, XY p2, int n);
    void DrawTrapezoidDiagram(CPlotvia2D* c, XY p1, XY p2, double q1, double q2, double a, double b, double T);

    // ---- earth-pressure sketch --------------------------------------------------------------------------
    // The cross-section of a retaining wall (see BuildEarthPressureGeometry) into an open drawing; ids in
    // the order terrain height, water height, wall inclination, terrain angle, permanent and variable
    // surcharge.
    void DrawEarthPressure(CPlotvia2D* c, const EarthPressureRecord& wall, const int ids[6], bool dimensions,
                           bool loads, double fontScale);
    // The same section as three bodies swept to z = -H, on a painter state of its own; the 2D control,
    // when given, only yields the text height (its picture is left as it is).
    void DrawEarthPressure3D(CPlotvia3D* c, CPlotvia2D* c2, const EarthPressureRecord& wall, bool dimensions,
                             bool loads, double fontScale);

    // ---- charts ---------------------------------------------------------------------------------------
    // Bars between two limit lines; bar width -1 and gap 0 are computed. Nothing without bars or for a
    // largest value of 0 or less (the bars would have no scale).
    void DrawBarChart(CPlotvia2D* c, const BarChartRecord& chart);
    // The band between the lower and upper envelope along an axis turned by `angle` (radians) about the
    // box's left edge at mid-height, labelled at its ends and extremes; mode 2 mirrors it along x.
    void DrawEnvelopeBand(CPlotvia2D* c, XY p1, XY p2, double angle, fXZZVector envelope, int mode, int fillColour);
    // Outlines over a common height axis; fewer than two records draw nothing (no column width).
    void DrawProfileChart(CPlotvia2D* c, XY p1, XY p2, std::vector<ProfileRecord> profiles, double level1,
                          double level2, double level3, double level4, double T);

    // A diagram of two parts side by side (the first half and the last quarter of the box): the zones of
    // heights e and |o - g| (first) and f and |o - h| (second) scaled by H / o, stroke sizes from l and m,
    // arrows of 0.75 r (t) in the outer zones and 0.5 r (u) in the middle.
    void DrawBoxDiagram(CPlotvia2D* c, const BoxDiagramRecord& box);
    // The same with the second part set in by `inset` from its left edge.
    void DrawBoxDiagramInset(CPlotvia2D* c, const BoxDiagramRecord& box, double inset);
    // One part; the first (first != 0) draws its zone borders and is set in by 0.05 of its width.
    void DrawBoxDiagramPart(CPlotvia2D* c, const BoxDiagramPartRecord& part, int first);
    void DrawBoxDiagramPartInset(CPlotvia2D* c, const BoxDiagramPartRecord& part, double inset);

    // ---- triangles and cylinders ------------------------------------------------------------------------
    // A filled triangle: its apex, and a base of width b at the distance l back along the angle (degrees).
    void DrawTriangle(CPlotvia2D* c, XY apex, double angleDeg, double l, double b);
    void DrawTriangleSymbol(CPlotvia2D* c, XY apex, double angleDeg, double size) { DrawTriangle(c, apex, angleDeg, size, size); }
    // A cylinder from p1 to p2 swept over a circle of `segments` points (half as many with the section
    // sign flag 0); nothing for a zero diameter or fewer than three points; at most kMaxPolygonPoints.
    void DrawCylinder3D(CPlotvia3D* c, XYZ p1, XYZ p2, float diameter, int segments);
    void DrawCylinder3DDefault(CPlotvia3D* c, XYZ from, XYZ to, double diameter);

    // Up to w pieces of a tube from p1 towards p2 (see the source), its diameter growing from d1 to d2.
    void DrawGradedTube3D(CPlotvia3D* c, XYZ p1, XYZ p2, float d1, float d2, int segments, int pieces);
    // The same with rectangular sections h high and b1 to b2 wide.
    void DrawGradedBar3D(CPlotvia3D* c, XYZ p1, XYZ p2, float h, float b1, float b2, int pieces);
    // The segment of the line from parameter 0 to 1: a cylinder of the diameter, a line for a negative
    // one, nothing for 0.
    void DrawGerade3D(CPlotvia3D* c, CGXGerade line, double diameter);
    // A bar of square section hanging from (x, y), extruded between the depths z1 and z2; only with draw.
    void DrawSquareBar3D(CPlotvia3D* c, double x, double y, double z1, double z2, double side, bool draw);
    // The polygon split into closed triangles by the control; the count. An empty polygon leaves the list.
    int TriangulatePolygon(CPlotvia3D* c, XYZVector polygon, std::vector<XYZVector>& triangles);
    int TriangulatePolygons(CPlotvia3D* c, std::vector<XYZVector> polygons, std::vector<XYZVector>& triangles);

    // ---- further 3D routines ---------------------------------------------------------------------------------
    void DrawCircleAt(CPlotvia2D* c, double x, double y, double diameter);
    // A tube swept between the box corners of p1 and p2 from a circle of d1 to one of d2.
    void DrawTube3D(CPlotvia3D* c, XYZ p1, XYZ p2, float d1, float d2, int segments);
    // Two labelled grey arrows at a corner (flags 1 left, 2 right, 4 top, 8 bottom, 0x20 and 0x10 the
    // middle) of the drawing's extents, `percent` of its smaller side long; the flags turn them round.
    void DrawAxisMark2D(CPlotvia2D* c, int flags, bool xFlag, const std::string& xText, bool yFlag,
                        const std::string& yText, double percent);
    static void SetFlagAndTexts3D(CPlotvia3D* c, bool flag, const std::string& t1, const std::string& t2,
                                  const std::string& t3);
    // Three lines from the origin along the axes, labelled "X", "Y", "Z" when asked.
    static void DrawAxes3D(CPlotvia3D* c, XYZ origin, XYZ lengths, bool labels);
    // The plane's corners (origin, + axis 1, [+ both,] + axis 2) as edges or one filled polygon.
    void DrawPlane3D(CPlotvia3D* c, CGXEbene plane, bool edgesOnly, bool fourCorners);
    // A black rectangle with one side drawn again: 1 x1, 2 x2, 4 y2, 8 y1.
    void DrawRectWithEdge(CPlotvia2D* c, double x1, double y1, double x2, double y2, int side);
    // n (5 for fewer than 2) black slanted lines and a closing line swept between the depths p1.z, p2.z.
    void DrawHatching3D(CPlotvia3D* c, XYZ p1, XYZ p2, int orientation, int lines);
    // A slope mark between the points: two grey triangles, the texts on the legs and, for a first point
    // left of the second, the lengths l1 and l2 in metres; l3 and l4 set the dimension lines off.
    void DrawSlopeTriangle(CPlotvia2D* c, const SlopeTriangleRecord& slope);

    // ---- small figures of structural drawings --------------------------------------------------------------
    // A rectangle turned by `angle` (radians) about its centre, filled in the current attributes.
    void DrawRotatedRect(CPlotvia2D* c, XY centre, double angle, double width, double height);
    // The same with dimension lines set off by `offset` (width below, height left) and an angle mark at the
    // first corner; each only when its id is above 0 and its text is given.
    void DrawRotatedRectDimensioned(CPlotvia2D* c, XY centre, double angle, double width, double height,
                                    const RectDimensionsRecord& dims);
    // A shaft of width d on p1-p2, topped at p2 by layers 1.7 d, 1.4 d and d wide and 0.2 e, 0.5 e and
    // 0.3 e high; nothing for d <= 0.
    void DrawSteppedShaft(CPlotvia2D* c, XY p1, XY p2, double d, double e);
    // An arc about the centre from the start through the angle (degrees) ending in an arrow head of
    // `percentage` (< 0: 60) of the radius; id -1 no tagging, 0 ends it, others tag the arrow.
    void DrawMomentArrow(CPlotvia2D* c, XY centre, XY start, double angleDeg, double percentage, int id);
    // Columns of the entries' values against the reference level 1; bar width <= 0 is computed from the
    // gap. With both switches a grey line at 1 and the axis labels "0" and "1". Nothing for a reference
    // of 0 or less.
    void DrawRatioBars(CPlotvia2D* c, const RatioBarsRecord& chart);
    // A scale of `value` along side 1 (below), 2 (above), 3 (left) or 4 (right) of the rectangle with
    // dashed lines across it at the entries' values. Nothing for a value of 0 or less.
    void DrawSideScale(CPlotvia2D* c, XY p1, XY p2, int side, double textHeight, double value,
                       std::vector<ScaleEntry> entries, const std::string& caption1, const std::string& caption2);
    // A grey band whose left and right edges carry `teeth` teeth each (tooth size <= 0: 0.075 of the
    // height) with `strokes` black cross lines.
    void DrawToothedBand(CPlotvia2D* c, XY p1, XY p2, double toothSize, double teeth, double strokes);
    // A grey disc with n black dots on 0.4 of its diameter, the first at the top. Alignment flags: 0x2
    // right edge, 0x4 top edge, 0x20 centred in x, 0x10 centred in y (else the lower left corner).
    void DrawWheelSymbol(CPlotvia2D* c, XY p1, XY p2, double step, int flags, int spokes);
    // A grey plate of the given proportions fitted into the rectangle, two columns of bolts, one per row.
    void DrawBoltedPlate(CPlotvia2D* c, double x1, double y1, double x2, double y2, double widthRatio,
                         double heightRatio, int flags, int rows);
    // A T section (flange over web) fitted into the rectangle, bolt groups on its web.
    void DrawBoltedJoint(CPlotvia2D* c, XY p1, XY p2, const BoltedJointRecord& joint);
    // Black bolt dots: kind 1 one, 2 to 8 that many at offsets x and 1.5 x, others a three by three grid.
    void DrawBoltGroup(CPlotvia2D* c, XY centre, int kind, double spacing);
    // A box standing along y between a and b, its section width × depth about (b.x, b.z) turned by the
    // negated angle about the vertical; labelled dimensions along width, depth and height where given.
    void DrawRotatedColumn3D(CPlotvia3D* c, XYZ a, XYZ b, double angle, double width, double depth, double reserved,
                             const ColumnDimension dims[3]);
    // The control's axis symbol at the point towards -1 on the direction's non-zero axes, in the symbol
    // colour; kind 1 adds a flat arrow along that axis, kind 0 draws nothing.
    void DrawAxisArrow3D(CPlotvia3D* c, XYZ at, int kind, XYZ direction);
    void DrawVieleck3D(CPlotvia3D* c, CGXVieleck polygon);
    // The control's axis symbol of the given size at the point towards -1 on the direction's non-zero axes.
    void DrawAxisSymbol3D(CPlotvia3D* c, XYZ at, XYZ direction, double size);

    // ---- point markers ------------------------------------------------------------------------------------
    // A cross of half size d; with coordinates, "(x,y) " and the label at a quarter of d as text height.
    void MarkPoint(CPlotvia2D* c, XY at, double d, bool coordinates, int colour, const std::string& label);
    void MarkPoints(CPlotvia2D* c, XYVector points, double d, bool coordinates, int colour, const std::string& label);
    void MarkPoint3D(CPlotvia3D* c, XYZ at, double d, bool colouredAxes, bool coordinates, int colour,
                     const std::string& label);
    void MarkPoints3D(CPlotvia3D* c, XYZVector points, double d, bool colouredAxes, bool coordinates, int colour,
                      const std::string& label);
    void MarkPointAxes3D(CPlotvia3D* c, XYZ at, const std::string& label);
    void MarkGXPunkt3D(CPlotvia3D* c, const CGXPunkt& point);
    // ---- symbols -------------------------------------------------------------------------------------------
    // A hinged support of size s: a pin of 0.2 s at the point on a black triangle 0.75 s high and wide.
    void DrawHingeSymbol(CPlotvia2D* c, XY at, double s);
    // The same as a pin cylinder from z1 to z2 and a pyramid under each of its ends.
    void DrawHingeSymbol3D(CPlotvia3D* c, XY at, double z1, double z2, double s);
    // A bolt set of a nominal size M12 to M36 (or the table row 0 to 7) from A to B in grey: head, shank,
    // washers and nut, scaled to the drawn diameter when above 0. Any other size draws nothing.
    void DrawBoltSet(CPlotvia2D* c, int size, bool variant, XY A, XY B, double drawnDiameter);
    void DrawBoltSet3D(CPlotvia3D* c, int size, bool variant, XYZ A, XYZ B, double drawnDiameter);
    // The face of coloured circles as discs along z; begin sets the 3D options and background, finish
    // publishes the scene.
    void DrawFaceSymbol3D(CPlotvia3D* c, XYZ centre, double size, bool begin, bool finish);

    // Starts (id) or ends (0) the tagging of the following 2D objects.
    void TagObjects(CPlotvia2D* c, int id);

private:
    std::vector<DrawnLoad>* loadLog_ = nullptr;
    void DrawBoxDiagramParts(CPlotvia2D* c, const BoxDiagramRecord& box, const double* inset);
    void BoxDiagramPart(CPlotvia2D* c, const BoxDiagramPartRecord& part, bool first, double inset);
    XYZ AxisSymbol(CPlotvia3D* c, XYZ at, XYZ direction, double size);
    void Send2D(CPlotvia2D* c);
    // A load band in its own frame, as PlaceBesideBand lays its labels out: the member from L0 to L3, the
    // ordinates' tops L2 and L5, the arrow heads' length, the label widths (w1, w2 at the ordinates, w the
    // single label), whether both values are labelled, and whether a single label starts at the band's start.
    struct BandLabelLayout
    {
        XY L0, L2, L3, L5;
        double arrow = 0, w1 = 0, w2 = 0, w = 0;
        bool both = false, fromStart = false;
    };
    void PlaceBesideBand(const BandLabelLayout& band, XY& t1, XY& t2, XY& t3) const;
    // The polygon of DrawPolygon from points the caller keeps (arrow heads and load diagrams draw
    // thousands per sketch, and a vector per figure would cost more than the drawing).
    void DrawPolygonPoints(CPlotvia2D* c, const XY* points, size_t n);
    void Send3D(CPlotvia3D* c);
    void Send(CPlotvia2D* c) { Send2D(c); }
    void Send(CPlotvia3D* c) { Send3D(c); }
    // Changes the current attributes and sends them to the control (2D or 3D).
    template <class Control, class Change>
    void Update(Control* c, Change change);
    // The two-pass filled figure: fill in the second colour (unless style 3), then the outline.
    template <class Draw>
    void TwoPasses(CPlotvia2D* c, Draw draw);

    std::vector<SectionObject> sections_;
    CSketchAttributes cur_;
    CSketchAttributes saved_;
};

// The moment diagram of one span in the box p1-p2, with a painter state of its own. Nothing for a span
// or a box width of zero (the scale would be infinite).
void DrawMomentDiagram(CPlotvia2D* c, const MomentDiagramRecord& d);
// The points of the earth-pressure sketch, origin at the foot of the wall's back face, y up: the outline
// (back foot, back crest, front crest, front foot, toe top, toe bottom, far soil foot, far water point,
// far terrain point, terrain and water at the wall), the dimension points (water height, terrain height,
// angle corner and leg end) and the surcharge lines; the arrow size is 0.08 H. An inclination of the back
// face of 90 degrees or more either way counts as a vertical wall.
void BuildEarthPressureGeometry(XY outline[11], XY dims[6], XY loads[4], const EarthPressureRecord& wall,
                                double* arrow);
void EndSketchDrawing(CPlotvia2D* c);
// A face of seven coloured circles of size c about (x, y), drawn with a painter state of its own; begin
// opens a drawing pass, finish redraws and resets the view.
void DrawFaceSymbol(CPlotvia2D* c, double x, double y, double size, bool begin, bool finish);
// Appends A, n zigzag points of the given amplitude (0 or less: twice the pitch) and B. n below 1 appends
// A and B alone; at most kMaxPolygonPoints zigzag points.
void BuildZigzagXY(XYVector& out, XY A, XY B, int n, double amplitude);
// A sketch that shows only a text.
void DrawMessageSketch(CPlotvia2D* c, const std::string& text);
void SweepSectionPair3D(CPlotvia3D* c, int h1, int h2, XYZ from, XYZ to);
// The same with the handles after the points; handle 2 of -1 stands for handle 1.
void SweepSection3D(CPlotvia3D* c, XYZ p1, XYZ p2, int h1, int h2 = -1);
// A line from a to b; nothing without a control.
void DrawLine3D(CPlotvia3D* c, XYZ a, XYZ b);
// n + 1 lines across the quadrilateral P0 P1 P2 P3 each way; nothing for n < 1.
void DrawQuadGrid3D(CPlotvia3D* c, XYZ P0, XYZ P1, XYZ P2, XYZ P3, int n);
// Three families of n + 1 lines through the box from O with the extents D; nothing for n < 1.
void DrawLattice3D(CPlotvia3D* c, XYZ O, XYZ D, int n);
XY GetExtentUpper(CPlotvia2D* c);
XY GetExtentLower(CPlotvia2D* c);
// The text size a sketch of width × height gets in the window: a frame of that area fitted to the window
// by a painter of its own, `percentage` of the fitted height; the painter's text height is not set.
// 0 without a window.
double GetSketchTextSize(CPlotvia2D* window, double width, double height, double percentage);
// The text size DrawFrameAndFit gives the area p1-p2 on the control's window, worked out without drawing:
// a 3D sketch measures its texts on the 2D control and must leave the 2D picture as it is. 0 without a
// control.
double FittedTextSize(const CPlotvia2D* c, XY p1, XY p2, double percent);
// How far beyond a load band's top line DrawLineLoad's labels BesideBand can reach, for `rows` rows of
// the text height: a frame keeps this room over a band that may carry its labels outside.
double LoadLabelRoom(double textHeight, int rows = 1);

// The bricks of a wall rectangle, rows bottom to top, bricks left to right, each (lower, upper corner).
// Empty for a zero or negative row height, a zero brick length, or a joint that would not advance; at most
// kMaxBricks bricks.
inline constexpr std::size_t kMaxBricks = 200000;
// The most bricks a wall is drawn with one body (or rectangle) per brick: past it a mistyped dimension
// would bury the view under bodies, and the wall is drawn plain.
inline constexpr std::size_t kMaxWallBricks = 10000;
std::vector<std::pair<XY, XY>> BuildBrickLayout(double x1, double y1, double x2, double y2, double rowHeight,
                                                double brickLength, double joint);

// A colour and a level for a value within [lo, hi] divided into n classes; grey or a blue-green-red
// ramp. n below 2 or an empty range put every value into class 0.
struct RampColour
{
    int colour = 0;
    int level = 0;
};
RampColour ColourRamp(double lo, double hi, int n, double value, bool grey);
void SwapXY(XY& a, XY& b);
