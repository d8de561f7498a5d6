#pragma once
// GridContextMenu: the context menu of a dialog grid's cells. Entries offered on ranges of cells,
// the five row entries of list grids, and on a number-or-formula cell the variables of its
// formula, which the menu writes into the cell; any other chosen entry goes to the subclass
// (OnContextMenuCommand). Over the editing: a variable put in opens the cell's editor on it.
#include <string>
#include <vector>

#include "ui_framework/grid_editing.h"

class CMenuCreator;

class GridContextMenu : public GridEditing
{
public:
    // A context-menu entry offered on the cells of an inclusive range; a text containing
    // "Separator" makes a separator line.
    struct menuItem
    {
        int minRow = 0, minCol = 0, maxRow = 0x40000000, maxCol = 0x40000000;
        std::string text;
        int id = 0;
        bool checked = false;
        bool Contains(int row, int col) const { return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol; }
    };

    void AddContextMenuItem(int minRow, int minCol, int maxRow, int maxCol, const std::string& text, int id,
                            bool checked = false);
    void AddContextMenuItem(const std::string& text, int id, bool checked = false);
    void RemoveAllContextMenuItems() { menuItems_.clear(); }
    // Replaces the list by the five row entries (ids 1-5) on rows 1.. and columns 0..maxCol (the
    // column count when maxCol is negative).
    void AddRowMenuItems(int maxCol = -1);
    const std::vector<menuItem>& GetContextMenuItems() const { return menuItems_; }
    void OnRButtonUp(Qt::KeyboardModifiers flags, const QPoint& point) override;
    // What subclasses fill in: an entry of their own was chosen on the cell.
    virtual void OnContextMenuCommand(int row, int col, int id) { (void)row, (void)col, (void)id; }

protected:
    explicit GridContextMenu(QWidget* parent) : GridEditing(parent) {}

    // Shows the menu at the global point and answers the chosen id (0: nothing chosen).
    virtual int TrackContextMenu(CMenuCreator& menu, const QPoint& globalPoint);

private:
    std::vector<menuItem> menuItems_;
};
