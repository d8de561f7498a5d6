#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "base_data_fixture.h"
#include "host/unwritten_file.h"
#include "platform/os/os_message.h"
#include "services/regsettings.h"

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PiFile(const std::string& module, const std::string& calcLib, const std::string& calcProc,
                   const std::string& outLib, const std::string& outProc)
{
    return "<root shortProgName=\"TEST\" progName=\"Test\" shortModuleName=\"" + module +
           "\" moduleName=\"Testmodul " + module +
           "\" progType=\"0\" bModularisieren=\"1\" progVersion=\"2.5\">"
           "<interface DLLName=\"\" ProcName=\"\" calcDLLName=\"" + calcLib + "\" calcProcName=\"" + calcProc +
           "\" rtfDLLName=\"" + outLib + "\" rtfProcName=\"" + outProc +
           "\"/><icon/><additionalFiles num=\"1\" mask_0=\"%s.rtf\"/></root>";
}

class ScratchSuiteEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::string& base = ScratchSuite();
        for (const char* sub : {"/bin", "/lib", "/pi", "/state", "/data"})
            mkdir((base + sub).c_str(), 0700);
        for (const char* lib : {"libTestCalc.so", "libTestOut.so"})
            symlink((std::string(FIXTURE_LIB_DIR) + "/" + lib).c_str(), (base + "/lib/" + lib).c_str());
        // The combination library's norms, so that documents read and write their combination data.
        if (const char* source = std::getenv("QOR_SOURCE_DIR"))
            symlink((std::string(source) + "/data/kombo").c_str(), (base + "/kombo").c_str());
        WriteFile(base + "/pi/T1.pi", PiFile("T1", "TestCalc.dll", "TestCalc", "TestOut.dll", "TestOut"));
        WriteFile(base + "/pi/T2.pi", PiFile("T2", "TestCalc.dll", "TestCalc", "", ""));
        WriteFile(base + "/pi/T3.pi", PiFile("T3", "Missing.dll", "Calc", "", ""));
        WriteFile(base + "/pi/T4.pi", PiFile("T4", "TestCalc.dll", "NoSuchProc", "", ""));
        WriteFile(base + "/pi/T5.pi", PiFile("T5", "TestCalc.dll", "TestCalc", "TestOut.dll", ""));
        setenv("QOR_BASE_DIR", base.c_str(), 1);
        setenv("QOR_REGISTRY", (base + "/registry.xml").c_str(), 1);
        setenv("XDG_STATE_HOME", (base + "/state").c_str(), 1);
        setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(ScratchSuite()); }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ScratchSuiteEnvironment);

class CalcRun : public ::testing::Test
{
protected:
    void Open(const std::string& module)
    {
        path = NewProjectFolder() + "/Dach.QVX";
        doc.m_moduleName = module;
        doc.SetDocHandle(QVDOM_CreateDoc(path.c_str()));
        doc.WriteDocument(doc.GetDocHandle());
    }
    void TearDown() override { QVDOM_CloseDoc(doc.GetDocHandle()); }

    int Root(const char* name) { return QVDOM_GetInt(QVDOM_GetRootElement(doc.GetDocHandle()), name); }
    void SetInput(const char* name, int value)
    {
        const QVDOM_HELEM input = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc.GetDocHandle()), "input");
        // The run writes the document first; the test data lives in the load document's stead.
        QVDOM_SetInt(input, name, value);
    }
    bool OutputExists() const { return access(doc.GetOutputFileName().c_str(), F_OK) == 0; }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& m : messages.Messages())
            texts.push_back(m.text);
        return texts;
    }

    TestDoc doc;
    std::string path;
    QorScriptedMessages messages;
};

void ExpectOutcome(const CBaseData::CCalcOutcome& o, int ok, int input, int none, int cancelled)
{
    EXPECT_EQ(o.bResultsOk, ok);
    EXPECT_EQ(o.bInputOk, input);
    EXPECT_EQ(o.bNoResults, none);
    EXPECT_EQ(o.bCancelled, cancelled);
}

