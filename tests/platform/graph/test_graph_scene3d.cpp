#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/graph/graph_scene3d.h"

using namespace graph;

namespace {

int Square(Scene3D& s, float half)
{
    const float xy[] = {-half, -half, half, -half, half, half, -half, half};
    return s.CreateObject(4, xy);
}

bool Near(V3 a, V3 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-6; }

} // namespace

TEST(GraphScene3D, ClearAndPaintPublish)
{
    Scene3D s;
    const float line[] = {0, 0, 0, 1, 0, 0};
    ASSERT_TRUE(s.DrawPolyline(2, line));
    EXPECT_TRUE(s.Shown().empty());
    s.Clear();
    EXPECT_EQ(s.Shown().lines.size(), 1u);
    EXPECT_TRUE(s.Pending().empty());

    // Nothing new: a paint keeps the shown scene.
    s.PublishPending();
    EXPECT_EQ(s.Shown().lines.size(), 1u);
    // A sketch that never calls Clear: the paint publishes what it built.
    const float tri[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ASSERT_TRUE(s.DrawPolygonPtr(3, tri, true));
    s.PublishPending();
    EXPECT_EQ(s.Shown().faces.size(), 1u);
    EXPECT_TRUE(s.Shown().lines.empty());
}

TEST(GraphScene3D, SweepOrientation)
{
    // w = unit(to - from), v = +Y made normal to w, u = v x w: a section point (a, b) lies at a u + b v.
    struct Case
    {
        V3 from, to, u, v;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 5}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {3, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, 0}, {0, 4, 0}, {-1, 0, 0}, {0, 0, 1}}, // along Y: v falls back to +Z
    };
    for (const auto& c : cases) {
        Scene3D s;
        const float pt[] = {1, 0, 0, 1, -1, -1};
        const int h = s.CreateObject(3, pt);
        ASSERT_GT(h, 0);
        const float from[] = {float(c.from.x), float(c.from.y), float(c.from.z)};
        const float to[] = {float(c.to.x), float(c.to.y), float(c.to.z)};
        ASSERT_TRUE(s.SweepSection(from, to, h, h, 0));
        const auto& f = s.Pending().faces;
        ASSERT_EQ(f.size(), 5u); // three sides, two caps
        const Face3D& capFrom = f[3];
        EXPECT_TRUE(Near(capFrom.pts[0], V3{c.from.x + c.u.x, c.from.y + c.u.y, c.from.z + c.u.z}));
        EXPECT_TRUE(Near(capFrom.pts[1], V3{c.from.x + c.v.x, c.from.y + c.v.y, c.from.z + c.v.z}));
    }
}

TEST(GraphScene3D, SweepHandlesAndRefusals)
{
    Scene3D s;
    const int small = Square(s, 1), big = Square(s, 2);
    ASSERT_NE(small, big);
    const float from[] = {0, 0, 0}, to[] = {0, 0, 1};
    // The first handle belongs to `to`, the second to `from`.
    ASSERT_TRUE(s.SweepSection(from, to, big, small, 0));
    const auto& f = s.Pending().faces;
    EXPECT_TRUE(Near(f[4].pts[0], V3{-1, -1, 0}));
    EXPECT_TRUE(Near(f[5].pts[0], V3{-2, -2, 1}));
    EXPECT_TRUE(f[0].edges);

    // A negative handle draws the sides smooth.
    ASSERT_TRUE(s.SweepSection(from, to, -small, -small, 0));
    EXPECT_FALSE(s.Pending().faces[6].edges);

    const float tri[] = {0, 0, 1, 0, 0, 1};
    const int three = s.CreateObject(3, tri);
    const size_t before = s.Pending().faces.size();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bad[] = {0, nan, 0};
    EXPECT_FALSE(s.SweepSection(from, to, small, three, 0)) << "different corner counts";
    EXPECT_FALSE(s.SweepSection(from, to, 99, small, 0)) << "unknown handle";
    EXPECT_FALSE(s.SweepSection(from, from, small, small, 0)) << "no length";
    EXPECT_FALSE(s.SweepSection(bad, to, small, small, 0));
    EXPECT_EQ(s.Pending().faces.size(), before);

    const float pairs[] = {0, 0, 1, nan, 1, 1};
    EXPECT_EQ(s.CreateObject(3, pairs), 0);
    EXPECT_EQ(s.CreateObject(2, tri), 0);
    EXPECT_EQ(s.CreateObject(-5, tri), 0);
    const float pts[] = {0, 0, 0, 1, 1, nan, 1, 0, 0};
    EXPECT_FALSE(s.DrawPolygonPtr(3, pts, true));
    EXPECT_FALSE(s.DrawPolygonPtr(2, pts, true));
    EXPECT_FALSE(s.DrawPolyline(1, pts));
}

