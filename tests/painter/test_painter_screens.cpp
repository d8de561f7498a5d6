// Pictures of painter routines drawn on their own, for people to look at under build/screens/.
#include <gtest/gtest.h>

#include "geometry/gx_ebene.h"
#include "painter/beam_diagrams.h"
#include "painter/charts.h"
#include "painter/dimensioning.h"
#include "painter/earth_pressure.h"
#include "painter/figures.h"
#include "painter/masonry.h"
#include "painter/poly_field.h"
#include "painter/sketch_painter.h"
#include "painter/solids.h"
#include "painter/symbols.h"
#include "platform/graph/graph_widgets.h"
#include "support/screens.h"

namespace {

// The corners of the box round every face of a shown scene.
template <class Faces>
std::pair<graph::V3, graph::V3> Bounds(const Faces& faces)
{
    // The box starts inside out, so the first point replaces both corners. Without any points it
    // stays that way, with lo above hi, and coordinates are expected to lie within 1e9 of zero.
    graph::V3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const auto& f : faces)
        for (const auto& q : f.pts)
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)},
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    return {lo, hi};
}

} // namespace

// Each picture follows the same steps: size the widget, draw through its plot, finish the drawing,
// show the widget, save it. The saved image is not compared with anything; the test only asks that
// saving gave a result.
TEST(PainterScreens, MasonryWall)
{
    graph::GraphWidget2D w2;
    w2.resize(640, 360);
    CSketchPainter p;
    CPlotvia2D* c = w2.Plot();
    // The frame leaves room round the 6 by 2.5 wall, below it for the dimension at y = -0.4 and
    // above it for the caption.
    p.DrawFrameAndFit(c, XY(-0.5, -0.8), XY(6.5, 3.5), 4, nullptr, true, true);
    masonry::DrawMasonryRect(p, c, XY(0, 0), XY(6, 2.5), 0x3A5AA0, 0xC0C0C0, 0, 0.25, -1);
    // The label is plain text and not measured from the points, so it has to be changed together
    // with the wall's width.
    dimensioning::DrawDimensionLine(p, c, 0, -0.4, 6, -0.4, "6.00", 1, 0, -1);
    p.DrawCaption(c, "Mauerwerk", 36, false, 25);
    p.Finish(c);
    w2.show();
    EXPECT_FALSE(SaveScreen(&w2, "painter_masonry_2d").empty());

    graph::GraphWidget3D w3;
    w3.resize(640, 480);
    CPlotvia3D* d = w3.Plot();
    CSketchPainter q;
    q.Set3DOptions(d, false, true, true);
    q.SetBackColor3D(d, -1);
    masonry::DrawBuilding3D(q, d, {.a = XY(0, 0), .b = XY(4, 2.5), .z1 = 0, .z2 = -0.3, .brickColour = 0x3A5AA0,
                            .jointColour = 0xC0C0C0, .brickHeight = 0.25, .plane = XYZ(1, 1, 0)});
    // The second wall starts where the first ends: they meet along the upright edge x = 4, z =
    // -0.3 without sharing any volume, and together they form a corner seen from outside.
    masonry::DrawBuilding3D(q, d, {.a = XY(4, 0), .b = XY(4.3, 2.5), .z1 = -0.3, .z2 = -3, .brickColour = 0x3A5AA0,
                            .jointColour = 0xC0C0C0, .brickHeight = 0.25, .plane = XYZ(0, 1, 1), .rotate = true});
    // Despite its name this does not leave the scene empty: the faces are counted right after it.
    q.Clear3D(d);
    w3.show();
    // Two walls drawn as plain bodies with their cores would have about 24 faces, so passing 100
    // shows that single bricks were built.
    EXPECT_GT(w3.Scene().Shown().faces.size(), 100u);
    EXPECT_FALSE(SaveScreen(&w3, "painter_masonry_3d").empty());
}