TEST_F(CalcRun, OutputFileKeepsTheLetterCaseOfThePath)
{
    Open("T1");
    EXPECT_EQ(doc.GetOutputFileName(), path.substr(0, path.size() - 4) + ".rtf");
}

TEST_F(CalcRun, UnchangedInputChangesNothingAndADeletedOutputIsRebuiltByTheOutputLibrary)
{
    Open("T1");
    ExpectOutcome(doc.Calculate(true, true), 1, 1, 0, 0);
    EXPECT_EQ(Root("calcCalls"), 1);
    EXPECT_EQ(Root("lastCalcFlag"), 0);
    EXPECT_EQ(Root("outCalls"), 1);
    EXPECT_TRUE(OutputExists());
    EXPECT_FALSE(doc.IsRecalcNeeded());

    ExpectOutcome(doc.Calculate(true, true), 0, 0, 0, 0);
    EXPECT_EQ(Root("calcCalls"), 1);
    EXPECT_EQ(Root("outCalls"), 1);

    unlink(doc.GetOutputFileName().c_str());
    ExpectOutcome(doc.Calculate(true, true), 0, 0, 0, 0);
    EXPECT_EQ(Root("calcCalls"), 1);
    EXPECT_EQ(Root("outCalls"), 2);
    EXPECT_TRUE(OutputExists());
    EXPECT_FALSE(QVDOM_DoesElementExist(QVDOM_GetRootElement(doc.GetDocHandle()), "rtfFiles"));
    EXPECT_EQ(Shown(), std::vector<std::string>{});
}

TEST_F(CalcRun, WithoutAnOutputLibraryTheCalculationWritesTheOutput)
{
    Open("T2");
    doc.Calculate(true, true);
    EXPECT_EQ(Root("lastCalcFlag"), 1);
    unlink(doc.GetOutputFileName().c_str());
    doc.Calculate(true, true);
    EXPECT_EQ(Root("calcCalls"), 2);
    EXPECT_EQ(Root("lastCalcFlag"), 1);
    EXPECT_TRUE(OutputExists());
}

TEST_F(CalcRun, ARunWithoutOutputAfterAnInputChangeClearsTheOutputFingerprint)
{
    Open("T1");
    doc.Calculate(true, true);
    SetInput("changed", 1);
    // Writing the document inside the run keeps the changed input of this test.
    doc.m_freeText = "geändert";
    doc.Calculate(false, true);
    EXPECT_EQ(doc.redraws, 1);
    EXPECT_EQ(Root("calcCalls"), 2);
    EXPECT_EQ(Root("outCalls"), 1);
    ExpectOutcome(doc.Calculate(true, true), 0, 0, 0, 0);
    EXPECT_EQ(Root("calcCalls"), 2);
    EXPECT_EQ(Root("outCalls"), 2);
}

TEST_F(CalcRun, AnOutputLibraryWithoutProcedureIsNeitherCalledNorCountsAsChange)
{
    Open("T5");
    doc.Calculate(true, true);
    EXPECT_EQ(Root("lastCalcFlag"), 0);
    EXPECT_EQ(Root("outCalls"), 0);
    ExpectOutcome(doc.Calculate(true, true), 0, 0, 0, 0);
    EXPECT_EQ(Root("calcCalls"), 1);
}

TEST_F(CalcRun, MissingLibraryOrProcedureGivesTwoMessagesAndNoResults)
{
    Open("T3");
    ExpectOutcome(doc.Calculate(false, false), 0, 1, 1, 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Die dll 'Missing.dll' wurde nicht gefunden!",
                           "Fehler beim Aufruf der Berechnungsroutine.\nPosition kann nicht gerechnet werden!"}));
    messages.Clear();
    QVDOM_CloseDoc(doc.GetDocHandle());
    Open("T4");
    ExpectOutcome(doc.Calculate(false, false), 0, 1, 1, 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Die Funktion 'NoSuchProc' in der dll 'TestCalc.dll' wurde nicht gefunden!",
                           "Fehler beim Aufruf der Berechnungsroutine.\nPosition kann nicht gerechnet werden!"}));
    // The missing result makes the next run try again.
    EXPECT_TRUE(doc.IsRecalcNeeded());
}

