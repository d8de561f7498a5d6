#pragma once
// CRichTextCtrl: the control that shows an RTF document (a position's output) read by our RTF
// reader. Read-only; the text can be selected and copied, and the keyboard scrolls it.
#include <QString>
#include <QTextBrowser>

#include "platform/richedit/rtf_reader.h"

class CRichTextCtrl : public QTextBrowser
{
public:
    explicit CRichTextCtrl(QWidget* parent = nullptr);

    // Replaces the content by plain text (an empty text empties the control).
    void SetText(const QString& text);
    // Shows the RTF file; false when it cannot be read or is no RTF, and the control then says so.
    bool LoadRtfFile(const QString& path);
    // What the last LoadRtfFile read.
    const richedit::RtfReadResult& LastRead() const { return lastRead_; }

private:
    richedit::RtfReadResult lastRead_;
};
