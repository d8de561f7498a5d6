#include "values/stored_takeovers.h"

namespace {

std::string Attr(QVDOM_HELEM elem, const char* name)
{
    const char* s = QVDOM_GetString(elem, name);
    return s ? s : "";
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