// Calculated once under a known module, then stored under one the program database does not know:
// nothing runs, and the results of the known one are not taken for this position's. The reason
// stands where the results stood, for the host to say.
TEST_F(CalcRun, UnknownModuleIsReportedAndNothingRuns)
{
    Open("T1");
    ExpectOutcome(doc.Calculate(true, true), 1, 1, 0, 0);
    doc.m_moduleName = "XX";
    ExpectOutcome(doc.Calculate(true, true), 0, 0, 0, 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Unbekannte Programm-Kennung TEST/XX"});
    EXPECT_EQ(Root("calcCalls"), 1);
    EXPECT_EQ(Root("outCalls"), 1);
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc.GetDocHandle());
    const QVDOM_HELEM result = QVDOM_FindFirstChild(root, "result");
    ASSERT_NE(result, 0u);
    EXPECT_STREQ(QVDOM_GetString(result, "message"), "Unbekannte Programm-Kennung TEST/XX");
    EXPECT_EQ(QVDOM_GetInt(result, "abbruch"), 1);
    EXPECT_FALSE(QVDOM_DoesElementExist(root, "exports"));
    EXPECT_TRUE(doc.IsRecalcNeeded());
}

TEST_F(CalcRun, ASecondRunDuringARunAndARunWithoutDocumentAreRefused)
{
    Open("T1");
    doc.m_runGuard = 1;
    ExpectOutcome(doc.Calculate(true, true), 0, 1, 0, 0);
    EXPECT_EQ(doc.m_runGuard, 1);
    doc.m_runGuard = 0;
    EXPECT_EQ(Root("calcCalls"), 0);
    TestDoc none;
    ExpectOutcome(none.Calculate(true, true), 0, 1, 0, 0);
    EXPECT_EQ(none.m_runGuard, 0);
}

