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
#include <string>
#include <utility>
#include <vector>

#include "geometry/point_records.h"
#include "platform/graph/graph_plot.h"

class CGXPolygon;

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
    void DrawDimensionOffset(CPlotvia2D* c, double x1, double y1, double x2, double y2, double ox, double oy,
                             const std::string& text, int id, double size, int side);
    // angle in radians, signed; an empty text labels the mark with the angle in degrees.
    void DrawAngleMark(CPlotvia2D* c, double xa, double ya, double xb, double yb, double angle,
                       const std::string& text = std::string(), int id = 0);
    void DrawArrow(CPlotvia2D* c, XY tail, XY tip, double head, int id);
    void DrawDirectionSymbol(CPlotvia2D* c, XY at, int kind, double angleDeg, const std::string& text);
    // A body swept from z1 to z2 over the outline (x mirrored); nothing when the control refuses it.
    void DrawPrism3D(CPlotvia3D* c, XYVector outline, double z1, double z2);

    // ---- load primitives ----------------------------------------------------------------------------
    void DrawLineLoad(CPlotvia2D* c, XY p1, XY p2, double ref, double S, double q1, double q2, double angle, int id,
                      const std::string& text1, const std::string& text2, double p);
    void DrawPointLoad(CPlotvia2D* c, XY at, double ref, double S, double q, double angle, int id,
                       const std::string& text, double p);
    void DrawLineLoad3D(CPlotvia3D* c, XYZ a, XYZ b, double ref, double S, double q1, double q2, XYZ direction,
                        const std::string& text1, const std::string& text2, double p);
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
    void DrawLineLoadByControl(CPlotvia2D* c, XY p1, XY p2, double ref, double S, double q1, double q2, double angle,
                               int id, const std::string& text1, const std::string& text2, double p);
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
    void DrawBuilding3D(CPlotvia3D* c, XY a, XY b, double z1, double z2, int brickColour, int jointColour, double h,
                        XYZ plane, double L, double j, double g, bool rotate);

private:
    void Send2D(CPlotvia2D* c);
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

// A sketch that shows only a text.
void DrawMessageSketch(CPlotvia2D* c, const std::string& text);
void SweepSectionPair3D(CPlotvia3D* c, int h1, int h2, XYZ from, XYZ to);
XY GetExtentUpper(CPlotvia2D* c);
XY GetExtentLower(CPlotvia2D* c);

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
