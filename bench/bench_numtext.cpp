// FormatDouble against the C library's snprintf("%.2f"), the baseline it replaces.
#include <clocale>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "base/numtext.h"
#include "bench/bench_goals.h"

namespace {

const double kValues[] = {0.0, 1.25, -3.14159, 1234.5678, 0.001, 98765.4321, -0.5, 12.0};

void BM_FormatDouble(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state) {
        std::string s = FormatDouble(kValues[i++ & 7], 2);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FormatDouble);

void BM_SnprintfBaseline(benchmark::State& state)
{
    size_t i = 0;
    char buf[64];
    for (auto _ : state) {
        const int n = std::snprintf(buf, sizeof buf, "%.2f", kValues[i++ & 7]);
        std::string s(buf, static_cast<size_t>(n));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SnprintfBaseline);

void BM_StringToDouble(benchmark::State& state)
{
    const std::string text = "1234,5678";
    for (auto _ : state)
        benchmark::DoNotOptimize(StringToDouble(text));
}
BENCHMARK(BM_StringToDouble);

void BM_StrtodBaseline(benchmark::State& state)
{
    const std::string text = "1234.5678";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
}
BENCHMARK(BM_StrtodBaseline);

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    bench_goals::Figure("FormatDouble", reporter.Seconds("BM_FormatDouble"), reporter.Seconds("BM_SnprintfBaseline"),
                        "snprintf(\"%.2f\")");
    bench_goals::Figure("StringToDouble", reporter.Seconds("BM_StringToDouble"), reporter.Seconds("BM_StrtodBaseline"),
                        "strtod");
    benchmark::Shutdown();
    return 0;
}
