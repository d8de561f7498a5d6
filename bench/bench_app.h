#pragma once
// What a benchmark sets before it makes its application: the offscreen platform unless another is
// asked for, and, where it shows numbers as the user writes them, the user's locale.
#include <clocale>
#include <cstdlib>

namespace bench_app {

inline void Prepare(bool usersLocale = true)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (usersLocale)
        std::setlocale(LC_ALL, "");
}

}  // namespace bench_app