TEST(PainterScreens, BodiesInTheRealScene)
{
    graph::GraphWidget3D w;
    w.resize(640, 480);
    CPlotvia3D* d = w.Plot();
    CSketchPainter p;
    p.Set3DOptions(d, false, true, true);
    p.SetBackColor3D(d, -1);
    // An outline 0.4 by 0.6 about the bar's axis. Its unequal sides make it visible in the bounds
    // below which way each bar turns it.
    const XYVector rect = {XY(-0.2, -0.3), XY(-0.2, 0.3), XY(0.2, 0.3), XY(0.2, -0.3)};
    CPolyField column(d, 0x5A83A2, true), beam(d, 0x35668A, true), taper(d, 0x659BC4, true);
    // Six faces are the two ends and one side for each of the four outline edges.
    ASSERT_EQ(column.MakeBarUniform(XYZ(0, 0, 0), XYZ(0, 3, 0), rect), 6);
    // The axis height 3.3 less half the depth of 0.3 rests the beam on the column's top at 3. Its
    // upper side at 3.6 is where the arrows point.
    ASSERT_EQ(beam.MakeBarUniform(XYZ(0, 3.3, 0), XYZ(5, 3.3, 0), rect), 6);
    // The end outline lists its corners in the same order as rect, so that each side joins
    // matching corners and does not twist.
    ASSERT_EQ(taper.MakeBar(XYZ(5, 0, 0), XYZ(5, 3, 0), rect, {XY(-0.1, -0.1), XY(-0.1, 0.1), XY(0.1, 0.1), XY(0.1, -0.1)}),
              6);
    CPolyField arrow(d, 0, true), flagged(d, 0, true);
    // The arrow's tip comes first, then its direction, here straight down, and last its size of
    // 0.4.
    arrow.MakeArrow(XYZ(2.5, 3.6, 0), XYZ(0, -1, 0), 2, 0.4);
    flagged.MakeArrow(XYZ(1.5, 3.6, 0), XYZ(0, -1, 0), 1, 0.4);
    for (CPolyField* f : {&column, &beam, &taper, &arrow, &flagged})
        f->Draw(nullptr, false, false);
    // The same arrow again, moved along the beam.
    arrow.Translate(XYZ(1, 0, 0));
    // Drawing again adds a second copy at x = 3.5 and keeps the first at 2.5: moving the body does
    // not move what has already been drawn.
    arrow.Draw(nullptr, false, false);
    p.Clear3D(d);
    const auto& faces = w.Scene().Shown().faces;
    // The three bars account for 18 of the 39 faces and the arrows for the rest.
    EXPECT_GE(faces.size(), 6u * 3 + 6 + 12 + 6 - 3) << "two-point end faces of the apexes are refused";
    const auto [lo, hi] = Bounds(faces);
    // The column keeps the outline's x and turns its y into z; the beam turns x into z; the flagged
    // arrow's slab ends 1.2 sizes above its tip.
    EXPECT_NEAR(lo.x, -0.2, 1e-5);
    // The furthest point in x is the foot of the tapered bar, 5 + 0.2, and not the beam, which
    // ends at 5.
    EXPECT_NEAR(hi.x, 5.2, 1e-5);
    EXPECT_NEAR(lo.y, 0, 1e-5);
    // The tip at 3.6 plus 1.2 * 0.4 gives 4.08.
    EXPECT_NEAR(hi.y, 3.6 + 1.2 * 0.4, 1e-5);
    EXPECT_NEAR(hi.z, 0.3, 1e-5);
    w.show();
    EXPECT_FALSE(SaveScreen(&w, "painter_bodies_3d").empty());
}

