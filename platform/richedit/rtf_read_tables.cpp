// The tables of RTF: rows and cells as \trowd, \cellx, \cell and \row give them (a cell takes the
// columns between its edges, whatever edges the other rows have; cells merged across and down,
// shaded and bordered), nested tables (\itap, \nestcell, \nestrow) and the paragraphs that end in
// them.
#include <algorithm>
#include <vector>

#include <QTextCursor>
#include <QTextLength>
#include <QTextTable>

#include "platform/richedit/rtf_reader_parts.h"

namespace richedit::rtfread {

// Puts the cursor where the coming content belongs: into the table cell when the paragraph is
// in a table, after the table when it is not.
void Reader::PrepareBlock()
{
    const int depth = !stack_.empty() && Top().par.inTable ? std::clamp(Top().par.itap, 1, kMaxTableDepth) : 0;
    GoToDepth(depth);
    if (depth > 0)
        EnterCell();
}

// Opens tables inside the current cell down to `depth`, or closes them up to it; 0 leaves the
// outermost table.
void Reader::GoToDepth(int depth)
{
    while (depth_ > std::max(depth, 1))
        PopTable();
    if (depth == 0) {
        if (depth_ > 0)
            LeaveTable();
        return;
    }
    if (depth_ == 0)
        depth_ = 1;
    while (depth_ < depth) {
        EnterCell();
        outer_.push_back({table_, row_, col_, cell_, cellRow_, cellCol_, widthsSet_, rowDef_, edges_, rowLeft_, rowGap_});
        table_ = nullptr;
        row_ = col_ = cell_ = 0;
        cellRow_ = cellCol_ = -1;
        widthsSet_ = false;
        rowDef_.clear();
        edges_.clear();
        rowLeft_ = rowGap_ = 0;
        ++depth_;
    }
}

// Back to the cell that holds the current table, behind that table.
void Reader::PopTable()
{
    const TableLevel outer = outer_.back();
    outer_.pop_back();
    table_ = outer.table;
    row_ = outer.row, col_ = outer.col, cell_ = outer.cell, cellRow_ = outer.cellRow, cellCol_ = outer.cellCol;
    widthsSet_ = outer.widthsSet;
    rowDef_ = outer.rowDef;
    edges_ = outer.edges;
    rowLeft_ = outer.rowLeft, rowGap_ = outer.rowGap;
    --depth_;
    if (table_ && cellRow_ >= 0 && cellRow_ < table_->rows() && cellCol_ < table_->columns())
        cur_ = table_->cellAt(cellRow_, cellCol_).lastCursorPosition();
    blockMade_ = false;
}

void Reader::EnterCell()
{
    // A new row of a long table goes into a table of its own behind it (not one that goes on with
    // cells merged from the row above).
    bool gap = false;
    if (table_ && outer_.empty() && depth_ == 1 && cell_ == 0 && row_ >= kRowsShownTogether && row_ >= table_->rows() &&
        !RowContinuesMerge()) {
        cur_ = table_->lastCursorPosition();
        cur_.movePosition(QTextCursor::NextBlock);
        table_ = nullptr;
        blockMade_ = false;
        gap = true;
    }
    if (!table_) {
        depth_ = std::max(depth_, 1);
        edges_.clear();
        for (const CellDef& d : rowDef_)
            if (edges_.empty() || d.right > edges_.back())
                edges_.push_back(d.right);
        const int columns = std::max(1, static_cast<int>(edges_.size()));
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setCellSpacing(0);
        tf.setCellPadding(std::clamp(Px(rowGap_), 1.0, 20.0));
        tf.setLeftMargin(std::max(0.0, PagePx(rowLeft_ + rowGap_)));
        tf.setColumnWidthConstraints(Widths());
        // The paragraph the mark before the table made stays one of no format.
        if (blockMade_)
            cur_.setBlockFormat(QTextBlockFormat());
        blockMade_ = false;
        table_ = cur_.insertTable(1, columns, tf);
        if (gap) {
            QTextCursor between(table_->firstCursorPosition());
            between.movePosition(QTextCursor::PreviousBlock);
            QTextBlockFormat hairline;
            hairline.setProperty(kTableGapProperty, true);
            hairline.setLineHeight(1, QTextBlockFormat::FixedHeight);
            between.setBlockFormat(hairline);
            QTextCharFormat tiny;
            tiny.setFontPointSize(1);
            between.setBlockCharFormat(tiny);
        }
        widthsSet_ = !edges_.empty();
        ++result_.tables;
        row_ = col_ = cell_ = 0;
        cellRow_ = cellCol_ = -1;
    }
    if (row_ >= table_->rows()) {
        table_->appendRows(row_ - table_->rows() + 1);
        FitColumns();
        col_ = std::max(0, FirstColumnOf(cell_));
    }
    if (col_ >= table_->columns()) {
        // A row of more cells than its edges say: the rows before had fewer cells, their last cell
        // spans the columns added.
        const int before = table_->columns();
        table_->appendColumns(col_ - before + 1);
        for (int r = 0; r < row_ && r < table_->rows(); ++r) {
            const int first = table_->cellAt(r, before - 1).column();
            table_->mergeCells(r, first, 1, table_->columns() - first);
        }
        QTextTableFormat tf = table_->format();
        widthsSet_ = static_cast<int>(edges_.size()) == table_->columns();
        if (widthsSet_)
            tf.setColumnWidthConstraints(Widths());
        else
            tf.clearColumnWidthConstraints();
        table_->setFormat(tf);
    }
    if (cellRow_ != row_ || cellCol_ != col_) {
        cur_ = table_->cellAt(row_, col_).firstCursorPosition();
        blockMade_ = false;
        cellRow_ = row_;
        cellCol_ = col_;
    }
}

void Reader::FitColumns()
{
    const int columns = table_->columns();
    bool added = false;
    for (const CellDef& d : rowDef_) {
        const auto at = std::lower_bound(edges_.begin(), edges_.end(), d.right);
        if (at != edges_.end() && *at == d.right)
            continue;
        const int column = static_cast<int>(at - edges_.begin());
        if (table_->columns() >= kMaxColumns)
            break;
        edges_.insert(at, d.right);
        added = true;
        if (column >= table_->columns()) {
            table_->appendColumns(1);
            continue;
        }
        // The new edge cuts column `column` in two: the new column goes in behind it, and the cells
        // of the rows before that stood across the new edge take it too, without the empty
        // paragraph of the new column's cell.
        table_->insertColumns(column + 1, 1);
        for (int r = 0; r < row_ && r < table_->rows(); ++r) {
            const QTextTableCell old = table_->cellAt(r, column);
            const QTextTableCell fresh = table_->cellAt(r, column + 1);
            if (!old.isValid() || !fresh.isValid() || old.row() != r || fresh.column() != column + 1 || fresh.row() != r)
                continue;
            int blocks = 0;
            for (QTextBlock b = old.firstCursorPosition().block(); b.isValid() && b.position() <= old.lastPosition(); b = b.next())
                ++blocks;
            table_->mergeCells(r, old.column(), old.rowSpan(), old.columnSpan() + 1);
            DropAddedEmptyParagraph(table_->cellAt(r, old.column()), blocks);
        }
    }
    if (added || columns != table_->columns()) {
        QTextTableFormat tf = table_->format();
        widthsSet_ = static_cast<int>(edges_.size()) == table_->columns();
        if (widthsSet_)
            tf.setColumnWidthConstraints(Widths());
        table_->setFormat(tf);
    }
}

int Reader::FirstColumnOf(int cell) const
{
    if (cell < 0 || cell >= static_cast<int>(rowDef_.size()))
        return -1;
    if (cell == 0)
        return 0;
    return LastColumnOf(cell - 1) + 1;
}

int Reader::LastColumnOf(int cell) const
{
    if (cell < 0 || cell >= static_cast<int>(rowDef_.size()))
        return -1;
    const auto at = std::lower_bound(edges_.begin(), edges_.end(), rowDef_[static_cast<size_t>(cell)].right);
    return static_cast<int>(at - edges_.begin());
}

void Reader::DropAddedEmptyParagraph(const QTextTableCell& cell, int blocks)
{
    QTextCursor tail = cell.lastCursorPosition();
    int now = 0;
    for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
        ++now;
    if (now > blocks && tail.block().length() <= 1)
        tail.deletePreviousChar();
}

bool Reader::RowContinuesMerge() const
{
    return std::any_of(rowDef_.begin(), rowDef_.end(), [](const CellDef& d) { return d.vmerge == 2; });
}

void Reader::ShapeRow()
{
    const int cells = std::min(cell_, static_cast<int>(rowDef_.size()));
    int mergedFirst = -1;  // the column of the cell a cell of \\clmrg is merged into
    for (int i = 0; i < cells; ++i) {
        const CellDef& d = rowDef_[static_cast<size_t>(i)];
        int first = FirstColumnOf(i), last = std::min(LastColumnOf(i), table_->columns() - 1);
        if (first < 0 || first > last || row_ >= table_->rows())
            continue;
        if (d.hmerge == 2 && mergedFirst >= 0)
            first = mergedFirst;
        else
            mergedFirst = first;
        int top = row_;
        if (d.vmerge == 2 && row_ > 0) {
            const QTextTableCell above = table_->cellAt(row_ - 1, first);
            if (above.isValid() && above.column() == first)
                top = above.row();
        }
        const QTextTableCell here = table_->cellAt(top, first);
        if (last - first + 1 > here.columnSpan() || row_ - top + 1 > here.rowSpan()) {
            // What a cell merged into the one above holds goes below that one's text; an empty
            // paragraph of it shows nothing.
            int blocks = 0;
            for (QTextBlock b = here.firstCursorPosition().block(); b.isValid() && b.position() <= here.lastPosition(); b = b.next())
                ++blocks;
            table_->mergeCells(top, first, row_ - top + 1, last - first + 1);
            if (top < row_)
                DropAddedEmptyParagraph(table_->cellAt(top, first), blocks);
        }
        if (top != row_)
            continue;
        QTextTableCell cell = table_->cellAt(row_, first);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        // A side without a border has neither width nor style: the text document reads the cell's
        // format once for every side of every cell it draws, and of every cell beside it, each time
        // copying all its properties.
        constexpr QTextFormat::Property kWidth[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                                                    QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
        constexpr QTextFormat::Property kStyle[] = {QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
                                                    QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellRightBorderStyle};
        bool bordered = false;
        for (size_t side = 0; side < 4; ++side) {
            if (d.borders[side].on) {
                cf.setProperty(kWidth[side], d.borders[side].widthPx);
                cf.setProperty(kStyle[side], QTextFrameFormat::BorderStyle_Solid);
                bordered = true;
            } else {
                cf.clearProperty(kWidth[side]);
                cf.clearProperty(kStyle[side]);
            }
        }
        if (d.shading > 0 && d.shading < static_cast<int>(colors_.size()) && colors_[static_cast<size_t>(d.shading)].isValid())
            cf.setBackground(colors_[static_cast<size_t>(d.shading)]);
        cell.setFormat(cf);
        if (bordered)
            CollapseBorders();
    }
}

// RTF's borders of neighbouring cells share one line. A table without any border draws alike
// collapsed or not, but collapsed the text document looks at every side's neighbours for each cell
// it draws.
void Reader::CollapseBorders()
{
    QTextTableFormat tf = table_->format();
    if (tf.borderCollapse())
        return;
    tf.setBorderCollapse(true);
    table_->setFormat(tf);
}

void Reader::LeaveTable()
{
    while (!outer_.empty())
        PopTable();
    depth_ = 0;
    table_ = nullptr;
    cur_ = QTextCursor(doc_);
    cur_.movePosition(QTextCursor::End);
    blockMade_ = false;
}

QList<QTextLength> Reader::Widths() const
{
    QList<QTextLength> widths;
    long left = rowLeft_;
    for (const long right : edges_) {
        widths << QTextLength(QTextLength::FixedLength, std::clamp(Px(right - left), 4.0, 2000.0));
        left = right;
    }
    return widths;
}

void Reader::EndParagraph(bool newBlock)
{
    FlushText();
    PlaceInlineAtEnd();
    PrepareBlock();
    CommitSection();
    ApplyParagraph();
    breakBefore_ = false;
    ++result_.paragraphs;
    MarkCursorBlock();
    if (newBlock) {
        madeFormat_ = BlockFormat();
        cur_.insertBlock(madeFormat_, CharFormat());
        blockMade_ = true;
    }
}

// `level`: the depth of the table whose cell ends (\\cell 1, \\nestcell the paragraph's).
void Reader::EndCell(int level)
{
    FlushText();
    PlaceInlineAtEnd();
    GoToDepth(level);
    EnterCell();
    ApplyParagraph();
    const int end = MarkCursorBlock();
    if (page_) {
        std::vector<std::vector<int>>& rows = cellEnds_[table_];
        rows.resize(std::max(rows.size(), static_cast<size_t>(row_) + 1));
        std::vector<int>& row = rows[static_cast<size_t>(row_)];
        row.resize(std::max(row.size(), static_cast<size_t>(col_) + 1), -1);
        row[static_cast<size_t>(col_)] = end;
    }
    ++result_.paragraphs;
    // The next cell stands behind this one's last column; cells beyond the last column a table may
    // have run into its last cell.
    const int last = LastColumnOf(cell_);
    ++cell_;
    const int next = last >= col_ ? last + 1 : col_ + 1;
    if (next < kMaxColumns)
        col_ = next;
}

void Reader::EndRow(int level)
{
    FlushText();
    if (depth_ > 0)
        GoToDepth(level);
    if (table_ && row_ >= table_->rows())
        return; // a row without cells: nothing to end
    if (!table_) {
        if (!stack_.empty() && Top().par.inTable)
            EnterCell();
        else
            return;
    }
    // A row's definition behind its cells (a nested table's) gives the table its edges.
    if (edges_.empty() && static_cast<int>(rowDef_.size()) == table_->columns())
        for (const CellDef& d : rowDef_)
            if (edges_.empty() || d.right > edges_.back())
                edges_.push_back(d.right);
    // A row without edges of its own and with fewer cells than the table lets its last cell span
    // the rest; a row with edges has its cells take their columns.
    if (rowDef_.empty() || edges_.empty()) {
        if (row_ < table_->rows() && col_ < table_->columns())
            table_->mergeCells(row_, std::max(col_ - 1, 0), 1, table_->columns() - std::max(col_ - 1, 0));
    } else {
        ShapeRow();
    }
    if (page_) {
        std::vector<int>& ends = rowEnds_[table_];
        ends.resize(static_cast<size_t>(row_) + 1, -1);
        ends[static_cast<size_t>(row_)] = MarkSource();
    }
    ++row_;
    col_ = cell_ = 0;
    ++result_.paragraphs;
    // The row ends the table's paragraphs: a "\\par" behind the last row is a paragraph after
    // the table, not a row of its own. The next "\\trowd" continues the table.
    if (!stack_.empty())
        Top().par.inTable = false;
}

} // namespace richedit::rtfread
