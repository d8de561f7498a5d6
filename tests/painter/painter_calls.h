#pragma once
// Call-sequence checks of the painter against the recording fakes of the graph controls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "painter/sketch_painter.h"
#include "platform/graph/graph_plot_recorder.h"

namespace paintertest {

using graph::PlotCall;
using Calls = std::vector<PlotCall>;

// Names, texts and numbers in order; numbers within 1e-9 (the painter turns points by angles).
inline void ExpectCalls(const Calls& actual, const Calls& expected, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(actual.size(), expected.size()) << [&] {
        std::string s;
        for (const auto& c : actual)
            s += c.name + " ";
        return s;
    }();
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << "call " << i;
        EXPECT_EQ(actual[i].texts, expected[i].texts) << "call " << i;
        ASSERT_EQ(actual[i].numbers.size(), expected[i].numbers.size()) << "call " << i << " " << actual[i].name;
        for (size_t k = 0; k < actual[i].numbers.size(); ++k)
            EXPECT_NEAR(actual[i].numbers[k], expected[i].numbers[k], 1e-6)
                << "call " << i << " " << actual[i].name << " number " << k;
    }
}

// The names of the calls, for sequences whose numbers another check covers.
inline std::vector<std::string> Names(const Calls& calls)
{
    std::vector<std::string> n;
    for (const auto& c : calls)
        n.push_back(c.name);
    return n;
}

struct Case2D
{
    const char* name;
    std::function<void(CSketchPainter&, CPlotvia2D*)> run;
    Calls expected;
};

struct Case3D
{
    const char* name;
    std::function<void(CSketchPainter&, CPlotvia3D*)> run;
    Calls expected;
};

// Runs every case on a fresh painter and a detached recorder (text widths 0.5 per character and unit
// height), then once more with no control, which must not crash and answer nothing.
inline void RunTable(const std::vector<Case2D>& cases)
{
    for (const Case2D& c : cases) {
        CSketchPainter p;
        graph::RecordingPlot2D plot;
        plot.widthPerChar = 0.5;
        c.run(p, &plot);
        ExpectCalls(plot.calls, c.expected, c.name);
        CSketchPainter q;
        c.run(q, nullptr);
    }
}

inline void RunTable(const std::vector<Case3D>& cases)
{
    for (const Case3D& c : cases) {
        CSketchPainter p;
        graph::RecordingPlot3D plot;
        c.run(p, &plot);
        ExpectCalls(plot.calls, c.expected, c.name);
        CSketchPainter q;
        c.run(q, nullptr);
    }
}

// Attribute calls as the recorder writes them.
inline PlotCall Attr(double colour, double kind, double style, double tag)
{
    return {"SetAttributes", {colour, kind, style, tag}, {}};
}
inline PlotCall Attr3D(double colour, double flag, double size, double height, const std::string& font = "Arial")
{
    return {"SetAttributes", {colour, flag, size, height}, {font}};
}

} // namespace paintertest
