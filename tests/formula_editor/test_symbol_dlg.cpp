// The special-character dialog and its buttons: the characters of the Symbol font inserted as the
// characters they are, larger than the text, the caret left in Arial; place and height increase
// kept in the settings.
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <memory>

#include <gtest/gtest.h>

#include "formula_editor/symbol_dlg.h"
#include "platform/richedit/ole_rich_edit_ctrl.h"
#include "services/regsettings.h"
#include "services/scratch.h"
#include "support/screens.h"

namespace {

class SymbolDlg : public ::testing::Test
{
protected:
    SymbolDlg() { InstallRegSettings(&settings); }
    ~SymbolDlg() override { InstallRegSettings(nullptr); }

    std::unique_ptr<CiPRADlgSymbol> Open()
    {
        auto dlg = std::make_unique<CiPRADlgSymbol>();
        dlg->m_pEdit = &edit;
        dlg->m_pShowWithEditor = &showWithEditor;
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    QFont CharAt(int pos)
    {
        QTextCursor c(edit.document());
        c.setPosition(pos);
        return c.charFormat().font();
    }

    ScratchEnv env;
    CRegSettings settings;
    COleRichEditCtrl edit;
    bool showWithEditor = true;
};

// A text drawn black on white, as a button or the page draws it.
QImage Drawn(const QString& text, const QFont& font)
{
    QImage image(48, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 48, 40), Qt::AlignCenter, text);
    return image;
}

// The pixels of an image darker than mid grey.
int Ink(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

TEST_F(SymbolDlg, FirstUseOpensAtItsPlaceWithTheGreekLettersAndSigns)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->pos(), QPoint(300, 200));
    EXPECT_EQ(dlg->ItemAs<QLineEdit>(CiPRADlgSymbol::kHeight)->text(), "2");
    EXPECT_EQ(dlg->windowTitle(), "  Sonderzeichen einfügen");
    EXPECT_EQ(dlg->Button(0)->text(), QString::fromUtf8("α"));
    EXPECT_EQ(dlg->Button(26 + 3)->text(), QString::fromUtf8("Δ"));
    EXPECT_EQ(dlg->Button(52)->text(), QString::fromUtf8("ϒ")) << "Symbol byte 161";
    EXPECT_EQ(dlg->Button(CiPRADlgSymbol::kButtons - 1)->text(), QString::fromUtf8("⊥")) << "Symbol byte '^'";
    EXPECT_EQ(CiPRADlgSymbol::SymbolByte(CiPRADlgSymbol::kButtons - 2), 252);
    SaveScreen(dlg.get(), "iPRADlgSymbol");
}

TEST_F(SymbolDlg, ClickInsertsTheCharacterLargerAndTypingGoesOnInArial)
{
    edit.setPlainText("M = 10");
    QTextCursor all(edit.document());
    all.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setFontPointSize(10);
    f.setFontFamilies({"Arial"});
    all.mergeCharFormat(f);
    auto dlg = Open();
    edit.SelectRange(4, 6); // "10" becomes one character
    QTest::mouseClick(dlg->Button(18), Qt::LeftButton); // 's': sigma
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("M = σ"));
    EXPECT_EQ(CharAt(5).pointSizeF(), 12);
    EXPECT_EQ(CharAt(5).families().value(0), "Arial");
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(CharAt(6).pointSizeF(), 10);
    EXPECT_EQ(CharAt(6).families().value(0), "Arial");

    // A typed height beyond the arrows' range is used as it stands.
    dlg->ItemAs<QLineEdit>(CiPRADlgSymbol::kHeight)->setText("40");
    dlg->Button(0)->click();
    EXPECT_EQ(CharAt(7).pointSizeF(), 50);
    // Stored as the character, not as a byte of the font "Symbol".
    EXPECT_TRUE(edit.StreamOutRtf().contains("\\u963?")) << edit.StreamOutRtf().constData();
}

TEST_F(SymbolDlg, EnterStaysEscapeHidesAndThePlaceIsKept)
{
    {
        auto dlg = Open();
        auto* height = dlg->ItemAs<QLineEdit>(CiPRADlgSymbol::kHeight);
        height->setFocus();
        height->setText("5");
        QTest::keyClick(height, Qt::Key_Return);
        EXPECT_TRUE(dlg->isVisible());
        QTest::keyClick(height, Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_FALSE(showWithEditor);
        dlg->move(420, 310);
    }
    auto again = Open();
    // Within the width of the window frame the platform adds once a window was shown.
    EXPECT_NEAR(again->x(), 420, 2);
    EXPECT_NEAR(again->y(), 310, 2);
    EXPECT_EQ(again->ItemAs<QLineEdit>(CiPRADlgSymbol::kHeight)->text(), "5");
}

// Where the font "Symbol" is one of the Symbol encoding alone (URW's "Standard Symbols PS", which
// fontconfig takes for it), Qt draws a Greek letter in it as nothing. The buttons and the page show
// their characters all the same.
TEST_F(SymbolDlg, EveryCharacterIsDrawnOnItsButtonAndOnThePage)
{
    const int font = QFontDatabase::addApplicationFont(QString(std::getenv("QOR_SOURCE_DIR")) +
                                                       "/tests/fixtures/formula_editor/symbol_encoding.ttf");
    ASSERT_GE(font, 0);
    struct Remove
    {
        int id;
        ~Remove() { QFontDatabase::removeApplicationFont(id); }
    } remove{font};
    // What the font "Symbol" draws here: nothing for a Greek letter.
    QFont symbol(QStringLiteral("Symbol"));
    symbol.setPixelSize(18);
    ASSERT_EQ(Ink(Drawn(QString::fromUtf8("α"), symbol)), 0) << "the test's Symbol font is in place";

    auto dlg = Open();
    for (int i = 0; i < CiPRADlgSymbol::kButtons; ++i) {
        // Byte 240 is the Mac Symbol font's Apple logo, a private-use character no font here has.
        if (CiPRADlgSymbol::SymbolByte(i) == 240)
            continue;
        CBtnInsertSymbol* button = dlg->Button(i);
        const QString character = button->text();
        const int withText = Ink(button->grab().toImage());
        button->setText(QString());
        const int empty = Ink(button->grab().toImage());
        button->setText(character);
        EXPECT_GT(withText, empty) << "button " << i << " U+" << std::hex << character.toUcs4().value(0);
    }

    edit.resize(300, 100);
    edit.show();
    edit.setPlainText("a = ");
    edit.SelectRange(4, 4);
    dlg->Button(0)->click();  // alpha
    QApplication::processEvents();
    ASSERT_EQ(edit.toPlainText(), QString::fromUtf8("a = α"));
    // The glyph's box on the page, between the caret before and after it.
    QTextCursor before(edit.document()), after(edit.document());
    before.setPosition(4);
    after.setPosition(5);
    const QRect box = edit.cursorRect(before).united(edit.cursorRect(after)).adjusted(1, 0, -1, 0);
    const QImage page = edit.viewport()->grab().toImage();
    EXPECT_GT(Ink(page.copy(box)), 4) << "alpha is drawn on the page";
}

}  // namespace
