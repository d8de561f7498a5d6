// The flat-roof sketch on the real scenes: the sample position's loads with their labels inside the
// frame, texts apart, and pictures of every eaves form under build/screens/.
#include <gtest/gtest.h>

// The load document first: Qt's headers define `slots`, a name the document uses.
#include "sketch_support.h"
#include "sketches/load_sketches.h"
#include "sketches/sketch_outlines.h"

#include "platform/graph/graph_render.h"
#include "sketch_views.h"
#include "support/screens.h"

using namespace sketchtest;

TEST(FlatRoofScreens, SamplePositionOnTheRealScene)
{
    for (const auto& [sample, name] : {std::pair{"Pos01_Flachdach_Attika.qvx", "sample"},
                                       std::pair{"Pos09_Flachdach_Nachweis.qvx", "sample_check"}}) {
        SCOPED_TRACE(sample);
        CLastData d;
        ReadSample(d, sample);
        ASSERT_EQ(d.m_moduleName, "L1");
        ASSERT_TRUE(d.m_wind.systemTyp >= 1 && d.m_wind.systemTyp <= 4);
        Views v(d);
        DrawFlatRoofSketch2D(d);
        const graph::Scene2D& scene = v.w2.Scene();
        const auto& objects = scene.Shown();
        FlatRoofSketchData r;
        GetFlatRoofSketchData(d, r);
        // Every load of the position is there with its label.
        for (const auto& [id, label] : {std::pair{4097, r.lblSnow}, std::pair{4096, r.lblGust}}) {
            SCOPED_TRACE(label);
            const bool labelled = std::any_of(objects.begin(), objects.end(), [&, id = id, &label = label](const graph::Object2D& o) {
                return o.id == id && o.type == graph::Object2D::Type::Text && o.text == label;
            });
            EXPECT_TRUE(labelled);
        }
        // Nothing lies outside the frame the sketch fitted (the outline's, widened for the dimension rows):
        // its first line is the frame's invisible diagonal.
        FlatRoofOutline o;
        BuildFlatRoofOutline(o, r, d.m_steu.lasten2d != 0);
        const auto diagonal = std::find_if(objects.begin(), objects.end(),
                                           [](const graph::Object2D& obj) { return obj.type == graph::Object2D::Type::Line; });
        ASSERT_NE(diagonal, objects.end());
        const graph::Box frame = scene.ExtentsOf({*diagonal});
        EXPECT_LE(frame.xmin, o.p[47].x);
        EXPECT_GE(frame.xmax, o.p[48].x);
        // (The fit widens the frame to the window with invisible marks: only what shows counts.)
        std::vector<graph::Object2D> visible;
        std::copy_if(objects.begin(), objects.end(), std::back_inserter(visible),
                     [](const graph::Object2D& obj) {
                         return !obj.attr.Invisible() && obj.type != graph::Object2D::Type::Point;
                     });
        const graph::Box all = scene.ExtentsOf(visible);
        const double slack = 1e-6 * r.diagonal;
        EXPECT_GE(all.xmin, frame.xmin - slack);
        EXPECT_GE(all.ymin, frame.ymin - slack);
        EXPECT_LE(all.xmax, frame.xmax + slack);
        // No text is covered by another: the short parapet's label keeps clear of the height's, the snow
        // label of the dimension texts.
        std::vector<graph::Box> texts;
        std::vector<std::string> textNames;
        for (const graph::Object2D& obj : objects)
            if (obj.type == graph::Object2D::Type::Text && !obj.text.empty() && obj.text != " ")
                texts.push_back(scene.ObjectBox(obj)), textNames.push_back(obj.text);
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t k = i + 1; k < texts.size(); ++k) {
                EXPECT_FALSE(Overlap(texts[i], texts[k])) << textNames[i] << " / " << textNames[k];
            }
        }
        EXPECT_EQ(TextsOverArrows(scene, SketchLabels(d)), std::vector<std::string>{}) << "no label over an arrow";
        EXPECT_EQ(TextsOverLines(scene), std::vector<std::string>{}) << "no label on a line or another label";
        // The parapet shows as a body standing on the slab at both edges, a few pixels thick and as high
        // as it is to the width, not as the wall's line carried up beside its dimension.
        if (r.isParapet) {
            const graph::Mapping2D m = graph::MapShown(scene, v.w2.width(), v.w2.height());
            const auto pixels = [&](XY a) { return m.ToWindow({a.x, a.y}); };
            const auto outline = std::find_if(objects.begin(), objects.end(), [&](const graph::Object2D& obj) {
                return obj.type == graph::Object2D::Type::Polygon && obj.closed && obj.pts.size() == o.outlinePolygon.size();
            });
            ASSERT_NE(outline, objects.end()) << "the slab with its parapet";
            for (const auto& [inner, outer, top] : {std::tuple{4, 3, 3}, std::tuple{7, 8, 8}}) {
                EXPECT_GE(std::fabs(pixels(o.p[inner]).x - pixels(o.p[outer]).x), 3.0) << "the parapet's thickness";
                const double widthPx = std::fabs(pixels(o.p[10]).x - pixels(o.p[1]).x);
                EXPECT_NEAR(std::fabs(pixels(o.p[top]).y - pixels(o.p[top == 3 ? 2 : 9]).y),
                            widthPx * r.parapetHeight / r.width, 1.0) << "its height to scale";
                EXPECT_TRUE(std::any_of(outline->pts.begin(), outline->pts.end(), [&, inner = inner](const graph::Pt& q) {
                    return std::fabs(q.x - o.p[inner].x) < 1e-6 && std::fabs(q.y - o.p[inner].y) < 1e-6;
                })) << "the drawn outline holds the parapet's inner corner";
            }
        }
        v.w2.show();
        EXPECT_FALSE(SaveScreen(&v.w2, std::string("sketch_flat_roof_") + name + "_2d").empty());

        DrawFlatRoofSketch3D(d);
        v.w3.show();
        EXPECT_GT(v.w3.Scene().Shown().faces.size(), 100u);
        EXPECT_FALSE(SaveScreen(&v.w3, std::string("sketch_flat_roof_") + name + "_3d").empty());

        // The roof slab hides the walls below it: no brick shows through the largest face on the screen
        // (the slab's top), however many bricks lie behind it.
        const QSize size = v.w3.size();
        const QImage img = graph::Image3D(v.w3.Scene(), size);
        const graph::DrawItem* top = nullptr;
        double topArea = 0;
        const auto items = v.w3.Scene().Project(size.width(), size.height());
        for (const graph::DrawItem& it : items) {
            if (it.kind != graph::DrawItem::Kind::Face || it.fill.translucent)
                continue;
            double a = 0;
            for (size_t i = 0; i < it.pts.size(); ++i) {
                const graph::Pt p = it.pts[i], q = it.pts[(i + 1) % it.pts.size()];
                a += p.x * q.y - q.x * p.y;
            }
            if (std::fabs(a) / 2 > topArea)
                topArea = std::fabs(a) / 2, top = &it;
        }
        ASSERT_NE(top, nullptr);
        graph::Pt c{};
        for (graph::Pt p : top->pts)
            c.x += p.x / top->pts.size(), c.y += p.y / top->pts.size();
        std::vector<graph::Pt> inner; // shrunk towards its centre, clear of its edges
        for (graph::Pt p : top->pts)
            inner.push_back({c.x + 0.9 * (p.x - c.x), c.y + 0.9 * (p.y - c.y)});
        const graph::Rgb brick = graph::DecodeColour(r.tableColour3);
        int inside = 0, bricks = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                bool in = false;
                for (size_t i = 0, j = inner.size() - 1; i < inner.size(); j = i++) {
                    const graph::Pt a = inner[i], b = inner[j];
                    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                        in = !in;
                }
                if (!in)
                    continue;
                ++inside;
                // Shaded brick: its hue, red well above green and blue.
                const QRgb px = img.pixel(x, y);
                bricks += brick.r > 2 * brick.g && qRed(px) > 2 * qGreen(px) + 40 && qRed(px) > 2 * qBlue(px) + 40;
            }
        }
        EXPECT_GT(inside, 10000);
        EXPECT_EQ(bricks, 0);
    }
}

