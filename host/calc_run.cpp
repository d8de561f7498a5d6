// The calculation run of a position document: fingerprints decide whether the input or the
// printed output is stale; the libraries that the program database names are bound for one call.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "formula_doc/ipra_formulas.h"
#include "host/base_data.h"
#include "host/host_commands.h"
#include "host/module_context.h"
#include "host/plausibility.h"
#include "host/prog_db.h"
#include "host/unwritten_file.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_library.h"
#include "platform/os/os_message.h"
#include "platform/rtfout/rtf_files.h"
#include "services/regsettings.h"
#include "values/calculated_results.h"

namespace {

bool FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file is there and another program could append to it (not locked away or read-only).
bool CanOpenForAppend(const std::string& path)
{
    if (!FileExists(path))
        return false;
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

QVDOM_HELEM Child(QVDOM_HDOC doc, const char* name)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    return root ? QVDOM_FindFirstChild(root, name) : 0;
}

void DeleteChildren(QVDOM_HDOC doc, const char* name)
{
    if (const QVDOM_HELEM root = QVDOM_GetRootElement(doc))
        QVDOM_DeleteAllElements(root, name);
}

// Results of an earlier input are not those of this one. A run that cannot calculate the position
// leaves a result that says why instead, so that the result page, the output and the host's report
// of the run say it where they would show the results.
void StoreRefusal(QVDOM_HDOC doc, const std::string& why)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    if (!root)
        return;
    for (const char* name : {"result", "results", "exports"})
        DeleteChildren(doc, name);
    const QVDOM_HELEM result = QVDOM_AddChildElement(root, "result");
    QVDOM_SetString(result, "message", why.c_str());
    QVDOM_SetInt(result, "abbruch", 1);
}

// A check that refuses the input: its errors are the reason.
void StoreRefusedInput(QVDOM_HDOC doc, const CPlauCtrlV2::CPlauMessageList& list)
{
    std::string reasons;
    for (const CPlauCtrlV2::CPlauMessage& m : list.messages) {
        if (m.kind != CPlauCtrlV2::kError || !m.stops)
            continue;
        // The list groups its messages by a path before the text ("Eingaben\...").
        const size_t group = m.text.rfind('\\');
        reasons += (reasons.empty() ? "" : " ") + (group == std::string::npos ? m.text : m.text.substr(group + 1));
    }
    StoreRefusal(doc, "Die Eingabe ist nicht möglich, die Position wird nicht gerechnet: " + reasons);
}

// The title of the run's own messages: the action the user took, whichever window shows them.
std::string RunCaption()
{
    return LingTranslate("QOR Eingabe", "tektra_i_common", "BaseData", "Berechnen");
}

// Whether the host lets the run write now; a run without a host's word writes.
bool HostLetsRunWrite()
{
    const QorLibraryHandle host = QorLoadLibrary(kQorHostLibrary);
    const auto procedure =
        host ? reinterpret_cast<TYPE_BEFORERUNWRITES>(QorGetProcAddress(host, kBeforeRunWrites)) : nullptr;
    const bool lets = !procedure || procedure() != 0;
    QorFreeLibrary(host);
    return lets;
}

// Clears the run guard on every way out of the run.
struct GuardReset
{
    int& guard;
    ~GuardReset() { guard = 0; }
};

}  // namespace

std::string CBaseData::GetOutputFileName() const
{
    std::string path = QVDOM_GetCompleteFileName(m_hDoc);
    if (path.size() < 4)
        return std::string();
    const std::string ext = path.substr(path.size() - 4);
    if (!EqualsNoCase(ext, ".qvx"))
        return std::string();
    return path.substr(0, path.size() - 4) + ".rtf";
}

void CBaseData::GetInputFingerprint(CFingerPrint& fp) const
{
    fp.OfElement(Child(m_hDoc, "input"));
}

void CBaseData::GetOutputFileFingerprint(CFingerPrint& fp) const
{
    fp.OfFile(GetOutputFileName());
}

void CBaseData::ClearInputFingerprint()
{
    if (const QVDOM_HELEM info = Child(m_hDoc, "info"))
        CFingerPrint().Write(info, "input_fingerprint");
}

void CBaseData::ClearOutputFingerprint()
{
    if (const QVDOM_HELEM info = Child(m_hDoc, "info"))
        CFingerPrint().Write(info, "output_fingerprint");
}

bool CBaseData::ResultsOfOtherRules() const
{
    return ResultOfOtherRules(QVDOM_GetRootElement(m_hDoc), RulesRevision());
}