TEST(PainterScreens, BeamDiagram)
{
    graph::GraphWidget2D w;
    w.resize(640, 420);
    CSketchPainter p;
    CPlotvia2D* c = w.Plot();
    p.DrawFrameAndFit(c, XY(-1.5, -2), XY(11.5, 10), 4, nullptr, true, true);
    // The beam on its supports, its load above and its moment curve below.
    beamdiagrams::DrawContinuousBeam(p, c, {.kind = 0, .colour = 0x35668A, .at = XY(0, 6), .spans = {5, 5}, .top = 0.5,
                                     .bottom = 0.2, .supportDiameter = 0.4, .leftEnd = 0.5, .rightEnd = 0.5});
    // Beam, load and moment curve share the stretch from x = 0 to 10, with the beam's two spans
    // adding up to 5 + 5. Change one and the others must follow, or the picture no longer lines
    // up.
    beamdiagrams::DrawTrapezoidDiagram(p, c, XY(0, 7.7), XY(10, 9.5), 4, 2, 1, 2, 0.4);
    beamdiagrams::DrawMomentDiagram(c, {.p1 = XY(0, 0), .p2 = XY(10, 4), .span = 10, .xM = 4.5, .maxM = 31.25,
                                    .grid = true, .fillColour = 0xFFDAB5, .leftLabel = "A", .rightLabel = "B",
                                    .textHeight = 0.4, .arrows = false});
    p.Finish(c);
    w.show();
    EXPECT_FALSE(SaveScreen(&w, "painter_beam_diagram").empty());
}

TEST(PainterScreens, EarthPressure)
{
    graph::GraphWidget2D w;
    w.resize(640, 480);
    CSketchPainter p;
    // The ids are handed over by position and are deliberately not sorted: 257 stands before 256.
    const int ids[6] = {257, 256, 258, 259, 260, 261};
    // The two angles are written in degrees, 5 and 10, and converted to radians here.
    const EarthPressureRecord wall{.H = 330, .h = 300, .w = 120, .alpha = 5 * 3.14159265 / 180,
                                   .beta = 10 * 3.14159265 / 180, .g = 5, .q = 2.5, .t = 36};
    earthpressure::DrawEarthPressure(p, w.Plot(), wall, ids, true, true, 1);
    p.Finish(w.Plot());
    w.show();
    EXPECT_FALSE(SaveScreen(&w, "painter_earth_pressure").empty());

    graph::GraphWidget3D w3;
    w3.resize(640, 480);
    graph::GraphWidget2D fit;
    // This 2D widget is never shown or saved. It exists only to lend the 3D routine a 2D control,
    // and so has to live until that call returns.
    fit.resize(640, 480);
    CSketchPainter q;
    earthpressure::DrawEarthPressure3D(q, w3.Plot(), fit.Plot(), wall, true, true, 1);
    q.Clear3D(w3.Plot());
    w3.show();
    EXPECT_FALSE(SaveScreen(&w3, "painter_earth_pressure_3d").empty());
}

TEST(PainterScreens, BandChart)
{
    graph::GraphWidget2D w;
    w.resize(640, 360);
    CSketchPainter p;
    CPlotvia2D* c = w.Plot();
    p.DrawFrameAndFit(c, XY(-1, -1), XY(21, 9), 3, nullptr, true, true);
    fXZZVector env;
    // 21 points at steps of 0.5 cover x from 0 to 10. At x = 5, m is 25 and the middle value -0.6
    // * 25 + 2 = -13. At both ends the pair is 2 and 0, so there the first curve lies above the
    // second and the band has to cope with them crossing.
    for (int i = 0; i <= 20; ++i) {
        const double x = i * 0.5, m = x * (10 - x);
        env.push_back({float(x), float(-0.6 * m + 2), float(m)});
    }
    charts::DrawEnvelopeBand(p, c, XY(0, 0), XY(20, 8), 0, env, 0, 0xFFDAB5);
    p.Finish(c);
    w.show();
    EXPECT_FALSE(SaveScreen(&w, "painter_band_chart").empty());
}

