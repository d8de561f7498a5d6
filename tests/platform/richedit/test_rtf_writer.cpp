// The RTF writer: what it writes reads back with the same text, formats, tables and pictures, and
// in the form the formula scanner reads (coloured runs ended by the next \cf, lines by "\par" CR LF,
// table rows by "\row", Greek letters and signs as the characters they are).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextDocument>
#include <QTextTable>

#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_writer.h"
#include "rtf_walk.h"
#include "support/word_page.h"

namespace {

const QColor kFormula(7, 13, 255);

// A document with every kind of content the editor keeps.
void BuildSample(QTextDocument& doc)
{
    QImage image(30, 12, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("bild")), QVariant(image));

    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italicRed = plain;
    italicRed.setFontItalic(true);
    italicRed.setFontUnderline(true);
    italicRed.setForeground(QColor(200, 0, 0));
    QTextCharFormat big = plain;
    big.setFontFamilies({QStringLiteral("Times New Roman")});
    big.setFontPointSize(14);
    big.setFontStrikeOut(true);
    QTextCharFormat sub = plain;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    QTextCharFormat super = plain;
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat formula = plain;
    formula.setForeground(kFormula);

    c.insertText(QStringLiteral("Überschrift {mit} \\Klammern\t€ 5"), bold);
    c.insertText(QStringLiteral(" kursiv"), italicRed);
    c.insertText(QStringLiteral(" groß"), big);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(20);
    centred.setTopMargin(4);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("A"), plain);
    c.insertText(QStringLiteral("s,x"), sub);
    c.insertText(QStringLiteral("2"), super);
    c.insertText(QString(QChar::LineSeparator) + QStringLiteral("zweite Zeile"), plain);
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("a = 2,50 [kN/m²] ") + QChar(0x03C0) + QChar(0x00D7) + QChar(0x2264) + QChar(0x03B1),
                 formula);
    c.insertText(QStringLiteral(" Text danach"), plain);
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(breakBefore);
    c.insertText(QStringLiteral("Neue Seite "), plain);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("bild"));
    picture.setWidth(60);
    picture.setHeight(24);
    c.insertImage(picture);
    c.insertBlock(QTextBlockFormat());

    QTextTableFormat tf;
    tf.setCellPadding(2);
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 60),
                                  QTextLength(QTextLength::FixedLength, 40)});
    QTextTable* table = c.insertTable(2, 3, tf);
    const QStringList texts = {QStringLiteral("b"), QStringLiteral("= 3,0"), QStringLiteral("[m]"), QStringLiteral("Zeile 2"),
                               QString(), QStringLiteral("Ende")};
    for (int i = 0; i < 6; ++i) {
        QTextTableCell cell = table->cellAt(i / 3, i % 3);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        cf.setTopBorder(1);
        cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cell.setFormat(cf);
        QTextCursor in = cell.firstCursorPosition();
        in.insertText(texts[i], i < 3 ? formula : plain);
    }
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("Schluss"), plain);
}

struct CharRun
{
    QChar ch;
    bool bold, italic, underline, strike;
    double points;
    QRgb color;
    int vAlign;
    bool operator==(const CharRun&) const = default;
};

// Every character with the formats the writer keeps.
std::vector<CharRun> Chars(const QTextDocument& doc)
{
    std::vector<CharRun> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                continue;
            for (const QChar ch : it.fragment().text())
                out.push_back({ch, f.fontWeight() >= QFont::DemiBold, f.fontItalic(), f.fontUnderline(), f.fontStrikeOut(),
                               f.fontPointSize() > 0 ? f.fontPointSize() : 10.0,
                               f.foreground().style() == Qt::NoBrush ? QRgb(0) : f.foreground().color().rgb(),
                               int(f.verticalAlignment())});
        }
    return out;
}

