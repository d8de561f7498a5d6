// The pitched-roof sketches on the real scenes: the sample positions' loads with their labels inside
// the frame, texts apart, the 3D roofs upright, and pictures of every case under build/screens/.
#include <functional>

#include <gtest/gtest.h>

// The load document first: Qt's headers define `slots`, a name the document uses.
#include "sketch_support.h"
#include "sketches/load_sketches.h"
#include "sketches/sketch_records.h"
#include "painter/poly_field.h"

#include "sketch_views.h"
#include "support/screens.h"
#include "support/sketch_text_boxes.h"
#include "support/text_boxes.h"

using namespace sketchtest;

namespace {

void Draw(CLastData& d, int page)
{
    const bool mono = d.m_wind.systemTyp == 5;
    if (page == 1)
        mono ? DrawMonoPitchSketch2D(d) : DrawDuoPitchSketch2D(d);
    else
        mono ? DrawMonoPitchSketch3D(d) : DrawDuoPitchSketch3D(d);
}

void Save(Views& v, const std::string& name)
{
    v.w2.show();
    v.w3.show();
    EXPECT_FALSE(SaveScreen(&v.w2, "sketch_" + name + "_2d").empty());
    EXPECT_FALSE(SaveScreen(&v.w3, "sketch_" + name + "_3d").empty());
}

// What the gust label crosses in the 3D view: any drawn line or face under one of its lines, or the
// window's edge.
std::vector<std::string> GustLabelCrossings(graph::GraphWidget3D& w)
{
    return LabelCrossings3D(w, [](const std::string& text) {
        return text.find("Böengeschw.druck") != std::string::npos || text.rfind("q= ", 0) == 0;
    });
}

// The window outlines of the faces of the shown 3D scene that `take` picks, projected as the widget
// shows the whole scene: drawn alone on a scene of their own that keeps the whole scene's extent (the
// projection fits the extent to the window).
std::vector<textboxes::Outline> ProjectedFaces(graph::GraphWidget3D& w, const std::function<bool(const graph::Face3D&)>& take)
{
    const graph::Scene3D& scene = w.Scene();
    const graph::SceneData3D& shown = scene.Pending().empty() ? scene.Shown() : scene.Pending();
    graph::V3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    auto grow = [&](graph::V3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    for (const graph::Face3D& f : shown.faces)
        for (const graph::V3& p : f.pts)
            grow(p);
    for (const auto& l : shown.lines)
        grow(l.a), grow(l.b);
    for (const auto& t : shown.texts)
        grow(t.at);
    graph::Scene3D alone;
    alone.View() = scene.View();
    std::vector<float> xyz;
    for (const graph::Face3D& f : shown.faces) {
        if (!take(f))
            continue;
        xyz.clear();
        for (const graph::V3& p : f.pts)
            xyz.insert(xyz.end(), {float(p.x), float(p.y), float(p.z)});
        alone.DrawPolygonPtr(static_cast<int>(f.pts.size()), xyz.data(), true);
    }
    const float extent[6] = {float(lo.x), float(lo.y), float(lo.z), float(hi.x), float(hi.y), float(hi.z)};
    alone.DrawPolyline(2, extent);
    alone.PublishPending();
    std::vector<textboxes::Outline> outlines;
    for (const graph::DrawItem& it : alone.Project(w.width(), w.height()))
        if (it.kind == graph::DrawItem::Kind::Face) {
            textboxes::Outline o;
            for (const graph::Pt& p : it.pts)
                o.push_back({p.x, p.y});
            outlines.push_back(std::move(o));
        }
    return outlines;
}

}  // namespace

// The snow band in 3D stands over the roof as the view shows it: over a mono-pitch roof, which rises
// towards the back of the view, the band over the front rafter seemed to cut through the rafters behind
// it; no face of the band (the loads above the roof's highest point) meets a rafter in the window.
TEST(PitchedRoofScreens, SnowBandIn3DClearOfTheRafters)
{
    for (const char* sample : {"Pos03_Pultdach.qvx", "Pos02_Satteldach.qvx"}) {
        SCOPED_TRACE(sample);
        CLastData d;
        ReadSample(d, sample);
        Views v(d);
        v.w3.show();
        Draw(d, 0);
        const SketchStyle style;
        auto rafter = [&](const graph::Face3D& f) { return f.colour == style.tableColour1 || f.colour == style.tableColour2; };
        const graph::SceneData3D& shown = v.w3.Scene().Pending().empty() ? v.w3.Scene().Shown() : v.w3.Scene().Pending();
        double roofTop = -1e300;
        for (const graph::Face3D& f : shown.faces)
            if (rafter(f))
                for (const graph::V3& p : f.pts)
                    roofTop = std::max(roofTop, p.y);
        const auto band = ProjectedFaces(v.w3, [&](const graph::Face3D& f) {
            return (f.colour & 0x01000000) != 0 &&
                   std::all_of(f.pts.begin(), f.pts.end(), [&](const graph::V3& p) { return p.y > roofTop; });
        });
        ASSERT_FALSE(band.empty()) << "the snow band over the roof";
        const auto rafters = ProjectedFaces(v.w3, rafter);
        ASSERT_FALSE(rafters.empty());
        for (const textboxes::Outline& b : band)
            for (const textboxes::Outline& r : rafters)
                EXPECT_FALSE(textboxes::Overlap(b, r)) << "the snow band over a rafter in the window";
    }
}

// The gust label in 3D stands clear of the picture: left of its band, outside the building, where along
// the band it would cross the rafter's end, the underwind or the snow.
TEST(PitchedRoofScreens, GustLabelIn3DCrossesNothing)
{
    for (const char* sample : {"Pos02_Satteldach.qvx", "Pos03_Pultdach.qvx"}) {
        SCOPED_TRACE(sample);
        CLastData d;
        ReadSample(d, sample);
        Views v(d);
        Draw(d, 0);
        EXPECT_EQ(GustLabelCrossings(v.w3), std::vector<std::string>{});
    }
    for (int type : {5, 6}) {
        SCOPED_TRACE(type);
        CLastData d;
        PitchedRoof(d, type);
        d.m_wind.last.unterWindLU = 0.8, d.m_wind.last.schneeAnsammHL = 1.2;
        Views v(d);
        Draw(d, 0);
        EXPECT_EQ(GustLabelCrossings(v.w3), std::vector<std::string>{});
    }
}

TEST(PitchedRoofScreens, EveryCase)
{
    struct Case
    {
        const char* name;
        int type;
        double driftL, driftR;
        int sideL, sideR;
        double underwind;
        int calc;
    } cases[] = {
        {"mono_pitch", 5, 0, 0, 0, 0, 0, 0},
        {"mono_pitch_drift_underwind_purlin", 5, 1.2, 0, 1, 0, 0.8, 1},
        {"duo_pitch", 6, 0, 0, 0, 0, 0, 0},
        {"duo_pitch_drifts_underwind_purlin", 6, 1.0, 1.5, 0, 0, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLastData d;
        PitchedRoof(d, c.type);
        d.m_wind.last.schneeAnsammHL = c.driftL, d.m_wind.last.schneeAnsammHR = c.driftR;
        d.m_wind.last.schneeAnsammSL = c.sideL, d.m_wind.last.schneeAnsammSR = c.sideR;
        d.m_wind.last.unterWindLU = c.underwind, d.m_wind.last.unterWindRU = c.underwind;
        d.m_wind.last.unterWindLO = c.underwind;
        d.m_einzelBtl.Calc = c.calc, d.m_einzelBtl.Dist1 = 2.0;
        d.m_einzelBtl.WidthE1 = 0.8, d.m_einzelBtl.WidthE2 = 1.2;
        Views v(d);
        Draw(d, 1);
        EXPECT_EQ(TextsOverArrows(v.w2.Scene(), SketchLabels(d)), std::vector<std::string>{});
        EXPECT_EQ(TextsOverLines(v.w2.Scene()), std::vector<std::string>{});
        Draw(d, 0);
        Save(v, c.name);
    }
}

// The sample positions' pitched roofs: every load with its label, nothing outside the frame the sketch
// keeps (its corners and the rectangle that keeps room for the labels), no text over another; in 3D
// the roof stands up with the supports below it.
TEST(PitchedRoofScreens, SamplePositionsOnTheRealScene)
{
    for (const char* sample : {"Pos02_Satteldach.qvx", "Pos03_Pultdach.qvx"}) {
        SCOPED_TRACE(sample);
        CLastData d;
        ReadSample(d, sample);
        ASSERT_EQ(d.m_moduleName, "L1");
        const bool mono = d.m_wind.systemTyp == 5;
        ASSERT_TRUE(mono || d.m_wind.systemTyp == 6);
        Views v(d);
        Draw(d, 1);
        const graph::Scene2D& scene = v.w2.Scene();
        const auto& objects = scene.Shown();
        const std::string snow = SketchSnowLabel(d.m_wind.last.sk.GetValue());
        for (const auto& [id, label] : {std::pair{4097, snow}, std::pair{4096, std::string("q= ")}}) {
            SCOPED_TRACE(label);
            EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [&, id = id, &label = label](const graph::Object2D& o) {
                return o.id == id && o.type == graph::Object2D::Type::Text && o.text.find(label) != std::string::npos;
            }));
        }
        // The steep duo-pitch roof (38°) names the gust pressure: name over value in two lines beside the
        // band (upright, the name further out); the flat mono-pitch roof (8°) shows the value alone.
        std::vector<graph::Box> gust;
        for (const graph::Object2D& o : objects)
            if (o.id == 4096 && o.type == graph::Object2D::Type::Text && !o.text.empty() && o.text != " ")
                gust.push_back(scene.ObjectBox(o));
        ASSERT_EQ(gust.size(), mono ? 1u : 2u);
        if (!mono) {
            EXPECT_LT(gust[0].xmax, gust[1].xmin) << "the name left of the value";
            EXPECT_NEAR((gust[0].ymin + gust[0].ymax) / 2, (gust[1].ymin + gust[1].ymax) / 2, 1.0)
                << "both centred on the band";
        }
        // The frame: the fitted corners, raised by a text height, and the rectangle that keeps room for
        // the labels, all invisible. (The fit's marks of the window's corners are points.)
        graph::Box frame;
        std::vector<graph::Object2D> visible;
        for (const graph::Object2D& o : objects) {
            if (o.type == graph::Object2D::Type::Point)
                continue;
            if (o.attr.Invisible())
                frame.Add(scene.ObjectBox(o));
            else
                visible.push_back(o);
        }
        const graph::Box all = scene.ExtentsOf(visible);
        EXPECT_GE(all.xmin, frame.xmin);
        EXPECT_GE(all.ymin, frame.ymin);
        EXPECT_LE(all.xmax, frame.xmax);
        EXPECT_LE(all.ymax, frame.ymax);
        std::vector<const graph::Object2D*> texts;
        for (const graph::Object2D& o : objects)
            if (o.type == graph::Object2D::Type::Text && !o.text.empty() && o.text != " ")
                texts.push_back(&o);
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t k = i + 1; k < texts.size(); ++k) {
                EXPECT_FALSE(Overlap(scene.ObjectBox(*texts[i]), scene.ObjectBox(*texts[k])))
                    << texts[i]->text << " / " << texts[k]->text;
            }
        }
        EXPECT_EQ(TextsOverArrows(scene, SketchLabels(d)), std::vector<std::string>{}) << "no label over an arrow";
        EXPECT_EQ(TextsOverLines(scene), std::vector<std::string>{}) << "no label on a line or another label";

        Draw(d, 0);
        const graph::SceneData3D& shown = v.w3.Scene().Pending().empty() ? v.w3.Scene().Shown() : v.w3.Scene().Pending();
        // Upright: the rafters' faces rise to the high end or the ridge at x = 0, the support arrows stand
        // below the roof, and the rafters run back along -z.
        const SketchStyle style;
        double roofTop = -1e300, ridgeX = 0, arrowTop = -1e300, zmin = 1e300, zmax = -1e300;
        for (const graph::Face3D& f : shown.faces)
            for (const graph::V3& p : f.pts) {
                if (f.colour == kArrowColour)
                    arrowTop = std::max(arrowTop, p.y);
                if (f.colour != style.tableColour1 && f.colour != style.tableColour2)
                    continue; // arrows and loads
                if (p.y > roofTop)
                    roofTop = p.y, ridgeX = p.x;
                zmin = std::min(zmin, p.z), zmax = std::max(zmax, p.z);
            }
        EXPECT_NEAR(ridgeX, 0.0, 1e-3);
        EXPECT_LT(arrowTop, roofTop);
        EXPECT_NEAR(zmax - zmin, 2 * 80.0 + 8.0, 1e-3) << "three rafters 80 apart, 8 wide";
        Save(v, std::string("sample_") + (mono ? "mono_pitch" : "duo_pitch"));
    }
}

