#include "platform/gridkit/grid_cell.h"

#include <QPainter>

#include "platform/gridkit/grid_ctrl.h"
#include "platform/gridkit/grid_inplace.h"

QColor ColorFromRef(COLORREF colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QFont CGridCellBase::GetFont() const
{
    if (hasFont_)
        return font_;
    return grid_ ? grid_->font() : QFont();
}

void CGridCellBase::TakeOver(const CGridCellBase& other)
{
    text_ = other.text_;
    format_ = other.format_;
    state_ = other.state_;
    textClr_ = other.textClr_;
    backClr_ = other.backClr_;
    font_ = other.font_;
    hasFont_ = other.hasFont_;
}

void CGridCellBase::DrawBackground(QPainter& p, const QRect& rect) const
{
    COLORREF back = backClr_;
    if (back == CLR_DEFAULT && grid_) {
        const bool fixedRow = (state_ & GVIS_FIXEDROW) != 0, fixedCol = (state_ & GVIS_FIXEDCOL) != 0;
        back = grid_->GetDefaultCell(fixedRow, fixedCol).backClr;
    }
    QColor colour = back == CLR_DEFAULT ? QColor(Qt::white) : ColorFromRef(back);
    if ((state_ & GVIS_SELECTED) && !IsFixed())
        colour = grid_ ? grid_->palette().color(QPalette::Highlight).lighter(170) : colour;
    p.fillRect(rect, colour);
}

void CGridCellBase::DrawText(QPainter& p, const QRect& textRect) const
{
    COLORREF fore = textClr_;
    if (fore == CLR_DEFAULT && grid_) {
        const bool fixedRow = (state_ & GVIS_FIXEDROW) != 0, fixedCol = (state_ & GVIS_FIXEDCOL) != 0;
        fore = grid_->GetDefaultCell(fixedRow, fixedCol).textClr;
    }
    p.setPen(fore == CLR_DEFAULT ? QColor(Qt::black) : ColorFromRef(fore));
    const QFont font = GetFont();
    p.setFont(font);
    int flags = 0;
    const unsigned h = format_ & 0x3;
    flags |= h == DT_CENTER ? Qt::AlignHCenter : h == DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format_ & DT_VCENTER) ? Qt::AlignVCenter : (format_ & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    if (format_ & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    QString text = QString::fromStdString(text_);
    if ((format_ & DT_END_ELLIPSIS) && !(format_ & DT_WORDBREAK))
        text = QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width());
    p.drawText(textRect, flags, text);
}

void CGridCellBase::Draw(QPainter& p, const QRect& rect, bool eraseBkgnd)
{
    if (eraseBkgnd)
        DrawBackground(p, rect);
    const bool editing = grid_ && grid_->IsEditing() && grid_->editRow_ == row_ && grid_->editCol_ == col_;
    if (!editing)
        DrawText(p, GetTextRect(rect));
    if (IsFocused() && !IsFixed()) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

QRect CGridCellBase::GetTextRect(const QRect& rect) const
{
    return rect.adjusted(GetMargin(), 0, -GetMargin(), 0);
}

QSize CGridCellBase::GetCellExtent() const
{
    const QFontMetrics fm(GetFont());
    return QSize(fm.horizontalAdvance(QString::fromStdString(text_)) + 2 * GetMargin(), fm.height() + 2 * GetMargin());
}

bool CGridCellBase::Edit(int row, int col, const QRect& rect, const QPoint& point, int key)
{
    (void)point;
    if (!grid_)
        return false;
    QString typed;
    if (key > 0x1f && key < 0x01000000)
        typed = QString(QChar(key));
    auto* editor = new CInPlaceEdit(grid_, row, col, text_, key, typed);
    editor->setGeometry(rect);
    grid_->SetEditor(editor, row, col);
    return true;
}

QWidget* CGridCellBase::GetEditWnd() const
{
    return grid_ && grid_->editRow_ == row_ && grid_->editCol_ == col_ ? grid_->GetEditWnd() : nullptr;
}
