#include "platform/graph/graph_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph {

namespace {

constexpr std::uint32_t kEdgeColour = 0xFF282828;
// How far into its face an edge reaches, in window units: two faces sharing an edge make a line of
// about twice that, a silhouette keeps the one half.
constexpr double kEdgeReach = 0.7;
constexpr double kLineWidth = 1.2;
// Translucent loads are drawn with this opacity (of 255).
constexpr std::uint32_t kAlpha = 110;

std::uint32_t Pack(Rgb c) { return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

std::uint32_t Blend(std::uint32_t src, std::uint32_t dst)
{
    auto mix = [&](int shift) {
        const std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return ((s * kAlpha + d * (255 - kAlpha) + 127) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

// Samples are counted in int: coordinates beyond this (a zoom far past what the widget allows, from
// stored view parameters) leave the item out rather than overflow.
constexpr double kFar = 1e7;
bool Near(Pt p) { return std::fabs(p.x) <= kFar && std::fabs(p.y) <= kFar; }

// Corners i and j of an n-gon are neighbours along its outline (not a diagonal of its triangulation).
// Asked for every side of every triangle: without the two divisions a remainder takes.
bool OutlineEdge(int i, int j, int n)
{
    const int d = j > i ? j - i : i - j;
    return d != 0 && (d == 1 || d == n - 1);
}

} // namespace

void DepthRaster::Reset(int width, int height, double pixelRatio, Rgb background)
{
    const int w = std::max(0, width), h = std::max(0, height);
    const std::uint32_t packed = Pack(background);
    const bool same = w == w_ && h == h_ && packed == background_ &&
                      colour_.size() == static_cast<std::size_t>(w * kSamples) * (h * kSamples);
    w_ = w, h_ = h;
    sw_ = w_ * kSamples, sh_ = h_ * kSamples;
    unit_ = kSamples * (pixelRatio > 0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0);
    background_ = packed;
    constexpr float kNothing = -std::numeric_limits<float>::infinity();
    if (!same) {
        colour_.assign(static_cast<std::size_t>(sw_) * sh_, packed);
        depth_.assign(colour_.size(), kNothing);
        touched_.assign(static_cast<std::size_t>(sh_), Span());
    } else {
        // A picture of the same size on the same background: only what the last one drew goes.
        for (int y = touchedFrom_; y <= touchedTo_; ++y) {
            Span& s = touched_[static_cast<std::size_t>(y)];
            if (s.Empty())
                continue;
            const std::size_t from = static_cast<std::size_t>(y) * sw_ + s.x0;
            const std::size_t count = static_cast<std::size_t>(s.x1 - s.x0 + 1);
            std::fill_n(colour_.begin() + static_cast<std::ptrdiff_t>(from), count, packed);
            std::fill_n(depth_.begin() + static_cast<std::ptrdiff_t>(from), count, kNothing);
            s = Span();
        }
    }
    touchedFrom_ = sh_, touchedTo_ = -1;
}

void DepthRaster::Draw(const std::vector<DrawItem>& items)
{
    // Opaque faces nearest first: the depth test then rejects most hidden samples before they are
    // written. Translucent faces back to front, so that each one blends over those behind it.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->kind == DrawItem::Kind::Face && it->filled && !it->fill.translucent)
            FillFace(*it, Mode::Opaque);
    for (const DrawItem& it : items)
        if (it.kind == DrawItem::Kind::Face && it.filled && it.fill.translucent)
            FillFace(it, Mode::Blend);
    for (const DrawItem& it : items)
        if (it.kind == DrawItem::Kind::Line && it.pts.size() == 2 && it.z.size() == 2)
            DrawLine(it.pts[0], it.pts[1], it.z[0], it.z[1], Pack(it.fill));
}

void DepthRaster::FillFace(const DrawItem& it, Mode mode)
{
    const int n = static_cast<int>(it.pts.size());
    if (it.z.size() != it.pts.size())
        return;
    const std::uint32_t colour = Pack(it.fill);
    for (const auto& t : it.tris) {
        if (t[0] < 0 || t[1] < 0 || t[2] < 0 || t[0] >= n || t[1] >= n || t[2] >= n)
            continue;
        Pt p[3];
        double z[3];
        bool boundary[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = {it.pts[t[k]].x * unit_, it.pts[t[k]].y * unit_};
            z[k] = it.z[t[k]];
            boundary[k] = it.edges && OutlineEdge(t[k], t[(k + 1) % 3], n);
        }
        FillTriangle(p, z, boundary, colour, kEdgeColour, mode);
    }
}

void DepthRaster::FillTriangle(const Pt (&p)[3], const double (&z)[3], const bool (&boundary)[3],
                               std::uint32_t colour, std::uint32_t edgeColour, Mode mode)
{
    // Edge k runs from corner k to corner k + 1; its function is zero on it and grows towards the
    // opposite corner, whose weight it is.
    if (!Near(p[0]) || !Near(p[1]) || !Near(p[2]) || !std::isfinite(z[0]) || !std::isfinite(z[1]) || !std::isfinite(z[2]))
        return;
    const double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (!(std::fabs(area) > 1e-12))
        return;
    const double sign = area > 0 ? 1.0 : -1.0;
    const double minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    const double minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    const int x0 = std::max(0, static_cast<int>(std::ceil(minX - 0.5)));
    const int x1 = std::min(sw_ - 1, static_cast<int>(std::floor(maxX - 0.5)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(minY - 0.5)));
    const int y1 = std::min(sh_ - 1, static_cast<int>(std::floor(maxY - 0.5)));
    if (x0 > x1 || y0 > y1)
        return;
    Triangle t;
    t.x0 = x0, t.x1 = x1, t.y0 = y0, t.y1 = y1;
    const double edgeReach = kEdgeReach * unit_;
    bool anyBoundary = false;
    for (int k = 0; k < 3; ++k) {
        const Pt a = p[k], b = p[(k + 1) % 3];
        // E(q) = sign * ((b - a) x (q - a)), stepped along a row by dE/dx.
        t.dx[k] = -sign * (b.y - a.y);
        // A sample exactly on an edge belongs to one of the two triangles that share it: by the
        // direction the edge runs in each (opposite in the two), never to both or neither. A sample
        // is inside an edge where E >= least: 0 where the edge takes its samples, else the smallest
        // positive double (E > 0).
        const double ex = sign * (b.x - a.x), ey = sign * (b.y - a.y);
        const bool inclusive = ey > 0 || (ey == 0 && ex < 0);
        t.least[k] = inclusive ? 0.0 : std::numeric_limits<double>::denorm_min();
        const double len = boundary[k] ? std::hypot(b.x - a.x, b.y - a.y) : 0.0; // only an outline has a reach
        t.reach[k] = len > 0 ? edgeReach * len : -1.0; // in units of E
        anyBoundary = anyBoundary || boundary[k];
        // The parts of E that do not change from row to row.
        t.ax[k] = a.x, t.ay[k] = a.y, t.run[k] = b.x - a.x, t.rise[k] = (b.y - a.y) * (x0 + 0.5 - a.x);
    }
    t.sign = sign;
    t.invArea = 1.0 / std::fabs(area);
    for (int k = 0; k < 3; ++k)
        t.invDx[k] = t.dx[k] != 0 ? 1.0 / t.dx[k] : 0.0;
    t.z[0] = z[0], t.z[1] = z[1], t.z[2] = z[2];
    // The depth steps by a constant along a row.
    t.dzdx = (t.dx[0] * z[2] + t.dx[1] * z[0] + t.dx[2] * z[1]) * t.invArea;
    t.colour = colour, t.edgeColour = edgeColour;
    if (mode == Mode::Opaque)
        anyBoundary ? FillRows<Mode::Opaque, true>(t) : FillRows<Mode::Opaque, false>(t);
    else
        anyBoundary ? FillRows<Mode::Blend, true>(t) : FillRows<Mode::Blend, false>(t);
}

template <DepthRaster::Mode mode, bool withEdges>
void DepthRaster::FillRows(const Triangle& t)
{
    const int x0 = t.x0, x1 = t.x1;
    for (int y = t.y0; y <= t.y1; ++y) {
        const double qy = y + 0.5;
        // The row's span from the edges that bound it on either side (one sample of slack each way,
        // the exact test below decides), so that the samples outside are not visited.
        int xa = x0, xb = x1;
        double e0[3];
        for (int k = 0; k < 3; ++k) {
            e0[k] = t.sign * (t.run[k] * (qy - t.ay[k]) - t.rise[k]);
            // Truncation toward zero is within the slack as long as the bound is clamped first.
            if (t.dx[k] > 0)
                xa = std::max(xa, x0 + static_cast<int>(std::clamp(-e0[k] * t.invDx[k], -2.0, 1e6)) - 1);
            else if (t.dx[k] < 0)
                xb = std::min(xb, x0 + static_cast<int>(std::clamp(-e0[k] * t.invDx[k], -2.0, 1e6)) + 1);
            else if (e0[k] < 0)
                xb = xa - 1;
        }
        if (xa > xb)
            continue;
        TouchRow(y, xa, xb);
        double e[3];
        for (int k = 0; k < 3; ++k)
            e[k] = e0[k] + t.dx[k] * (xa - x0);
        double zx = (e[0] * t.z[2] + e[1] * t.z[0] + e[2] * t.z[1]) * t.invArea;
        std::uint32_t* row = colour_.data() + static_cast<std::size_t>(y) * sw_;
        float* drow = depth_.data() + static_cast<std::size_t>(y) * sw_;
        for (int x = xa; x <= xb; ++x, e[0] += t.dx[0], e[1] += t.dx[1], e[2] += t.dx[2], zx += t.dzdx) {
            if (!(e[0] >= t.least[0]) | !(e[1] >= t.least[1]) | !(e[2] >= t.least[2]))
                continue;
            const auto depth = static_cast<float>(zx);
            const bool edge = withEdges && ((e[0] < t.reach[0]) | (e[1] < t.reach[1]) | (e[2] < t.reach[2]));
            if constexpr (mode == Mode::Opaque) {
                if (!(depth > drow[x]))
                    continue;
                drow[x] = depth;
                row[x] = edge ? t.edgeColour : t.colour;
            } else {
                if (!(depth >= drow[x]))
                    continue;
                row[x] = edge ? t.edgeColour : Blend(t.colour, row[x]);
            }
        }
    }
}

void DepthRaster::DrawLine(Pt a, Pt b, double za, double zb, std::uint32_t colour)
{
    a = {a.x * unit_, a.y * unit_};
    b = {b.x * unit_, b.y * unit_};
    if (!Near(a) || !Near(b) || !std::isfinite(za) || !std::isfinite(zb))
        return;
    const double half = kLineWidth * unit_ / 2;
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // Walked along its longer axis; across it, every sample within half the width of the line is set.
    const bool steep = std::fabs(b.y - a.y) > std::fabs(b.x - a.x);
    if (steep) {
        std::swap(a.x, a.y);
        std::swap(b.x, b.y);
    }
    if (a.x > b.x) {
        std::swap(a, b);
        std::swap(za, zb);
    }
    const int major = steep ? sh_ : sw_, minor = steep ? sw_ : sh_;
    const double run = b.x - a.x;
    const double slope = run > 0 ? (b.y - a.y) / run : 0.0;
    // The half width across the minor axis grows as the line leans; short lines keep round ends.
    const double across = len > 0 ? half * len / std::max(run, 1e-12) : half;
    const int m0 = std::max(0, static_cast<int>(std::ceil(a.x - half - 0.5)));
    const int m1 = std::min(major - 1, static_cast<int>(std::floor(b.x + half - 0.5)));
    const int nLow = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y) - across - 0.5)));
    const int nHigh = std::min(minor - 1, static_cast<int>(std::floor(std::max(a.y, b.y) + across - 0.5)));
    if (m0 > m1 || nLow > nHigh)
        return;
    for (int m = m0; m <= m1; ++m) {
        const double qm = m + 0.5;
        const double t = run > 0 ? std::clamp((qm - a.x) / run, 0.0, 1.0) : 0.0;
        const double centre = a.y + slope * (std::clamp(qm, a.x, b.x) - a.x);
        const auto depth = static_cast<float>(za + (zb - za) * t);
        const int n0 = std::max(0, static_cast<int>(std::ceil(centre - across - 0.5)));
        const int n1 = std::min(minor - 1, static_cast<int>(std::floor(centre + across - 0.5)));
        if (steep && n0 <= n1)
            TouchRow(m, n0, n1);
        for (int k = n0; !steep && k <= n1; ++k)
            TouchRow(k, m, m);
        for (int k = n0; k <= n1; ++k) {
            const std::size_t idx = steep ? static_cast<std::size_t>(m) * sw_ + k : static_cast<std::size_t>(k) * sw_ + m;
            if (depth >= depth_[idx])
                colour_[idx] = colour;
        }
    }
}

