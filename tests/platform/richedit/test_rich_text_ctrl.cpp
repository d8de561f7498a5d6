// The control that shows an output: lines never break after a full stop inside a word ("NA.1"),
// tables narrower than the file share the pane around their words, and what is copied or saved
// reads as the file does.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include "platform/richedit/rich_text_ctrl.h"

namespace {

class ShownCtrl : public CRichTextCtrl
{
public:
    using CRichTextCtrl::createMimeDataFromSelection;
};

class RichTextCtrlTest : public ::testing::Test
{
protected:
    // The control showing that RTF, `width` pixels wide.
    void Show(const QByteArray& rtf, int width)
    {
        const QString path = dir_.filePath("Ausgabe.rtf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        file.close();
        ctrl_.resize(width, 400);
        ctrl_.show();
        ASSERT_TRUE(ctrl_.LoadRtfFile(path));
        QApplication::processEvents();
    }
    void Resize(int width)
    {
        ctrl_.resize(width, 400);
        QApplication::processEvents();
    }
    // Every line start after a full stop that stands between two letters or digits.
    std::vector<std::string> BreaksAfterFullStops()
    {
        std::vector<std::string> found;
        QTextDocument* doc = ctrl_.document();
        doc->documentLayout()->documentSize();  // laid out
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QString text = b.text();
            for (int i = 1; b.layout() && i < b.layout()->lineCount(); ++i) {
                const int at = b.layout()->lineAt(i).textStart();
                if (at >= 2 && at < text.size() && text[at - 1] == '.' && text[at - 2].isLetterOrNumber() &&
                    text[at].isLetterOrNumber())
                    found.push_back(text.mid(std::max(0, at - 12), std::min(at, 12)).toStdString() + "|" +
                                    text.mid(at, 8).toStdString());
            }
        }
        return found;
    }
    double TableRight()
    {
        for (QTextFrame* frame : ctrl_.document()->rootFrame()->childFrames())
            if (qobject_cast<QTextTable*>(frame))
                return ctrl_.document()->documentLayout()->frameBoundingRect(frame).right();
        ADD_FAILURE() << "no table";
        return 0;
    }

    QTemporaryDir dir_;
    ShownCtrl ctrl_;
};

constexpr char kHead[] = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";

TEST_F(RichTextCtrlTest, AFullStopInsideAWordNeverEndsALine)
{
    QByteArray rtf = kHead;
    for (int i = 0; i < 30; ++i)
        rtf += "Tab. NA.A.1.1, NA.2 ";
    rtf += "\\par}";
    Show(rtf, 400);
    // Wherever the pane's edge falls, the line breaks at a blank.
    for (int width = 150; width < 400; width += 7) {
        Resize(width);
        for (const std::string& broken : BreaksAfterFullStops())
            ADD_FAILURE() << width << " px: " << broken;
    }
}

// A column whose share of the pane is narrower than its longest word widened the table past the
// pane: the other columns give it room instead, and nothing scrolls sideways.
TEST_F(RichTextCtrlTest, ATableWhoseWordsAreWiderThanTheirShareFitsThePane)
{
    QByteArray rtf = kHead;
    rtf += "\\trowd\\trgaph108\\cellx400\\cellx3400\\cellx6400\\cellx9400\\cellx12400\\cellx15400 ";
    for (int row = 0; row < 3; ++row)
        rtf += "\\intbl Kombinationsbeiwerte\\cell\\intbl ein\\cell\\intbl zwei\\cell\\intbl drei\\cell"
               "\\intbl vier\\cell\\intbl DIN EN 1990/NA Tab. NA.A.1.1\\cell\\row ";
    rtf += "\\pard Ende\\par}";
    Show(rtf, 520);
    const double pane = ctrl_.viewport()->width();
    EXPECT_LE(TableRight(), pane + 1) << "pane " << pane;
    EXPECT_TRUE(BreaksAfterFullStops().empty());
    for (QTextBlock b = ctrl_.document()->begin(); b.isValid(); b = b.next())
        if (b.text() == "Kombinationsbeiwerte") {
            EXPECT_EQ(b.layout()->lineCount(), 1) << "the word is broken";
        }
    // Zoomed, it fits again.
    ctrl_.SetZoom(1.2);
    QApplication::processEvents();
    EXPECT_LE(TableRight(), ctrl_.viewport()->width() + 1) << "zoomed";
    ctrl_.SetZoom(1.0);
    // Wide again: the file's widths.
    Resize(1400);
    EXPECT_LT(TableRight(), 1300);
    const QTextTableFormat format =
        qobject_cast<QTextTable*>(ctrl_.document()->rootFrame()->childFrames()[0])->format();
    EXPECT_EQ(format.columnWidthConstraints()[0].type(), QTextLength::FixedLength);
}

TEST_F(RichTextCtrlTest, WhatIsCopiedOrSavedReadsAsTheFile)
{
    Show(QByteArray(kHead) + "Tab. NA.A.1.1\\par}", 400);
    ctrl_.selectAll();
    const std::unique_ptr<QMimeData> copied(ctrl_.createMimeDataFromSelection());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text().trimmed(), "Tab. NA.A.1.1");
    EXPECT_FALSE(copied->html().contains(QChar(0x2060)));
    const QString saved = dir_.filePath("Kopie.rtf");
    ASSERT_EQ(ctrl_.SaveRtfFile(saved), 0);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("NA.A.1.1")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("8288")) << bytes.toStdString();
}

