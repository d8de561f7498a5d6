// What a calculation gives is traceable in the print and said on the position's line, with the exit
// status of the calculation: the snow guard's force with its formula and place, the loads a takeover
// that could not run left as they were, checks of the formula page that are not met, a position
// that asks for nothing to be calculated, an output template that cannot be used. Every colour,
// font and style the print uses stands in its tables, whatever template it is written into.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/docstore/qvdom.h"
#include "printed_text.h"
#include "support/doc_path.h"
#include "support/rtf_tables_check.h"
#include "tektra_run.h"

namespace {

// Sets numbers of a position file, each in the element at a backslash path below the root.
void SetNumbers(const std::string& path, const std::vector<std::pair<std::string, double>>& values,
                const char* element)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u);
    const QVDOM_HELEM e = ElementAtPath(doc, element);
    ASSERT_NE(e, 0u) << element;
    for (const auto& [name, value] : values)
        QVDOM_SetDouble(e, name.c_str(), value);
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

// The registry of a run: the sample project's settings (the formula page on), and the output
// template `vorlage` when one is given.
std::string Registry(const std::string& folder, const std::string& vorlage = std::string())
{
    const std::string path = folder + "/registry.xml";
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<registry version=\"1\"><key name=\"software\"><key name=\"QOR\">"
           "<key name=\"Tektra2005\"><value name=\"biPRA\" type=\"REG_SZ\" text=\"1\" /></key>"
        << (vorlage.empty() ? std::string()
                            : "<key name=\"RIBEX\"><value name=\"Vorlage\" type=\"REG_SZ\" text=\"" + vorlage + "\" /></key>")
        << "</key></key></registry>\n";
    return "env QOR_REGISTRY='" + path + "' ";
}

// The rows of the proof's variable table set to a value (the span `l` of the purlin).
bool SetVariable(const std::string& path, const char* variable, const char* value)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    const QVDOM_HELEM vardef = QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input"), "vardef");
    const QVDOM_HELEM entry = QVDOM_FindFirstChildWithAttr(vardef, "varName", variable);
    const bool set = entry && QVDOM_SetString(entry, "val", value) && QVDOM_SaveDoc(doc) == 1;
    QVDOM_CloseDoc(doc);
    return set;
}

