// What `tektra calc` cannot do as the position asks is said on its line, in the output and by the
// exit status: a value taken over that its source no longer gives, a kind of position no library
// calculates.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/docstore/qvdom.h"
#include "position_edit.h"
#include "tektra_run.h"

namespace {

// The position takes the source's building height over as `P_Hoehe`, stored with the number 7.5
// and `digits` decimals.
void TakeValueOver(const std::string& path, const std::string& varPath, int digits = 2)
{
    AddValueTakenOver(path, {varPath, "P_Hoehe", "Gebäudehöhe", "m", 7.5, digits});
}

// The number the position's file holds for the value it takes over.
double StoredTakenOverNumber(const std::string& path)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    const QVDOM_HELEM vardef = QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input"), "vardef");
    const double value = QVDOM_GetDouble(QVDOM_FindFirstChildWithAttr(vardef, "varName", "P_Hoehe"), "value");
    QVDOM_CloseDoc(doc);
    return value;
}

// The source gives its building height under another description from now on.
void RenameExport(const std::string& path)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u);
    const QVDOM_HELEM exports = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "exports");
    const QVDOM_HELEM value = QVDOM_FindFirstChildWithAttr(exports, "desc", "Gebäudehöhe");
    ASSERT_NE(value, 0u) << "the calculated source exports its building height";
    QVDOM_SetString(value, "desc", "Traufhöhe");
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

// A value taken over whose source is gone, or no longer gives it: the position is calculated with
// the number it keeps (what the user has in the position), and that is said on the line, beside
// the value in the output, by a message and by the exit status, at every calculation. Once the
// source gives the value again, the position calculates without a word.
TEST_F(TektraProject, AValueTakenOverThatVanishedIsToldAndCalculatedWithItsLastNumber)
{
    const std::string position = "Pos06_Kellerwand_Erddruck.qvx", source = "Pos01_Flachdach_Attika";
    const std::string path = folder + "/" + position, sourcePath = folder + "/" + source + ".qvx";
    const std::string positionText = ReadFile(path), sourceText = ReadFile(sourcePath);
    const struct
    {
        const char* name;
        std::string varPath;
        std::function<void()> vanish;
        std::string reason, lineReason;
    } cases[] = {
        {"no such position", "Pos99_Weg\\Wert", [] {}, "Pos. Pos99_Weg ist im Projektordner nicht zu finden",
         "Pos. Pos99_Weg ist im Projektordner nicht zu finden"},
        {"source removed", source + "\\Gebäudehöhe", [&] { std::filesystem::remove(sourcePath); },
         "Pos. " + source + " ist im Projektordner nicht zu finden",
         "Pos. " + source + " ist im Projektordner nicht zu finden"},
        {"no longer exported", source + "\\Gebäudehöhe", [&] { RenameExport(sourcePath); }, "Pos. " + source + " gibt ",
         "Pos. " + source + " gibt „Gebäudehöhe“ nicht mehr aus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << positionText;
        std::ofstream(sourcePath, std::ios::binary) << sourceText;
        ASSERT_EQ(Tektra("calc " + Quoted(source + ".qvx")).status, 0);
        TakeValueOver(path, c.varPath);
        if (c.varPath.rfind(source, 0) == 0) {
            // Found: nothing to tell.
            const RunResult found = Tektra("calc " + Quoted(position));
            EXPECT_NE(found.out.find("| Ergebnisse: ja | Ausgabe: "), std::string::npos) << found.out;
            EXPECT_EQ(found.status, 0);
        }
        c.vanish();
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            const RunResult told = Tektra("calc " + Quoted(position));
            EXPECT_NE(told.out.find("| Ergebnisse: ja, Wertübernahme nicht möglich, mit dem letzten Wert gerechnet: "
                                    "P_Hoehe = 7,50 m (" +
                                    c.lineReason + ") | Ausgabe: "),
                      std::string::npos)
                << told.out;
            EXPECT_NE(told.out.find("0 von 1 Positionen gerechnet"), std::string::npos);
            EXPECT_EQ(WEXITSTATUS(told.status), 1);
            EXPECT_NE(told.err.find("MessageBox: Übernommene Werte nicht gefunden, es gilt ihr letzter Wert: " +
                                    c.varPath + " [m] = 7.50\n"),
                      std::string::npos)
                << told.err;
            // The output says it below the value, which it prints with the number calculated.
            const std::string rtf = ReadFile(folder + "/Pos06_Kellerwand_Erddruck.rtf");
            const size_t note = rtf.find("bernahme nicht m");
            ASSERT_NE(note, std::string::npos);
            EXPECT_NE(rtf.find(c.reason, note), std::string::npos);
            EXPECT_NE(rtf.find("Wert P_Hoehe = 7,50 m.", note), std::string::npos);
            EXPECT_LT(rtf.find("P_Hoehe = 7,50 m"), note);
            EXPECT_EQ(StoredTakenOverNumber(path), 7.5);
        }
    }
    // The source gives the value again.
    std::ofstream(sourcePath, std::ios::binary) << sourceText;
    ASSERT_EQ(Tektra("calc " + Quoted(source + ".qvx")).status, 0);
    const RunResult again = Tektra("calc " + Quoted(position));
    EXPECT_NE(again.out.find("| Ergebnisse: ja | Ausgabe: "), std::string::npos) << again.out;
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(ReadFile(folder + "/Pos06_Kellerwand_Erddruck.rtf").find("bernahme nicht m"), std::string::npos);
}

