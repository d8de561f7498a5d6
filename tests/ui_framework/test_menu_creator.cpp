#include <functional>
#include <vector>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui_framework/menu_creator.h"

namespace {

// Presses the keys one by one in whichever popup is open at the time, once the menu is shown.
void PressInPopup(std::vector<Qt::Key> keys)
{
    QTimer::singleShot(50, [keys] {
        for (Qt::Key key : keys) {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            QTest::keyClick(popup, key);
            QApplication::processEvents();
        }
    });
}

std::vector<std::string> Texts(const CMenuCreator::EntryList& list)
{
    std::vector<std::string> texts;
    for (const auto& e : list)
        texts.push_back(e->text);
    return texts;
}

TEST(MenuCreator, PathsBecomeSubMenusInTheOrderFirstAdded)
{
    CMenuCreator menu;
    menu.AddEntry("Format\\Kursiv", 10, false, false);
    menu.AddEntry("Format\\Fett", 11, false, true);
    menu.AddEntry("Löschen", 30, false, false);
    menu.AddEntry("Format\\Kursiv", 99, false, true);  // exists: keeps id 10, not checked
    menu.AddEntry("Format\\-", 0, true, false);
    menu.AddEntry("", 50, false, false);
    menu.AddEntry("\\\\", 51, false, false);
    menu.AddEntry("Schriftgrad\\\\10\\", 20, false, false);  // empty components are passed over

    ASSERT_EQ(Texts(menu.Entries()), (std::vector<std::string>{"Format", "Löschen", "Schriftgrad"}));
    const auto& format = *menu.Entries()[0];
    EXPECT_EQ(format.id, 0);
    ASSERT_EQ(Texts(format.children), (std::vector<std::string>{"Kursiv", "Fett", "-"}));
    EXPECT_EQ(format.children[0]->id, 10);
    EXPECT_EQ(format.children[0]->flags, 0);
    EXPECT_EQ(format.children[1]->flags, CMenuCreator::MF_CHECKED);
    EXPECT_EQ(format.children[2]->flags, CMenuCreator::MF_SEPARATOR);
    EXPECT_EQ(format.children[0]->parent, &format);
    EXPECT_EQ(menu.Entries()[1]->id, 30);
    EXPECT_EQ(menu.Entries()[1]->parent, nullptr);
    ASSERT_EQ(Texts(menu.Entries()[2]->children), (std::vector<std::string>{"10"}));
    EXPECT_EQ(menu.Entries()[2]->children[0]->id, 20);

    std::unique_ptr<QMenu> built(CMenuCreator::BuildMenu(menu.Entries(), nullptr));
    ASSERT_EQ(built->actions().size(), 3);
    QMenu* sub = built->actions()[0]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), "Format");
    ASSERT_EQ(sub->actions().size(), 3);
    EXPECT_EQ(sub->actions()[1]->text(), "Fett");
    EXPECT_TRUE(sub->actions()[1]->isChecked());
    EXPECT_TRUE(sub->actions()[2]->isSeparator());
    EXPECT_EQ(built->actions()[1]->data().toInt(), 30);
}

TEST(MenuCreator, AmpersandsAreShownNotTakenAsMnemonics)
{
    CMenuCreator menu;
    menu.AddEntry("Lasten & Kräfte\\R&D", 7, false, false);
    std::unique_ptr<QMenu> built(CMenuCreator::BuildMenu(menu.Entries(), nullptr));
    QMenu* sub = built->actions()[0]->menu();
    EXPECT_EQ(sub->title(), "Lasten && Kräfte");
    EXPECT_EQ(sub->actions()[0]->text(), "R&&D");
    EXPECT_EQ(sub->actions()[0]->iconText(), "R&D");
}

TEST(MenuCreator, TrackPopupAnswersTheChosenIdOrZero)
{
    CMenuCreator menu;
    menu.AddEntry("Format\\Kursiv", 10, false, false);
    menu.AddEntry("Format\\Fett", 11, false, false);
    menu.AddEntry("Löschen", 30, false, false);
    QWidget owner;
    owner.show();

    PressInPopup({Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(menu.TrackPopup(100, 100, &owner), 11);
    PressInPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(menu.TrackPopup(100, 100, &owner), 30);
    PressInPopup({Qt::Key_Escape});
    EXPECT_EQ(menu.TrackPopup(100, 100, &owner), 0);
}

}  // namespace
