// The flat-roof sketch: its record, its outline points, the dispatch by preview page and the 2D and
// 3D drawings against the recording fakes, checked by object id and by the calls that matter.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "painter/sketch_colors.h"
#include "platform/registry/qor_registry.h"
#include "services/regsettings.h"
#include "services/scratch.h"
#include "sketch_support.h"
#include "sketches/load_sketches.h"
#include "sketches/sketch_outlines.h"

using namespace sketchtest;

// First fills the record from a document holding just the module name and the roof type, then
// enters one size and fills it again. With nothing entered the record still gets drawable sizes,
// so a drawer needs no special case for an empty position.
TEST(FlatRoofRecord, EmptyAndPartialInputIsCompletedByRatios)
{
    CLastData d;
    d.m_moduleName = "L1";
    d.m_wind.systemTyp = 1;
    FlatRoofSketchData r;
    GetFlatRoofSketchData(d, r);
    // A size not entered is labelled with its symbol.
    EXPECT_EQ(r.lblWidth, "gb");
    EXPECT_EQ(r.lblHeight, "gh");
    EXPECT_EQ(r.lblLength, "gl");
    EXPECT_EQ(r.lblParapet, "ah");
    EXPECT_EQ(r.lblRadius, "r");
    EXPECT_DOUBLE_EQ(r.width, 2.55);
    EXPECT_DOUBLE_EQ(r.length, 2.55);
    EXPECT_DOUBLE_EQ(r.parapetHeight, 0.3);
    // The diagonal belongs to the plan: with width and length both 2.55 it is sqrt(2.55² + 2.55²)
    // = 3.606.
    EXPECT_NEAR(r.diagonal, 3.606, 1e-3);
    EXPECT_TRUE(r.isSharp && !r.isParapet && !r.showDrift);

    // Sizes are entered in metres while the record works in centimetres, so 10.0 becomes 1000. The
    // height takes over that number but keeps its symbol as label, because a substituted size must
    // not read as an entered one. Only the width changes to "10,00 m", with a decimal comma.
    d.m_wind.system.windHausB = 10.0;
    GetFlatRoofSketchData(d, r);
    EXPECT_DOUBLE_EQ(r.height, 1000.0) << "a missing height follows the width";
    EXPECT_EQ(r.lblHeight, "gh");
    EXPECT_EQ(r.lblWidth, "10,00 m");
}

// Fills one record twice, first for the chamfered roof (type 4) and then for the rounded one (type
// 3), so values left over from the first variant would show up in the second.
TEST(FlatRoofRecord, VariantsLoadsAndLabels)
{
    CLastData d;
    FlatRoof(d, 4);
    // Set so that it differs from the expected chamfer: 0.7 m would give 70, but the record must
    // say 20.
    d.m_wind.system.ausrundungsradius = 0.7;
    d.m_wind.last.sk = -1.25;  // a negative value still scales the loads by its size
    d.m_wind.last.schneeAnsammHL = 1.2;
    d.m_wind.last.schneeAnsammSL = 1;
    FlatRoofSketchData r;
    GetFlatRoofSketchData(d, r);
    EXPECT_TRUE(r.isChamfered);
    EXPECT_DOUBLE_EQ(r.radius, 20.0) << "the chamfer width follows the building, not the radius input";
    // The drop is the chamfer width at a 30° slope: 20 * tan(30°) = 11.55.
    EXPECT_NEAR(r.chamferDrop, 20.0 * std::tan(M_PI / 6), 1e-9);
    EXPECT_DOUBLE_EQ(r.slabThickness, 18.0);
    EXPECT_DOUBLE_EQ(r.maxLoad, 1.25);
    EXPECT_EQ(r.lblSnow, "char. Schneelast sk = 1,25 kN/m²");
    EXPECT_EQ(r.lblGust, "Böengeschw.druck q= 0,65 kN/m²") << "named on every flat roof";
    EXPECT_EQ(r.lblDrift, "Schneesack (h=1,20m)");
    EXPECT_TRUE(r.showDrift);
    // Side 1 puts the drift at the right eaves; side 0 puts it at the left.
    EXPECT_FALSE(r.driftAtLeft);

    // The helper enters its own radius again, as the label "0,30 m" below shows, so the 0.7 from
    // above is gone. 0.30 m is 30 in the record, the slab is twice that, 60, and the drop is 0.35
    // * 60 = 21.
    FlatRoof(d, 3);
    GetFlatRoofSketchData(d, r);
    EXPECT_DOUBLE_EQ(r.slabThickness, 60.0) << "twice the rounding radius";
    EXPECT_DOUBLE_EQ(r.chamferDrop, 0.35 * 60.0);
    EXPECT_EQ(r.lblRadius, "0,30 m");
}

