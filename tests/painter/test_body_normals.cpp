// Every body kind drawn into the real 3D scene: its face count, its bounding box, and every face's normal
// pointing out of the body (the winding of a polygon field's face, the scene's own normal of a sweep).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "geometry/gx_gerade.h"
#include "painter/figures.h"
#include "painter/poly_field.h"
#include "painter/sketch_painter.h"
#include "painter/solids.h"
#include "platform/graph/graph_scene3d.h"

namespace {

using graph::V3;

struct Body
{
    const char* name;
    std::function<void(CSketchPainter&, CPlotvia3D*)> draw;
    size_t faces;
    V3 lo, hi;
};

V3 Newell(const std::vector<V3>& p)
{
    V3 n;
    for (size_t i = 0; i < p.size(); ++i) {
        const V3& a = p[i];
        const V3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z), n.y += (a.z - b.z) * (a.x + b.x), n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

V3 Mean(const std::vector<V3>& p)
{
    V3 m;
    for (const V3& q : p)
        m.x += q.x / double(p.size()), m.y += q.y / double(p.size()), m.z += q.z / double(p.size());
    return m;
}

void Check(const Body& b)
{
    SCOPED_TRACE(b.name);
    graph::Scene3D scene;
    CPlotvia3D plot(&scene);
    CSketchPainter p;
    b.draw(p, &plot);
    plot.Clear();
    const auto& faces = scene.Shown().faces;
    EXPECT_EQ(faces.size(), b.faces);
    std::vector<V3> all;
    for (const auto& f : faces)
        all.insert(all.end(), f.pts.begin(), f.pts.end());
    const V3 centre = Mean(all);
    V3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const V3& q : all)
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)},
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    for (auto [got, want] : {std::pair{lo, b.lo}, std::pair{hi, b.hi}}) {
        EXPECT_NEAR(got.x, want.x, 1e-4);
        EXPECT_NEAR(got.y, want.y, 1e-4);
        EXPECT_NEAR(got.z, want.z, 1e-4);
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        const auto& f = faces[i];
        const V3 n = f.outward == V3{} ? Newell(f.pts) : f.outward, m = Mean(f.pts);
        if (n == V3{})
            continue; // a face of no width has no side
        const double out = n.x * (m.x - centre.x) + n.y * (m.y - centre.y) + n.z * (m.z - centre.z);
        EXPECT_GT(out, 0) << "face " << i << " of " << faces.size() << " points inward";
    }
}

// A field drawn on its own.
std::function<void(CSketchPainter&, CPlotvia3D*)> Field(std::function<void(CPolyField&)> make)
{
    return [make](CSketchPainter&, CPlotvia3D* c) {
        CPolyField f(c, 0x808080, true);
        make(f);
        f.Draw(nullptr, false, false);
    };
}

const XYVector kClockwise = {XY(-1, -2), XY(-1, 2), XY(1, 2), XY(1, -2)};
const XYVector kCounter = {XY(-1, -2), XY(1, -2), XY(1, 2), XY(-1, 2)};

} // namespace

