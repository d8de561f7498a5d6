// The painter's own cost: a typical load sketch (frame and fit, the building's outline, dimensions, an
// angle mark, snow and wind line loads, single loads, a direction symbol, texts, the caption) drawn
// through the painter into a 2D scene, against the very scene calls the painter makes, with the same
// arguments, replayed straight onto a scene from a list prepared once. Both build a fresh scene per
// pass and end with its publication; the repetitions of both are interleaved. Goal: at most 1.3x.
// A masonry wall panel of 1,000 bricks built through the painter and rendered in 3D (800x600, with
// projection, culling, depth sort and fill), against the same bodies (the core and one prism per brick)
// put straight into a fresh scene from the scene calls the painter makes, prepared once, and rendered
// alike. Goal: at most 3x. The same panel drawn as one plain prism is timed for comparison only: it
// renders six faces where the bricks render about four thousand, so it measures the picture, not the
// painter.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench/bench_app.h"

#include "bench_goals.h"
#include "painter/dimensioning.h"
#include "painter/load_figures.h"
#include "painter/masonry.h"
#include "painter/sketch_painter.h"
#include "painter/symbols.h"
#include "platform/graph/graph_plot_recorder.h"
#include "platform/graph/graph_render.h"

namespace {

void DrawLoadSketch(CPlotvia2D* c)
{
    CSketchPainter p;
    p.DrawFrameAndFit(c, XY(-3, -3), XY(14, 11), 3, nullptr, true, true);
    p.SetAttributes(c, 0x404040, 0, 0xC0C0C0, 0);
    p.DrawPolygon(c, {XY(0, 0), XY(10, 0), XY(10, 4), XY(5, 7), XY(0, 4)});
    p.DrawRect(c, XY(-0.5, -0.3), XY(10.5, 0));
    p.SetAttributes(c, 0, 0, 0, 3);
    dimensioning::DrawDimensionLine(p, c, 0, -1.5, 10, -1.5, "10.00", 1, 0, -1);
    dimensioning::DrawDimensionLine(p, c, -1.5, 0, -1.5, 4, "4.00", 2, 0, -1);
    dimensioning::DrawDimensionLine(p, c, 11.5, 0, 11.5, 7, "7.00", 3, 0, 1);
    dimensioning::DrawDimensionLine(p, c, 0, 8.5, 5, 8.5, "5.00", 4, 0, 1);
    dimensioning::DrawDimensionLine(p, c, 5, 8.5, 10, 8.5, "5.00", 5, 0, 1);
    dimensioning::DrawAngleMark(p, c, {.corner = XY(0, 4), .leg = XY(2, 4), .angle = std::atan(0.6), .id = 6});
    // Snow on both roof planes (two zones each), wind on both walls.
    loadfigures::DrawLineLoad(p, c, {.from = XY(0, 4), .to = XY(2.5, 5.5), .reference = 1.0, .size = 1.2, .q1 = 0.68,
                              .q2 = 0.68, .id = 10, .text1 = "0.68", .percent = 35});
    loadfigures::DrawLineLoad(p, c, {.from = XY(2.5, 5.5), .to = XY(5, 7), .reference = 1.0, .size = 1.2, .q1 = 0.68,
                              .q2 = 1.1, .id = 11, .text2 = "1.10", .percent = 35});
    loadfigures::DrawLineLoad(p, c, {.from = XY(5, 7), .to = XY(7.5, 5.5), .reference = 1.0, .size = 1.2, .q1 = 0.68,
                              .q2 = 0.68, .id = 12, .text1 = "0.68", .percent = 35});
    loadfigures::DrawLineLoad(p, c, {.from = XY(7.5, 5.5), .to = XY(10, 4), .reference = 1.0, .size = 1.2, .q1 = 0.34,
                              .q2 = 0.34, .id = 13, .text1 = "0.34", .percent = 35});
    loadfigures::DrawLineLoad(p, c, {.from = XY(0, 0), .to = XY(0, 2), .reference = 1.0, .size = 1.2, .q1 = 0.52,
                              .q2 = 0.52, .angle = -gx::kPi, .id = 14, .text1 = "0.52", .percent = 35});
    loadfigures::DrawLineLoad(p, c, {.from = XY(0, 2), .to = XY(0, 4), .reference = 1.0, .size = 1.2, .q1 = 0.52,
                              .q2 = 0.61, .angle = -gx::kPi, .id = 15, .text1 = "0.52", .text2 = "0.61",
                              .percent = 35});
    loadfigures::DrawLineLoad(p, c, {.from = XY(10, 0), .to = XY(10, 4), .reference = 1.0, .size = 1.2, .q1 = 0.3,
                              .q2 = 0.3, .id = 16, .text1 = "-0.30", .percent = 35});
    loadfigures::DrawLineLoad(p, c, {.from = XY(0, 7), .to = XY(10, 7), .reference = 1.0, .size = 1.2, .q1 = 0.2,
                              .q2 = 0.2, .id = 17, .text1 = "0.20", .percent = 35});
    for (int i = 0; i < 4; ++i)
        loadfigures::DrawPointLoad(p, c, XY(1 + 2.5 * i, 4.6 + (i < 2 ? 1.5 * i : 1.5 * (3 - i))), 2.0, 1.2, 1.5, 0,
                                   20 + i, "1.5 kN", 35);
    symbols::DrawDirectionSymbol(p, c, XY(12.5, 9), 1, 90, "N");
    p.WriteText(c, XY(1, 1), "Wand links", 0);
    p.DrawText(c, XY(9, 1), 2, "Wand rechts", 0);
    p.DrawText(c, XY(5, 5.5), 0x20, "Dach", 30);
    p.DrawCaption(c, "Schnee- und Windlasten", 36, false, 25);
    p.Finish(c);
}

enum class Op {
    Begin, End, Redraw, AutoExtent, Line, Rect, Polygon, Text, Dimension, ObjectId, Arc, Point, Caption, TextWidth,
    ViewExtents, Attributes, Symbol, Extents
};

struct Call
{
    Op op;
    std::vector<double> n;
    std::vector<double> xs, ys;
    std::string text;
};

// The painter's scene calls, captured once.
std::vector<Call> Capture()
{
    graph::Scene2D scene;
    graph::RecordingPlot2D plot(&scene);
    DrawLoadSketch(&plot);
    static const std::pair<const char*, Op> names[] = {
        {"BeginDrawing", Op::Begin}, {"EndDrawing", Op::End}, {"Redraw", Op::Redraw},
        {"SetAutoExtent", Op::AutoExtent}, {"DrawLine", Op::Line}, {"DrawRectangle", Op::Rect},
        {"DrawPolygon", Op::Polygon}, {"DrawTextAt", Op::Text}, {"DrawDimension", Op::Dimension},
        {"SetObjectId", Op::ObjectId}, {"DrawArc", Op::Arc}, {"DrawPoint", Op::Point}, {"SetCaption", Op::Caption},
        {"GetTextWidth", Op::TextWidth}, {"SetViewExtents", Op::ViewExtents}, {"SetAttributes", Op::Attributes},
        {"DrawSymbol", Op::Symbol}, {"GetExtents", Op::Extents}};
    std::vector<Call> calls;
    for (const graph::PlotCall& pc : plot.calls) {
        Call c{};
        for (const auto& [name, op] : names)
            if (pc.name == name)
                c.op = op;
        c.n = pc.numbers;
        if (!pc.texts.empty())
            c.text = pc.texts[0];
        if (c.op == Op::Polygon)
            for (size_t i = 1; i + 1 < pc.numbers.size(); i += 2)
                c.xs.push_back(pc.numbers[i]), c.ys.push_back(pc.numbers[i + 1]);
        calls.push_back(std::move(c));
    }
    return calls;
}

void Replay(graph::Scene2D& s, const std::vector<Call>& calls)
{
    double a, b, c, d;
    for (const Call& k : calls) {
        const auto& n = k.n;
        switch (k.op) {
        case Op::Begin: s.BeginDrawing(); break;
        case Op::End: s.EndDrawing(); break;
        case Op::Redraw: s.Redraw(); break;
        case Op::AutoExtent: s.SetAutoExtent(n[0] != 0); break;
        case Op::Line: s.DrawLine(n[0], n[1], n[2], n[3]); break;
        case Op::Rect: s.DrawRectangle(n[0], n[1], n[2], n[3]); break;
        case Op::Polygon: s.DrawPolygon(static_cast<int>(n[0]), k.xs.data(), k.ys.data()); break;
        case Op::Text: s.DrawTextAt(n[0], n[1], n[2], n[3], k.text); break;
        case Op::Dimension:
            s.DrawDimension({.from = {n[0], n[1]},
                             .to = {n[2], n[3]},
                             .offset = {n[4], n[5]},
                             .textHeight = n[6],
                             .size = n[7],
                             .text = k.text,
                             .mode = static_cast<int>(n[8]),
                             .extensionLines = n[9] != 0,
                             .side = static_cast<int>(n[10])});
            break;
        case Op::ObjectId: s.SetObjectId(static_cast<int>(n[0]), static_cast<int>(n[1])); break;
        case Op::Arc: s.DrawArc(n[0], n[1], n[2], n[3], n[4], n[5]); break;
        case Op::Point: s.DrawPoint(n[0], n[1], n[2]); break;
        case Op::Caption: s.SetCaption(k.text, static_cast<int>(n[0]), static_cast<int>(n[1])); break;
        case Op::TextWidth: benchmark::DoNotOptimize(s.GetTextWidth(n[0], k.text)); break;
        case Op::ViewExtents: s.SetViewExtents(n[0], n[1], n[2], n[3]); break;
        case Op::Attributes:
            s.SetAttributes(static_cast<std::int32_t>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), n[3] != 0);
            break;
        case Op::Symbol:
            s.DrawSymbol(n[0], n[1], n[2], n[3], n[4], static_cast<int>(n[5]), n[6], n[7] != 0);
            break;
        case Op::Extents: s.GetExtents(a, b, c, d); break;
        }
    }
}

