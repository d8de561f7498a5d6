// Results that other calculation rules made are not current, though the input did not change since:
// calc calculates such a position again, its output prints one set of numbers (the values table and
// the loads of one calculation), and its line says why.
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/docstore/qvdom.h"
#include "printed_text.h"
#include "suite/pevacalc/core/data/rules_revision.h"
#include "tektra_run.h"

namespace {

// The drift load at the parapet (action 3, from the eaves) of the flat roof's result.
QVDOM_HELEM DriftLoad(QVDOM_HDOC doc)
{
    const QVDOM_HELEM loads = QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "lasten");
    for (QVDOM_HELEM l = loads ? QVDOM_FindFirstChild(loads, "last") : 0; l; l = QVDOM_FindNextChild(l, "last"))
        if (QVDOM_GetInt(l, "einw") == 3 && QVDOM_GetDouble(l, "xa") == 0.0)
            return l;
    return 0;
}

// The position as an earlier program stored it: its drift load as the rules of that time gave it
// (1,424 kN/m for 1,600), its results stamped with `stamp` ("" for none), its input untouched, so
// that by the input alone its results are current.
void StoreAsOtherRulesMadeIt(const std::string& path, const std::string& stamp)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u);
    const QVDOM_HELEM drift = DriftLoad(doc);
    ASSERT_NE(drift, 0u);
    ASSERT_NEAR(QVDOM_GetDouble(drift, "qa"), 1.6, 1e-9);
    QVDOM_SetDouble(drift, "qa", 1.424);
    const QVDOM_HELEM result = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result");
    if (stamp.empty())
        QVDOM_DeleteAttr(result, "rechenregeln");
    else
        QVDOM_SetString(result, "rechenregeln", stamp.c_str());
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

TEST_F(TektraProject, ResultsOfOtherRulesAreCalculatedAgainAndPrintedAsOneCalculation)
{
    const std::string name = "Pos01_Flachdach_Attika.qvx", path = folder + "/" + name;
    const std::string output = folder + "/Pos01_Flachdach_Attika.rtf";
    struct Case
    {
        const char* what;
        std::string stamp;
        bool outputDeleted;  // the earlier output gone: by the input alone only the output is stale
    };
    const Case cases[] = {
        {"results from before revisions were kept", "", true},
        {"results of another revision", std::to_string(pevacalc::kRulesRevision + 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WEXITSTATUS(Tektra("calc " + Quoted(name)).status), 0);
        StoreAsOtherRulesMadeIt(path, c.stamp);
        if (c.outputDeleted)
            std::filesystem::remove(output);

        const RunResult run = Tektra("calc " + Quoted(name));
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.out << run.err;
        EXPECT_NE(run.out.find(name + " | PEVA L1 | Ergebnisse: ja, mit geänderten Rechenregeln neu berechnet | Ausgabe: " +
                               output + "\n"),
                  std::string::npos)
            << run.out << run.err;
        const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
        EXPECT_EQ(QVDOM_GetString(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "rechenregeln"),
                  std::to_string(pevacalc::kRulesRevision));
        EXPECT_NEAR(QVDOM_GetDouble(DriftLoad(doc), "qa"), 1.6, 1e-9);
        QVDOM_CloseDoc(doc);

        // The drift the values table works out is the load the loads table prints, and no other.
        const std::string text = ReadText(ReadFile(output));
        EXPECT_NE(text.find("Attika: s2 = μ2 · Ce · Ct · sk = 1,798 · 1,00 · 1,00 · 0,890 1,600 kN/m²"), std::string::npos)
            << text;
        EXPECT_NE(text.find("Linienlast Projektion (SPZ) 0,00 5,00 1,600 0,712"), std::string::npos) << text;
        EXPECT_EQ(text.find("1,424"), std::string::npos) << text;

        // Calculated by these rules, the position is current: the next run says nothing of rules.
        const RunResult again = Tektra("calc " + Quoted(name));
        EXPECT_EQ(WEXITSTATUS(again.status), 0);
        EXPECT_NE(again.out.find(name + " | PEVA L1 | Ergebnisse: ja | Ausgabe: "), std::string::npos) << again.out;
    }
}

// The stamp is read as the module reads it: "01" is this revision. A position calculated again for
// its input alone says nothing of other rules.
TEST_F(TektraProject, AStampWrittenWithALeadingZeroIsTheSameRules)
{
    const std::string name = "Pos01_Flachdach_Attika.qvx", path = folder + "/" + name;
    ASSERT_EQ(WEXITSTATUS(Tektra("calc " + Quoted(name)).status), 0);
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u);
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetString(QVDOM_FindFirstChild(root, "result"), "rechenregeln",
                    ("0" + std::to_string(pevacalc::kRulesRevision)).c_str());
    QVDOM_SetString(QVDOM_FindFirstChild(root, "input"), "posDesc", "Halle: Flachdach mit Attika, geändert");
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);

    const RunResult run = Tektra("calc " + Quoted(name));
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.out << run.err;
    EXPECT_NE(run.out.find(name + " | PEVA L1 | Ergebnisse: ja | Ausgabe: "), std::string::npos) << run.out;
    const QVDOM_HDOC after = QVDOM_OpenDoc(path.c_str());
    EXPECT_EQ(QVDOM_GetString(QVDOM_FindFirstChild(QVDOM_GetRootElement(after), "result"), "rechenregeln"),
              std::to_string(pevacalc::kRulesRevision))
        << "calculated again for the changed input";
    QVDOM_CloseDoc(after);
}

}  // namespace
