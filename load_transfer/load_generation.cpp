// Generating the position's loads from the source's support reactions and the action map.
#include <string>

#include "load_transfer/load_transfer.h"
#include "load_transfer/load_type.h"
#include "load_transfer/transfer_common.h"

using lutransfer::Above;
using lutransfer::GroupOf;
using lutransfer::kEps;

void CLUDataObj::Generate()
{
    m_loads.clear();
    CollectGroupExtremes();
    MapActions();
    for (const LastDef& l : m_sourceLoads)
        MakeLoads(l);
    MakeGroupLoads();
    std::stable_sort(m_loads.begin(), m_loads.end(), [](const CLoad& a, const CLoad& b) { return a.lc < b.lc; });
    for (CLoad& load : m_loads)
        for (CDouble& v : load.val)
            v *= Faktor;
    if (!m_owner.lkData)
        return;
    auto& dest = m_owner.lkData->einwirkungen;
    for (int g : m_createdGroups) {
        const auto n = std::count_if(dest.begin(), dest.end(), [&](const auto& a) { return a.alternativgruppe == g; });
        if (n < 2)
            for (auto& a : dest)
                if (a.alternativgruppe == g)
                    a.alternativgruppe = 0;
    }
}

CLoad CLUDataObj::Template(const LastDef& src) const
{
    CLoad t;
    t.lc = src.iEinw;
    t.ltype = src.iLastTyp;
    t.node = 1;
    t.direction = src.iRichtg;
    t.bHasDirection = 0;
    t.offset = src.xa;
    t.length = src.xl;
    t.ey = src.e1;
    t.ez = src.e2;
    t.desc = src.desc;
    t.LCGen = src.index;
    return t;
}

void CLUDataObj::SetLoadValues(CLoad& load, int type, int d, int dm, double force, double moment)
{
    for (CDouble& v : load.val)
        v = 0.0;
    if (type == kLoadTypeUniform) {
        if (d >= 0 && d <= 2)
            load.val[d] = force;
    } else if (type == kLoadTypeLineMoment) {
        const int m = dm == -1 ? d : dm;
        if (m >= 0 && m <= 2)
            load.val[3 + m] = moment;
    } else if (type == kLoadTypePointWithMoment || type == kLoadTypeLineWithMoment) {
        if (d >= 0 && d <= 2)
            load.val[d] = force;
        if (dm >= 0 && dm <= 2)
            load.val[3 + dm] = moment;
        else if (dm == -1 && d >= 0 && d <= 2)
            load.val[d == 0 ? 4 : d == 1 ? 3 : 5] = moment;
    }
}

bool CLUDataObj::IsValidLoad(const CLoad& load)
{
    return load.direction >= 0 && load.direction <= 2 && IsKnownLoadType(load.ltype) && load.lc > 0 &&
           load.GetMaxValue() > kEps;
}

std::string CLUDataObj::GetLoadDesc(int i) const
{
    if (i < 1)
        return "extremal";
    const auto* a = FindSourceAction(i);
    return a ? "infolge Einw. " + a->desc : std::string();
}

void CLUDataObj::AppendLoad(const CLoad& load)
{
    if (IsValidLoad(load) && m_loads.size() < kMaxSourceLoads * 2)
        m_loads.push_back(load);
}

