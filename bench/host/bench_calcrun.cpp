// The whole road of `tektra calc` on a position whose input and output are unchanged: the store opens
// the file, the module reads it and finds through the fingerprints, and a calculation of a copy of the
// position that gives the results it holds, that nothing is to be done, the
// host sees the document unchanged and leaves the file alone, and closes it. Baseline: what a host
// does to look at the position at all, the store opening the file and a load document reading it.
// The position is the largest of the sample project, calculated once with its output beforehand.
//
// Goal: the unchanged road at most 1.5x of opening and reading the position. The module's decision
// alone (reading done, fingerprints compared, the copy calculated and compared) is printed as a
// figure beside it.
//
// The cold road, a fresh copy of the shipped position calculated with its output, is printed as a
// figure with its parts, each timed on its own the way the road runs it: the calculation library's
// entry on the opened position, the sketch pictures laid beside the output, the output library's
// entry on the calculated position with its pictures (the rest of the road is opening, reading,
// writing back, fingerprints and the save). Pictures and output write files, flushed to the disk:
// their real time carries the disk's waits.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_app.h"
#include "bench/bench_calculate.h"
#include "bench/bench_goals.h"
#include "bench/bench_position.h"
#include "host/last_data.h"
#include "platform/os/os_library.h"
#include "sketches/load_sketches.h"
#include "suite/tektra/calc_road.h"

// After the load document: Qt's headers define `slots`, a name the document uses.
#include <QGuiApplication>

