#pragma once
// GridCellLooks: how the cells of a dialog grid look. Fonts, alignment and colours of single
// cells; the grey of disabled and read-only cells (check boxes and buttons greyed their own way);
// the highlighted row of the focus cell. Over the layout, whose repaint it asks for.
#include <string>

#include "ui_framework/grid_layout.h"

class GridCellLooks : public GridLayout
{
public:
    // ---- fonts, alignment and colours -----------------------------------------------------------
    void SetCellAlignment(int row, int col, int align);
    void SetCellFont(int row, int col, const std::string& faceName, bool italic, bool underline, int height, int weight);
    void SetCellFontStyle(int row, int col, bool italic, bool underline, bool bold);
    // Face "Symbol" (symbol set) or "Verdana", normal weight, height kept; then the text, centred.
    void SetCellSymbolText(int row, int col, bool symbol, const std::string& text);
    void SetCellColors(int row, int col, COLORREF text, COLORREF background);
    void SetCellTextColor(int row, int col, COLORREF colour);
    void SetCellTextCentered(int row, int col, const std::string& text);
    // A rich-text cell that looks like a header cell: fixed, header colours, centred on one line.
    void SetCellRichLabel(int row, int col, const std::string& text);

    // ---- colouring -------------------------------------------------------------------------------
    void EnableCell(int row, int col, bool enable, bool clearDisabledText = false);
    void EnableColumn(int col, bool enable);
    void EnableRow(int row, bool enable);
    void EnableGrid(bool enable);
    void SetCellReadOnly(int row, int col, bool readOnly);
    // -1 only restores the row highlighted before.
    void HighlightRow(int row);
    int GetHighlightedRow() const { return highlightRow_; }

protected:
    explicit GridCellLooks(QWidget* parent) : GridLayout(parent) {}

    // A number-or-formula cell bound to a formula shows it underlined.
    void SetUnderline(int row, int col, bool underline);

private:
    int highlightRow_ = -1;
};
