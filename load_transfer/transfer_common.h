#pragma once
// Small rules that the load transfer's sources share: thresholds, reading a number, and the source
// position held open for one run. Not for use outside load_transfer/.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "load_transfer/load_combination.h"
#include "platform/docstore/qvdom.h"

namespace lutransfer {

inline constexpr double kEps = 0.001;
// Alternative groups outside 1..199 are treated as no group.
inline constexpr int kMaxGroup = 199;

inline bool Above(double v) { return std::fabs(v) > kEps; }

// atoi without its undefined behaviour on overflow: leading blanks, a sign, digits, clamped.
inline int ToInt(const std::string& text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

inline int GroupOf(const CLKData::LK_EinwType& a)
{
    return a.alternativgruppe < 1 || a.alternativgruppe > kMaxGroup ? 0 : a.alternativgruppe;
}

// The source position, opened for one run and closed at its end.
struct SourceDoc
{
    QVDOM_HDOC doc = 0;
    SourceDoc() = default;
    SourceDoc(const SourceDoc&) = delete;
    SourceDoc& operator=(const SourceDoc&) = delete;
    ~SourceDoc()
    {
        if (doc)
            QVDOM_CloseDoc(doc);
    }
};

}  // namespace lutransfer
