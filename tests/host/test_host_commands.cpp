// The commands without a dialog, sent the way a host sends them: call documents to the module's
// library loaded from the suite folder, positions in a scratch project folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/os/os_handles.h"
#include "platform/os/os_message.h"
#include "services/scratch.h"
#include "suite/pevacalc/core/data/rules_revision.h"
#include "suite/tektra/module_client.h"

namespace {

namespace fs = std::filesystem;

class HostCommands : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const char* suite = std::getenv("QOR_SUITE_DIR");
        ASSERT_NE(suite, nullptr);
        setenv("QOR_BASE_DIR", suite, 1);
        s_module = new ModuleClient("Peva.dll");
        ASSERT_TRUE(s_module->ok()) << s_module->error();
    }
    static void TearDownTestSuite()
    {
        delete s_module;
        s_module = nullptr;
    }
    void SetUp() override
    {
        char tmpl[] = "/tmp/qor-hostcmd-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        project = tmpl;
        fs::create_directories(project + "/Projekt A");
        fs::create_directories(project + "/elsewhere");
        for (const char* f : {"Pos01_Flachdach_Attika.qvx", "Pos06_Kellerwand_Erddruck.qvx"})
            fs::copy_file(std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/samples/" + f,
                          project + "/Projekt A/" + f);
    }
    void TearDown() override
    {
        if (!oldCwd.empty())
            fs::current_path(oldCwd);
        fs::remove_all(project);
    }

    int Export(QVDOM_HDOC source, std::string program, std::string moduleName, std::string path)
    {
        QorScopedHandle p(&program, "CString*"), m(&moduleName, "CString*"), t(&path, "CString*");
        return s_module->Call("Export", {{"int", static_cast<int>(source)},
                                         {"CString*", static_cast<int>(p.id())},
                                         {"CString*", static_cast<int>(m.id())},
                                         {"CString*", static_cast<int>(t.id())}});
    }
    std::string Module(const std::string& path)
    {
        const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
        const std::string name = doc ? QVDOM_GetString(QVDOM_GetRootElement(doc), "modulename") : "(none)";
        QVDOM_CloseDoc(doc);
        return name;
    }

    static ModuleClient* s_module;
    QorScriptedMessages messages;
    std::string project;
    fs::path oldCwd;
};
ModuleClient* HostCommands::s_module = nullptr;

int CountValues(QVDOM_HDOC doc, const std::string& desc)
{
    const QVDOM_HELEM exports = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "exports");
    int n = 0;
    for (QVDOM_HELEM v = QVDOM_FindFirstChild(exports, "value"); v; v = QVDOM_FindNextChild(v, "value"))
        n += desc == QVDOM_GetString(v, "desc");
    return n;
}

TEST_F(HostCommands, SilentCalcTwiceExportsEachValueOnceAndLeavesNothingBehind)
{
    const std::string pos = project + "/Projekt A/Pos01_Flachdach_Attika.qvx";
    const QVDOM_HDOC doc = QVDOM_OpenDoc(pos.c_str());
    ASSERT_NE(doc, 0u);
    // Whatever the current folder, files of the position land beside it.
    oldCwd = fs::current_path();
    fs::current_path(project + "/elsewhere");
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(s_module->Call("SilentCalc", {{"int", static_cast<int>(doc)}}), 1);
    // The host's document is still open and holds the exported value once.
    ASSERT_NE(QVDOM_GetRootElement(doc), 0u);
    EXPECT_EQ(CountValues(doc, "Gebäudehöhe"), 1);
    EXPECT_TRUE(fs::is_empty(project + "/elsewhere"));
    for (const auto& entry : fs::directory_iterator(project + "/Projekt A")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        if (entry.path().extension() == ".rtf") {
            EXPECT_EQ(name, "Pos01_Flachdach_Attika.rtf");
        }
    }
    // Saved and opened again, the value is still there once.
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
    const QVDOM_HDOC again = QVDOM_OpenDoc(pos.c_str());
    EXPECT_EQ(CountValues(again, "Gebäudehöhe"), 1);
    QVDOM_CloseDoc(again);
}