TEST(FlatRoofScreens, EveryEavesForm)
{
    const char* names[] = {"", "sharp", "parapet", "rounded", "chamfered"};
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(names[type]);
        CLastData d;
        FlatRoof(d, type);
        d.m_wind.last.schneeAnsammHL = type == 3 ? 1.5 : 0.0;
        d.m_einzelBtl.Calc = type == 4, d.m_einzelBtl.Dir = 1, d.m_einzelBtl.Dist1 = 4.0;
        d.m_einzelBtl.WidthE1 = 1.0, d.m_einzelBtl.WidthE2 = 1.5;
        Views v(d);
        DrawFlatRoofSketch2D(d);
        EXPECT_EQ(TextsOverArrows(v.w2.Scene(), SketchLabels(d)), std::vector<std::string>{});
        EXPECT_EQ(TextsOverLines(v.w2.Scene()), std::vector<std::string>{});
        DrawFlatRoofSketch3D(d);
        v.w2.show();
        v.w3.show();
        EXPECT_FALSE(SaveScreen(&v.w2, std::string("sketch_flat_roof_") + names[type] + "_2d").empty());
        EXPECT_FALSE(SaveScreen(&v.w3, std::string("sketch_flat_roof_") + names[type] + "_3d").empty());
    }
    // A rounding of radius 0: its faces without area are left out, the drawing goes on.
    CLastData d;
    FlatRoof(d, 3);
    d.m_wind.system.ausrundungsradius = 0.0;
    Views v(d);
    DrawFlatRoofSketch3D(d);
    EXPECT_GT(v.w3.Scene().Shown().faces.size(), 10u);
}

// The single component's dimension rows above the plan keep clear of the front view's snow label,
// which runs from the left eaves past the front view towards the plan, at the size of the preview on
// a 1366 × 768 screen.
TEST(FlatRoofScreens, TheComponentsRowsKeepClearOfTheSnowLabel)
{
    for (int dir : {0, 1, 2}) {
        SCOPED_TRACE("Ausrichtung " + std::to_string(dir));
        CLastData d;
        ReadSample(d, "Pos01_Flachdach_Attika.qvx");
        CLastData::CEinzelBtl& e = d.m_einzelBtl;
        e.Calc = 1, e.Dir = dir, e.Dist1 = 9.0, e.Dist2 = 5.0;
        e.WidthE1 = 2.0, e.WidthE2 = 2.0, e.WidthE3 = 1.0, e.WidthE4 = 1.0;
        Views v(d);
        v.w2.resize(660, 355);
        DrawFlatRoofSketch2D(d);
        const graph::Scene2D& scene = v.w2.Scene();
        EXPECT_EQ(TextsOverArrows(scene, SketchLabels(d)), std::vector<std::string>{});
        EXPECT_EQ(TextsOverLines(scene), std::vector<std::string>{}) << "no label on a line or another label";
        v.w2.show();
        EXPECT_FALSE(SaveScreen(&v.w2, "sketch_flat_roof_component_" + std::to_string(dir) + "_2d").empty());
    }
}
