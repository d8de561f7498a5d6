#include "suite/pevacalc/result_writer.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "host/result_names.h"
#include "suite/pevacalc/core/data/rules_revision.h"

namespace pevacalc {
namespace {

using Names = ResultNames;

unsigned char* PutFloat(unsigned char* at, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)  // little-endian whatever the machine
        *at++ = static_cast<unsigned char>(bits >> (8 * i));
    return at;
}

void WriteCurve(const Curve& curve, QVDOM_HELEM group, const char* name)
{
    const QVDOM_HELEM e = QVDOM_AddChildElement(group, name);
    QVDOM_SetString(e, Names::Curves::kTitle, curve.title.c_str());
    QVDOM_SetInt(e, Names::Curves::kType, curve.type);
    QVDOM_SetInt(e, Names::Curves::kLength, static_cast<int>(curve.data.size()));
    std::vector<unsigned char> bytes(curve.data.size() * 12);
    unsigned char* at = bytes.data();
    for (const CurvePoint& p : curve.data)
        at = PutFloat(PutFloat(PutFloat(at, p.x), p.zmin), p.zmax);
    QVDOM_SetBinData(e, Names::Curves::kData, static_cast<int>(bytes.size()), bytes.data(), 1);
}

void WriteGroup(const QuantityGroup& group, QVDOM_HELEM set, const char* name)
{
    const QVDOM_HELEM e = QVDOM_AddChildElement(set, name);
    QVDOM_SetString(e, Names::Curves::kTitle, group.title.c_str());
    QVDOM_SetString(e, Names::Curves::kUnit, group.unit.empty() ? "-" : group.unit.c_str());
    if (group.spl)
        WriteCurve(*group.spl, e, Names::Curves::kLeft);
    if (group.spr)
        WriteCurve(*group.spr, e, Names::Curves::kRight);
}

void WriteCurveSet(const CurveSet& set, QVDOM_HELEM parent, const char* name)
{
    const QVDOM_HELEM e = QVDOM_AddChildElement(parent, name);
    QVDOM_SetString(e, Names::Curves::kTitle, set.title.c_str());
    if (set.N)
        WriteGroup(*set.N, e, Names::Curves::kN);
    if (set.Qz)
        WriteGroup(*set.Qz, e, Names::Curves::kQz);
    if (set.My)
        WriteGroup(*set.My, e, Names::Curves::kMy);
    if (set.wz)
        WriteGroup(*set.wz, e, Names::Curves::kWz);
    if (set.Bemessung)
        WriteGroup(*set.Bemessung, e, Names::Curves::kDesign);
    for (const QuantityGroup& g : set.Bemessung_Zusatz)
        WriteGroup(g, e, Names::Curves::kFurtherDesign);
}

// The loads of the actions, one element each.
void WriteLoads(const std::vector<LastRecord>& loads, QVDOM_HELEM r)
{
    const QVDOM_HELEM l = QVDOM_AddChildElement(r, Names::Loads::kElement);
    for (const LastRecord& rec : loads) {
        const QVDOM_HELEM e = QVDOM_AddChildElement(l, Names::Loads::kLoad);
        QVDOM_SetInt(e, Names::Loads::kAction, rec.einw);
        QVDOM_SetString(e, Names::Loads::kActionText, rec.einwDesc.c_str());
        QVDOM_SetInt(e, Names::Loads::kComponent, rec.bauteil);
        QVDOM_SetInt(e, Names::Loads::kKind, rec.art);
        QVDOM_SetString(e, Names::Loads::kDirection, rec.richtg.c_str());
        QVDOM_SetDouble(e, Names::Loads::kXa, rec.xa);
        QVDOM_SetDouble(e, Names::Loads::kXl, rec.xl);
        QVDOM_SetDouble(e, Names::Loads::kQa, rec.qa);
        QVDOM_SetDouble(e, Names::Loads::kQe, rec.qe);
        QVDOM_SetDouble(e, Names::Loads::kPx, rec.Px);
        QVDOM_SetDouble(e, Names::Loads::kPz, rec.Pz);
        if (rec.unterseite) {
            QVDOM_SetInt(e, Names::Loads::kUnderside, 1);
            QVDOM_SetString(e, Names::Loads::kUndersideZone, rec.unterseiteZone.c_str());
            QVDOM_SetDouble(e, Names::Loads::kUndersideCpe, rec.unterseiteCpe);
        }
    }
}

// The wind directions with their pressure sets and the areas of each.
void WriteWindAreas(const std::vector<WindRichtungRecord>& directions, QVDOM_HELEM r)
{
    const QVDOM_HELEM w = QVDOM_AddChildElement(r, Names::Wind::kElement);
    for (const WindRichtungRecord& dir : directions) {
        const QVDOM_HELEM d = QVDOM_AddChildElement(w, Names::Wind::kDirection);
        QVDOM_SetString(d, Names::Wind::kDesc, dir.desc.c_str());
        for (const auto& [name, value] : {std::pair{Names::Wind::kB, dir.b}, std::pair{Names::Wind::kD, dir.d},
                                          std::pair{Names::Wind::kH, dir.h}, std::pair{Names::Wind::kE, dir.e}})
            QVDOM_SetDouble(d, name, value);
        for (const SogDruckRecord& set : dir.sogDruck) {
            const QVDOM_HELEM s = QVDOM_AddChildElement(d, Names::Wind::kPressureCase);
            QVDOM_SetString(s, Names::Wind::kDesc, set.desc.c_str());
            for (const WindbereichRecord& a : set.windbereich) {
                const QVDOM_HELEM b = QVDOM_AddChildElement(s, Names::Wind::kArea);
                QVDOM_SetString(b, Names::Wind::kZone, a.zone.c_str());
                QVDOM_SetDouble(b, Names::Wind::kXa, a.xa);
                QVDOM_SetDouble(b, Names::Wind::kYa, a.ya);
                QVDOM_SetDouble(b, Names::Wind::kXe, a.xe);
                QVDOM_SetDouble(b, Names::Wind::kYe, a.ye);
                QVDOM_SetDouble(b, Names::Wind::kCp, a.cp);
                QVDOM_SetDouble(b, Names::Wind::kW, a.w);
            }
        }
    }
}

// The support forces of the actions.
void WriteSupportForces(const std::vector<AuflagerRecord>& forces, QVDOM_HELEM r)
{
    const QVDOM_HELEM a = QVDOM_AddChildElement(r, Names::Supports::kElement);
    for (const AuflagerRecord& rec : forces) {
        const QVDOM_HELEM e = QVDOM_AddChildElement(a, Names::Supports::kForce);
        QVDOM_SetInt(e, Names::Supports::kAction, rec.einw);
        QVDOM_SetString(e, Names::Supports::kActionText, rec.einwDesc.c_str());
        QVDOM_SetInt(e, Names::Supports::kComponent, rec.bauteil);
        QVDOM_SetString(e, Names::Supports::kBearing, rec.lager.c_str());
        QVDOM_SetDouble(e, Names::Supports::kX, rec.x);
        QVDOM_SetDouble(e, Names::Supports::kAv, rec.Av);
        QVDOM_SetDouble(e, Names::Supports::kAh, rec.Ah);
    }
}

// Where the members stand and the zones they meet.
void WritePlacements(const std::vector<BauteilLageRecord>& placements, QVDOM_HELEM r)
{
    const QVDOM_HELEM b = QVDOM_AddChildElement(r, Names::Positions::kElement);
    for (const BauteilLageRecord& rec : placements) {
        const QVDOM_HELEM e = QVDOM_AddChildElement(b, Names::Positions::kPosition);
        QVDOM_SetString(e, Names::Positions::kRange, rec.bereich.c_str());
        QVDOM_SetString(e, Names::Positions::kDesc, rec.desc.c_str());
        QVDOM_SetString(e, Names::Positions::kAxis, rec.achse.c_str());
        QVDOM_SetDouble(e, Names::Positions::kPos, rec.pos);
        QVDOM_SetString(e, Names::Positions::kZones, rec.zonen.c_str());
    }
}

}  // namespace

