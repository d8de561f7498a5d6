#pragma once
// GridLayout: the set-up and the sizes of a dialog grid. InitGrid gives the cell table its shape
// and each new row to the subclass (InitRow); the visible columns share the viewport's width by
// weight, rows can be hidden and shown again at the height they had, and one column may wrap its
// texts onto more lines. Over the title strip, which it lays out with the columns.
#include <vector>

#include "ui_framework/grid_title_strip.h"

class GridLayout : public GridTitleStrip
{
public:
    // ---- set-up (row and column numbers count the fixed ones) ----------------------------------
    void InitGrid(int rows, int columns, int fixedRows, int fixedColumns);
    void SetRowCount(int rows);
    void AppendRow() { SetRowCount(GetRowCount() + 1); }
    void RemoveLastRow() { SetRowCount(GetRowCount() - 1); }
    bool IsInitialized() const { return initialized_; }
    // What subclasses fill in: the cells of a new row, at InitGrid and when rows are added.
    virtual void InitRow(int row) { (void)row; }

    // ---- sizes ---------------------------------------------------------------------------------
    void SetColumnWeight(int col, int weight);
    void SetColumnVisible(int col, bool visible, bool relayout = true);
    // Visible columns share the client width by weight; the last visible one takes the rest. A grid
    // with no visible column or a total weight of 0 is left as it is.
    void LayoutGrid();
    // The texts of that column that are wider than it wrap onto more lines, and their rows grow to
    // hold them (at each LayoutGrid); -1, the default, keeps every text on one line.
    void SetWrappingColumn(int col) { wrapColumn_ = col; }
    bool ShowRow(int row, bool show);
    bool IsRowShown(int row) const { return CGridCtrl::GetRowHeight(row) > 0; }
    // Repaints the grid and its title strip.
    void RedrawGrid(bool erase = true);
    int GetRememberedRowHeight(int row) const;
    int GetTotalRowHeight() const;
    bool IsCellShown(int row, int col) const;
    // The grids select no rows (selection is off), so no row is ever selected.
    bool IsRowSelected(int row) const { (void)row; return false; }

protected:
    explicit GridLayout(QWidget* parent) : GridTitleStrip(parent) {}

    // The columns follow the viewport's width: a grid laid out before its dialog was shown is laid
    // out again once its size is known.
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitWrappedRows();

    std::vector<int> columnWeights_, columnVisible_, rowHeights_;
    int wrapColumn_ = -1;
    bool initialized_ = false;
};
