#pragma once
// Helpers of the load-sketch tests: a flat-roof document, the ids a recorded drawing tags, and a
// sample position read from data/samples.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/numtext.h"
#include "host/last_data.h"
#include "painter/load_figures.h"
#include "painter/sketch_painter.h"
#include "platform/docstore/qvdom.h"
#include "platform/graph/graph_plot_recorder.h"
#include "platform/graph/graph_scene2d.h"
#include "sketches/pitched_roof_records.h"
#include "sketches/sketch_records.h"

namespace sketchtest {

// A 10 m x 5 m flat roof, 6 m high, with snow and gust pressure.
inline void FlatRoof(CLastData& d, int systemTyp)
{
    d.m_moduleName = "L1";
    d.m_wind.systemTyp = systemTyp;
    CLastData::CSystem& s = d.m_wind.system;
    s.windHausB = 10.0, s.windHausL = 5.0, s.windBauH = 6.0, s.attikahoehe = 0.5, s.ausrundungsradius = 0.3;
    s.abschraegungswinkel = 30.0;
    d.m_wind.last.sk = 0.85, d.m_wind.last.q = 0.65;
}

// A pitched roof (systemTyp 5 mono-pitch, 6 duo-pitch): 6 m spans, 3 m and 2.5 m roof heights,
// 0.5 m cantilevers, with snow and gust pressure.
inline void PitchedRoof(CLastData& d, int systemTyp)
{
    d.m_moduleName = "L1";
    d.m_wind.systemTyp = systemTyp;
    CLastData::CSystem& s = d.m_wind.system;
    s.stuetzweite = 6.0, s.dachHoehe = 3.0, s.kragarm_unten = 0.5, s.kragarm_oben = 0.5;
    s.stuetzweiteL = 6.0, s.dachHoeheL = 3.0, s.kragarmL = 0.5;
    s.stuetzweiteR = 5.0, s.dachHoeheR = 2.5, s.kragarmR = 0.5;
    d.m_wind.last.sk = 0.85, d.m_wind.last.q = 0.65;
}

// The object ids tagged in the recorded calls, in order, each once.
inline std::vector<int> TaggedIds(const std::vector<graph::PlotCall>& calls)
{
    std::vector<int> ids;
    for (const auto& c : calls)
        if (c.name == "SetObjectId" && c.numbers[0] != 0 &&
            std::find(ids.begin(), ids.end(), int(c.numbers[0])) == ids.end())
            ids.push_back(int(c.numbers[0]));
    return ids;
}

inline int CountTagged(const std::vector<graph::PlotCall>& calls, int id)
{
    return int(std::count_if(calls.begin(), calls.end(),
                             [&](const auto& c) { return c.name == "SetObjectId" && c.numbers[0] == id; }));
}

// Two boxes share an area (touching edges do not count).
inline bool Overlap(const graph::Box& a, const graph::Box& b)
{
    return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

// Whether the segment a-b runs through the convex polygon deeper than tol inside its edges (touching
// does not count).
inline bool CrossesConvex(graph::Pt a, graph::Pt b, const std::vector<graph::Pt>& poly, double tol)
{
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const graph::Pt& p = poly[i];
        const graph::Pt& q = poly[(i + 1) % poly.size()];
        area += p.x * q.y - q.x * p.y;
    }
    double t0 = 0, t1 = 1;
    for (size_t i = 0; i < poly.size(); ++i) {
        const graph::Pt& p = poly[i];
        const graph::Pt& q = poly[(i + 1) % poly.size()];
        // The inward normal of the edge p-q.
        const double nx = area > 0 ? p.y - q.y : q.y - p.y, ny = area > 0 ? q.x - p.x : p.x - q.x;
        const double num = nx * (a.x - p.x) + ny * (a.y - p.y) - tol * std::hypot(nx, ny);
        const double den = nx * (b.x - a.x) + ny * (b.y - a.y);
        if (den == 0) {
            if (num < 0)
                return false;
        } else if (den > 0) {
            t0 = std::max(t0, -num / den);
        } else {
            t1 = std::min(t1, -num / den);
        }
    }
    return t0 <= t1;
}

// The labels of a drawn picture (texts among `labels`) that lie over a load's arrow (its filled head in
// the loads' colour or the shaft that ends at the head's tip), each as "label / arrow at x, y".
inline std::vector<std::string> TextsOverArrows(const graph::Scene2D& scene, const std::vector<std::string>& labels)
{
    using graph::Object2D;
    const auto& objects = scene.Shown();
    std::vector<std::pair<graph::Pt, graph::Pt>> segments;
    for (const Object2D& head : objects) {
        if (head.type != Object2D::Type::Polygon || head.pts.size() != 3 || head.attr.Invisible() ||
            head.attr.colour != CSketchAttributes().loadColour)
            continue;
        for (size_t i = 0; i < 3; ++i)
            segments.emplace_back(head.pts[i], head.pts[(i + 1) % 3]);
        for (const Object2D& shaft : objects)
            if (shaft.type == Object2D::Type::Line && !shaft.attr.Invisible() && shaft.pts[1] == head.pts[0])
                segments.emplace_back(shaft.pts[0], shaft.pts[1]);
    }
    std::vector<std::string> found;
    for (const Object2D& text : objects) {
        if (text.type != Object2D::Type::Text || text.attr.Invisible() ||
            std::find(labels.begin(), labels.end(), text.text) == labels.end())
            continue;
        const std::vector<graph::Pt> box =
            graph::TextCorners(text.pts[0], text.angle, scene.GetTextWidth(text.height, text.text), text.height);
        for (const auto& [a, b] : segments)
            if (CrossesConvex(a, b, box, 0.02 * text.height)) {
                found.push_back(text.text + " / arrow at " + std::to_string(b.x) + ", " + std::to_string(b.y));
                break;
            }
    }
    return found;
}

// Every text of a drawn picture whose letters a visible line, edge or arc of it runs through (a
// dimension line, a tick, an outline, a load's line), or whose letters cover another text's, each as
// "text / what": no label stands on a line or on another label. The letters reach from a little below
// the base line to the top of the capitals, less a sliver at each end.
inline std::vector<std::string> TextsOverLines(const graph::Scene2D& scene)
{
    using graph::Object2D;
    using graph::Pt;
    std::vector<std::pair<Pt, Pt>> segments;
    for (const Object2D& o : scene.Shown()) {
        // White lines keep room free; they show on no paper. A load diagram's faint dashed base is drawn in
        // the diagram's fill colour, a part of its fill, which a label inside the diagram may cross.
        if (o.attr.Invisible() || (o.attr.colour & 0xFFFFFF) == 0xFFFFFF || o.attr.colour == loadfigures::kLoadDiagramFill)
            continue;
        if (o.type == Object2D::Type::Line || o.type == Object2D::Type::Polygon) {
            const size_t n = o.pts.size();
            for (size_t i = 0; i + 1 < n; ++i)
                segments.emplace_back(o.pts[i], o.pts[i + 1]);
            if (o.type == Object2D::Type::Polygon && n > 2)
                segments.emplace_back(o.pts[n - 1], o.pts[0]);
        } else if (o.type == Object2D::Type::Arc) {
            const std::vector<Pt> arc = graph::FlattenArc(o.pts[0], o.pts[1], o.pts[2]);
            for (size_t i = 0; i + 1 < arc.size(); ++i)
                segments.emplace_back(arc[i], arc[i + 1]);
        }
    }
    struct Letters
    {
        std::string text;
        std::vector<Pt> box;
    };
    std::vector<Letters> texts;
    for (const Object2D& t : scene.Shown()) {
        if (t.type != Object2D::Type::Text || t.attr.Invisible() || t.text.empty() || t.text == " ")
            continue;
        const double h = t.height, w = scene.GetTextWidth(h, t.text), trim = std::min(0.05 * h, w / 4);
        const double r = t.angle * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
        std::vector<Pt> box;
        for (const auto& [u, v] : {std::pair{trim, -0.15 * h}, {w - trim, -0.15 * h}, {w - trim, 0.72 * h}, {trim, 0.72 * h}})
            box.push_back({t.pts[0].x + u * c - v * s, t.pts[0].y + u * s + v * c});
        texts.push_back({t.text, std::move(box)});
    }
    std::vector<std::string> found;
    for (size_t i = 0; i < texts.size(); ++i) {
        for (const auto& [a, b] : segments)
            if (CrossesConvex(a, b, texts[i].box, 0.0)) {
                found.push_back(texts[i].text + " / line " + std::to_string(a.x) + ", " + std::to_string(a.y) + " - " +
                                std::to_string(b.x) + ", " + std::to_string(b.y));
                break;
            }
        for (size_t k = i + 1; k < texts.size(); ++k) {
            const std::vector<Pt>& o = texts[k].box;
            const bool same = std::equal(o.begin(), o.end(), texts[i].box.begin(), [](Pt p, Pt q) {
                return std::fabs(p.x - q.x) < 1e-9 && std::fabs(p.y - q.y) < 1e-9;
            });
            // A label drawn twice (tagged and plain) is one text; otherwise no edge of either may cross the other.
            if (!same && (CrossesConvex(o[0], o[1], texts[i].box, 0.0) || CrossesConvex(o[1], o[2], texts[i].box, 0.0) ||
                          CrossesConvex(o[2], o[3], texts[i].box, 0.0) || CrossesConvex(o[3], o[0], texts[i].box, 0.0) ||
                          CrossesConvex(texts[i].box[0], texts[i].box[2], o, 0.0)))
                found.push_back(texts[i].text + " / text " + texts[k].text);
        }
    }
    return found;
}

// The labels a document's 2D sketch shows that must keep clear of its load arrows: the loads' and the
// pitch marks'.
inline std::vector<std::string> SketchLabels(const CLastData& d)
{
    std::vector<std::string> labels;
    const int type = d.m_wind.systemTyp;
    if (d.m_moduleName == "L2") {
        for (double load : {d.m_erddruck.gv.GetValue(), d.m_erddruck.qv.GetValue()})
            labels.push_back(FormatReportNumber(load, 2) + " kN/m²");
    } else if (type == 0) {
        WallSketchData r;
        GetWallSketchData(d, r);
        labels = {r.lblGust};
    } else if (type >= 1 && type <= 4) {
        FlatRoofSketchData r;
        GetFlatRoofSketchData(d, r);
        labels = {r.lblSnow, r.lblGust, r.lblDrift};
    } else if (type == 5) {
        MonoPitchSketchData r;
        GetMonoPitchSketchData(d, r);
        labels = {r.lblSnow, r.lblGust, r.lblSpare1, r.lblSpare2, r.lblDrift, r.lblPitch};
    } else if (type == 6) {
        DuoPitchSketchData r;
        GetDuoPitchSketchData(d, r);
        labels = {r.lblSnow, r.lblGust, r.lblSpare1, r.lblSpare2, r.lblDriftL, r.lblDriftR, r.lblPitchL,
                  r.lblPitchR};
    } else if (type == 7) {
        HeightStepSketchData r;
        GetHeightStepSketchData(d, r);
        labels = {r.lblSnow, r.lblSa, r.lblSe};
    }
    std::erase_if(labels, [](const std::string& s) { return s.empty() || s == " "; });
    return labels;
}

// Reads a sample position of data/samples into the document.
inline void ReadSample(CLastData& d, const std::string& name)
{
    const std::string path = std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/samples/" + name;
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    ASSERT_TRUE(doc) << path;
    d.ReadDocument(doc);
    QVDOM_CloseDoc(doc);
}

}  // namespace sketchtest