// Builds the outline from a filled record and checks it by point index. The indices are a contract
// with the drawers: 34 and 35 are the ends of the drift along the roof, 37 and 38 corners of the
// plan, 47 and 48 the lower and upper corners of the frame. Renumbering a point means changing
// this test too.
TEST(FlatRoofOutline, DriftPolygonAndFrame)
{
    CLastData d;
    FlatRoof(d, 1);
    d.m_wind.system.windHausL = 5.0;
    struct DriftCase
    {
        double hl;
        int side;
        // Expected x of points 34 and 35 on a roof 1000 wide. A height of 1.5 covers 500 from the
        // chosen eaves, so side 1 runs from 500 to 1000. A height of 20.0 would reach further than
        // the roof and stops at its width. Without a drift both points fall together at 0.
        double x34, x35;
    } drifts[] = {{1.5, 0, 0, 500}, {20.0, 0, 0, 1000}, {1.5, 1, 500, 1000}, {0.0, 0, 0, 0}};
    for (const DriftCase& c : drifts) {
        SCOPED_TRACE(c.hl);
        d.m_wind.last.schneeAnsammHL = c.hl;
        d.m_wind.last.schneeAnsammSL = c.side;
        FlatRoofSketchData r;
        GetFlatRoofSketchData(d, r);
        FlatRoofOutline o;
        BuildFlatRoofOutline(o, r, true);
        EXPECT_DOUBLE_EQ(o.p[34].x, c.x34);
        EXPECT_DOUBLE_EQ(o.p[35].x, c.x35);
        EXPECT_EQ(o.outlinePolygon.size(), 4u);
        // Everything the 2D sketch draws lies inside the frame 47-48.
        for (int k : {16, 23, 24, 25, 27, 33, 35, 38, 41, 42, 43, 44, 45, 46}) {
            EXPECT_GE(o.p[k].x, o.p[47].x) << k;
            EXPECT_GE(o.p[k].y, o.p[47].y) << k;
            EXPECT_LE(o.p[k].x, o.p[48].x) << k;
            EXPECT_LE(o.p[k].y, o.p[48].y) << k;
        }
    }
    const struct
    {
        int type;
        // Corners of the front view's outline by variant. The sharp roof checked above has 4; the
        // rounding takes 22 because its arcs are approximated by short straight pieces.
        size_t points;
    } polygons[] = {{2, 8}, {3, 22}, {4, 6}};
    for (const auto& c : polygons) {
        FlatRoof(d, c.type);
        FlatRoofSketchData r;
        GetFlatRoofSketchData(d, r);
        FlatRoofOutline o;
        BuildFlatRoofOutline(o, r, true);
        EXPECT_EQ(o.outlinePolygon.size(), c.points) << c.type;
        if (c.type == 2) {
            EXPECT_DOUBLE_EQ(o.p[37].y, r.slabThickness + r.parapetHeight - r.length) << "plan below the parapet top";
        }
    }
}

namespace {

// The two recording controls of one test. Wire hands their addresses to the document, so this
// object must stay in place for as long as the document draws.
struct Controls
{
    graph::RecordingPlot2D plot2D;
    graph::RecordingPlot3D plot3D;
    void Wire(CLastData& d)
    {
        // A fixed width per character makes text measurements independent of installed fonts.
        plot2D.widthPerChar = 0.5;
        d.m_p2DGraph = &plot2D;
        d.m_p3DGraph = &plot3D;
    }
};

// Stands in for the preview dialog: the test chooses the page, where 1 is the 2D sketch and 0 the
// 3D one, and counts how often the controls are invalidated.
class FakePreview : public CLastPreviewDlgInterface
{
public:
    int page = 1;
    int invalidated = 0;
    int GetCurrentPage() override { return page; }
    void Refresh3DPage() override {}
    void InvalidateGraphs() override { ++invalidated; }
};

}  // namespace

