// The load takeovers as a position stores them: every `lu` in list order with its attributes and
// loads, and the source list that takes only active takeovers naming a position.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "values/stale_sources.h"
#include "values/stored_takeovers.h"

namespace {

QVDOM_HELEM AddTakeover(QVDOM_HELEM list, const char* position, int active, const char* failure, int loads)
{
    const QVDOM_HELEM lu = QVDOM_AddChildElement(list, "lu");
    QVDOM_SetString(lu, "position", position);
    QVDOM_SetString(lu, "auflager", "A");
    QVDOM_SetInt(lu, "aktiv", active);
    if (*failure)
        QVDOM_SetString(lu, "fehler", failure);
    for (int k = 0; k < loads; ++k)
        QVDOM_SetInt(QVDOM_AddChildElement(lu, "load"), "lc", k + 1);
    return lu;
}

}  // namespace

TEST(StoredTakeovers, ListOrderAttributesLoadsAndActiveSources)
{
    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    EXPECT_TRUE(ReadStoredTakeovers(root).empty());
    EXPECT_TRUE(ReadStoredTakeovers(0).empty());

    const QVDOM_HELEM list = QVDOM_AddChildElement(QVDOM_AddChildElement(root, "input"), "lastUebernahme");
    AddTakeover(list, "Pos 2", 1, "", 2);
    AddTakeover(list, "Pos 3", 0, "", 1);
    AddTakeover(list, "", 1, "kein Auflager angegeben.", 0);
    AddTakeover(list, "Pos 4", 1, "die Datei fehlt.", 1);
    // Not a takeover: another element of the list.
    QVDOM_AddChildElement(list, "other");

    const std::vector<StoredTakeover> all = ReadStoredTakeovers(root);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].position, "Pos 2");
    EXPECT_EQ(all[0].auflager, "A");
    EXPECT_TRUE(all[0].active);
    EXPECT_TRUE(all[0].failure.empty());
    EXPECT_FALSE(all[1].active);
    EXPECT_EQ(all[3].failure, "die Datei fehlt.");

    int loads = 0;
    for (QVDOM_HELEM l = all[0].FirstLoad(); l; l = StoredTakeover::NextLoad(l))
        EXPECT_EQ(QVDOM_GetInt(l, "lc"), ++loads);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(all[2].FirstLoad(), 0);

    EXPECT_EQ(ActiveTakeoverSources(root), (std::vector<std::string>{"Pos 2", "Pos 4"}));
    QVDOM_CloseDoc(doc);
}

// A source whose results other calculation rules made is named as such, and beside a source changed
// after its calculation both are to be calculated first.
TEST(StaleReasons, ASourceOfOtherRulesIsNamedWithItsReason)
{
    StaleReasons reasons;
    reasons.otherRulesSources = {"Pos01_Flachdach_Attika"};
    EXPECT_EQ(StaleResultsNote(reasons),
              "Die Ergebnisse sind älter als ihre Eingaben: die Ergebnisse von Pos. Pos01_Flachdach_Attika sind mit "
              "anderen Rechenregeln berechnet als denen dieses Programms, ihre ausgegebenen Werte sind nicht "
              "aktuell. Erst Pos. "
              "Pos01_Flachdach_Attika berechnen, dann diese Position.");
    reasons.sources = {"Pos07_Traeger"};
    const std::string both = StaleResultsNote(reasons);
    EXPECT_NE(both.find("Pos. Pos07_Traeger wurde nach ihrer Berechnung geändert"), std::string::npos) << both;
    EXPECT_NE(both.find("Erst Pos. Pos07_Traeger und Pos. Pos01_Flachdach_Attika berechnen"), std::string::npos) << both;
}
