#pragma once
// One position through the module's silent calculation, as `tektra calc` runs it: opened in the
// store, calculated by the module, saved when the calculation changed it (else the output and
// pictures it wrote beside the file are put back as they were), closed. The benchmark of the
// unchanged calculation runs the same road.
#include <string>
#include <vector>

#include "suite/tektra/module_client.h"
#include "values/var_def.h"

struct PositionRoad
{
    bool opened = false;
    std::string openError;   // what the store refused, when it did not open
    std::string kind;        // "<progname> <modulename>" of the root
    int answer = 0;          // the module's answer to "SilentCalc"
    bool hasResult = false;  // a result element came out
    bool aborted = false;    // ... and it says the calculation was broken off
    std::string abortReason; // ... and why
    std::string resultNote;  // what a result that is not broken off says of itself
    bool noLoads = false;    // ... and it holds no load: nothing was calculated
    bool otherRules = false; // ... and it replaced results that other calculation rules had made
    bool storedDiffered = false;  // ... and it replaced current results its calculation does not give
    bool changed = false;    // the calculation changed the document
    bool inputCurrent = false;   // the results held are those of the input (the run was not refused)
    bool outputCurrent = false;  // the output file is the one made from them, written whole
    bool outputWritten = false;  // this run put an output file in place
    bool saved = false;      // the file holds the document (also when nothing had to be written)
    std::string saveError;
    std::string besideNote;  // what of the files beside is not as before a run that was not stored
    std::string fileName;    // the position's file as the store names it
    std::vector<std::string> failedSources;  // active takeovers that could not run, by source position
    std::vector<std::string> formulaErrors;  // lines of the formula page that have no value
    std::vector<std::string> verdictsNotMet; // lines of the formula page whose check is not met
    std::vector<std::string> formulaReplaced; // text of the user's the formula page's run replaced
    std::vector<VanishedImportValue> vanishedValues;  // values taken over that their sources no longer give
};

// Whether the output file beside the position (its name with ".rtf") is the one made from the results
// the document holds: the module keeps the output file's fingerprint only for an output written whole
// from them. A file beside a position without results, or changed since, is none of its output.
bool OutputOfStoredResults(QVDOM_HELEM root, const std::string& positionPath);

// What a position's results say of themselves before a calculation: afterwards it tells whether the
// calculation replaced results that other calculation rules had made, which the position's line and
// the window's status say, since the input alone does not explain new numbers then.
struct ResultsBefore
{
    bool calculated = false;  // results of a calculation that ran to its end
    int rules = 0;            // the revision of the rules that made them (StoredRulesRevision)
};
ResultsBefore ResultsBeforeOf(QVDOM_HELEM root);
// Whether `root` now holds results of a calculation by other rules than those of `before`.
bool RecalculatedWithOtherRules(const ResultsBefore& before, QVDOM_HELEM root);

PositionRoad RunPositionRoad(const ModuleClient& module, const std::string& path);
