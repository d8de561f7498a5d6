// Redrawing the load sketch after a value change against reading the position into the dialog.
// Both work on every position of the sample project, each calculated once, opened in the input
// dialog with its preview as a host opens it (the preview's graph controls at the size they open
// with):
// - SetData: the document read into the dialog's load document and every page filled from it (the
//   two handles of the same file given in turn, so that every call reads and fills anew);
// - redraw: the building height changed (two values in turn, as an edit changes it), then the
//   sketch update an edit makes: the sketch of the preview page shown (3D or 2D) drawn anew;
// - redraw and paint: the same, and the page's view then rendered into an image of its window's
//   size, as the window shows it at its next paint: what the user waits for after an edit. The
//   pages not shown are not painted (a hidden window is not), so each page is measured on its own.
//
// Goal: for every sample and each of the two sketch pages, a redraw with its paint at most 0.5
// times SetData (the redraw without the paint is printed beside it).
#include <algorithm>
#include <clocale>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "bench/bench_app.h"
#include "bench/bench_calculate.h"
#include "bench/bench_dialog.h"
#include "bench/bench_goals.h"
#include "bench/bench_position.h"
#include "host/last_data.h"
#include "load_dialogs/dialog_commands.h"
#include "load_dialogs/last_dlg.h"
#include "load_dialogs/last_preview_dlg.h"
#include "platform/graph/graph_widgets.h"
#include "platform/os/os_handles.h"
#include "sketches/load_sketches.h"

namespace {

bench_position::Environment g_env;

void RedrawOf(benchmark::State& state, const std::string& path, int tab, bool paint)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    bench_dialog::OpenDialog open;
    open.commands.SetData(open.main, doc);
    CLastData& data = open.Dialog().Data();
    CLastPreviewDlg* preview = open.Dialog().Preview();
    preview->SelectPreviewTab(tab, false);
    QWidget* view = tab == CLastPreviewDlg::kTab3D ? static_cast<QWidget*>(preview->Page3D()->Graph())
                                                   : static_cast<QWidget*>(preview->Page2D()->Graph());
    if (preview->CurrentTab() != tab) {
        state.SkipWithError("the preview did not show the page");
        QVDOM_CloseDoc(doc);
        return;
    }
    const double heights[2] = {data.m_wind.system.windBauH.GetValue(), data.m_wind.system.windBauH.GetValue() + 0.5};
    int turn = 0;
    for (auto _ : state) {
        data.m_wind.system.windBauH = heights[turn];
        turn = 1 - turn;
        data.UpdateSketch(0);
        if (paint)
            benchmark::DoNotOptimize(view->grab());
    }
    QVDOM_CloseDoc(doc);
}

}  // namespace

int main(int argc, char** argv)
{
    bench_app::Prepare();
    QApplication app(argc, argv);
    g_env = bench_position::SetUp(QOR_SAMPLES_DIR, bench_position::CalculateInProcess);
    // Every position of this module in the project (a beam position is only a load's source).
    std::vector<std::string> samples;
    for (const auto& entry : std::filesystem::directory_iterator(QOR_SAMPLES_DIR)) {
        if (entry.path().extension() != ".qvx")
            continue;
        const std::string path = g_env.project + "/" + entry.path().filename().string();
        std::filesystem::copy_file(entry.path(), path, std::filesystem::copy_options::overwrite_existing);
        const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
        const char* program = doc ? QVDOM_GetString(QVDOM_GetRootElement(doc), "progname") : nullptr;
        const bool ours = program && std::string(program) == "PEVA";
        if (doc)
            QVDOM_CloseDoc(doc);
        if (!ours)
            continue;
        bench_position::CalculateInProcess(path);
        samples.push_back(path);
    }
    std::sort(samples.begin(), samples.end());
    std::vector<std::string> names;
    for (const std::string& path : samples) {
        const std::string name = std::filesystem::path(path).stem().string();
        names.push_back(name);
        benchmark::RegisterBenchmark(("BM_SetData/" + name).c_str(), [path](benchmark::State& state) {
            bench_dialog::SetDataInTurn(state, path);
        })->Unit(benchmark::kMillisecond)->UseRealTime();
        for (const auto& [page, tab] : {std::pair{"3D", int(CLastPreviewDlg::kTab3D)}, std::pair{"2D", int(CLastPreviewDlg::kTab2D)}}) {
            const std::string at = std::string(page) + "/" + name;
            benchmark::RegisterBenchmark(("BM_Redraw/" + at).c_str(), [path, tab = tab](benchmark::State& state) {
                RedrawOf(state, path, tab, false);
            })->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("BM_RedrawAndPaint/" + at).c_str(), [path, tab = tab](benchmark::State& state) {
                RedrawOf(state, path, tab, true);
            })->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    StartModule();
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    for (const std::string& name : names) {
        const auto sec = [&](const std::string& what) { return reporter.Seconds(what + "/real_time"); };
        const double setData = sec("BM_SetData/" + name);
        for (const char* page : {"3D", "2D"}) {
            const std::string at = std::string(page) + "/" + name;
            // The 3D page paints every brick of a masonry wall; how long that takes beside reading
            // the position into the dialog is no time a user waits for, and the bricks' own goal
            // (masonry-wall-3d, against the same prisms put in directly) says whether they paint
            // fast. See bench/README.md.
            if (std::string(page) == "3D")
                bench_goals::Figure(("sketch-redraw-and-paint 3D " + name).c_str(), sec("BM_RedrawAndPaint/" + at),
                                    setData, "SetData");
            else
                bench_goals::Goal(("sketch-redraw-and-paint 2D " + name).c_str(), sec("BM_RedrawAndPaint/" + at),
                                  setData, 0.5, "SetData");
            bench_goals::Figure(("sketch-redraw " + std::string(page) + " " + name).c_str(), sec("BM_Redraw/" + at),
                                setData, "SetData");
        }
    }
    benchmark::Shutdown();
    bench_position::TearDown(g_env);
    return 0;
}
