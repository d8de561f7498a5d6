#include "values/stored_takeovers.h"

namespace {

std::string Attr(QVDOM_HELEM elem, const char* name)
{
    const char* s = QVDOM_GetString(elem, name);
    return s ? s : "";
}

// The loads a takeover took, and why it took none.
std::string TakenPrint(const StoredTakeover& lu)
{
    std::string print = lu.failure + "|";
    for (QVDOM_HELEM load = lu.FirstLoad(); load; load = StoredTakeover::NextLoad(load)) {
        unsigned char digest[16] = {};
        QVDOM_GetFingerPrint(load, digest);
        print.append(reinterpret_cast<const char*>(digest), sizeof digest);
    }
    return print;
}

}  // namespace

QVDOM_HELEM StoredTakeover::FirstLoad() const { return QVDOM_FindFirstChild(elem, "load"); }

QVDOM_HELEM StoredTakeover::NextLoad(QVDOM_HELEM load) { return QVDOM_FindNextChild(load, "load"); }

std::vector<StoredTakeover> ReadStoredTakeovers(QVDOM_HELEM root)
{
    std::vector<StoredTakeover> takeovers;
    const QVDOM_HELEM input = root ? QVDOM_FindFirstChild(root, "input") : 0;
    const QVDOM_HELEM list = input ? QVDOM_FindFirstChild(input, "lastUebernahme") : 0;
    for (QVDOM_HELEM lu = list ? QVDOM_FindFirstChild(list, "lu") : 0; lu; lu = QVDOM_FindNextChild(lu, "lu")) {
        StoredTakeover t;
        t.elem = lu;
        t.active = QVDOM_GetInt(lu, "aktiv") != 0;
        t.position = Attr(lu, "position");
        t.auflager = Attr(lu, "auflager");
        t.failure = Attr(lu, "fehler");
        takeovers.push_back(std::move(t));
    }
    return takeovers;
}

std::vector<std::string> ActiveTakeoverSources(QVDOM_HELEM root)
{
    std::vector<std::string> names;
    for (StoredTakeover& t : ReadStoredTakeovers(root))
        if (t.active && !t.position.empty())
            names.push_back(std::move(t.position));
    return names;
}

void KeepTakenLoads(QVDOM_HELEM root, QVDOM_HELEM storedRoot)
{
    const std::vector<StoredTakeover> now = ReadStoredTakeovers(root);
    const std::vector<StoredTakeover> kept = ReadStoredTakeovers(storedRoot);
    for (size_t i = 0; i < now.size(); ++i) {
        const bool same = i < kept.size() && now[i].position == kept[i].position && now[i].auflager == kept[i].auflager;
        if (same && TakenPrint(now[i]) == TakenPrint(kept[i]))
            continue;
        // What the takeover took from its source since then was not calculated with.
        std::vector<QVDOM_HELEM> loads;
        for (QVDOM_HELEM load = now[i].FirstLoad(); load; load = StoredTakeover::NextLoad(load))
            loads.push_back(load);
        for (QVDOM_HELEM load : loads)
            QVDOM_DeleteElement(load);
        if (same && !kept[i].failure.empty())
            QVDOM_SetString(now[i].elem, "fehler", kept[i].failure.c_str());
        else
            QVDOM_DeleteAttr(now[i].elem, "fehler");
        if (same)
            for (QVDOM_HELEM load = kept[i].FirstLoad(); load; load = StoredTakeover::NextLoad(load))
                QVDOM_CloneElementTree(load, now[i].elem);
    }
}
