#include "ui_framework/rich_text_cell.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/gridkit/grid_ctrl.h"
#include "ui_framework/rich_markup.h"

void FillRichDocument(QTextDocument* doc, const std::string& markup, const QFont& base, COLORREF text, COLORREF back,
                      unsigned format)
{
    doc->clear();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(base);
    const RichAlign align = format & DT_RIGHT ? RichAlign::Right : format & DT_CENTER ? RichAlign::Centre : RichAlign::Left;
    const RichDocument rich = ParseRichRtf(BuildRichRtfDocument(markup, base.family().toStdString(), text, back, align));
    QTextCursor cursor(doc);
    QTextBlockFormat block;
    block.setAlignment(rich.align == RichAlign::Right    ? Qt::AlignRight
                       : rich.align == RichAlign::Centre ? Qt::AlignHCenter
                                                         : Qt::AlignLeft);
    cursor.setBlockFormat(block);
    for (const RichRun& run : rich.runs) {
        QTextCharFormat f;
        QFont font = base;
        // Symbol text was turned into Unicode letters by the reader and is shown in the cell's font.
        const RichFont* face = rich.Font(run.font);
        if (face && face->charset != 2 && !face->face.empty())
            font.setFamily(QString::fromStdString(face->face));
        font.setPointSizeF(run.halfPoints / 2.0);
        font.setBold(run.bold);
        font.setItalic(run.italic);
        font.setUnderline(run.underline);
        f.setFont(font);
        const bool listed = run.colour > 0 && run.colour < static_cast<int>(rich.colours.size());
        f.setForeground(ColorFromRef(listed ? rich.colours[static_cast<size_t>(run.colour)] : text));
        f.setVerticalAlignment(run.script > 0   ? QTextCharFormat::AlignSuperScript
                               : run.script < 0 ? QTextCharFormat::AlignSubScript
                                                : QTextCharFormat::AlignNormal);
        const QString s = QString::fromUcs4(run.text.data(), static_cast<qsizetype>(run.text.size()));
        const QStringList lines = s.split(QChar('\n'));
        for (int k = 0; k < lines.size(); ++k) {
            if (k > 0)
                cursor.insertBlock(block);
            cursor.insertText(lines[k], f);
        }
    }
}

void CQORGridCellRich::BuildDocument(QTextDocument* doc) const
{
    COLORREF text = GetTextClr(), back = GetBackClr();
    if (GetGrid()) {
        const bool fixedRow = (GetState() & GVIS_FIXEDROW) != 0, fixedCol = (GetState() & GVIS_FIXEDCOL) != 0;
        const CGridDefaultCell& def = GetGrid()->GetDefaultCell(fixedRow, fixedCol);
        if (text == CLR_DEFAULT)
            text = def.textClr;
    }
    if (back == CLR_DEFAULT)
        back = 0xFFFFFF;
    FillRichDocument(doc, GetText(), GetFont(), text == CLR_DEFAULT ? 0 : text, back, GetFormat());
}

void CQORGridCellRich::Draw(QPainter& p, const QRect& rect, bool eraseBkgnd)
{
    if (eraseBkgnd)
        DrawBackground(p, rect);
    QTextDocument doc;
    BuildDocument(&doc);
    const QRect area = rect.adjusted(2, 2, -1, -1);
    doc.setTextWidth(area.width());
    int top = area.top();
    const int height = static_cast<int>(doc.size().height());
    if ((GetFormat() & DT_VCENTER) && height < area.height())
        top += (area.height() - height) / 2;
    p.save();
    p.setClipRect(area);
    p.translate(area.left(), top);
    doc.drawContents(&p);
    p.restore();
    if (IsFocused() && !IsFixed()) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}
