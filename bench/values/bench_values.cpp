// The evaluator against muparser on the same expressions and variables, and the cost of a
// variable table with many formulas as it grows.
//
// Goals: a prepared formula read after a change of its variables at most 1.5 times muparser's Eval
// of the same expressions; preparing and evaluating a typical input once faster than muparser's
// SetExpr and Eval; the variable tables linear up to 100,000 formulas (the time per formula at
// 100,000 at most 1.5 times that of ten tables or chains of 10,000 worked side by side, which use as
// much memory) in building, in a change that recomputes a chain, and in releasing. Each chain
// measurement runs in a fresh process of this program, so that both sides of a ratio start from
// the same heap.
#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include "bench/bench_goals.h"
#include "values/cdouble.h"
#include "values/qor_parser.h"

namespace {

// Typical engineering expressions: products and sums of factors, powers, roots, trigonometry.
// Every one uses a or c, the two variables that change before each read.
const char* const kExpressions[] = {
    "1,35*a*b*d",
    "1,35*a+1,5*b+0,9*c",
    "0,5*c*a^2",
    "sqrt(a^2+b^2)",
    "(a^2/sin(2*pi/b))-a/2",
    "d*cos(c)+b*sin(c)",
};
constexpr int kExpressionCount = sizeof(kExpressions) / sizeof(kExpressions[0]);
const double kA[2] = {7.3, 7.4};
const double kC[2] = {0.45, 0.55};
const char* kTypicalInput = "1,35*g+1,5*max(s;w)";

std::string RadiansSource() { return "0"; }

// ---- a prepared formula read after its variables changed ----------------------------------------

// Each iteration changes a and c in the table, as a document does, then reads every formula: each
// read runs the formula with the new values.
void BM_ReadAfterChange_Qor(benchmark::State& state)
{
    SetAngleUnitSource(RadiansSource);  // muparser computes in radians
    CQORParser p;
    p.SetVariable("a", "Länge", "m", kA[0]);
    p.SetVariable("b", "Breite", "m", 3.1);
    p.SetVariable("c", "Winkel", "", kC[0]);
    p.SetVariable("d", "Höhe", "m", 2.5);
    std::vector<CDouble> formulas;
    for (const char* text : kExpressions) {
        formulas.emplace_back(0.0, &p);
        formulas.back() = text;
        formulas.back().GetValue();
    }
    unsigned i = 0;
    double sum = 0;
    for (auto _ : state) {
        ++i;
        p.SetVariable("a", "Länge", "m", kA[i & 1]);
        p.SetVariable("c", "Winkel", "", kC[i & 1]);
        for (const CDouble& f : formulas)
            sum += f.GetValue();
    }
    benchmark::DoNotOptimize(sum);
    SetAngleUnitSource(nullptr);
}
BENCHMARK(BM_ReadAfterChange_Qor);

// The changes of BM_ReadAfterChange_Qor alone, so that the reads' share of it can be told.
void BM_ChangeOnly_Qor(benchmark::State& state)
{
    CQORParser p;
    p.SetVariable("a", "Länge", "m", kA[0]);
    p.SetVariable("c", "Winkel", "", kC[0]);
    p.SetVariable("d", "Höhe", "m", 2.5);
    // A read of a formula without variables ends the warnings of the changes, as the reads of
    // BM_ReadAfterChange_Qor do; it runs once and is remembered.
    CDouble constant(0.0, &p);
    constant = "2*3+d";
    unsigned i = 0;
    for (auto _ : state) {
        ++i;
        p.SetVariable("a", "Länge", "m", kA[i & 1]);
        p.SetVariable("c", "Winkel", "", kC[i & 1]);
        benchmark::DoNotOptimize(constant.GetValue());
    }
}
BENCHMARK(BM_ChangeOnly_Qor);

// muparser reads its variables through pointers on every evaluation: a change is a store.
void BM_ReadAfterChange_MuParser(benchmark::State& state)
{
    double a = kA[0], b = 3.1, c = kC[0], d = 2.5;
    std::vector<std::unique_ptr<mu::Parser>> parsers;
    for (const char* text : kExpressions) {
        auto p = std::make_unique<mu::Parser>();
        p->SetDecSep(',');
        p->SetArgSep(';');
        p->DefineConst("pi", 3.141592653589793);
        p->DefineVar("a", &a);
        p->DefineVar("b", &b);
        p->DefineVar("c", &c);
        p->DefineVar("d", &d);
        p->SetExpr(text);
        p->Eval();
        parsers.push_back(std::move(p));
    }
    unsigned i = 0;
    double sum = 0;
    for (auto _ : state) {
        ++i;
        a = kA[i & 1];
        c = kC[i & 1];
        benchmark::ClobberMemory();
        for (const auto& p : parsers)
            sum += p->Eval();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadAfterChange_MuParser);

// ---- a typical input, prepared and evaluated once -----------------------------------------------

void BM_PrepareOnce_Qor(benchmark::State& state)
{
    CQORParser p;
    p.SetVariable("g", "Eigengewicht", "kN/m2", 1.2);
    p.SetVariable("s", "Schnee", "kN/m2", 0.85);
    p.SetVariable("w", "Wind", "kN/m2", 0.65);
    const std::string text = kTypicalInput;
    double r = 0;
    for (auto _ : state) {
        p.Evaluate(text, &r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PrepareOnce_Qor);

void BM_PrepareOnce_MuParser(benchmark::State& state)
{
    double g = 1.2, s = 0.85, w = 0.65;
    mu::Parser p;
    p.SetDecSep(',');
    p.SetArgSep(';');
    p.DefineVar("g", &g);
    p.DefineVar("s", &s);
    p.DefineVar("w", &w);
    const std::string text = kTypicalInput;
    for (auto _ : state) {
        p.SetExpr(text);
        benchmark::DoNotOptimize(p.Eval());
    }
}
BENCHMARK(BM_PrepareOnce_MuParser);

// ---- variable tables with N formulas that refer to earlier variables ----------------------------
// Times are per formula (the counter "per_formula"), so a linear cost shows as a flat line. The
// sizes run from 1,000 to 100,000; the goal compares the two largest.

constexpr int kSmall = 1000;
constexpr int kMiddle = 10000;
constexpr int kLarge = 100000;

std::string Name(int i) { return "v" + std::to_string(i); }
std::string FormulaOf(int i)
{
    return i == 0 ? std::string("1,5") : Name(i - 1) + "*1,001+" + Name(i / 2) + "/2";
}

void PerFormula(benchmark::State& state, int n)
{
    state.counters["per_formula"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Tables of n formulas each: each formula is evaluated and its result set as the next variable;
// then every formula is read once more. The tables are filled side by side, one formula of each in
// turn, so that all of them are in use at every step.
void FillTables(benchmark::State& state, int n, int count)
{
    std::vector<std::string> formulas;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        formulas.push_back(FormulaOf(i));
        names.push_back("Gruppe\\" + Name(i));
    }
    for (auto _ : state) {
        std::vector<CQORParser> tables(count);
        std::vector<std::vector<CDouble>> values(count);
        for (auto& v : values)
            v.reserve(n);
        for (int i = 0; i < n; ++i) {
            for (int t = 0; t < count; ++t) {
                values[t].emplace_back(0.0, &tables[t]);
                values[t].back() = formulas[i].c_str();
                tables[t].SetVariable(names[i], "Wert", "kN", values[t].back().GetValue());
            }
        }
        double sum = 0;
        for (const auto& v : values)
            for (const CDouble& d : v)
                sum += d.GetValue();
        benchmark::DoNotOptimize(sum);
    }
    PerFormula(state, n * count);
}

void BM_VariableTable_OneTable(benchmark::State& state) { FillTables(state, static_cast<int>(state.range(0)), 1); }

// The baseline of the one table's goal: ten tables of a tenth of the formulas, filled side by side.
// Both hold the same formulas and the same amount of memory, in use in the same way, so that what
// the comparison shows is the cost of the table's size, not the processor caches' (a table of
// 100,000 formulas does not fit in them, one of 10,000 does).
void BM_VariableTable_TenTables(benchmark::State& state)
{
    FillTables(state, static_cast<int>(state.range(0)) / 10, 10);
}

// Chains as variable definitions build them: every variable has a table of its own, chained to
// the table of the one above, and each formula is bound to the table above it. Several chains are
// built and worked side by side, one step of each in turn; each has names of its own, made the
// same way ("v7" in the first, "w7" in the second), so that a name is defined once, as in a single
// chain, and a formula's work does not depend on how many chains there are.
struct Chain
{
    int length;
    int count;
    std::vector<std::unique_ptr<CQORParser>> roots;
    // Step i of chain c at i * count + c.
    std::vector<std::unique_ptr<CQORParser>> tables;
    std::vector<CDouble> values;

    static std::string NameIn(int c, int i) { return "vwxyzabcdf"[c % 10] + std::to_string(i); }
    static std::string FormulaIn(int c, int i)
    {
        return i == 0 ? std::string("1,5") : NameIn(c, i - 1) + "*1,001+" + NameIn(c, i / 2) + "/2";
    }

    Chain(int n, int chains) : length(n), count(chains)
    {
        std::vector<CQORParser*> current;
        for (int c = 0; c < count; ++c) {
            roots.push_back(std::make_unique<CQORParser>());
            roots.back()->SetParent(&DefaultParser());
            current.push_back(roots.back().get());
        }
        tables.reserve(static_cast<size_t>(n) * count);
        values.reserve(static_cast<size_t>(n) * count);
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < count; ++c) {
                values.emplace_back(0.0, current[c]);
                values.back() = FormulaIn(c, i).c_str();
                tables.push_back(std::make_unique<CQORParser>());
                tables.back()->SetParent(current[c]);
                tables.back()->SetVariable(NameIn(c, i), "Wert", "kN", values.back().GetValue());
                current[c] = tables.back().get();
            }
        }
    }
    double Sum() const
    {
        double sum = 0;
        for (const CDouble& v : values)
            sum += v.GetValue();
        return sum;
    }
};

// range(0): the length of a chain, range(1): the number of chains side by side.
void BM_VariableTable_ChainBuild(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int chains = static_cast<int>(state.range(1));
    for (auto _ : state) {
        Chain chain(n, chains);
        benchmark::DoNotOptimize(chain.Sum());
        state.PauseTiming();  // releasing is measured on its own
        chain.tables.clear();
        state.ResumeTiming();
    }
    PerFormula(state, n * chains);
}

// The chains built once; each iteration evaluates them again as variable definitions do after an
// edit: every table emptied, then each formula read and its variable set.
void BM_VariableTable_ChainRecalc(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int chains = static_cast<int>(state.range(1));
    Chain chain(n, chains);
    for (auto _ : state) {
        for (auto& t : chain.tables)
            t->RemoveAllVariables();
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < chains; ++c) {
                const size_t k = static_cast<size_t>(i) * chains + c;
                chain.tables[k]->SetVariable(Chain::NameIn(c, i), "Wert", "kN", chain.values[k].GetValue());
            }
        benchmark::DoNotOptimize(chain.Sum());
    }
    PerFormula(state, n * chains);
}

// Releasing the chains: the formulas, then the tables first to last (as a vector of entries goes,
// so every table still has its whole chain below it when it goes).
void BM_VariableTable_ChainRelease(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int chains = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto chain = std::make_unique<Chain>(n, chains);
        state.ResumeTiming();
        chain.reset();
    }
    PerFormula(state, n * chains);
}

#define TABLE_SIZES Arg(kSmall)->Arg(kMiddle)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_VariableTable_OneTable)->TABLE_SIZES;
BENCHMARK(BM_VariableTable_TenTables)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the chains, each size in a process of its own ----------------------------------------------
// Where a chain's tables and formulas land depends on what the process freed before: after other
// benchmarks of this program the same chain ran up to 2.6 times as fast or as slow per formula, so
// the ratio of two sizes told the history of the heap, not the cost of the size. Every measurement
// of a chain therefore runs in a fresh process of this program, which has allocated nothing else;
// the sizes and the three chains take turns, so that a neighbour's load falls on all of them alike.
//
// The baseline of a chain of 100,000 is ten chains of 10,000 worked side by side, as for the one
// table: formulas of the same form, the same work per formula and the same memory (about 1 KB a
// formula, 100 MB in all), in use in the same way. A chain of 10,000 alone fits in the processor's
// last cache, one of 100,000 does not; compared with each other, the two swung between 0.9 and
// 2.5 times from run to run on a shared machine, and still between 1.4 and 1.9 times once the
// formulas took a quarter less memory: what that ratio showed was how much of the cache the
// neighbours left, not how the chain grows. The step from a chain of 10,000 alone is still
// printed, as a figure.

constexpr const char* kChainOption = "--chain-child=";
const char* const kChains[] = {"ChainBuild", "ChainRecalc", "ChainRelease"};
// Length and count of the chains of each measurement: "ChainBuild/100000", "ChainBuild/10000x10".
constexpr int kSideBySide = 10;
static_assert(kSideBySide <= 10, "Chain::NameIn has a first letter for ten chains");
struct ChainShape
{
    int length;
    int count;
};
constexpr ChainShape kChainShapes[] = {{kSmall, 1}, {kMiddle, 1}, {kLarge, 1}, {kLarge / kSideBySide, kSideBySide}};
std::string ShapeText(const ChainShape& shape)
{
    return std::to_string(shape.length) + (shape.count > 1 ? "x" + std::to_string(shape.count) : std::string());
}

// Records the real time per iteration of the one benchmark the child runs.
class SecondsOnly : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred)
                seconds = bench_goals::SecondsPerIteration(r);
    }
    double seconds = 0;
};

