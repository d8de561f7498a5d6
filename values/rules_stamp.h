#pragma once
// The revision of the calculation rules a position's results were made by, as its calculation stamped
// it on `result`: one reading for the host, the output and the positions that take values or loads
// over from it. What a position exports comes from its results, so results of other rules make its
// exports another program's numbers as well.
#include <cstring>
#include <string>

#include "base/numtext.h"
#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/core/data/rules_revision.h"

struct RulesStampNames
{
    static constexpr const char* kResult = "result";
    static constexpr const char* kRevision = "rechenregeln";  // an int; none before revisions were kept
};

// The revision the `result` under `root` carries: 0 when it carries none (or there is no `result`),
// -1 when the stamp is no whole number, which no rules have.
inline int StoredRulesRevision(QVDOM_HELEM root)
{
    const QVDOM_HELEM result = root ? QVDOM_FindFirstChild(root, RulesStampNames::kResult) : 0;
    const char* stamp = result ? QVDOM_GetString(result, RulesStampNames::kRevision) : nullptr;
    if (!stamp || !*stamp)
        return 0;
    const std::string text = stamp;
    return text.size() <= 6 && IsAllDigits(text) ? StringToInt(text) : -1;
}

// Whether `root` holds a `result` made by other calculation rules than those of `revision`.
inline bool ResultOfOtherRules(QVDOM_HELEM root, int revision)
{
    return root && QVDOM_FindFirstChild(root, RulesStampNames::kResult) && StoredRulesRevision(root) != revision;
}

// Whether `doc` is a position of this module whose results other rules made. Other modules' positions
// stamp no revision of these rules.
inline bool ResultsOfOtherRulesIn(QVDOM_HDOC doc)
{
    const QVDOM_HELEM root = doc ? QVDOM_GetRootElement(doc) : 0;
    const char* program = root ? QVDOM_GetString(root, "progname") : nullptr;
    return program && std::strcmp(program, "PEVA") == 0 && ResultOfOtherRules(root, pevacalc::kRulesRevision);
}
