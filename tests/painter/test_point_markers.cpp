// Point markers, object tagging and zigzag lines against the recording fakes.
#include "geometry/gx_objects.h"
#include "painter/point_markers.h"
#include "painter_calls.h"

using namespace paintertest;

// MarkPoint ends with two equal records because it restores the saved attributes, and a restore
// sends twice. Changing the restore therefore changes the tail of these sequences.
TEST(PointMarkers, CallSequences)
{
    // The size d is the half length of an arm: 0.5 about (1, 2) gives a line from x = 0.5 to 1.5
    // and one from y = 1.5 to 2.5. The name "P" is dropped when no coordinates are asked for.
    RunTable(std::vector<Case2D>{
        {"cross without coordinates: no label",
         [](CSketchPainter& p, CPlotvia2D* c) { pointmarkers::MarkPoint(p, c, XY(1, 2), 0.5, false, 0xFF, "P"); },
         {{"SetAttributes", {0xFF, 0, 3, 0}, {}}, {"DrawLine", {0.5, 2, 1.5, 2}, {}},
          {"DrawLine", {1, 1.5, 1, 2.5}, {}}, Attr(0, 0, 3, 1), Attr(0, 0, 3, 1)}},
        {"cross with coordinates at a quarter of d",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // With d = 4 the text height is 4 / 4 = 1. Coordinates and name go out as one text,
             // framed by two calls that set the object id to 0.
             pointmarkers::MarkPoint(p, c, XY(1, 2), 4, true, 0, "P");
             EXPECT_EQ(p.Current().textHeight, 1.0f) << "text height set back";
         },
         {{"SetAttributes", {0, 0, 3, 0}, {}}, {"DrawLine", {-3, 2, 5, 2}, {}}, {"DrawLine", {1, -2, 1, 6}, {}},
          {"SetObjectId", {0, 0}, {}}, Attr(0, 0, 3, 1), {"DrawTextAt", {1, 2, 0, 1}, {"(1.00,2.00) P"}},
          {"SetObjectId", {0, 0}, {}}, Attr(0, 0, 3, 1), Attr(0, 0, 3, 1)}},
        {"tagging on and off",
         [](CSketchPainter& p, CPlotvia2D* c) {
             // An id other than 0 switches to the tag colour 0xC04040, and id 0 ends the tagging
             // and brings the drawing colour back.
             pointmarkers::TagObjects(p, c, 7);
             pointmarkers::TagObjects(p, c, 0);
             pointmarkers::EndSketchDrawing(c);
         },
         {{"SetObjectId", {7, 2}, {}}, Attr(0xC04040, 0, 3, 1), {"SetObjectId", {0, 0}, {}}, Attr(0, 0, 3, 1),
          {"EndDrawing", {}, {}}}},
    });
    // A polyline starts with its point count 2, followed by the coordinates. For d = 3.9 the font
    // size is cut to 3 and the text height is 3.9 / 3 = 1.3, so both together still give d.
    RunTable(std::vector<Case3D>{
        {"point of the geometry: coloured axes of half size 1",
         [](CSketchPainter& p, CPlotvia3D* c) { pointmarkers::MarkGXPunkt3D(p, c, CGXPunkt(1, 2, 3)); },
         {Attr3D(0x4040C0, 1, 16, 1), Attr3D(0x4040C0, 1, 16, 1), {"DrawPolyline", {2, 0, 2, 3, 2, 2, 3}, {}},
          Attr3D(0x40C040, 1, 16, 1), {"DrawPolyline", {2, 1, 1, 3, 1, 3, 3}, {}}, Attr3D(0xC04040, 1, 16, 1),
          {"DrawPolyline", {2, 1, 2, 2, 1, 2, 4}, {}}, Attr3D(0x4040C0, 1, 16, 1), Attr3D(0x4040C0, 1, 16, 1)}},
        {"coordinates and label in black, size the integer part of d",
         [](CSketchPainter& p, CPlotvia3D* c) { pointmarkers::MarkPoint3D(p, c, XYZ(0, 0, 0), 3.9, false, true, 5, "A"); },
         {Attr3D(5, 1, 16, 1), {"DrawPolyline", {2, -3.9, 0, 0, 3.9, 0, 0}, {}},
          {"DrawPolyline", {2, 0, -3.9, 0, 0, 3.9, 0}, {}}, {"DrawPolyline", {2, 0, 0, -3.9, 0, 0, 3.9}, {}},
          Attr3D(0, 1, 3, 1.3), {"DrawText3D", {0, 0, 0}, {"(0.00,0.00,0.00)"}}, Attr3D(0, 1, 3, 1.3),
          {"DrawText3D", {0, 0, 0}, {"A"}}, Attr3D(5, 1, 16, 1), Attr3D(5, 1, 16, 1)}},
    });
}

TEST(PointMarkers, Zigzag)
{
    // Along y from (0, 0) to (0, 4) in four pitches: -1 first, then alternating, A first, B last (within the
    // near-vertical angle of the direction).
    XYVector out{XY(9, 9)};
    // The pitch is 4 / 4 = 1 and the corners sit in the middle of each pitch, at y = 0.5, 1.5, 2.5
    // and 3.5. The point (9, 9) put in beforehand must survive, since the zigzag is appended to
    // the list.
    pointmarkers::BuildZigzagXY(out, XY(0, 0), XY(0, 4), 4, 0);
    const XYVector expected = {XY(9, 9), XY(0, 0), XY(-1, 0.5), XY(1, 1.5), XY(-1, 2.5), XY(1, 3.5), XY(0, 4)};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i].x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(out[i].y, expected[i].y, 1e-6) << i;
    }
    XYVector none;
    // A count of 0 must not be used as a divisor for the pitch; the result shrinks to two points.
    pointmarkers::BuildZigzagXY(none, XY(0, 0), XY(1, 0), 0, 1);
    EXPECT_EQ(none.size(), 2u) << "no pitch without a count";
}
