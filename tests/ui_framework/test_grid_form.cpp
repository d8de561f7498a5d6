// Grids as parts of one form: the context menu by cell range and the variable menu of formula
// cells, Tab across two linked grids and an edit box, highlighting and greying, the title strip.
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "position_ui/dlg_base.h"
#include "support/screens.h"
#include "ui_framework/menu_creator.h"
#include "ui_framework/qor_grid_ctrl.h"
#include "values/qor_parser.h"

namespace {

using G = CQORGridCtrl;

// Answers the menu with a chosen id instead of showing it, and records what it offered.
class MenuGrid : public CQORGridCtrl
{
public:
    int choose = 0;
    std::vector<std::string> offered, commands;
    int TrackContextMenu(CMenuCreator& menu, const QPoint&) override
    {
        offered.clear();
        for (const auto& e : menu.Entries())
            offered.push_back(e->text + "=" + std::to_string(e->id));
        return choose;
    }
    void OnContextMenuCommand(int row, int col, int id) override
    {
        commands.push_back(std::to_string(row) + "," + std::to_string(col) + " id " + std::to_string(id));
    }
};

struct FormFixture : ::testing::Test
{
    QWidget dlg;
    MenuGrid* grid = new MenuGrid;
    std::vector<std::pair<int, int>> rclicks;
    void SetUp() override
    {
        grid->setParent(&dlg);
        dlg.resize(420, 220);
        grid->setGeometry(0, 0, 400, 200);
        grid->InitGrid(5, 4, 1, 1);
        QObject::connect(grid, &CGridCtrl::Notify, [this](int code, int row, int col) {
            if (code == NM_RCLICK)
                rclicks.emplace_back(row, col);
        });
        dlg.show();
        QApplication::processEvents();
    }
    void RightClick(int row, int col)
    {
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->GetCellRect(row, col).center());
    }
};

