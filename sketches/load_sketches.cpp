#include "sketches/load_sketches.h"

#include "host/last_data.h"
#include "sketches/result_sketches.h"

void DrawLoadSketchPage(CLastData& data, int page)
{
    const std::string& kind = data.m_moduleName;
    const bool l1 = kind == "L1";
    const int type = data.m_wind.systemTyp;
    const bool flatRoof = l1 && type >= 1 && type <= 4;
    // Another system or kind leaves its page empty.
    if (page == 1 && flatRoof)
        DrawFlatRoofSketch2D(data);
    else if (page == 0 && flatRoof)
        DrawFlatRoofSketch3D(data);
    else if (page == 1 && l1 && type == 0)
        DrawWallSketch2D(data);
    else if (page == 0 && l1 && type == 0)
        DrawWallSketch3D(data);
    else if (page == 1 && l1 && type == 7)
        DrawHeightStepSketch2D(data);
    else if (page == 0 && l1 && type == 7)
        DrawHeightStepSketch3D(data);
    else if (page == 1 && kind == "L2")
        DrawEarthPressureSketch2D(data);
    else if (page == 0 && kind == "L2")
        DrawEarthPressureSketch3D(data);
    // The pitched roofs: 5 mono-pitch, 6 duo-pitch.
    else if (page == 1 && l1 && type == 5)
        DrawMonoPitchSketch2D(data);
    else if (page == 0 && l1 && type == 5)
        DrawMonoPitchSketch3D(data);
    else if (page == 1 && l1 && type == 6)
        DrawDuoPitchSketch2D(data);
    else if (page == 0 && l1 && type == 6)
        DrawDuoPitchSketch3D(data);
    else if (page == 3)
        DrawResultSketch(data, data.m_selectedResultItem);
}

void InstallLoadSketchHooks()
{
    CLastSketchHooks hooks = GetLastSketchHooks();
    hooks.drawPage = DrawLoadSketchPage;
    hooks.exportPictures = ExportLoadSketchPictures;
    SetLastSketchHooks(std::move(hooks));
}
