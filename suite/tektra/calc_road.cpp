#include "suite/tektra/calc_road.h"

#include <cstdio>
#include <cstring>

#include "host/base_result.h"
#include "values/calculated_results.h"
#include "host/result_names.h"
#include "suite/tektra/files_beside.h"
#include "values/stored_takeovers.h"

namespace {

std::string Attr(QVDOM_HELEM elem, const char* name)
{
    const char* value = elem ? QVDOM_GetString(elem, name) : "";
    return value ? value : "";
}

}  // namespace

// The source positions of the active takeovers whose loads could not be taken over.
static std::vector<std::string> FailedTransferSources(QVDOM_HELEM root)
{
    std::vector<std::string> names;
    for (const StoredTakeover& lu : ReadStoredTakeovers(root))
        if (lu.active && !lu.failure.empty())
            names.push_back(lu.position);
    return names;
}

// The lines of the formula page that the calculation told under `name`, one text each: those it
// could not compute ("fehler"), those whose check is not met ("nichtErfuellt"), those where it
// replaced text of the user's ("ersetzt").
static std::vector<std::string> FormulaPageLines(QVDOM_HELEM root, const char* name)
{
    const QVDOM_HELEM input = QVDOM_FindFirstChild(root, "input");
    const QVDOM_HELEM ipra = input ? QVDOM_FindFirstChild(input, "iPRA") : 0;
    std::vector<std::string> errors;
    std::string line;
    for (const char c : Attr(ipra, name) + "\n") {
        if (c != '\n') {
            // One report line per position: nothing of a message breaks it.
            line += static_cast<unsigned char>(c) < 32 ? ' ' : c;
        } else if (!line.empty()) {
            errors.push_back(line);
            line.clear();
        }
    }
    return errors;
}

// A fingerprint the module stored under `info`; false when there is none (or only zeros).
static bool StoredFingerprint(QVDOM_HELEM root, const char* name, unsigned char digest[16])
{
    const QVDOM_HELEM info = root ? QVDOM_FindFirstChild(root, "info") : 0;
    if (!info || QVDOM_GetBinDataLength(info, name) != 16 || QVDOM_GetBinData(info, name, digest, 16) != 16)
        return false;
    for (int i = 0; i < 16; ++i)
        if (digest[i])
            return true;
    return false;
}

// The module keeps the fingerprint of the input its results came from, and clears it when the check
// refuses the input or the calculation is cancelled; it keeps the output file's fingerprint only for
// an output written whole from them.
static bool InputCurrent(QVDOM_HELEM root)
{
    unsigned char stored[16];
    return StoredFingerprint(root, "input_fingerprint", stored);
}

bool OutputOfStoredResults(QVDOM_HELEM root, const std::string& positionPath)
{
    if (positionPath.size() < 4 || !root ||
        (!QVDOM_FindFirstChild(root, "result") && !QVDOM_FindFirstChild(root, "results")))
        return false;
    const std::string output = positionPath.substr(0, positionPath.size() - 4) + ".rtf";
    unsigned char stored[16], now[16];
    return StoredFingerprint(root, "output_fingerprint", stored) &&
           QVDOM_GetFingerPrintOfFile(output.c_str(), now) == 1 && std::memcmp(stored, now, 16) == 0;
}

ResultsBefore ResultsBeforeOf(QVDOM_HELEM root)
{
    const QVDOM_HELEM result = root ? QVDOM_FindFirstChild(root, ResultNames::kElement) : 0;
    return {result && QVDOM_GetIntWithDefault(result, ResultNames::kAbort, 0, 1) == 0, StoredRulesRevision(root)};
}

bool RecalculatedWithOtherRules(const ResultsBefore& before, QVDOM_HELEM root)
{
    // Read as the module reads the stamp: "01" is revision 1, the same rules.
    const int rules = StoredRulesRevision(root);
    return before.calculated && rules > 0 && rules != before.rules;
}

