// The script interpreter against a general-purpose interpreter, python3 (when the machine has one),
// on the same three loops, each in a function with local variables on both sides:
// - arithmetic: 10^6 turns of "s = s + i * 0.5";
// - string building: 10^5 turns appending the last digit of the turn to a text (within the step
//   budget of one entry);
// - array walk: an array of 10^5 numbers filled, then summed in a second loop.
// python3 runs as one process beside the benchmark for the whole run, so that its start costs
// nothing: each iteration sends it the name of a loop over a pipe and waits for the answer, timed by
// the benchmark's clock on both sides (the pipe's round trip is some microseconds of loops that
// take milliseconds). Both sides answer the same result, checked before the figures count.
// Both processes run on the one processor the benchmark started on: they take turns (each waits
// while the other runs its loop), so on one processor they meet the same neighbours; on two, a
// busy neighbour of only one of them (on a shared machine, the other thread of its core) would
// count as that side's slowness.
//
// Goal: each loop at most 1.5x python3. The old comparison with the formula evaluator's prepared
// form on the arithmetic loop is printed as a figure.
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_goals.h"
#include "platform/script/script_engine.h"
#include "values/cdouble.h"
#include "values/qor_parser.h"

extern char** environ;

namespace {

constexpr int kTurns = 1000000;
const double kExpected = 0.5 * kTurns * (kTurns + 1.0) / 2.0;
constexpr int kTextTurns = 100000;
constexpr int kArrayItems = 100000;

// The three loops in the script language, and their results.
const char* const kScript =
    "Function SumLoop(n)\n Dim s, i\n s = 0\n For i = 1 To n\n  s = s + i * 0.5\n Next\n SumLoop = s\nEnd Function\n"
    "Function TextLoop(n)\n Dim s, i\n s = \"\"\n For i = 1 To n\n  s = s & (i Mod 10)\n Next\n"
    " TextLoop = Len(s)\nEnd Function\n"
    "Function ArrayLoop(n)\n Dim a(), i, t\n ReDim a(n - 1)\n For i = 0 To n - 1\n  a(i) = i * 0.5\n Next\n"
    " t = 0\n For i = 0 To n - 1\n  t = t + a(i)\n Next\n ArrayLoop = t\nEnd Function\n";

// The same loops in python, and the loop that answers the benchmark's requests: one line with the
// loop's name in, one line with its result out.
const char* const kPython =
    "import sys\n"
    "def SumLoop(n):\n s = 0\n for i in range(1, n + 1):\n  s = s + i * 0.5\n return s\n"
    "def TextLoop(n):\n s = ''\n for i in range(1, n + 1):\n  s = s + str(i % 10)\n return len(s)\n"
    "def ArrayLoop(n):\n a = [0] * n\n for i in range(0, n):\n  a[i] = i * 0.5\n t = 0\n"
    " for i in range(0, n):\n  t = t + a[i]\n return t\n"
    "for line in sys.stdin:\n"
    " name, n = line.split()\n"
    " r = globals()[name](int(n))\n"
    " sys.stdout.write(repr(float(r)) + '\\n')\n"
    " sys.stdout.flush()\n";

const double kTextExpected = kTextTurns;
const double kArrayExpected = 0.5 * (kArrayItems - 1.0) * kArrayItems / 2.0;

// python3 as a process of its own, fed through pipes.
class Python
{
public:
    Python()
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-c"), const_cast<char*>(kPython), nullptr};
        const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        if (rc != 0) {
            m_pid = -1;
            close(in[1]);
            close(out[0]);
            return;
        }
        m_to = fdopen(in[1], "w");
        m_from = fdopen(out[0], "r");
    }
    ~Python()
    {
        if (m_to)
            std::fclose(m_to);  // python's loop ends at the end of its input
        if (m_from)
            std::fclose(m_from);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    // Runs one loop; false when python is missing or did not answer.
    bool Run(const char* name, int n, double* result)
    {
        if (!m_to || !m_from)
            return false;
        std::fprintf(m_to, "%s %d\n", name, n);
        std::fflush(m_to);
        char line[128];
        if (!std::fgets(line, sizeof line, m_from))
            return false;
        // python's repr writes a point; the benchmark's locale may want a comma.
        const char* end = line + std::strlen(line);
        while (end > line && (end[-1] == '\n' || end[-1] == '\r'))
            --end;
        return std::from_chars(line, end, *result).ptr == end;
    }

private:
    pid_t m_pid = -1;
    FILE* m_to = nullptr;
    FILE* m_from = nullptr;
};

Python* g_python = nullptr;

void ScriptLoop(benchmark::State& state, const char* name, int n, double expected)
{
    qvscript::ScriptEngine engine;
    if (!engine.AddCode(kScript)) {
        state.SkipWithError(engine.LastError().description.c_str());
        return;
    }
    const std::vector<qvscript::Value> args{qvscript::Value::Int(n)};
    double result = 0;
    for (auto _ : state) {
        qvscript::Value v;
        if (!engine.Run(name, args, &v)) {
            state.SkipWithError(engine.LastError().description.c_str());
            return;
        }
        result = qvscript::ToDouble(v);
    }
    if (result != expected)
        state.SkipWithError("wrong result");
}

void PythonLoop(benchmark::State& state, const char* name, int n, double expected)
{
    double result = 0;
    for (auto _ : state) {
        if (!g_python->Run(name, n, &result)) {
            state.SkipWithError("python3 did not answer");
            return;
        }
    }
    if (result != expected)
        state.SkipWithError("wrong result");
}

void BM_Arithmetic_Script(benchmark::State& state) { ScriptLoop(state, "SumLoop", kTurns, kExpected); }
void BM_Arithmetic_Python(benchmark::State& state) { PythonLoop(state, "SumLoop", kTurns, kExpected); }
void BM_Text_Script(benchmark::State& state) { ScriptLoop(state, "TextLoop", kTextTurns, kTextExpected); }
void BM_Text_Python(benchmark::State& state) { PythonLoop(state, "TextLoop", kTextTurns, kTextExpected); }
void BM_Array_Script(benchmark::State& state) { ScriptLoop(state, "ArrayLoop", kArrayItems, kArrayExpected); }
void BM_Array_Python(benchmark::State& state) { PythonLoop(state, "ArrayLoop", kArrayItems, kArrayExpected); }
BENCHMARK(BM_Arithmetic_Script)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Arithmetic_Python)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Text_Script)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Text_Python)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Array_Script)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Array_Python)->Unit(benchmark::kMillisecond)->UseRealTime();

