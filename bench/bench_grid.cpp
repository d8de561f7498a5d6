// The grid's two costs that must not grow with its size, each against a baseline in the same run:
//
// - painting one viewport of a grid of 100,000 rows against the same viewport (same size, same
//   rows shown, same texts) of a grid of 100 rows;
// - a Tab walk over every cell of a grid of 10,000 cells against the same number of Tab presses
//   walking a grid of 1,000 cells ten times (the same steps, so a linear walk costs the same).
//
// The two sides of a goal are timed in alternating rounds (so a change of clock speed hits both) after
// a warm-up round; each side's figure is the median of its rounds. Prints one line per
// goal: "goal <name> ≤1.2x <baseline>: <ratio>x holds|fails".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "platform/gridkit/grid_ctrl.h"

namespace {

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Median seconds of `work` and of `baseline`, timed in alternating rounds.
std::pair<double, double> TimePair(int rounds, const std::function<void()>& work, const std::function<void()>& baseline)
{
    work();  // warm-up: the first paint builds the position sums and loads the fonts
    baseline();
    std::vector<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(Seconds(work));
        b.push_back(Seconds(baseline));
    }
    return {Median(a), Median(b)};
}

void Fill(CGridCtrl& grid, int rows, int cols)
{
    grid.resize(640, 420);
    grid.SetRowCount(rows);
    grid.SetColumnCount(cols);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.SetItemText(r, c, std::to_string(r * 7 % 1000) + "," + std::to_string(c * 3 + 1));
    grid.show();
    QApplication::processEvents();
}

std::function<void()> PaintViewport(CGridCtrl& grid, QImage& image)
{
    return [&grid, &image] {
        for (int i = 0; i < 20; ++i)
            grid.viewport()->render(&image);
    };
}

std::function<void()> TabWalk(CGridCtrl& grid, int steps)
{
    return [&grid, steps] {
        grid.SetFocusCell(1, 1);
        for (int i = 0; i < steps; ++i)
            grid.HandleKey(Qt::Key_Tab, Qt::NoModifier);
    };
}

void Goal(const char* name, const char* baseline, double ratio)
{
    std::printf("goal %s ≤1.2x %s: %.2fx %s\n", name, baseline, ratio, ratio <= 1.2 ? "holds" : "fails");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    CGridCtrl big, small;
    Fill(big, 100000, 6);
    Fill(small, 100, 6);
    QImage image(big.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto [bigPaint, smallPaint] = TimePair(41, PaintViewport(big, image), PaintViewport(small, image));
    Goal("paint-viewport-100000-rows", "same viewport of 100 rows", bigPaint / smallPaint);

    // 10,000 non-fixed cells (2,500 rows x 4 columns) walked once; 1,000 (250 x 4) walked ten times.
    CGridCtrl walkBig, walkSmall;
    Fill(walkBig, 2501, 5);
    Fill(walkSmall, 251, 5);
    const auto [bigWalk, smallWalk] = TimePair(15, TabWalk(walkBig, 10000), TabWalk(walkSmall, 10000));
    Goal("tab-walk-10000-cells", "10000 steps over 1000 cells", bigWalk / smallWalk);
    std::printf("(paint %.3f ms per viewport; walk %.2f us per step)\n", bigPaint / 20 * 1e3, bigWalk / 10000 * 1e6);
    return 0;
}