bool CLUDataObj::MakeLoads(const LastDef& L)
{
    const CLoad T = Template(L);
    const auto* action = FindSourceAction(L.iEinw);
    if (action && GroupActsInOne(GroupOf(*action)))
        return false;
    const double F = L.Amax.GetValue();
    double Fmin = L.Amin.GetValue();
    const double M = L.Mmax.GetValue();
    double Mmin = L.Mmin.GetValue();
    const double Me = std::fabs(L.Mmin.GetValue()) > std::fabs(M) ? L.Mmin.GetValue() : M;
    if (!Above(F - Fmin))
        Fmin = 0;
    if (!Above(M - Mmin))
        Mmin = 0;
    int O = MapEntry(EinwSrc2DestMax, L.iEinw), P = MapEntry(EinwSrc2DestMin, L.iEinw);
    auto load = [&](int lc, double force, double moment, const std::string& desc) {
        CLoad l = T;
        l.lc = lc;
        l.desc = desc;
        SetLoadValues(l, l.ltype, l.direction, L.iRichtgM, force, moment);
        AppendLoad(l);
    };
    if (einwModus == 0) {
        if (L.iEinw >= 1)
            return true;
        for (int k = 1; k <= 2; ++k) {
            double force = k == 1 ? L.Ag.GetValue() : L.Amaxg.GetValue();
            double moment = k == 1 ? L.Mg.GetValue() : L.Mmaxg.GetValue();
            if (k == 2 && !Above(L.Amaxg.GetValue()) && !Above(L.Ag.GetValue()))
                force = F;
            if (k == 2 && !Above(L.Mmaxg.GetValue()) && !Above(L.Mg.GetValue()))
                moment = Me;
            if (!Above(force) && !Above(moment))
                continue;
            if (static_cast<int>(m_owner.lkData->einwirkungen.size()) < k)
                CreateDestAction(L.iEinw, k == 1 ? 0 : 1, 0, 0, 0);
            load(k, force, moment, "extremal");
        }
        return true;
    }
    if ((!Above(F) && !Above(Fmin) && !Above(M) && !Above(Mmin)) || L.iEinw < 1)
        return true;
    // A load whose action the source does not define has no kind to create an action from.
    if (!action)
        return true;
    const std::string desc = GetLoadDesc(L.iEinw);
    const int g = GroupOf(*action);
    if (O == -1)
        O = CreateDestAction(L.iEinw, action->indexGruppeHHHH, action->indexKategorie, g, 0);
    if (einwModus == 1) {
        load(O, F, Me, desc);
        return true;
    }
    const int G = g >= 1 ? g : FreeGroupNumber();
    load(O, F, M, desc);
    if (einwModus == 3 || Fmin < -kEps || Mmin < -kEps) {
        if (P == -1)
            P = CreateDestAction(L.iEinw, action->indexGruppeHHHH, action->indexKategorie, g, 1);
        load(P, Fmin, Mmin, desc);
        SetAlternativeGroup(O, G);
        SetAlternativeGroup(P, G);
    }
    return true;
}

void CLUDataObj::MakeGroupLoads()
{
    if (einwModus < 1 || einwModus > 3)
        return;
    const int n = static_cast<int>(m_oneComponent.size()) - 1;
    for (int g = 1; g <= n; ++g) {
        // A group without any value gives no load, so it gets no action either.
        if (!GroupActsInOne(g) || m_activeComponents[static_cast<size_t>(g)] == 0)
            continue;
        const CLKData::LK_EinwType* found = nullptr;
        const CLKData::LK_EinwType* last = nullptr;
        int O = -1, P = -1, srcNum = 0;
        for (const auto& a : m_srcLK.einwirkungen) {
            if (GroupOf(a) != g)
                continue;
            last = &a;
            O = MapEntry(EinwSrc2DestMax, a.einw);
            if (O > 0) {
                found = &a;
                P = MapEntry(EinwSrc2DestMin, a.einw);
                srcNum = a.einw;
                break;
            }
        }
        if (!last)
            continue;
        const CLKData::LK_EinwType kindOf = found ? *found : *last;
        if (O == -1)
            O = CreateDestAction(0, kindOf.indexGruppeHHHH, kindOf.indexKategorie, GroupOf(kindOf), 0);
        LastDef fresh;
        fresh.xa = xa;
        fresh.xl = xl;
        MapDirection(fresh);
        CLoad t = Template(fresh);
        t.lc = 0;
        t.desc = GetLoadDesc(srcNum);
        const auto gi = static_cast<size_t>(g);
        for (int d = 0; d < 3; ++d) {
            const auto& x = m_extremes[d];
            const double Fx = x[0][gi], Fn = x[1][gi], Mx = x[2][gi], Mn = x[3][gi];
            const double Me = std::fabs(Mn) > std::fabs(Mx) ? Mn : Mx;
            auto load = [&](int lc, double force, double moment) {
                CLoad l = t;
                l.lc = lc;
                l.direction = d;
                SetLoadValues(l, l.ltype, d, -1, force, moment);
                AppendLoad(l);
            };
            if (einwModus == 1) {
                load(O, Fx, Me);
                continue;
            }
            load(O, Fx, Mx);
            if (einwModus == 3 || Fn < -kEps || Mn < -kEps) {
                if (P == -1)
                    P = CreateDestAction(srcNum, kindOf.indexGruppeHHHH, kindOf.indexKategorie, GroupOf(kindOf), 1);
                load(P, Fn, Mn);
            }
            SetAlternativeGroup(O, g);
            if (P > 0)
                SetAlternativeGroup(P, g);
        }
    }
}
