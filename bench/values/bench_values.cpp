// The evaluator against muparser on the same expressions and variables, and the cost of a
// variable table with many formulas as it grows.
//
// Goals: a prepared formula at most 1.5 times muparser's time; preparing and evaluating a typical
// input once faster than muparser; the variable tables growing about linearly.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include "values/cdouble.h"
#include "values/qor_parser.h"

namespace {

const char* kPrepared = "(a^2/sin(2*pi/b))-a/2";
const char* kTypicalInput = "1,35*g+1,5*max(s;w)";

// ---- an already prepared formula ------------------------------------------------------------------

void BM_Prepared_Qor(benchmark::State& state)
{
    CQORParser p;
    p.SetVariable("a", "", "", 7.3);
    p.SetVariable("b", "", "", 3.1);
    CDouble f(0.0, &p);
    f = kPrepared;
    f.GetValue();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.GetValue());
}
BENCHMARK(BM_Prepared_Qor);

void BM_Prepared_MuParser(benchmark::State& state)
{
    double a = 7.3, b = 3.1;
    mu::Parser p;
    p.DefineConst("pi", 3.141592653589793);
    p.DefineVar("a", &a);
    p.DefineVar("b", &b);
    p.SetExpr(kPrepared);
    p.Eval();
    for (auto _ : state)
        benchmark::DoNotOptimize(p.Eval());
}
BENCHMARK(BM_Prepared_MuParser);

// The same formula while its variables change between reads: each read binds the formula to the
// new values and runs it. muparser reads its variables through pointers on every evaluation.
void BM_PreparedNewValues_Qor(benchmark::State& state)
{
    CQORParser p1, p2;
    p1.SetVariable("a", "", "", 7.3);
    p1.SetVariable("b", "", "", 3.1);
    p2.SetVariable("a", "", "", 7.4);
    p2.SetVariable("b", "", "", 3.2);
    CQORParser* tables[2] = {&p1, &p2};
    CDouble f(0.0, &p1);
    f = kPrepared;
    f.GetValue();
    unsigned i = 0;
    for (auto _ : state) {
        f.SetParser(tables[++i & 1]);
        benchmark::DoNotOptimize(f.GetValue());
    }
}
BENCHMARK(BM_PreparedNewValues_Qor);

void BM_PreparedNewValues_MuParser(benchmark::State& state)
{
    double a = 7.3, b = 3.1;
    mu::Parser p;
    p.DefineConst("pi", 3.141592653589793);
    p.DefineVar("a", &a);
    p.DefineVar("b", &b);
    p.SetExpr(kPrepared);
    p.Eval();
    unsigned i = 0;
    for (auto _ : state) {
        ++i;
        a = (i & 1) ? 7.4 : 7.3;
        b = (i & 1) ? 3.2 : 3.1;
        benchmark::DoNotOptimize(p.Eval());
    }
}
BENCHMARK(BM_PreparedNewValues_MuParser);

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

std::string Name(int i) { return "v" + std::to_string(i); }
std::string FormulaOf(int i)
{
    return i == 0 ? std::string("1,5") : Name(i - 1) + "*1,001+" + Name(i / 2) + "/2";
}

// One table: each formula is evaluated and its result set as the next variable; then every
// formula is read once more.
void BM_VariableTable_OneTable(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> formulas;
    for (int i = 0; i < n; ++i)
        formulas.push_back(FormulaOf(i));
    for (auto _ : state) {
        CQORParser table;
        std::vector<CDouble> values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) {
            values.emplace_back(0.0, &table);
            values.back() = formulas[i].c_str();
            table.SetVariable("Gruppe\\" + Name(i), "Wert", "kN", values.back().GetValue());
        }
        double sum = 0;
        for (const CDouble& v : values)
            sum += v.GetValue();
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_VariableTable_OneTable)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

// As variable definitions evaluate: every variable has a table of its own, chained to the table
// of the one above, and each formula is bound to the table above it.
void BM_VariableTable_Chain(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> formulas;
    for (int i = 0; i < n; ++i)
        formulas.push_back(FormulaOf(i));
    for (auto _ : state) {
        CQORParser root;
        root.SetParent(&DefaultParser());
        std::vector<std::unique_ptr<CQORParser>> tables;
        std::vector<CDouble> values;
        tables.reserve(n);
        values.reserve(n);
        CQORParser* current = &root;
        for (int i = 0; i < n; ++i) {
            values.emplace_back(0.0, current);
            values.back() = formulas[i].c_str();
            tables.push_back(std::make_unique<CQORParser>());
            tables.back()->SetParent(current);
            tables.back()->SetVariable(Name(i), "Wert", "kN", values.back().GetValue());
            current = tables.back().get();
        }
        double sum = 0;
        for (const CDouble& v : values)
            sum += v.GetValue();
        benchmark::DoNotOptimize(sum);
        // Tear down from the end, as the owner does, so no table outlives its parent.
        while (!tables.empty())
            tables.pop_back();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_VariableTable_Chain)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

// The chain of the previous benchmark built once; each iteration evaluates it again as variable
// definitions do after an edit: every table emptied, then each formula read and its variable set.
void BM_VariableTable_ChainRecalc(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CQORParser root;
    std::vector<std::unique_ptr<CQORParser>> tables;
    std::vector<CDouble> values;
    CQORParser* current = &root;
    for (int i = 0; i < n; ++i) {
        values.emplace_back(0.0, current);
        values.back() = FormulaOf(i).c_str();
        tables.push_back(std::make_unique<CQORParser>());
        tables.back()->SetParent(current);
        current = tables.back().get();
    }
    for (auto _ : state) {
        for (auto& t : tables)
            t->RemoveAllVariables();
        for (int i = 0; i < n; ++i)
            tables[i]->SetVariable(Name(i), "Wert", "kN", values[i].GetValue());
        double sum = 0;
        for (const CDouble& v : values)
            sum += v.GetValue();
        benchmark::DoNotOptimize(sum);
    }
    while (!tables.empty())
        tables.pop_back();
    state.SetComplexityN(n);
}
BENCHMARK(BM_VariableTable_ChainRecalc)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