namespace sketchtest {

// A 6 m wide, 4.5 m high gable wall of a rectangular house 8 m deep, with gust pressure.
inline void Wall(CLastData& d)
{
    d.m_moduleName = "L1";
    d.m_wind.systemTyp = 0;
    CLastData::CSystem& s = d.m_wind.system;
    s.wandBreite = 6.0, s.windBauH = 4.5, s.windHausT = 8.0, s.windHausRechteckig = 1;
    d.m_wind.last.q = 0.65;
}

// A lower roof 6 m wide against a higher building 8 m wide, stepped 3 m, with the drift of a calculation.
inline void HeightStep(CLastData& d, int anschluss)
{
    d.m_moduleName = "L1";
    d.m_wind.systemTyp = 7;
    CLastData::CSystem& s = d.m_wind.system;
    s.hoehe = 3.0, s.breite1 = 8.0, s.breite2 = 6.0, s.al1 = 30.0, s.al2 = 5.0, s.anschluss = anschluss;
    d.m_wind.last.sk = 0.85;
    d.m_loadResults.m_heightStep = {2.4, 0.68, 4.5};
}

// A 3 m backfill with ground water at 1 m, a sloping terrain and both surcharges.
inline void EarthPressure(CLastData& d)
{
    d.m_moduleName = "L2";
    CLastData::CErddruck& e = d.m_erddruck;
    e.hE = 3.0, e.hW = 1.0, e.alpha = 0.0, e.beta = 15.0, e.gv = 5.0, e.qv = 10.0;
}

}  // namespace sketchtest
