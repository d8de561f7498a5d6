// Painter state: the attribute records, the setters, frame and fit, finish, and the attribute
// operations of the painter, as call sequences on the recording fakes.
#include "painter_calls.h"
#include "painter/sketch_colors.h"

using namespace paintertest;

// Copy is not a plain assignment: the colour moves over from b, while a keeps its own "Arial"
// although b holds "Courier". Code that relies on Copy to carry the font along would go on drawing
// with the old one.
TEST(PainterState, AttributeDefaultsAndCopyKeepsTheFontName)
{
    CSketchAttributes a;
    EXPECT_EQ(a.tagFlag, 1);
    EXPECT_EQ(a.style, 3);
    EXPECT_EQ(a.fontName, "Arial");
    EXPECT_EQ(a.tagColour, 0xC04040);
    EXPECT_EQ(a.symbolColour, 0x4040C0);
    CSketchAttributes b;
    b.fontName = "Courier";
    b.colour = 0x123456;
    a.Copy(b);
    EXPECT_EQ(a.colour, 0x123456);
    EXPECT_EQ(a.fontName, "Arial");
}

TEST(PainterState, SettersSendTheirAttributes)
{
    // The rows compare literal colours, for example 0xFFFFFF as the 3D background behind -1, so
    // the colour tables are reset before any setter runs.
    ResetSketchColorTables();
    // Attr lists colour, kind, style and tag flag, in that order. The second colour 0x456 of the
    // first row is therefore missing from its expected record. Every row starts from the defaults
    // 0, 0, 3, 1: the 0x123 of the first row is gone again in the second.
    RunTable(std::vector<Case2D>{
        {"SetAttributes", [](CSketchPainter& p, CPlotvia2D* c) { p.SetAttributes(c, 0x123, 1, 0x456, 0); },
         {Attr(0x123, 1, 0, 1)}},
        {"SetTextHeight", [](CSketchPainter& p, CPlotvia2D* c) { p.SetTextHeight(c, 2.5f, 20); }, {Attr(0, 0, 3, 1)}},
        {"Finish", [](CSketchPainter& p, CPlotvia2D* c) { p.Finish(c); },
         {{"Redraw", {}, {}}, {"SetViewExtents", {0, 0, 0, 0}, {}}}},
        {"SetColour with the second colour",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // The flag true stores the 5 as second colour as well. The record sent has no place
             // for it, so it is read back from the painter.
             p.SetColour(c, 5, true);
             EXPECT_EQ(p.Current().secondColour, 5);
         },
         {Attr(5, 0, 3, 1)}},
        {"SetColourAndKind, SetKind, SetStyle, SetSecondColourAndStyle",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // Five setters give five sends, each with the whole record, so earlier values carry
             // on: kind 2 becomes 1, then style 3 becomes 0 and then 2. SetSecondColour sends too,
             // although none of the four compared numbers has changed.
             p.SetColourAndKind(c, 7, 2);
             p.SetKind(c, 1);
             p.SetStyle(c, 0);
             p.SetSecondColourAndStyle(c, 9, 2);
             p.SetSecondColour(c, 8);
         },
         {Attr(7, 2, 3, 1), Attr(7, 1, 3, 1), Attr(7, 1, 0, 1), Attr(7, 1, 2, 1), Attr(7, 1, 2, 1)}},
        {"SetTagFlag, SetFont, SetFontName",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // The tag flag 0 stays in force for the two font calls after it. Font name and height
             // are not among the four numbers, which is why the three records look alike and the
             // height is checked on the painter.
             p.SetTagFlag(c, 0);
             p.SetFont(c, "Courier", 2.0f);
             p.SetFontName(c, "Arial");
             EXPECT_EQ(p.Current().textHeight, 2.0f);
         },
         {Attr(0, 0, 3, 0), Attr(0, 0, 3, 0), Attr(0, 0, 3, 0)}},
        {"Save and restore send twice",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // Saving sends nothing. The first record comes from SetColour, and the two equal ones
             // after it both come from the single restore.
             p.SaveAttributes();
             p.SetColour(c, 0xFF, false);
             p.RestoreAttributes(c);
             EXPECT_EQ(p.Current().colour, 0);
         },
         {Attr(0xFF, 0, 3, 1), Attr(0, 0, 3, 1), Attr(0, 0, 3, 1)}},
    });
    // Attr3D lists colour, 3D flag, font size and text height, with the font name as an optional
    // fifth value. Untouched fields show their defaults here: colour 0, flag 1, size 16, height 1.
    RunTable(std::vector<Case3D>{
        {"SetTextSize3D", [](CSketchPainter& p, CPlotvia3D* c) { p.SetTextSize3D(c, 2.5f, 20); },
         {Attr3D(0, 1, 20, 2.5)}},
        {"SetTextHeight3D is the same", [](CSketchPainter& p, CPlotvia3D* c) { p.SetTextHeight3D(c, 0.5f, 16); },
         {Attr3D(0, 1, 16, 0.5)}},
        {"Set3DOptions", [](CSketchPainter& p, CPlotvia3D* c) { p.Set3DOptions(c, false, true, true); },
         {{"SetOptions", {0, 1, 1}, {}}}},
        {"SetBackColor3D -1 is the 3D background", [](CSketchPainter& p, CPlotvia3D* c) { p.SetBackColor3D(c, -1); },
         {{"SetBackColor", {0xFFFFFF}, {}}}},
        {"Clear3D", [](CSketchPainter& p, CPlotvia3D* c) { p.Clear3D(c); }, {{"Clear", {}, {}}}},
        {"3D setters",
         [](CSketchPainter& p, CPlotvia3D* c) {
             // Each of the five setters sends the full record, and height 2 with "Courier" stays
             // in all records after SetFont3D. SetSectionSignFlag shows up only as a repeated
             // record, since its flag is not one of the compared values.
             p.SetAttributes3D(c, 0x11, 1, 0x22, 0);
             p.SetFont3D(c, "Courier", 2.0f);
             p.Set3DFlag(c, 0);
             p.SetSectionSignFlag(c, 0);
             p.SetColour3D(c, 0x33, false);
         },
         {Attr3D(0x11, 1, 16, 1), Attr3D(0x11, 1, 16, 2, "Courier"), Attr3D(0x11, 0, 16, 2, "Courier"),
          Attr3D(0x11, 0, 16, 2, "Courier"), Attr3D(0x33, 0, 16, 2, "Courier")}},
    });
}

