// The label placer's cost as the labels of a sketch grow tenfold: placing 1,000 labels against
// placing 100 from the same generator, each iteration a fresh placer that places every label of
// the set and hands each answer to benchmark::DoNotOptimize. Goal: at most 20 times (a placement
// that tests each new label against every earlier one would take about 100 times, n log n 15).
//
// The labels spread along the line as the loads of a sketch do: a longer structure carries more
// loads, so the line grows with the count and a point of it is covered by a handful of labels.
// The figure without a goal piles every label onto one line of fixed length, where the rows grow
// with the count and so must the walk through them.
#include <clocale>
#include <random>
#include <vector>

#include "bench/bench_goals.h"
#include "sketches/label_placement.h"

namespace {

struct Label
{
    double from, to;
};

std::vector<Label> Labels(int n, double lineLength)
{
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> at(0, lineLength), length(0.5, 20);
    std::vector<Label> labels;
    for (int i = 0; i < n; ++i) {
        const double from = at(rng);
        labels.push_back({from, from + length(rng)});
    }
    return labels;
}

void Place(benchmark::State& state, double lineLength)
{
    const std::vector<Label> labels = Labels(static_cast<int>(state.range(0)), lineLength);
    for (auto _ : state) {
        C1Tetris placer;
        for (const Label& l : labels)
            benchmark::DoNotOptimize(placer.PlaceLabel(0, lineLength + 20, l.from, l.to, 0.5, 0.2));
    }
}

void BM_PlaceSpread(benchmark::State& state)
{
    Place(state, 2.0 * double(state.range(0)));
}

void BM_PlaceOneLine(benchmark::State& state)
{
    Place(state, 100);
}

BENCHMARK(BM_PlaceSpread)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceOneLine)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    const auto sec = [&](const char* name) { return reporter.Seconds(name); };
    bench_goals::Goal("place-1000-labels", sec("BM_PlaceSpread/1000"), sec("BM_PlaceSpread/100"), 20,
                      "placing 100 labels");
    bench_goals::Figure("place-1000-labels on one fixed line", sec("BM_PlaceOneLine/1000"),
                        sec("BM_PlaceOneLine/100"), "100 labels there");
    benchmark::Shutdown();
    return 0;
}
