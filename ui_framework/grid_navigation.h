#pragma once
// GridNavigation: the focus of a dialog grid and the keys that move it. The focus cell and the
// row it highlights; grids of one dialog that clear each other's focus cell (linked grids); Tab
// and Shift+Tab leaving the grid after its last editable cell and entering it at its first (or,
// coming back, its last) one, as the other controls of the dialog do. Over the typed values.
#include <vector>

#include "ui_framework/grid_cell_values.h"

class GridNavigation : public GridCellValues
{
public:
    void GotoCell(int row, int col);
    bool GetFocusCell(int* row, int* col) const;
    // Grids of one dialog that clear each other's focus cell when one of them selects.
    void AddLinkedGrid(GridNavigation* grid);

    // Tab leaves the grid after its last editable cell (Shift+Tab: before its first) for the next
    // control of the dialog that can take the focus.
    bool OnTabKey(int row, int col, bool shift) override;
    // The first (last) non-fixed cell in reading order in a shown row and column, editable when
    // asked; without one the first (last) shown cell of any kind, else (0, 0): false then.
    bool FindFirstCell(int* row, int* col, bool editableOnly) const;
    bool FindLastCell(int* row, int* col, bool editableOnly) const;
    void SetEnterFromEnd(bool on) { enterFromEnd_ = on; }
    bool GetEnterFromEnd() const { return enterFromEnd_; }
    bool IsFocusActive() const { return focusActive_; }
    // Selecting a cell highlights its row (as list mode does); off in a new grid.
    void SetHighlightOnSelection(bool on) { highlightOnSelection_ = on; }
    bool GetHighlightOnSelection() const { return highlightOnSelection_; }
    void OnCellSelecting(int row, int col) override;

protected:
    explicit GridNavigation(QWidget* parent);

    // The grid holds a focus cell of the user's (an editor opened, a cell chosen): a later focus-in
    // keeps it instead of entering at the first cell.
    void SetFocusActive(bool on) { focusActive_ = on; }
    // While a mouse handler runs, the focus it gives the grid enters at no cell of its own.
    void SetInMouseHandler(bool on) { inMouseHandler_ = on; }

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The search of FindFirstCell, or of FindLastCell from the end.
    bool FindCell(bool fromEnd, int* row, int* col, bool editableOnly) const;
    // Whether the widget that lost the focus to this grid is the control after it in tab order.
    bool CameBackFromNextControl() const;
    // Starts following the focus widget of the application (once), for CameBackFromNextControl.
    static void StartFocusHistory();
    QWidget* NextTabControl(bool shift) const;

    std::vector<GridNavigation*> linkedGrids_;
    bool focusActive_ = false;
    bool inMouseHandler_ = false;
    bool enterFromEnd_ = false;
    bool highlightOnSelection_ = false;
};