// A source whose results other calculation rules made exports another program's numbers, however
// current its input: the position that takes a value over from it is told so in its line and by its
// exit status, until the source is calculated again.
TEST_F(TektraProject, AValueTakenOverFromResultsOfOtherRulesIsNotCurrent)
{
    const std::string position = "Pos06_Kellerwand_Erddruck.qvx", source = "Pos01_Flachdach_Attika";
    const std::string path = folder + "/" + position, sourcePath = folder + "/" + source + ".qvx";
    ASSERT_EQ(Tektra("calc " + Quoted(source + ".qvx")).status, 0);
    TakeValueOver(path, source + "\\Gebäudehöhe");
    ASSERT_EQ(Tektra("calc " + Quoted(position)).status, 0);

    const QVDOM_HDOC doc = QVDOM_OpenDoc(sourcePath.c_str());
    ASSERT_NE(doc, 0u);
    QVDOM_SetString(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "rechenregeln", "0");
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
    const RunResult told = Tektra("calc " + Quoted(position));
    EXPECT_NE(told.out.find(", Quelle mit anderen Rechenregeln berechnet, Ergebnisse nicht aktuell: Pos. " + source +
                            " | Ausgabe: "),
              std::string::npos)
        << told.out;
    EXPECT_EQ(WEXITSTATUS(told.status), 1);

    ASSERT_EQ(Tektra("calc " + Quoted(source + ".qvx")).status, 0);
    const RunResult again = Tektra("calc " + Quoted(position));
    EXPECT_NE(again.out.find("| Ergebnisse: ja | Ausgabe: "), std::string::npos) << again.out;
    EXPECT_EQ(again.status, 0);
}

// A position whose kind no library calculates: its line says so in the module's words, the exit
// status fails, and neither the position nor an output of an earlier kind is touched.
TEST_F(TektraProject, AnUnknownKindOfPositionIsToldWithItsReason)
{
    const std::string name = "Pos05_Giebelwand.qvx", path = folder + "/" + name;
    const std::string output = folder + "/Pos05_Giebelwand.rtf";
    const auto toL9 = [&] {
        std::string text = ReadFile(path);
        const std::string from = "modulename=\"L1\"";
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), "modulename=\"L9\"");
        std::ofstream(path, std::ios::binary) << text;
    };
    for (const bool calculatedBefore : {false, true}) {
        SCOPED_TRACE(calculatedBefore);
        std::filesystem::remove(output);
        std::filesystem::copy_file(std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/samples/" + name, path,
                                   std::filesystem::copy_options::overwrite_existing);
        if (calculatedBefore) {
            ASSERT_EQ(Tektra("calc " + Quoted(name)).status, 0);
        }
        toL9();
        const std::string before = ReadFile(path), outputBefore = ReadFile(output);
        const RunResult run = Tektra("calc " + Quoted(name));
        EXPECT_EQ(run.out, name + " | PEVA L9 | nicht gerechnet: Unbekannte Programm-Kennung PEVA/L9 | Ausgabe: " +
                               (calculatedBefore ? output : std::string("keine")) + "\n0 von 1 Positionen gerechnet\n");
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_NE(run.err.find("MessageBox: Unbekannte Programm-Kennung PEVA/L9\n"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(ReadFile(output), outputBefore);
    }
}

}  // namespace
