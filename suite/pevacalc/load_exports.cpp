#include "suite/pevacalc/load_exports.h"

#include <string>
#include <vector>

#include "host/position_codes.h"
#include "suite/pevacalc/core/data/export_marks.h"
#include "suite/pevacalc/core/snow.h"

namespace pevacalc {
namespace {

// Marks the values written here, so that a second calculation replaces them and nothing else.
constexpr const char* kLoadsMarker = kLoadExportMark;
constexpr const char* kLoadsUnit = "kN/m²";

struct ExportedLoad {
    std::string desc;
    std::string varName;
    double value = 0;
};

// The roof's undrifted snow load as the calculation puts it on the roof; none when the snow cannot
// be calculated (the calculation then stopped).
std::vector<ExportedLoad> RoofSnow(const PositionInput& in)
{
    const Standard standard = StandardFromFlags(in.NormEC, in.NormNAD);
    const SnowClimate climate = SnowClimateOf(in);
    std::vector<ExportedLoad> loads;
    if (IsFlatRoof(in.systemTyp)) {
        if (const auto s = FlatRoofSnow(standard, climate); s.ok())
            loads.push_back({"Schneelast auf dem Dach s", "s", s->sLeft});
    } else if (in.systemTyp == kSystemMonoPitchRoof) {
        if (const auto s = MonoPitchSnow(standard, climate, in.dachneigung, in.schneeGitterL > 0.0); s.ok())
            loads.push_back({"Schneelast auf dem Dach s", "s", s->sLeft});
    } else if (in.systemTyp == kSystemDuoPitchRoof) {
        const auto cases = DuoPitchSnow(standard, climate, in.dachneigungL, in.dachneigungR, in.schneeGitterL > 0.0,
                                        in.schneeGitterR > 0.0);
        if (cases.ok() && !cases->empty()) {
            loads.push_back({"Schneelast auf dem Dach links s_L", "s_L", cases->front().sLeft});
            loads.push_back({"Schneelast auf dem Dach rechts s_R", "s_R", cases->front().sRight});
        }
    } else if (in.systemTyp == kSystemHeightStep) {
        if (const auto d = HeightStepSnowLoad(standard, climate, HeightStepGeometryOf(in)); d.ok())
            loads.push_back({"Schneelast auf dem unteren Dach s", "s", d->sUndrifted});
    }
    return loads;
}

}  // namespace

void WriteLoadExports(const PositionInput& in, bool calculated, QVDOM_HELEM root)
{
    if (root == 0)
        return;
    QVDOM_HELEM exports = QVDOM_FindFirstChild(root, "exports");
    for (QVDOM_HELEM v = exports ? QVDOM_FindFirstChild(exports, "value") : 0; v != 0;) {
        const QVDOM_HELEM next = QVDOM_FindNextChild(v, "value");
        if (QVDOM_GetIntWithDefault(v, kLoadsMarker, 0, 1) != 0)
            QVDOM_DeleteElement(v);
        v = next;
    }
    if (!calculated || in.kind != "L1")
        return;
    std::vector<ExportedLoad> loads;
    if (in.systemTyp != kSystemWall) {
        loads.push_back({"Schneelast auf dem Boden s_k", "s_k", in.sk});
        for (ExportedLoad& s : RoofSnow(in))
            loads.push_back(std::move(s));
    }
    loads.push_back({"Böengeschwindigkeitsdruck q_p", "q_p", in.q});
    if (exports == 0)
        exports = QVDOM_AddChildElement(root, "exports");
    for (const ExportedLoad& load : loads) {
        const QVDOM_HELEM v = QVDOM_AddChildElement(exports, "value");
        QVDOM_SetString(v, "desc", load.desc.c_str());
        QVDOM_SetString(v, "varName", load.varName.c_str());
        QVDOM_SetString(v, "unit", kLoadsUnit);
        QVDOM_SetDouble(v, "val", load.value);
        QVDOM_SetInt(v, kLoadsMarker, 1);
    }
}

}  // namespace pevacalc
