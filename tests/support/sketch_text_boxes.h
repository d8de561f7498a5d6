#pragma once
// Where the texts of a 2D or 3D sketch stand in its window, and the check that no two of them meet.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <gtest/gtest.h>

#include "platform/graph/graph_render.h"
#include "platform/graph/graph_scene2d.h"
#include "platform/graph/graph_scene3d.h"
#include "platform/graph/graph_widgets.h"
#include "support/text_boxes.h"

// Where the texts of a sketch stand, in window pixels, each with half a tenth of its height round
// it: touching texts count as overlapping.
using TextBoxes = std::vector<std::pair<QRectF, std::string>>;

inline TextBoxes TextBoxes2D(graph::GraphWidget2D* graph)
{
    const graph::Scene2D& scene = graph->Scene();
    const graph::Mapping2D m = graph::MapShown(scene, graph->width(), graph->height());
    TextBoxes texts;
    for (const graph::Object2D& o : scene.Shown()) {
        if (o.type != graph::Object2D::Type::Text || o.attr.Invisible() || o.text.empty() || o.text == " ")
            continue;
        graph::Box b = scene.ObjectBox(o);
        const double margin = 0.05 * o.height;
        b.xmin -= margin, b.ymin -= margin, b.xmax += margin, b.ymax += margin;
        const graph::Pt a = m.ToWindow({b.xmin, b.ymin}), c = m.ToWindow({b.xmax, b.ymax});
        texts.emplace_back(QRectF(QPointF(a.x, a.y), QPointF(c.x, c.y)).normalized(), o.text);
    }
    return texts;
}

// The same for a 3D sketch, as the 3D view writes them: from the anchor on the baseline, at the size
// for the window but no smaller than the dialog font.
inline TextBoxes TextBoxes3D(graph::GraphWidget3D* graph)
{
    graph->Scene().PublishPending();
    TextBoxes texts;
    const std::vector<graph::DrawItem> items = graph->Scene().Project(graph->width(), graph->height());
    const double least = graph::DialogFontPixels(*graph);
    const std::vector<graph::Pt> anchors = graph::LabelAnchors3D(items, graph->size(), least);
    std::size_t k = 0;
    for (const graph::DrawItem& it : items) {
        if (it.kind != graph::DrawItem::Kind::Text || !it.text)
            continue;
        const graph::Pt at = anchors[k++];
        if (it.text->text.empty() || it.text->text == " ")
            continue;
        const double em = std::max(least, graph::TextPixelSize3D(*it.text, graph->width(), graph->height()));
        QFont font("Liberation Sans");
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
        const QFontMetricsF metrics(font);
        const double scale = em / font.pixelSize();
        QRectF box(at.x, at.y - metrics.ascent() * scale,
                   metrics.horizontalAdvance(QString::fromStdString(it.text->text)) * scale,
                   (metrics.ascent() + metrics.descent()) * scale);
        const double margin = 0.05 * box.height();
        texts.emplace_back(box.adjusted(-margin, -margin, margin, margin), it.text->text);
    }
    return texts;
}

inline void ExpectApart(const TextBoxes& texts, const std::string& where)
{
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t k = i + 1; k < texts.size(); ++k)
            if (texts[i].first != texts[k].first && texts[i].first.intersects(texts[k].first))
                ADD_FAILURE() << where << ": \"" << texts[i].second << "\" / \"" << texts[k].second << "\"";
}

// What the labels that `take` picks cross in the 3D view: any drawn face under one of them, and any
// line unless `facesOnly` (a dimension's label stands on its own line), or the window's edge; "no
// label" when none was drawn.
inline std::vector<std::string> LabelCrossings3D(graph::GraphWidget3D& w,
                                                 const std::function<bool(const std::string&)>& take,
                                                 bool facesOnly = false)
{
    std::vector<std::string> found;
    const TextBoxes boxes = TextBoxes3D(&w);
    const std::vector<graph::DrawItem> items = w.Scene().Project(w.width(), w.height());
    bool labelled = false;
    for (const auto& [box, text] : boxes) {
        if (!take(text))
            continue;
        labelled = true;
        if (!QRectF(0, 0, w.width(), w.height()).contains(box))
            found.push_back(text + " beyond the window");
        const textboxes::Outline outline = {{box.left(), box.top()}, {box.right(), box.top()},
                                            {box.right(), box.bottom()}, {box.left(), box.bottom()}};
        for (const graph::DrawItem& it : items) {
            if (it.kind == graph::DrawItem::Kind::Text || (facesOnly && it.kind == graph::DrawItem::Kind::Line))
                continue;
            textboxes::Outline drawn;
            for (const graph::Pt& p : it.pts)
                drawn.push_back({p.x, p.y});
            if (textboxes::Overlap(outline, drawn))
                found.push_back(text + " over a " + (it.kind == graph::DrawItem::Kind::Line ? "line" : "face"));
        }
    }
    if (!labelled)
        found.push_back("no label");
    return found;
}
