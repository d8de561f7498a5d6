#include "sketches/output_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "painter/sketch_painter.h"
#include "platform/graph/graph_emf.h"
#include "platform/graph/graph_plot.h"
#include "services/numtext.h"

namespace outputpictures {

std::string RenderEmf(const std::function<void(CPlotvia2D*)>& draw, int w, int h)
{
    graph::Scene2D scene;
    CPlotvia2D plot(&scene);
    plot.SetWindowPos(0, 0, static_cast<short>(w), static_cast<short>(h));
    draw(&plot);
    if (scene.Shown().empty())
        return {};
    const std::vector<std::uint8_t> bytes = graph::WriteEmf(scene, w, h);
    return std::string(bytes.begin(), bytes.end());
}

ResultSketchSystem SystemOfDocument(QVDOM_HDOC doc)
{
    ResultSketchSystem s;
    const QVDOM_HELEM root = doc ? QVDOM_GetRootElement(doc) : 0;
    const char* module = root ? QVDOM_GetString(root, "modulename") : nullptr;
    s.l1 = module && EqualsNoCase(module, "L1");
    s.l2 = module && EqualsNoCase(module, "L2");
    s.system = QVDOM_GetIntByPath(doc, "input\\wind", "systemTyp", 0);
    auto sys = [&](const char* name) { return QVDOM_GetDoubleByPath(doc, "input\\wind\\system", name, 0.0); };
    s.H = sys("windBauH"), s.B = sys("windHausB"), s.parapet = sys("attikahoehe"), s.radius = sys("ausrundungsradius");
    s.chamferDeg = sys("abschraegungswinkel"), s.span = sys("stuetzweite"), s.cantileverLow = sys("kragarm_unten");
    s.cantileverHigh = sys("kragarm_oben"), s.rise = sys("dachHoehe"), s.spanL = sys("stuetzweiteL");
    s.spanR = sys("stuetzweiteR"), s.cantileverL = sys("kragarmL"), s.cantileverR = sys("kragarmR");
    s.riseL = sys("dachHoeheL"), s.riseR = sys("dachHoeheR");
    s.caption = false, s.uniformLabelOnce = true, s.textFactor = 0.8;
    s.hE = QVDOM_GetDoubleByPath(doc, "input\\erddruck", "hE", 0.0);
    s.alphaDeg = QVDOM_GetDoubleByPath(doc, "input\\erddruck", "alpha", 0.0);
    return s;
}

bool DrawMemberCurves(CPlotvia2D* c, const ResultCurveSet& set, int member)
{
    struct Band
    {
        const ResultQuantityGroup* group;
        const ResultCurve* curve;
    };
    std::vector<Band> bands;
    for (int q : {kBendingMoment, kShearForce, kNormalForce, kDeformation}) {
        const ResultQuantityGroup& g = set.groups[static_cast<size_t>(q)];
        const ResultCurve& curve = member == 1 ? g.left : g.right;
        if (g.present && curve.present && !curve.points.empty())
            bands.push_back({&g, &curve});
    }
    if (bands.empty() || !c)
        return !bands.empty();
    // Each band gets a box of its own, one under the other; its title stands above its left end.
    constexpr double kWidth = 100.0, kBand = 24.0, kGap = 16.0;
    const double height = bands.size() * (kBand + kGap);
    CSketchPainter p;
    double t = 0.0;
    p.DrawFrameAndFit(c, XY(-12, -6), XY(kWidth + 12, height), 3.0, &t, false, true);
    p.SetTextHeight(c, static_cast<float>(t), 16);
    c->SetAutoExtent(true);
    for (size_t i = 0; i < bands.size(); ++i) {
        const double top = height - i * (kBand + kGap);
        const XY p1(0, top - kGap - kBand), p2(kWidth, top - kGap);
        fXZZVector envelope;
        for (const ResultCurvePoint& pt : bands[i].curve->points)
            envelope.push_back({pt.x, pt.zmin, pt.zmax});
        p.DrawEnvelopeBand(c, p1, p2, 0.0, envelope, 0, 0xFFDAB5);
        const std::string& unit = bands[i].group->unit;
        std::string title = bands[i].group->title.empty() ? bands[i].curve->title : bands[i].group->title;
        if (!unit.empty() && unit != "-")
            title += " [" + unit + "]";
        p.SetAttributes(c, 0x000000, 0, 0x000000, 3);
        p.DrawText(c, XY(0, top - 0.4 * kGap), 0, title, 0);
    }
    p.Finish(c);
    return true;
}

void DrawEarthPressureFigure(CPlotvia2D* c, double hE, double hW, double alphaDeg, double betaDeg, double gv,
                             double qv, const std::vector<EarthPressureKey>& keys)
{
    if (!c || !(hE > 0))
        return;
    // The section in centimetres, the foot of the back face at the origin, the soil at its left.
    const double H = 100 * hE, alpha = alphaDeg * std::numbers::pi / 180, beta = betaDeg * std::numbers::pi / 180;
    CSketchPainter p;
    const int ids[6] = {0, 0, 0, 0, 0, 0};
    p.DrawEarthPressure(c, H, H, 100 * std::clamp(hW, 0.0, hE), alpha, beta, gv, qv, 0.12 * H, ids, true,
                        gv != 0.0 || qv != 0.0, 1.0);
    double reference = 0.0;
    for (const EarthPressureKey& k : keys)
        reference = std::max(reference, std::fabs(k.e));
    c->BeginDrawing();
    // The diagram beside the section, on a vertical axis of the wall's height: the ordinates at the
    // key points on its right, pointing onto it; each key point labelled once.
    const double ta = std::fabs(alpha) < std::numbers::pi / 2 ? std::tan(alpha) : 0.0;
    const double x = std::max(0.0, H * ta) + 0.75 * H;
    auto at = [&](double z) { return XY(x, H - 100 * z); };
    p.SetAttributes(c, 0x000000, 0, 0x000000, 3);
    p.DrawLine(c, x, 0, x, H);
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const EarthPressureKey& a = keys[i];
        const EarthPressureKey& b = keys[i + 1];
        const bool last = i + 2 == keys.size();
        p.DrawLineLoad(c, at(a.z), at(b.z), reference, 0.5 * H, a.e, b.e, 0.0, 0, FormatDouble(a.e, 2) + " kN/m²",
                       last ? FormatDouble(b.e, 2) + " kN/m²" : "", -1);
    }
    c->EndDrawing();
    p.Finish(c);
}

}  // namespace outputpictures
