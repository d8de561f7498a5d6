#include "ui_framework/grid_layout.h"

#include <algorithm>

#include <QFontMetrics>

#include "ui_framework/grid_colours.h"

void GridLayout::InitGrid(int rows, int columns, int fixedRows, int fixedColumns)
{
    if (parentWidget())
        setFont(parentWidget()->font());
    setFrameShape(QFrame::NoFrame);
    GetDefaultCell(false, false).backClr = grid_colour::kWhite;
    columnWeights_.assign(columns, 0);
    columnVisible_.assign(columns, 1);
    SetTableShape(rows, columns, fixedRows, fixedColumns);
    // Enter goes down the column in every grid of the dialogs, whatever its columns, so that a
    // table of left and right values moves the same way as a list of values.
    SetEnterKey(Qt::Key_Down);
    SetTrackFocusCell(false);
    EnableSelection(false);
    SetRowResize(false);
    SetColumnResize(false);
    rowHeights_.resize(rows);
    for (int r = 0; r < rows; ++r)
        rowHeights_[r] = CGridCtrl::GetRowHeight(r);
    for (int r = fixedRows; r < rows; ++r)
        InitRow(r);
    ResetGroupTitles(columns);
    initialized_ = true;
    if (WantsTitleStrip())
        CreateTitleStrip();
}

void GridLayout::SetRowCount(int rows)
{
    if (rows < 0)
        return;
    const int old = GetRowCount();
    ResizeTable(rows);
    rowHeights_.resize(rows);
    for (int r = old; r < rows; ++r) {
        rowHeights_[r] = CGridCtrl::GetRowHeight(r);
        InitRow(r);
    }
    if (rows != old)
        LayoutGrid();
}

void GridLayout::SetColumnWeight(int col, int weight)
{
    if (col >= 0 && col < static_cast<int>(columnWeights_.size()))
        columnWeights_[col] = weight;
}

void GridLayout::SetColumnVisible(int col, bool visible, bool relayout)
{
    if (col < 0 || col >= static_cast<int>(columnVisible_.size()))
        return;
    const int flag = visible ? 1 : 0;
    if (columnVisible_[col] == flag)
        return;
    columnVisible_[col] = flag;
    if (relayout)
        LayoutGrid();
}

void GridLayout::LayoutGrid()
{
    const int cols = TableColumns();
    if (!initialized_ || GetRowCount() == 0)
        return;
    int sum = 0, lastVisible = -1;
    for (int c = 0; c < cols; ++c)
        if (columnVisible_[c]) {
            sum += columnWeights_[c];
            lastVisible = c;
        }
    if (lastVisible < 0 || sum <= 0)
        return;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int client = viewport()->width();
    for (int c = 0; c < cols; ++c) {
        if (!columnVisible_[c])
            SetColumnWidth(c, 0);
        else if (c == lastVisible)
            SetColumnWidth(c, 1);
        else
            SetColumnWidth(c, static_cast<int>(static_cast<double>(columnWeights_[c]) * client / sum + 0.5));
    }
    ExpandLastColumn();
    FitWrappedRows();
    RedrawGrid();
    LayoutTitleStrip();
}

void GridLayout::FitWrappedRows()
{
    if (wrapColumn_ < 0 || wrapColumn_ >= TableColumns())
        return;
    for (int r = TableFixedRows(); r < GetRowCount(); ++r) {
        CGridCellBase* cell = GetCell(r, wrapColumn_);
        if (!cell || !IsRowShown(r))
            continue;
        const QFontMetrics metrics(cell->GetFont());
        const QString text = QString::fromStdString(cell->GetText());
        const int room = GetColumnWidth(wrapColumn_) - 2 * cell->GetMargin();
        const bool wraps = room > 0 && metrics.horizontalAdvance(text) > room;
        // Rows of texts that fit, and never wrapped, keep the height they were given.
        if (!wraps && !(cell->GetFormat() & DT_WORDBREAK))
            continue;
        cell->SetFormat(wraps ? cell->GetFormat() | DT_WORDBREAK : cell->GetFormat() & ~unsigned(DT_WORDBREAK));
        const int lines = wraps ? metrics.boundingRect(QRect(0, 0, room, 1 << 16), Qt::TextWordWrap, text).height() : 0;
        const int height = std::max(GetDefaultRowHeight(), lines + 2 * cell->GetMargin());
        if (height != CGridCtrl::GetRowHeight(r)) {
            SetRowHeight(r, height);
            rowHeights_[static_cast<size_t>(r)] = height;
        }
    }
}

bool GridLayout::ShowRow(int row, bool show)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    if (IsRowShown(row) != show) {
        SetRowHeight(row, show ? rowHeights_[row] : 0);
        RedrawGrid();
    }
    return true;
}

void GridLayout::RedrawGrid(bool erase)
{
    (void)erase;
    if (GetTitleStrip())
        GetTitleStrip()->viewport()->update();
    viewport()->update();
}

int GridLayout::GetRememberedRowHeight(int row) const
{
    return row >= 0 && row < static_cast<int>(rowHeights_.size()) ? rowHeights_[row] : 0;
}

int GridLayout::GetTotalRowHeight() const
{
    int total = 0;
    for (int r = 0; r < CGridCtrl::GetRowCount(); ++r)
        total += CGridCtrl::GetRowHeight(r);
    return total;
}

bool GridLayout::IsCellShown(int row, int col) const
{
    return IsCellVisible(row, col) && CGridCtrl::GetRowHeight(row) > 0;
}

void GridLayout::resizeEvent(QResizeEvent* event)
{
    GridTitleStrip::resizeEvent(event);
    LayoutGrid();
}
