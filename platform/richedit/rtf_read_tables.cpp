// The tables of RTF: rows and cells as \trowd, \cellx, \cell and \row give them, nested tables
// (\itap, \nestcell, \nestrow) and the paragraphs that end in them.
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
        outer_.push_back({table_, row_, col_, cellRow_, cellCol_, widthsSet_, rowDef_, rowLeft_, rowGap_});
        table_ = nullptr;
        row_ = col_ = 0;
        cellRow_ = cellCol_ = -1;
        widthsSet_ = false;
        rowDef_.clear();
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
    row_ = outer.row, col_ = outer.col, cellRow_ = outer.cellRow, cellCol_ = outer.cellCol;
    widthsSet_ = outer.widthsSet;
    rowDef_ = outer.rowDef;
    rowLeft_ = outer.rowLeft, rowGap_ = outer.rowGap;
    --depth_;
    if (table_ && cellRow_ >= 0 && cellRow_ < table_->rows() && cellCol_ < table_->columns())
        cur_ = table_->cellAt(cellRow_, cellCol_).lastCursorPosition();
    blockMade_ = false;
}

void Reader::EnterCell()
{
    if (!table_) {
        depth_ = std::max(depth_, 1);
        const int columns = std::max(1, static_cast<int>(rowDef_.size()));
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        tf.setCellPadding(std::clamp(Px(rowGap_), 1.0, 20.0));
        tf.setLeftMargin(std::max(0.0, PagePx(rowLeft_ + rowGap_)));
        tf.setColumnWidthConstraints(Widths());
        // The paragraph the mark before the table made stays one of no format.
        if (blockMade_)
            cur_.setBlockFormat(QTextBlockFormat());
        blockMade_ = false;
        table_ = cur_.insertTable(1, columns, tf);
        widthsSet_ = !rowDef_.empty();
        ++result_.tables;
        row_ = col_ = 0;
        cellRow_ = cellCol_ = -1;
    }
    if (row_ >= table_->rows())
        table_->appendRows(row_ - table_->rows() + 1);
    if (col_ >= table_->columns()) {
        // The rows before had fewer cells: their last cell spans the columns added.
        const int before = table_->columns();
        table_->appendColumns(col_ - before + 1);
        for (int r = 0; r < row_ && r < table_->rows(); ++r) {
            const int first = table_->cellAt(r, before - 1).column();
            table_->mergeCells(r, first, 1, table_->columns() - first);
        }
        QTextTableFormat tf = table_->format();
        widthsSet_ = static_cast<int>(rowDef_.size()) == table_->columns();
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
    for (const CellDef& d : rowDef_) {
        widths << QTextLength(QTextLength::FixedLength, std::clamp(Px(d.right - left), 4.0, 2000.0));
        left = d.right;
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
    SetMark(cur_.block(), MarkSource());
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
    SetMark(cur_.block(), MarkSource());
    ++result_.paragraphs;
    // Cells beyond the last column a table may have run into its last cell.
    if (col_ < kMaxColumns - 1)
        ++col_;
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
    // A row with fewer cells than the table lets its last cell span the rest.
    const int cells = std::max(col_, 1);
    if (row_ < table_->rows() && cells < table_->columns())
        table_->mergeCells(row_, cells - 1, 1, table_->columns() - cells + 1);
    if (static_cast<int>(rowDef_.size()) == table_->columns() && !widthsSet_) {
        QTextTableFormat tf = table_->format();
        tf.setColumnWidthConstraints(Widths());
        table_->setFormat(tf);
        widthsSet_ = true;
    }
    for (int c = 0; c < cells && c < static_cast<int>(rowDef_.size()) && row_ < table_->rows(); ++c) {
        QTextTableCell cell = table_->cellAt(row_, c);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        const Border* b = rowDef_[static_cast<size_t>(c)].borders;
        const auto apply = [&](int side, auto widthSetter, auto styleSetter) {
            (cf.*widthSetter)(b[side].on ? b[side].widthPx : 0);
            (cf.*styleSetter)(b[side].on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        };
        apply(0, &QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderStyle);
        apply(1, &QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderStyle);
        apply(2, &QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setBottomBorderStyle);
        apply(3, &QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderStyle);
        cell.setFormat(cf);
    }
    if (page_) {
        std::vector<int>& ends = rowEnds_[table_];
        ends.resize(static_cast<size_t>(row_) + 1, -1);
        ends[static_cast<size_t>(row_)] = MarkSource();
    }
    ++row_;
    col_ = 0;
    ++result_.paragraphs;
    // The row ends the table's paragraphs: a "\\par" behind the last row is a paragraph after
    // the table, not a row of its own. The next "\\trowd" continues the table.
    if (!stack_.empty())
        Top().par.inTable = false;
}

} // namespace richedit::rtfread