TEST(RtfWriter, RoundTripKeepsTextFormatsTablesAndPictures)
{
    QTextDocument doc;
    BuildSample(doc);
    const QByteArray rtf = richedit::WriteRtf(doc);
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u) << "the output is ASCII";

    QTextDocument back;
    const richedit::RtfReadResult read = richedit::ReadRtf(rtf, &back);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.tables, 1);
    EXPECT_EQ(read.pictures, 1);
    EXPECT_EQ(read.placeholders, 0);
    EXPECT_EQ(back.toPlainText().toStdString(), doc.toPlainText().toStdString());
    EXPECT_TRUE(Chars(back) == Chars(doc));

    const ReadContent ours = Walk(doc), theirs = Walk(back);
    EXPECT_EQ(theirs.paragraphs, ours.paragraphs);
    EXPECT_EQ(theirs.tables, ours.tables);
    EXPECT_EQ(theirs.images, 1);

    // Table widths, padding and borders, paragraph formats and the picture's size come back.
    for (QTextFrame::iterator it = back.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            const auto widths = table->format().columnWidthConstraints();
            ASSERT_EQ(widths.size(), 3);
            EXPECT_DOUBLE_EQ(widths[0].rawValue(), 100);
            EXPECT_DOUBLE_EQ(widths[2].rawValue(), 40);
            EXPECT_DOUBLE_EQ(table->format().cellPadding(), 2);
            EXPECT_GT(table->cellAt(1, 2).format().toTableCellFormat().topBorder(), 0);
        }
    const QTextBlock second = back.begin().next();
    EXPECT_EQ(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(second.blockFormat().leftMargin(), 20);
    EXPECT_DOUBLE_EQ(second.blockFormat().topMargin(), 4);
    const QTextBlock page = back.findBlock(back.toPlainText().indexOf(QStringLiteral("Neue Seite")));
    EXPECT_TRUE(page.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    for (auto it = page.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) {
            const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
            EXPECT_DOUBLE_EQ(f.width(), 60);
            EXPECT_DOUBLE_EQ(f.height(), 24);
            const QImage image = back.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            EXPECT_EQ(image.size(), QSize(30, 12));
            EXPECT_EQ(image.pixel(3, 3), QColor(Qt::darkGreen).rgb());
        }

    // Writing what was read gives the same RTF again.
    EXPECT_EQ(richedit::WriteRtf(back).toStdString(), rtf.toStdString());
}

TEST(RtfWriter, WritesTheFormulaDialect)
{
    QTextDocument doc;
    BuildSample(doc);
    const std::string rtf = richedit::WriteRtf(doc).toStdString();

    // The formula colour's number in the colour table (entry 0 is the automatic colour).
    const size_t table = rtf.find("{\\colortbl;");
    ASSERT_NE(table, std::string::npos);
    const std::string colors = rtf.substr(table, rtf.find('}', table) - table);
    const size_t at = colors.find("\\red7\\green13\\blue255;");
    ASSERT_NE(at, std::string::npos);
    const int number = static_cast<int>(std::count(colors.begin(), colors.begin() + static_cast<long>(at), ';'));
    const std::string cf = "\\cf" + std::to_string(number) + " ";

    // The formula line: from its \cf up to the "\par" CR LF that ends it; the next run names its colour.
    const size_t start = rtf.find(cf);
    ASSERT_NE(start, std::string::npos);
    const size_t end = rtf.find("\\par\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = rtf.substr(start, end - start);
    EXPECT_NE(line.find("a = 2,50 [kN/m\\u178\\'b2] "), std::string::npos) << line;
    EXPECT_NE(line.find("\\cf0 "), std::string::npos) << "the plain text after the formula ends its run";
    // Greek letters and signs as the characters they are, in the run's own font: never as bytes of
    // the font "Symbol", which some systems draw as nothing.
    EXPECT_NE(line.find("] \\u960?\\u215\\'d7\\u8804?\\u945?"), std::string::npos) << line;
    EXPECT_EQ(line.find("\\f1"), std::string::npos) << line;
    EXPECT_EQ(line.find("\\cf", 1), line.find("\\cf0 ")) << "a formula line is one coloured run";

    // A table row is one line: its cells end with "\cell " and the row with "\row".
    const size_t row = rtf.find("\\trowd");
    ASSERT_NE(row, std::string::npos);
    const size_t rowEnd = rtf.find("\\row\r\n", row);
    ASSERT_NE(rowEnd, std::string::npos);
    const std::string first = rtf.substr(row, rowEnd - row);
    EXPECT_EQ(first.find("\\par "), std::string::npos);
    EXPECT_EQ(first.find("\\par\r"), std::string::npos);
    EXPECT_NE(first.find("\\pard\\intbl " + cf + "b\\cell "), std::string::npos) << first;
    EXPECT_NE(first.find("\\cellx1470"), std::string::npos) << first; // 2 px padding left of 100 px
}

TEST(RtfWriter, EmptyDocumentAndSpannedCells)
{
    QTextDocument empty;
    QTextDocument back;
    EXPECT_TRUE(richedit::ReadRtf(richedit::WriteRtf(empty), &back).ok);
    EXPECT_TRUE(back.isEmpty());

    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable* table = c.insertTable(2, 3);
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(0, 2, 2, 1);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("breit"));
    table->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("hoch"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("x"));
    ASSERT_TRUE(richedit::ReadRtf(richedit::WriteRtf(doc), &back).ok);
    const ReadContent content = Walk(back);
    ASSERT_EQ(content.tables.size(), 1);
    ASSERT_EQ(content.tables[0].size(), 2);
    EXPECT_EQ(content.tables[0][0], QStringList({QStringLiteral("breit"), QStringLiteral("hoch")}));
    EXPECT_EQ(content.tables[0][1], QStringList({QString(), QStringLiteral("x"), QString()}));
}

TEST(RtfWriter, KeepsEmbeddedObjectsShownAsTheirPicture)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray object = "{\\object\\objemb{\\*\\objclass Equation.3}\\objw100\\objh50{\\*\\objdata 01050000020000000b}"
                              "{\\result{\\pict\\pngblip\\picw4\\pich3 " + png.toHex() + "}}}";
    QTextDocument doc;
    ASSERT_EQ(richedit::ReadRtf("{\\rtf1\\ansi vor " + object + " nach\\par}", &doc).pictures, 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("vor ") + QChar::ObjectReplacementCharacter + QStringLiteral(" nach\n"));
    const QByteArray written = richedit::WriteRtf(doc);
    EXPECT_TRUE(written.contains(object)) << written.constData();
    QTextDocument back;
    ASSERT_EQ(richedit::ReadRtf(written, &back).pictures, 1);
    EXPECT_EQ(richedit::WriteRtf(back), written);
}

} // namespace

