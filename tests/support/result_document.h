#pragma once
// The pieces of a `result` element as the calculation leaves it, for tests that build one by hand:
// titled children, curve points, loads and wind areas.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"

namespace resultdoc {

inline QVDOM_HELEM Child(QVDOM_HELEM parent, const char* name, const char* title = nullptr)
{
    const QVDOM_HELEM e = QVDOM_AddChildElement(parent, name);
    if (title)
        QVDOM_SetString(e, "title", title);
    return e;
}

// Points as the calculation stores them: three little-endian floats each.
inline void SetPoints(QVDOM_HELEM e, const std::vector<float>& values)
{
    std::string bytes;
    for (float v : values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(bits >> (8 * i) & 0xFF));
    }
    QVDOM_SetBinData(e, "data", static_cast<int>(bytes.size()), bytes.data(), 0);
}

// One load of `lasten`: a line load's ordinates qa, qe, a point load's px, pz.
inline void Load(QVDOM_HELEM loads, int action, const char* text, int component, int kind, const char* direction,
                 double xa, double xl, double qa, double qe, double px = 0.0, double pz = 0.0)
{
    const QVDOM_HELEM e = Child(loads, "last");
    QVDOM_SetInt(e, "einw", action);
    QVDOM_SetString(e, "einwDesc", text);
    QVDOM_SetInt(e, "bauteil", component);
    QVDOM_SetInt(e, "art", kind);
    QVDOM_SetString(e, "richtg", direction);
    QVDOM_SetDouble(e, "xa", xa);
    QVDOM_SetDouble(e, "xl", xl);
    QVDOM_SetDouble(e, "qa", qa);
    QVDOM_SetDouble(e, "qe", qe);
    QVDOM_SetDouble(e, "Px", px);
    QVDOM_SetDouble(e, "Pz", pz);
}

// One zone of a pressure case, 2.5 by 1 m from the origin.
inline void Area(QVDOM_HELEM pressureCase, const char* zone, double cp, double w)
{
    const QVDOM_HELEM a = Child(pressureCase, "windbereich");
    QVDOM_SetString(a, "zone", zone);
    for (const char* name : {"xa", "ya"})
        QVDOM_SetDouble(a, name, 0.0);
    QVDOM_SetDouble(a, "xe", 2.5);
    QVDOM_SetDouble(a, "ye", 1.0);
    QVDOM_SetDouble(a, "cp", cp);
    QVDOM_SetDouble(a, "w", w);
}

}  // namespace resultdoc