// The child: runs one chain at one size (for the library's usual minimum time) and prints its
// seconds per iteration.
int RunChainChild(const std::string& what)
{
    const auto slash = what.find('/');
    const std::string chain = what.substr(0, slash);
    const int n = slash == std::string::npos ? 0 : std::atoi(what.c_str() + slash + 1);
    const auto times = what.find('x', slash == std::string::npos ? what.size() : slash);
    const int count = times == std::string::npos ? 1 : std::atoi(what.c_str() + times + 1);
    void (*fn)(benchmark::State&) = chain == "ChainBuild"    ? BM_VariableTable_ChainBuild
                                    : chain == "ChainRecalc" ? BM_VariableTable_ChainRecalc
                                    : chain == "ChainRelease" ? BM_VariableTable_ChainRelease
                                                              : nullptr;
    if (!fn || n <= 0 || count <= 0) {
        std::fprintf(stderr, "unknown chain %s\n", what.c_str());
        return 2;
    }
    // The chains of the measurement built and released first, untimed: their memory is then the
    // process's, as it is for every round after the first, and no round pays the system's first
    // touch of each page (a cost that varies tenfold with the machine's load).
    {
        Chain warm(n, count);
        benchmark::DoNotOptimize(warm.Sum());
    }
    benchmark::RegisterBenchmark(("BM_VariableTable_" + chain).c_str(), fn)->Args({n, count})->UseRealTime();
    SecondsOnly reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.seconds <= 0)
        return 1;
    std::printf("%s\n", bench_goals::Fixed(reporter.seconds, 12).c_str());
    return 0;
}

