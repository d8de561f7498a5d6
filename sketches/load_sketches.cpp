#include "sketches/load_sketches.h"

#include <sstream>
#include <vector>

#include "host/input_limits.h"
#include "host/last_data.h"
#include "host/position_codes.h"
#include "platform/graph/graph_plot.h"
#include "sketches/result_sketches.h"
#include "sketches/sketch_frame.h"
#include "sketches/sketch_menu.h"
#include "sketches/sketch_records.h"

namespace {

// Lines of at most `width` characters (UTF-8 counted as bytes is close enough for a note).
std::vector<std::string> WrapWords(const std::string& text, size_t width)
{
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Instead of a distorted figure: a short note saying why there is none.
void DrawNoSketchNote(CLastData& data, int page, const std::string& why)
{
    const std::string head = SketchText("Keine Skizze: die Eingaben beschreiben kein Gebäude.");
    if (page == 1 && data.m_p2DGraph) {
        CPlotvia2D* g = data.m_p2DGraph;
        g->BeginDrawing();
        g->SetCaption("", 0, 16);
        g->SetAutoExtent(true);
        g->SetAttributes(0x000000, 0, 0, false);
        double y = 0.0;
        g->DrawTextAt(0.0, y, 0.0, 1.0, head);
        for (const std::string& line : WrapWords(why, 64))
            g->DrawTextAt(0.0, y -= 1.6, 0.0, 0.8, line);
        g->EndDrawing();
        g->Redraw();
    } else if (page == 0 && data.m_p3DGraph) {
        data.m_p3DGraph->Clear();
        const float at[3] = {0.0f, 0.0f, 0.0f};
        // The text starts at the view's centre: short, the reason stands in the 2D view.
        data.m_p3DGraph->DrawText3D(at, SketchText("Keine Skizze (siehe 2D-Ansicht)"));
    }
}

}  // namespace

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
    if (l1 && IsFlatRoof(type)) {
        draw2D = DrawFlatRoofSketch2D;
        draw3D = DrawFlatRoofSketch3D;
    } else if (l1 && type == kSystemMonoPitchRoof) {
        draw2D = DrawMonoPitchSketch2D;
        draw3D = DrawMonoPitchSketch3D;
    } else if (l1 && type == kSystemDuoPitchRoof) {
        draw2D = DrawDuoPitchSketch2D;
        draw3D = DrawDuoPitchSketch3D;
    } else if (l1 && type == kSystemWall) {
        draw2D = DrawWallSketch2D;
        draw3D = DrawWallSketch3D;
    } else if (l1 && type == kSystemHeightStep) {
        draw2D = DrawHeightStepSketch2D;
        draw3D = DrawHeightStepSketch3D;
    } else if (kind == "L2") {  // earth pressure, whatever the building system
        draw2D = DrawEarthPressureSketch2D;
        draw3D = DrawEarthPressureSketch3D;
    }
    const Drawer draw = page == 1 ? draw2D : page == 0 ? draw3D : nullptr;
    std::string why;
    if (draw && l1 && !IsBuildingDrawable(data, &why)) {
        DrawNoSketchNote(data, page, why);
    } else if (draw && page == 1) {
        DrawWithReadableLabels(data.m_p2DGraph, [&] { draw(data); });
    } else if (draw) {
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
    hooks.addLoadMenu2D = [](CLastData& data, CPlotvia2D* graph, bool withSupports) {
        AddSketchMenuItems2D(graph, data.m_steu, withSupports ? kLoadSketchMenu : kEarthPressureSketchMenu);
    };
    hooks.addLoadMenu3D = [](CLastData& data, CPlotvia3D* graph, bool withSupports) {
        AddSketchMenuItems3D(graph, data.m_steu, withSupports ? kLoadSketchMenu : kEarthPressureSketchMenu);
    };
    SetLastSketchHooks(std::move(hooks));
}