namespace {

bench_position::Environment g_env;
std::string g_path;  // the calculated position
ModuleClient* g_module = nullptr;
std::string g_cold;        // the cold runs' copy of the shipped position
std::string g_calculated;  // a copy calculated once, with its output and pictures beside it

using Entry = void (*)(QVDOM_HDOC, int);
Entry g_calc = nullptr;
Entry g_output = nullptr;

// The shipped position copied to `path` afresh, its output and pictures removed.
void ShippedCopy(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::copy_file(g_env.shipped, path, fs::copy_options::overwrite_existing);
    std::error_code ec;
    const std::string stem = path.substr(0, path.size() - 4);
    for (const char* ending : {".rtf", "2D.emf", "3D.bmp"})
        fs::remove(stem + ending, ec);
}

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

void BM_UnchangedRoad(benchmark::State& state)
{
    for (auto _ : state) {
        const PositionRoad road = RunPositionRoad(*g_module, g_path);
        if (!road.opened || road.changed || !road.saved || !road.hasResult) {
            state.SkipWithError(road.changed ? "the unchanged road changed the position"
                                             : "the unchanged road did not come through");
            break;
        }
    }
}
BENCHMARK(BM_UnchangedRoad)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The module's part alone, from a document already opened and read.
void BM_DecideUnchanged(benchmark::State& state)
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
    if (!QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"))
        state.SkipWithError("the unchanged run lost the results");
    data.reset();
    QVDOM_CloseDoc(doc);
}
BENCHMARK(BM_DecideUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ColdRoad(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ShippedCopy(g_cold);
        state.ResumeTiming();
        const PositionRoad road = RunPositionRoad(*g_module, g_cold);
        if (!road.saved || !road.hasResult || !road.changed) {
            state.SkipWithError("the cold road did not calculate");
            break;
        }
    }
}
BENCHMARK(BM_ColdRoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColdCalculation(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ShippedCopy(g_cold);
        const QVDOM_HDOC doc = QVDOM_OpenDoc(g_cold.c_str());
        state.ResumeTiming();
        g_calc(doc, 0);
        state.PauseTiming();
        const bool ok = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result") != 0;
        QVDOM_CloseDoc(doc);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the calculation wrote no result");
            break;
        }
    }
}
BENCHMARK(BM_ColdCalculation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColdPictures(benchmark::State& state)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(g_calculated.c_str());
    auto data = std::make_unique<CLastData>();
    data->SetDocHandle(doc);
    data->ReadDocument(doc);
    const std::string output = g_calculated.substr(0, g_calculated.size() - 4) + ".rtf";
    for (auto _ : state) {
        data->LoadSketchColors();
        ExportLoadSketchPictures(*data, output, nullptr);
        if (data->m_steu.skizze3d && data->m_steu.skizze3d_datei.empty()) {
            state.SkipWithError("no 3D picture came out");
            break;
        }
    }
    data.reset();
    QVDOM_CloseDoc(doc);
}
BENCHMARK(BM_ColdPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColdOutput(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QVDOM_HDOC doc = QVDOM_OpenDoc(g_calculated.c_str());
        state.ResumeTiming();
        g_output(doc, 1);
        state.PauseTiming();
        QVDOM_CloseDoc(doc);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    bench_app::Prepare();
    // The 3D picture's texts need the application's fonts, as in `tektra calc`.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    g_env = bench_position::SetUp(QOR_SAMPLES_DIR, bench_position::CalculateInProcess);
    ModuleClient module("Peva.dll");
    if (!module.ok()) {
        std::fprintf(stderr, "%s\n", module.error().c_str());
        return 1;
    }
    g_module = &module;
    g_path = bench_position::FreshCopy(g_env);
    const PositionRoad cold = RunPositionRoad(module, g_path);
    if (!cold.saved || !cold.hasResult) {
        std::fprintf(stderr, "the position did not calculate: %s\n", cold.saveError.c_str());
        return 1;
    }
    std::filesystem::create_directories(g_env.base + "/cold");
    g_cold = g_env.base + "/cold/" + g_env.name;
    std::filesystem::create_directories(g_env.base + "/calculated");
    g_calculated = g_env.base + "/calculated/" + g_env.name;
    ShippedCopy(g_calculated);
    const QorLibraryHandle calcLibrary = QorLoadLibrary("PevaCalc.dll");
    const QorLibraryHandle outputLibrary = QorLoadLibrary("PevaOut.dll");
    g_calc = calcLibrary ? reinterpret_cast<Entry>(QorGetProcAddress(calcLibrary, "PEVA_Calc")) : nullptr;
    g_output = outputLibrary ? reinterpret_cast<Entry>(QorGetProcAddress(outputLibrary, "PEVA_Output")) : nullptr;
    if (!g_calc || !g_output || !RunPositionRoad(module, g_calculated).saved) {
        std::fprintf(stderr, "the calculation or output library is missing\n");
        return 1;
    }
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    const double base = reporter.Seconds("BM_OpenAndRead/real_time");
    bench_goals::Goal("calc-unchanged", reporter.Seconds("BM_UnchangedRoad/real_time"), base, 1.5,
                      "open+ReadDocument");
    bench_goals::Figure("calc-unchanged decision alone", reporter.Seconds("BM_DecideUnchanged/real_time"), base,
                        "open+ReadDocument");
    // The cold road per position, and its parts as shares of it.
    const double road = reporter.Seconds("BM_ColdRoad/real_time");
    const double calc = reporter.Seconds("BM_ColdCalculation/real_time");
    const double pictures = reporter.Seconds("BM_ColdPictures/real_time");
    const double output = reporter.Seconds("BM_ColdOutput/real_time");
    std::printf("figure calc-cold per position: %s ms (calculation %s ms, pictures %s ms, output %s ms)\n",
                bench_goals::Fixed(road * 1e3, 1).c_str(), bench_goals::Fixed(calc * 1e3, 2).c_str(),
                bench_goals::Fixed(pictures * 1e3, 1).c_str(), bench_goals::Fixed(output * 1e3, 1).c_str());
    bench_goals::Figure("calc-cold", road, base, "open+ReadDocument");
    bench_goals::Figure("calc-cold calculation", calc, road, "the cold road");
    bench_goals::Figure("calc-cold pictures", pictures, road, "the cold road");
    bench_goals::Figure("calc-cold output", output, road, "the cold road");
    benchmark::Shutdown();
    if (outputLibrary)
        QorFreeLibrary(outputLibrary);
    if (calcLibrary)
        QorFreeLibrary(calcLibrary);
    bench_position::TearDown(g_env);
    return 0;
}