// Results are those of the input and of the rules that made them: an input unchanged since a
// calculation by other rules does not keep them current.
bool CBaseData::IsRecalcNeeded() const
{
    if (!Child(m_hDoc, "result") || ResultsOfOtherRules())
        return true;
    CFingerPrint current, stored;
    GetInputFingerprint(current);
    stored.Read(Child(m_hDoc, "info"), "input_fingerprint");
    return current != stored;
}

void CBaseData::StoreInputFingerprint()
{
    const QVDOM_HELEM info = Child(m_hDoc, "info");
    if (!info)
        return;
    CFingerPrint fp;
    GetInputFingerprint(fp);
    fp.Write(info, "input_fingerprint");
}

bool CBaseData::IsOutputStale() const
{
    CFingerPrint file, stored;
    GetOutputFileFingerprint(file);
    stored.Read(Child(m_hDoc, "info"), "output_fingerprint");
    return file != stored;
}

void CBaseData::StoreOutputFingerprint()
{
    const QVDOM_HELEM info = Child(m_hDoc, "info");
    if (!info)
        return;
    CFingerPrint fp;
    const std::string output = GetOutputFileName();
    if (CanOpenForAppend(output))
        fp.OfFile(output);
    fp.Write(info, "output_fingerprint");
}

void CBaseData::WriteVarDefOutput()
{
    if (m_progName == "iPRA")
        return;
    int ipra = 0;
    TheRegSettings().GetInt("", "biPRA", &ipra, 0);
    const QVDOM_HELEM root = QVDOM_GetRootElement(m_hDoc);
    if (!root)
        return;
    const bool formulaDoc = ipra && m_progName != "ZEPA";
    if (formulaDoc ? m_iPRA.rtfText.GetSize() != 1 : m_varDef.GetSize() == 0)
        return;
    // The intermediate file lives in a private folder, never beside the position: a run that is
    // killed leaves nothing in the project for anyone to take for a position's file.
    const rtfout::TempFolder folder;
    if (!folder.Ok())
        return;
    const std::string temp = folder.File("vardef.tmp.rtf");
    QVDOM_HELEM rtfFiles = QVDOM_FindFirstChild(root, "rtfFiles");
    if (!rtfFiles)
        rtfFiles = QVDOM_AddChildElement(root, "rtfFiles");
    if (formulaDoc) {
        m_iPRA.Calculate(m_iPRA.rtfText, kFormulaColor);
        // The formula page is calculated in a context of its own values only; the document's values
        // (a building height given as a variable) must evaluate again for the checks and the
        // calculation that follow.
        UpdateVariables();
        // The formula page stands beside the variable table, not in its place: the values it reads
        // from the table stay printed with their names and units. What the page prints itself is
        // printed once, there; a value the page changed prints, in the table too, as calculated.
        QVDOM_DeleteAttr(rtfFiles, "vardefTabelle");
        if (m_varDef.GetSize() > 0) {
            const std::string table = folder.File("vardef-tabelle.tmp.rtf");
            m_varDef.WriteRtf(table, 0, &m_iPRA.PageValues());
            QVDOM_StoreFileInAttr(rtfFiles, "vardefTabelle", table.c_str(), 1);
        }
        if (!m_iPRA.CreateOutputRtf(temp, m_iPRA.iPage, nullptr, m_iPRA.rtfText))
            return;
    } else {
        m_varDef.WriteRtf(temp, 0);
    }
    QVDOM_StoreFileInAttr(rtfFiles, "vardef", temp.c_str(), 1);
    if (formulaDoc)
        QVDOM_SetInt(rtfFiles, kPreTextIsFormulaPage, 1);
}

// The writer of the output (the output library, or the calculation library writing it itself)
// says in `rtfFiles` that its file is in place, or why not: the old file that stays there tells
// nothing, and a library that is missing or stops halfway says nothing at all.
void CBaseData::BeginOutputWrite()
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(m_hDoc);
    if (!root)
        return;
    QVDOM_HELEM rtfFiles = QVDOM_FindFirstChild(root, "rtfFiles");
    if (!rtfFiles)
        rtfFiles = QVDOM_AddChildElement(root, "rtfFiles");
    QVDOM_DeleteAttr(rtfFiles, kOutputWritten);
    QVDOM_DeleteAttr(rtfFiles, kOutputError);
}