TEST_F(CalcRun, AFailedCheckSkipsTheCalculationAndClearsTheInputFingerprint)
{
    Open("T1");
    doc.Calculate(false, false);
    doc.m_freeText = "neu";
    doc.inputOk = false;
    doc.inputMessages = {"Die Gebäudehöhe fehlt."};
    ExpectOutcome(doc.Calculate(false, false), 0, 0, 0, 0);
    EXPECT_EQ(Root("calcCalls"), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Die Gebäudehöhe fehlt."});
    EXPECT_TRUE(doc.IsRecalcNeeded());
}

TEST_F(CalcRun, PlausibilityWarningsWithoutADialogAreToldAndCalculate)
{
    Open("T1");
    doc.m_checkSelection = 1;
    doc.plausibility = {{CPlauCtrlV2::kWarning, "Dachneigung sehr flach"}};
    // Headless, the dialog shows its messages as lines and, with warnings only, goes on.
    ExpectOutcome(doc.Calculate(false, false), 1, 1, 0, 0);
    EXPECT_EQ(Root("calcCalls"), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Dachneigung sehr flach"});
    // The calculation that ran stores the fingerprint of the input it used.
    EXPECT_FALSE(doc.IsRecalcNeeded());
}

// A calculation the check refuses, or the user cancels, writes nothing: the old output stays byte
// for byte and counts as older than the input, the position file is not saved (not even with
// "bSaveAlways"), and the output of the old loads is never rebuilt beside the new input.
TEST_F(CalcRun, ARefusedOrCancelledCalculationLeavesOutputAndFileAsTheyWere)
{
    struct Case
    {
        const char* what;
        int kind;
        int answer;  // of the plausibility dialog
        int inputOk, cancelled;
    } cases[] = {{"error, dialog cancelled", CPlauCtrlV2::kError, CPlauCtrlV2::kPlauCancel, 0, 1},
                 {"error, dialog closed to jump", CPlauCtrlV2::kError, CPlauCtrlV2::kPlauOk, 0, 0},
                 {"warning, dialog cancelled", CPlauCtrlV2::kWarning, CPlauCtrlV2::kPlauCancel, 0, 1},
                 {"error, no dialog", CPlauCtrlV2::kError, CPlauCtrlV2::kPlauNoDialog, 0, 1}};
    TheRegSettings().SetInt("", "bSaveAlways", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("T1");
        doc.m_freeText = "alt";
        doc.Calculate(true, true);
        const std::string output = ReadFileText(doc.GetOutputFileName());
        const std::string saved = ReadFileText(path);
        ASSERT_FALSE(output.empty());
        ASSERT_FALSE(saved.empty());
        doc.m_checkSelection = 1;
        doc.m_freeText = std::string("neu: ") + c.what;
        doc.plausibility = {{c.kind, "Die Einflussbreite e2 ist null"}};
        CPlauCtrlV2::SetPlauDialogRunner([&](CPlauCtrlV2::CPlauMessageList& list, CPlauCtrlV2::CPlauMessage* selected) {
            if (c.answer == CPlauCtrlV2::kPlauOk)
                *selected = list.messages.front();
            return c.answer;
        });
        ExpectOutcome(doc.Calculate(true, true), 0, c.inputOk, 0, c.cancelled);
        CPlauCtrlV2::SetPlauDialogRunner(nullptr);
        EXPECT_EQ(Root("calcCalls"), 1);
        EXPECT_EQ(Root("outCalls"), 1) << "no output of the old loads beside the new input";
        EXPECT_EQ(ReadFileText(doc.GetOutputFileName()), output);
        EXPECT_EQ(ReadFileText(path), saved);
        EXPECT_TRUE(doc.IsRecalcNeeded()) << "the output is older than the input";
        EXPECT_FALSE(doc.LastRunUpToDate());
        QVDOM_CloseDoc(doc.GetDocHandle());
        doc.plausibility.clear();
        doc.m_checkSelection = 0;
        messages.Clear();
    }
    TheRegSettings().SetInt("", "bSaveAlways", 0);
    doc.SetDocHandle(QVDOM_CreateDoc((NewProjectFolder() + "/leer.qvx").c_str()));
}

// An output that did not reach its file (a full disk, no memory, a library that stops) is told
// with its reason; the old output stays as it was, not removed before the writing and not replaced
// when it is write-protected, and the position is not current: the next run writes the output again.
TEST_F(CalcRun, AnOutputNotWrittenIsToldAndMadeAgainByTheNextRun)
{
    struct Case
    {
        const char* what;
        const char* module;  // T1: the output library writes, T2: the calculation writes it
        int fail;            // 1: the writer says why, 2: it says nothing
        const char* reason;
    } cases[] = {{"output library, disk full", "T1", 1, " (Auf dem Gerät ist kein Speicherplatz mehr verfügbar)"},
                 {"output library, silent", "T1", 2, ""},
                 {"calculation writes it, disk full", "T2", 1, " (Auf dem Gerät ist kein Speicherplatz mehr verfügbar)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.module);
        WriteFile(doc.GetOutputFileName(), "{\\rtf1 alt}");
        SetInput("failOutput", c.fail);
        ExpectOutcome(doc.Calculate(true, true), 1, 1, 0, 0);
        EXPECT_EQ(Shown(), std::vector<std::string>{"Die Ausgabe konnte nicht geschrieben werden: '" +
                                                    doc.GetOutputFileName() + "'" + c.reason + "."});
        EXPECT_EQ(ReadFileText(doc.GetOutputFileName()), "{\\rtf1 alt}");
        EXPECT_FALSE(doc.LastRunUpToDate());
        EXPECT_TRUE(doc.IsOutputStale());
        EXPECT_FALSE(QVDOM_DoesElementExist(QVDOM_GetRootElement(doc.GetDocHandle()), "rtfFiles"));

        messages.Clear();
        SetInput("failOutput", 0);
        doc.Calculate(true, true);
        EXPECT_EQ(Shown(), std::vector<std::string>{});
        EXPECT_NE(ReadFileText(doc.GetOutputFileName()), "{\\rtf1 alt}");
        EXPECT_TRUE(doc.LastRunUpToDate());
        EXPECT_FALSE(doc.IsOutputStale());
        QVDOM_CloseDoc(doc.GetDocHandle());
        messages.Clear();
    }
    doc.SetDocHandle(QVDOM_CreateDoc((NewProjectFolder() + "/leer.qvx").c_str()));
}

// The files a run could not write are told in one message: each named once, those of one reason
// together, in the order written; an output written whole but without a picture is "not complete".
TEST(UnwrittenOutput, OneMessageNamesEveryFileWithItsReason)
{
    const std::string full = "Kein Speicherplatz mehr auf dem Datenträger";
    const struct
    {
        std::vector<CUnwrittenFile> files;
        bool outputWritten;
        std::string text;
    } cases[] = {
        {{{"/p/Pos 1.rtf", "Dateisystem nur lesbar"}}, false,
         "Die Ausgabe konnte nicht geschrieben werden: '/p/Pos 1.rtf' (Dateisystem nur lesbar)."},
        {{{"/p/Pos 12D.emf", full}, {"/p/Pos 13D.bmp", full}, {"/p/Pos 1.rtf", full}}, false,
         "Die Ausgabe konnte nicht geschrieben werden: '/p/Pos 12D.emf', '/p/Pos 13D.bmp' und '/p/Pos 1.rtf' (" + full +
             ")."},
        {{{"/p/a2D.emf", "Keine Berechtigung"}, {"/p/a3D.bmp", full}, {"/p/a.rtf", ""}}, false,
         "Die Ausgabe konnte nicht geschrieben werden: '/p/a2D.emf' (Keine Berechtigung); '/p/a3D.bmp' (" + full +
             "); '/p/a.rtf'."},
        {{{"/p/a3D.bmp", full}}, true,
         "Die Ausgabe konnte nicht vollständig geschrieben werden: '/p/a3D.bmp' (" + full + ")."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnwrittenOutputText(c.files, c.outputWritten), c.text);
}

// "Abbrechen" in the dialog, after warnings only: nothing is calculated and the output of the last
// calculation stays as it was.
TEST_F(CalcRun, PlausibilityWarningsCancelledCalculateNothing)
{
    Open("T1");
    doc.Calculate(true, true);
    ASSERT_TRUE(OutputExists());
    CPlauCtrlV2::SetPlauDialogRunner([](CPlauCtrlV2::CPlauMessageList&, CPlauCtrlV2::CPlauMessage*) {
        return CPlauCtrlV2::kPlauCancel;
    });
    struct Reset { ~Reset() { CPlauCtrlV2::SetPlauDialogRunner(nullptr); } } reset;
    doc.m_checkSelection = 1;
    doc.m_freeText = "neu";
    doc.plausibility = {{CPlauCtrlV2::kWarning, "Dachneigung sehr flach"}};
    ExpectOutcome(doc.Calculate(true, true), 0, 0, 0, 1);
    EXPECT_EQ(Root("calcCalls"), 1);
    EXPECT_EQ(Root("outCalls"), 1);
    EXPECT_TRUE(OutputExists());
    EXPECT_TRUE(doc.IsRecalcNeeded());
}

TEST_F(CalcRun, PlausibilityErrorBlocksTheCalculationAndKeepsTheOldOutput)
{
    Open("T1");
    doc.Calculate(true, true);
    doc.m_checkSelection = 1;
    doc.m_freeText = "neu";
    doc.plausibility = {{CPlauCtrlV2::kError, "Schneelastzone fehlt"}};
    ExpectOutcome(doc.Calculate(true, true), 0, 0, 0, 1);
    EXPECT_EQ(Root("calcCalls"), 1);
    // An output of other inputs than its loads' is never written: the old one stays.
    EXPECT_EQ(Root("outCalls"), 1);
    EXPECT_TRUE(OutputExists());
    // The dialog was shown and nothing was calculated: the next run checks again.
    EXPECT_TRUE(doc.IsRecalcNeeded());
}

TEST_F(CalcRun, AStoppedCalculationReadsItsMessage)
{
    Open("T1");
    SetInput("mode", 1);
    ExpectOutcome(doc.Calculate(false, false), 0, 1, 0, 0);
    EXPECT_EQ(doc.m_resultMessage, "Dachneigung außerhalb der Tabellen");
    QVDOM_CloseDoc(doc.GetDocHandle());
    Open("T1");
    SetInput("mode", 2);
    ExpectOutcome(doc.Calculate(false, false), 0, 1, 1, 0);
}

// The two protocols of the combination data reach the output library and leave with the run;
// data whose norm was never set give none.
TEST_F(CalcRun, CombinationProtocolsAreHandedToTheOutputLibraryOnlyDuringTheRun)
{
    Open("T1");
    doc.Calculate(true, true);
    EXPECT_EQ(Root("outSawProtocols"), 0);
    unlink(doc.GetOutputFileName().c_str());
    doc.m_lkData.SetNorm(4);
    doc.Calculate(true, true);
    EXPECT_EQ(Root("outSawProtocols"), 1);
    EXPECT_FALSE(QVDOM_DoesElementExist(QVDOM_GetRootElement(doc.GetDocHandle()), "rtfFiles"));
    EXPECT_EQ(Shown(), std::vector<std::string>{});
}

// An unchanged run calculates a copy of the position only: the results it holds stay, read once.
// Results somebody else changed in the document are not those the calculation gives: the run
// calculates as for changed input and reads what it stored.
TEST_F(CalcRun, AnUnchangedRunKeepsTheResultsReadAndCalculatesResultsChangedElsewhere)
{
    Open("T1");
    SetInput("mode", 1);
    ExpectOutcome(doc.Calculate(false, false), 0, 1, 0, 0);
    ASSERT_EQ(doc.m_resultMessage, "Dachneigung außerhalb der Tabellen");
    ExpectOutcome(doc.Calculate(false, false), 0, 0, 0, 0);
    EXPECT_EQ(doc.m_resultMessage, "Dachneigung außerhalb der Tabellen");
    EXPECT_EQ(Root("calcCalls"), 1) << "the comparison calculates a copy";
    const auto result = [&] { return QVDOM_FindFirstChild(QVDOM_GetRootElement(doc.GetDocHandle()), "result"); };
    QVDOM_SetString(result(), "message", "anders");
    ExpectOutcome(doc.Calculate(false, false), 0, 1, 0, 0);
    EXPECT_EQ(Root("calcCalls"), 2);
    EXPECT_EQ(doc.m_resultMessage, "Dachneigung außerhalb der Tabellen");
    EXPECT_STREQ(QVDOM_GetString(result(), "message"), "Dachneigung außerhalb der Tabellen");
    // Data read afresh (and so reset) is filled from the document again, too.
    doc.ResetData();
    doc.m_resultMessage.clear();
    ExpectOutcome(doc.Calculate(false, false), 0, 0, 0, 0);
    EXPECT_EQ(doc.m_resultMessage, "Dachneigung außerhalb der Tabellen");
}

TEST_F(CalcRun, VariableOutputIsHandedToTheLibrariesOnlyDuringTheRun)
{
    Open("T1");
    auto entry = std::make_unique<CVarDef::CVarDefVariable>();
    entry->varName = "h";
    entry->desc = "Höhe";
    entry->val = 3.5;
    entry->unit = "m";
    doc.m_varDef.Add(std::move(entry));
    doc.Calculate(true, true);
    EXPECT_EQ(Root("outSawVardef"), 1);
    EXPECT_FALSE(QVDOM_DoesElementExist(QVDOM_GetRootElement(doc.GetDocHandle()), "rtfFiles"));
}

}  // namespace