TEST_F(FormFixture, MenuOffersTheEntriesWhoseRangeHoldsTheCell)
{
    grid->SetFocusCell(1, 1);
    RightClick(2, 2);
    EXPECT_TRUE(grid->offered.empty());
    EXPECT_TRUE(rclicks.empty()) << "no entries: no menu and no notification";
    EXPECT_EQ(grid->GetFocusRow(), 1);

    grid->AddContextMenuItem(1, 1, 2, 2, "Oben links", 7);
    grid->AddContextMenuItem(3, 0, 4, 3, "Unten", 8);
    grid->AddContextMenuItem("Separator", 9);
    grid->AddContextMenuItem("Überall", 10, true);
    grid->choose = 7;
    RightClick(2, 2);
    EXPECT_EQ(grid->offered, (std::vector<std::string>{"Oben links=7", "Separator=9", "Überall=10"}));
    EXPECT_EQ(grid->commands, std::vector<std::string>{"2,2 id 7"});
    EXPECT_EQ(rclicks, (std::vector<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(grid->GetFocusRow(), 2) << "the chosen entry runs the right-click handling";
    EXPECT_EQ(grid->GetHighlightedRow(), 2);

    grid->choose = 0;
    RightClick(3, 1);
    EXPECT_EQ(grid->offered, (std::vector<std::string>{"Unten=8", "Separator=9", "Überall=10"}));
    EXPECT_EQ(grid->commands.size(), 1u) << "nothing chosen: no command";

    grid->AddRowMenuItems();
    ASSERT_EQ(grid->GetContextMenuItems().size(), 5u);
    EXPECT_EQ(grid->GetContextMenuItems()[0].text, "Zeile löschen");
    EXPECT_EQ(grid->GetContextMenuItems()[4].maxRow, 4);
    EXPECT_EQ(grid->GetContextMenuItems()[4].maxCol, 4);
}

TEST_F(FormFixture, VariableMenuAppendsAfterAnOperatorElseReplaces)
{
    CQORParser parser;
    parser.SetVariable("x", "Breite & Höhe", "m", 2.0);
    grid->SetCellType(2, 2, G::typeCDouble);
    grid->SetCellType(3, 2, G::typeCDouble);
    CDouble sum(0.0, &parser), plain(0.0, &parser);
    sum = "x*2";
    plain = "3";
    grid->SetCellCDouble(2, 2, sum);
    grid->SetCellCDouble(3, 2, plain);
    grid->AddContextMenuItem("Zeile löschen", 4);
    RightClick(2, 2);
    ASSERT_GE(grid->offered.size(), 3u);
    EXPECT_EQ(grid->offered[0], "Zeile löschen=4");
    EXPECT_EQ(grid->offered[1], "Seperator1=-1");
    grid->choose = 5;
    RightClick(2, 2);
    EXPECT_EQ(grid->GetCellCDouble(2, 2).GetText(), "x") << "no operator at the end: replaced";
    EXPECT_DOUBLE_EQ(grid->GetCellCDouble(2, 2).GetValue(), 2.0);
    grid->EndEditing();
    RightClick(3, 2);
    EXPECT_EQ(grid->GetCellCDouble(3, 2).GetText(), "x");
    grid->EndEditing();
    CDouble open(0.0, &parser);
    open = "x*2+";
    grid->SetCellCDouble(3, 2, open);
    RightClick(3, 2);
    EXPECT_EQ(grid->GetCellCDouble(3, 2).GetText(), "x*2+x") << "after an operator the name is appended";
    EXPECT_TRUE(grid->commands.empty()) << "a variable is no command";

    // The description's '&' is shown, not taken as a mnemonic.
    CMenuCreator menu;
    StringArray entries, names;
    parser.BuildVariableMenu(&entries, &names);
    menu.AddEntry(entries[0], 1);
    std::unique_ptr<QMenu> shown(CMenuCreator::BuildMenu(menu.Entries(), nullptr));
    EXPECT_TRUE(shown->actions()[0]->text().startsWith("Breite && Höhe"));
}

TEST_F(FormFixture, HighlightRestoresReadOnlyGreyAndGreyingLeavesTypedCells)
{
    grid->SetCellType(2, 3, G::typeInt);
    grid->SetCellType(1, 2, G::typeCheck);
    grid->EnableCell(2, 1, false);
    EXPECT_EQ(grid->GetCell(2, 1)->GetBackClr(), 0xE0E0E0u);
    EXPECT_EQ(grid->GetCell(2, 1)->GetTextClr(), 0x808080u);
    grid->HighlightRow(2);
    EXPECT_EQ(grid->GetCell(2, 1)->GetBackClr(), 0xC8A078u);
    EXPECT_EQ(grid->GetCell(2, 2)->GetBackClr(), 0xFFC080u);
    grid->HighlightRow(-1);
    EXPECT_EQ(grid->GetCell(2, 1)->GetBackClr(), 0xE0E0E0u);
    EXPECT_EQ(grid->GetCell(2, 2)->GetBackClr(), 0xFFFFFFu);

    grid->EnableCell(1, 2, false);
    EXPECT_TRUE(dynamic_cast<CGridCellCheck*>(grid->GetCell(1, 2))->GetDisabled());
    const COLORREF typedBack = grid->GetCell(2, 3)->GetBackClr();
    grid->EnableGrid(false);
    EXPECT_EQ(grid->GetDefaultCell(true, false).textClr, 0x808080u);
    EXPECT_EQ(grid->GetCell(3, 1)->GetTextClr(), 0x808080u);
    EXPECT_EQ(grid->GetCell(2, 3)->GetBackClr(), typedBack);
    EXPECT_FALSE(grid->isEnabled());
    grid->EnableGrid(true);
    EXPECT_EQ(grid->GetCell(3, 1)->GetBackClr(), 0xFFFFFFu);
}

// Two linked grids, a hidden and a disabled button between them and an empty edit box after them.
TEST(GridFocus, TabRunsThroughLinkedGridsAndReachesAnEmptyEditBox)
{
    CDlgBase dlg;
    dlg.resize(400, 300);
    auto* first = new MenuGrid;
    auto* hidden = new QPushButton("Versteckt");
    auto* disabled = new QPushButton("Gesperrt");
    auto* second = new MenuGrid;
    auto* edit = new QLineEdit;
    for (QWidget* w : std::initializer_list<QWidget*>{first, hidden, disabled, second, edit})
        w->setParent(&dlg);
    first->setGeometry(0, 0, 380, 100);
    second->setGeometry(0, 130, 380, 100);
    edit->setGeometry(0, 250, 100, 20);
    first->InitGrid(3, 3, 1, 1);
    second->InitGrid(3, 3, 1, 1);
    second->SetItemState(2, 2, GVIS_READONLY);
    CDlgBase::LinkGrids({first, second});
    disabled->setEnabled(false);
    dlg.show();
    hidden->hide();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));

    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(first->GetFocusRow(), 1);
    EXPECT_EQ(first->GetFocusCol(), 1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(first->GetFocusRow(), 2);
    EXPECT_EQ(first->GetFocusCol(), 2);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second) << "hidden and disabled buttons are skipped";
    EXPECT_EQ(first->GetFocusRow(), -1);
    EXPECT_EQ(second->GetFocusRow(), 1);
    EXPECT_EQ(second->GetFocusCol(), 1);
    QTest::keyClick(second, Qt::Key_Tab);
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(second->GetFocusCol(), 1) << "(2, 1) is the last editable cell";
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit) << "an empty edit box is reachable";
    EXPECT_EQ(second->GetFocusRow(), -1);

    QTest::keyClick(edit, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(second->GetFocusRow(), 2) << "Shift+Tab enters at the last editable cell";
    EXPECT_EQ(second->GetFocusCol(), 1);
    QTest::keyClick(second, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(second, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(second, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(first->GetFocusRow(), 2) << "the grid passing on by Shift+Tab makes the next start at its end";
    EXPECT_EQ(first->GetFocusCol(), 2);

    second->GotoCell(1, 1);
    EXPECT_EQ(first->GetFocusRow(), -1) << "linked grids clear each other's focus";
}

TEST(GridTitleStrip, GroupsMergeColumnsAboveTheGrid)
{
    QWidget dlg;
    dlg.setWindowTitle("Lasten je Feld");
    dlg.resize(520, 200);
    auto* grid = new MenuGrid;
    grid->setParent(&dlg);
    grid->setGeometry(8, 8, 504, 184);
    grid->SetHasTitleStrip(true);
    grid->InitGrid(6, 5, 1, 1);
    const char* heads[] = {"Nr.", "links", "rechts", "links", "rechts"};
    for (int c = 0; c < 5; ++c) {
        grid->SetCellTextCentered(0, c, heads[c]);
        grid->SetColumnWeight(c, c == 0 ? 1 : 2);
    }
    for (int r = 1; r < 6; ++r) {
        grid->SetCellTextCentered(r, 0, std::to_string(r));
        for (int c = 1; c < 5; ++c) {
            grid->SetCellType(r, c, G::typeDouble);
            grid->SetCellFormat(r, c, "%lf", "%.2lf");
            grid->SetCellDouble(r, c, 0.5 * r + c);
        }
    }
    grid->SetGroupTitle(0, " ");
    grid->SetGroupTitle(1, "Schnee [kN/m²]");
    grid->SetGroupTitle(3, "Wind [kN/m²]");
    grid->SetListMode(true);
    dlg.show();
    QApplication::processEvents();
    grid->LayoutGrid();
    grid->GotoCell(2, 1);
    CGridCtrl* strip = grid->GetTitleStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetColumnCount(), 3);
    EXPECT_EQ(strip->GetItemText(0, 1), "Schnee [kN/m²]");
    EXPECT_EQ(strip->GetColumnWidth(1), grid->GetColumnWidth(1) + grid->GetColumnWidth(2));
    EXPECT_EQ(strip->geometry().bottom() + 1, grid->geometry().top());
    EXPECT_EQ(grid->GetTitleStripHeight(), grid->GetFixedRowHeight());
    EXPECT_EQ(grid->GetHighlightedRow(), 2) << "list mode highlights the selected row";
    grid->SetTitleStripText(2, "Wind [kN/m²] (Sog)");
    EXPECT_EQ(strip->GetItemText(0, 2), "Wind [kN/m²] (Sog)");
    grid->hide();
    EXPECT_FALSE(strip->isVisible());
    grid->show();
    SaveScreen(&dlg, "GridTitleStrip");
}

TEST_F(FormFixture, HighlightOnSelectionIsASwitch)
{
    grid->GotoCell(3, 2);
    EXPECT_EQ(grid->GetHighlightedRow(), -1) << "off in a new grid";
    grid->SetHighlightOnSelection(true);
    grid->GotoCell(3, 2);
    EXPECT_EQ(grid->GetHighlightedRow(), 3);
    EXPECT_EQ(grid->GetCell(3, 2)->GetBackClr(), 0xFFC080u);
    grid->GotoCell(2, 1);
    EXPECT_EQ(grid->GetHighlightedRow(), 2);
    EXPECT_EQ(grid->GetCell(3, 2)->GetBackClr(), 0xFFFFFFu);
}

// The grid starts at its end when the focus comes from the control after it, whatever the reason
// the focus moved; a Shift+Tab focus from elsewhere starts at the first cell.
TEST(GridFocus, TheControlLosingTheFocusDecidesTheStartCell)
{
    CDlgBase dlg;
    dlg.resize(400, 200);
    auto* before = new QLineEdit(&dlg);
    auto* grid = new MenuGrid;
    grid->setParent(&dlg);
    auto* after = new QLineEdit(&dlg);
    before->setGeometry(0, 0, 100, 20);
    grid->setGeometry(0, 30, 380, 100);
    after->setGeometry(0, 150, 100, 20);
    grid->InitGrid(3, 3, 1, 1);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));

    after->setFocus(Qt::OtherFocusReason);
    grid->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(grid->GetFocusRow(), 2);
    EXPECT_EQ(grid->GetFocusCol(), 2);
    before->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(grid->GetFocusRow(), -1);
    grid->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(grid->GetFocusRow(), 1);
    EXPECT_EQ(grid->GetFocusCol(), 1);
    after->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->GetFocusRow(), 2);
    EXPECT_EQ(grid->GetFocusCol(), 2);
}

