// The geometry operations the sketches use most, each against a plain inline implementation of the
// same formula on the same input in the same run: line crossings, point in polygon, polygon area
// and plane cuts. Goal for each: at most 1.2 times the time of its baseline.
//
// Every baseline does the work of the library's operation (the same tolerance tests, the same
// branches, the same finite checks), works on the same data, and hands every result to
// benchmark::DoNotOptimize, as the library side does. Each benchmark runs both passes in every
// iteration, in alternating order, and times each with the thread's CPU clock: the two see the same
// machine (shared with other builds while the benchmarks run), and the ratio is of their sums.
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/numtext.h"
#include "geometry/gx_flaeche.h"

namespace {

constexpr int kCount = 1024;
constexpr double kTol = gx::kTol;

struct Inputs
{
    std::vector<CGXGerade> linesA, linesB;  // pairs, most of them crossing
    std::vector<CGXGerade> cutLines;        // against the plane
    CGXEbene plane;
    CGXVieleck outline;                     // a gable wall with a door and window notches
    std::vector<double> queryU, queryV;     // points in and around it
    std::vector<std::vector<double>> rings; // outlines for the area, uv pairs
    std::vector<CGXVieleck> areas;
};

const Inputs& TheInputs()
{
    static const Inputs in = [] {
        Inputs r;
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> u(-10, 10);
        auto punkt = [&] { return CGXPunkt(u(rng), u(rng), u(rng)); };
        for (int i = 0; i < kCount; ++i) {
            const CGXPunkt x = punkt();
            const CGXVektor d1(punkt()), d2(i % 16 == 0 ? d1 * 2.0 : CGXVektor(punkt()));  // some parallel pairs
            r.linesA.push_back(CGXGerade::CGXGeradeStartDir(x - d1 * 0.3, d1));
            r.linesB.push_back(CGXGerade::CGXGeradeStartDir(x - d2 * 0.7, d2));
            r.cutLines.push_back(CGXGerade::CGXGeradeStartDir(punkt(), i % 16 == 0 ? CGXPunkt(1, 1, 0) : punkt()));
        }
        r.plane = CGXEbene::CGXEbeneOriginAxes(CGXPunkt(1, 2, 3), CGXPunkt(4, 0, 1), CGXPunkt(0, 3, 4));
        // A closed outline of 11 distinct vertices: a house front with notches.
        const double hu[] = {0, 1.2, 1.2, 2.2, 2.2, 6, 6, 3, 0, 0, 0.5};
        const double hv[] = {0, 0, 2, 2, 0, 0, 4, 6, 4, 1, 0.5};
        r.outline = CGXVieleck::CGXVieleckFromUV(GXEbeneXY(), hu, hv, 11);
        std::uniform_real_distribution<double> qu(-1, 7), qv(-1, 7);
        for (int i = 0; i < kCount; ++i) {
            r.queryU.push_back(qu(rng));
            r.queryV.push_back(qv(rng));
        }
        for (int i = 0; i < kCount / 8; ++i) {
            std::vector<double> ring;
            const int n = 4 + i % 12;
            std::vector<double> rs, ps;
            for (int k = 0; k < n; ++k) {
                const double a = 6.283185307179586 * k / n;
                const double rad = 2 + std::uniform_real_distribution<double>(0, 1)(rng);
                ring.push_back(rad * std::cos(a));
                ring.push_back(rad * std::sin(a));
                rs.push_back(ring[ring.size() - 2]);
                ps.push_back(ring.back());
            }
            r.areas.push_back(CGXVieleck::CGXVieleckFromUV(GXEbeneXY(), rs.data(), ps.data(), n));
            r.rings.push_back(r.areas.back().GetUV());  // the same vertices, as validated
        }
        return r;
    }();
    return in;
}

struct RawLine
{
    double sx, sy, sz, dx, dy, dz;
};

inline bool RawZero(double x, double y, double z) { return !(std::sqrt(x * x + y * y + z * z) > kTol); }

inline bool RawParam(const RawLine& p, const RawLine& q, double& t)
{
    if (RawZero(p.dx, p.dy, p.dz) || RawZero(q.dx, q.dy, q.dz))
        return false;
    const double a[3] = {p.dx, p.dy, p.dz}, b[3] = {q.dx, q.dy, q.dz};
    const double s[3] = {p.sx - q.sx, p.sy - q.sy, p.sz - q.sz};
    constexpr int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int k = 0; k < 3; ++k)
        if (std::fabs(b[k]) > kTol)
            for (int m : others[k]) {
                const double d = a[k] / b[k] * b[m] - a[m];
                if (std::fabs(d) > kTol)
                    return t = (s[m] - s[k] / b[k] * b[m]) / d, std::isfinite(t);
            }
    return false;
}