QVDOM_HELEM WriteResultElement(const ResultRecord& result, QVDOM_HELEM parent)
{
    const QVDOM_HELEM r = QVDOM_AddChildElement(parent, Names::kElement);
    if (r == 0)
        return 0;
    QVDOM_SetString(r, Names::kMessage, result.message.c_str());
    QVDOM_SetInt(r, Names::kAbort, result.abbruch);
    // A stopped calculation is one of these rules too: its reason is theirs.
    QVDOM_SetInt(r, Names::kRulesRevision, kRulesRevision);

    if (result.zustandsLinien) {
        const QVDOM_HELEM z = QVDOM_AddChildElement(r, Names::Curves::kElement);
        if (result.zustandsLinien->Extremals)
            WriteCurveSet(*result.zustandsLinien->Extremals, z, Names::Curves::kExtremals);
        for (const CurveSet& s : result.zustandsLinien->Einw)
            WriteCurveSet(s, z, Names::Curves::kAction);
    }
    if (result.lasten)
        WriteLoads(*result.lasten, r);
    if (result.windBereiche)
        WriteWindAreas(*result.windBereiche, r);
    if (result.hoehensprung) {
        const QVDOM_HELEM h = QVDOM_AddChildElement(r, Names::HeightStep::kElement);
        QVDOM_SetDouble(h, Names::HeightStep::kSa, result.hoehensprung->sa);
        QVDOM_SetDouble(h, Names::HeightStep::kSe, result.hoehensprung->se);
        QVDOM_SetDouble(h, Names::HeightStep::kLs, result.hoehensprung->ls);
    }
    if (result.auflager)
        WriteSupportForces(*result.auflager, r);
    if (result.bauteilLage)
        WritePlacements(*result.bauteilLage, r);
    return r;
}

}  // namespace pevacalc
