// The result pictures of every sample position, calculated through the calculation library's real
// entry and drawn on the real scene: every zone of each wind direction with its c_pe (and, in the
// printed zone plan, its w), the loads of every action with their values, the rafters' curves with
// their extremes labelled; and pictures of them under build/screens/.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <regex>
#include <set>

#include <gtest/gtest.h>

// The load document first: Qt's headers define `slots`, a name the document uses.
#include "sketch_support.h"
#include "sketches/output_pictures.h"
#include "sketches/result_sketches.h"
#include "sketches/sketch_records.h"
#include "suite/pevaout/output_test_files.h"

#include "platform/graph/graph_emf.h"
#include "platform/graph/graph_widgets.h"
#include "services/scratch.h"
#include "support/screens.h"
#include "support/text_boxes.h"

namespace fs = std::filesystem;

namespace {

// The sample position calculated in a scratch project and read back with its results.
class CalculatedSample
{
public:
    explicit CalculatedSample(const std::string& name)
    {
        const char* suite = std::getenv("QOR_SUITE_DIR");
        const char* source = std::getenv("QOR_SOURCE_DIR");
        if (!suite || !source)
            return;
        lib_ = dlopen((std::string(suite) + "/lib/libPevaCalc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto calc = lib_ ? reinterpret_cast<void (*)(QVDOM_HDOC, int)>(dlsym(lib_, "PEVA_Calc")) : nullptr;
        if (!calc)
            return;
        const fs::path qvx = fs::path(env_.Dir()) / name;
        fs::copy_file(fs::path(source) / "data/samples" / name, qvx);
        doc_ = QVDOM_OpenDoc(qvx.c_str());
        if (!doc_)
            return;
        calc(doc_, 0);
        data.ReadDocument(doc_);
        data.ReadResults(doc_);
    }
    ~CalculatedSample()
    {
        if (doc_)
            QVDOM_CloseDoc(doc_);
        if (lib_)
            dlclose(lib_);
    }
    bool ok() const { return doc_ != 0; }
    QVDOM_HDOC doc() const { return doc_; }

    CLastData data;

private:
    ScratchEnv env_;
    void* lib_ = nullptr;
    QVDOM_HDOC doc_ = 0;
};

std::multiset<std::string> ShownTexts(const graph::Scene2D& scene)
{
    std::multiset<std::string> texts;
    for (const graph::Object2D& o : scene.Shown())
        if (o.type == graph::Object2D::Type::Text)
            texts.insert(o.text);
    return texts;
}

// The arrow heads the widget shows inside its window at a size that reads (a few pixels at least):
// a picture whose view runs away (a coordinate far off) shows its loads as nothing.
int ArrowsInView(graph::GraphWidget2D& w)
{
    const graph::Scene2D& scene = w.Scene();
    const graph::Mapping2D m = graph::MapShown(scene, w.width(), w.height());
    int n = 0;
    for (const graph::Object2D& o : scene.Shown()) {
        if (o.type != graph::Object2D::Type::Polygon || o.pts.size() != 3 || !o.closed || o.attr.Invisible())
            continue;
        const graph::Box b = scene.ObjectBox(o);
        const graph::Pt lo = m.ToWindow({b.xmin, b.ymax}), hi = m.ToWindow({b.xmax, b.ymin});
        if (lo.x >= 0 && lo.y >= 0 && hi.x <= w.width() && hi.y <= w.height() && std::max(hi.x - lo.x, hi.y - lo.y) >= 4)
            ++n;
    }
    return n;
}

// A printed picture: no label over another label or over an arrow.
void CheckPrintedLabels(const std::string& emf)
{
    const auto bytes = reinterpret_cast<const std::uint8_t*>(emf.data());
    const auto info = graph::ReadEmf(bytes, emf.size());
    ASSERT_TRUE(info);
    for (const std::string& o : textboxes::OverlappingTexts(*info))
        ADD_FAILURE() << o;
    for (const std::string& o : textboxes::TextsOverArrows(*info, bytes))
        ADD_FAILURE() << o;
}

// The arrows of a 2D scene: each head (a closed triangle, its first corner the tip) with the line it
// ends, as the painter draws an arrow; `tail` is that line's other end.
struct SceneArrow
{
    graph::Pt tip, tail, back;  // back: the middle of the head's base
};
std::vector<SceneArrow> ArrowsOf(const graph::Scene2D& scene)
{
    std::vector<SceneArrow> arrows;
    const auto& shown = scene.Shown();
    for (const graph::Object2D& o : shown) {
        if (o.type != graph::Object2D::Type::Polygon || o.pts.size() != 3 || !o.closed)
            continue;
        SceneArrow a{o.pts[0], o.pts[0], {(o.pts[1].x + o.pts[2].x) / 2, (o.pts[1].y + o.pts[2].y) / 2}};
        for (const graph::Object2D& l : shown)
            if (l.type == graph::Object2D::Type::Line && l.pts.size() == 2 &&
                std::hypot(l.pts[1].x - a.tip.x, l.pts[1].y - a.tip.y) < 1e-9)
                a.tail = l.pts[0];
        arrows.push_back(a);
    }
    return arrows;
}

// The earth-pressure diagram against a wall at x = xWall(y): the pressure on the soil's side (left),
// each arrow pointing onto the wall with its tip on it, its tail where the ordinate ends, to scale from
// the wall (`perUnit` drawing units a kN/m², the same for every ordinate); an arrow at each key point
// with pressure, none where the ordinate is 0; the labels on the soil's side.
void ExpectPressureOnTheSoilSide(const graph::Scene2D& scene, const std::function<double(double)>& xWall,
                                 const outputpictures::EarthPressureStretch& keys, double top, double scale)
{
    // The pressure's arrows are the horizontal ones (a surcharge's stand upright).
    std::vector<SceneArrow> arrows = ArrowsOf(scene);
    std::erase_if(arrows, [](const SceneArrow& a) { return std::fabs(a.tip.x - a.back.x) <= std::fabs(a.tip.y - a.back.y); });
    size_t pressed = 0;
    double perUnit = 0.0;
    for (const outputpictures::EarthPressureKey& k : keys) {
        const double y = top - scale * k.z;
        const auto at = std::find_if(arrows.begin(), arrows.end(),
                                     [&](const SceneArrow& a) { return std::fabs(a.tip.y - y) < 1e-6 * scale; });
        if (std::fabs(k.e) < 0.005) {
            EXPECT_TRUE(at == arrows.end()) << "no arrowhead where the ordinate is 0, z = " << k.z;
            continue;
        }
        ++pressed;
        ASSERT_TRUE(at != arrows.end()) << "an arrow at z = " << k.z;
        EXPECT_NEAR(at->tip.x, xWall(y), 1e-6 * scale) << "the arrow ends on the wall, z = " << k.z;
        EXPECT_LT(at->back.x, at->tip.x) << "the arrow points at the wall from the soil, z = " << k.z;
        EXPECT_LT(at->tail.x, at->tip.x) << "the ordinate stands on the soil's side, z = " << k.z;
        EXPECT_NEAR(at->tail.y, at->tip.y, 1e-9) << "a horizontal ordinate";
        const double unit = (xWall(y) - at->tail.x) / k.e;
        if (perUnit == 0.0)
            perUnit = unit;
        EXPECT_NEAR(unit, perUnit, 1e-6 * perUnit) << "the ordinate from the wall to scale, z = " << k.z;
    }
    EXPECT_EQ(arrows.size(), pressed);
    for (const graph::Object2D& o : scene.Shown())
        if (o.type == graph::Object2D::Type::Text && o.text.find("kN/m²") != std::string::npos &&
            o.pts[0].y > top - scale * keys.back().z - 1e-9 && o.pts[0].y < top + 1e-9) {
            EXPECT_LT(scene.ObjectBox(o).xmax, xWall(o.pts[0].y)) << o.text << " beside its ordinate";
        }
}

// Whether one of the texts holds `prefix`, a number and `suffix` as words, the number written with a
// decimal comma and two decimals and standing for `value` (within half its last place): every label
// of every sample is held to its value, not to the function that writes it.
bool HoldsRounded(const std::multiset<std::string>& texts, const std::string& prefix, double value,
                  const std::string& suffix)
{
    const auto literal = [](const std::string& text) {
        return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    };
    const std::regex label("(^| )" + literal(prefix) + "(-?)([0-9]+),([0-9]{2})" + literal(suffix) + "( |$)");
    for (const std::string& t : texts)
        for (auto m = std::sregex_iterator(t.begin(), t.end(), label); m != std::sregex_iterator(); ++m) {
            const double size = std::stoi((*m)[3].str()) + std::stoi((*m)[4].str()) / 100.0;
            const double written = (*m)[2].length() ? -size : size;
            if (std::fabs(written - value) <= 0.005 + 1e-9)
                return true;
        }
    return false;
}

// The earth-pressure sample's actions as the picture labels them, from the top down.
const std::vector<std::vector<std::string>> kEarthPressureLabels = {
    {"12,31 kN/m²", "18,42 kN/m²"}, {"2,31 kN/m²", "2,31 kN/m²"}, {"12,00 kN/m²"}};

struct ResultView
{
    graph::GraphWidget2D widget;
    explicit ResultView(CLastData& d)
    {
        widget.resize(900, 560);
        d.m_pResultGraph = widget.Plot();
    }
};

const char* const kSamples[] = {"Pos01_Flachdach_Attika.qvx", "Pos02_Satteldach.qvx", "Pos03_Pultdach.qvx",
                                "Pos04_Hoehensprung.qvx",     "Pos05_Giebelwand.qvx", "Pos06_Kellerwand_Erddruck.qvx",
                                "Pos08_Giebelwand_Auflagerlast.qvx", "Pos09_Flachdach_Nachweis.qvx"};

}  // namespace

TEST(ResultScreens, EveryZoneOfEveryWindDirectionWithItsCoefficient)
{
    int directions = 0;
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        CalculatedSample s(name);
        ASSERT_TRUE(s.ok());
        ResultView v(s.data);
        const auto& dirs = s.data.m_loadResults.m_windDirections;
        for (size_t d = 0; d < dirs.size(); ++d)
            for (size_t c = 0; c < dirs[d].pressureCases.size(); ++c) {
                SCOPED_TRACE(dirs[d].desc + " - " + dirs[d].pressureCases[c].desc);
                ++directions;
                const int id = kResultIdWind | static_cast<int>((d + 1) << 8 | (c + 1));
                s.data.m_resultSketchDrawn = -1;
                DrawResultSketch(s.data, id);
                const auto texts = ShownTexts(v.widget.Scene());
                // The printed plan adds each zone's w, drawn into a metafile as the output draws it.
                WindZoneExtras extras;
                extras.showW = true;
                const std::string emf = outputpictures::RenderEmf([&](CPlotvia2D* plot, double factor) {
                    DrawWindZonePicture(plot, factor, dirs, d, c, extras);
                });
                const auto info = graph::ReadEmf(reinterpret_cast<const std::uint8_t*>(emf.data()), emf.size());
                ASSERT_TRUE(info);
                std::multiset<std::string> printed;
                for (const std::u16string& t : info->texts)
                    printed.insert(outputtest::Utf8(t));
                // A narrow zone may write its labels on one line: each is found as a word of a text.
                auto holds = [](const std::multiset<std::string>& all, const std::string& word) {
                    return std::any_of(all.begin(), all.end(), [&](const std::string& t) {
                        return (" " + t + " ").find(" " + word + " ") != std::string::npos;
                    });
                };
                for (const WindZoneResult& z : dirs[d].pressureCases[c].areas) {
                    EXPECT_TRUE(holds(texts, z.zone.empty() ? "X" : z.zone)) << z.zone;
                    EXPECT_TRUE(HoldsRounded(texts, "cpe = ", z.cp, "")) << z.zone;
                    EXPECT_TRUE(HoldsRounded(printed, "cpe = ", z.cp, "")) << z.zone;
                    EXPECT_TRUE(HoldsRounded(printed, "w = ", z.w, " kN/m²")) << z.zone;
                }
                // The first direction of the duo-pitch roof, as written.
                if (std::string(name) == "Pos02_Satteldach.qvx" && d == 0 && c == 0)
                    for (const char* label : {"F", "G", "H", "I", "J", "cpe = -0,70", "cpe = -0,09", "cpe = -0,39",
                                              "cpe = -0,29", "w = -0,56 kN/m²", "w = -0,07 kN/m²",
                                              "w = -0,31 kN/m²", "w = -0,23 kN/m²"}) {
                        EXPECT_TRUE(holds(printed, label)) << label;
                        if (std::string(label).find("w = ") != 0) {
                            EXPECT_TRUE(holds(texts, label)) << label;
                        }
                    }
                // The narrow zones of the flat roofs (F and G, 1.5 m of 18 m) included: no label over another.
                for (const std::string& o : textboxes::OverlappingTexts(*info))
                    ADD_FAILURE() << o;
                EXPECT_EQ(v.widget.Scene().ShownCaption().text, dirs[d].desc + " - " + dirs[d].pressureCases[c].desc);
            }
        if (std::string(name) == "Pos01_Flachdach_Attika.qvx") {
            s.data.m_resultSketchDrawn = -1;
            DrawResultSketch(s.data, kResultIdWind | 0x0101);
            EXPECT_FALSE(SaveScreen(&v.widget, "result_wind_zones_flat_roof").empty());
        }
        if (std::string(name) == "Pos02_Satteldach.qvx") {
            s.data.m_resultSketchDrawn = -1;
            DrawResultSketch(s.data, kResultIdWind | 0x0101);
            EXPECT_FALSE(SaveScreen(&v.widget, "result_wind_zones_duo_pitch").empty());
        }
    }
    EXPECT_GE(directions, 8) << "the samples hold wind zones";
}

TEST(ResultScreens, TheLoadsOfEveryActionWithTheirValues)
{
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        CalculatedSample s(name);
        ASSERT_TRUE(s.ok());
        ResultView v(s.data);
        const auto& groups = s.data.m_loadResults.m_actionGroups;
        for (size_t a = 0; a < groups.size(); ++a) {
            SCOPED_TRACE(groups[a].actionText);
            const int id = kResultIdLoads | static_cast<int>((a + 1) << 8);
            s.data.m_resultSketchDrawn = -1;
            DrawResultSketch(s.data, id);
            EXPECT_EQ(s.data.m_resultSketchDrawn, id);
            const auto texts = ShownTexts(v.widget.Scene());
            const ResultSketchSystem system = GetResultSketchSystem(s.data);
            const LoadResultLayout layout = LayoutLoadResult(system, groups, id);
            if (!system.l2 && !layout.loads.empty()) {
                EXPECT_GE(ArrowsInView(v.widget), 1) << "the loads are seen in the window";
            }
            if (system.l2) {
                // The earth pressure shows as the printed figure: one outline labelled at its key points,
                // the terrain at the top.
                EXPECT_GE(ArrowsInView(v.widget), 1) << "the loads are seen in the window";
                const auto stretches = outputpictures::MergeEarthPressureLoads(groups[a].loads1);
                ASSERT_EQ(stretches.size(), 1u);
                // Against the wall itself, whose foot stands at the origin.
                const double lean = std::tan(system.alphaDeg * std::numbers::pi / 180);
                ExpectPressureOnTheSoilSide(v.widget.Scene(), [&](double y) { return lean * y; }, stretches.front(),
                                            system.hE, 1.0);
                ASSERT_LT(a, kEarthPressureLabels.size());
                const std::vector<std::string>& written = kEarthPressureLabels[a];
                size_t labels = 0;
                for (const outputpictures::EarthPressureKey& k : stretches.front())
                    labels += std::fabs(k.e) >= 0.005;
                EXPECT_EQ(labels, written.size());
                for (const std::string& label : written)
                    EXPECT_TRUE(texts.count(label)) << label;
                std::vector<std::pair<double, std::string>> loadTexts;  // height, text
                for (const graph::Object2D& o : v.widget.Scene().Shown())
                    if (o.type == graph::Object2D::Type::Text && o.text.find("kN/m²") != std::string::npos)
                        loadTexts.emplace_back(o.pts[0].y, o.text);
                EXPECT_EQ(loadTexts.size(), labels) << "no label of a short piece";
                ASSERT_FALSE(loadTexts.empty());
                EXPECT_EQ(std::min_element(loadTexts.begin(), loadTexts.end())->second, written.back())
                    << "the foot's ordinate stands lowest";
            } else {
                for (const PlacedResultLoad& l : layout.loads)
                    for (const auto& [value, label] : {std::pair{l.v1, l.label1}, std::pair{l.v2, l.label2}})
                        if (value != 0.0 && !(l.kind == 1 && l.v1 == 0.0 && l.v2 == 0.0)) {
                            EXPECT_TRUE(texts.count(label)) << label;
                        }
            }
            // Printed as the output prints it, no label stands over another label or over an arrow
            // (the short loads' labels beside them).
            // And its ordinates are to scale: one base and one scale for the bands of the picture.
            std::vector<DrawnLoadBand> drawn;
            const std::string emf = outputpictures::RenderEmf([&](CPlotvia2D* plot, double factor) {
                ResultSketchSystem system = outputpictures::SystemOfDocument(s.doc());
                system.textFactor *= factor;
                DrawLoadResultPicture(plot, system, groups, id, nullptr, &drawn);
            });
            EXPECT_FALSE(drawn.empty());
            for (const std::string& f : outputpictures::OrdinatesOutOfScale(drawn))
                ADD_FAILURE() << f;
            CheckPrintedLabels(emf);
            // Every load lies inside the automatic extents the picture was fitted to.
            const graph::Box all = v.widget.Scene().ExtentsOf(v.widget.Scene().Shown());
            for (const PlacedResultLoad& l : layout.loads)
                for (const XY& p : {l.start, l.end}) {
                    EXPECT_GE(p.x, all.xmin - 1e-9);
                    EXPECT_LE(p.x, all.xmax + 1e-9);
                    EXPECT_LE(p.y, all.ymax + 1e-9);
                }
            const bool snow = groups[a].actionText.find("Schnee") != std::string::npos;
            if (std::string(name) == "Pos02_Satteldach.qvx" && snow && a == 1) {
                EXPECT_FALSE(SaveScreen(&v.widget, "result_snow_case_duo_pitch").empty());
            }
            if (std::string(name) == "Pos01_Flachdach_Attika.qvx" && snow && a == 2) {
                EXPECT_FALSE(SaveScreen(&v.widget, "result_snow_case_flat_roof_drift").empty());
            }
            if (std::string(name) == "Pos06_Kellerwand_Erddruck.qvx" && a == 0) {
                EXPECT_FALSE(SaveScreen(&v.widget, "result_loads_earth_pressure").empty());
            }
        }
    }
}

