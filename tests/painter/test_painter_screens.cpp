// Pictures of painter routines drawn on their own, for people to look at under build/screens/.
#include <gtest/gtest.h>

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
