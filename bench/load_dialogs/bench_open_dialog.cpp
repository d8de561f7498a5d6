// Opening a position in the input dialog ("SetData": the document read into the dialog's load
// document and every page filled from it, the preview wired as a host wires it) against reading the
// same position as the silent calculation does before it calculates (a load document of its own,
// ReadDocument). Both read the same open document of the largest sample position, calculated once.
//
// Goal: opening in the dialog at most 3 times the headless read.
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "bench/bench_app.h"
#include "bench/bench_goals.h"
#include "bench/bench_calculate.h"
#include "bench/bench_dialog.h"
#include "bench/bench_position.h"
#include "host/last_data.h"
#include "load_dialogs/dialog_commands.h"
#include "load_dialogs/last_dlg.h"
#include "platform/os/os_handles.h"

namespace {

bench_position::Environment g_env;
std::string g_path;

void BM_ReadHeadless(benchmark::State& state)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(g_path.c_str());
    for (auto _ : state) {
        auto data = std::make_unique<CLastData>();
        data->SetDocHandle(doc);
        data->ReadDocument(doc);
        benchmark::DoNotOptimize(data.get());
    }
    QVDOM_CloseDoc(doc);
}
BENCHMARK(BM_ReadHeadless)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OpenInDialog(benchmark::State& state) { bench_dialog::SetDataInTurn(state, g_path); }
BENCHMARK(BM_OpenInDialog)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    bench_app::Prepare();
    QApplication app(argc, argv);
    g_env = bench_position::SetUp(QOR_SAMPLES_DIR, bench_position::CalculateInProcess);
    g_path = bench_position::FreshCopy(g_env);
    bench_position::CalculateInProcess(g_path);
    StartModule();
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    bench_goals::Goal("open-in-dialog", reporter.Seconds("BM_OpenInDialog/real_time"),
                      reporter.Seconds("BM_ReadHeadless/real_time"), 3.0, "SilentCalc read");
    benchmark::Shutdown();
    bench_position::TearDown(g_env);
    return 0;
}
