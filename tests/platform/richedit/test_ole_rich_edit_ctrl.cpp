// The editable rich-text control: streaming RTF in and out, the blank document, RTF tables,
// search and replace with their messages, and the keyboard's format toggles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "platform/os/os_message.h"
#include "platform/richedit/ole_rich_edit_ctrl.h"
#include "platform/richedit/rtf_writer.h"
#include "services/scratch.h"

namespace {

QTextTable* FirstTable(QTextDocument* doc)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (QTextTable* table = QTextCursor(b).currentTable())
            return table;
    return nullptr;
}

class Ctrl : public COleRichEditCtrl
{
public:
    int afterStreamIn = 0;
    using COleRichEditCtrl::keyPressEvent;

protected:
    void AfterStreamIn() override { ++afterStreamIn; }
};

TEST(OleRichEditCtrl, EmptyStreamInGivesTheBlankDocument)
{
    Ctrl ctrl;
    ctrl.setPlainText(QStringLiteral("alt"));
    ctrl.StreamInRtf(QByteArray());
    EXPECT_EQ(ctrl.toPlainText(), QString());
    EXPECT_EQ(ctrl.afterStreamIn, 1);
    EXPECT_EQ(ctrl.currentCharFormat().fontPointSize(), 10);
    EXPECT_TRUE(ctrl.currentCharFormat().fontFamilies().toStringList().contains(QStringLiteral("Arial")));
    EXPECT_TRUE(COleRichEditCtrl::TemplatePath().endsWith(QStringLiteral("/Vorlagen/Freie Textvorlage.rtf")));
}

TEST(OleRichEditCtrl, TheBlankDocumentIsTheSuitesTemplateAlsoBesideACommonDataFolder)
{
    ScratchEnv env;
    WriteFileText(env.Path("suite/Vorlagen/Freie Textvorlage.rtf"),
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Kopf\\par}");
    std::filesystem::create_directories(env.Path("data/qor/Vorlagen"));
    Ctrl ctrl;
    ctrl.StreamInRtf(QByteArray());
    EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("Kopf\n"));
}

TEST(OleRichEditCtrl, StreamsRtfInAndOutWholeAndAsSelection)
{
    Ctrl ctrl;
    ctrl.StreamInRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 Anfang \\f1 p\\f0  Ende}");
    EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("Anfang ") + QChar(0x03C0) + QStringLiteral(" Ende"));
    EXPECT_EQ(ctrl.StreamOutRtf(), richedit::WriteRtf(*ctrl.document()));

    // The selection streamed out holds only the selected text; streamed in, it replaces the selection.
    ctrl.SelectRange(7, 8);
    QTextDocument part;
    const QByteArray selected = ctrl.StreamOutRtf(true);
    EXPECT_TRUE(selected.contains("\\u960?")) << selected.constData();
    EXPECT_FALSE(selected.contains("Anfang"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QTextDocument withPicture;
    withPicture.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), image);
    QTextImageFormat pf;
    pf.setName(QStringLiteral("p"));
    QTextCursor(&withPicture).insertImage(pf);
    ctrl.StreamInRtf(richedit::WriteRtf(withPicture), true);
    EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("Anfang ") + QChar::ObjectReplacementCharacter + QStringLiteral(" Ende"));
    EXPECT_EQ(ctrl.afterStreamIn, 2);
    // The picture came along as a resource of the control's document.
    const QByteArray out = ctrl.StreamOutRtf();
    EXPECT_TRUE(out.contains("\\pngblip")) << out.constData();
}