// A scene drawn again takes the room of the scenes before (their faces' point lists and sections):
// it equals the same scene drawn by a fresh control, and a section of a scene gone is not known.
TEST(GraphScene3D, ASceneDrawnAgainEqualsAFreshOne)
{
    const auto draw = [](Scene3D& s, float size) {
        const float from[] = {0, 0, 0}, to[] = {0, 0, size}, down[] = {0, -1, 0};
        const float tri[] = {0, 0, size, 0, 0, size};
        const int a = Square(s, size), b = s.CreateObject(3, tri);
        s.SetAttributes(0x123456, true, "", 0, 0);
        EXPECT_TRUE(s.SweepSection(from, to, a, a, 0));
        s.SetAttributes(0x654321, false, "", 0, 0);
        EXPECT_TRUE(s.SweepSection(from, to, -b, -b, 0));
        const float poly[] = {0, 0, 0, size, 0, 0, size, size, 0, 0, size, 0, 0, size * 2, 0};
        EXPECT_TRUE(s.DrawPolygonPtr(5, poly, true));
        const float p1[] = {0, size, 0}, p2[] = {size, size, 0};
        EXPECT_TRUE(s.DrawLineLoad(p1, p2, down, 0.2f, 0.5f, 1.0f, 0, "q", ""));
        const float ords[] = {0.5f, 1.0f, 0.25f};
        EXPECT_TRUE(s.DrawPolyLoad(3, poly, down, 0.2f, ords, "p"));
    };
    Scene3D reused;
    draw(reused, 3);
    draw(reused, 2);
    reused.Clear();
    const int gone = Square(reused, 1);
    reused.Clear();
    const float from[] = {0, 0, 0}, to[] = {0, 0, 1};
    EXPECT_FALSE(reused.SweepSection(from, to, gone, gone, 0));
    draw(reused, 1);
    reused.Clear();
    Scene3D fresh;
    draw(fresh, 1);
    fresh.Clear();

    const auto& got = reused.Shown().faces;
    const auto& want = fresh.Shown().faces;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].pts, want[i].pts);
        EXPECT_EQ(got[i].colour, want[i].colour);
        EXPECT_EQ(got[i].reflective, want[i].reflective);
        EXPECT_EQ(got[i].edges, want[i].edges);
        EXPECT_EQ(got[i].outward, want[i].outward);
    }
    EXPECT_EQ(reused.Shown().lines.size(), fresh.Shown().lines.size());
    EXPECT_EQ(reused.Shown().texts.size(), fresh.Shown().texts.size());
}

TEST(GraphScene3D, ViewParamsRoundTripExactly)
{
    Scene3D s;
    s.View() = Camera{-37.3, 12.1, 1.7, 0.05, -0.1, true};
    std::vector<float> saved(s.GetViewParamCount());
    s.GetViewParams(saved.data());
    EXPECT_EQ(saved[0], kViewParamMarker);

    Scene3D t;
    ASSERT_TRUE(t.SetViewParams(saved));
    std::vector<float> again(t.GetViewParamCount());
    t.GetViewParams(again.data());
    EXPECT_EQ(again, saved);

    // Old or foreign arrays leave the view alone.
    const Camera before = t.View();
    std::vector<float> foreign = saved;
    foreign[0] = 1.0f;
    std::vector<float> zoomless = saved;
    zoomless[3] = 0.0f;
    std::vector<float> inf = saved;
    inf[1] = std::numeric_limits<float>::infinity();
    for (const auto& v : {std::vector<float>{}, std::vector<float>(saved.begin(), saved.end() - 1), foreign, zoomless, inf,
                          std::vector<float>(12, 1.0f)})
        EXPECT_FALSE(t.SetViewParams(v));
    EXPECT_EQ(t.View(), before);
}

TEST(GraphScene3D, ProjectionSortsBackToFrontAndTextsLast)
{
    Scene3D s;
    s.View() = Camera{0, 0, 1, 0, 0, false}; // looking along -X: larger x is nearer
    s.SetAttributes(0x0000FF, true, "", 0, 0);
    const float nearFace[] = {1, -1, -1, 1, 1, -1, 1, 1, 1};
    const float farFace[] = {-1, -1, -1, -1, 1, -1, -1, 1, 1};
    const float at[] = {0, 0, 0};
    ASSERT_TRUE(s.DrawText3D(at, "A"));
    ASSERT_TRUE(s.DrawPolygonPtr(3, nearFace, true));
    ASSERT_TRUE(s.DrawPolygonPtr(3, farFace, true));
    s.Clear();
    const auto items = s.Project(400, 300);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, DrawItem::Kind::Face);
    EXPECT_LT(items[0].depth, items[1].depth);
    EXPECT_EQ(items[2].kind, DrawItem::Kind::Text);
    // y points up on the screen, z to the left (seen from +x); the scene fits the window.
    for (const auto& it : items)
        for (Pt p : it.pts)
            EXPECT_TRUE(p.x >= 0 && p.x <= 400 && p.y >= 0 && p.y <= 300);
    EXPECT_LT(items[1].pts[1].y, items[1].pts[0].y);
    EXPECT_LT(items[1].pts[2].x, items[1].pts[1].x);
}