// w = t·d within the tolerance, t taken from the first coordinate of d that is not tiny.
inline bool RawParallel(double dx, double dy, double dz, double wx, double wy, double wz)
{
    if (RawZero(dx, dy, dz))
        return false;
    double t;
    if (std::fabs(dx) > kTol)
        t = wx / dx;
    else if (std::fabs(dy) > kTol)
        t = wy / dy;
    else if (std::fabs(dz) >= std::fabs(dx) && std::fabs(dz) >= std::fabs(dy))
        t = wz / dz;
    else
        t = std::fabs(dx) >= std::fabs(dy) ? wx / dx : wy / dy;
    return std::fabs(t * dx - wx) <= kTol && std::fabs(t * dy - wy) <= kTol && std::fabs(t * dz - wz) <= kTol;
}

// The same test on the same vertices: first the point on any edge (the segment test with its
// parameter tolerance), then the winding number in quarter turns.
inline int RawInside(const std::vector<double>& uv, double u, double v)
{
    const int n = static_cast<int>(uv.size() / 2);
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        const double dx = uv[2 * j] - uv[2 * i], dy = uv[2 * j + 1] - uv[2 * i + 1];
        const double wx = u - uv[2 * i], wy = v - uv[2 * i + 1];
        if (RawZero(dx, dy, 0))
            continue;
        double t;
        if (std::fabs(dx) > kTol)
            t = wx / dx;
        else if (std::fabs(dy) > kTol)
            t = wy / dy;
        else if (0 >= std::fabs(dx) && 0 >= std::fabs(dy))
            t = 0;
        else
            t = std::fabs(dx) >= std::fabs(dy) ? wx / dx : wy / dy;
        if (std::fabs(t * dx - wx) <= kTol && std::fabs(t * dy - wy) <= kTol && t >= gx::kSegmentMin &&
            t <= gx::kSegmentMax)
            return 1;
    }
    auto quadrant = [u, v](double x, double y) {
        if (v >= y)
            return u >= x ? 0 : 1;
        return u < x ? 2 : 3;
    };
    double px = uv[2 * (n - 1)], py = uv[2 * (n - 1) + 1];
    int qp = quadrant(px, py), w = 0;
    for (int i = 0; i < n; ++i) {
        const double cx = uv[2 * i], cy = uv[2 * i + 1];
        const int qc = quadrant(cx, cy);
        switch ((qc - qp + 4) % 4) {
        case 1:
            ++w;
            break;
        case 3:
            --w;
            break;
        case 2: {
            if (!(std::fabs(cy - py) > kTol))
                return 0;
            const double xs = (cx - px) * (v - py) / (cy - py) + px;
            if (u == xs)
                return 1;
            w += (u > xs) == (cy > py) ? -2 : 2;
            break;
        }
        default:
            break;
        }
        px = cx, py = cy, qp = qc;
    }
    return w != 0 && w % 4 == 0;
}

inline double RawDet3(double ax, double ay, double az, double bx, double by, double bz, double cx, double cy, double cz)
{
    return ax * by * cz - ax * cy * bz + bx * cy * az - bx * ay * cz + cx * ay * bz - cx * by * az;
}

// ---- the paired runs ---------------------------------------------------------------------------------

double ThreadSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs the library pass and the baseline pass in every iteration; the iteration time is the
// library's, the counters hold the baseline's time per pass and the ratio of the two sums.
template <typename Library, typename Baseline>
void Paired(benchmark::State& state, Library library, Baseline baseline)
{
    double lib = 0, base = 0;
    bool libraryFirst = true;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        libraryFirst ? library() : baseline();
        const double t1 = ThreadSeconds();
        libraryFirst ? baseline() : library();
        const double t2 = ThreadSeconds();
        const double tl = libraryFirst ? t1 - t0 : t2 - t1, tb = libraryFirst ? t2 - t1 : t1 - t0;
        lib += tl;
        base += tb;
        state.SetIterationTime(tl);
        libraryFirst = !libraryFirst;
    }
    state.counters["baseline_us"] = base / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio"] = base > 0 ? lib / base : 0;
}

void BM_LineCrossing(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<RawLine> a, b;
    for (int i = 0; i < kCount; ++i) {
        const CGXGerade& p = in.linesA[i];
        const CGXGerade& q = in.linesB[i];
        a.push_back({p.start.x, p.start.y, p.start.z, p.direction.x, p.direction.y, p.direction.z});
        b.push_back({q.start.x, q.start.y, q.start.z, q.direction.x, q.direction.y, q.direction.z});
    }
    Paired(
        state,
        [&] {
            for (int i = 0; i < kCount; ++i) {
                CGXPunkt p;
                benchmark::DoNotOptimize(in.linesA[i].IntersectExact(in.linesB[i], p));
                benchmark::DoNotOptimize(p);
            }
        },
        [&] {
            for (int i = 0; i < kCount; ++i) {
                double x = 0, y = 0, z = 0, t;
                int found = 0;
                if (RawParam(a[i], b[i], t)) {
                    const double px = a[i].sx + t * a[i].dx, py = a[i].sy + t * a[i].dy, pz = a[i].sz + t * a[i].dz;
                    if (RawParallel(b[i].dx, b[i].dy, b[i].dz, px - b[i].sx, py - b[i].sy, pz - b[i].sz))
                        x = px, y = py, z = pz, found = 1;
                }
                benchmark::DoNotOptimize(found);
                benchmark::DoNotOptimize(x);
                benchmark::DoNotOptimize(y);
                benchmark::DoNotOptimize(z);
            }
        });
}
BENCHMARK(BM_LineCrossing)->UseManualTime();

