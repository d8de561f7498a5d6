/*
 * Checks a tab strip whose tabs keep their ids while hidden ones drop out of it, so an id and a
 * strip position can differ. The fixture fills a strip with ids 0 to 5, and StripIds reads back
 * which ids stand in it, from left to right. The tests hide, show and select tabs, then compare
 * that list with the selected id and the captions.
 */
#include <gtest/gtest.h>

#include "ui_framework/qor_tab_ctrl.h"

namespace {

// FindByTabIndex turns a strip position into an index into Items(). A position without an item
// yields -100, an id no test uses, so it shows up as a failed comparison.
std::vector<int> StripIds(const CQORTabCtrl& tabs)
{
    std::vector<int> ids;
    for (int pos = 0; pos < tabs.count(); ++pos) {
        const int index = tabs.FindByTabIndex(pos);
        ids.push_back(index < 0 ? -100 : tabs.Items()[index].id);
    }
    return ids;
}

struct SixTabs : ::testing::Test
{
    SixTabs()
    {
        const char* captions[] = {"Variablen", "Steuerung", "Schnee/Wind", "Einzelbauteil", "Erddruck", "Ergebnisse"};
        for (int id = 0; id < 6; ++id)
            EXPECT_EQ(tabs.AddTab(id, captions[id]), id);
    }
    CQORTabCtrl tabs;
};

TEST_F(SixTabs, IdsSurviveHidingAndShowing)
{
    EXPECT_EQ(StripIds(tabs), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    tabs.HideTab(2);
    EXPECT_EQ(StripIds(tabs), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_FALSE(tabs.IsTabVisible(2));
    // A hidden tab keeps its item and loses only its place in the strip.
    EXPECT_EQ(tabs.Items()[tabs.FindById(2)].tabPos, -1);
    EXPECT_EQ(tabs.tabText(2), "Einzelbauteil");
    // setCurrentIndex counts strip positions: with id 2 hidden, position 2 holds id 3.
    tabs.setCurrentIndex(2);
    EXPECT_EQ(tabs.GetCurSelId(), 3);

    tabs.ShowTab(2);
    EXPECT_EQ(StripIds(tabs), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(tabs.tabText(2), "Schnee/Wind");
    // The selected tab stays selected across the rebuild.
    EXPECT_EQ(tabs.GetCurSelId(), 3);

    // The tabs a position kind leaves out: only the variables, earth pressure and results remain.
    tabs.HideTab(1);
    tabs.HideTab(2);
    tabs.HideTab(3);
    EXPECT_EQ(StripIds(tabs), (std::vector<int>{0, 4, 5}));
    EXPECT_EQ(tabs.SelectTabById(5), 0);  // id 3 vanished; the strip fell back to its first tab
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_EQ(tabs.GetCurSelId(), 5);
}

TEST_F(SixTabs, SelectingAHiddenOrUnknownTab)
{
    tabs.SelectTabById(4);
    tabs.HideTab(2);
    EXPECT_EQ(tabs.GetCurSelId(), 4);
    // The result is the id selected before the call. Asking for a hidden tab leaves nothing
    // selected, so the next call returns -1.
    EXPECT_EQ(tabs.SelectTabById(2), 4);
    EXPECT_EQ(tabs.GetCurSelId(), -1);
    EXPECT_EQ(tabs.SelectTabById(1), -1);
    EXPECT_EQ(tabs.GetCurSelId(), 1);
    // An unknown id also returns -1 but leaves the selection alone, so -1 does not prove that
    // nothing was selected.
    EXPECT_EQ(tabs.SelectTabById(42), -1);
    EXPECT_EQ(tabs.GetCurSelId(), 1);
}

TEST_F(SixTabs, UnknownIdsChangeNothing)
{
    tabs.HideTab(9);
    tabs.ShowTab(-1);
    EXPECT_EQ(StripIds(tabs), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(tabs.IsTabVisible(9));
    EXPECT_EQ(tabs.FindById(9), -1);
    EXPECT_EQ(tabs.FindByTabIndex(6), -1);
    EXPECT_EQ(tabs.FindByTabIndex(-1), -1);
    EXPECT_EQ(tabs.RebuildTabs(), 6);
}

TEST(QorTabCtrl, TabsAddedOutOfOrderKeepTheirPositions)
{
    CQORTabCtrl tabs;
    EXPECT_EQ(tabs.GetCurSelId(), -1);
    tabs.AddTab(1, "Eins");
    tabs.AddTab(0, "Null");
    EXPECT_EQ(StripIds(tabs), (std::vector<int>{0, 1}));
    tabs.HideTab(0);
    tabs.ShowTab(0);
    EXPECT_EQ(StripIds(tabs), (std::vector<int>{0, 1}));
    // The meta object gives the derived name only if the class declares Q_OBJECT; otherwise it
    // would name the base class.
    EXPECT_EQ(QString(tabs.metaObject()->className()), "CQORTabCtrl");
}

TEST(QorTabCtrl, TranslatedCaptionsSurviveARebuild)
{
    CQORTabCtrl tabs;
    tabs.AddTab(0, "Lasten");
    tabs.AddTab(1, "Ergebnisse");
    // This changes the caption in the strip after AddTab. Hiding and showing the other tab must
    // not bring back "Lasten".
    tabs.setTabText(0, "Loads");
    tabs.HideTab(1);
    tabs.ShowTab(1);
    EXPECT_EQ(tabs.tabText(0), "Loads");
}

}  // namespace
