#include "profiles/norm_names.h"

#include <array>

std::string GetNormName(int type, bool plain)
{
    static const std::array<const char*, 29> names = {
        "EC2",          "DIN 1045-1",   "SIA 162",      "EC5",          "DIN 1052 Neu", "DIN 1052",
        "DIN 1045",     "DIN 18800",    "EC 3",         "DIN 1053",     "DIN 1053 100", "SIA 161",
        "SIA 262:2003", "SIA 263:2003", "SIA 265:2003", "SIA 266:2003", "SIA 264:2003", "SIA 267:2003",
        "DIN 1054",     "DIN 1054-1",   "DIN 4017",     "DIN 4017-1",   "SIA 163",      "SIA 164",
        "SIA 165",      "SIA 166",      "SIA 167",      "SIA 261:2003", "EC7"};
    switch (type) {
    case 30: return plain ? "EC2" : "EC2 NA (DE)";
    case 31: return plain ? "EC 3" : "EC3 NA (DE)";
    case 32: return plain ? "EC5" : "EC5 NA (DE)";
    default: break;
    }
    if (type >= 0 && type < static_cast<int>(names.size()))
        return names[static_cast<size_t>(type)];
    return "DIN 1045-1";
}

std::string GetNormNameText(int type, bool plain)
{
    return GetNormName(type, plain);
}
