#include "suite/pevacalc/transferred_loads.h"

#include <cmath>
#include <string>

namespace pevacalc {

namespace {

std::string Str(QVDOM_HELEM e, const char* name)
{
    const char* s = QVDOM_GetString(e, name);
    return s ? s : "";
}

// Loads of one position are few; a damaged document is not read beyond this.
constexpr size_t kMaxTransferredLoads = 10000;

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

std::vector<TransferredLoad> ReadTransferredLoads(QVDOM_HDOC doc)
{
    std::vector<TransferredLoad> loads;
    const QVDOM_HELEM input = doc ? QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input") : 0;
    const QVDOM_HELEM list = input ? QVDOM_FindFirstChild(input, "lastUebernahme") : 0;
    for (QVDOM_HELEM lu = list ? QVDOM_FindFirstChild(list, "lu") : 0; lu; lu = QVDOM_FindNextChild(lu, "lu")) {
        if (QVDOM_GetInt(lu, "aktiv") == 0)
            continue;
        for (QVDOM_HELEM l = QVDOM_FindFirstChild(lu, "load"); l && loads.size() < kMaxTransferredLoads;
             l = QVDOM_FindNextChild(l, "load")) {
            TransferredLoad t;
            t.position = Str(lu, "position");
            t.auflager = Str(lu, "auflager");
            t.einw = QVDOM_GetInt(l, "lc");
            t.desc = Str(l, "desc");
            t.direction = QVDOM_GetInt(l, "direction");
            t.xa = Finite(QVDOM_GetDouble(l, "offset"));
            for (int i = 0; i < 6; ++i)
                t.val[i] = Finite(QVDOM_GetDouble(l, ("val" + std::to_string(i)).c_str()));
            if (t.einw > 0 && t.direction >= 0 && t.direction <= 2)
                loads.push_back(t);
        }
    }
    return loads;
}

void AddTransferredLoads(QVDOM_HDOC doc, ResultRecord& result)
{
    if (result.abbruch != 0 || !result.lasten)
        return;
    for (const TransferredLoad& t : ReadTransferredLoads(doc)) {
        LastRecord r;
        r.einw = t.einw;
        // An action that the position loads itself keeps its own text; the output names the source.
        r.einwDesc = "Auflagerlast aus Pos. " + t.position + (t.desc.empty() ? "" : ", " + t.desc);
        for (const LastRecord& own : *result.lasten)
            if (own.einw == t.einw && own.einwDesc.rfind("Auflagerlast aus Pos. ", 0) != 0) {
                r.einwDesc = own.einwDesc;
                break;
            }
        r.bauteil = 1;
        r.art = 2;
        r.richtg = PointLoadCode(false);
        r.xa = t.xa;
        r.Px = t.val[0];
        r.Pz = t.val[2];
        result.lasten->push_back(r);
    }
}

}  // namespace pevacalc
