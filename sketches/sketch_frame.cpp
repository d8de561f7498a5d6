#include "sketches/sketch_frame.h"

#include "painter/sketch_painter.h"
#include "services/numtext.h"
#include "sketches/sketch_records.h"

double BeginSketch2D(CSketchPainter& p, CPlotvia2D* c, XY lower, XY upper, double textFactor)
{
    const double t = p.DrawFrameAndFit(c, lower, upper, 4.0 * textFactor, nullptr, true, true);
    p.DrawColorLine(c, lower, XY(upper.x, upper.y + t), 0xFFFFFF);
    if (c) {
        c->SetAutoExtent(true);
        c->DrawDimension(lower.x, lower.y, lower.x, lower.y, 0.0, 0.0, 0.0, 0.0, " ", 2, false, 0);
    }
    return t;
}

double BeginSketch3D(CSketchPainter& p, CPlotvia3D* c3, CPlotvia2D* c2, XY lower, XY upper, double textFactor)
{
    const double t = p.DrawFrameAndFit(c2, lower, upper, 4.0 * textFactor, nullptr, false, true);
    p.SetTextSize3D(c3, static_cast<float>(t), 16);
    p.Set3DOptions(c3, false, true, true);
    if (c2)
        c2->SetAutoExtent(false);
    p.SetBackColor3D(c3, 0xFFFFFF);
    return t;
}

void DrawViewCaptions(CSketchPainter& p, CPlotvia2D* c, XY left, const char* leftView, XY right,
                      const char* rightView)
{
    p.DrawText(c, left, 1, SketchText(leftView), 0);
    p.DrawText(c, right, 2, SketchText(rightView), 0);
}

void FinishSketch2D(CSketchPainter& p, CPlotvia2D* c, const std::string& caption)
{
    p.DrawCaption(c, caption, 36, false, 25);
    p.Finish(c);
}

std::string SketchMetres(double metres)
{
    // With a point whatever the process locale, as every number of the sketches.
    return FormatDouble(metres, 2) + " m";
}
