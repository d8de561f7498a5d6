#pragma once
// Where the texts of a picture stand, as convex outlines, and whether two outlines share area: the
// checks that no label of a picture covers another label or what it labels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/graph/graph_emf.h"

namespace textboxes {

using Outline = std::vector<std::array<double, 2>>;

// Whether two convex outlines (a segment is one of two points) share more than a touching edge: no
// edge of either separates them by more than `slack`.
inline bool Overlap(const Outline& a, const Outline& b, double slack = 0.0)
{
    for (const Outline* poly : {&a, &b})
        for (size_t i = 0; i < poly->size(); ++i) {
            const auto& p = (*poly)[i];
            const auto& q = (*poly)[(i + 1) % poly->size()];
            const double nx = p[1] - q[1], ny = q[0] - p[0], len = std::hypot(nx, ny);
            if (len == 0)
                continue;
            auto range = [&](const Outline& o) {
                double lo = INFINITY, hi = -INFINITY;
                for (const auto& v : o) {
                    const double d = (nx * v[0] + ny * v[1]) / len;
                    lo = std::min(lo, d), hi = std::max(hi, d);
                }
                return std::array<double, 2>{lo, hi};
            };
            const auto ra = range(a), rb = range(b);
            if (ra[1] <= rb[0] + slack || rb[1] <= ra[0] + slack)
                return false;
        }
    return true;
}

// A text's box turned with it: `along` from its reference point, `across` from `below` to `above` it,
// in a frame whose y runs up (yDown false) or down (a metafile's pixels).
inline Outline TextOutline(double x, double y, double angleDeg, double along, double below, double above, bool yDown)
{
    const double a = angleDeg * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double sy = yDown ? -1.0 : 1.0;
    Outline o;
    for (const auto& [u, v] : {std::array<double, 2>{0, below}, {along, below}, {along, above}, {0, above}})
        o.push_back({x + u * c - v * s, y + sy * (u * s + v * c)});
    return o;
}

// The letters of a metafile text: over its advances, from the descenders to the top of the digits and
// capitals, less a sliver at each end (the side bearings).
inline Outline LetterBox(const graph::EmfText& t)
{
    const double trim = std::min(0.05 * t.em, t.advance / 4);
    Outline o = TextOutline(t.x, t.y, t.angleDeg, t.advance - 2 * trim, -0.2 * t.em, 0.72 * t.em, true);
    const double a = t.angleDeg * std::numbers::pi / 180;
    for (auto& v : o)
        v[0] += trim * std::cos(a), v[1] -= trim * std::sin(a);
    return o;
}

// Every pair of texts in a metafile whose letters overlap, described for a failure message.
inline std::vector<std::string> OverlappingTexts(const graph::EmfInfo& info)
{
    std::vector<std::string> found;
    const auto& t = info.placed;
    for (size_t i = 0; i < t.size(); ++i)
        for (size_t k = i + 1; k < t.size(); ++k)
            if (t[i].advance > 0 && t[k].advance > 0 && Overlap(LetterBox(t[i]), LetterBox(t[k])))
                found.push_back("\"" + std::string(t[i].text.begin(), t[i].text.end()) + "\" over \"" +
                                std::string(t[k].text.begin(), t[k].text.end()) + "\"");
    return found;
}

}  // namespace textboxes