// The flat roof in 3D stands on its ground: the slab above the walls, slab and walls as high as the
// building, the plan's length running back along z.
TEST(FlatRoofUpright, SlabAboveWallsPlanAlongZ)
{
    CLastData d;
    FlatRoof(d, 1);
    Views v(d);
    DrawFlatRoofSketch3D(d);
    const graph::Scene3D& scene = v.w3.Scene();
    const graph::SceneData3D& shown = scene.Pending().empty() ? scene.Shown() : scene.Pending();
    graph::V3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    double slabBottom = 1e300, wallTop = -1e300;
    for (const graph::Face3D& f : shown.faces)
        for (const graph::V3& p : f.pts) {
            if (f.colour != 0x808080 && f.colour != 0x0000E1 && f.colour != 0xC0C0C0)
                continue; // the loads
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            if (f.colour == 0x808080)
                slabBottom = std::min(slabBottom, p.y);
            else if (f.colour == int(0x0000E1))
                wallTop = std::max(wallTop, p.y);
        }
    EXPECT_NEAR(hi.x - lo.x, 1000.0, 1e-3) << "the width along x";
    EXPECT_NEAR(hi.y - lo.y, 600.0, 1e-3) << "the height up y";
    EXPECT_NEAR(hi.z - lo.z, 500.0, 1e-3) << "the length along z";
    EXPECT_NEAR(hi.y, 0.0, 1e-3) << "the slab's top at 0";
    EXPECT_GE(slabBottom + 1e-3, wallTop) << "the walls stand below the slab";
}