TEST(ResultScreens, RafterCurvesWithTheirExtremesLabelled)
{
    CalculatedSample s("Pos02_Satteldach.qvx");
    ASSERT_TRUE(s.ok());
    const ResultCurveSet& set = s.data.m_loadResults.m_extremals;
    ASSERT_TRUE(set.present);
    // The extremes of either rafter (the roof is symmetric), least and greatest.
    const std::map<int, std::pair<const char*, const char*>> extremes = {{kBendingMoment, {"-10,44", "3,08"}},
                                                                         {kShearForce, {"-5,03", "5,78"}},
                                                                         {kNormalForce, {"-4,52", "1,28"}},
                                                                         {kDeformation, {"-62,59", "19,63"}}};
    for (int member : {1, 2}) {
        SCOPED_TRACE(member);
        graph::GraphWidget2D w;
        w.resize(900, 1040);
        ASSERT_TRUE(outputpictures::DrawMemberCurves(w.Plot(), set, member));
        const auto texts = ShownTexts(w.Scene());
        for (int q : {kBendingMoment, kShearForce, kNormalForce, kDeformation}) {
            const ResultCurve& c = member == 1 ? set.groups[size_t(q)].left : set.groups[size_t(q)].right;
            ASSERT_TRUE(c.present);
            EXPECT_TRUE(texts.count(extremes.at(q).first)) << q << " min " << extremes.at(q).first;
            EXPECT_TRUE(texts.count(extremes.at(q).second)) << q << " max " << extremes.at(q).second;
        }
        if (member == 1) {
            EXPECT_FALSE(SaveScreen(&w, "result_rafter_curves").empty());
        }
        // Printed as the output prints them, every label stands clear of the others and of the crosses
        // at its points (the strokes shorter than a text height).
        const std::string emf = outputpictures::RenderEmf([&](CPlotvia2D* plot, double factor) {
            outputpictures::DrawMemberCurves(plot, set, member, factor);
        }, outputpictures::kPictureWidth, 2 * outputpictures::kPictureHeight);
        const auto bytes = reinterpret_cast<const std::uint8_t*>(emf.data());
        const auto info = graph::ReadEmf(bytes, emf.size());
        ASSERT_TRUE(info);
        ASSERT_FALSE(info->placed.empty());
        std::vector<textboxes::Outline> strokes;
        for (const textboxes::Outline& l : textboxes::Figures(*info, bytes, false, 2))
            if (std::hypot(l[1][0] - l[0][0], l[1][1] - l[0][1]) < info->placed.front().em)
                strokes.push_back(l);
        EXPECT_GE(strokes.size(), 8u) << "a cross at every labelled point";
        for (const std::string& o : textboxes::OverlappingTexts(*info))
            ADD_FAILURE() << o;
        for (const std::string& o : textboxes::TextsOver(*info, strokes, "a cross"))
            ADD_FAILURE() << o;
    }
}

