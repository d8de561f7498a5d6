#include "sketches/load_sketches.h"

#include "host/last_data.h"
#include "platform/graph/graph_plot.h"
#include "sketches/result_sketches.h"

void DrawLoadSketchPage(CLastData& data, int page)
{
    const std::string& kind = data.m_moduleName;
    const bool l1 = kind == "L1";
    const int type = data.m_wind.systemTyp;
    if (page == 3) {
        DrawResultSketch(data, data.m_selectedResultItem);
        return;
    }
    using Drawer = void (*)(CLastData&);
    Drawer draw2D = nullptr;
    Drawer draw3D = nullptr;
    if (l1 && type >= 1 && type <= 4) {
        draw2D = DrawFlatRoofSketch2D;
        draw3D = DrawFlatRoofSketch3D;
    } else if (l1 && type == 5) {  // mono-pitch
        draw2D = DrawMonoPitchSketch2D;
        draw3D = DrawMonoPitchSketch3D;
    } else if (l1 && type == 6) {  // duo-pitch
        draw2D = DrawDuoPitchSketch2D;
        draw3D = DrawDuoPitchSketch3D;
    } else if (l1 && type == 0) {  // wall
        draw2D = DrawWallSketch2D;
        draw3D = DrawWallSketch3D;
    } else if (l1 && type == 7) {  // height step
        draw2D = DrawHeightStepSketch2D;
        draw3D = DrawHeightStepSketch3D;
    } else if (kind == "L2") {  // earth pressure, whatever the building system
        draw2D = DrawEarthPressureSketch2D;
        draw3D = DrawEarthPressureSketch3D;
    }
    const Drawer draw = page == 1 ? draw2D : page == 0 ? draw3D : nullptr;
    if (draw) {
        draw(data);
    } else if (page == 1 && data.m_p2DGraph) {
        // Systems without their drawers leave their page empty, never showing the sketch of the
        // position shown before.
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
    hooks.exportPictures = ExportLoadSketchPictures;
    SetLastSketchHooks(std::move(hooks));
}
