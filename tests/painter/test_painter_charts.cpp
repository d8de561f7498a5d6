// Charts in a box against the recording fakes.
#include <algorithm>
#include "painter/charts.h"
#include "painter_calls.h"

using namespace paintertest;

namespace {

std::vector<const PlotCall*> Find(const Calls& calls, const std::string& name)
{
    std::vector<const PlotCall*> out;
    for (const auto& c : calls)
        if (c.name == name)
            out.push_back(&c);
    return out;
}

} // namespace

TEST(PainterCharts, BarChart)
{
    struct Case
    {
        const char* name;
        double value;
        int colour;
    };
    // One bar in a 10 x 5 box: slot min(2, 11), bar 1.8 wide centred; limit 2 = 4 is the largest value.
    for (const Case& k : {Case{"between the limits", 2, 2}, Case{"on limit 1: middle", 1, 2},
                          Case{"below", 0.5, 1}, Case{"above", 6, 3}}) {
        SCOPED_TRACE(k.name);
        CSketchPainter p;
        graph::RecordingPlot2D plot;
        charts::DrawBarChart(p, &plot, {.p1 = XY(0, 0), .p2 = XY(10, 5), .textHeight = 1, .limit1 = 1, .limit2 = 4,
                             .bars = {BarRecord{1, 2, 3, "a", k.value, "b"}}, .label2 = "L2", .barWidth = -1,
                             .gap = 0});
        const double max = std::max(4.0, k.value);
        const auto lines = Find(plot.calls, "DrawLine");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(lines[0]->numbers[1], 5 - 1 / max * 5, 1e-9);
        EXPECT_NEAR(lines[1]->numbers[1], 5 - 4 / max * 5, 1e-9);
        const auto rects = Find(plot.calls, "DrawRectangle");
        ASSERT_EQ(rects.size(), 2u) << "fill and outline";
        ExpectCalls({*rects[0]}, {{"DrawRectangle", {4.1, 5, 5.9, 5 - k.value / max * 5}, {}}}, "bar");
        for (size_t i = 0; i < plot.calls.size(); ++i)
            if (&plot.calls[i] == rects[0]) {
                EXPECT_EQ(plot.calls[i - 1], Attr(k.colour, 0, 0, 1));
            }
        const auto texts = Find(plot.calls, "DrawTextAt");
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[2]->texts[0], "1.00") << "an empty label 1 shows limit 1";
        EXPECT_EQ(plot.calls.back(), Attr(0, 0, 3, 1)) << "attributes restored";
    }
    // No bars, or nothing above 0 to scale by: nothing drawn.
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    charts::DrawBarChart(p, &plot, {.p1 = XY(0, 0), .p2 = XY(10, 5), .textHeight = 1, .limit1 = 1, .limit2 = 4,
                         .bars = {}, .barWidth = -1, .gap = 0});
    charts::DrawBarChart(p, &plot, {.p1 = XY(0, 0), .p2 = XY(10, 5), .textHeight = 1, .limit1 = 0, .limit2 = 0,
                         .bars = {BarRecord{1, 2, 3, "a", 0, "b"}}, .barWidth = -1, .gap = 0});
    EXPECT_TRUE(plot.calls.empty());
}

TEST(PainterCharts, ProfileChart)
{
    // Heights 0..4 over a box 10 high; one column of widths up to 2 (normalised to the bar width).
    const std::vector<ProfileRecord> profiles = {
        ProfileRecord{0, "", {0, 4}, 0, 4, 4, 1},
        ProfileRecord{1, "A", {2, 1}, 0, 0, 2, 1},
    };
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    charts::DrawProfileChart(p, &plot, XY(0, 0), XY(10, 10), profiles, 1, 2, 3, 4, 0.5);
    const auto lines = Find(plot.calls, "DrawLine");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[0]->numbers[1], 10 - 2.5, 1e-9);
    EXPECT_NEAR(lines[3]->numbers[1], 0, 1e-9);
    const auto polys = Find(plot.calls, "DrawPolygon");
    ASSERT_EQ(polys.size(), 2u);
    // slot 10, bar 9, u = 0.5: from (0.5, 10) along widths 9 and 4.5 at heights 0 and 10, to (0.5, 0).
    ExpectCalls({*polys[0]}, {{"DrawPolygon", {4, 0.5, 10, 9.5, 10, 5, 0, 0.5, 0}, {}}}, "outline");
    graph::RecordingPlot2D none;
    charts::DrawProfileChart(p, &none, XY(0, 0), XY(10, 10), {profiles[0]}, 1, 2, 3, 4, 0.5);
    EXPECT_TRUE(none.calls.empty()) << "one record has no column width";
}

