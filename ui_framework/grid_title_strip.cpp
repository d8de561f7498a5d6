#include "ui_framework/grid_title_strip.h"

#include <algorithm>

#include <QApplication>
#include <QPalette>

namespace {

COLORREF FromQColor(const QColor& c)
{
    return static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
           (static_cast<COLORREF>(c.blue()) << 16);
}

}  // namespace

GridTitleStrip::~GridTitleStrip()
{
    delete titleStrip_;
}

void GridTitleStrip::CreateTitleStrip()
{
    if (titleStrip_ || !parentWidget())
        return;
    titleStrip_ = new CGridCtrl(parentWidget());
    titleStrip_->setFont(parentWidget()->font());
    titleStrip_->setFrameShape(QFrame::NoFrame);
    titleStrip_->setFocusPolicy(Qt::NoFocus);
    titleStrip_->SetTrackFocusCell(false);
    titleStrip_->EnableSelection(false);
    titleStrip_->SetRowResize(false);
    titleStrip_->SetColumnResize(false);
    titleStrip_->SetEditable(false);
    titleStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    titleStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const COLORREF menuColour = FromQColor(QApplication::palette().color(QPalette::Button));
    titleStrip_->SetGridBkColor(menuColour);
    titleStrip_->GetDefaultCell(true, false).backClr = menuColour;
    titleStrip_->GetDefaultCell(true, true).backClr = menuColour;
    // The strip takes the top of the grid's own rectangle, as high as it is placed later: a grid
    // without head rows gives it the height of its first row, not none.
    const QRect r = geometry();
    const int stripH = GetTitleStripHeight();
    titleStrip_->setGeometry(r.left(), r.top(), r.width(), stripH);
    setGeometry(r.left(), r.top() + stripH + 1, r.width(), std::max(0, r.height() - stripH - 1));
    titleStrip_->setVisible(isVisible() || !isHidden());
}

void GridTitleStrip::SetGroupTitle(int col, const std::string& text)
{
    if (col >= 0 && col < static_cast<int>(groupTitles_.size()))
        groupTitles_[static_cast<size_t>(col)] = text;
}

void GridTitleStrip::SetTitleStripText(int col, const std::string& text)
{
    if (!titleStrip_)
        return;
    titleStrip_->SetItemText(0, col, text);
    titleStrip_->viewport()->update();
}

int GridTitleStrip::GetTitleStripHeight() const
{
    if (!titleStrip_)
        return 0;
    // A hidden head row gives the strip the height of the first shown row.
    if (TableFixedRows() > 0 && GetFixedRowHeight() > 0)
        return GetFixedRowHeight();
    for (int r = 0; r < CGridCtrl::GetRowCount(); ++r)
        if (CGridCtrl::GetRowHeight(r) > 0)
            return CGridCtrl::GetRowHeight(r);
    return 0;
}

void GridTitleStrip::PlaceTitleStrip()
{
    if (!titleStrip_)
        return;
    const int height = GetTitleStripHeight() + 1;
    const QRect g = geometry();
    titleStrip_->setGeometry(g.left(), g.top() - height, g.width(), height);
}

void GridTitleStrip::LayoutTitleStrip()
{
    if (!titleStrip_)
        return;
    PlaceTitleStrip();
    // A column with a group title starts a strip column; the columns after it without one widen
    // it. Leading columns without a title get a strip column without text, so that every title
    // stands over its own columns.
    std::vector<std::string> titles;
    std::vector<int> widths;
    for (int c = 0; c < TableColumns(); ++c) {
        if (c == 0 || !groupTitles_[static_cast<size_t>(c)].empty()) {
            titles.push_back(groupTitles_[static_cast<size_t>(c)]);
            widths.push_back(GetColumnWidth(c));
        } else {
            widths.back() += GetColumnWidth(c);
        }
    }
    const int groups = static_cast<int>(titles.size());
    const bool first = titleStrip_->GetColumnCount() == 0;
    if (first) {
        titleStrip_->SetRowCount(1);
        titleStrip_->SetColumnCount(groups);
        titleStrip_->SetFixedRowCount(1);
        for (int i = 0; i < groups; ++i) {
            titleStrip_->SetItemFormat(0, i, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            titleStrip_->SetItemText(0, i, titles[static_cast<size_t>(i)]);
        }
    }
    titleStrip_->SetRowHeight(0, GetTitleStripHeight() + 1);
    // Later layouts keep the strip's columns: titles set since then are not added.
    const int stripCols = titleStrip_->GetColumnCount();
    for (int i = 0; i < std::min(groups, stripCols); ++i)
        titleStrip_->SetColumnWidth(i, widths[static_cast<size_t>(i)]);
    if (first ? groups >= 2 : groups < stripCols) {
        titleStrip_->SetColumnWidth(stripCols - 1, 1);
        titleStrip_->ExpandLastColumn();
    }
    titleStrip_->viewport()->update();
}

void GridTitleStrip::moveEvent(QMoveEvent* event)
{
    GridCellTable::moveEvent(event);
    PlaceTitleStrip();
}

void GridTitleStrip::showEvent(QShowEvent* event)
{
    GridCellTable::showEvent(event);
    if (titleStrip_) {
        // The strip's own size is known only once it is shown.
        titleStrip_->show();
        LayoutTitleStrip();
    }
}

void GridTitleStrip::hideEvent(QHideEvent* event)
{
    GridCellTable::hideEvent(event);
    if (titleStrip_)
        titleStrip_->hide();
}
