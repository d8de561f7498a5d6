#include "sketches/load_sketches.h"

#include "host/last_data.h"
#include "platform/graph/graph_plot.h"

void DrawLoadSketchPage(CLastData& data, int page)
{
    const std::string& kind = data.m_moduleName;
    const bool l1 = kind == "L1";
    const int type = data.m_wind.systemTyp;
    const bool flatRoof = l1 && type >= 1 && type <= 4;
    // Only the flat roof has its drawers so far; the other systems leave their page empty, never
    // showing the sketch of the position shown before.
    if (page == 1 && flatRoof) {
        DrawFlatRoofSketch2D(data);
    } else if (page == 0 && flatRoof) {
        DrawFlatRoofSketch3D(data);
    } else if (page == 1 && data.m_p2DGraph) {
        data.m_p2DGraph->BeginDrawing();
        data.m_p2DGraph->EndDrawing();
        data.m_p2DGraph->Redraw();
    } else if (page == 0 && data.m_p3DGraph) {
        data.m_p3DGraph->Clear();
    }
}

void InstallLoadSketchHooks()
{
    CLastSketchHooks hooks = GetLastSketchHooks();
    hooks.drawPage = DrawLoadSketchPage;
    SetLastSketchHooks(std::move(hooks));
}
