#pragma once
// Small rules that the load transfer's sources share: thresholds, text helpers over the document
// store, and the source position held open for one run. Not for use outside load_transfer/.
#include <algorithm>
#include <cctype>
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

inline std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline std::string Str(QVDOM_HELEM elem, const char* name)
{
    const char* s = QVDOM_GetString(elem, name);
    return s ? s : "";
}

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