// "IsUpToDate" answers what "SilentCalc" would do, by the run's own fingerprints and its calculation
// of a copy, and writes nothing beside the position whatever it answers: a position never calculated,
// or whose input changed, would be calculated (0), and so would one whose results other calculation
// rules made or the calculation does not give; one whose output is missing or is not the one made from
// its results would have its output written (2); a calculated one nothing (1).
TEST_F(HostCommands, IsUpToDateAnswersWhatACalculationWouldDoAndWritesNothing)
{
    const std::string folder = project + "/Projekt A", pos = folder + "/Pos01_Flachdach_Attika.qvx";
    const std::string rtf = folder + "/Pos01_Flachdach_Attika.rtf";
    const QVDOM_HDOC doc = QVDOM_OpenDoc(pos.c_str());
    ASSERT_NE(doc, 0u);
    // Every file of the folder by name, with its bytes and time.
    const auto folderNow = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] =
                ReadFileText(entry.path().string()) + "@" +
                std::to_string(entry.last_write_time().time_since_epoch().count());
        return files;
    };
    const auto upToDate = [&] { return s_module->Call("IsUpToDate", {{"int", static_cast<int>(doc)}}); };
    const auto calculate = [&] { return s_module->Call("SilentCalc", {{"int", static_cast<int>(doc)}}); };
    const auto result = [&] { return QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"); };
    struct Step
    {
        const char* what;
        std::function<void()> before;
        int answer;
    };
    const Step steps[] = {
        {"nie gerechnet", [] {}, 0},
        {"gerechnet", [&] { ASSERT_EQ(calculate(), 1); }, 1},
        {"noch einmal gefragt", [] {}, 1},
        {"Ausgabe von Hand bearbeitet", [&] { WriteFileText(rtf, "{\\rtf1 von Hand}"); }, 2},
        {"Ausgabe entfernt", [&] { fs::remove(rtf); }, 2},
        {"Ausgabe neu geschrieben", [&] { ASSERT_EQ(calculate(), 1); }, 1},
        // Results of other calculation rules are not current, though the input did not change.
        {"Ergebnisse ohne Rechenregeln", [&] { QVDOM_DeleteAttr(result(), "rechenregeln"); }, 0},
        {"neu gerechnet", [&] { ASSERT_EQ(calculate(), 1); }, 1},
        {"Ergebnisse anderer Rechenregeln",
         [&] { QVDOM_SetInt(result(), "rechenregeln", pevacalc::kRulesRevision + 1); }, 0},
        {"wieder neu gerechnet", [&] { ASSERT_EQ(calculate(), 1); }, 1},
        // Nor are results the calculation does not give, their input and rules as calculated.
        {"Ergebnisse von Hand bearbeitet",
         [&] {
             const QVDOM_HELEM load = QVDOM_FindFirstChild(QVDOM_FindFirstChild(result(), "lasten"), "last");
             QVDOM_SetDouble(load, "qa", QVDOM_GetDouble(load, "qa") + 0.01);
         },
         0},
        {"berechnete Ergebnisse gespeichert", [&] { ASSERT_EQ(calculate(), 1); }, 1},
        {"Eingabe geändert",
         [&] {
             const QVDOM_HELEM input = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input");
             const QVDOM_HELEM wind = QVDOM_FindFirstChild(input, "wind");
             QVDOM_SetDouble(QVDOM_FindFirstChild(wind, "system"), "windHausL", 31.5);
         },
         0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        const std::map<std::string, std::string> before = folderNow();
        EXPECT_EQ(upToDate(), step.answer);
        EXPECT_EQ(folderNow(), before) << "a file of the folder written";
    }
    QVDOM_CloseDoc(doc);
    EXPECT_EQ(s_module->Call("IsUpToDate", {{"int", 0}}), 0);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text,
              "IsUpToDate: Zur Kennung 0 ist kein Dokument geöffnet; es wird nichts gerechnet.");
}