// Headings, bullets, numbering and line spacing come back as the same formats; what a word
// processor writes for them (its own style names, a label in brackets) is read as well.
TEST(RtfWriter, ParagraphFormatsRoundTrip)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat heading;
    heading.setHeadingLevel(2);
    c.setBlockFormat(heading);
    c.insertText(QStringLiteral("Titel"));
    c.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(0);
    c.createList(bullets);
    c.insertText(QStringLiteral("eins"));
    c.insertBlock();
    c.insertText(QStringLiteral("zwei"));
    c.insertBlock(QTextBlockFormat());
    QTextListFormat roman;
    roman.setStyle(QTextListFormat::ListUpperRoman);
    roman.setIndent(0);
    roman.setNumberSuffix(QStringLiteral(")"));
    c.createList(roman);
    c.insertText(QStringLiteral("erstens"));
    c.insertBlock();
    c.insertText(QStringLiteral("zweitens"));
    QTextBlockFormat wide;
    wide.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    c.insertBlock(wide);
    c.insertText(QStringLiteral("doppelt"));
    QTextBlockFormat exact;
    exact.setLineHeight(20, QTextBlockFormat::FixedHeight);
    c.insertBlock(exact);
    c.insertText(QStringLiteral("genau"));

    const QByteArray rtf = richedit::WriteRtf(doc);
    EXPECT_NE(rtf.indexOf("{\\stylesheet{ Normal;}{\\s2 heading 2;}}"), -1) << rtf.toStdString();
    EXPECT_NE(rtf.indexOf("\\pard{\\pntext II)\\tab}{\\*\\pn\\pnlvlbody"), -1) << rtf.toStdString();
    QTextDocument back;
    ASSERT_TRUE(richedit::ReadRtf(rtf, &back).ok);
    EXPECT_EQ(back.toPlainText(), doc.toPlainText()) << "list labels are no text";
    for (QTextBlock a = doc.begin(), b = back.begin(); a.isValid() && b.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE(a.text().toStdString());
        EXPECT_EQ(b.blockFormat().headingLevel(), a.blockFormat().headingLevel());
        EXPECT_EQ(b.blockFormat().lineHeightType(), a.blockFormat().lineHeightType());
        EXPECT_DOUBLE_EQ(b.blockFormat().lineHeight(), a.blockFormat().lineHeight());
        ASSERT_EQ(!b.textList(), !a.textList());
        if (a.textList()) {
            EXPECT_EQ(b.textList()->format().style(), a.textList()->format().style());
            EXPECT_EQ(b.textList()->itemText(b), a.textList()->itemText(a));
            EXPECT_EQ(b.textList()->count(), 2);
        }
    }
    EXPECT_EQ(richedit::WriteRtf(back).toStdString(), rtf.toStdString());

    // A word processor's style names and a list in brackets.
    const QByteArray theirs = "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s7\\sbasedon0\\b Heading 3;}{\\*\\cs8 heading 1;}}"
                              "\\pard\\s7 H\\par\\pard\\s8 N\\par"
                              "\\pard{\\pntext (a)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxtb (}{\\pntxta )}}x}";
    ASSERT_TRUE(richedit::ReadRtf(theirs, &back).ok);
    EXPECT_EQ(back.toPlainText().toStdString(), "H\nN\nx");
    EXPECT_EQ(back.begin().blockFormat().headingLevel(), 3);
    EXPECT_EQ(back.begin().next().blockFormat().headingLevel(), 0) << "a character style is no heading";
    const QTextBlock x = back.lastBlock();
    ASSERT_TRUE(x.textList());
    EXPECT_EQ(x.textList()->format().style(), QTextListFormat::ListLowerAlpha);
    EXPECT_EQ(x.textList()->itemText(x).toStdString(), "a)");
}