namespace textboxes {

// The figures of a metafile of `corners` points: polylines, or polygons. `bytes` is the metafile
// `info` was read from.
inline std::vector<Outline> Figures(const graph::EmfInfo& info, const std::uint8_t* bytes, bool polygons, int corners)
{
    auto i32 = [&](size_t at) {
        return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                         static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    std::vector<Outline> out;
    for (const graph::EmfRecord& r : info.list)
        if (r.type == (polygons ? graph::emr::kPolygon : graph::emr::kPolyline) && i32(r.offset + 24) == corners) {
            Outline o;
            for (int i = 0; i < corners; ++i)
                o.push_back({double(i32(r.offset + 28 + 8 * size_t(i))), double(i32(r.offset + 32 + 8 * size_t(i)))});
            out.push_back(std::move(o));
        }
    return out;
}

// Every text whose letters cover one of the outlines, described for a failure message.
inline std::vector<std::string> TextsOver(const graph::EmfInfo& info, const std::vector<Outline>& figures, const char* what)
{
    std::vector<std::string> found;
    for (const graph::EmfText& t : info.placed)
        if (t.advance > 0 && std::any_of(figures.begin(), figures.end(), [&](const Outline& f) { return Overlap(LetterBox(t), f); }))
            found.push_back("\"" + std::string(t.text.begin(), t.text.end()) + "\" over " + what);
    return found;
}

// Every text of a metafile whose letters cover an arrow (a three-cornered head and the shaft line that
// ends at its tip).
inline std::vector<std::string> TextsOverArrows(const graph::EmfInfo& info, const std::uint8_t* bytes)
{
    const std::vector<Outline> heads = Figures(info, bytes, true, 3), lines = Figures(info, bytes, false, 2);
    std::vector<Outline> arrows = heads;
    // A shaft runs from the head's tip along its axis (a load's outline may start at the tip too).
    for (const Outline& l : lines)
        for (const Outline& h : heads) {
            const auto& tip = h[0];
            const auto& other = l[0] == tip ? l[1] : l[1] == tip ? l[0] : tip;
            const double ax = tip[0] - (h[1][0] + h[2][0]) / 2, ay = tip[1] - (h[1][1] + h[2][1]) / 2;
            const double lx = other[0] - tip[0], ly = other[1] - tip[1];
            if ((lx != 0 || ly != 0) && std::fabs(ax * ly - ay * lx) <= 0.05 * std::hypot(ax, ay) * std::hypot(lx, ly)) {
                arrows.push_back(l);
                break;
            }
        }
    return TextsOver(info, arrows, "an arrow");
}

// Every text of a metafile whose letters a drawn stroke runs through: each edge of a polyline or an
// outlined polygon under a visible pen (not a white one, which keeps room free, nor one in `faint`, a
// fill's colour, such as a load diagram's dashed base that a label inside the diagram may cross).
inline std::vector<std::string> TextsOverLines(const graph::EmfInfo& info, const std::uint8_t* bytes,
                                               std::uint32_t faint = 0xFFFFFFFF)
{
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    std::vector<Outline> strokes;
    std::uint32_t penColour = 0, penStyle = 0, selected = 0x80000008, created = 0;
    bool made = false;
    for (const graph::EmfRecord& r : info.list) {
        if (r.type == graph::emr::kCreatePen) {
            created = u32(r.offset + 8), penStyle = u32(r.offset + 12), penColour = u32(r.offset + 24) & 0xFFFFFF;
            made = true;
        } else if (r.type == graph::emr::kSelectObject && (u32(r.offset + 8) & 0x80000000) != 0) {
            if (u32(r.offset + 8) == 0x80000008)
                selected = 0x80000008;
        } else if (r.type == graph::emr::kSelectObject && made && u32(r.offset + 8) == created) {
            selected = created;
        } else if ((r.type == graph::emr::kPolyline || r.type == graph::emr::kPolygon) && selected != 0x80000008 &&
                   penStyle != 5 && penColour != 0xFFFFFF && penColour != faint) {
            const std::uint32_t n = u32(r.offset + 24);
            Outline pts;
            for (std::uint32_t i = 0; i < n; ++i)
                pts.push_back({double(static_cast<std::int32_t>(u32(r.offset + 28 + 8 * size_t(i)))),
                               double(static_cast<std::int32_t>(u32(r.offset + 32 + 8 * size_t(i))))});
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                strokes.push_back({pts[i], pts[i + 1]});
            if (r.type == graph::emr::kPolygon && pts.size() > 2)
                strokes.push_back({pts.back(), pts.front()});
        }
    }
    return TextsOver(info, strokes, "a line");
}

}  // namespace textboxes
