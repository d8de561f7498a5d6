// A calculation run on a position whose input and output are unchanged (fingerprints decide that
// nothing is to be done, no library is called) against what a host does to open the position:
// the store opens the file and the module document reads it. The position is the largest of the
// sample project, calculated once with its output beforehand.
//
// Goal: the unchanged run at most half of opening the position.
#include <clocale>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_goals.h"
#include "bench/bench_calculate.h"
#include "bench/bench_position.h"
#include "host/last_data.h"

namespace {

bench_position::Environment g_env;
std::string g_path;  // the calculated position

void BM_OpenAndRead(benchmark::State& state)
{
    for (auto _ : state) {
        const QVDOM_HDOC doc = QVDOM_OpenDoc(g_path.c_str());
        auto data = std::make_unique<CLastData>();
        data->SetDocHandle(doc);
        data->ReadDocument(doc);
        benchmark::DoNotOptimize(data.get());
        data.reset();
        QVDOM_CloseDoc(doc);
    }
}
BENCHMARK(BM_OpenAndRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CalculateUnchanged(benchmark::State& state)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(g_path.c_str());
    auto data = std::make_unique<CLastData>();
    data->SetDocHandle(doc);
    data->ReadDocument(doc);
    for (auto _ : state) {
        const CBaseData::CCalcOutcome outcome = data->Calculate(true, false);
        if (!outcome.bResultsOk && !outcome.bInputOk)
            benchmark::DoNotOptimize(outcome);
    }
    // Nothing was to be done: the results must still be those of the calculation beforehand.
    if (!QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"))
        state.SkipWithError("the unchanged run lost the results");
    data.reset();
    QVDOM_CloseDoc(doc);
}
BENCHMARK(BM_CalculateUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    g_env = bench_position::SetUp(QOR_SAMPLES_DIR, bench_position::CalculateInProcess);
    g_path = bench_position::FreshCopy(g_env);
    bench_position::CalculateInProcess(g_path);
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    bench_goals::Goal("calc-unchanged", reporter.Seconds("BM_CalculateUnchanged/real_time"),
                      reporter.Seconds("BM_OpenAndRead/real_time"), 0.5, "open+ReadDocument");
    benchmark::Shutdown();
    bench_position::TearDown(g_env);
    return 0;
}