// Written by the writer, not as the source it was read from.
QByteArray WrittenAnew(QTextDocument& doc)
{
    doc.setProperty(richedit::kSourceRtfProperty, QVariant());
    return richedit::WriteRtf(doc);
}

// A list keeps its levels and its start number: a second level inside the first ends where the first
// goes on, and the first counts on across it; the labels written count from the start.
TEST(RtfWriter, ListLevelsAndStartNumbersRoundTrip)
{
    const QByteArray theirs = "{\\rtf1\\ansi"
                              "\\pard{\\pntext 3.\\tab}{\\*\\pn\\pnlvlbody\\pnstart3\\pndec{\\pntxta .}}drei\\par"
                              "\\pard\\ilvl1{\\pntext a)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta )}}unten a\\par"
                              "\\pard\\ilvl1{\\pntext b)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta )}}unten b\\par"
                              "\\pard{\\pntext 4.\\tab}{\\*\\pn\\pnlvlbody\\pnstart3\\pndec{\\pntxta .}}vier\\par"
                              "\\pard{\\pntext\\'95\\tab}{\\*\\pn\\pnlvl2\\pnlvlblt}Punkt}";
    QTextDocument doc;
    ASSERT_TRUE(richedit::ReadRtf(theirs, &doc).ok);
    ASSERT_EQ(doc.toPlainText().toStdString(), "drei\nunten a\nunten b\nvier\nPunkt");
    const QTextBlock drei = doc.begin(), a = drei.next(), b = a.next(), vier = b.next(), punkt = vier.next();
    ASSERT_TRUE(drei.textList() && a.textList() && vier.textList() && punkt.textList());
    EXPECT_EQ(vier.textList(), drei.textList()) << "the first level goes on across the second";
    EXPECT_EQ(drei.textList()->count(), 2);
    EXPECT_EQ(drei.textList()->format().intProperty(richedit::kListStartProperty), 3);
    EXPECT_EQ(a.textList(), b.textList());
    EXPECT_EQ(a.textList()->format().indent(), 1);
    EXPECT_EQ(b.textList()->itemText(b).toStdString(), "b)");
    EXPECT_EQ(punkt.textList()->format().indent(), 1);

    const QByteArray rtf = WrittenAnew(doc);
    for (const char* part : {"{\\pntext 3.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart3\\pndec",
                             "{\\pntext 4.\\tab}", "\\pard\\ilvl1{\\pntext b)\\tab}", "\\ilvl1{\\pntext\\'95"})
        EXPECT_NE(rtf.indexOf(part), -1) << part << "\n" << rtf.toStdString();
    QTextDocument back;
    ASSERT_TRUE(richedit::ReadRtf(rtf, &back).ok);
    EXPECT_EQ(richedit::WriteRtf(back).toStdString(), rtf.toStdString());
}

