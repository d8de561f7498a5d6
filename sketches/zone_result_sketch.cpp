// The wind zones of one wind direction and pressure case, each zone filled with a colour picked from
// its name and labelled with the name and its pressure coefficient.
#include <algorithm>
#include <cmath>

#include "host/last_data.h"
#include "painter/sketch_painter.h"
#include "services/numtext.h"
#include "sketches/result_sketches.h"
#include "sketches/sketch_outlines.h"
#include "sketches/sketch_records.h"

int WindZoneColour(const std::string& zone)
{
    static constexpr int kColours[6] = {0xFFD76E, 0xFFF096, 0xFFFFBE, 0xFFFFDC, 0xFF911E, 0xFFAF46};
    const unsigned char first = zone.empty() ? 0 : static_cast<unsigned char>(static_cast<signed char>(zone[0]));
    return kColours[first % 6];
}

std::string WindZoneCpLabel(double cp) { return "cp=" + FormatDouble(cp, 2); }

bool DrawWindZonePicture(CPlotvia2D* c, double textFactor, const std::vector<WindDirectionResult>& directions,
                         size_t d, size_t pressureCase, const WindZoneExtras& extras)
{
    if (d >= directions.size() || pressureCase >= directions[d].pressureCases.size())
        return false;
    const WindDirectionResult& direction = directions[d];
    const WindPressureCaseResult& wc = direction.pressureCases[pressureCase];
    std::vector<WindZoneResult> zones = wc.areas;
    // The frame always holds the origin, so zones far from it keep their place in the plan.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const WindZoneResult& z : zones) {
        minX = std::min({minX, z.xa, z.xe}), maxX = std::max({maxX, z.xa, z.xe});
        minY = std::min({minY, z.ya, z.ye}), maxY = std::max({maxY, z.ya, z.ye});
    }
    const double margin = 0.1 * std::hypot(maxY - minY, maxX - minX);
    const std::string caption = direction.desc + " - " + wc.desc + extras.captionTail;
    if (!c)
        return true;

    CSketchPainter p;
    const XY lower(minX - margin, minY - margin), upper(maxX + margin, maxY + margin);
    double t = 0.0;
    p.DrawFrameAndFit(c, lower, upper, textFactor * 4.0, &t, false, true);
    p.SetTextHeight(c, static_cast<float>(t), 16);
    p.DrawColorLine(c, lower, XY(upper.x, upper.y + t), 0xFFFFFF);
    c->SetAutoExtent(true);
    AddResultSketchMenuItems(c, textFactor);
    // All fills before all labels: no fill covers a label.
    for (WindZoneResult& z : zones) {
        if (z.zone.empty())
            z.zone = "X";
        p.SetAttributes(c, 0x000000, 0, WindZoneColour(z.zone), 0);
        p.DrawRect(c, XY(z.xa, z.ya), XY(z.xe, z.ye));
    }
    for (const WindZoneResult& z : zones) {
        const XY centre((z.xa + z.xe) / 2, (z.ya + z.ye) / 2);
        p.DrawText(c, centre, 0x20, z.zone, 0);
        p.DrawText(c, XY(centre.x, centre.y - 1.3 * t), 0x20, WindZoneCpLabel(z.cp), 0);
        if (extras.showW)
            p.DrawText(c, XY(centre.x, centre.y - 2.6 * t), 0x20, "w=" + FormatDouble(z.w, 2), 0);
    }
    if (extras.caption)
        p.DrawCaption(c, caption, 36, false, 25);
    else if (!extras.captionTail.empty())
        p.DrawText(c, XY(lower.x, upper.y), 0, extras.captionTail, 0);
    p.Finish(c);
    return true;
}

bool DrawWindZoneSketch(CLastData& data, int id)
{
    const int d = ResultIdAction(id), k = ResultIdItem(id);
    return DrawWindZonePicture(data.m_pResultGraph, data.m_steu.schriftgrad2d, data.m_loadResults.m_windDirections,
                               d ? static_cast<size_t>(d - 1) : 0, k ? static_cast<size_t>(k - 1) : 0);
}

void DrawSnowResultPicture(CPlotvia2D* c, double textFactor, const SnowResultFrame& f, const HeightStepResult& r,
                           bool caption)
{
    const XY lower = f.p[1], upper(f.p[8].x, f.p[3].y + f.size02);
    if (!c)
        return;
    CSketchPainter p;
    double t = 0.0;
    p.DrawFrameAndFit(c, lower, upper, textFactor * 4.0, &t, false, true);
    p.SetTextHeight(c, static_cast<float>(t), 16);
    p.DrawColorLine(c, lower, XY(upper.x, upper.y + t), 0xFFFFFF);
    c->SetAutoExtent(true);
    AddResultSketchMenuItems(c, textFactor);
    auto polygon = [&](std::initializer_list<int> points) {
        XYVector v;
        for (int k : points)
            v.push_back(f.p[k]);
        p.DrawPolygon(c, v);
    };
    p.SetAttributes(c, 0x000000, 0, f.buildingColour, 0);
    polygon({1, 2, 6, 10});
    polygon({10, 11, 8, 9});
    p.SetAttributes(c, 0x000000, 0, f.roofColour, 0);
    polygon({7, 8, 11});
    if (f.joinVariant0)
        polygon({2, 4, 6});
    else if (f.joinVariant1)
        polygon({2, 3, 5, 6});
    const XY from = f.p[7], to(f.p[7].x + 100.0 * r.ls, f.p[7].y);
    p.DrawLineLoad(c, from, to, std::max(r.sa, r.se), f.size015, r.sa, r.se, 0.0, 0,
                   FormatDouble(r.sa, 2) + " kN/m²", FormatDouble(r.se, 2) + " kN/m²", -1);
    if (caption)
        p.DrawCaption(c, ResultSketchText("Schneelast"), 36, false, 25);
    p.Finish(c);
}

SnowResultFrame SnowResultFrameOf(const HeightStepSketchData& d)
{
    HeightStepOutline o;
    BuildHeightStepOutline(o, d);
    SnowResultFrame f;
    for (int k = 1; k <= 11; ++k)
        f.p[k] = o.p[k];
    f.joinVariant0 = d.joinVariant0, f.joinVariant1 = d.joinVariant1;
    f.size02 = d.size02, f.size015 = d.size015;
    f.buildingColour = d.fillColour2, f.roofColour = d.fillColour3;
    return f;
}

void DrawSnowResultSketch(CLastData& data)
{
    // The drift of the last calculation: this picture does not calculate.
    HeightStepSketchData d;
    GetHeightStepSketchData(data, d);
    DrawSnowResultPicture(data.m_pResultGraph, data.m_steu.schriftgrad2d, SnowResultFrameOf(d),
                          data.m_loadResults.m_heightStep);
}