TEST_F(HostCommands, SilentCalcOfNoDocumentAnswersZeroAndSaysSo)
{
    EXPECT_EQ(s_module->Call("SilentCalc", {{"int", 0}}), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "SilentCalc: Zur Kennung 0 ist kein Dokument geöffnet; es wird nichts gerechnet.");
}

// A position of another module, or a document of none, is not read whole by the load document: no
// kind asked for gets a file of it, and the answer and the message say so.
TEST_F(HostCommands, ExportOfAnotherModulesPositionWritesNothing)
{
    fs::copy_file(std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/samples/Pos07_Traeger.qvx",
                  project + "/Projekt A/Pos07_Traeger.qvx");
    const QVDOM_HDOC beam = QVDOM_OpenDoc((project + "/Projekt A/Pos07_Traeger.qvx").c_str());
    ASSERT_NE(beam, 0u);
    const QVDOM_HDOC bare = QVDOM_CreateDoc("");
    QVDOM_SetString(QVDOM_GetRootElement(bare), "progname", "PEVA\nL1");
    const struct
    {
        QVDOM_HDOC source;
        const char* program;
        const char* module;
        const char* kind;  // as the message names the source's
    } cases[] = {
        {beam, "PEVA", "L1", "BRIM H1"},
        {beam, "PEVA", "L2", "BRIM H1"},
        {beam, "BRIM", "H1", "BRIM H1"},
        {bare, "PEVA", "L1", "PEVA L1 -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + c.module + " from " + c.kind);
        messages.Clear();
        const std::string target = project + "/Projekt A/Kopie.qvx";
        EXPECT_EQ(Export(c.source, c.program, c.module, target), 0);
        EXPECT_FALSE(fs::exists(target));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "Die Position '" + target +
                                                   "' wird nicht geschrieben: die Quelle ist eine Position von " +
                                                   c.kind + ", das Lastmodul liest und schreibt nur Positionen von "
                                                   "PEVA L1 und L2.");
    }
    QVDOM_CloseDoc(bare);
    QVDOM_CloseDoc(beam);
}

TEST_F(HostCommands, ExportWritesTheFileOfTheKindAskedFor)
{
    const QVDOM_HDOC source = QVDOM_OpenDoc((project + "/Projekt A/Pos06_Kellerwand_Erddruck.qvx").c_str());
    ASSERT_NE(source, 0u);
    const struct
    {
        const char* program;
        const char* module;
        int answer;
        const char* written;  // the kind of the file written
    } cases[] = {
        {"peva", "l1", 1, "L1"},  // compared in upper case
        {"PEVA", "L2", 1, "L2"},
        // No kind of this module: written all the same, with the source's module name.
        {"PEVA", "L3", 0, "L2"},
        {"QUAN", "L1", 0, "L2"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + c.module);
        const std::string target = project + "/Projekt A/Export " + std::to_string(++n) + ".qvx";
        EXPECT_EQ(Export(source, c.program, c.module, target), c.answer);
        EXPECT_EQ(Module(target), c.written);
    }
    // The source stays as it was.
    EXPECT_STREQ(QVDOM_GetString(QVDOM_GetRootElement(source), "modulename"), "L2");
    QVDOM_CloseDoc(source);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(HostCommands, ExportIntoAMissingFolderSaysSoAndAnswersZero)
{
    const QVDOM_HDOC source = QVDOM_OpenDoc((project + "/Projekt A/Pos01_Flachdach_Attika.qvx").c_str());
    ASSERT_NE(source, 0u);
    const std::string target = project + "/fehlt/Pos.qvx";
    EXPECT_EQ(Export(source, "PEVA", "L1", target), 0);
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Die Datei '" + target + "' konnte nicht gespeichert werden!");
    // The module still answers afterwards.
    EXPECT_EQ(Export(source, "PEVA", "L1", project + "/Projekt A/Pos.qvx"), 1);
    QVDOM_CloseDoc(source);
}

}  // namespace