// A table in a table cell stays a table: written as a word processor writes nested tables, read back
// into the cell between the cell's own paragraphs, and written again the same.
TEST(RtfWriter, ATableInACellStaysATable)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("davor"));
    c.insertBlock();
    QTextTable* outer = c.insertTable(1, 2);
    QTextCursor cell = outer->cellAt(0, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("vor"));
    cell.insertBlock();
    QTextTable* inner = cell.insertTable(2, 2);
    inner->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a1"));
    inner->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("b1"));
    inner->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("b2"));
    outer->cellAt(0, 0).lastCursorPosition().insertText(QStringLiteral("nach"));
    outer->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("rechts"));

    const QByteArray rtf = richedit::WriteRtf(doc);
    for (const char* part : {"\\intbl\\itap2", "a1\\nestcell", "{\\*\\nesttableprops\\trowd", "\\nestrow}{\\nonesttables\\par}",
                             "rechts\\cell", "\\row"})
        EXPECT_NE(rtf.indexOf(part), -1) << part << "\n" << rtf.toStdString();
    QTextDocument back;
    ASSERT_TRUE(richedit::ReadRtf(rtf, &back).ok);
    QTextTable* outerBack = nullptr;
    for (auto it = back.rootFrame()->begin(); !it.atEnd() && !outerBack; ++it)
        outerBack = qobject_cast<QTextTable*>(it.currentFrame());
    ASSERT_NE(outerBack, nullptr);
    ASSERT_EQ(outerBack->rows(), 1);
    ASSERT_EQ(outerBack->columns(), 2);
    QTextTable* innerBack = nullptr;
    QStringList around;
    const QTextTableCell first = outerBack->cellAt(0, 0);
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        if (auto* t = qobject_cast<QTextTable*>(it.currentFrame()))
            innerBack = t;
        else if (it.currentBlock().isValid() && !it.currentBlock().text().isEmpty())
            around << it.currentBlock().text();
    }
    EXPECT_EQ(around, QStringList({QStringLiteral("vor"), QStringLiteral("nach")}));
    ASSERT_NE(innerBack, nullptr);
    ASSERT_EQ(innerBack->rows(), 2);
    ASSERT_EQ(innerBack->columns(), 2);
    const auto text = [&](int r, int col) {
        const QTextTableCell x = innerBack->cellAt(r, col);
        QTextCursor sel(x.firstCursorPosition());
        sel.setPosition(x.lastPosition(), QTextCursor::KeepAnchor);
        return sel.selectedText();
    };
    EXPECT_EQ(text(0, 0), QStringLiteral("a1"));
    EXPECT_EQ(text(0, 1), QStringLiteral("b1"));
    EXPECT_EQ(text(1, 0), QString());
    EXPECT_EQ(text(1, 1), QStringLiteral("b2"));
    // Read once, the tables carry the reader's least cell padding; from then on nothing changes.
    const QByteArray again = richedit::WriteRtf(back);
    QTextDocument third;
    ASSERT_TRUE(richedit::ReadRtf(again, &third).ok);
    EXPECT_EQ(richedit::WriteRtf(third).toStdString(), again.toStdString());

    // Nesting deeper than the reader keeps ends in the innermost table it keeps, never crashes.
    QByteArray deep = "{\\rtf1\\ansi ";
    for (int d = 1; d <= 40; ++d)
        deep += "\\pard\\intbl\\itap" + QByteArray::number(d) + " t" + QByteArray::number(d) + "\\nestcell ";
    deep += "}";
    QTextDocument deepDoc;
    EXPECT_TRUE(richedit::ReadRtf(deep, &deepDoc).ok);
    EXPECT_TRUE(deepDoc.toPlainText().contains(QStringLiteral("t40")));
}

