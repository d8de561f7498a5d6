#pragma once
// The start of a benchmark program over Qt: the process locale as Qt sets it, an offscreen
// application of the given kind, the runs, then the program's goals from their medians.
#include <functional>

#include "bench/bench_app.h"
#include "bench/bench_goals.h"

template <class Application>
int RunOffscreen(int argc, char** argv, const std::function<void(bench_goals::Reporter&)>& goals)
{
    bench_app::Prepare();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    Application app(qtArgc, qtArgv);
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    goals(reporter);
    return 0;
}