TEST(OleRichEditCtrl, BuildsParsesAndRewritesTables)
{
    const int widths[] = {1000, 2000, 500};
    const QByteArray table =
        COleRichEditCtrl::BuildRtfTable(2, 3, widths, {QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("d")});
    EXPECT_TRUE(table.contains("\\cellx1000\\cellx3000\\cellx3500\\pard\\intbl a\\cell\\cell c\\cell\\row")) << table.constData();
    EXPECT_TRUE(table.contains("\\pard\\intbl d\\cell\\cell\\cell\\row")) << table.constData();
    EXPECT_TRUE(table.endsWith("\\par}"));

    std::vector<COleRichEditCtrl::CRtfTableRow> rows;
    ASSERT_EQ(COleRichEditCtrl::ParseRtfTables(table, rows), 2);
    EXPECT_EQ(rows[0].nCells, 3);
    EXPECT_EQ(rows[0].cellRight, (std::vector<int>{1000, 3000, 3500}));
    EXPECT_EQ(rows[0].cellText, (std::vector<QByteArray>{" a", "", " c"}));
    EXPECT_EQ(rows[0].rowProps, QByteArray("\\trgaph28\\trpaddl28\\trpaddr28\\trpaddfl3\\trpaddfr3"));
    EXPECT_EQ(table.mid(rows[1].nStart, rows[1].nEnd - rows[1].nStart), rows[1].GetRtf());
    // Unchanged rows write back the same text; a deleted row disappears, an edited one changes.
    EXPECT_EQ(COleRichEditCtrl::WriteRtfTableRows(table, rows), table);
    rows[0].bDeleted = 1;
    rows[1].cellText[1] = " neu";
    const QByteArray edited = COleRichEditCtrl::WriteRtfTableRows(table, rows);
    std::vector<COleRichEditCtrl::CRtfTableRow> again;
    ASSERT_EQ(COleRichEditCtrl::ParseRtfTables(edited, again), 1);
    EXPECT_EQ(again[0].cellText, (std::vector<QByteArray>{" d", " neu", ""}));

    EXPECT_EQ(COleRichEditCtrl::ParseRtfTables("{\\rtf1 kein Tabelle\\par}", rows), 0);
    EXPECT_EQ(COleRichEditCtrl::ParseRtfTables(table + "{\\nestcell}", rows), -1);
    // Rows cut short end the parse without a crash.
    for (const char* cut : {"\\trowd\\cellx100", "\\trowd\\cellx100\\pard\\intbl x", "\\trowd\\cellx1\\cellx2\\intbl a\\cell"})
        EXPECT_EQ(COleRichEditCtrl::ParseRtfTables(cut, rows), 0) << cut;

    // Inserted into the control, the table is a table of the document.
    Ctrl ctrl;
    ctrl.InsertRtfTable(2, 3, widths, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_TRUE(ctrl.toPlainText().contains(QStringLiteral("a\nb")));
}

// Every cell's frame is part of its row: a framed table shows its lines, and a row parsed and
// written back keeps the frame of every cell, as built here and as the control writes it.
TEST(OleRichEditCtrl, TableRowsKeepEveryCellsFrame)
{
    const int widths[] = {1000, 2000};
    const QByteArray framed = COleRichEditCtrl::BuildRtfTable(1, 2, widths, {QStringLiteral("a")}, true);
    Ctrl ctrl;
    ctrl.StreamInRtf(framed);
    const QTextTable* table = FirstTable(ctrl.document());
    ASSERT_NE(table, nullptr) << framed.constData();
    for (int c = 0; c < 2; ++c) {
        const QTextTableCellFormat f = table->cellAt(0, c).format().toTableCellFormat();
        EXPECT_GE(f.leftBorder(), 1.0) << c;
        EXPECT_EQ(f.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Solid) << c;
    }
    const QByteArray written = ctrl.StreamOutRtf();
    for (const QByteArray& text : {framed, written}) {
        std::vector<COleRichEditCtrl::CRtfTableRow> rows;
        ASSERT_EQ(COleRichEditCtrl::ParseRtfTables(text, rows), 1) << text.constData();
        ASSERT_EQ(rows[0].cellProps.size(), 2u);
        EXPECT_TRUE(rows[0].cellProps[1].startsWith("\\clbrdrt")) << text.constData();
        EXPECT_FALSE(rows[0].rowProps.contains("brdr"));
        EXPECT_EQ(rows[0].GetRtf().count("\\clbrdr"), 8) << rows[0].GetRtf().constData();
    }
    std::vector<COleRichEditCtrl::CRtfTableRow> rows;
    COleRichEditCtrl::ParseRtfTables(framed, rows);
    EXPECT_EQ(framed.mid(rows[0].nStart, rows[0].nEnd - rows[0].nStart), rows[0].GetRtf());
}

// In a table Tab and Shift+Tab go from cell to cell, and Tab in the last cell adds a row framed
// as the one above; outside a table Tab is a character.
TEST(OleRichEditCtrl, TabWalksTheCellsOfATable)
{
    const int widths[] = {1000, 1000};
    Ctrl ctrl;
    ctrl.StreamInRtf(COleRichEditCtrl::BuildRtfTable(1, 2, widths, {}, true));
    QTextTable* table = FirstTable(ctrl.document());
    ASSERT_NE(table, nullptr);
    ctrl.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    const auto key = [&ctrl](int k, Qt::KeyboardModifiers mods, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        ctrl.keyPressEvent(&press);
    };
    key(Qt::Key_A, Qt::NoModifier, "a");
    key(Qt::Key_Tab, Qt::NoModifier);
    key(Qt::Key_B, Qt::NoModifier, "b");
    key(Qt::Key_Tab, Qt::NoModifier);
    key(Qt::Key_C, Qt::NoModifier, "c");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_D, Qt::NoModifier, "d");  // replaces the cell's text
    ASSERT_EQ(table->rows(), 2);
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), "a");
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().block().text(), "d");
    EXPECT_EQ(table->cellAt(1, 0).firstCursorPosition().block().text(), "c");
    EXPECT_GE(table->cellAt(1, 1).format().toTableCellFormat().rightBorder(), 1.0);
    ctrl.moveCursor(QTextCursor::End);
    key(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(ctrl.toPlainText().endsWith('\t'));
}