// The arithmetic loop through the formula evaluator: a bound formula "s+i*0,5" whose variables are
// set before each read, as a document sets its variables, and whose value becomes the next s.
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
BENCHMARK(BM_Loop_Formula)->Unit(benchmark::kMillisecond)->UseRealTime();

// The arithmetic loop as top-level code, its variables global (a figure only).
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
BENCHMARK(BM_Loop_ScriptGlobal)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    signal(SIGPIPE, SIG_IGN);  // a python that went away is a failed run, not a killed benchmark
    // Before python starts, which inherits the processor.
    if (const int cpu = sched_getcpu(); cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0)
            std::printf("the benchmark could not keep to one processor: python3 may run on another\n");
    }
    Python python;
    g_python = &python;
    double probe = 0;
    if (!python.Run("SumLoop", 10, &probe))
        std::printf("python3 is not available: the goals against it are not measured\n");
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    const auto sec = [&](const char* name) { return reporter.Seconds(std::string(name) + "/real_time"); };
    bench_goals::Goal("script-arithmetic", sec("BM_Arithmetic_Script"), sec("BM_Arithmetic_Python"), 1.5,
                      "python3 (10^6 turns of s = s + i * 0.5)");
    bench_goals::Goal("script-text", sec("BM_Text_Script"), sec("BM_Text_Python"), 1.5,
                      "python3 (10^5 turns appending a digit)");
    bench_goals::Goal("script-array", sec("BM_Array_Script"), sec("BM_Array_Python"), 1.5,
                      "python3 (10^5 items filled, then summed)");
    bench_goals::Figure("script-loop", sec("BM_Arithmetic_Script"), sec("BM_Loop_Formula"), "prepared formula");
    bench_goals::Figure("script-loop with global variables", sec("BM_Loop_ScriptGlobal"), sec("BM_Loop_Formula"),
                        "prepared formula");
    return 0;
}