// Lists of a word processor's list table: each paragraph's list and level give the kind of number
// and the first number; the labels it writes beside them are no text.
TEST(RtfWriter, ListsOfTheListTableKeepTheirLevelsAndStart)
{
    const QByteArray word =
        "{\\rtf1\\ansi{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}"
        "{\\levelnumbers\\'01;}}{\\listname Liste;}\\listid77}}"
        "{\\*\\listoverridetable{\\listoverride\\listid77\\listoverridecount0\\ls1}}"
        "{\\listtext 5.\\tab}\\pard\\ls1\\ilvl0 f\\u252?nf\\par"
        "{\\listtext a)\\tab}\\pard\\ls1\\ilvl1 unter\\par"
        "{\\listtext 6.\\tab}\\pard\\ls1\\ilvl0 sechs\\par"
        "{\\listtext 1.\\tab}\\pard\\ls9 fremd\\par"
        "\\pard normal\\par"
        "{\\listtext 7.\\tab}\\pard\\ls1\\ilvl0 sieben}";
    QTextDocument doc;
    ASSERT_TRUE(richedit::ReadRtf(word, &doc).ok);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("fünf\nunter\nsechs\nfremd\nnormal\nsieben"));
    const QTextBlock five = doc.begin(), under = five.next(), six = under.next(), other = six.next();
    ASSERT_TRUE(five.textList() && under.textList() && six.textList() && other.textList());
    EXPECT_EQ(six.textList(), five.textList());
    // The list goes on over the paragraphs between its items, as the word processor counts it.
    EXPECT_EQ(doc.lastBlock().textList(), five.textList());
    EXPECT_EQ(five.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(five.textList()->format().intProperty(richedit::kListStartProperty), 5);
    EXPECT_EQ(under.textList()->format().style(), QTextListFormat::ListLowerAlpha);
    EXPECT_EQ(under.textList()->format().indent(), 1);
    EXPECT_EQ(other.textList()->format().style(), QTextListFormat::ListDecimal) << "a list the table lacks";
    EXPECT_FALSE(other.next().textList());
    const QByteArray rtf = WrittenAnew(doc);
    EXPECT_NE(rtf.indexOf("{\\pntext 6.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart5\\pndec"), -1) << rtf.toStdString();
}