// A null control suppresses only the sending: the setters still store their fields, so a painter
// can be prepared before a control exists. The functions that measure return 0 instead.
TEST(PainterState, SettersStoreTheirFieldsWithoutAControl)
{
    CSketchPainter p;
    p.SetAttributes(nullptr, 1, 2, 3, 0);
    p.SetTextHeight(nullptr, 4.0f, 12);
    EXPECT_EQ(p.Current().colour, 1);
    EXPECT_EQ(p.Current().kind, 2);
    EXPECT_EQ(p.Current().secondColour, 3);
    EXPECT_EQ(p.Current().style, 0);
    EXPECT_EQ(p.Current().textHeight, 4.0f);
    EXPECT_EQ(p.Current().fontSize, 12);
    // No fit of this frame would yield 42, so a stray write of 0 on the null path would be
    // noticed.
    double out = 42;
    EXPECT_EQ(p.DrawFrameAndFit(nullptr, XY(0, 0), XY(1, 1), 10, &out, true, true), 0.0);
    EXPECT_EQ(out, 42) << "the out-parameter stays untouched";
    EXPECT_EQ(p.GetFittedHeight(nullptr), 0.0);
    EXPECT_EQ(GetExtentUpper(nullptr).x, 0.0);
}

namespace {

// One frame and window with the box the fit should widen it to. The box takes on the width to
// height ratio of the window and stays centred on the drawing.
struct FitCase
{
    const char* name;
    XY p1, p2;
    short w, h;
    double percent;
    XY lower, upper;
    // The percentage of the widened height, not of the drawing's own: a 4 by 2 drawing in a square
    // window becomes 4 high, and 25 % of that is 1.0.
    double size;
};

} // namespace

