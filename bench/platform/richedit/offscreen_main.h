#pragma once
// The start of a benchmark program over Qt: the process locale as Qt sets it, an offscreen
// application of the given kind, the runs, then the program's goals from their medians.
#include <clocale>
#include <cstdlib>
#include <functional>

#include "bench/bench_goals.h"

template <class Application>
int RunOffscreen(int argc, char** argv, const std::function<void(bench_goals::Reporter&)>& goals)
{
    std::setlocale(LC_ALL, "");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    Application app(qtArgc, qtArgv);
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    goals(reporter);
    return 0;
}