// The result tree's single component ("Einzelbauteil" and each of its loads): the purlin of the
// duo-pitch sample in its place under the roof, a1 from the left support, with its loads as arrows
// onto it, each value labelled clear of the roof and the arrows (a wind action's several stretches
// along the purlin among them).
TEST(ResultScreens, TheSingleComponentInItsPlaceWithItsLoads)
{
    CalculatedSample s("Pos02_Satteldach.qvx");
    ASSERT_TRUE(s.ok());
    ResultView v(s.data);
    const ResultSketchSystem system = GetResultSketchSystem(s.data);
    const std::optional<ComponentCrossing> crossing = ComponentCrossingOf(system);
    ASSERT_TRUE(crossing);
    const double a1 = s.data.m_einzelBtl.Dist1.GetValue();
    EXPECT_NEAR(crossing->at.x, -system.spanL + a1, 1e-9);
    EXPECT_NEAR(crossing->at.y, crossing->at.x * system.riseL / system.spanL, 1e-9) << "on the left roof line";
    const auto& groups = s.data.m_loadResults.m_actionGroups;
    // The purlin's loads per action, as the picture of all of them labels them.
    const std::vector<std::vector<std::string>> written = {
        {"1,12 kN/m"},
        {"0,84 kN/m"},
        {"0,42 kN/m"},
        {"0,84 kN/m"},
        {"-0,12 kN/m", "-0,09 kN/m"},
        {"0,65 kN/m", "0,51 kN/m"},
        {"0,65 kN/m", "0,51 kN/m"},
        {"-0,12 kN/m", "-0,09 kN/m"},
        {"-2,36 kN/m", "-1,54 kN/m", "-0,64 kN/m", "-1,84 kN/m", "-1,20 kN/m", "-0,50 kN/m"}};
    size_t loaded = 0;
    int pictures = 0;
    bool windSaved = false;
    for (size_t a = 0; a < groups.size(); ++a) {
        const std::vector<ResultLoad>& loads = groups[a].component;
        loaded += !loads.empty();
        ASSERT_TRUE(loads.empty() || a < written.size()) << a;
        for (size_t k = 0; k <= std::min<size_t>(loads.size(), 1); ++k) {
            if (loads.empty())
                continue;
            SCOPED_TRACE(groups[a].actionText + " load " + std::to_string(k));
            const int id = kResultIdLoads | static_cast<int>((a + 1) << 8) | 0x40000 | static_cast<int>(k);
            s.data.m_resultSketchDrawn = -1;
            DrawResultSketch(s.data, id);
            ASSERT_EQ(s.data.m_resultSketchDrawn, id);
            const graph::Scene2D& scene = v.widget.Scene();
            EXPECT_NE(scene.ShownCaption().text.find("Einzelbauteil"), std::string::npos);
            // The member's section: a filled square hanging from the roof line at its place.
            std::optional<graph::Box> section;
            for (const graph::Object2D& o : scene.Shown()) {
                if (o.type != graph::Object2D::Type::Polygon || o.pts.size() != 4 || !o.closed)
                    continue;
                const graph::Box b = scene.ObjectBox(o);
                if (b.xmin < crossing->at.x && b.xmax > crossing->at.x && b.ymin < crossing->at.y &&
                    b.ymax >= crossing->at.y - 1e-9 && b.ymax < crossing->at.y + 0.5 * (b.ymax - b.ymin))
                    section = b;
            }
            ASSERT_TRUE(section) << "the purlin's section at its place";
            // Its loads: arrows ending on it, every value shown.
            const std::vector<SceneArrow> arrows = ArrowsOf(scene);
            const double tolerance = 1e-6 * (section->xmax - section->xmin);
            EXPECT_TRUE(std::any_of(arrows.begin(), arrows.end(), [&](const SceneArrow& r) {
                return r.tip.x >= section->xmin - tolerance && r.tip.x <= section->xmax + tolerance &&
                       r.tip.y >= section->ymin - tolerance && r.tip.y <= section->ymax + tolerance;
            })) << "an arrow onto the purlin";
            EXPECT_GE(ArrowsInView(v.widget), 1);
            std::vector<std::string> texts;
            for (const graph::Object2D& o : scene.Shown())
                if (o.type == graph::Object2D::Type::Text)
                    texts.push_back(o.text);
            // All of the action's loads, or its first.
            const size_t shown = k == 0 ? written[a].size() : 1;
            for (size_t i = 0; i < shown; ++i) {
                const std::string& value = written[a][i];
                EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(value, 0) == 0; }))
                    << value;
            }
            EXPECT_EQ(sketchtest::TextsOverLines(scene), std::vector<std::string>{}) << "no label on a line or another label";
            if (pictures++ == 0) {
                EXPECT_FALSE(SaveScreen(&v.widget, "result_single_component").empty());
            }
            if (loads.size() >= 4 && k == 0 && !windSaved) {
                windSaved = true;
                EXPECT_FALSE(SaveScreen(&v.widget, "result_single_component_wind").empty());
            }
        }
    }
    EXPECT_GT(pictures, 0) << "the sample's purlin has loads";
    EXPECT_EQ(loaded, written.size());
}