bool CBaseData::EndOutputWrite(const std::string& outputFile, std::vector<CUnwrittenFile>* unwritten)
{
    const QVDOM_HELEM rtfFiles = Child(m_hDoc, "rtfFiles");
    if (rtfFiles && QVDOM_GetIntWithDefault(rtfFiles, kOutputWritten, 0, 1) == 1)
        return true;
    std::string why = rtfFiles && QVDOM_GetString(rtfFiles, kOutputError) ? QVDOM_GetString(rtfFiles, kOutputError) : "";
    // The writer says its reason as a sentence; the message names it in brackets after the file.
    while (!why.empty() && (why.back() == '.' || why.back() == ' '))
        why.pop_back();
    unwritten->push_back({outputFile, why});
    return false;
}

std::string UnwrittenOutputText(const std::vector<CUnwrittenFile>& files, bool outputWritten)
{
    // The reasons in the order of their first file; the files of one reason together.
    std::vector<std::pair<std::string, std::vector<std::string>>> byCause;
    for (const CUnwrittenFile& f : files) {
        auto it = std::find_if(byCause.begin(), byCause.end(), [&](const auto& c) { return c.first == f.cause; });
        if (it == byCause.end())
            it = byCause.insert(byCause.end(), {f.cause, {}});
        it->second.push_back(f.path);
    }
    std::string list;
    for (const auto& [cause, paths] : byCause) {
        list += list.empty() ? "" : "; ";
        for (size_t i = 0; i < paths.size(); ++i)
            list += (i == 0 ? "'" : i + 1 == paths.size() ? " und '" : ", '") + paths[i] + "'";
        if (!cause.empty())
            list += " (" + cause + ")";
    }
    std::string text = LingTranslate("QOR Eingabe", "tektra_i_common", "BaseData",
                                     outputWritten ? "Die Ausgabe konnte nicht vollständig geschrieben werden: %s."
                                                   : "Die Ausgabe konnte nicht geschrieben werden: %s.");
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, list);
    return text;
}

// What one run found and did, passed from step to step.
struct CBaseData::CRunState
{
    std::string outputFile;
    int saveAlways = 0;
    bool inputChanged = false;
    bool outputStale = false;
    bool outputFailed = false;
    bool refused = false;
};

CBaseData::CCalcOutcome CBaseData::Calculate(bool withOutput, bool redraw)
{
    const CCalcOutcome refused{0, 1, 0, 0};
    m_lastRunUpToDate = false;
    if (m_runGuard)
        return refused;
    m_runGuard = 1;
    GuardReset guardReset{m_runGuard};
    if (!m_hDoc)
        return refused;

    try {
        return RunCalculation(withOutput, redraw);
    } catch (...) {
        DeleteChildren(m_hDoc, "rtfFiles");
        return refused;
    }
}

// The steps of a run: decide what is stale, check the input and calculate, write the output, and
// keep the fingerprints and results that say what is current.
CBaseData::CCalcOutcome CBaseData::RunCalculation(bool withOutput, bool redraw)
{
    CCalcOutcome outcome;
    CRunState run;
    TheRegSettings().GetInt("", "bSaveAlways", &run.saveAlways, 0);
    WriteDocument(m_hDoc);

    const CModuleRecord* record = FindModuleRecord();
    if (!record) {
        // No library calculates this kind of position: whatever results it holds came from another.
        StoreRefusal(m_hDoc, ReportUnknownModule());
        ClearInputFingerprint();
        return CCalcOutcome{};
    }
    PlanRun(*record, withOutput, &run);

    if (run.inputChanged) {
        std::vector<std::string> oldMessages;
        CheckBeforeRun(&run, &outcome, &oldMessages);
        // Stopped by the host after the questions: nothing is written, and nothing more is said.
        const bool stopped = outcome.bInputOk && !outcome.bCancelled && !HostLetsRunWrite();
        if (stopped) {
            outcome.bCancelled = 1;
            run.outputStale = false;
        }
        // A cancelled run calculates nothing, warnings or not: what the user stopped is not
        // written anywhere.
        if (outcome.bInputOk && !outcome.bCancelled) {
            CallCalculation(*record, withOutput, &run, &outcome);
        } else {
            // Refused or cancelled: the old results and the old output stay as they are, and
            // neither is printed beside input it was not calculated from.
            run.refused = true;
            outcome.bResultsOk = 0;
            if (m_checkSelection == 0 && !stopped) {
                if (!oldMessages.empty())
                    ShowOldPlausibilityMessages(oldMessages);
                ClearInputFingerprint();
            }
        }
    } else if (run.outputStale && !HostLetsRunWrite()) {
        run.refused = true;
        run.outputStale = false;
        outcome.bCancelled = 1;
    }

    if (run.outputStale && !run.refused && !record->m_rtfDLLName.empty() && !record->m_rtfProcName.empty()) {
        BeginOutputWrite();
        // Every file of the output that could not be written is told in one message, after the
        // output library has tried its own: a full disk fails them all for one reason.
        std::vector<CUnwrittenFile> unwritten;
        const bool picturesMade = ExportSketchesForOutput(run.outputFile, &unwritten);
        CCalcDLL output(record->m_rtfDLLName, record->m_rtfProcName);
        output.Call(m_hDoc, 1);
        const bool written = EndOutputWrite(run.outputFile, &unwritten);
        run.outputFailed = !written || !picturesMade;
        if (!unwritten.empty())
            QorMessageBox(UnwrittenOutputText(unwritten, written), RunCaption(), MB_OK | MB_ICONWARNING);
    }
    FinishRun(run, withOutput, redraw);
    return outcome;
}

