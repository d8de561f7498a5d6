#pragma once
// Where the texts of a 2D sketch stand in its window, and the check that no two of them meet.
#include <string>
#include <utility>
#include <vector>

#include <QRectF>
#include <gtest/gtest.h>

#include "platform/graph/graph_scene2d.h"
#include "platform/graph/graph_widgets.h"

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

inline void ExpectApart(const TextBoxes& texts, const std::string& where)
{
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t k = i + 1; k < texts.size(); ++k)
            if (texts[i].first != texts[k].first && texts[i].first.intersects(texts[k].first))
                ADD_FAILURE() << where << ": \"" << texts[i].second << "\" / \"" << texts[k].second << "\"";
}