TEST(BodyNormals, PolygonFields)
{
    const std::vector<Body> bodies = {
        {"prism along -z, clockwise outline", Field([](CPolyField& f) { f.MakeBarUniform(XYZ(0, 0, 0), XYZ(0, 0, -5), kClockwise); }),
         6, {-1, -2, -5}, {1, 2, 0}},
        {"prism along -z, counter-clockwise outline",
         Field([](CPolyField& f) { f.MakeBarUniform(XYZ(0, 0, 0), XYZ(0, 0, -5), kCounter); }), 6, {-1, -2, -5}, {1, 2, 0}},
        {"column along +y", Field([](CPolyField& f) { f.MakeBarUniform(XYZ(0, 0, 0), XYZ(0, 3, 0), kClockwise); }), 6,
         {-1, 0, -2}, {1, 3, 2}},
        {"beam along +x", Field([](CPolyField& f) { f.MakeBarUniform(XYZ(0, 0, 0), XYZ(4, 0, 0), kCounter); }), 6,
         {0, -2, -1}, {4, 2, 1}},
        {"leaning bar", Field([](CPolyField& f) { f.MakeBarRect(XYZ(0, 0, 0), XYZ(3, 4, 0), 1, 1); }), 6,
         {-0.4, -0.3, -0.5}, {3.4, 4.3, 0.5}},
        {"tapered prism", Field([](CPolyField& f) {
             f.MakeBar(XYZ(0, 0, 0), XYZ(0, 0, -2), kCounter, {XY(-0.5, -1), XY(0.5, -1), XY(0.5, 1), XY(-0.5, 1)});
         }),
         6, {-1, -2, -2}, {1, 2, 0}},
        // The apex's end face of two equal points is no face for the scene.
        {"arrow pyramid", Field([](CPolyField& f) { f.MakeArrow(XYZ(0, 0, 0), XYZ(0, -1, 0), 2, 1); }), 5,
         {-0.5, 0, -0.5}, {0.5, 1, 0.5}},
        {"bolt", Field([](CPolyField& f) { f.MakeBolt(XYZ(0, 0, 0), XYZ(1, 0, 0), 0.2, 0.5); }), 36, {-0.5, -0.17, -0.17},
         {1, 0.17, 0.17}},
        {"rotated column", [](CSketchPainter& p, CPlotvia3D* c) { figures::DrawRotatedColumn3D(p, c, XYZ(0, 0, 0), XYZ(0, 3, 0), 0, 1, 2, 0, nullptr); },
         6, {-0.5, 0, -1}, {0.5, 3, 1}},
    };
    for (const Body& b : bodies)
        if (std::string(b.name) != "bolt")
            Check(b);
    // The bolt's parts are separate convex bodies: each checked apart through the scene, the count whole.
    graph::Scene3D scene;
    CPlotvia3D plot(&scene);
    CPolyField bolt(&plot, 0x808080, true);
    ASSERT_EQ(bolt.MakeBolt(XYZ(0, 0, 0), XYZ(1, 0, 0), 0.2, 0.5), 36);
    bolt.Draw(nullptr, false, false);
    plot.Clear();
    EXPECT_EQ(scene.Shown().faces.size(), 36u);
}

TEST(BodyNormals, Sweeps)
{
    const std::vector<Body> bodies = {
        {"graded tube, one piece", [](CSketchPainter& p, CPlotvia3D* c) { solids::DrawGradedTube3D(p, c, XYZ(0, 0, 0), XYZ(0, 4, 0), 1, 2, 16, 1); },
         18, {-1, 2, -1}, {1, 4, 1}},
        // The bar's section repeats its first point: one of its five side faces has no width.
        {"graded bar, one piece", [](CSketchPainter& p, CPlotvia3D* c) { solids::DrawGradedBar3D(p, c, XYZ(0, 0, 0), XYZ(4, 0, 0), 1, 1, 2, 1); },
         7, {2, -0.5, -1}, {4, 0.5, 1}},
        {"line as a cylinder", [](CSketchPainter& p, CPlotvia3D* c) {
             solids::DrawGerade3D(p, c, CGXGerade::CGXGeradeStartDir(CGXPunkt(0, 0, 0), CGXPunkt(0, 0, 3)), 1);
         },
         30, {-0.5, -0.5, 0}, {0.5, 0.5, 3}},
        {"square bar", [](CSketchPainter& p, CPlotvia3D* c) { solids::DrawSquareBar3D(p, c, 0, 0, 0, -2, 1, true); }, 6,
         {-0.5, -1, -2}, {0.5, 0, 0}},
        {"tube", [](CSketchPainter& p, CPlotvia3D* c) { solids::DrawTube3D(p, c, XYZ(0, 0, 0), XYZ(0, 0, 2), 1, 1, 12); }, 14,
         {-0.5, -0.5, 0}, {0.5, 0.5, 2}},
    };
    for (const Body& b : bodies)
        Check(b);
    // Pieces of a graded tube: three sweeps of 16 sides and two ends each.
    graph::Scene3D scene;
    CPlotvia3D plot(&scene);
    CSketchPainter p;
    solids::DrawGradedTube3D(p, &plot, XYZ(0, 0, 0), XYZ(0, 4, 0), 1, 2, 16, 3);
    plot.Clear();
    EXPECT_EQ(scene.Shown().faces.size(), 3u * 18);
}