// A key typed into a long table repaints the table of twelve rows it went into, not the view below
// it; one that makes its row taller repaints what moved too. Either way every pixel it changed lies
// in what was painted again.
TEST(OleRichEditCtrl, AKeyInATableRepaintsWhatItChanged)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Lasten\\par\r\n";
    for (int i = 0; i < 60; ++i)
        rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Zeile " + QByteArray::number(i) + "\\cell g_" +
               QByteArray::number(i) + " = 6,00\\cell\\row\r\n";
    rtf += "\\pard Ende\\par}";
    Ctrl ctrl;
    ctrl.resize(500, 400);
    ctrl.StreamInRtf(rtf);
    ctrl.show();
    QApplication::processEvents();
    QTextBlock row30 = ctrl.document()->begin();
    while (row30.isValid() && row30.text() != "Zeile 30")
        row30 = row30.next();
    ASSERT_TRUE(row30.isValid());
    struct Painted : QObject
    {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } painted;
    for (const int key : {Qt::Key_X, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        QTextCursor caret(row30);
        caret.movePosition(QTextCursor::EndOfBlock);
        ctrl.setTextCursor(caret);
        ctrl.ensureCursorVisible();
        QApplication::processEvents();
        const QImage before = ctrl.viewport()->grab().toImage();
        painted.region = {};
        ctrl.viewport()->installEventFilter(&painted);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_X ? "x" : "\r");
        QApplication::sendEvent(&ctrl, &press);
        QApplication::processEvents();
        ctrl.viewport()->removeEventFilter(&painted);
        const QImage after = ctrl.viewport()->grab().toImage();
        ASSERT_EQ(after.size(), before.size());
        int changed = 0, outside = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    outside += !painted.region.contains(QPoint(x, y));
                }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(outside, 0) << "pixels changed that were not painted again";
        if (key == Qt::Key_X) {
            EXPECT_LT(painted.region.boundingRect().height(), ctrl.viewport()->height() / 2);
        }
    }
}