// Runs a child for one chain and size; its seconds per iteration, 0 when it failed.
double ChainInChild(const std::string& what)
{
    const std::string option = kChainOption + what;
    char* argv[] = {const_cast<char*>("bench_values"), const_cast<char*>(option.c_str()), nullptr};
    const std::string out = bench_goals::RunCapturingStdout("/proc/self/exe", argv);
    double seconds = 0;
    std::from_chars(out.data(), out.data() + out.size(), seconds);
    return seconds;
}

// Every chain at every shape in fresh processes, `repetitions` times; the medians by the names
// "BM_VariableTable_ChainRecalc/100000/real_time" (ten chains: ".../10000x10/real_time"), in
// seconds for all the chains' formulas.
std::map<std::string, double> MeasureChains(int repetitions)
{
    std::vector<std::string> order;
    for (int r = 0; r < repetitions; ++r)
        for (const ChainShape& shape : kChainShapes)
            for (const char* chain : kChains)
                order.push_back(std::string(chain) + "/" + ShapeText(shape));
    std::shuffle(order.begin(), order.end(), std::mt19937(std::random_device{}()));
    std::map<std::string, std::vector<double>> runs;
    for (const std::string& what : order) {
        const double s = ChainInChild(what);
        if (s > 0)
            runs[what].push_back(s);
        else
            std::printf("chain %s failed in its process\n", what.c_str());
    }
    std::map<std::string, double> median;
    std::printf("chains, each size in fresh processes (%d each, median):\n", repetitions);
    for (const char* chain : kChains)
        for (const ChainShape& shape : kChainShapes) {
            const std::string what = std::string(chain) + "/" + ShapeText(shape);
            auto& v = runs[what];
            if (v.empty())
                continue;
            std::sort(v.begin(), v.end());
            const double m = v[v.size() / 2];
            median["BM_VariableTable_" + what + "/real_time"] = m;
            const double formulas = static_cast<double>(shape.length) * shape.count;
            std::printf("BM_VariableTable_%-22s %10s ms %10s ns per formula (%zu runs)\n", what.c_str(),
                        bench_goals::Fixed(m * 1e3, 3).c_str(), bench_goals::Fixed(m * 1e9 / formulas, 1).c_str(),
                        v.size());
        }
    std::printf("\n");
    return median;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Freed memory stays in the process between iterations. Otherwise the C library hands the
    // memory of a large table back to the system after each round and the next round pays a page
    // fault per page again: a cost that is linear in memory, but that only the large tables pay,
    // and one that varies tenfold with the machine's load.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    if (argc == 2 && std::string(argv[1]).rfind(kChainOption, 0) == 0) {
        // Only the chain asked for: the others of this program are registered too.
        std::string filter = "--benchmark_filter=^BM_VariableTable_Chain";
        char* args[] = {argv[0], filter.data(), nullptr};
        int n = 2;
        benchmark::Initialize(&n, args);
        return RunChainChild(argv[1] + std::strlen(kChainOption));
    }
    // The chains run unless a filter leaves them out; as many times as the others.
    bool chains = true;
    int repetitions = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark_filter=", 0) == 0)
            chains = arg.find("Chain") != std::string::npos;
        if (arg.rfind("--benchmark_repetitions=", 0) == 0)
            repetitions = std::max(1, std::atoi(arg.c_str() + std::strlen("--benchmark_repetitions=")));
    }
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    const std::map<std::string, double> chainSeconds = chains ? MeasureChains(repetitions) : std::map<std::string, double>{};
    const auto sec = [&](const char* name) {
        const auto it = chainSeconds.find(name);
        return it != chainSeconds.end() ? it->second : reporter.Seconds(name);
    };
    bench_goals::Goal("prepared-eval", sec("BM_ReadAfterChange_Qor"), sec("BM_ReadAfterChange_MuParser"), 1.5,
                      "muparser Eval (6 expressions read after a change)");
    // The share of the reads: the changes alone taken off (they include one remembered read).
    bench_goals::Figure("prepared-eval reads without the changes",
                        sec("BM_ReadAfterChange_Qor") - sec("BM_ChangeOnly_Qor"), sec("BM_ReadAfterChange_MuParser"),
                        "muparser Eval");
    bench_goals::Goal("prepare-once", sec("BM_PrepareOnce_Qor"), sec("BM_PrepareOnce_MuParser"), 1.0,
                      "muparser SetExpr+Eval");
    // Linear: the time per formula stays when the table grows tenfold from 10,000 to 100,000
    // formulas (a cost growing with n squared would take ten times as long, with n log n 1.25
    // times). The step from 1,000 is shown as a figure: 1,000 formulas fit in the processor's
    // caches, 100,000 do not, so there a lookup waits for memory whatever the algorithm.
    const auto at = [&](const std::string& base, int n) {
        return sec((base + "/" + std::to_string(n) + "/real_time").c_str()) / n;
    };
    // One table: against ten tables of 10,000 formulas side by side, which fill the caches as
    // much as it does; the step from one table of 10,000 is shown as a figure.
    bench_goals::Goal("vartable-OneTable-linear", at("BM_VariableTable_OneTable", kLarge),
                      at("BM_VariableTable_TenTables", kLarge), 1.5,
                      "time per formula in ten tables of 10000 side by side (one table of 100000)");
    bench_goals::Figure("vartable-OneTable per formula at 100000", at("BM_VariableTable_OneTable", kLarge),
                        at("BM_VariableTable_OneTable", kMiddle), "at 10000");
    // The chains: against ten chains of 10,000 side by side, for the same reason (see "the chains,
    // each size in a process of its own" above); the step from one chain of 10,000 as a figure.
    const auto sideBySide = [&](const std::string& base) {
        const std::string name = base + "/" + ShapeText({kLarge / kSideBySide, kSideBySide}) + "/real_time";
        return sec(name.c_str()) / kLarge;
    };
    for (const char* what : {"OneTable", "ChainBuild", "ChainRecalc", "ChainRelease"}) {
        const std::string base = std::string("BM_VariableTable_") + what;
        const std::string figure = std::string("vartable-") + what + " per formula at 100000";
        if (std::string(what) != "OneTable") {
            const std::string goal = std::string("vartable-") + what + "-linear";
            bench_goals::Goal(goal.c_str(), at(base, kLarge), sideBySide(base), 1.5,
                              "time per formula in ten chains of 10000 side by side (one chain of 100000)");
            bench_goals::Figure(figure.c_str(), at(base, kLarge), at(base, kMiddle), "at 10000");
        }
        bench_goals::Figure(figure.c_str(), at(base, kLarge), at(base, kSmall), "at 1000");
    }
    benchmark::Shutdown();
    return 0;
}