void BM_PointInPolygon(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    const CGXVieleck& v = in.outline;
    const std::vector<double> uv = v.GetUV();
    Paired(
        state,
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(v.IsInside2D(in.queryU[i], in.queryV[i]));
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(RawInside(uv, in.queryU[i], in.queryV[i]));
        });
}
BENCHMARK(BM_PointInPolygon)->UseManualTime();

void BM_PolygonArea(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    Paired(
        state,
        [&] {
            for (const CGXVieleck& v : in.areas)
                benchmark::DoNotOptimize(v.SignedArea());
        },
        [&] {
            for (const std::vector<double>& uv : in.rings) {
                const int n = static_cast<int>(uv.size() / 2);
                double s = 0;
                for (int i = 0; i < n; ++i) {
                    const int j = i + 1 < n ? i + 1 : 0;
                    s += uv[2 * i] * uv[2 * j + 1] - uv[2 * j] * uv[2 * i + 1];
                }
                benchmark::DoNotOptimize(s / 2);
            }
        });
}
BENCHMARK(BM_PolygonArea)->UseManualTime();

void BM_PlaneCut(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<RawLine> lines;
    for (const CGXGerade& g : in.cutLines)
        lines.push_back({g.start.x, g.start.y, g.start.z, g.direction.x, g.direction.y, g.direction.z});
    const CGXVektor o = in.plane.GetOrigin(), a1 = in.plane.GetAxis1(), a2 = in.plane.GetAxis2();
    const bool degenerate = in.plane.IsPlaneDegenerate();
    Paired(
        state,
        [&] {
            for (const CGXGerade& g : in.cutLines) {
                CGXPunkt p;
                benchmark::DoNotOptimize(in.plane.IntersectWithGerade(g, p));
                benchmark::DoNotOptimize(p);
            }
        },
        [&] {
            for (const RawLine& g : lines) {
                double x = 0, y = 0, z = 0;
                int found = 0;
                if (!degenerate && !RawZero(g.dx, g.dy, g.dz)) {
                    const double den = RawDet3(g.dx, g.dy, g.dz, a1.x, a1.y, a1.z, a2.x, a2.y, a2.z);
                    if (std::fabs(den) > kTol) {
                        const double t =
                            RawDet3(o.x - g.sx, o.y - g.sy, o.z - g.sz, a1.x, a1.y, a1.z, a2.x, a2.y, a2.z) / den;
                        const double px = g.sx + t * g.dx, py = g.sy + t * g.dy, pz = g.sz + t * g.dz;
                        if (std::isfinite(px) && std::isfinite(py) && std::isfinite(pz))
                            x = px, y = py, z = pz, found = 1;
                    }
                }
                benchmark::DoNotOptimize(found);
                benchmark::DoNotOptimize(x);
                benchmark::DoNotOptimize(y);
                benchmark::DoNotOptimize(z);
            }
        });
}
BENCHMARK(BM_PlaneCut)->UseManualTime();

// Prints as usual (colours only on a terminal) and keeps each benchmark's ratio for the goal lines.
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    GoalReporter() : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const auto c = r.counters.find("ratio");
            if (!r.error_occurred && r.run_type == Run::RT_Iteration && c != r.counters.end())
                ratios[r.run_name.function_name] = c->second.value;
        }
    }
    std::map<std::string, double> ratios;
};

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // One line per goal, in the form every benchmark program of the project prints.
    const char* goals[][2] = {
        {"geometry-line-crossing", "BM_LineCrossing"},
        {"geometry-point-in-polygon", "BM_PointInPolygon"},
        {"geometry-polygon-area", "BM_PolygonArea"},
        {"geometry-plane-cut", "BM_PlaneCut"},
    };
    std::printf("\n");
    for (const auto& g : goals) {
        const auto r = reporter.ratios.find(g[1]);
        if (r == reporter.ratios.end() || !(r->second > 0)) {
            std::printf("goal %s <=1.20x inline-formula: not measured\n", g[0]);
            continue;
        }
        std::printf("goal %s <=1.20x inline-formula: %sx %s\n", g[0], FormatDouble(r->second, 2).c_str(),
                    r->second <= 1.2 ? "holds" : "misses");
    }
    benchmark::Shutdown();
    return 0;
}
