#include "platform/richedit/rich_text_ctrl.h"

#include <cerrno>

#include <QFileInfo>
#include <QScrollBar>
#include <QTextDocument>

#include "base/atomic_file.h"
#include "platform/os/os_message.h"
#include "platform/richedit/rtf_writer.h"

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

int CRichTextCtrl::SaveRtfFile(const QString& path) const
{
    if (path.isEmpty())
        return ENOENT;
    const QByteArray rtf = richedit::WriteRtf(*document());
    return SaveFileAtomically(path.toStdString(), std::string_view(rtf.constData(), static_cast<size_t>(rtf.size())));
}

void CRichTextCtrl::AboutBox()
{
    QorMessageBox("RTF-Anzeige der Ausgabe\n\nZeigt Text, Tabellen und Bilder eines RTF-Dokuments, nur zum Lesen.",
                  "Info", MB_OK | MB_ICONINFORMATION);
}
