// The search and replace dialogs of the formula editor, and the editor's search after them.
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "formula_editor/search_dlgs.h"
#include "platform/os/os_message.h"
#include "platform/richedit/ole_rich_edit_ctrl.h"
#include "support/screens.h"

namespace {

using Base = CiPRASearchDlgBase;

std::unique_ptr<Base> Make(bool replace)
{
    if (replace)
        return std::make_unique<CiPRADlgReplace>();
    return std::make_unique<CiPRADlgSearch>();
}

void Open(QDialog& dlg)
{
    dlg.show();
    QApplication::processEvents();
}

class SearchDialogs : public ::testing::TestWithParam<bool>
{
};

TEST_P(SearchDialogs, WholeTextDisablesTheDirectionAndKeepsIt)
{
    auto dlg = Make(GetParam());
    EXPECT_EQ(dlg->m_direction, GetParam() ? 1 : 0);
    dlg->m_searchText = "Länge";
    Open(*dlg);
    auto* whole = dlg->ItemAs<QCheckBox>(Base::kWholeText);
    auto* up = dlg->ItemAs<QRadioButton>(Base::kUp);
    auto* down = dlg->ItemAs<QRadioButton>(Base::kDown);
    ASSERT_TRUE(whole && up && down);
    EXPECT_TRUE(whole->isChecked());
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    EXPECT_EQ(dlg->ItemAs<QLineEdit>(Base::kSearchText)->text(), "Länge");
    SaveScreen(dlg.get(), GetParam() ? "iPRADlgReplace" : "iPRADlgSearch");

    QTest::mouseClick(whole, Qt::LeftButton);
    EXPECT_EQ(dlg->m_wholeText, 0);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    QTest::mouseClick(GetParam() ? up : down, Qt::LeftButton);
    whole->setFocus();
    QTest::keyClick(whole, Qt::Key_Space);
    EXPECT_EQ(dlg->m_wholeText, 1);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_EQ(dlg->m_direction, GetParam() ? 0 : 1) << "the chosen direction is kept";
}

TEST_P(SearchDialogs, EnterInTheSearchTextSearchesAndStoresTheChoices)
{
    auto dlg = Make(GetParam());
    Open(*dlg);
    auto* text = dlg->ItemAs<QLineEdit>(Base::kSearchText);
    text->setFocus();
    text->setText("σ");
    QTest::keyClicks(text, "_d");
    QTest::mouseClick(dlg->ItemAs<QCheckBox>(Base::kMatchCase), Qt::LeftButton);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_searchText, "σ_d");
    EXPECT_EQ(dlg->m_matchCase, 1);
    EXPECT_EQ(dlg->m_wholeWords, 0);
}

INSTANTIATE_TEST_SUITE_P(SearchAndReplace, SearchDialogs, ::testing::Bool());

TEST(ReplaceDialog, PresetsAndTheReplaceOptionsComeBack)
{
    CiPRADlgReplace dlg;
    dlg.m_replacement = "b";
    Open(dlg);
    auto* replacement = dlg.ItemAs<QLineEdit>(CiPRADlgReplace::kReplacement);
    EXPECT_EQ(replacement->text(), "b");
    EXPECT_TRUE(dlg.ItemAs<QRadioButton>(Base::kDown)->isChecked());
    replacement->setText("h_ges");
    QTest::mouseClick(dlg.ItemAs<QCheckBox>(CiPRADlgReplace::kAsk), Qt::LeftButton);
    QTest::mouseClick(dlg.ItemAs<QCheckBox>(CiPRADlgReplace::kReplaceAll), Qt::LeftButton);
    dlg.accept();
    EXPECT_EQ(dlg.m_replacement, "h_ges");
    EXPECT_EQ(dlg.m_ask, 1);
    EXPECT_EQ(dlg.m_replaceAll, 1);
}

TEST(EditorSearch, WholeTextStartsAtTheTopElseAtTheCaret)
{
    QorScriptedMessages messages;
    COleRichEditCtrl edit;
    edit.setPlainText("h = 2\nb = 3\nh = 4");
    QTextCursor end = edit.textCursor();
    end.movePosition(QTextCursor::End);
    edit.setTextCursor(end);

    CiPRADlgSearch dlg;
    dlg.m_searchText = "h";
    ASSERT_TRUE(RunSearch(edit, dlg));
    EXPECT_EQ(edit.textCursor().selectionStart(), 0);
    dlg.m_wholeText = 0;
    edit.SelectRange(1, 1);
    ASSERT_TRUE(RunSearch(edit, dlg));
    EXPECT_EQ(edit.textCursor().selectionStart(), 12) << "on from the caret";
    edit.SelectRange(13, 13);
    EXPECT_FALSE(RunSearch(edit, dlg));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Suchtext nicht gefunden!");

    CiPRADlgReplace replace;
    replace.m_searchText = "h";
    replace.m_replacement = "h_1";
    replace.m_replaceAll = 1;
    RunReplace(edit, replace);
    EXPECT_EQ(edit.toPlainText(), "h_1 = 2\nb = 3\nh_1 = 4");
}

}  // namespace