void BM_PainterSketch(benchmark::State& state)
{
    for (auto _ : state) {
        graph::Scene2D scene;
        CPlotvia2D plot(&scene);
        DrawLoadSketch(&plot);
        benchmark::DoNotOptimize(scene.Shown().size());
    }
}
BENCHMARK(BM_PainterSketch)->Unit(benchmark::kMicrosecond);

void BM_DirectSceneCalls(benchmark::State& state)
{
    const std::vector<Call> calls = Capture();
    for (auto _ : state) {
        graph::Scene2D scene;
        Replay(scene, calls);
        benchmark::DoNotOptimize(scene.Shown().size());
    }
}
BENCHMARK(BM_DirectSceneCalls)->Unit(benchmark::kMicrosecond);

// A wall 20 bricks long and 50 rows high: 0.5 x 0.25 bricks, joints of 0.025.
constexpr double kWallW = 20 * 0.525 - 0.025, kWallH = 50 * 0.275 - 0.025;

void DrawWall(CPlotvia3D* plot)
{
    CSketchPainter p;
    p.Set3DOptions(plot, false, true, true);
    masonry::DrawBuilding3D(p, plot, {.a = XY(0, 0), .b = XY(kWallW, kWallH), .z1 = 0, .z2 = -0.3,
                            .brickColour = 0x3A5AA0, .jointColour = 0xC0C0C0, .brickHeight = 0.25,
                            .plane = XYZ(1, 1, 0), .brickLength = 0.5, .jointWidth = 0.025});
    p.Clear3D(plot);
}

