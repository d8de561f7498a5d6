// The calculation library of the load module: one C entry, PEVA_Calc, which the calculation run
// calls with the position document. It reads `input`, calculates, and replaces `result`. The
// result is built whole in a scratch document and only then copied into the position, so that the
// position never holds a half-written result.
#include <cctype>
#include <string>

#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/load_exports.h"
#include "suite/pevacalc/load_position.h"
#include "suite/pevacalc/result_check.h"
#include "suite/pevacalc/support_forces.h"
#include "suite/pevaout/pevaout.h"

namespace {

// Replaces `result` of the position by the record; a record holding a value that is not finite
// is replaced by a stopped one first, naming the value.
void ReplaceResult(QVDOM_HDOC doc, pevacalc::ResultRecord& result)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    if (root == 0)
        return;
    const QVDOM_HDOC scratch = QVDOM_CreateDoc("");
    if (scratch == 0)
        return;
    const QVDOM_HELEM built = pevacalc::WriteFiniteResult(result, QVDOM_GetRootElement(scratch));
    QVDOM_DeleteAllElements(root, "result");
    QVDOM_DeleteAllElements(root, "results");
    if (built != 0)
        QVDOM_CloneElementTree(built, root);
    QVDOM_CloseDoc(scratch);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void PEVA_Calc(QVDOM_HDOC doc, int flag)
{
    pevacalc::ResultRecord result;
    pevacalc::PositionInput input;
    try {
        input = pevacalc::ReadPositionInput(doc);
        result = pevacalc::CalculatePosition(input);
    } catch (...) {
        // Out of memory or the like: the position gets a stopped result, the host keeps running.
        result = pevacalc::StoppedResult("Die Berechnung wurde wegen eines internen Fehlers abgebrochen.");
    }
    try {
        ReplaceResult(doc, result);
        pevacalc::WriteSupportExports(result.auflager ? *result.auflager : std::vector<pevacalc::AuflagerRecord>{},
                                      QVDOM_GetRootElement(doc));
        pevacalc::WriteLoadExports(input, result.abbruch == 0, QVDOM_GetRootElement(doc));
        if (flag == 1)
            pevaout::WriteOutputFile(doc);
    } catch (...) {
        // Nothing may escape into the host; a result not written counts there as no result.
    }
}
