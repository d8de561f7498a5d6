#pragma once
// The real 2D and 3D graph controls of the sketch screens, wired into a load document.
#include "host/last_data.h"
#include "platform/graph/graph_widgets.h"

namespace sketchtest {

struct Views
{
    graph::GraphWidget2D w2;
    graph::GraphWidget3D w3;
    explicit Views(CLastData& d)
    {
        w2.resize(900, 500);
        w3.resize(800, 600);
        d.m_p2DGraph = w2.Plot();
        d.m_p3DGraph = w3.Plot();
    }
};

}  // namespace sketchtest