// A note shown after an output stands in the control's own type, not in the output's title's.
TEST_F(RichTextCtrlTest, ANoteAfterAnOutputIsInThePlainType)
{
    Show(QByteArray(kHead) + "{\\b\\fs48 Wohnhaus}\\par Text\\par}", 400);
    ASSERT_TRUE(ctrl_.document()->begin().begin().fragment().charFormat().font().bold());
    ctrl_.SetText("Keine Ausgabedatei vorhanden.");
    const QTextCharFormat note = ctrl_.document()->begin().begin().fragment().charFormat();
    EXPECT_FALSE(note.font().bold());
    EXPECT_NEAR(note.font().pointSizeF(), ctrl_.font().pointSizeF(), 0.01);
}

// A file shown again unchanged is not read again: the place scrolled to stays. Written anew, it is
// read anew. What cannot be shown says why: a folder, a file too large to lay out (not read at
// all), a file that is no RTF (in the words the caller gives).
TEST_F(RichTextCtrlTest, AFileIsReadOncePerChangeAndWhatCannotBeShownSaysWhy)
{
    const std::string path = dir_.filePath("Ausgabe.rtf").toStdString();
    const auto write = [&](const QByteArray& bytes) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    QByteArray lines;
    for (int i = 0; i < 200; ++i)
        lines += "Zeile " + QByteArray::number(i) + "\\par ";
    write(QByteArray(kHead) + lines + "}");
    ctrl_.resize(300, 200);
    ctrl_.show();
    ASSERT_TRUE(ctrl_.ShowRtfFile(path));
    QApplication::processEvents();
    ctrl_.verticalScrollBar()->setValue(ctrl_.verticalScrollBar()->maximum());
    const int scrolled = ctrl_.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    EXPECT_TRUE(ctrl_.ShowRtfFile(path));
    EXPECT_EQ(ctrl_.verticalScrollBar()->value(), scrolled) << "read again";
    write(QByteArray(kHead) + "Neu geschrieben\\par }");
    EXPECT_TRUE(ctrl_.ShowRtfFile(path));
    EXPECT_TRUE(ctrl_.toPlainText().startsWith("Neu geschrieben")) << ctrl_.toPlainText().toStdString();

    const std::string large = dir_.filePath("Gross.rtf").toStdString();
    {
        QFile file(QString::fromStdString(large));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kHead);
        ASSERT_TRUE(file.resize(static_cast<qint64>(CRichTextCtrl::kMaxShownFile) + 1));  // sparse
    }
    const struct
    {
        std::string path;
        QString noRtf;
        QString said;
    } cases[] = {
        {dir_.path().toStdString(), {}, "Die Datei '" + QFileInfo(dir_.path()).fileName() + "' kann nicht gelesen werden."},
        {large, {}, "Die Datei 'Gross.rtf' ist zu groß für die Anzeige hier (32 MB)."},
        {path, {}, "Die Datei 'Ausgabe.rtf' ist kein RTF-Dokument."},
        {path, "Die Ausgabedatei ist kein RTF-Dokument.", "Die Ausgabedatei ist kein RTF-Dokument."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == path)
            write("Kein RTF");
        EXPECT_FALSE(ctrl_.ShowRtfFile(c.path, c.noRtf));
        EXPECT_EQ(ctrl_.toPlainText(), c.said);
    }
}

}  // namespace