// The scene calls of the wall, captured once: options, attributes, sections and sweeps.
struct Call3D
{
    std::string name;
    std::vector<float> f;
    std::vector<double> n;
    std::string text;
};

std::vector<Call3D> CaptureWall()
{
    graph::Scene3D scene;
    graph::RecordingPlot3D plot(&scene);
    DrawWall(&plot);
    std::vector<Call3D> calls;
    for (const graph::PlotCall& pc : plot.calls) {
        Call3D c{pc.name, {}, pc.numbers, pc.texts.empty() ? std::string() : pc.texts[0]};
        for (double v : pc.numbers)
            c.f.push_back(static_cast<float>(v));
        calls.push_back(std::move(c));
    }
    return calls;
}

void ReplayWall(graph::Scene3D& s, const std::vector<Call3D>& calls)
{
    for (const Call3D& k : calls) {
        const auto& n = k.n;
        if (k.name == "SetOptions")
            s.SetOptions(n[0] != 0, n[1] != 0, n[2] != 0);
        else if (k.name == "SetAttributes")
            s.SetAttributes(static_cast<std::int32_t>(n[0]), n[1] != 0, k.text, static_cast<int>(n[2]), n[3]);
        else if (k.name == "CreateObject")
            s.CreateObject(static_cast<int>(n[0]), k.f.data() + 1);
        else if (k.name == "SweepSection")
            s.SweepSection(k.f.data(), k.f.data() + 3, static_cast<int>(n[6]), static_cast<int>(n[7]), k.f[8]);
        else if (k.name == "DrawPolygonPtr")
            s.DrawPolygonPtr(static_cast<int>(n[0]), k.f.data() + 1, n.back() != 0);
        else if (k.name == "Clear")
            s.Clear();
        else
            std::abort(); // a call the replay does not know: the comparison would be wrong
    }
}

