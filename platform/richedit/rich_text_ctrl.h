#pragma once
// CRichTextCtrl: the control that shows an RTF document (a position's output) read by our RTF
// reader. Read-only; the text can be selected and copied, and the keyboard scrolls it.
#include <string>

#include <QString>
#include <QTextBrowser>

#include "base/atomic_file.h"
#include "platform/richedit/rtf_reader.h"

class CRichTextCtrl : public QTextBrowser
{
public:
    explicit CRichTextCtrl(QWidget* parent = nullptr);
    ~CRichTextCtrl() override;

    // Replaces the content by plain text (an empty text empties the control).
    void SetText(const QString& text);
    // Shows the RTF file; false when it cannot be read or is no RTF, and the control then says so.
    bool LoadRtfFile(const QString& path);
    // The same, read once for each change of the file: while the file at `path` is the one shown
    // (the same file, size and times), showing it again keeps what is shown, the place scrolled to
    // included; where another control shows the file unchanged, its text is copied from there
    // instead of read again (the pane and the preview show one output). A file larger than
    // kMaxShownFile is not read, and the control says so; `noRtf` is said for a file that is no RTF
    // (by default, that the file is none).
    bool ShowRtfFile(const std::string& path, const QString& noRtf = QString());
    // Larger outputs are left to the output view: laying them out would hold the window for long.
    static constexpr size_t kMaxShownFile = size_t(32) << 20;
    // Shows the RTF document; false when it is no RTF (the control then holds what was read of it).
    bool ShowRtf(const QByteArray& rtf);
    // Writes the shown document as RTF (our writer's form: pictures as PNG) through the atomic
    // write; 0 or the errno of the step that failed, the file then as it was.
    int SaveRtfFile(const QString& path) const;
    // The control's about box.
    void AboutBox();
    // What the last LoadRtfFile or ShowRtfFile read.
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
    // Whether the control shows the file at `path` as read, the file `identity` then.
    bool ShowsAsRead(const std::string& path, const FileIdentity& identity) const;
    // The text of `shown`, which shows the file as read, as this control would show it read.
    void ShowCopyOf(const CRichTextCtrl& shown);
    // A document just put in: at this control's zoom (`zoom` the one it has), fitted, from its top.
    void ShowNewDocument(double zoom);
    void ApplyZoom();
    // `wider`: the text area grew since the last fit (text made smaller gets its size back first).
    void FitTablesToWidth(bool wider);

    double zoom_ = 1.0;
    int fittedWidth_ = -1;  // the text area's width the tables were fitted to last
    bool fitting_ = false;
    richedit::RtfReadResult lastRead_;
    // The file shown by ShowRtfFile, as it was when read; none once anything else is shown.
    std::string shownFile_;
    FileIdentity shownIdentity_;
    int shownCharacters_ = 0;
};
