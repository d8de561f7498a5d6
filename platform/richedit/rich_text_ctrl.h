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
    // Shows the RTF document; false when it is no RTF (the control then holds what was read of it).
    bool ShowRtf(const QByteArray& rtf);
    // Writes the shown document as RTF (our writer's form: pictures as PNG) through the atomic
    // write; 0 or the errno of the step that failed, the file then as it was.
    int SaveRtfFile(const QString& path) const;
    // The control's about box.
    void AboutBox();
    // What the last LoadRtfFile read.
    const richedit::RtfReadResult& LastRead() const { return lastRead_; }
    // The text's size against the file's: Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel change it.
    void SetZoom(double factor);
    double Zoom() const { return zoom_; }
    // Tables wider than the control share its width in the file's proportions (their text wraps
    // between words), each column at least as wide as its widest word, with less padding and, down
    // to four fifths, smaller text where the words alone are wider; the others keep the file's
    // widths. Done on every load, zoom and resize.
    void FitTables();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void ApplyZoom();
    // `wider`: the text area grew since the last fit (text made smaller gets its size back first).
    void FitTablesToWidth(bool wider);

    double zoom_ = 1.0;
    int fittedWidth_ = -1;  // the text area's width the tables were fitted to last
    bool fitting_ = false;
    richedit::RtfReadResult lastRead_;
};