// A mono-pitch roof of 45° with a snow guard 1,00 m from its eaves: μ_1 stays 0,8 with its reason,
// the guard stands in the input, and its force is printed with its formula, its values and its
// clause, and where it acts, which is where the loads table has it.
TEST_F(TektraProject, TheSnowGuardsForceIsPrintedWithItsFormulaAndPlace)
{
    const std::string name = "Pos03_Pultdach.qvx", path = folder + "/" + name;
    // The rafter reaches 0,40 + 6,00 + 0,30 = 6,70 m: b = 5,70 m; s = 0,8 · 0,89 = 0,712 kN/m².
    SetNumbers(path, {{"dachneigung", 45.0}, {"dachHoehe", 6.7}, {"windBauH", 9.0}}, "input\\wind\\system");
    SetNumbers(path, {{"schneeGitterL", 1.0}}, "input\\wind\\last");
    const RunResult run = Tektra("calc " + Quoted(name));
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.out << run.err;
    EXPECT_NE(run.out.find(name + " | PEVA L1 | Ergebnisse: ja | Ausgabe: "), std::string::npos) << run.out;
    const std::string rtf = ReadFile(folder + "/Pos03_Pultdach.rtf");
    const std::string text = ReadText(rtf);
    for (const char* line : {
             "Schneefanggitter: Abstand xC von der Traufe (waagerecht) 1,00 m",
             "μ1 (α = 45,0°) = 0,8: das Schneefanggitter hält den Schnee auf dem Dach, μ1 wird nicht unter 0,8 "
             "abgemindert 0,800 - EN 1991-1-3, 5.3.2(2), Tab. 5.2",
             "b = l − xC = 6,70 − 1,00 (waagerecht vom Schneefanggitter bis zum oberen Ende) 5,70 m EN 1991-1-3, 6.4(2)",
             "Fs = s · b · sin α = 0,712 · 5,70 · sin 45,0° 2,870 kN/m EN 1991-1-3, 6.4(2), Gl. (6.5)",
             "Fs wirkt am Schneefanggitter, x = xC = 1,00 m von der Traufe (waagerecht): Einzellast FLS",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The loads table has the force at the guard, along the slope towards the eaves.
    const size_t load = text.find("Einzellast Einzellast senkr. auf Lastfläche (FLS) 1,00 ");
    ASSERT_NE(load, std::string::npos) << text;
    EXPECT_LT(text.find(" -2,870 ", load), text.find('\n', load)) << text.substr(load, 120);
    EXPECT_TRUE(rtftables::TablesComplete(rtf));
}

// The beam the wall takes its loads from is renamed away: the loads of the last takeover that could
// run are calculated, marked where they stand, and the note stands in bold below them; the line
// tells it and the exit status fails.
TEST_F(TektraProject, LoadsOfATakeoverThatCannotRunAreMarkedWhereTheyStand)
{
    const std::string wall = "Pos08_Giebelwand_Auflagerlast.qvx", beam = folder + "/Pos07_Traeger.qvx";
    ASSERT_EQ(WEXITSTATUS(Tektra("calc " + Quoted(wall)).status), 0);
    std::filesystem::rename(beam, folder + "/Pos07_Traeger_alt.qvx");
    const RunResult run = Tektra("calc " + Quoted(wall));
    EXPECT_NE(run.out.find("| Ergebnisse: ja, Lastübernahme nicht möglich von Pos. Pos07_Traeger | Ausgabe: "),
              std::string::npos)
        << run.out;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    const std::string rtf = ReadFile(folder + "/Pos08_Giebelwand_Auflagerlast.rtf");
    const std::string text = ReadText(rtf);
    // Each load taken over stands marked in the table of the loads per source, the note below it.
    const size_t table = text.find("Lasten je Quelle");
    ASSERT_NE(table, std::string::npos) << text;
    const size_t row = text.find("Pos. Pos07_Traeger (*) Auflager B", table);
    const std::string note = "(*) Lastübernahme von Pos. Pos07_Traeger nicht möglich: die Datei Pos07_Traeger.qvx ist "
                             "im Projektordner nicht vorhanden. Gerechnet ist mit den Lasten der letzten gelungenen "
                             "Übernahme, die mit (*) markiert sind.";
    EXPECT_NE(row, std::string::npos) << text;
    EXPECT_GT(text.find(note), row) << text;
    EXPECT_EQ(text.find("Lastübernahme von Pos. Pos07_Traeger nicht möglich"), text.find(note) + 4)
        << "told once, where the loads stand";
    // The action the loads were calculated in says it below its loads; both notes are bold.
    EXPECT_NE(text.find("Lasten aus Pos. Pos07_Traeger: Lastübernahme nicht möglich, gerechnet mit den Lasten der "
                        "letzten gelungenen Übernahme"),
              std::string::npos)
        << text;
    EXPECT_NE(rtf.find("{\\b (*) Last"), std::string::npos);
    EXPECT_NE(rtf.find("{\\b Lasten aus Pos. Pos07_Traeger: Last"), std::string::npos);
}

// A proof whose check is not met is calculated as asked: the line names every check that is not
// met with its value, and the exit status stays that of the calculation.
TEST_F(TektraProject, AProofNotMetIsNamedOnTheLine)
{
    const std::string name = "Pos09_Flachdach_Nachweis.qvx", path = folder + "/" + name;
    const std::string runner = Registry(base);
    const std::string pristine = ReadFile(path);
    const struct
    {
        const char* span;
        const char* told;  // on the line behind "Ergebnisse: ja"
    } cases[] = {{"6", " | Ausgabe: "}, {"6.5", ", Nachweis nicht erfüllt: eta = 1,03 | Ausgabe: "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        std::ofstream(path, std::ios::binary) << pristine;
        ASSERT_TRUE(SetVariable(path, "l", c.span));
        const RunResult run = Tektra("calc " + Quoted(name), runner);
        EXPECT_NE(run.out.find(name + " | PEVA L1 | Ergebnisse: ja" + c.told), std::string::npos) << run.out << run.err;
        EXPECT_EQ(WEXITSTATUS(run.status), 0);
        const std::string rtf = ReadFile(folder + "/Pos09_Flachdach_Nachweis.rtf");
        EXPECT_TRUE(rtftables::TablesComplete(rtf));
        if (std::string(c.span) == "6.5") {
            EXPECT_NE(ReadText(rtf).find("eta = @checkmax(W_erf/W_vorh) = 1,03 [-] [<1,00 Nicht erfüllt!]"),
                      std::string::npos);
        }
    }
}

// An earth-pressure position whose input asks for no earth pressure: the line says that nothing was
// calculated and why, and the calculation did what it was asked.
TEST_F(TektraProject, AnEarthPressurePositionWithoutEarthPressureSaysNothingWasCalculated)
{
    const std::string name = "Pos06_Kellerwand_Erddruck.qvx", path = folder + "/" + name;
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    ASSERT_EQ(QVDOM_SetIntByPath(doc, "input\\erddruck", "indexErddruck", 0), 1);
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
    const RunResult run = Tektra("calc " + Quoted(name));
    EXPECT_NE(run.out.find(name + " | PEVA L2 | Ergebnisse: nichts berechnet (Keine Erddruckermittlung gewählt.) | "
                                  "Ausgabe: "),
              std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

// The user's output template is no RTF file: the output is written with the built-in tables and says
// so in bold, and so does the line; the formula page prints in its colours all the same. A template of
// its own, with fewer and other entries than the built-in tables, takes the page's colours, fonts and
// styles in too.
TEST_F(TektraProject, TheOutputsTablesHoldWhatItUsesWhateverTheTemplate)
{
    const std::string name = "Pos09_Flachdach_Nachweis.qvx";
    const std::string output = folder + "/Pos09_Flachdach_Nachweis.rtf";
    const std::string broken = base + "/Vorlage.txt", own = base + "/Vorlage.rtf";
    std::ofstream(broken, std::ios::binary) << "keine Vorlage";
    std::ofstream(own, std::ios::binary) << "{\\rtf1\\ansi\\deff3{\\fonttbl{\\f3\\froman Times New Roman;}}"
                                            "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}}";
    const std::string error = "Die Ausgabevorlage '" + broken +
                              "' kann nicht gelesen werden (keine RTF-Datei); die Ausgabe verwendet die eingebaute "
                              "Vorlage.";
    for (const std::string& vorlage : {std::string(), broken, own}) {
        SCOPED_TRACE(vorlage);
        std::filesystem::remove(output);
        const RunResult run = Tektra("calc " + Quoted(name), Registry(base, vorlage));
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.out << run.err;
        const std::string rtf = ReadFile(output);
        EXPECT_TRUE(rtftables::TablesComplete(rtf));
        // The proof's lines print in the formula colour, the output's own table entry of it.
        const std::string formulaColour = "\\red7\\green13\\blue255;";
        const size_t table = rtf.find("{\\colortbl");
        const std::string colours = rtf.substr(table, rtf.find('}', table) - table);
        size_t index = 0;
        for (size_t at = colours.find(';'); at != std::string::npos && at < colours.find(formulaColour);
             at = colours.find(';', at + 1))
            ++index;
        ASSERT_NE(colours.find(formulaColour), std::string::npos) << colours;
        EXPECT_NE(rtf.find("\\cf" + std::to_string(index) + " "), std::string::npos) << colours;
        const bool told = vorlage == broken;
        EXPECT_EQ(run.out.find("; " + error + "\n") != std::string::npos, told) << run.out;
        EXPECT_EQ(ReadText(rtf).find(error) != std::string::npos, told);
        if (told) {
            EXPECT_NE(rtf.find("{\\b Die Ausgabevorlage '"), std::string::npos);
        }
    }
}

}  // namespace
