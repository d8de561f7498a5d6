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
    auto* doc = new QTextDocument(this);
    const bool ok = richedit::ReadRtfFile(path, doc, &lastRead_);
    if (!ok) {
        delete doc;
        setPlainText(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(QFileInfo(path).fileName()));
        return false;
    }
    QTextDocument* old = document();
    setDocument(doc);
    if (old && old->parent() == this)
        old->deleteLater();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    return true;
}