// Runs UpdateSketch once for each combination of module name, roof type and page, with a fresh
// document and fresh controls every time, and tells from the recorded calls which drawer ran. The
// names are case-sensitive: "L1" draws and "l1" does not. Type 9 has no drawer on either page, and
// page 2 touches neither control.
TEST(LoadSketchDispatch, PagesKindsAndSystems)
{
    InstallLoadSketchHooks();
    struct Case
    {
        const char* kind;
        int type;
        int page;
        bool drawn2D, drawn3D;
    } cases[] = {
        {"L1", 1, 1, true, false}, {"L1", 2, 1, true, false}, {"L1", 3, 1, true, false}, {"L1", 4, 1, true, false},
        {"L1", 4, 0, false, true}, {"L1", 1, 2, false, false}, {"L1", 9, 1, false, false}, {"L2", 1, 1, true, false},
        {"l1", 1, 1, false, false}, {"L1", 9, 0, false, false}, {"L1", 5, 0, false, true}, {"L1", 6, 0, false, true},
        {"L1", 0, 0, false, true},  {"L2", 1, 0, false, true},
    };
    // Reduces the recording to its call names, so the undrawn cases can be compared as an exact
    // sequence.
    const auto names = [](const std::vector<graph::PlotCall>& calls) {
        std::vector<std::string> n;
        for (const graph::PlotCall& call : calls)
            n.push_back(call.name);
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.type) + " page " + std::to_string(c.page));
        CLastData d;
        FlatRoof(d, c.type);
        d.m_moduleName = c.kind;
        Controls k;
        k.Wire(d);
        FakePreview preview;
        preview.page = c.page;
        d.SetPreviewDlg(&preview);
        d.UpdateSketch(0);
        if (c.drawn2D || c.drawn3D) {
            // A 3D sketch measures its texts on the 2D control's window but leaves its picture alone.
            EXPECT_EQ(!k.plot2D.calls.empty(), c.drawn2D);
            EXPECT_EQ(!k.plot3D.calls.empty(), c.drawn3D);
        } else if (c.page == 1) {
            // No drawer: an empty picture, so the sketch of the position before does not stay.
            EXPECT_EQ(names(k.plot2D.calls), (std::vector<std::string>{"BeginDrawing", "EndDrawing", "Redraw"}));
            EXPECT_TRUE(k.plot3D.calls.empty());
        } else if (c.page == 0) {
            EXPECT_TRUE(k.plot2D.calls.empty());
            EXPECT_EQ(names(k.plot3D.calls), (std::vector<std::string>{"Clear"}));
        } else {
            EXPECT_TRUE(k.plot2D.calls.empty() && k.plot3D.calls.empty());
        }
        EXPECT_EQ(preview.invalidated, 1) << "the controls are invalidated whatever was drawn";
    }
    // Without controls the drawers compute and draw nothing; without a preview nothing happens.
    CLastData d;
    // This document has neither controls nor preview yet. The two direct calls must cope with
    // missing controls; Wire then adds them, so the UpdateSketch that follows lacks just the
    // preview.
    FlatRoof(d, 1);
    DrawFlatRoofSketch2D(d);
    DrawFlatRoofSketch3D(d);
    Controls k;
    k.Wire(d);
    d.UpdateSketch(0);
    EXPECT_TRUE(k.plot2D.calls.empty());
    // The hooks are not tied to a document, so they are emptied here to keep later tests from
    // drawing through them.
    SetLastSketchHooks({});
}

