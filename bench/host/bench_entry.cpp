// One interfaceFunc round trip (call document built, checked, dispatched) against building the
// call document alone: what the entry itself adds to every host call.
#include <clocale>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_goals.h"
#include "host/call_document.h"
#include "platform/os/os_folders.h"
#include "platform/os/os_handles.h"
#include "suite/tektra/module_client.h"

namespace {

ModuleClient* g_module = nullptr;
int g_window = 0;

void BM_BuildCallDocument(benchmark::State& state)
{
    const QorScopedHandle wnd(&g_window, "CWnd*");
    for (auto _ : state) {
        CallDocumentWriter writer("SetData");
        writer.AddParam("CWnd*", static_cast<int>(wnd.id()));
        writer.AddParam("int", 1);
        benchmark::DoNotOptimize(writer.doc());
    }
}
BENCHMARK(BM_BuildCallDocument);

void BM_InterfaceFuncRoundTrip(benchmark::State& state)
{
    const QorScopedHandle wnd(&g_window, "CWnd*");
    for (auto _ : state) {
        CallDocumentWriter writer("SetData");
        writer.AddParam("CWnd*", static_cast<int>(wnd.id()));
        writer.AddParam("int", 1);
        benchmark::DoNotOptimize(g_module->Call(writer.doc()));
    }
}
BENCHMARK(BM_InterfaceFuncRoundTrip);

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // The benchmark lives in build/bench; the suite folder is its sibling.
    if (!std::getenv("QOR_BASE_DIR"))
        setenv("QOR_BASE_DIR", (QorExeDir() + "/../suite").c_str(), 1);
    ModuleClient module("Peva.dll");
    if (!module.ok()) {
        std::fprintf(stderr, "%s\n", module.error().c_str());
        return 1;
    }
    g_module = &module;
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    bench_goals::Figure("interfaceFunc round trip", reporter.Seconds("BM_InterfaceFuncRoundTrip"),
                        reporter.Seconds("BM_BuildCallDocument"), "building the call document");
    benchmark::Shutdown();
    return 0;
}