const std::vector<std::uint32_t>& DepthRaster::Resolve()
{
    // Outside the samples drawn on, every sample is the background, and so is their mean.
    pixels_.resize(static_cast<std::size_t>(w_) * h_);
    constexpr std::uint32_t n = kSamples * kSamples;
    for (int y = 0; y < h_; ++y) {
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(y) * w_;
        Span drawn;
        for (int sy = 0; sy < kSamples && y >= touchedFrom_ / kSamples && y <= touchedTo_ / kSamples; ++sy) {
            const Span& s = touched_[static_cast<std::size_t>(y * kSamples + sy)];
            if (!s.Empty())
                drawn = drawn.Empty() ? s : Span{std::min(drawn.x0, s.x0), std::max(drawn.x1, s.x1)};
        }
        if (drawn.Empty()) {
            std::fill_n(out, w_, background_);
            continue;
        }
        const int px0 = drawn.x0 / kSamples, px1 = std::min(w_ - 1, drawn.x1 / kSamples);
        std::fill_n(out, px0, background_);
        std::fill_n(out + px1 + 1, w_ - px1 - 1, background_);
        const std::uint32_t* rows = colour_.data() + static_cast<std::size_t>(y * kSamples) * sw_;
        for (int x = px0; x <= px1; ++x) {
            const std::uint32_t* first = rows + x * kSamples;
            // Inside a face all samples of a pixel agree, and their mean is any one of them.
            bool same = true;
            for (int sy = 0; sy < kSamples; ++sy) {
                const std::uint32_t* s = first + static_cast<std::size_t>(sy) * sw_;
                for (int sx = 0; sx < kSamples; ++sx)
                    same &= s[sx] == first[0];
            }
            if (same) {
                out[x] = first[0];
                continue;
            }
            std::uint32_t r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                const std::uint32_t* s = first + static_cast<std::size_t>(sy) * sw_;
                for (int sx = 0; sx < kSamples; ++sx) {
                    r += (s[sx] >> 16) & 0xFF;
                    g += (s[sx] >> 8) & 0xFF;
                    b += s[sx] & 0xFF;
                }
            }
            out[x] = 0xFF000000u | ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n);
        }
    }
    return pixels_;
}

} // namespace graph
