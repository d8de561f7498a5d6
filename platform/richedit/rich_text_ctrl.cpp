#include "platform/richedit/rich_text_ctrl.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTextDocument>

CRichTextCtrl::CRichTextCtrl(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QTextEdit::WidgetWidth);
}

void CRichTextCtrl::SetText(const QString& text)
{
    lastRead_ = {};
    setPlainText(text);
}

bool CRichTextCtrl::LoadRtfFile(const QString& path)
{
    if (!richedit::ReadRtfFile(path, document(), &lastRead_)) {
        setPlainText(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(QFileInfo(path).fileName()));
        return false;
    }
    // The view opens at the top of the document, whatever was shown before.
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    return true;
}