// A page a word processor saved keeps what the text document does not show: written, read and
// written again, every part is still there, and what is shown keeps its format.
TEST(RtfWriter, KeepsWhatTheDocumentCannotShow)
{
    QTextDocument doc;
    ASSERT_TRUE(richedit::ReadRtf(WordPage(), &doc).ok);
    const QByteArray once = richedit::WriteRtf(doc);
    QTextDocument again;
    richedit::ReadRtf(once, &again);
    const QByteArray twice = richedit::WriteRtf(again);
    for (const QByteArray& written : {once, twice})
        for (const auto& [what, part] : WordPageParts())
            EXPECT_TRUE(written.contains(part)) << what << " missing in\n" << written.toStdString();

    // Shown as before: the texts, headings, highlighting and small capitals; the link's text.
    const QString text = again.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Siehe Norm und Anfang.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Kopfzeile"))) << "the header is not part of the text";
    EXPECT_FALSE(text.contains(QStringLiteral("Text der"))) << "nor the footnote";
    int headings = 0;
    for (QTextBlock b = again.begin(); b.isValid(); b = b.next()) {
        headings += b.blockFormat().headingLevel() > 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.text() == QStringLiteral("markiert")) {
                EXPECT_EQ(f.charFormat().background().color(), QColor(255, 255, 0));
            }
            if (f.text().startsWith(QStringLiteral("Kap"))) {
                EXPECT_EQ(f.charFormat().fontCapitalization(), QFont::SmallCaps);
            }
        }
    }
    EXPECT_EQ(headings, 2);
}

// An edit in the middle keeps the kept parts where they were: the bookmark stays around its word,
// text typed in front of the footnote's run stays in front of the footnote.
TEST(RtfWriter, KeptPartsStayWithTheirTextWhenEdited)
{
    QTextDocument doc;
    richedit::ReadRtf(WordPage(), &doc);
    QTextCursor c = doc.find(QStringLiteral("Anfang"));
    ASSERT_FALSE(c.isNull());
    c.setPosition(c.selectionStart());
    c.insertText(QStringLiteral("zum "));
    c = doc.find(QStringLiteral("Ende."));
    c.setPosition(c.selectionEnd());
    c.insertText(QStringLiteral("x"));
    const std::string written = richedit::WriteRtf(doc).toStdString();
    EXPECT_NE(written.find("zum {\\*\\bkmkstart Anfang}Anfang{\\*\\bkmkend Anfang}"), std::string::npos) << written;
    EXPECT_NE(written.find("Ende.x"), std::string::npos);
    for (const auto& [what, part] : WordPageParts())
        EXPECT_NE(written.find(part), std::string::npos) << what;
}

// Raw bytes behind "\bin" in what the page keeps (a header, a footnote, a field's instruction)
// are written back as they were read: never renumbered as a font, and their count never takes the
// group's closing brace, so the text behind is still there after saving and reading again.
TEST(RtfWriter, BinaryDataInKeptPartsPassesUnchanged)
{
    const QByteArray page = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f12 Courier New;}}{\\colortbl ;\\red7\\green13\\blue255;}"
                            "{\\header\\pard\\f12 Kopf{\\bin4 \\f12}\\par}\r\n"
                            "\\pard\\f0 Vor{\\footnote\\pard Fu{\\*\\bindata\\bin5 }\\cf1}}\\f12 note\\par\r\n"
                            "{\\field{\\*\\fldinst PAGE{\\*\\x{\\bin3 {\\}}}}{\\fldrslt 1}} Seite\\par\r\n"
                            "\\cf1 a = 2\\par}";
    QTextDocument doc;
    ASSERT_TRUE(richedit::ReadRtf(page, &doc).ok);
    const QByteArray once = richedit::WriteRtf(doc);
    QTextDocument again;
    ASSERT_TRUE(richedit::ReadRtf(once, &again).ok);
    const QByteArray twice = richedit::WriteRtf(again);
    for (const QByteArray& written : {once, twice}) {
        EXPECT_TRUE(written.contains("{\\bin4 \\f12}\\par}")) << written.toStdString();
        EXPECT_TRUE(written.contains("\\bindata\\bin5 }\\cf")) << written.toStdString();
        EXPECT_TRUE(written.contains("{\\bin3 {\\}}")) << written.toStdString();
    }
    EXPECT_EQ(again.toPlainText(), QStringLiteral("Vornote\n1 Seite\na = 2\n")) << once.toStdString();
}