TEST(ResultScreens, TheSnowDriftAtTheHeightStep)
{
    CalculatedSample s("Pos04_Hoehensprung.qvx");
    ASSERT_TRUE(s.ok());
    const HeightStepResult& h = s.data.m_loadResults.m_heightStep;
    ASSERT_GT(h.sa, 0.0);
    ASSERT_GT(h.ls, 0.0);
    ResultView v(s.data);
    s.data.m_resultSketchDrawn = -1;
    DrawResultSketch(s.data, kResultIdHeightStep);
    const auto texts = ShownTexts(v.widget.Scene());
    EXPECT_TRUE(texts.count("2,14 kN/m²")) << "s_a";
    EXPECT_TRUE(texts.count("0,71 kN/m²")) << "s_e";
    EXPECT_EQ(v.widget.Scene().ShownCaption().text, "Schneelast");
    EXPECT_FALSE(SaveScreen(&v.widget, "result_snow_height_step").empty());
    // The printed output reads the same buildings from the position's input.
    HeightStepSketchData d;
    GetHeightStepSketchData(s.data, d);
    const SnowResultFrame shown = SnowResultFrameOf(d), printed = outputpictures::HeightStepFrameOfDocument(s.doc(), h);
    for (int k = 1; k <= 11; ++k) {
        EXPECT_DOUBLE_EQ(printed.p[k].x, shown.p[k].x) << k;
        EXPECT_DOUBLE_EQ(printed.p[k].y, shown.p[k].y) << k;
    }
    EXPECT_EQ(printed.joinVariant0, shown.joinVariant0);
    EXPECT_EQ(printed.joinVariant1, shown.joinVariant1);
    EXPECT_DOUBLE_EQ(printed.size015, shown.size015);
    EXPECT_GT(shown.p[8].x, shown.p[7].x) << "the lower roof has a width";
    // Printed, the drift's ordinates stand to its values (the peak at the step the higher one), and no
    // label covers another or an arrow.
    std::vector<DrawnLoadBand> drawn;
    const std::string emf = outputpictures::RenderEmf([&](CPlotvia2D* plot, double factor) {
        drawn.clear();
        DrawSnowResultPicture(plot, factor, printed, h, false, &drawn);
    });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_GT(drawn.front().h1, drawn.front().h2) << "s_a " << h.sa << " over s_e " << h.se;
    // Drawn on the step's scale: the peak reaches most of the way up the step, not a sliver at its foot.
    EXPECT_GE(drawn.front().h1, 0.5 * (printed.p[6].y - printed.p[7].y));
    EXPECT_LT(drawn.front().h1, printed.p[6].y - printed.p[7].y) << "below the upper roof's eaves";
    for (const std::string& f : outputpictures::OrdinatesOutOfScale(drawn))
        ADD_FAILURE() << f;
    CheckPrintedLabels(emf);
}

