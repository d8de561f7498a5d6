#pragma once
// GridEditing: the in-place editors of a dialog grid and how an edit is committed. A number cell
// opens on its plain number and a formula as the user writes it; the typed text is checked (a
// number, or a formula the cell's variables evaluate) before it is stored, refused with a message
// naming the cell otherwise, and the subclass hears of every stored edit (OnCellEdited). Over the
// navigation: an editor that opens makes its cell the grid's focus cell.
#include <string>

#include "ui_framework/grid_navigation.h"

class GridEditing : public GridNavigation
{
public:
    // What subclasses fill in: a cell was edited and stored; an editor opened on a cell.
    virtual void OnCellEdited(int row, int col, int kind) { (void)row, (void)col, (void)kind; }
    virtual void OnBeginEditCell(int row, int col, int kind);

    void OnEditCell(int row, int col, const QPoint& point, int key) override;
    // A value bound to a formula (shown underlined) explains itself: its formula, its value and
    // the variables the formula names with their values, units and descriptions.
    std::string GetCellTipText(int row, int col) override;
    void OnEndEditCell(int row, int col, const std::string& text) override;
    // A number-or-formula cell takes a number, a formula its variables can evaluate, or nothing
    // (0), and then only a value CheckCellValue allows; anything else is refused with a message
    // naming the cell, and the old value stays.
    bool AcceptEditedText(int row, int col, const std::string& text, bool editorStaysOpen) override;
    // Whether a value typed into the cell may be stored; when not, *why says so in German, naming
    // the input. Every value is allowed here.
    virtual bool CheckCellValue(int row, int col, double value, std::string* why)
    {
        (void)row, (void)col, (void)value, (void)why;
        return true;
    }
    // How a message names the cell: the text of column 0 of its row, and the heading of its column
    // when the grid shows one.
    virtual std::string CellName(int row, int col);
    // The typed text as a value of the cell: false, with *why, when it is neither a number nor a
    // formula the cell's variables evaluate to a finite number. Empty text is 0.
    bool ParseTypedValue(int row, int col, const std::string& text, double* value, std::string* why);

protected:
    explicit GridEditing(QWidget* parent) : GridNavigation(parent) {}

private:
    bool inEndEdit_ = false;
    // The text a number-or-formula cell's editor started with: ending on it changes nothing.
    int editStartRow_ = -1, editStartCol_ = -1;
    std::string editStartText_;
};
