// The script interpreter against the formula evaluator on the same numeric loop.
//
// Goal: a loop of 10^6 turns of "s = s + i * 0.5" in a script function at most 30 times the time
// of the same turns through the formula evaluator's prepared form: a bound formula "s+i*0,5" whose
// variables i and s are set before each read, as a document sets its variables, and whose value
// becomes the next s. Both answer the same sum, checked before the figures count.
#include <clocale>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench/bench_goals.h"
#include "platform/script/script_engine.h"
#include "values/cdouble.h"
#include "values/qor_parser.h"

namespace {

constexpr int kTurns = 1000000;
const double kExpected = 0.5 * kTurns * (kTurns + 1.0) / 2.0;

void BM_Loop_Script(benchmark::State& state)
{
    qvscript::ScriptEngine engine;
    if (!engine.AddCode("Function SumLoop(n)\n Dim s, i\n s = 0\n For i = 1 To n\n  s = s + i * 0.5\n Next\n"
                        " SumLoop = s\nEnd Function")) {
        state.SkipWithError(engine.LastError().description.c_str());
        return;
    }
    const std::vector<qvscript::Value> args{qvscript::Value::Int(kTurns)};
    double sum = 0;
    for (auto _ : state) {
        qvscript::Value v;
        if (!engine.Run("SumLoop", args, &v)) {
            state.SkipWithError(engine.LastError().description.c_str());
            return;
        }
        sum = qvscript::ToDouble(v);
    }
    if (sum != kExpected)
        state.SkipWithError("wrong sum");
}
BENCHMARK(BM_Loop_Script)->Unit(benchmark::kMillisecond);

// The same loop as top-level code, its variables global (a figure only).
void BM_Loop_ScriptGlobal(benchmark::State& state)
{
    qvscript::ScriptEngine engine;
    for (auto _ : state) {
        if (!engine.AddCode("s = 0\nFor i = 1 To 1000000\n s = s + i * 0.5\nNext")) {
            state.SkipWithError(engine.LastError().description.c_str());
            return;
        }
    }
    qvscript::Value v;
    engine.Eval("s", &v);
    if (qvscript::ToDouble(v) != kExpected)
        state.SkipWithError("wrong sum");
}
BENCHMARK(BM_Loop_ScriptGlobal)->Unit(benchmark::kMillisecond);

void BM_Loop_Formula(benchmark::State& state)
{
    CQORParser p;
    p.SetVariable("s", "", "", 0.0);
    p.SetVariable("i", "", "", 0.0);
    CDouble f(0.0, &p);
    f = "s+i*0,5";
    double sum = 0;
    for (auto _ : state) {
        double s = 0;
        for (int i = 1; i <= kTurns; ++i) {
            p.SetVariable("i", "", "", i);
            p.SetVariable("s", "", "", s);
            s = f.GetValue();
        }
        sum = s;
    }
    if (sum != kExpected)
        state.SkipWithError("wrong sum");
}
BENCHMARK(BM_Loop_Formula)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    const auto sec = [&](const char* name) { return reporter.Seconds(name); };
    bench_goals::Goal("script-loop", sec("BM_Loop_Script"), sec("BM_Loop_Formula"), 30.0,
                      "prepared formula (10^6 turns of s = s + i * 0.5)");
    bench_goals::Figure("script-loop with global variables", sec("BM_Loop_ScriptGlobal"), sec("BM_Loop_Formula"),
                        "prepared formula");
    return 0;
}