// The printed load pictures of the flat roofs and of a height step's lower roof draw the member the
// calculation loads: its loads lie along it, its supports stand where the span ends, and nothing
// wider (the building) leaves the picture mostly empty.
TEST(ResultScreens, PrintedLoadPicturesShowTheLoadedMember)
{
    for (const char* name : {"Pos01_Flachdach_Attika.qvx", "Pos09_Flachdach_Nachweis.qvx", "Pos04_Hoehensprung.qvx"}) {
        SCOPED_TRACE(name);
        CalculatedSample s(name);
        ASSERT_TRUE(s.ok());
        const ResultSketchSystem system = outputpictures::SystemOfDocument(s.doc());
        const bool step = system.system == 7;
        const double length = step ? system.lowerWidth : system.cantileverLow + system.span + system.cantileverHigh;
        const double slope = step ? -std::tan(system.lowerPitchDeg * std::numbers::pi / 180) : 0.0;
        ASSERT_GT(length, 0.0);
        const double supports[2] = {step ? 0.0 : system.cantileverLow, step ? length : system.cantileverLow + system.span};
        const auto& groups = s.data.m_loadResults.m_actionGroups;
        ASSERT_FALSE(groups.empty());
        for (size_t a = 0; a < groups.size(); ++a) {
            SCOPED_TRACE(groups[a].actionText);
            const int id = kResultIdLoads | static_cast<int>((a + 1) << 8);
            graph::GraphWidget2D w;
            w.resize(900, 300);
            ASSERT_TRUE(DrawLoadResultPicture(w.Plot(), system, groups, id));
            const LoadResultLayout layout = LayoutLoadResult(system, groups, id);
            ASSERT_FALSE(layout.loads.empty());
            for (const PlacedResultLoad& l : layout.loads)
                for (const XY& p : {l.start, l.end}) {
                    EXPECT_GE(p.x, -1e-9);
                    EXPECT_LE(p.x, length + 1e-9);
                    EXPECT_GE(p.y, slope * p.x - 1e-9) << "loads stand on the member's upper side";
                }
            // The picture is as wide as the member and its labels, not the building.
            const graph::Scene2D& scene = w.Scene();
            graph::Box drawn;
            std::set<double> supportsFound;  // each symbol is drawn twice: its fill and its outline
            for (const graph::Object2D& o : scene.Shown()) {
                if (o.attr.Invisible())
                    continue;
                drawn.Add(scene.ObjectBox(o));
                if (o.type == graph::Object2D::Type::Polygon && o.pts.size() == 7)
                    for (double x : supports)
                        if (std::fabs(o.pts[0].x - x) < 1e-9 && std::fabs(o.pts[0].y - slope * x) < 1e-9)
                            supportsFound.insert(x);
            }
            EXPECT_EQ(supportsFound.size(), 2u);
            EXPECT_LE(drawn.xmax - drawn.xmin, 1.3 * length);
            EXPECT_LE(drawn.ymax - drawn.ymin, 0.8 * (drawn.xmax - drawn.xmin)) << "a picture along the member";
            if (std::string(name) == "Pos01_Flachdach_Attika.qvx" && a == 2) {
                EXPECT_FALSE(SaveScreen(&w, "output_loads_flat_roof_drift").empty());
            }
            if (step && a == 2) {
                EXPECT_FALSE(SaveScreen(&w, "output_loads_lower_roof_drift").empty());
            }
        }
    }
}

