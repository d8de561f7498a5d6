#include "suite/pevacalc/result_check.h"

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
// "nan", as doubles are stored), or binary data, which in a result are little-endian floats.
bool NotFinite(QVDOM_HATTR attr)
{
    const char* text = QVDOM_GetStringByHandle(attr);
    const char* end = text + std::strlen(text);
    double value = 0;
    const auto read = std::from_chars(text, end, value);
    if (read.ec == std::errc() && read.ptr == end)
        return !std::isfinite(value);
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

}  // namespace

std::string FirstNotFinite(QVDOM_HELEM result)
{
    std::vector<std::pair<QVDOM_HELEM, std::string>> pending{{result, "result"}};
    while (!pending.empty()) {
        const auto [e, path] = pending.back();
        pending.pop_back();
        for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(e); a != 0; a = QVDOM_GetNextAttrHandle(a))
            if (NotFinite(a))
                return path + "\\" + QVDOM_GetAttrNameByHandle(a);
        for (QVDOM_HELEM c = QVDOM_GetFirstChild(e); c != 0; c = QVDOM_GetNextChild(c))
            pending.emplace_back(c, path + "\\" + QVDOM_GetElementName(c));
    }
    return {};
}

QVDOM_HELEM WriteFiniteResult(ResultRecord& result, QVDOM_HELEM parent)
{
    const QVDOM_HELEM built = WriteResultElement(result, parent);
    if (built == 0)
        return 0;
    const std::string where = FirstNotFinite(built);
    if (where.empty())
        return built;
    result = StoppedResult("Die Berechnung wurde abgebrochen, weil ein Ergebnis keinen endlichen Wert hat (" + where +
                           "). Die Eingabewerte sind zu groß für die Berechnung.");
    QVDOM_DeleteElement(built);
    return WriteResultElement(result, parent);
}

}  // namespace pevacalc
