// Mapping the source's actions onto the position's own, creating actions where none fits.
#include <map>
#include <string>

#include "load_transfer/load_transfer.h"
#include "load_transfer/transfer_common.h"
#include "platform/lingo/lingo.h"

using lutransfer::GroupOf;
using lutransfer::kEps;

namespace {

std::string TranslateLU(const std::string& text)
{
    return LingTranslate("QOR Eingabe", "tektra_i_common", "LUDlg", text);
}

}  // namespace

// ---- mapping -----------------------------------------------------------------------------------------

const CLKData::LK_EinwType* CLUDataObj::FindSourceAction(int number) const
{
    for (const auto& a : m_srcLK.einwirkungen)
        if (a.einw == number)
            return &a;
    return nullptr;
}

int CLUDataObj::MapEntry(const std::vector<int>& map, int i) const
{
    if (i < 1 || i >= static_cast<int>(map.size()))
        return -1;
    return map[static_cast<size_t>(i)];
}

void CLUDataObj::SetMapEntry(int i, int minimum, int dest)
{
    if (i < 1 || dest < 1 || i >= kMaxMapEntries)
        return;
    std::vector<int>& map = minimum ? EinwSrc2DestMin : EinwSrc2DestMax;
    if (static_cast<int>(map.size()) <= i)
        map.resize(static_cast<size_t>(i) + 1, 0);
    map[static_cast<size_t>(i)] = dest;
}

bool CLUDataObj::GroupActsInOne(int g) const
{
    return g > 0 && g < static_cast<int>(m_oneComponent.size()) && m_oneComponent[static_cast<size_t>(g)];
}

void CLUDataObj::CollectGroupExtremes()
{
    for (auto& d : m_extremes)
        for (auto& l : d)
            l.clear();
    m_oneComponent.clear();
    m_groupCounters.assign(200, 0);
    int n = 0;
    for (const auto& a : m_srcLK.einwirkungen)
        n = std::max(n, GroupOf(a));
    if (n == 0)
        return;
    for (auto& d : m_extremes)
        for (auto& l : d)
            l.assign(static_cast<size_t>(n) + 1, 0.0);
    m_oneComponent.assign(static_cast<size_t>(n) + 1, false);
    for (const LastDef& l : m_sourceLoads) {
        if (l.iEinw < 1 || l.iRichtg < 0 || l.iRichtg > 2)
            continue;
        const auto* a = FindSourceAction(l.iEinw);
        const int g = a ? GroupOf(*a) : 0;
        if (g == 0)
            continue;
        auto& x = m_extremes[l.iRichtg];
        const auto gi = static_cast<size_t>(g);
        x[0][gi] = std::max(x[0][gi], l.Amax.GetValue());
        x[1][gi] = std::min(x[1][gi], l.Amin.GetValue());
        x[2][gi] = std::max(x[2][gi], l.Mmax.GetValue());
        x[3][gi] = std::min(x[3][gi], l.Mmin.GetValue());
    }
    m_activeComponents.assign(static_cast<size_t>(n) + 1, 0);
    for (size_t g = 0; g <= static_cast<size_t>(n); ++g) {
        int count = 0;
        for (int d = 0; d < 3; ++d) {
            count += m_extremes[d][0][g] > kEps || m_extremes[d][1][g] < -kEps;
            count += m_extremes[d][2][g] > kEps || m_extremes[d][3][g] < -kEps;
        }
        m_activeComponents[g] = count;
        m_oneComponent[g] = count < 2;
    }
}

void CLUDataObj::GetSignsOfGroup(int kind, int category, bool& positive, bool& negative) const
{
    positive = negative = false;
    const auto& src = m_srcLK.einwirkungen;
    for (const LastDef& l : m_sourceLoads) {
        const size_t idx = l.iEinw < 1 ? 0 : static_cast<size_t>(l.iEinw - 1);
        if (idx >= src.size())
            continue;
        if (src[idx].indexGruppeHHHH != kind || src[idx].indexKategorie != category)
            continue;
        for (const CDouble* v : {&l.Amax, &l.Mmax, &l.Amin, &l.Mmin}) {
            positive = positive || v->GetValue() > kEps;
            negative = negative || v->GetValue() < -kEps;
        }
    }
}

int CLUDataObj::FindFreeGroupAction(int kind, int category, int group) const
{
    if (!m_owner.lkData)
        return -1;
    auto inMap = [](const std::vector<int>& m, int n) { return std::find(m.begin(), m.end(), n) != m.end(); };
    for (const auto& a : m_owner.lkData->einwirkungen)
        if (a.indexGruppeHHHH == kind && a.indexKategorie == category && GroupOf(a) == group &&
            !inMap(EinwSrc2DestMax, a.einw) && !inMap(EinwSrc2DestMin, a.einw))
            return a.einw;
    return -1;
}

int CLUDataObj::FreeGroupNumber() const
{
    for (int g = 1; g <= 99; ++g) {
        const auto& dest = m_owner.lkData->einwirkungen;
        if (std::none_of(dest.begin(), dest.end(), [&](const auto& a) { return a.alternativgruppe == g; }))
            return g;
    }
    return 1;
}

