#pragma once
// GridTitleStrip: the strip of group titles that stands above a dialog grid, a grid of its own
// beside it (same parent) that the grid places, lays out over its columns, shows and hides with
// itself. Over the cell table; the layout calls it whenever the columns change.
#include <string>
#include <vector>

#include "ui_framework/grid_cell_table.h"

class GridTitleStrip : public GridCellTable
{
public:
    ~GridTitleStrip() override;

    // Set before InitGrid: a strip of group titles stands above the grid.
    void SetHasTitleStrip(bool on) { hasTitleStrip_ = on; }
    CGridCtrl* GetTitleStrip() const { return titleStrip_; }
    void SetGroupTitle(int col, const std::string& text);
    void SetTitleStripText(int col, const std::string& text);
    int GetTitleStripHeight() const;

protected:
    explicit GridTitleStrip(QWidget* parent) : GridCellTable(parent) {}

    // What the layout asks of the strip: make it (when one was asked for) once the grid has its
    // columns, forget the titles of an earlier shape, and follow the column widths.
    bool WantsTitleStrip() const { return hasTitleStrip_; }
    void CreateTitleStrip();
    void ResetGroupTitles(int columns) { groupTitles_.assign(static_cast<size_t>(columns), std::string()); }
    void LayoutTitleStrip();

    // The title strip follows the grid when it moves, shows and hides.
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void PlaceTitleStrip();

    std::vector<std::string> groupTitles_;
    bool hasTitleStrip_ = false;
    CGridCtrl* titleStrip_ = nullptr;  // child of the same parent, deleted with the grid
};