// A grid laid out before its dialog is shown takes its real width once it has one, and again on
// every resize.
TEST(GridLayout, ColumnsFollowTheSizeOnceKnown)
{
    QWidget dlg;
    auto* grid = new MenuGrid;
    grid->setParent(&dlg);
    grid->InitGrid(4, 3, 1, 0);
    grid->SetColumnWeight(0, 1);
    grid->SetColumnWeight(1, 1);
    grid->SetColumnWeight(2, 2);
    grid->LayoutGrid();
    grid->setGeometry(0, 0, 400, 120);
    dlg.resize(420, 140);
    dlg.show();
    QApplication::processEvents();
    const int client = grid->viewport()->width();
    EXPECT_EQ(grid->GetColumnWidth(0), static_cast<int>(client / 4.0 + 0.5));
    EXPECT_EQ(grid->GetColumnWidth(0) + grid->GetColumnWidth(1) + grid->GetColumnWidth(2), client);
    grid->resize(600, 120);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetColumnWidth(0) + grid->GetColumnWidth(1) + grid->GetColumnWidth(2), grid->viewport()->width());
    EXPECT_GT(grid->GetColumnWidth(2), 280);
}

// A grid without a head row (a property grid) makes room for its strip inside its own rectangle,
// as one with a head row does.
TEST(GridTitleStrip, StaysInsideTheGridsRectangleWithoutAHeadRow)
{
    QWidget dlg;
    dlg.resize(420, 200);
    for (const int fixedRows : {0, 1}) {
        auto* grid = new MenuGrid;
        grid->setParent(&dlg);
        grid->setGeometry(8, 8, 400, 150);
        grid->SetHasTitleStrip(true);
        grid->InitGrid(3, 2, fixedRows, 0);
        grid->SetGroupTitle(0, "Normsteuerwerte");
        dlg.show();
        grid->show();
        QApplication::processEvents();
        grid->LayoutGrid();
        const CGridCtrl* strip = grid->GetTitleStrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->geometry().top(), 8) << fixedRows;
        EXPECT_EQ(strip->geometry().bottom() + 1, grid->geometry().top()) << fixedRows;
        EXPECT_GT(grid->GetTitleStripHeight(), 0) << fixedRows;
        delete grid;
    }
}