int CLUDataObj::CreateDestAction(int i, int kind, int category, int group, int minimum)
{
    CLKData& lk = *m_owner.lkData;
    int number = 0;
    for (const auto& a : lk.einwirkungen)
        number = std::max(number, a.einw);
    ++number;
    CLKData::LK_EinwType a;
    a.einw = number;
    a.indexGruppeHHHH = kind;
    std::vector<std::string> groups, categories;
    lk.GetLastGruppen(groups);  // the offered groups are known from here on
    a.indexGruppe = lk.FindGruppenIndex(kind);
    int p = a.indexGruppe;
    if (kind == 3)
        p = 1;
    // Loading the group's categories selects the group in the library: the default load-duration
    // class and the splitting rule are the category's within it (none selected, every class read 0).
    if (p >= 0 && p < static_cast<int>(groups.size()))
        lk.GetLastKategorien(groups[static_cast<size_t>(p)], categories);
    a.indexKategorie = category;
    a.indexKLED = lk.GetDefaultKLED(kind, category);
    a.einwNichtAufteilen = lk.IsNichtAufteilenKategorie(category);
    a.alternativgruppe = group < 0 ? 0 : group;
    a.maxmin = minimum;
    a.indexLuda = m_number;
    if (a.indexGruppe >= 0 && category >= 0) {
        if (category < static_cast<int>(categories.size())) {
            std::string title = TranslateLU("%d: %s%s");
            const std::string prefix = kind == 3 ? TranslateLU("außergew. ") : std::string();
            const std::string parts[3] = {std::to_string(number), prefix, categories[static_cast<size_t>(category)]};
            size_t at = 0;
            for (const std::string& part : parts) {
                const size_t pos = title.find('%', at);
                if (pos == std::string::npos || pos + 1 >= title.size())
                    break;
                title.replace(pos, 2, part);
                at = pos + part.size();
            }
            a.title = title;
        }
    }
    SetMapEntry(i, minimum, number);
    if (std::none_of(lk.einwirkungen.begin(), lk.einwirkungen.end(), [&](const auto& x) { return x.einw == number; })) {
        lk.einwirkungen.push_back(a);
        if (a.alternativgruppe > 0)
            m_createdGroups.push_back(a.alternativgruppe);
    }
    return number;
}

void CLUDataObj::SetAlternativeGroup(int number, int group)
{
    const int g = group < 0 ? 0 : group;
    m_createdGroups.push_back(g);
    for (auto& a : m_owner.lkData->einwirkungen) {
        if (a.einw == number) {
            a.alternativgruppe = g;
            break;
        }
    }
}

void CLUDataObj::MapActions()
{
    m_bEinwIsOK = true;
    EinwSrc2DestMax.clear();
    EinwSrc2DestMin.clear();
    auto& dest = m_owner.lkData->einwirkungen;
    for (int g : m_createdGroups)
        for (auto& a : dest)
            if (a.alternativgruppe == g)
                a.alternativgruppe = 0;
    m_createdGroups.clear();
    for (const auto& src : m_srcLK.einwirkungen) {
        const int i = src.einw, h = src.indexGruppeHHHH, c = src.indexKategorie, g = GroupOf(src);
        if (std::none_of(m_sourceLoads.begin(), m_sourceLoads.end(),
                         [&](const LastDef& l) { return l.iEinw == i && l.HasValues(); }))
            continue;
        if (h == 0 || einwModus == 0) {
            const int wanted = h == 0 ? 0 : 1;
            const auto it = std::find_if(dest.begin(), dest.end(), [&](const auto& a) {
                return h == 0 ? a.indexGruppeHHHH == 0 : a.indexGruppeHHHH >= 1;
            });
            if (it != dest.end())
                SetMapEntry(i, 0, it->einw);
            else
                CreateDestAction(i, wanted, 0, 0, 0);
            continue;
        }
        int r = -1, s = -1;
        if (g == 0) {
            for (const auto& a : dest) {
                if (a.indexGruppeHHHH != h || a.indexKategorie != c)
                    continue;
                if (r < 0 && a.indexGruppeHHHH > 0 && a.maxmin == 0)
                    r = a.einw;
                if (s < 0 && a.maxmin == 1)
                    s = a.einw;
            }
        }
        bool positive = false, negative = false;
        GetSignsOfGroup(h, c, positive, negative);
        if (g > 0 && !GroupActsInOne(g))
            r = s = FindFreeGroupAction(h, c, g);
        auto takeMax = [&] {
            if (r < 0)
                CreateDestAction(i, h, c, g, 0);
            else if (r > 0)
                SetMapEntry(i, 0, r);
        };
        auto takeMin = [&] {
            if (s < 0)
                CreateDestAction(i, h, c, g, 1);
            else if (s > 0)
                SetMapEntry(i, 1, s);
        };
        if (einwKatModus == 0) {
            takeMax();
        } else if (einwKatModus == 1) {
            if (positive)
                takeMax();
            if (negative)
                takeMin();
        } else if (einwKatModus == 2) {
            takeMax();
            takeMin();
        }
    }
}

void CLUDataObj::RestoreActions(const std::vector<CLKData::LK_EinwType>& removed)
{
    if (!m_owner.lkData)
        return;
    auto& dest = m_owner.lkData->einwirkungen;
    std::map<int, int> renumbered;
    for (const auto& old : removed) {
        if (old.indexLuda != m_number)
            continue;
        if (std::none_of(m_loads.begin(), m_loads.end(), [&](const CLoad& l) { return l.lc == old.einw; }))
            continue;
        CLKData::LK_EinwType a = old;
        if (std::any_of(dest.begin(), dest.end(), [&](const auto& x) { return x.einw == old.einw; })) {
            // Its number went to an action of another run: it takes the next free number.
            int number = 0;
            for (const auto& x : dest)
                number = std::max(number, x.einw);
            a.einw = number + 1;
            renumbered[old.einw] = a.einw;
        }
        dest.push_back(a);
    }
    auto follow = [&](int& n) {
        const auto it = renumbered.find(n);
        if (it != renumbered.end())
            n = it->second;
    };
    for (CLoad& l : m_loads)
        follow(l.lc);
    for (auto* map : {&EinwSrc2DestMax, &EinwSrc2DestMin})
        for (int& entry : *map)
            follow(entry);
}