TEST(PainterScreens, CylinderInTheRealScene)
{
    graph::GraphWidget3D w;
    w.resize(640, 480);
    CPlotvia3D* d = w.Plot();
    CSketchPainter p;
    p.Set3DOptions(d, false, true, true);
    p.SetBackColor3D(d, -1);
    // The colour has to be set before the cylinder, which takes none of its own.
    p.SetColour3D(d, 0x5A83A2, true);
    solids::DrawCylinder3DDefault(p, d, XYZ(0, 0, 0), XYZ(0, 3, 0), 1);
    p.Clear3D(d);
    const auto& faces = w.Scene().Shown().faces;
    // 28 is the number of segments the default version picks; a change to it alters this count.
    EXPECT_EQ(faces.size(), 28u + 2) << "a side face per segment and the two ends";
    const auto [lo, hi] = Bounds(faces);
    EXPECT_NEAR(lo.y, 0, 1e-5);
    EXPECT_NEAR(hi.y, 3, 1e-5);
    EXPECT_NEAR(hi.x - lo.x, 1, 1e-3);
    // The last argument is a diameter. Across a 28-sided outline the width lies between cos(180 /
    // 28 degrees) = 0.9937 and 1 of it, depending on direction, so a shortfall of up to 0.006 is
    // accepted here.
    EXPECT_NEAR(hi.z - lo.z, 1, 1e-2);
    w.show();
    EXPECT_FALSE(SaveScreen(&w, "painter_cylinder_3d").empty());
}

namespace {

// A grid of cells 10 units wide and 11 high, each holding one figure drawn on its own with its name below.
struct SymbolSheet
{
    // The sheet only refers to the painter and the control; both must outlive it.
    CSketchPainter& p;
    CPlotvia2D* c;
    int columns;
    // Counts the cells handed out so far and so also fixes the place of the next one.
    int next = 0;

    // The lower left corner of the next cell, its name written under it.
    XY Cell(const std::string& name)
    {
        // Cells are 12 apart across and 13 down, which leaves gaps of 2. With 5 columns, cell 7
        // falls in column 2 of row 1, at (24, -13).
        const XY at(next % columns * 12.0, -(next / columns) * 13.0);
        ++next;
        // Clears whatever fill the previous figure left, so that it does not spread to the name.
        // Figures that need their own fill must therefore set it after calling Cell, not before.
        p.SetAttributes(c, 0, 0, 0, 3);
        p.DrawText(c, XY(at.x + 5, at.y - 1.6), 0x20, name, 0);
        return at;
    }
};

} // namespace

