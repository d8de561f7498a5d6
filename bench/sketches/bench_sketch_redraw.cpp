// Redrawing the load sketches after a value change against reading the position into the dialog.
// Both work on the largest sample position, calculated once, opened in the input dialog with its
// preview as a host opens it:
// - SetData: the document read into the dialog's load document and every page filled from it (the
//   two handles of the same file given in turn, so that every call reads and fills anew);
// - redraw: the building height changed (two values in turn, as an edit changes it), then the 2D and
//   the 3D sketch drawn on the preview's graph controls (the work of the sketch update);
// - redraw and paint: the same, and each view then rendered into an image of its window's size, as
//   the window shows it at its next paint.
// A second position, the gable wall with its brick walls (the most bodies of the sketches), is
// measured the same way for comparison.
//
// Goal: a redraw of both sketches at most 0.5 times SetData (the paint is printed beside it).
#include <clocale>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "bench/bench_calculate.h"
#include "bench/bench_dialog.h"
#include "bench/bench_goals.h"
#include "bench/bench_position.h"
#include "host/last_data.h"
#include "host/module_context.h"
#include "load_dialogs/dialog_commands.h"
#include "load_dialogs/last_dlg.h"
#include "load_dialogs/last_preview_dlg.h"
#include "platform/graph/graph_widgets.h"
#include "platform/os/os_handles.h"
#include "sketches/load_sketches.h"

namespace {

bench_position::Environment g_env;
std::string g_largest;
std::string g_wall;

void RedrawOf(benchmark::State& state, const std::string& path, bool paint)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    bench_dialog::OpenDialog open;
    open.commands.SetData(open.main, doc);
    CLastData& data = open.Dialog().Data();
    CLastPreviewDlg* preview = open.Dialog().Preview();
    graph::GraphWidget2D* view2D = preview->Page2D()->Graph();
    graph::GraphWidget3D* view3D = preview->Page3D()->Graph();
    view2D->resize(900, 500);
    view3D->resize(800, 600);
    const double heights[2] = {data.m_wind.system.windBauH.GetValue(), data.m_wind.system.windBauH.GetValue() + 0.5};
    int turn = 0;
    for (auto _ : state) {
        data.m_wind.system.windBauH = heights[turn];
        turn = 1 - turn;
        data.LoadSketchColors();
        DrawLoadSketchPage(data, 1);
        DrawLoadSketchPage(data, 0);
        if (paint) {
            benchmark::DoNotOptimize(view2D->grab());
            benchmark::DoNotOptimize(view3D->grab());
        }
    }
    QVDOM_CloseDoc(doc);
}

void BM_SetData(benchmark::State& state) { bench_dialog::SetDataInTurn(state, g_largest); }
void BM_RedrawSketches(benchmark::State& state) { RedrawOf(state, g_largest, false); }
void BM_RedrawAndPaint(benchmark::State& state) { RedrawOf(state, g_largest, true); }
void BM_SetDataWall(benchmark::State& state) { bench_dialog::SetDataInTurn(state, g_wall); }
void BM_RedrawSketchesWall(benchmark::State& state) { RedrawOf(state, g_wall, false); }
void BM_RedrawAndPaintWall(benchmark::State& state) { RedrawOf(state, g_wall, true); }
BENCHMARK(BM_SetData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawSketches)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetDataWall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawSketchesWall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawAndPaintWall)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::setlocale(LC_ALL, "");
    QApplication app(argc, argv);
    g_env = bench_position::SetUp(QOR_SAMPLES_DIR, bench_position::CalculateInProcess);
    g_largest = bench_position::FreshCopy(g_env);
    bench_position::CalculateInProcess(g_largest);
    g_wall = g_env.project + "/Pos08_Giebelwand_Auflagerlast.qvx";
    std::filesystem::copy_file(std::string(QOR_SAMPLES_DIR) + "/Pos08_Giebelwand_Auflagerlast.qvx", g_wall,
                               std::filesystem::copy_options::overwrite_existing);
    bench_position::CalculateInProcess(g_wall);
    ModuleContext::Get();
    InstallLoadDialogs();
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    bench_goals::Goal("sketch-redraw", reporter.Seconds("BM_RedrawSketches/real_time"),
                      reporter.Seconds("BM_SetData/real_time"), 0.5, "SetData");
    bench_goals::Figure("sketch-redraw-and-paint", reporter.Seconds("BM_RedrawAndPaint/real_time"),
                        reporter.Seconds("BM_SetData/real_time"), "SetData");
    bench_goals::Goal("sketch-redraw-wall", reporter.Seconds("BM_RedrawSketchesWall/real_time"),
                      reporter.Seconds("BM_SetDataWall/real_time"), 0.5, "SetData");
    bench_goals::Figure("sketch-redraw-and-paint-wall", reporter.Seconds("BM_RedrawAndPaintWall/real_time"),
                        reporter.Seconds("BM_SetDataWall/real_time"), "SetData");
    benchmark::Shutdown();
    bench_position::TearDown(g_env);
    return 0;
}
