#pragma once
// What every benchmark program prints after its table: one line per goal with the measured ratio
// and whether the goal holds, e.g. "goal prepared-eval <=1.5x muparser: 1.23x holds".
//
// Each benchmark runs several times (--benchmark_repetitions, default 5 here), the repetitions of all
// benchmarks interleaved; the figures are the medians of the repetitions' real time per iteration,
// so a run next to a busy build is less likely to be carried by one unlucky repetition.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_goals {

// Numbers with a point whatever the process locale.
inline std::string Fixed(double value, int decimals)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

// A run's real time per iteration in seconds, whatever unit it is reported in.
inline double SecondsPerIteration(const benchmark::BenchmarkReporter::Run& r)
{
    double scale = 1.0;
    switch (r.time_unit) {
    case benchmark::kNanosecond: scale = 1e-9; break;
    case benchmark::kMicrosecond: scale = 1e-6; break;
    case benchmark::kMillisecond: scale = 1e-3; break;
    default: break;
    }
    return r.GetAdjustedRealTime() * scale;
}

// Runs a program (argv ends with nullptr) and answers what it wrote to its standard output; empty
// when it could not be started or did not end with status 0.
inline std::string RunCapturingStdout(const char* path, char* const argv[])
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (rc == 0) {
        char buffer[4096];
        for (ssize_t got; (got = ::read(out[0], buffer, sizeof(buffer))) != 0;) {
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(out[0]);
    int status = 0;
    if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return text;
}

// Prints as usual and keeps the median real time of each benchmark, in seconds per iteration.
class Reporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, as the library's own main decides.
    Reporter() : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const double seconds = SecondsPerIteration(r);
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_median[r.run_name.str()] = seconds;
            else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                m_median[r.run_name.str()] = seconds;
        }
    }

    // The median seconds per iteration of a benchmark by its name ("BM_X/1000"); 0 when it did not run.
    double Seconds(const std::string& name) const
    {
        const auto it = m_median.find(name);
        return it == m_median.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_median;
};

// "goal <name> <=<limit>x <baseline>: <ratio>x holds" (or "misses"); a goal whose benchmarks did not
// run (filtered out, or failed) says so. Answers whether the goal holds.
inline bool Goal(const char* name, double mine, double base, double limit, const char* baseline)
{
    if (mine <= 0 || base <= 0) {
        std::printf("goal %s <=%sx %s: not measured\n", name, Fixed(limit, 2).c_str(), baseline);
        return false;
    }
    const double ratio = mine / base;
    const bool holds = ratio <= limit;
    std::printf("goal %s <=%sx %s: %sx %s\n", name, Fixed(limit, 2).c_str(), baseline, Fixed(ratio, 2).c_str(),
                holds ? "holds" : "misses");
    return holds;
}

// A measured ratio without a goal: "figure <name> / <baseline>: <ratio>x".
inline void Figure(const char* name, double mine, double base, const char* baseline)
{
    if (mine <= 0 || base <= 0) {
        std::printf("figure %s / %s: not measured\n", name, baseline);
        return;
    }
    std::printf("figure %s / %s: %sx (no goal)\n", name, baseline, Fixed(mine / base, 2).c_str());
}

// Runs the registered benchmarks with the reporter, five repetitions unless the command line says
// otherwise, and only the aggregates of repeated runs in the table. The repetitions of all
// benchmarks run interleaved in random order (unless the command line says otherwise), so that a
// neighbour's build falls on a goal's side and its baseline alike.
inline void Run(int* argc, char** argv, Reporter* reporter)
{
    std::vector<char*> args(argv, argv + *argc);
    std::string reps = "--benchmark_repetitions=5", only = "--benchmark_report_aggregates_only=true";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool hasReps = false, hasInterleave = false;
    for (int i = 1; i < *argc; ++i) {
        hasReps = hasReps || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
        hasInterleave = hasInterleave || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    }
    if (!hasReps) {
        args.push_back(reps.data());
        args.push_back(only.data());
    }
    if (!hasInterleave)
        args.push_back(interleave.data());
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks(reporter);
    std::printf("\n");
}

}  // namespace bench_goals
