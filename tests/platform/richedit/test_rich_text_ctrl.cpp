// The control that shows an output: lines never break after a full stop inside a word ("NA.1"),
// tables narrower than the file share the pane around their words, and what is copied or saved
// reads as the file does.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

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

// One output shown by two controls (the pane and the preview) is read once: the second takes a copy
// of what the first shows (the same pictures, not pictures made anew), whatever the first's width
// and zoom, and shows and saves it as a control that read the file itself. The file written anew
// is read anew, the first control showing the earlier one still.
TEST_F(RichTextCtrlTest, AFileShownByAnotherControlIsCopiedUntilItChanges)
{
    // A word processor's page (a head and foot, lists, tables), a picture, and a table that has to
    // share a narrow pane around its words.
    QFile page(QString(std::getenv("QOR_SOURCE_DIR")) + "/tests/fixtures/formula_editor/libreoffice_engineer.rtf");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    QByteArray rtf = page.readAll();
    QByteArray wide = "\\pard {\\pict\\pngblip\\picw4\\pich2 89504e470d0a1a0a0000000d4948445200000004000000020802000000"
                      "f0caea340000001049444154789c63f8cfc000470cc81c006faa07f980dc00280000000049454e44ae426082}"
                      " Tab. NA.A.1.1\\par ";
    for (int row = 0; row < 3; ++row)
        wide += "\\trowd\\cellx1400\\cellx2800\\cellx4200\\cellx5600\\cellx7000\\intbl Kombinationsbeiwerte\\cell"
                "\\intbl ver\\u228?nderlich\\cell\\intbl Last\\u252?berlagerung\\cell\\intbl kurz\\cell\\intbl 0,60\\cell\\row ";
    rtf.insert(rtf.lastIndexOf('}'), wide + "\\pard Ende\\par ");
    const std::string path = dir_.filePath("Ausgabe.rtf").toStdString();
    const auto write = [&](const QByteArray& bytes) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write(rtf);
    // The first: narrow and zoomed (its tables' text made smaller to fit).
    CRichTextCtrl pane;
    pane.resize(260, 300);
    pane.show();
    pane.SetZoom(1.5);
    ASSERT_TRUE(pane.ShowRtfFile(path));
    const auto pixmaps = [](const CRichTextCtrl& ctrl) {
        std::vector<qint64> keys;
        for (QTextBlock b = ctrl.document()->begin(); b.isValid(); b = b.next())
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    keys.push_back(ctrl.document()
                                       ->resource(QTextDocument::ImageResource,
                                                  QUrl(it.fragment().charFormat().toImageFormat().name()))
                                       .value<QPixmap>()
                                       .cacheKey());
        return keys;
    };
    ASSERT_FALSE(pixmaps(pane).empty());
    const auto saved = [&](const CRichTextCtrl& ctrl, const QString& name) {
        EXPECT_EQ(ctrl.SaveRtfFile(dir_.filePath(name)), 0);
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const struct
    {
        int width;
        double zoom;
    } cases[] = {{500, 1.0}, {300, 1.2}, {260, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CRichTextCtrl read, copy;
        for (CRichTextCtrl* ctrl : {&read, &copy}) {
            ctrl->resize(c.width, 300);
            ctrl->show();
            ctrl->SetZoom(c.zoom);
        }
        ASSERT_TRUE(read.LoadRtfFile(QString::fromStdString(path)));
        ASSERT_TRUE(copy.ShowRtfFile(path));
        QApplication::processEvents();
        EXPECT_EQ(pixmaps(copy), pixmaps(pane)) << "read again";
        EXPECT_NE(pixmaps(read), pixmaps(pane));
        // The same but for the names of the pictures, which each reading gives anew.
        const auto shown = [](const CRichTextCtrl& ctrl) {
            return ctrl.document()->toHtml().replace(QRegularExpression("rtfpict:\\d+:"), "rtfpict:").toStdString();
        };
        EXPECT_EQ(shown(copy), shown(read));
        EXPECT_EQ(copy.document()->documentLayout()->documentSize(), read.document()->documentLayout()->documentSize());
        const QByteArray bytes = saved(read, "Gelesen.rtf");
        EXPECT_TRUE(bytes.contains("Kopfzeile der Statik"));
        EXPECT_EQ(saved(copy, "Kopie.rtf"), bytes);
        EXPECT_EQ(copy.LastRead().tables, read.LastRead().tables);
        EXPECT_EQ(copy.LastRead().pictures, read.LastRead().pictures);
        EXPECT_EQ(copy.LastRead().paragraphs, read.LastRead().paragraphs);
    }

    write(QByteArray(kHead) + "Neu geschrieben\\par }");
    CRichTextCtrl preview;
    EXPECT_TRUE(preview.ShowRtfFile(path));
    EXPECT_TRUE(preview.toPlainText().startsWith("Neu geschrieben")) << preview.toPlainText().toStdString();
    EXPECT_FALSE(pane.toPlainText().startsWith("Neu geschrieben"));
    EXPECT_TRUE(pane.ShowRtfFile(path));
    EXPECT_TRUE(pane.toPlainText().startsWith("Neu geschrieben")) << pane.toPlainText().toStdString();
}

}  // namespace
