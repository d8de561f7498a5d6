#include "host/combination_norm_family.h"

#include "suite/quanto/load_standard.h"

namespace {

enum class Family { Din1055, Eurocode, Swiss, Unknown };

Family FamilyOfCombinationNorm(int lknorm)
{
    switch (lknorm) {
    case 0:  // DIN 1055-100
    case 1:  // DIN 18800-1: its own combinations over loads after DIN 1055
        return Family::Din1055;
    case 2:
        return Family::Swiss;
    case 3:
    case 4:
    case 5:
        return Family::Eurocode;
    default:
        return Family::Unknown;
    }
}

}  // namespace

std::string CombinationNormName(int lknorm)
{
    static const char* const names[] = {"DIN 1055-100:2001-03",
                                         "DIN 18800-1:1990-11",
                                         "SIA 260:2003",
                                         "EN 1990:2002 (empfohlene Werte)",
                                         "DIN EN 1990:2010-12 mit Nationalem Anhang Deutschland",
                                         "NF EN 1990 mit Nationalem Anhang Frankreich"};
    if (lknorm >= 0 && lknorm < 6)
        return names[lknorm];
    return "Norm " + std::to_string(lknorm);
}

int CombinationNormOfLoadStandard(int normEC, int normNAD)
{
    if (quanto::LoadStandardOf(normEC) == quanto::LoadStandard::Din1055)
        return 0;
    return quanto::NationalAnnexOf(normNAD) != quanto::NationalAnnex::None ? 4 : 3;
}

std::string LoadStandardName(int normEC, int normNAD)
{
    if (quanto::LoadStandardOf(normEC) == quanto::LoadStandard::Din1055)
        return "DIN 1055-4/-5:2005";
    return quanto::NationalAnnexOf(normNAD) != quanto::NationalAnnex::None ? "DIN EN 1991-1-3/-1-4 mit Nationalem Anhang Deutschland"
                        : "EN 1991-1-3/-1-4 (ohne Nationalen Anhang)";
}

std::optional<std::string> CombinationNormMismatch(int lknorm, int normEC, int normNAD)
{
    const Family combination = FamilyOfCombinationNorm(lknorm);
    const Family loads =
        quanto::LoadStandardOf(normEC) == quanto::LoadStandard::Din1055 ? Family::Din1055 : Family::Eurocode;
    if (combination == Family::Unknown || combination == loads)
        return std::nullopt;
    return "Die Norm der Lastüberlagerung (" + CombinationNormName(lknorm) +
           ") gehört zu einer anderen Normenfamilie als die Lastnorm (" + LoadStandardName(normEC, normNAD) +
           "): ihre Teilsicherheits- und Kombinationsbeiwerte passen nicht zu den Lasten.";
}
