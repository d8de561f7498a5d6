// Pictures of painter routines drawn on their own, for people to look at under build/screens/.
#include <gtest/gtest.h>

#include "painter/poly_field.h"
#include "painter/sketch_painter.h"
#include "platform/graph/graph_widgets.h"
#include "support/screens.h"

TEST(PainterScreens, MasonryWall)
{
    graph::GraphWidget2D w2;
    w2.resize(640, 360);
    CSketchPainter p;
    CPlotvia2D* c = w2.Plot();
    p.DrawFrameAndFit(c, XY(-0.5, -0.8), XY(6.5, 3.5), 4, nullptr, true, true);
    p.DrawMasonryRect(c, XY(0, 0), XY(6, 2.5), 0x3A5AA0, 0xC0C0C0, 0, 0.25, -1);
    p.DrawDimensionLine(c, 0, -0.4, 6, -0.4, "6.00", 1, 0, -1);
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
    q.DrawBuilding3D(d, XY(0, 0), XY(4, 2.5), 0, -0.3, 0x3A5AA0, 0xC0C0C0, 0.25, XYZ(1, 1, 0), -1, -1, -1, false);
    q.DrawBuilding3D(d, XY(4, 0), XY(4.3, 2.5), -0.3, -3, 0x3A5AA0, 0xC0C0C0, 0.25, XYZ(0, 1, 1), -1, -1, -1, true);
    q.Clear3D(d);
    w3.show();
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
    const XYVector rect = {XY(-0.2, -0.3), XY(-0.2, 0.3), XY(0.2, 0.3), XY(0.2, -0.3)};
    CPolyField column(d, 0x5A83A2, true), beam(d, 0x35668A, true), taper(d, 0x659BC4, true);
    ASSERT_EQ(column.MakeBarUniform(XYZ(0, 0, 0), XYZ(0, 3, 0), rect), 6);
    ASSERT_EQ(beam.MakeBarUniform(XYZ(0, 3.3, 0), XYZ(5, 3.3, 0), rect), 6);
    ASSERT_EQ(taper.MakeBar(XYZ(5, 0, 0), XYZ(5, 3, 0), rect, {XY(-0.1, -0.1), XY(-0.1, 0.1), XY(0.1, 0.1), XY(0.1, -0.1)}),
              6);
    CPolyField arrow(d, 0, true), flagged(d, 0, true);
    arrow.MakeArrow(XYZ(2.5, 3.6, 0), XYZ(0, -1, 0), 2, 0.4);
    flagged.MakeArrow(XYZ(1.5, 3.6, 0), XYZ(0, -1, 0), 1, 0.4);
    for (CPolyField* f : {&column, &beam, &taper, &arrow, &flagged})
        f->Draw(nullptr, false, false);
    // The same arrow again, moved along the beam.
    arrow.Translate(XYZ(1, 0, 0));
    arrow.Draw(nullptr, false, false);
    p.Clear3D(d);
    const auto& faces = w.Scene().Shown().faces;
    EXPECT_GE(faces.size(), 6u * 3 + 6 + 12 + 6 - 3) << "two-point end faces of the apexes are refused";
    graph::V3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const auto& f : faces)
        for (const auto& q : f.pts)
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)},
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    // The column keeps the outline's x and turns its y into z; the beam turns x into z; the flagged
    // arrow's slab ends 1.2 sizes above its tip.
    EXPECT_NEAR(lo.x, -0.2, 1e-5);
    EXPECT_NEAR(hi.x, 5.2, 1e-5);
    EXPECT_NEAR(lo.y, 0, 1e-5);
    EXPECT_NEAR(hi.y, 3.6 + 1.2 * 0.4, 1e-5);
    EXPECT_NEAR(hi.z, 0.3, 1e-5);
    w.show();
    EXPECT_FALSE(SaveScreen(&w, "painter_bodies_3d").empty());
}