// An update reads many settings (colours, menu and label texts): one look at the registry's file
// serves them all, not one per setting, and a change of that file or of a catalogue made by someone
// else between two updates shows in the next one.
TEST(LoadSketchDispatch, AnUpdateChecksTheSettingsOnceAndSeesChangesMadeBetweenUpdates)
{
    ScratchEnv env;
    InstallLoadSketchHooks();
    ASSERT_TRUE(TheRegSettings().SetInt("", "rgb4", 0x111111));
    CLastData d;
    FlatRoof(d, 1);
    Controls k;
    k.Wire(d);
    FakePreview preview;
    preview.page = 1;
    d.SetPreviewDlg(&preview);
    // Reads the recording at the moment it is called, which is why the calls are cleared before
    // the second update: otherwise the menu texts of the first would still be found.
    const auto menu = [&] {
        std::vector<std::string> texts;
        for (const graph::PlotCall& call : k.plot2D.calls)
            if (call.name == "AddMenuItem")
                texts.push_back(call.texts[0]);
        return texts;
    };
    const auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };

    // The counter keeps running, so differences are compared and not its absolute value.
    std::uint64_t checks = QorRegStoreChecks();
    d.UpdateSketch(0);
    EXPECT_LE(QorRegStoreChecks() - checks, 2u) << "at most the user's file and the machine's";
    // The setting "rgb4" ends up in entry 10 of the colour table; the two numbers are not meant to
    // match.
    EXPECT_EQ(g_rgbSketch[10], 0x111111);
    EXPECT_TRUE(has(menu(), "Bemaßung zeichnen"));

    // Another program puts a changed registry file in place and installs a catalogue.
    const std::string store = QorRegUserStorePath();
    std::string text = ReadFileText(store);
    // The store keeps the number as quoted decimal text, so 0x111111 is searched for as "1118481".
    const std::string was = "\"" + std::to_string(0x111111) + "\"";
    const size_t at = text.find(was);
    ASSERT_NE(at, std::string::npos) << text;
    // The new value, "2236962", has seven digits as well. The text keeps its length, so a change
    // cannot be recognised by the file's size alone.
    text.replace(at, was.size(), "\"" + std::to_string(0x222222) + "\"");
    WriteFileText(store + ".new", text);
    // Written beside the store and then renamed over it, so the path leads to a different file and
    // not to the old one rewritten.
    ASSERT_EQ(std::rename((store + ".new").c_str(), store.c_str()), 0);
    std::filesystem::create_directories(env.Path("suite/lang/deutsch"));
    // The first update ran before this catalogue existed. That it was absent then must not be
    // remembered, or the menu would keep the untranslated text, which serves as the key here.
    WriteFileText(env.Path("suite/lang/deutsch/tektra_i_common.ini"), "[BaseData]\nBemaßung zeichnen=Maße zeichnen\n");

    k.plot2D.calls.clear();
    checks = QorRegStoreChecks();
    d.UpdateSketch(0);
    EXPECT_LE(QorRegStoreChecks() - checks, 2u);
    EXPECT_EQ(g_rgbSketch[10], 0x222222);
    EXPECT_TRUE(has(menu(), "Maße zeichnen"));
    SetLastSketchHooks({});
}