PositionRoad RunPositionRoad(const ModuleClient& module, const std::string& path)
{
    PositionRoad road;
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    if (!doc) {
        // The store names what it refused (a file missing, nested too deep); anything else is unreadable.
        road.openError = *QVDOM_GetLastError() ? QVDOM_GetLastError() : "Datei nicht lesbar";
        return road;
    }
    road.opened = true;
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    road.kind = Attr(root, "progname") + " " + Attr(root, "modulename");
    // The module's messages go to standard error while it works: what the caller prints about this
    // position comes after them.
    std::fflush(stdout);
    // A calculation that finds nothing stale leaves the document as it was: the file then stays as it
    // is (its time too, which backups and the project's file list go by) and costs no write.
    unsigned char before[16] = {};
    const bool fingerprinted = QVDOM_GetFingerPrint(root, before) == 1;
    road.fileName = QVDOM_GetCompleteFileName(doc);
    // What the run writes beside the file belongs to it only once it is stored: the earlier files
    // are kept at hand to be put back (held open, nothing read while the run writes nothing).
    const FilesBeside beside(road.fileName);
    const std::string output =
        road.fileName.size() > 4 ? road.fileName.substr(0, road.fileName.size() - 4) + ".rtf" : std::string();
    const FileIdentity outputBefore = FileIdentityOf(output);
    const ResultsBefore resultsBefore = ResultsBeforeOf(root);
    const StoredResultsBefore storedBefore(root);
    road.answer = module.Call("SilentCalc", {{"int", static_cast<int>(doc)}});
    beside.NoteWrites();
    const FileIdentity outputAfter = FileIdentityOf(output);
    road.outputWritten = !output.empty() && outputAfter.exists && !(outputAfter == outputBefore);
    unsigned char after[16] = {};
    road.changed = !fingerprinted || QVDOM_GetFingerPrint(QVDOM_GetRootElement(doc), after) != 1 ||
                   std::memcmp(before, after, sizeof before) != 0;

    QVDOM_HELEM result = QVDOM_FindFirstChild(root, "result");
    if (!result)
        result = QVDOM_FindFirstChild(root, "results");
    road.hasResult = result != 0;
    road.aborted = result && QVDOM_GetIntWithDefault(result, "abbruch", 0, 1) != 0;
    const char* message = result ? QVDOM_GetString(result, "message") : nullptr;
    (road.aborted ? road.abortReason : road.resultNote) = message ? message : "";
    // The load module's result lists its loads: one without any calculated nothing.
    const QVDOM_HELEM own = QVDOM_FindFirstChild(root, "result");
    const QVDOM_HELEM loads = own ? QVDOM_FindFirstChild(own, "lasten") : 0;
    road.noLoads = own && !road.aborted && !(loads && QVDOM_FindFirstChild(loads, "last"));
    road.otherRules = RecalculatedWithOtherRules(resultsBefore, root);
    // A document the run left as it was holds the results it held: none were replaced.
    road.storedDiffered = road.changed && storedBefore.ReplacedIn(root);
    road.failedSources = FailedTransferSources(root);
    road.formulaErrors = FormulaPageLines(root, "fehler");
    road.verdictsNotMet = FormulaPageLines(root, "nichtErfuellt");
    road.formulaReplaced = FormulaPageLines(root, "ersetzt");
    road.vanishedValues = VanishedImportValues(doc);
    road.inputCurrent = InputCurrent(root);
    // A refused or cancelled calculation leaves the file as it was: what the run changed in memory
    // is no result of this input.
    road.saved = !road.changed || (road.inputCurrent && QVDOM_SaveDoc(doc) == 1);
    if (!road.saved && road.inputCurrent)
        road.saveError = QVDOM_GetLastError();
    // Not stored (refused, or the save failed): the output and pictures are again those of the file.
    if (!road.saved)
        road.besideNote = beside.Restore().Note();
    road.outputCurrent = OutputOfStoredResults(root, road.fileName);
    QVDOM_CloseDoc(doc);
    return road;
}