TEST(PainterScreens, SymbolSet)
{
    graph::GraphWidget2D w;
    w.resize(960, 720);
    CSketchPainter p;
    CPlotvia2D* c = w.Plot();
    // 5 by 3 gives 15 cells, all of them used below. A sixteenth figure would land in a fourth
    // row, under the frame, unless rows is raised.
    const int columns = 5, rows = 3;
    // The lowest names stand at -26 - 1.6 = -27.6 and the frame goes down to -29, so they stay
    // inside.
    p.DrawFrameAndFit(c, XY(-1, -(rows - 1) * 13.0 - 3), XY(columns * 12.0 - 1, 11), 2, nullptr, true, true);
    SymbolSheet s{p, c, columns};
    XY o = s.Cell("DrawRotatedRectDimensioned");
    p.SetAttributes(c, 0, 0, 0xD4D4D4, 0);
    // The angle of 0.4 is in radians, about 22.9 degrees, which the text gives as 23. Like the
    // other two labels it is passed in ready made.
    figures::DrawRotatedRectDimensioned(p, c, XY(o.x + 5, o.y + 5), 0.4, 5, 3, {.on = true, .offset = 0.6,
                                        .widthText = "5.00", .widthId = 1, .heightText = "3.00", .heightId = 2,
                                        .angleText = "23", .angleId = 3});
    o = s.Cell("DrawSteppedShaft");
    p.SetAttributes(c, 0, 0, 0xD4D4D4, 0);
    figures::DrawSteppedShaft(p, c, XY(o.x + 5, o.y), XY(o.x + 5, o.y + 6), 1.5, 4);
    o = s.Cell("DrawMomentArrow");
    p.SetAttributes(c, 0, 0, 0, 0);
    figures::DrawMomentArrow(p, c, XY(o.x + 5, o.y + 5), XY(o.x + 8.5, o.y + 5), 240, 25, -1);
    o = s.Cell("DrawRatioBars");
    p.SetAttributes(c, 0, 0, 0x5A83A2, 0);
    // One value lies above 1 and two below, so the bars end on both sides of the unit line.
    figures::DrawRatioBars(p, c, {.p1 = XY(o.x + 1.5, o.y + 1), .p2 = XY(o.x + 10, o.y + 10), .textHeight = 0.7,
                           .reference = 1.25, .entries = {{0.6, "a", "0.60"}, {1.1, "b", "1.10"}, {0.85, "c", "0.85"}},
                           .caption1 = "η", .caption2 = "Nachweis", .barWidth = 0, .gap = 0.6, .unitLine = true,
                           .unitLabels = true});
    o = s.Cell("DrawSideScale");
    p.SetAttributes(c, 0, 0, 0, 3);
    // The scale draws beside a body it does not draw itself, so the same two corners are outlined
    // first.
    p.DrawRect(c, XY(o.x + 3, o.y + 1), XY(o.x + 8, o.y + 10));
    figures::DrawSideScale(p, c, XY(o.x + 3, o.y + 1), XY(o.x + 8, o.y + 10), 3, 0.6, 3, {{0x4040C0, "2.10", 2.1}}, "q",
                           "kN");
    o = s.Cell("DrawToothedBand");
    figures::DrawToothedBand(p, c, XY(o.x + 3, o.y), XY(o.x + 7, o.y + 10), 0, 6, 3);
    o = s.Cell("DrawWheelSymbol");
    figures::DrawWheelSymbol(p, c, XY(o.x, o.y), XY(o.x + 10, o.y + 10), 1, 0x30, 6);
    o = s.Cell("DrawBoltedPlate");
    figures::DrawBoltedPlate(p, c, o.x, o.y, o.x + 10, o.y + 10, 1, 1.6, 0x30, 4);
    o = s.Cell("DrawBoltedJoint");
    p.SetAttributes(c, 0, 0, 0xD4D4D4, 0);
    figures::DrawBoltedJoint(p, c, XY(o.x, o.y), XY(o.x + 10, o.y + 10), {.flangeWidth = 20, .flangeHeight = 2,
                             .webWidth = 6, .webHeight = 12, .boltKind = 2, .boltColumns = 1, .boltRows = 3, .f = 1.5,
                             .g = 0.4, .h = 0.2});
    o = s.Cell("DrawBoltGroup");
    // Two group sizes share this cell, centred at a quarter and three quarters of its width.
    figures::DrawBoltGroup(p, c, XY(o.x + 2.5, o.y + 5), 7, 0.8);
    figures::DrawBoltGroup(p, c, XY(o.x + 7.5, o.y + 5), 9, 0.8);
    o = s.Cell("DrawTriangleSymbol");
    p.SetAttributes(c, 0, 0, 0x5A83A2, 0);
    solids::DrawTriangleSymbol(p, c, XY(o.x + 5, o.y + 9), 90, 6);
    o = s.Cell("DrawHingeSymbol");
    symbols::DrawHingeSymbol(p, c, XY(o.x + 5, o.y + 7), 6);
    o = s.Cell("DrawBoltSet M20");
    symbols::DrawBoltSet(p, c, 20, true, XY(o.x + 3, o.y + 5), XY(o.x + 6, o.y + 5), 1.2);
    o = s.Cell("DrawFaceSymbol");
    symbols::DrawFaceSymbol(c, o.x + 5, o.y + 5, 7, false, false);
    o = s.Cell("DrawBoxDiagram");
    charts::DrawBoxDiagram(p, c, {.p1 = o, .p2 = XY(o.x + 10, o.y + 10), .e = 2, .f = 3, .g = 8, .h = 7, .l = 1, .m = 2,
                           .o = 10, .r = 0.4, .t = true, .u = true});
    p.Finish(c);
    w.show();
    EXPECT_FALSE(SaveScreen(&w, "painter_symbol_set").empty());

    graph::GraphWidget3D w3;
    w3.resize(640, 480);
    CPlotvia3D* d = w3.Plot();
    CSketchPainter q;
    q.Set3DOptions(d, false, true, true);
    q.SetBackColor3D(d, -1);
    q.SetColour3D(d, 0x5A83A2, true);
    const ColumnDimension dims[3] = {{1, "0.60"}, {1, "0.40"}, {1, "3.00"}};
    figures::DrawRotatedColumn3D(q, d, XYZ(0, 0, 0), XYZ(0, 3, 0), 0.5, 0.6, 0.4, 0, dims);
    // The text size is set only now, after the column, and applies to the axis arrow that follows.
    q.SetTextSize3D(d, 0.5f, 16);
    figures::DrawAxisArrow3D(q, d, XYZ(2, 0, 0), 1, XYZ(1, 0, 0));
    q.SetColour3D(d, 0x808080, false);
    symbols::DrawBoltSet3D(q, d, 20, true, XYZ(1.2, 1.5, 0.3), XYZ(1.2, 1.5, -0.3), 0.12);
    symbols::DrawHingeSymbol3D(q, d, XY(2.5, 1), 0.3, -0.3, 0.8);
    symbols::DrawFaceSymbol3D(q, d, XYZ(4, 1.5, 0), 1.2, false, false);
    q.Clear3D(d);
    const auto& faces = w3.Scene().Shown().faces;
    // A low bar that only shows something was drawn; whether the figures look right is judged from
    // the picture.
    EXPECT_GE(faces.size(), 6u);
    w3.show();
    EXPECT_FALSE(SaveScreen(&w3, "painter_figures_3d").empty());
}