// Compares the object ids tagged while drawing, in order. Dimensions bring 10, 11 and 12, with 13
// for the parapet and 14 for the rounding; loads bring 4097 and 4096, with 4101 for a drift.
// Switching loads off removes the drift too, even with a height entered. The single component adds
// 4, 6 and 7, and a support point puts 5, 8 and 9 before them.
TEST(FlatRoofSketch2D, ElementsByVariantAndOptions)
{
    struct Case
    {
        const char* name;
        int type;
        int dims, loads;
        double drift;
        int calc, dir;
        std::vector<int> ids;
    } cases[] = {
        {"sharp", 1, 1, 1, 0, 0, 0, {10, 11, 4097, 12, 4096}},
        {"parapet", 2, 1, 1, 0, 0, 0, {10, 11, 13, 4097, 12, 4096}},
        {"rounded", 3, 1, 1, 0, 0, 0, {10, 11, 14, 4097, 12, 4096}},
        {"chamfered with drift", 4, 1, 1, 1.5, 0, 0, {10, 11, 4097, 4101, 12, 4096}},
        {"no loads", 1, 1, 0, 1.5, 0, 0, {10, 11, 12}},
        {"no dimensions, single component along the width", 1, 0, 1, 0, 1, 0, {4097, 4, 6, 7, 4096}},
        {"single component along the length", 1, 0, 0, 0, 1, 1, {4, 6, 7}},
        {"single support point", 1, 0, 0, 0, 1, 2, {5, 8, 9, 4, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLastData d;
        FlatRoof(d, c.type);
        d.m_steu.bemassung2d = c.dims, d.m_steu.lasten2d = c.loads;
        d.m_wind.last.schneeAnsammHL = c.drift;
        d.m_einzelBtl.Calc = c.calc, d.m_einzelBtl.Dir = c.dir;
        d.m_einzelBtl.Dist1 = 2.0, d.m_einzelBtl.Dist2 = 3.0;
        // WidthE2 is 20 m on a building 10 m wide, so the component has to be cut at the plan's
        // edge for the check at the end to hold.
        d.m_einzelBtl.WidthE1 = 1.0, d.m_einzelBtl.WidthE2 = 20.0, d.m_einzelBtl.WidthE3 = 0.5, d.m_einzelBtl.WidthE4 = 0.5;
        Controls k;
        k.Wire(d);
        DrawFlatRoofSketch2D(d);
        EXPECT_EQ(TaggedIds(k.plot2D.calls), c.ids);
        // The id list above names 14 once although it is tagged twice, so the count needs its own
        // check.
        if (c.type == 3) {
            EXPECT_EQ(CountTagged(k.plot2D.calls, 14), 2) << "the radius at both eaves";
        }
        const auto& calls = k.plot2D.calls;
        EXPECT_EQ(calls.front().name, "BeginDrawing");
        // The two view captions and the sketch caption.
        auto hasText = [&](const std::string& t) {
            return std::any_of(calls.begin(), calls.end(), [&](const auto& x) {
                return !x.texts.empty() && x.texts[0].find(t) != std::string::npos;
            });
        };
        EXPECT_TRUE(hasText("Frontansicht") && hasText("Draufsicht"));
        EXPECT_TRUE(hasText("Flachdach mit"));
        // Rectangles of the single component stay within the plan (37-38).
        FlatRoofSketchData r;
        GetFlatRoofSketchData(d, r);
        FlatRoofOutline o;
        // The load option changes the outline, so it must be passed as the drawing had it;
        // otherwise points 37 and 38 would not be those of the drawn plan.
        BuildFlatRoofOutline(o, r, c.loads != 0);
        for (const auto& x : calls) {
            // Skips rectangles that start left of the plan, which do not belong to the component
            // in the plan.
            if (!c.calc || x.name != "DrawRectangle" || x.numbers[0] < o.p[37].x - 1e-9)
                continue;
            // A rectangle is recorded as x, y, x, y, so 0 and 2 are the starts of its two corners.
            for (int i : {0, 2}) {
                EXPECT_LE(x.numbers[i], o.p[38].x + 1e-9);
                EXPECT_LE(x.numbers[i + 1], o.p[38].y + 1e-9);
            }
        }
    }
}

TEST(FlatRoofSketch2D, DriftPeaksAtItsEaves)
{
    for (int side : {0, 1}) {
        CLastData d;
        FlatRoof(d, 1);
        d.m_wind.last.schneeAnsammHL = 1.5, d.m_wind.last.schneeAnsammSL = side;
        Controls k;
        k.Wire(d);
        DrawFlatRoofSketch2D(d);
        // The drift's diagram: the first polygon after its tag; its highest corner lies at the peak's end.
        const auto& calls = k.plot2D.calls;
        // The name is compared first because numbers[0] may be read only for a call that has
        // numbers.
        auto tag = std::find_if(calls.begin(), calls.end(),
                                [](const auto& c) { return c.name == "SetObjectId" && c.numbers[0] == 4101; });
        ASSERT_NE(tag, calls.end());
        auto diagram = std::find_if(tag, calls.end(), [](const auto& c) { return c.name == "DrawPolygon"; });
        ASSERT_NE(diagram, calls.end());
        const auto& n = diagram->numbers;
        double xmin = 1e300, xmax = -1e300, ytop = -1e300, xtop = 0;
        // The coordinates start at index 1 as x, y pairs; entry 0 is not one of them.
        for (size_t i = 1; i + 1 < n.size(); i += 2) {
            xmin = std::min(xmin, n[i]), xmax = std::max(xmax, n[i]);
            if (n[i + 1] > ytop)
                ytop = n[i + 1], xtop = n[i];
        }
        // For side 0 the highest corner must share its x with the left end of the diagram, for
        // side 1 with the right end.
        EXPECT_NEAR(xtop, side == 0 ? xmin : xmax, 1e-6);
    }
}

// Counts the calls of the 3D drawing per variant. The parapet brings a fourth box and a drift a
// third load. With dimensions and loads both off, boxes and loads drop to 0 despite the drift
// height, while the building's faces, drawn as polygons, remain.
TEST(FlatRoofSketch3D, BodiesDimensionsAndLoads)
{
    struct Case
    {
        int type;
        int dims, loads;
        double drift;
        int boxes, polyLoads;
    } cases[] = {{1, 1, 1, 0, 3, 2}, {2, 1, 1, 0, 4, 2}, {3, 1, 1, 1.5, 3, 3}, {4, 0, 0, 1.5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CLastData d;
        FlatRoof(d, c.type);
        d.m_steu.bemassung3d = c.dims, d.m_steu.lasten3d = c.loads;
        d.m_wind.last.schneeAnsammHL = c.drift;
        Controls k;
        k.Wire(d);
        DrawFlatRoofSketch3D(d);
        const auto& calls = k.plot3D.calls;
        auto count = [&](const char* name) {
            return std::count_if(calls.begin(), calls.end(), [&](const auto& x) { return x.name == name; });
        };
        EXPECT_EQ(count("DrawBox"), c.boxes);
        EXPECT_EQ(count("DrawPolyLoad"), c.polyLoads);
        EXPECT_GE(count("DrawPolygonPtr"), 6);
        // The drawing closes with Clear. The recording keeps the earlier calls, so the counts
        // above still cover the whole sketch.
        EXPECT_EQ(calls.back().name, "Clear");
    }
}