TEST(PainterState, FrameAndFitWidensToTheWindow)
{
    const FitCase cases[] = {
        // ad = 2 in a square window: the y branch, each side moves out by (dx - dy) / 2.
        {"wide drawing, square window", XY(0, 0), XY(4, 2), 100, 100, 25, XY(0, -1), XY(4, 3), 1.0},
        // Equal ratios take the y branch with no widening; 25 % of a height of 8 is 2.
        {"equal ratios", XY(0, 0), XY(8, 8), 100, 100, 25, XY(0, 0), XY(8, 8), 2.0},
        // A tall drawing in a wide window widens x.
        {"tall drawing, wide window", XY(0, 0), XY(1, 2), 200, 100, 10, XY(-1.5, 0), XY(2.5, 2), 0.2},
        // A flat drawing (no height) in a wide window: no division by zero, the y branch.
        {"flat drawing", XY(0, 0), XY(4, 0), 200, 100, 50, XY(0, -1), XY(4, 1), 1.0},
    };
    for (const FitCase& f : cases) {
        SCOPED_TRACE(f.name);
        graph::Scene2D scene;
        graph::RecordingPlot2D plot(&scene);
        plot.SetWindowPos(0, 0, f.w, f.h);
        // Sizing the window also goes through the recording plot, so the list is emptied to let
        // the comparison begin with the fit.
        plot.calls.clear();
        CSketchPainter p;
        double out = 0;
        const double size = p.DrawFrameAndFit(&plot, f.p1, f.p2, f.percent, &out, true, true);
        EXPECT_NEAR(size, f.size, 1e-12);
        EXPECT_EQ(out, size);
        // The order matters: the line between the given corners goes in first so that there are
        // extents to read back, and only then can the widened corners be worked out. The two tiny
        // points at those corners stretch the picture to the new box; in the first case they lie
        // at (0, -1) and (4, 3).
        ExpectCalls(plot.calls,
                    {{"BeginDrawing", {}, {}}, Attr(0xFFFFFF, 4, 3, 1), {"DrawLine", {f.p1.x, f.p1.y, f.p2.x, f.p2.y}, {}},
                     {"EndDrawing", {}, {}}, {"SetViewExtents", {0, 0, 0, 0}, {}}, {"EndDrawing", {}, {}},
                     {"SetAutoExtent", {0}, {}}, {"GetExtents", {}, {}}, Attr(0xFFFFFF, 4, 3, 1),
                     {"DrawPoint", {f.lower.x, f.lower.y, 0.0001}, {}}, {"DrawPoint", {f.upper.x, f.upper.y, 0.0001}, {}},
                     Attr(0xFFFFFF, 4, 3, 1), {"BeginDrawing", {}, {}}, Attr(0xFFFFFF, 4, 3, 1)},
                    f.name);
        // The painter holds its text height as a float, so the double has to be narrowed before an
        // exact comparison.
        EXPECT_EQ(p.Current().textHeight, static_cast<float>(size));
        EXPECT_EQ(p.Current().kind, 4) << "the frame leaves white and kind 4";
        // The tolerance is much wider than the 1e-12 above and leaves room for the marks' own size
        // of 0.0001.
        EXPECT_NEAR(p.GetFittedHeight(&plot), f.upper.y - f.lower.y, 1e-3) << "the corner marks keep the box";
    }
}