std::string CBaseData::ReportUnknownModule() const
{
    std::string text = LingTranslate("QOR Eingabe", "tektra_i_common", "BaseData", "Unbekannte Programm-Kennung %s/%s");
    const size_t first = text.find("%s");
    if (first != std::string::npos) {
        text.replace(first, 2, m_progName);
        const size_t second = text.find("%s", first + m_progName.size());
        if (second != std::string::npos)
            text.replace(second, 2, m_moduleName);
    }
    QorMessageBox(text, "", MB_OK);
    return text;
}

// What is stale: the input (calculated again) and the output (written again, with its protocol and
// variable table made first).
void CBaseData::DecideStale(const CModuleRecord& record, bool withOutput, CRunState* run) const
{
    // Results that count as current by the fingerprints and the rules are compared with a
    // calculation all the same: a file changed by another tool, a merge or a sync may hold numbers
    // the calculation does not give, which would be printed and taken over. Where they differ, the
    // run calculates as for changed input.
    run->inputChanged = IsRecalcNeeded() || !StoredResultsCalculated(record);
    run->outputFile = GetOutputFileName();
    // A stale output stays where it is until a new one replaces it: a run that is refused, or
    // whose writing fails, leaves the old one whole, and a write-protected one is never replaced.
    if (withOutput)
        run->outputStale = run->inputChanged || !FileExists(run->outputFile) || IsOutputStale();
    const bool namesOutput = !record.m_rtfDLLName.empty() || !record.m_rtfProcName.empty();
    if (!namesOutput && run->outputStale)
        run->inputChanged = true;
}

bool CBaseData::StoredResultsCalculated(const CModuleRecord& record) const
{
    // Changed since their calculation, they are calculated again whatever the comparison would say:
    // stored anew, they are current again for the positions that take them over.
    const QVDOM_HELEM root = QVDOM_GetRootElement(m_hDoc);
    if (ResultsChangedSinceCalculation(root))
        return false;
    CCalcDLL calc(record.m_calcDLLName, record.m_calcProcName, CCalcDLL::Quiet::Binding);
    const QVDOM_HDOC copy = InputCopy(root);
    const bool calculated = calc.TryCall(copy, 0) && SameCalculatedResults(root, QVDOM_GetRootElement(copy));
    QVDOM_CloseDoc(copy);
    return calculated;
}

CBaseData::RunNeed CBaseData::ExportRunNeed()
{
    if (m_runGuard || !m_hDoc)
        return RunNeed::Calculation;
    m_runGuard = 1;
    GuardReset guardReset{m_runGuard};
    try {
        // Only deciding: the offer to remove values taken over that vanished belongs to the run the
        // user then asks for, not to the question before it.
        m_varDef.importWarningShown = 1;
        const CRenewal renewal = PrepareExportRun();
        if (renewal.results)
            return RunNeed::Calculation;
        WriteDocument(m_hDoc);
        const CModuleRecord* record = FindModuleRecord();
        if (!record)
            return RunNeed::Calculation;
        CRunState run;
        DecideStale(*record, true, &run);
        return run.inputChanged                    ? RunNeed::Calculation
               : run.outputStale || renewal.output ? RunNeed::Output
                                                   : RunNeed::Nothing;
    } catch (...) {
        return RunNeed::Calculation;
    }
}

