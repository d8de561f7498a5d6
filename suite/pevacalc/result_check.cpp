#include "suite/pevacalc/result_check.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "suite/pevacalc/result_writer.h"

namespace pevacalc {
namespace {

// Whether a stored value holds a number that is not finite: a text that is a whole number ("inf",
// "nan", as doubles are stored), or (with `binary`) binary data, which in a result are little-endian
// floats.
bool NotFinite(QVDOM_HATTR attr, bool binary)
{
    const char* text = QVDOM_GetStringByHandle(attr);
    const char* end = text + std::strlen(text);
    double value = 0;
    const auto read = std::from_chars(text, end, value);
    if (read.ec == std::errc() && read.ptr == end)
        return !std::isfinite(value);
    if (!binary)
        return false;
    const int length = QVDOM_GetBinDataByHandle(attr, nullptr, 0);
    if (length <= 0 || length % 4 != 0)
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    QVDOM_GetBinDataByHandle(attr, bytes.data(), length);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t bits = bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                   (static_cast<std::uint32_t>(bytes[i + 3]) << 24);
        if (!std::isfinite(std::bit_cast<float>(bits)))
            return true;
    }
    return false;
}

// The binary values of a result are the points of its curves, each a float in the record already:
// whether every one of them is finite, read from the record rather than back through the store.
bool CurvesFinite(const ResultRecord& result)
{
    const auto curveFinite = [](const std::optional<Curve>& c) {
        return !c || std::all_of(c->data.begin(), c->data.end(), [](const CurvePoint& p) {
                   return std::isfinite(p.x) && std::isfinite(p.zmin) && std::isfinite(p.zmax);
               });
    };
    const auto groupFinite = [&](const std::optional<QuantityGroup>& g) {
        return !g || (curveFinite(g->spl) && curveFinite(g->spr));
    };
    const auto setFinite = [&](const CurveSet& set) {
        return groupFinite(set.N) && groupFinite(set.Qz) && groupFinite(set.My) && groupFinite(set.wz) &&
               groupFinite(set.Bemessung) &&
               std::all_of(set.Bemessung_Zusatz.begin(), set.Bemessung_Zusatz.end(),
                           [&](const QuantityGroup& g) { return groupFinite(g); });
    };
    if (!result.zustandsLinien)
        return true;
    const ZustandsLinien& lines = *result.zustandsLinien;
    return (!lines.Extremals || setFinite(*lines.Extremals)) && std::all_of(lines.Einw.begin(), lines.Einw.end(), setFinite);
}

std::string FirstNotFinite(QVDOM_HELEM result, bool binary)
{
    std::vector<std::pair<QVDOM_HELEM, std::string>> pending{{result, "result"}};
    while (!pending.empty()) {
        const auto [e, path] = pending.back();
        pending.pop_back();
        for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(e); a != 0; a = QVDOM_GetNextAttrHandle(a))
            if (NotFinite(a, binary))
                return path + "\\" + QVDOM_GetAttrNameByHandle(a);
        for (QVDOM_HELEM c = QVDOM_GetFirstChild(e); c != 0; c = QVDOM_GetNextChild(c))
            pending.emplace_back(c, path + "\\" + QVDOM_GetElementName(c));
    }
    return {};
}

}  // namespace

std::string FirstNotFinite(QVDOM_HELEM result) { return FirstNotFinite(result, true); }

QVDOM_HELEM WriteFiniteResult(ResultRecord& result, QVDOM_HELEM parent)
{
    const QVDOM_HELEM built = WriteResultElement(result, parent);
    if (built == 0)
        return 0;
    // Decoding every curve back from the store would cost most of the calculation's time: the
    // curves are read back only when the record holds a point that is not finite, to name it.
    const std::string where = FirstNotFinite(built, !CurvesFinite(result));
    if (where.empty())
        return built;
    result = StoppedResult("Die Berechnung wurde abgebrochen, weil ein Ergebnis keinen endlichen Wert hat (" + where +
                           "). Die Eingabewerte sind zu groß für die Berechnung.");
    QVDOM_DeleteElement(built);
    return WriteResultElement(result, parent);
}

}  // namespace pevacalc