TEST(GraphScene3D, ProjectionIntoAReusedListEqualsAFreshOne)
{
    // The list of a larger scene (a body, lines, texts) reused for a smaller one: nothing of the
    // first stays, and items of one depth keep the order they were made in, as a fresh list has them.
    Scene3D big, small;
    for (Scene3D* s : {&big, &small}) {
        s->SetAttributes(0x0000FF, true, "", 0, 0);
        const float square[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
        const float twin[] = {-1, 0, 1, 1, 0, 1, 1, 0, 3, -1, 0, 3}; // beside it: the same depths below
        ASSERT_TRUE(s->DrawPolygonPtr(4, square, true));
        ASSERT_TRUE(s->DrawPolygonPtr(4, twin, true));
        const float at[] = {0, 1, 0};
        ASSERT_TRUE(s->DrawText3D(at, "T"));
    }
    const float line[] = {0, 0, 0, 0, 2, 0, 2, 2, 0};
    ASSERT_TRUE(big.DrawPolyline(3, line));
    const float hexagon[] = {0, 0, 0, 1, 0, 0, 2, 1, 0, 1, 2, 0, 0, 2, 0, -1, 1, 0};
    ASSERT_TRUE(big.DrawPolygonPtr(6, hexagon, true));
    big.Clear(), small.Clear();
    small.View() = Camera{0, 30, 1, 0, 0, false}; // looking along -x, from above
    std::vector<DrawItem> items;
    big.Project(300, 200, items);
    small.Project(300, 200, items);
    const std::vector<DrawItem> fresh = small.Project(300, 200);
    ASSERT_EQ(items.size(), fresh.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, fresh[i].kind) << i;
        EXPECT_EQ(items[i].pts.size(), fresh[i].pts.size()) << i;
        for (std::size_t k = 0; k < std::min(items[i].pts.size(), fresh[i].pts.size()); ++k)
            EXPECT_TRUE(items[i].pts[k].x == fresh[i].pts[k].x && items[i].pts[k].y == fresh[i].pts[k].y) << i;
        EXPECT_EQ(items[i].z, fresh[i].z) << i;
        EXPECT_EQ(items[i].tris, fresh[i].tris) << i;
        EXPECT_EQ(items[i].depth, fresh[i].depth) << i;
        EXPECT_TRUE(items[i].fill == fresh[i].fill) << i;
        EXPECT_EQ(items[i].edges, fresh[i].edges) << i;
        EXPECT_EQ(items[i].text, fresh[i].text) << i;
    }
    ASSERT_EQ(fresh.size(), 3u);
    EXPECT_EQ(fresh[0].depth, fresh[1].depth);
    EXPECT_EQ(fresh[0].pts[0].y, fresh[1].pts[0].y); // the square first, then its twin
    EXPECT_GT(fresh[0].pts[0].x, fresh[1].pts[0].x); // +z is to the left in this view
}

TEST(GraphScene3D, LoadsAndDimensionBoxes)
{
    Scene3D s;
    const float a[] = {0, 0, 0}, b[] = {4, 0, 0}, down[] = {0, 0, -1};
    ASSERT_TRUE(s.DrawLineLoad(a, b, down, 0.2f, 1.0f, 2.0f, 2, "1,0", "2,0"));
    const auto& face = s.Pending().faces.at(0);
    // The load acts downwards: its tails stand above the line by the ordinates.
    EXPECT_TRUE(Near(face.pts[2], V3{4, 0, 2}));
    EXPECT_TRUE(Near(face.pts[3], V3{0, 0, 1}));
    EXPECT_TRUE(IsPaletteRelative(face.colour));
    EXPECT_EQ(s.Pending().texts.size(), 2u);

    const float pts[] = {0, 0, 0, 1, 0, 0, 2, 0, 0}, ords[] = {1, 3, 2};
    ASSERT_TRUE(s.DrawPolyLoad(3, pts, down, 0.2f, ords, "q"));
    EXPECT_TRUE(Near(s.Pending().texts.back().at, V3{1, 0, 3})) << "the label sits at the largest ordinate";
    const float zero[] = {0, 0, 0};
    EXPECT_FALSE(s.DrawPolyLoad(3, pts, zero, 0.2f, ords, "q"));

    const float c[] = {0, 0.001f, 0}, d[] = {4, 0, 0};
    ASSERT_TRUE(s.DrawBox(a, b, c, d, "4,00"));
    EXPECT_EQ(s.Pending().texts.back().text, "4,00");
    EXPECT_TRUE(Near(s.Pending().texts.back().at, V3{2, 0, 0}));
}

