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
//
// The figure families (loads, dimensions, masonry, diagrams, charts, symbols …) draw through this core
// from headers of their own beside it, each a namespace of functions that take the painter first.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "geometry/point_records.h"
#include "painter/draw_records.h"
#include "painter/point_vectors.h"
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
    void DrawArrow(CPlotvia2D* c, XY tail, XY tip, double head, int id);
    // A body swept from z1 to z2 over the outline (x mirrored); nothing when the control refuses it.
    void DrawPrism3D(CPlotvia3D* c, XYVector outline, double z1, double z2);
    // The same over an outline held elsewhere (a brick's corners on the stack).
    void DrawPrismOutline3D(CPlotvia3D* c, std::span<const XY> outline, double z1, double z2);

    // ---- the load log --------------------------------------------------------------------------------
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
    // Appends a drawn load to the log RecordLoads set (nothing without one); the load figures call it.
    void LogLoad(const DrawnLoad& load)
    {
        if (loadLog_)
            loadLog_->push_back(load);
    }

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
    void DrawLine3D(CPlotvia3D* c, XYZ a, XYZ b);
    void DrawText3D(CPlotvia3D* c, XYZ at, const std::string& text);
    void DrawPolygon3D(CPlotvia3D* c, const XYZVector& polygon);
    void DrawPolygonList3D(CPlotvia3D* c, const std::vector<XYZVector>& polygons);
    void DrawGXPolygon3D(CPlotvia3D* c, const CGXPolygon& polygon);
    // The handle of a new section, 0 when the control refused it (then nothing is kept).
    int CreateSection3D(CPlotvia3D* c, const XYVector& outline);
    void DrawPrismBetween3D(CPlotvia3D* c, const XYVector& outline, XYZ from, XYZ to);
    // The polygon of DrawPolygon from points the caller keeps (arrow heads and load diagrams draw
    // thousands per sketch, and a vector per figure would cost more than the drawing).
    void DrawPolygonPoints(CPlotvia2D* c, const XY* points, size_t n);

private:
    std::vector<DrawnLoad>* loadLog_ = nullptr;
    void Send2D(CPlotvia2D* c);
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
// A line from a to b; nothing without a control.
void DrawLine3D(CPlotvia3D* c, XYZ a, XYZ b);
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
void SwapXY(XY& a, XY& b);
