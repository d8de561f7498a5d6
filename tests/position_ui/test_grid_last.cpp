// The load grid: write-back after every change, list mode's trailing empty row, the re-entrancy
// guard (also when an exchange throws), and the bound-variable members with onlyEditable.
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <gtest/gtest.h>

#include "position_ui/dlg_base.h"
#include "position_ui/qor_grid_ctrl_last.h"

namespace {

using G = CQORGridCtrl;

// A document of text, number and combo rows; the grid mirrors it with one empty row at the end.
class ListGrid : public CQORGridCtrlLast
{
public:
    std::vector<std::string> names;
    std::vector<std::string> log;
    int toData = 0;
    bool throwOnce = false;
    void BuildGrid() override
    {
        InitGrid(static_cast<int>(names.size()) + 2, 3, 1, 0);
        SetListMode(true);
    }
    void InitRow(int row) override
    {
        DefineCell(row, 0, typeText);
        DefineCell(row, 1, typeInt);
        DefineCell(row, 2, typeComboText);
        SetCellComboOptions(row, 2, {"a", "b"});
    }
    bool ExchangeData(bool to) override
    {
        if (to) {
            ++toData;
            if (throwOnce) {
                throwOnce = false;
                throw std::runtime_error("document refused");
            }
            names.clear();
            for (int r = 1; r < GetRowCount(); ++r) {
                std::string n;
                ReadCellText(r, 0, n);
                if (!n.empty())
                    names.push_back(n);
            }
        } else {
            SetRowCount(static_cast<int>(names.size()) + 2);
            for (int r = 1; r < GetRowCount(); ++r)
                WriteCellText(r, 0, r - 1 < static_cast<int>(names.size()) ? names[r - 1] : std::string());
        }
        return true;
    }
    void OnRowAppended(int row, int col) override
    {
        log.push_back("appended after " + std::to_string(row) + "," + std::to_string(col));
        OnCellEdited(row, col, typeText);  // re-entrant: only writes back
    }
};

TEST(GridLast, ListModeAppendsOneEmptyRowAfterAFilledLastRow)
{
    QWidget page;
    auto* grid = new ListGrid;
    grid->setParent(&page);
    grid->resize(300, 150);
    grid->names = {"Feld 1"};
    CDlgBaseLast::AttachGrid(grid, nullptr);
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetCellText(1, 0), "Feld 1");

    grid->SetCellComboText(2, 2, "b");
    grid->OnCellEdited(2, 2, G::typeComboText);
    EXPECT_EQ(grid->GetRowCount(), 3) << "a combo by text fills nothing";

    grid->toData = 0;
    grid->SetCellText(2, 0, "Feld 2");
    grid->OnCellEdited(2, 0, G::typeText);
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->names, (std::vector<std::string>{"Feld 1", "Feld 2"}));
    EXPECT_EQ(grid->log, std::vector<std::string>{"appended after 2,0"});
    EXPECT_EQ(grid->toData, 4) << "before, after appending, the re-entrant call, at the end";
    EXPECT_EQ(grid->GetFocusRow(), 2);
    EXPECT_FALSE(grid->IsInRowAppend());

    grid->throwOnce = true;
    grid->SetCellText(3, 0, "Feld 3");
    EXPECT_THROW(grid->OnCellEdited(3, 0, G::typeText), std::runtime_error);
    EXPECT_FALSE(grid->IsInRowAppend()) << "a failed exchange does not leave the guard set";
    grid->OnCellEdited(3, 0, G::typeText);
    EXPECT_EQ(grid->GetRowCount(), 5);
}

TEST(GridLast, OnlyEditableLeavesReadOnlyCellsOut)
{
    QWidget page;
    auto* grid = new ListGrid;
    grid->setParent(&page);
    CDlgBaseLast::AttachGrid(grid, nullptr);
    grid->SetListMode(false);
    grid->SetCellInt(1, 1, 5);
    grid->SetCellReadOnly(1, 1, true);
    grid->WriteCellInt(1, 1, 7, true);
    EXPECT_EQ(grid->GetItemText(1, 1), "");
    int v = 3;
    EXPECT_EQ(grid->ReadCellInt(1, 1, v, true), 3);
    EXPECT_FALSE(grid->IsCellIntChanged(1, 1, 3, true));
    grid->SetCellReadOnly(1, 1, false);
    grid->WriteCellInt(1, 1, 7, true);
    EXPECT_TRUE(grid->IsCellIntChanged(1, 1, 3, true));
    EXPECT_EQ(grid->ReadCellInt(1, 1, v, true), 7);

    grid->SetCellComboIndex(1, 2, 1);
    EXPECT_FALSE(grid->IsCellIntChanged(1, 2, 1)) << "combo cells are compared by index";
    grid->toData = 0;
    grid->OnComboCellSelChanged(1, 2, 0);
    grid->OnCellEdited(1, 0, G::typeText);
    EXPECT_EQ(grid->toData, 2) << "list mode off: each change writes the grid back once";

    grid->EnableGrid(1, true);
    EXPECT_TRUE(grid->IsCellReadOnly(1, 0)) << "leading columns stay read-only";
    EXPECT_FALSE(grid->IsCellReadOnly(1, 1));
}

}  // namespace