TEST(PainterState, SketchTextSizeIsThePercentageOfTheFittedHeight)
{
    EXPECT_EQ(GetSketchTextSize(nullptr, 4, 2, 25), 0.0);
    graph::Scene2D scene;
    graph::RecordingPlot2D plot(&scene);
    plot.SetWindowPos(0, 0, 100, 100);
    plot.calls.clear();
    // A 4 × 2 sketch in a square window is widened to a height of 4; 25 % of it.
    EXPECT_NEAR(GetSketchTextSize(&plot, 4, 2, 25), 1.0, 1e-12);
    // The same calls as a painter's fit that leaves its text height alone.
    graph::Scene2D scene2;
    graph::RecordingPlot2D plot2(&scene2);
    plot2.SetWindowPos(0, 0, 100, 100);
    plot2.calls.clear();
    CSketchPainter p;
    // The null output pointer is allowed, and the first flag, false here, is the one that leaves
    // the painter's text height alone.
    p.DrawFrameAndFit(&plot2, XY(0, 0), XY(4, 2), 25, nullptr, false, true);
    // The loop below indexes both lists by the length of the first, so unequal lengths have to
    // stop the test here. Only the call names are compared, not their numbers.
    ASSERT_EQ(plot.calls.size(), plot2.calls.size());
    for (size_t i = 0; i < plot.calls.size(); ++i)
        EXPECT_EQ(plot.calls[i].name, plot2.calls[i].name) << i;
}

// The text size worked out from the window alone is the one a fit on the control gives, and the
// control is not drawn on: a 3D sketch measures on the 2D control without touching its picture.
TEST(PainterState, FittedTextSizeMatchesTheFitWithoutDrawing)
{
    // Besides two ordinary boxes the list holds the shapes where a ratio could divide by zero: a
    // single point, a vertical line, a horizontal line and a window of size 0 by 0.
    struct Case
    {
        XY p1, p2;
        int w, h;
    } cases[] = {{XY(0, 0), XY(4, 2), 100, 100}, {XY(-3, 1), XY(5, 9), 300, 100}, {XY(2, 2), XY(2, 2), 80, 60},
                 {XY(0, 0), XY(0, 5), 200, 50},  {XY(0, 0), XY(7, 0), 50, 200},  {XY(0, 0), XY(4, 2), 0, 0}};
    for (const Case& c : cases) {
        // Two separate scenes keep the picture drawn by the fit from influencing the plot that is
        // only measured.
        graph::Scene2D fitScene, sizeScene;
        graph::RecordingPlot2D fit(&fitScene), size(&sizeScene);
        fit.SetWindowPos(0, 0, c.w, c.h);
        size.SetWindowPos(0, 0, c.w, c.h);
        size.calls.clear();
        CSketchPainter p;
        const double fitted = p.DrawFrameAndFit(&fit, c.p1, c.p2, 12, nullptr, false, true);
        EXPECT_NEAR(FittedTextSize(&size, c.p1, c.p2, 12), fitted, 1e-12);
        EXPECT_TRUE(size.calls.empty());
    }
    EXPECT_EQ(FittedTextSize(nullptr, XY(0, 0), XY(1, 1), 10), 0.0);
}

TEST(PainterState, FitWithZeroExtentGetsAMinimalFrame)
{
    graph::Scene2D scene;
    graph::RecordingPlot2D plot(&scene);
    plot.SetWindowPos(0, 0, 100, 100);
    CSketchPainter p;
    // A sketch of nothing (a point): a frame of one unit about it, 25 % of it the text size.
    const double size = p.DrawFrameAndFit(&plot, XY(1, 1), XY(1, 1), 25, nullptr, true, true);
    EXPECT_NEAR(size, 0.25, 1e-12);
    EXPECT_NEAR(p.GetFittedHeight(&plot), kMinimalFrame, 1e-3);
    // Corner values that differ from each other and from 0 show whether the fit of the empty scene
    // writes to either output.
    XY lower(7, 7), upper(8, 8);
    graph::Scene2D empty;
    graph::RecordingPlot2D nothing(&empty);
    p.FitToWindow(&nothing, &lower, &upper, true);
    EXPECT_EQ(lower.x, 7.0) << "an empty picture leaves the outputs";
    EXPECT_EQ(upper.y, 8.0);
    EXPECT_TRUE(std::isfinite(p.Current().textHeight));
}