TEST(OleRichEditCtrl, SearchAndReplaceWithTheirMessages)
{
    QorScriptedMessages messages;
    Ctrl ctrl;
    ctrl.setPlainText(QStringLiteral("eins zwei eins zwei"));
    ctrl.SelectRange(0, 0);
    EXPECT_TRUE(ctrl.SearchText(QStringLiteral("zwei"), false, false, false));
    int start = 0, end = 0;
    EXPECT_TRUE(ctrl.GetSelRange(start, end));
    EXPECT_EQ(start, 5);
    EXPECT_FALSE(ctrl.SearchText(QStringLiteral("drei"), false, false, true));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_FALSE(ctrl.SearchText(QStringLiteral("drei"), false, false, false));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Suchtext nicht gefunden!");
    EXPECT_EQ(messages.Messages()[0].caption, "QV-iPRA");

    // Replace all without asking ends silently.
    messages.Clear();
    ctrl.SelectRange(0, 0);
    ctrl.ReplaceText(QStringLiteral("eins"), QStringLiteral("eins eins"), false, false, false, true);
    EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("eins eins zwei eins eins zwei"));
    EXPECT_TRUE(messages.Messages().empty());

    // Asking: No skips a hit, Yes replaces, and the end is reported.
    ctrl.SelectRange(0, 0);
    messages.Answer(IDNO);
    messages.Answer(IDYES);
    ctrl.ReplaceText(QStringLiteral("zwei"), QStringLiteral("2"), false, false, true, true);
    EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("eins eins zwei eins eins 2"));
    ASSERT_EQ(messages.Messages().size(), 3u);
    EXPECT_EQ(messages.Messages()[0].text, "Diesen Text ersetzen?");
    EXPECT_EQ(messages.Messages()[2].text, "Suchtext nicht gefunden!");

    // One replacement, answered No: nothing changes.
    messages.Clear();
    ctrl.SelectRange(0, 0);
    messages.Answer(IDNO);
    ctrl.ReplaceText(QStringLiteral("eins"), QStringLiteral("1"), false, false, true, false);
    EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("eins eins zwei eins eins 2"));
}

// "Alle ersetzen" is one edit: one undo takes back every replacement of the run, asked or not, and
// nothing typed before it.
TEST(OleRichEditCtrl, OneUndoTakesBackAllReplacementsOfARun)
{
    QorScriptedMessages messages;
    for (const bool ask : {false, true}) {
        SCOPED_TRACE(ask ? "asked" : "not asked");
        Ctrl ctrl;
        ctrl.setPlainText(QStringLiteral("a b a b a"));
        QTextCursor typed(ctrl.document());
        typed.movePosition(QTextCursor::End);
        typed.insertText(QStringLiteral(" c"));
        ctrl.SelectRange(0, 0);
        for (int i = 0; i < 3 && ask; ++i)
            messages.Answer(IDYES);
        ctrl.ReplaceText(QStringLiteral("a"), QStringLiteral("x"), false, true, ask, true);
        EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("x b x b x c"));
        ctrl.undo();
        EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("a b a b a c"));
        ctrl.undo();
        EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("a b a b a"));
    }
}

TEST(OleRichEditCtrl, CtrlFKUToggleAndTabIsACharacter)
{
    Ctrl ctrl;
    ctrl.setPlainText(QStringLiteral("Text"));
    ctrl.SelectRange(0, 4);
    const auto press = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        ctrl.keyPressEvent(&e);
    };
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_GE(ctrl.textCursor().charFormat().fontWeight(), QFont::Bold);
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_LT(ctrl.textCursor().charFormat().fontWeight(), QFont::DemiBold);
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(ctrl.textCursor().charFormat().fontItalic());
    press(Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(ctrl.textCursor().charFormat().fontUnderline());
    ctrl.SelectRange(0, 0);
    press(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(ctrl.toPlainText(), QStringLiteral("\tText"));
}

} // namespace