// Each earth-pressure action prints as one outline along the wall: the calculation's short pieces
// merged without losing a value, ordinates kept only at the key points and labelled there.
TEST(ResultScreens, PrintedEarthPressureActionsAreOutlinesLabelledAtTheKeyPoints)
{
    CalculatedSample s("Pos06_Kellerwand_Erddruck.qvx");
    ASSERT_TRUE(s.ok());
    const double hE = QVDOM_GetDoubleByPath(s.doc(), "input\\erddruck", "hE", 0.0);
    const double hW = QVDOM_GetDoubleByPath(s.doc(), "input\\erddruck", "hW", 0.0);
    const double qv = QVDOM_GetDoubleByPath(s.doc(), "input\\erddruck", "qv", 0.0);
    ASSERT_GT(hW, 0.0);
    const auto& groups = s.data.m_loadResults.m_actionGroups;
    ASSERT_GE(groups.size(), 3u);
    const auto draw = [&](graph::GraphWidget2D& w, const std::vector<outputpictures::EarthPressureStretch>& stretches) {
        w.resize(900, 520);
        outputpictures::DrawEarthPressureFigure(w.Plot(), hE, hW, 0.0, 0.0, 0.0, qv, stretches);
        return ShownTexts(w.Scene());
    };
    graph::GraphWidget2D sectionOnly;
    const auto sectionTexts = draw(sectionOnly, {});
    for (size_t a = 0; a < groups.size(); ++a) {
        SCOPED_TRACE(groups[a].actionText);
        const std::vector<ResultLoad>& pieces = groups[a].loads1;
        ASSERT_GT(pieces.size(), 3u) << "the calculation gives many short pieces";
        const auto stretches = outputpictures::MergeEarthPressureLoads(pieces);
        ASSERT_EQ(stretches.size(), 1u);
        const outputpictures::EarthPressureStretch& keys = stretches.front();
        // Key points: the top or the water table, the water table, the foot.
        for (const outputpictures::EarthPressureKey& k : keys)
            EXPECT_TRUE(std::fabs(k.z) < 1e-9 || std::fabs(k.z - (hE - hW)) < 1e-9 || std::fabs(k.z - hE) < 1e-9) << k.z;
        EXPECT_NEAR(keys.back().z, hE, 1e-9);
        // Every piece's ordinates lie on the outline.
        for (const ResultLoad& l : pieces)
            for (const auto& [z, e] : {std::pair{l.xa, l.qa}, std::pair{l.xa + l.xl, l.qe}}) {
                size_t i = 1;
                while (i + 1 < keys.size() && keys[i].z < z - 1e-9)
                    ++i;
                const auto& k0 = keys[i - 1];
                const auto& k1 = keys[i];
                EXPECT_NEAR(k0.e + (k1.e - k0.e) * (z - k0.z) / (k1.z - k0.z), e, 1e-6) << "at z = " << z;
            }
        // The figure labels exactly its non-zero key ordinates, beside what the section shows.
        graph::GraphWidget2D w;
        auto texts = draw(w, stretches);
        texts.erase("");  // an ordinate without a label
        for (const std::string& t : sectionTexts) {
            const auto it = texts.find(t);
            ASSERT_NE(it, texts.end()) << "the section's own text " << t;
            texts.erase(it);
        }
        ASSERT_LT(a, kEarthPressureLabels.size());
        EXPECT_EQ(texts, std::multiset<std::string>(kEarthPressureLabels[a].begin(), kEarthPressureLabels[a].end()));
        // Against a wall of its own beside the section, drawn from the foot up to the terrain.
        double wallX = 0.0;
        for (const graph::Object2D& o : w.Scene().Shown())
            if (o.type == graph::Object2D::Type::Line && o.pts[0].x == o.pts[1].x && o.pts[0].x > 0 &&
                std::fabs(o.pts[0].y) < 1e-9 && std::fabs(o.pts[1].y - 100 * hE) < 1e-9)
                wallX = o.pts[0].x;
        ASSERT_GT(wallX, 0.0) << "the diagram's wall";
        ExpectPressureOnTheSoilSide(w.Scene(), [&](double) { return wallX; }, keys, 100 * hE, 100.0);
        if (a == 0) {
            EXPECT_FALSE(SaveScreen(&w, "output_earth_pressure_action").empty());
        }
        // Printed, its ordinates stand to their values within the figure, and no label covers another
        // or an arrow.
        std::vector<DrawnLoadBand> drawn;
        const std::string emf = outputpictures::RenderEmf([&](CPlotvia2D* plot, double factor) {
            drawn.clear();
            outputpictures::DrawEarthPressureFigure(plot, hE, hW, 0.0, 0.0, 0.0, qv, stretches, factor, &drawn);
        });
        EXPECT_FALSE(drawn.empty());
        for (const std::string& f : outputpictures::OrdinatesOutOfScale(drawn))
            ADD_FAILURE() << f;
        CheckPrintedLabels(emf);
    }
}
