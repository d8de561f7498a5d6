#pragma once
// CQORGridCtrl: the editable grid of every dialog page. Every grid of the module is a subclass that
// builds its layout (BuildGrid, InitRow) and reacts to edits and clicks. The grid is made of one
// class per concern, each over the one before and reading only what it offers (see README.md):
//   grid_cell_table.h    cells, kinds, formats, row and column counts
//   grid_title_strip.h   the strip of group titles above the grid
//   grid_layout.h        set-up, column weights, hidden rows, wrapped texts
//   grid_cell_looks.h    fonts, colours, disabled, read-only and highlighted cells
//   grid_cell_values.h   typed values read and written by kind
//   grid_navigation.h    focus cell, linked grids, Tab in and out of the grid
//   grid_editing.h       in-place editors and the check and commit of an edit
//   grid_context_menu.h  the context menu of a cell and its variables
#include "ui_framework/grid_context_menu.h"

class CQORGridCtrl : public GridContextMenu
{
    Q_OBJECT
public:
    explicit CQORGridCtrl(QWidget* parent = nullptr);
    ~CQORGridCtrl() override;

    // ---- what subclasses fill in (with InitRow, OnCellEdited, OnBeginEditCell, CheckCellValue,
    // CellName and OnContextMenuCommand of the concerns) -----------------------------------------
    virtual void BuildGrid() {}
    virtual void OnCellClicked(int row, int col) { (void)row, (void)col; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