TEST(GraphScene3D, EarClipping)
{
    const std::vector<std::vector<Pt>> polygons = {
        {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}},          // L, counter-clockwise
        {{0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}, {0, 0}},          // the same clockwise
        {{0, 0}, {2, 0}, {2, 2}, {1, 0.5}, {0, 2}},                // a notch
        // a ring closed through a slit: its corners at the slit come twice (a parapet's top face)
        {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {3, 1}, {3, 3}, {1, 3}, {1, 1}, {3, 1}, {4, 0}},
    };
    for (const auto& poly : polygons) {
        const auto tris = EarClip(poly);
        ASSERT_EQ(tris.size(), poly.size() - 2);
        double area = 0, want = 0;
        for (const auto& t : tris) {
            const Pt a = poly[t[0]], b = poly[t[1]], c = poly[t[2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
        }
        for (size_t i = 0; i < poly.size(); ++i)
            want += poly[i].x * poly[(i + 1) % poly.size()].y - poly[(i + 1) % poly.size()].x * poly[i].y;
        EXPECT_NEAR(area, std::fabs(want) / 2, 1e-12);
    }
    EXPECT_TRUE(EarClip({{0, 0}, {1, 1}}).empty());
}

TEST(GraphScene3D, BodiesShowOnlyTheFacesTurnedToTheCamera)
{
    // A unit box seen from +x, +y and above shows three faces, whichever way its outline turns.
    for (bool clockwise : {false, true}) {
        for (bool perspective : {false, true}) {
            Scene3D s;
            s.View() = Camera{30, 30, 1, 0, 0, perspective};
            const float ccw[] = {0, 0, 1, 0, 1, 1, 0, 1};
            const float cw[] = {0, 0, 0, 1, 1, 1, 1, 0};
            const int h = s.CreateObject(4, clockwise ? cw : ccw);
            const float from[] = {0, 0, 0}, to[] = {0, 0, 1};
            ASSERT_TRUE(s.SweepSection(from, to, h, h, 0));
            s.Clear();
            EXPECT_EQ(s.Project(200, 200).size(), 3u) << clockwise << perspective;
        }
    }
}

TEST(GraphScene3D, TriangulatesPlanarPolygonsInSpace)
{
    // An L in the plane x = 2, clockwise seen from +x: four triangles of the same area, on the plane.
    const float l[] = {2, 0, 0, 2, 0, 4, 2, 1, 4, 2, 1, 1, 2, 4, 1, 2, 4, 0};
    const auto tris = TriangulatePolygon3D(6, l);
    ASSERT_EQ(tris.size(), 4u * 9u);
    double area = 0;
    for (size_t t = 0; t < tris.size(); t += 9) {
        const V3 a{tris[t], tris[t + 1], tris[t + 2]}, b{tris[t + 3], tris[t + 4], tris[t + 5]},
            c{tris[t + 6], tris[t + 7], tris[t + 8]};
        EXPECT_EQ(a.x + b.x + c.x, 6.0);
        area += std::fabs((b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y)) / 2;
    }
    EXPECT_NEAR(area, 7.0, 1e-9);
    const float line[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    EXPECT_TRUE(TriangulatePolygon3D(3, line).empty()) << "no area";
    EXPECT_TRUE(TriangulatePolygon3D(2, line).empty());
}

TEST(GraphScene3D, PointLoadsAndAxisSymbols)
{
    Scene3D s;
    const float at[] = {1, 1, 0}, down[] = {0, 0, -1};
    ASSERT_TRUE(s.DrawPointLoad(at, down, 0.2f, 2.0f, "F"));
    EXPECT_TRUE(Near(s.Pending().lines[0].a, V3{1, 1, 2})) << "the arrow ends at the point";
    EXPECT_TRUE(Near(s.Pending().lines[0].b, V3{1, 1, 0}));
    EXPECT_TRUE(Near(s.Pending().texts[0].at, V3{1, 1, 2}));
    const size_t lines = s.Pending().lines.size();
    const float axes[] = {-1, 0, -1};
    ASSERT_TRUE(s.DrawAxisSymbol(at, axes, -0.5f));
    ASSERT_EQ(s.Pending().lines.size(), lines + 6); // two arrows, a shaft and two head strokes each
    EXPECT_TRUE(Near(s.Pending().lines[lines].b, V3{0.5, 1, 0}));
    EXPECT_TRUE(Near(s.Pending().lines[lines + 3].b, V3{1, 1, -0.5}));
}