// Columns before the first title get an empty strip column, so that titles stand over their own
// columns; a later layout with fewer groups than strip columns widens the last one to the rest.
TEST(GridTitleStrip, LeadingColumnsWithoutTitleAndLaterLayouts)
{
    QWidget dlg;
    dlg.resize(420, 200);
    auto* grid = new MenuGrid;
    grid->setParent(&dlg);
    grid->setGeometry(8, 30, 400, 150);
    grid->SetHasTitleStrip(true);
    grid->InitGrid(4, 4, 1, 0);
    for (int c = 0; c < 4; ++c)
        grid->SetColumnWeight(c, 1);
    grid->SetGroupTitle(1, "Schnee");
    grid->SetGroupTitle(3, "Wind");
    dlg.show();
    QApplication::processEvents();
    CGridCtrl* strip = grid->GetTitleStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->GetColumnCount(), 3);
    EXPECT_EQ(strip->GetItemText(0, 0), "");
    EXPECT_EQ(strip->GetColumnWidth(0), grid->GetColumnWidth(0));
    EXPECT_EQ(strip->GetItemText(0, 1), "Schnee");
    EXPECT_EQ(strip->GetColumnWidth(1), grid->GetColumnWidth(1) + grid->GetColumnWidth(2));
    EXPECT_EQ(strip->GetColumnWidth(2), grid->GetColumnWidth(3)) << "as many groups as strip columns: summed widths";

    grid->SetGroupTitle(3, "");
    grid->LayoutGrid();
    EXPECT_EQ(strip->GetColumnWidth(1), grid->GetColumnWidth(1) + grid->GetColumnWidth(2) + grid->GetColumnWidth(3));
    EXPECT_EQ(strip->GetColumnWidth(2), 1) << "fewer groups: the last strip column is re-widened to the rest, here none";

    grid->move(8, 60);
    EXPECT_EQ(strip->geometry().bottom() + 1, grid->geometry().top()) << "the strip follows the grid";
}

}  // namespace
