// The cost of a calculation as a user meets it, on the shipped road: the host opens the largest
// position of the sample project, sends "SilentCalc" to the module (which reads the position,
// calculates it with the calculation library and writes the output with the output library, both
// bound through the program database), saves it once and closes it. The baseline is the same
// position only opened, saved and closed by the host. Each round starts from the position as
// shipped (copied outside the timed part), so that every round really calculates.
#include <clocale>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_goals.h"
#include "bench/bench_position.h"
#include "suite/tektra/module_client.h"

namespace {

bench_position::Environment g_env;
const ModuleClient* g_module = nullptr;

void CalculateWithModule(const std::string& path)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    if (!doc)
        return;
    g_module->Call("SilentCalc", {{"int", static_cast<int>(doc)}});
    QVDOM_SaveDoc(doc);
    QVDOM_CloseDoc(doc);
}

void BM_OpenSave(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = bench_position::FreshCopy(g_env);
        state.ResumeTiming();
        const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
        benchmark::DoNotOptimize(QVDOM_SaveDoc(doc));
        QVDOM_CloseDoc(doc);
    }
}
BENCHMARK(BM_OpenSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCalculateOutputSave(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = bench_position::FreshCopy(g_env);
        state.ResumeTiming();
        CalculateWithModule(path);
    }
}
BENCHMARK(BM_OpenCalculateOutputSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    ModuleClient* module = nullptr;
    g_env = bench_position::SetUp(QOR_SAMPLES_DIR, [&module](const std::string& path) {
        if (!module) {
            module = new ModuleClient("Peva.dll");
            if (!module->ok()) {
                std::fprintf(stderr, "%s\n", module->error().c_str());
                std::exit(1);
            }
            g_module = module;
        }
        CalculateWithModule(path);
    });
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    bench_goals::Figure("calc+output", reporter.Seconds("BM_OpenCalculateOutputSave/real_time"),
                        reporter.Seconds("BM_OpenSave/real_time"), "open+save by the host");
    benchmark::Shutdown();
    delete module;
    bench_position::TearDown(g_env);
    return 0;
}
