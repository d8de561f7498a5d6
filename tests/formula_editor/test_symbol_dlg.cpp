// The special-character dialog and its buttons: characters in the Symbol font inserted larger than
// the text, the caret left in Arial; place and height increase kept in the settings.
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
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

TEST_F(SymbolDlg, ClickInsertsLargerInTheSymbolFontAndTypingGoesOnInArial)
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
    EXPECT_EQ(CharAt(5).families().value(0), "Symbol");
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(CharAt(6).pointSizeF(), 10);
    EXPECT_EQ(CharAt(6).families().value(0), "Arial");

    // A typed height beyond the arrows' range is used as it stands.
    dlg->ItemAs<QLineEdit>(CiPRADlgSymbol::kHeight)->setText("40");
    dlg->Button(0)->click();
    EXPECT_EQ(CharAt(7).pointSizeF(), 50);
    // The Symbol-font text goes out as its Symbol byte.
    EXPECT_TRUE(edit.StreamOutRtf().contains("s"));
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

}  // namespace