TEST(PainterScreens, TubesGridsAndCutBodies)
{
    graph::GraphWidget3D w;
    w.resize(640, 480);
    CPlotvia3D* d = w.Plot();
    CSketchPainter p;
    p.Set3DOptions(d, false, true, true);
    p.SetBackColor3D(d, -1);
    p.SetColour3D(d, 0x5A83A2, false);
    solids::DrawGradedTube3D(p, d, XYZ(0, 0, 0), XYZ(0, 3, 0), 0.2, 0.8, 24, 4);
    p.SetColour3D(d, 0x659BC4, false);
    solids::DrawGradedBar3D(p, d, XYZ(1, 0, 0), XYZ(4, 0, 0), 0.4, 0.2, 0.8, 3);
    p.SetColour3D(d, 0x35668A, false);
    solids::DrawTube3D(p, d, XYZ(1, 1, 0), XYZ(1, 2.5, 0), 0.3, 0.6, 24);
    solids::DrawSquareBar3D(p, d, 2.5, 2.5, 0.3, -0.3, 0.4, true);
    p.SetColour3D(d, 0x808080, false);
    solids::DrawQuadGrid3D(d, XYZ(0, 0, -1.5), XYZ(4, 0, -1.5), XYZ(4, 0, 1.5), XYZ(0, 0, 1.5), 8);
    solids::DrawLattice3D(d, XYZ(5, 0, -0.5), XYZ(1, 1, 1), 3);
    // A cube cut by a slanted plane, its cut face added.
    CPolyField cube(d, 0xC04040, true);
    // The bar's axis runs along z from 0.5 to -0.5 with a 1 by 1 section, which makes a cube from
    // x 3 to 4 and y 1 to 2.
    cube.MakeBarRect(XYZ(3.5, 1.5, 0.5), XYZ(3.5, 1.5, -0.5), 1, 1);
    // The three points span a plane that contains the z direction and runs from x = 3.2 at the
    // bottom to 3.8 at the top. The extra point lies clearly off it: at y = 1.9 the plane is at x
    // = 3.74, the point at 3.05.
    cube.CutByPlane(EbeneFromXYZ(XYZ(3.2, 1, 0), XYZ(3.8, 2, 0), XYZ(3.2, 1, 1)), XYZ(3.05, 1.9, 0), true);
    cube.Draw(nullptr, false, false);
    p.Clear3D(d);
    EXPECT_GT(w.Scene().Shown().faces.size(), 4u * 26);
    w.show();
    EXPECT_FALSE(SaveScreen(&w, "painter_tubes_3d").empty());
}
