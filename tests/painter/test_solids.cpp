// Triangles and cylinders against the recording fakes.
#include "painter/solids.h"
#include "painter_calls.h"

using namespace paintertest;

TEST(Solids, CallSequences)
{
    RunTable(std::vector<Case2D>{
        {"triangle pointing along x: base 2 wide, 3 back",
         [](CSketchPainter& p, CPlotvia2D* c) { solids::DrawTriangleSymbol(p, c, XY(1, 1), 0, 2); },
         {Attr(0, 0, 3, 1), {"DrawPolygon", {3, 1, 1, -1, 0, -1, 2}, {}}}},
    });
    RunTable(std::vector<Case3D>{
        {"cylinder of four points, then half of them with the sign flag 0 (too few), zero diameter",
         [](CSketchPainter& p, CPlotvia3D* c) {
             solids::DrawCylinder3D(p, c, XYZ(0, 0, 0), XYZ(0, 0, 5), -2, 4);
             p.SetSectionSignFlag(nullptr, 0);
             solids::DrawCylinder3D(p, c, XYZ(0, 0, 0), XYZ(0, 0, 5), 2, 4);
             solids::DrawCylinder3D(p, c, XYZ(0, 0, 0), XYZ(0, 0, 5), 0, 28);
         },
         {{"CreateObject", {4, 1, 0, 0, 1, -1, 0, 0, -1}, {}},
          {"SweepSection", {0, 0, 0, 0, 0, 5, 1, 1, 0}, {}}}},
        {"default cylinder: 28 points, handle negated with the sign flag 0 (14 points)",
         [](CSketchPainter& p, CPlotvia3D* c) {
             p.SetSectionSignFlag(nullptr, 0);
             solids::DrawCylinder3DDefault(p, c, XYZ(0, 0, 0), XYZ(1, 0, 0), 1);
             if (c) {
                 auto* r = static_cast<graph::RecordingPlot3D*>(c);
                 ASSERT_EQ(r->calls.size(), 2u);
                 EXPECT_EQ(r->calls[0].numbers[0], 14);
                 EXPECT_EQ(r->calls[1].numbers[6], -1);
                 r->calls.clear();
             }
         },
         {}},
    });
}