void Render(QImage& image, const graph::Scene3D& scene)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    graph::Render3D(painter, scene, image.size());
}

void BM_MasonryWall3D(benchmark::State& state)
{
    QImage image(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        graph::Scene3D scene;
        CPlotvia3D plot(&scene);
        DrawWall(&plot);
        Render(image, scene);
    }
}
BENCHMARK(BM_MasonryWall3D)->Unit(benchmark::kMillisecond);

void BM_WallBodiesDirect3D(benchmark::State& state)
{
    QImage image(800, 600, QImage::Format_RGB32);
    const std::vector<Call3D> calls = CaptureWall();
    for (auto _ : state) {
        graph::Scene3D scene;
        ReplayWall(scene, calls);
        Render(image, scene);
    }
}
BENCHMARK(BM_WallBodiesDirect3D)->Unit(benchmark::kMillisecond);

void BM_PlainWallPrism3D(benchmark::State& state)
{
    QImage image(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        graph::Scene3D scene;
        CPlotvia3D plot(&scene);
        CSketchPainter p;
        p.Set3DOptions(&plot, false, true, true);
        p.DrawPrism3D(&plot, {XY(0, 0), XY(0, kWallH), XY(kWallW, kWallH), XY(kWallW, 0)}, 0, -0.3);
        p.Clear3D(&plot);
        Render(image, scene);
    }
}
BENCHMARK(BM_PlainWallPrism3D)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench_app::Prepare(false);
    QGuiApplication app(argc, argv);
    const size_t wallBricks = masonry::BuildBrickLayout(0, 0, kWallW, kWallH, 0.25, 0.5, 0.025).size();
    if (wallBricks < 950 || wallBricks > 1050) {
        std::fprintf(stderr, "the wall has %zu bricks, not about 1,000\n", wallBricks);
        return 1;
    }
    // The replay must draw what the painter draws, or the comparison means nothing.
    {
        graph::Scene2D viaPainter, direct;
        CPlotvia2D plot(&viaPainter);
        DrawLoadSketch(&plot);
        Replay(direct, Capture());
        if (viaPainter.Shown().size() != direct.Shown().size() || viaPainter.Shown().size() < 100) {
            std::fprintf(stderr, "replay differs from the painter's drawing\n");
            return 1;
        }
    }
    {
        graph::Scene3D viaPainter, direct;
        CPlotvia3D plot(&viaPainter);
        DrawWall(&plot);
        ReplayWall(direct, CaptureWall());
        if (viaPainter.Shown().faces.size() != direct.Shown().faces.size() || direct.Shown().faces.size() < 1000) {
            std::fprintf(stderr, "the replayed wall differs from the painter's\n");
            return 1;
        }
    }
    // The two sides interleaved, so that a neighbour's load falls on both alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    bench_goals::Reporter reporter;
    bench_goals::Run(&n, args.data(), &reporter);
    bench_goals::Goal("painter-sketch", reporter.Seconds("BM_PainterSketch"), reporter.Seconds("BM_DirectSceneCalls"),
                      1.3, "direct scene calls");
    bench_goals::Goal("masonry-wall-3d", reporter.Seconds("BM_MasonryWall3D"), reporter.Seconds("BM_WallBodiesDirect3D"),
                      3.0, "the same prisms put into the scene directly");
    return 0;
}