TEST(PainterCharts, EnvelopeBand)
{
    // Three stations in a 10 x 4 box: z scale 2 / 2, x scale 5, the axis at mid-height y = 2, z drawn down
    // for positive values (the envelope is negated). The lower curve has a minimum inside; the upper one
    // is constant and labelled at its ends only.
    const fXZZVector env = {{0, -1, 1}, {1, -2, 1}, {2, -1, 1}};
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CSketchPainter p;
        graph::RecordingPlot2D plot;
        plot.widthPerChar = 0.5;
        charts::DrawEnvelopeBand(p, &plot, XY(10, 4), XY(0, 0), 0, env, mode, 0xFF);
        const double s = mode == 2 ? -10 : 0;
        // Every text stands clear of its cross (the horizontal stroke that follows it).
        for (size_t i = 0; i + 1 < plot.calls.size(); ++i) {
            const PlotCall& t = plot.calls[i];
            if (t.name != "DrawTextAt")
                continue;
            auto cross = std::find_if(plot.calls.begin() + long(i), plot.calls.end(), [](const PlotCall& c) { return c.name == "DrawLine"; });
            ASSERT_NE(cross, plot.calls.end());
            const double cx = (cross->numbers[0] + cross->numbers[2]) / 2, cy = cross->numbers[1], d = 1.0 / 3;
            const double w = 0.5 * double(t.texts[0].size());
            const bool apart = t.numbers[0] >= cx + d || t.numbers[0] + w <= cx - d || t.numbers[1] >= cy + d ||
                               t.numbers[1] + 1 <= cy - d;
            EXPECT_TRUE(apart) << t.texts[0] << " at " << t.numbers[0] << ", " << t.numbers[1];
        }
        const auto polys = Find(plot.calls, "DrawPolygon");
        ASSERT_EQ(polys.size(), 2u);
        ExpectCalls({*polys[0]},
                    {{"DrawPolygon", {8, s, 2, s, 3, s + 5, 4, s + 10, 3, s + 10, 2, s + 10, 1, s + 5, 1, s, 1}, {}}},
                    "band");
        std::vector<std::string> texts;
        for (const PlotCall* t : Find(plot.calls, "DrawTextAt"))
            texts.push_back(t->texts[0]);
        EXPECT_EQ(texts, (std::vector<std::string>{"-1,00", "-2,00", "-1,00", "1,00", "1,00"}));
        EXPECT_EQ(Find(plot.calls, "DrawLine").size(), 1u + 2 * 5) << "the axis and a cross per label";
    }
    {
        // Over a support the upper and the lower curve both turn at zero: no "0.00" labels there.
        CSketchPainter p;
        graph::RecordingPlot2D plot;
        charts::DrawEnvelopeBand(p, &plot, XY(10, 4), XY(0, 0), 0, {{0, -1, 2}, {1, 0, 0}, {2, -3, 1}, {3, 0, 0}}, 0,
                                 0xFF);
        const auto labels = Find(plot.calls, "DrawTextAt");
        EXPECT_EQ(labels.size(), 4u) << "the ends and the extremes of the spans";
        for (const PlotCall* t : labels)
            EXPECT_TRUE(t->texts[0] != "0.00" && t->texts[0] != "-0.00") << t->texts[0];
    }
    CSketchPainter p;
    graph::RecordingPlot2D plot;
    charts::DrawEnvelopeBand(p, &plot, XY(10, 4), XY(0, 0), 0, {}, 0, 0xFF);
    charts::DrawEnvelopeBand(p, &plot, XY(10, 4), XY(0, 0), 0, {{1, 0, 0}}, 0, 0xFF);
    for (const auto& c : plot.calls)
        for (double v : c.numbers)
            EXPECT_TRUE(std::isfinite(v)) << c.name << ": a flat single station has no scale";
}
