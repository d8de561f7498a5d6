// The property grid: typed rows bound to variables, both ways, plain and transposed, and a screen.
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include "support/screens.h"
#include "ui_framework/simple_grid.h"

namespace {

// Nine rows, one of each kind, are numbered in the order they are added, so the label is row 0 and
// the CDouble row is 8. Column 0 holds the caption and column 1 the value. ExchangeData(false)
// fills the cells from the variables, and ExchangeData(true) carries the cells back.
TEST(SimpleGrid, RowsOfEveryKindMoveBothWays)
{
    QWidget dlg;
    dlg.setWindowTitle("Eigenschaften");
    dlg.resize(360, 220);
    auto* grid = new CSimpleGrid;
    // The dialog becomes the owner and deletes the grid when it goes out of scope, so there is no
    // delete here.
    grid->setParent(&dlg);
    grid->setGeometry(8, 8, 344, 204);
    std::string name = "Halle 1", zone = "Zone 2", caption = "Bearbeiten...";
    int count = 3, check = 1, index = 1;
    double slope = 0.25;
    CDouble height(6.5);
    EXPECT_EQ(grid->AddRowLabel("Gebäude"), 0);
    grid->AddRowText("Bezeichnung", &name);
    grid->AddRowInt("Anzahl Felder", &count);
    // The factor works in both directions: 0.25 shows as 25, and the 30 typed further down comes
    // back as 0.3.
    grid->AddRowDouble("Neigung [%]", &slope, "%.0lf", 100);
    grid->AddRowCheck("Schneefanggitter", &check);
    grid->AddRowComboText("Schneelastzone", &zone, {"Zone 1", "Zone 2", "Zone 3"});
    grid->AddRowComboIndex("Windzone", &index, {"WZ 1", "WZ 2", "WZ 3", "WZ 4"});
    grid->AddRowButton("Geländekategorie", &caption);
    EXPECT_EQ(grid->AddRowCDouble("Firsthöhe [m]", &height, "%.2lf"), 8);
    grid->SetTitle("Eingabe");
    grid->BuildGrid();
    grid->ExchangeData(false);

    EXPECT_EQ(grid->GetItemText(3, 1), "25") << "factor 100 and format %.0lf";
    EXPECT_TRUE(grid->GetCell(0, 0)->GetFont().bold());
    EXPECT_EQ(grid->GetItemText(0, 1), "");
    EXPECT_TRUE(grid->IsCellReadOnly(0, 1));
    EXPECT_TRUE(grid->IsCellReadOnly(2, 0));
    EXPECT_EQ(grid->GetCellComboIndex(6, 1), 1);
    EXPECT_EQ(grid->GetCellButtonText(7, 1), "Bearbeiten...");

    grid->SetCellText(3, 1, "30");
    grid->OnEndEditCell(3, 1, "30");
    grid->SetCellInt(2, 1, 4);
    grid->SetCellCheck(4, 1, false);
    grid->SetCellComboText(5, 1, "Zone 3");
    // This row gets its text from the end-of-edit call alone, and the decimal comma is read as
    // 7.25.
    grid->OnEndEditCell(8, 1, "7,25");
    EXPECT_TRUE(grid->ExchangeData(true));
    EXPECT_DOUBLE_EQ(slope, 0.3);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(zone, "Zone 3");
    EXPECT_DOUBLE_EQ(height.GetValue(), 7.25);

    // Rebinding keeps the kind: an int row takes no string.
    int other = 9;
    EXPECT_FALSE(grid->SetRow(2, "Anzahl", &name));
    EXPECT_TRUE(grid->SetRow(2, "Anzahl", &other));
    // Only rows 0 to 8 exist, so a row number past the end is refused.
    EXPECT_FALSE(grid->SetRow(20, "x", &other));
    grid->ExchangeData(false);
    EXPECT_EQ(grid->GetCellInt(2, 1), 9);
    dlg.show();
    QApplication::processEvents();
    grid->LayoutGrid();
    SaveScreen(&dlg, "SimpleGrid");
}

// Transposed, each property takes a column, with captions in row 0 and values in row 1. Three
// properties therefore give 2 rows by 3 columns, and cell (1, 1) is the value of b.
TEST(SimpleGrid, TransposedPutsPropertiesSideBySide)
{
    CSimpleGrid grid;
    grid.resize(300, 80);
    int a = 1, b = 2, c = 3;
    grid.AddRowInt("a", &a);
    grid.AddRowInt("b", &b);
    grid.AddRowInt("c", &c);
    grid.SetTransposed(true);
    grid.BuildGrid();
    grid.ExchangeData(false);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetItemText(0, 2), "c");
    EXPECT_EQ(grid.GetCellInt(1, 1), 2);
    // With no rows left there is nothing to read back, and the exchange still reports success.
    grid.Clear();
    EXPECT_TRUE(grid.ExchangeData(true));
}

}  // namespace
