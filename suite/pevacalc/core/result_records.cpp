#include "suite/pevacalc/core/result_records.h"

#include <algorithm>

namespace pevacalc {
namespace {

Curve CurveOf(const BeamResult& r, double BeamPoint::*member, double scale, const std::string& title)
{
    Curve c;
    c.title = title;
    for (const BeamPoint& p : r.points) {
        const float v = static_cast<float>(p.*member * scale);
        c.data.push_back({static_cast<float>(p.x), v, v});
    }
    return c;
}

QuantityGroup GroupOf(const std::string& title, const std::string& unit, const BeamResult& first,
                      const BeamResult* second, double BeamPoint::*member, double scale)
{
    QuantityGroup g;
    g.title = title;
    g.unit = unit;
    g.spl = CurveOf(first, member, scale, "Sparren links");
    if (second != nullptr)
        g.spr = CurveOf(*second, member, scale, "Sparren rechts");
    return g;
}

void Widen(std::optional<Curve>* into, const std::optional<Curve>& from)
{
    if (!from)
        return;
    if (!*into) {
        *into = from;
        return;
    }
    std::vector<CurvePoint>& d = (*into)->data;
    const size_t n = std::min(d.size(), from->data.size());
    for (size_t i = 0; i < n; ++i) {
        d[i].zmin = std::min(d[i].zmin, from->data[i].zmin);
        d[i].zmax = std::max(d[i].zmax, from->data[i].zmax);
    }
}

void WidenGroup(std::optional<QuantityGroup>* into, const std::optional<QuantityGroup>& from)
{
    if (!from)
        return;
    if (!*into) {
        *into = from;
        return;
    }
    Widen(&(*into)->spl, from->spl);
    Widen(&(*into)->spr, from->spr);
}

}  // namespace

ResultRecord StoppedResult(const std::string& reason)
{
    ResultRecord r;
    r.message = reason;
    r.abbruch = 1;
    return r;
}

const char* DirectionCode(LoadDirection direction)
{
    switch (direction) {
    case LoadDirection::GlobalVertical:
        return "SGZ";
    case LoadDirection::GlobalHorizontal:
        return "SGX";
    case LoadDirection::Perpendicular:
        return "SLZ";
    case LoadDirection::Projected:
        return "SPZ";
    }
    return "SGZ";
}

const char* PointLoadCode(bool local) { return local ? "FLS" : "FGS"; }

CurveSet CurvesOfAction(const std::string& title, const BeamResult& first, const BeamResult* second,
                        double deflectionScale, const std::string& deflectionUnit)
{
    CurveSet s;
    s.title = title;
    s.N = GroupOf("Normalkraft", "kN", first, second, &BeamPoint::N, 1.0);
    s.Qz = GroupOf("Querkraft", "kN", first, second, &BeamPoint::V, 1.0);
    s.My = GroupOf("Biegemoment", "kNm", first, second, &BeamPoint::M, 1.0);
    s.wz = GroupOf("Verformung", deflectionUnit, first, second, &BeamPoint::w, deflectionScale);
    return s;
}

CurveSet Envelope(const std::string& title, const std::vector<CurveSet>& actions)
{
    CurveSet e;
    e.title = title;
    for (const CurveSet& a : actions) {
        WidenGroup(&e.N, a.N);
        WidenGroup(&e.Qz, a.Qz);
        WidenGroup(&e.My, a.My);
        WidenGroup(&e.wz, a.wz);
    }
    return e;
}

std::vector<WindRichtungRecord> WindRecords(const std::vector<WindDirection>& directions)
{
    std::vector<WindRichtungRecord> out;
    for (const WindDirection& d : directions) {
        WindRichtungRecord r;
        r.desc = d.desc;
        r.b = d.b;
        r.d = d.d;
        r.h = d.h;
        r.e = d.e;
        for (const WindPressureSet& s : d.sets) {
            SogDruckRecord sd;
            sd.desc = s.desc;
            for (const WindArea& a : s.areas)
                sd.windbereich.push_back({a.zone, a.xa, a.ya, a.xe, a.ye, a.cp, a.w});
            r.sogDruck.push_back(std::move(sd));
        }
        out.push_back(std::move(r));
    }
    return out;
}

HoehensprungRecord HeightStepRecord(const HeightStepSnow& drift) { return {drift.sa, drift.se, drift.ls}; }

}  // namespace pevacalc
