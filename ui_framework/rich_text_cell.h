#pragma once
// CQORGridCellRich: a cell that shows its markup as formatted text (sub- and superscripts, Symbol
// letters, colours), painted into the cell from a QTextDocument; no window per cell.
#include <QTextDocument>

#include "platform/gridkit/grid_cell.h"

class CQORGridCellRich : public CGridCell
{
public:
    const char* ClassName() const override { return "CQORGridCellRich"; }
    void Draw(QPainter& p, const QRect& rect, bool eraseBkgnd = true) override;
    bool Edit(int, int, const QRect&, const QPoint&, int) override { return false; }
    std::string GetTipText() const override { return {}; }
    // The document the markup makes, in the cell's colours and the grid's font.
    void BuildDocument(QTextDocument* doc) const;
};

// Fills doc with the markup's runs: base is the grid's font, text and back the cell's colours,
// format the cell's DT_ alignment.
void FillRichDocument(QTextDocument* doc, const std::string& markup, const QFont& base, COLORREF text, COLORREF back,
                      unsigned format);
