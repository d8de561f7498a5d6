// The entry of the output library. Nothing may escape it: the host calls it through a C pointer.
#include <cerrno>
#include <new>
#include <string>

#include "base/file_error.h"
#include "host/base_result.h"
#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/core/data/rules_revision.h"
#include "suite/pevaout/pevaout.h"
#include "values/stale_sources.h"

extern "C" __attribute__((visibility("default"))) void PEVA_Output(QVDOM_HDOC doc, int flag)
{
    if (flag != 1 || !doc)
        return;
    // The host learns through `rtfFiles` whether the file is in place, or why not. The writer renames
    // its file into place only when complete: a failure leaves the old file as it was.
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    const QVDOM_HELEM rtfFiles = root ? QVDOM_FindFirstChild(root, "rtfFiles") : 0;
    // The values the output works out from the input are those of these rules: results of other
    // rules are not printed beside them. The host calculates such a position before its output.
    if (ResultOfOtherRules(root, pevacalc::kRulesRevision)) {
        if (rtfFiles)
            QVDOM_SetString(rtfFiles, "outputError",
                            (std::string("Die Ergebnisse der Position sind ") + StaleWords::kOtherRules + " " +
                             StaleWords::kThanThisProgram + "; sie ist neu zu berechnen.")
                                .c_str());
        return;
    }
    std::string why;
    bool written = false;
    try {
        errno = 0;
        written = pevaout::WriteOutputFile(doc);
        if (!written && errno)
            why = FileErrorCause(errno, pevaout::OutputFileName(QVDOM_GetCompleteFileName(doc))) + ".";
    } catch (const std::bad_alloc&) {
        why = "Nicht genügend Arbeitsspeicher.";
    } catch (...) {
        why = "Fehler beim Schreiben der Ausgabe.";
    }
    if (!rtfFiles)
        return;
    if (written)
        QVDOM_SetInt(rtfFiles, "outputWritten", 1);
    else if (!why.empty())
        QVDOM_SetString(rtfFiles, "outputError", why.c_str());
}