void CBaseData::PlanRun(const CModuleRecord& record, bool withOutput, CRunState* run)
{
    DecideStale(record, withOutput, run);
    if (run->outputStale) {
        m_lkData.ownPsiCategories = OwnPsiCategories();
        m_lkData.soilFactors = OwnSoilFactors();
        m_lkData.WriteProtocol();
        WriteVarDefOutput();
    }
}

// The input check the user chose: the message list (which may send the user to an input or cancel)
// or the older dialog, whose messages are shown when the input is refused.
void CBaseData::CheckBeforeRun(CRunState* run, CCalcOutcome* outcome, std::vector<std::string>* oldMessages)
{
    if (m_checkSelection != 1) {
        outcome->bInputOk = CheckInput(oldMessages, 0) ? 1 : 0;
        return;
    }
    CPlauCtrlV2::CPlauMessageList list;
    outcome->bInputOk = CheckPlausibility(&list, 0) ? 1 : 0;
    if (!outcome->bInputOk || list.CountWarnings() > 0 || list.CountErrors() > 0) {
        CPlauCtrlV2::CPlauMessage selected;
        const int answer = CPlauCtrlV2::RunPlauDialog(list, &selected);
        if (answer == CPlauCtrlV2::kPlauOk) {
            list.JumpToInput(selected);
            outcome->bInputOk = 0;
        } else if (answer == CPlauCtrlV2::kPlauCancel) {
            outcome->bCancelled = 1;
        }
        ClearInputFingerprint();
        // Not calculated: the output of the last calculation stays as it was.
        if (!outcome->bInputOk || outcome->bCancelled) {
            outcome->bInputOk = 0;
            run->outputStale = false;
        }
    }
    if (list.CountStopping() > 0)
        StoreRefusedInput(m_hDoc, list);
}

// The calculation library replaces the results (and writes the output itself when no output library
// is named); the outcome says whether it finished.
void CBaseData::CallCalculation(const CModuleRecord& record, bool withOutput, CRunState* run, CCalcOutcome* outcome)
{
    // The input is saved before the library runs, and only input that may be calculated.
    if (run->saveAlways)
        QVDOM_SaveDoc(m_hDoc);
    CCalcDLL calc(record.m_calcDLLName, record.m_calcProcName);
    DeleteChildren(m_hDoc, "result");
    DeleteChildren(m_hDoc, "results");
    DeleteChildren(m_hDoc, "exports");
    const bool calcWrites = withOutput && record.m_rtfDLLName.empty();
    if (calcWrites)
        BeginOutputWrite();
    calc.Call(m_hDoc, calcWrites ? 1 : 0);
    std::vector<CUnwrittenFile> unwritten;
    if (calcWrites && !EndOutputWrite(run->outputFile, &unwritten)) {
        run->outputFailed = true;
        QorMessageBox(UnwrittenOutputText(unwritten, false), RunCaption(), MB_OK | MB_ICONWARNING);
    }
    QVDOM_HELEM result = Child(m_hDoc, "result");
    if (!result)
        result = Child(m_hDoc, "results");
    if (result) {
        outcome->bResultsOk = QVDOM_GetIntWithDefault(result, "abbruch", 0, 1) == 0;
    } else {
        outcome->bResultsOk = 0;
        outcome->bNoResults = 1;
    }
    StoreInputFingerprint();
    StoreResultsFingerprint(QVDOM_GetRootElement(m_hDoc));
}

void CBaseData::FinishRun(const CRunState& run, bool withOutput, bool redraw)
{
    // An output that was not stale has the stored fingerprint already, also when it is
    // write-protected now: it is stored anew only when it was written whole. One that is not
    // current (not written, a picture missing, refused) has none, so that the next run makes it
    // again.
    if (withOutput) {
        if (run.outputFailed || run.refused)
            ClearOutputFingerprint();
        else if (run.outputStale)
            StoreOutputFingerprint();
    } else if (run.inputChanged) {
        ClearOutputFingerprint();
    }
    m_lastRunUpToDate = !run.refused && !run.outputFailed;

    // The results held are those of the document unless the run changed its `result` element.
    if (m_keepResults) {
        CFingerPrint resultNow;
        resultNow.OfElement(Child(m_hDoc, "result"));
        if (run.inputChanged || m_resultsReadDoc != m_hDoc || resultNow != m_resultsReadPrint)
            ReadResults(m_hDoc);
    }
    if (!withOutput && redraw)
        Update2DView(0);
    DeleteChildren(m_hDoc, "rtfFiles");
    if (run.saveAlways && !run.refused)
        QVDOM_SaveDoc(m_hDoc);
}
