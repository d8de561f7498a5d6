// The input values dialog with its application to the text, and the formula overview.
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

#include "formula_editor/formula_overview_dlg.h"
#include "formula_editor/input_values_dlg.h"
#include "platform/os/os_message.h"
#include "services/regsettings.h"
#include "services/scratch.h"
#include "support/formula_page.h"
#include "support/screens.h"
#include "ui_framework/simple_grid.h"

namespace {

// The formula lines of a text as plain text.
std::vector<std::string> Lines(const std::string& rtf)
{
    std::vector<CiPRARichEditCtrl::CFormula> formulas;
    CiPRARichEditCtrl::FindFormulas(rtf, &formulas, kFormulaColor);
    std::vector<std::string> out;
    for (const auto& f : formulas)
        out.push_back(f.plain);
    return out;
}

class ValueDlgs : public ::testing::Test
{
protected:
    ValueDlgs() { InstallRegSettings(&settings); }
    ~ValueDlgs() override { InstallRegSettings(nullptr); }

    ScratchEnv env;
    CRegSettings settings;
    QorScriptedMessages messages;
    CiPRASubData doc;
};

TEST_F(ValueDlgs, InputValuesGoIntoPlainDefinitionsWithTheirDecimals)
{
    doc.rtfText.SetText(FormulaPage({{"a = 1.250", true},
                                     {"b = a + 1", true},
                                     {"c = a*2 = 2.50", true},
                                     {"a = 7", true},
                                     {"Text a = 3", false}}));
    doc.inputValues = {{"Länge der Sparren", "a", "m", 1.25}, {"Breite", "b", "m", 9}, {"Frei", "z", "kN", 1}};
    messages.AnswerDialog([](QDialog* d) {
        auto* dlg = static_cast<CiPRADlgInputVal*>(d);
        dlg->show();
        QApplication::processEvents();
        CSimpleGrid* grid = dlg->Grid();
        EXPECT_EQ(grid->GetRowCount(), 3);
        EXPECT_EQ(grid->GetCellText(0, 0), "Länge der Sparren");
        EXPECT_EQ(grid->GetItemText(0, 1), "1,25 [m]");  // the user's decimal separator
        SaveScreen(dlg, "iPRADlgInputVal");
        grid->SetCellDouble(0, 1, 3.5);
        grid->SetCellDouble(1, 1, 4);
        dlg->accept();
        return IDOK;
    });
    ASSERT_TRUE(ApplyInputValues(nullptr, doc));
    EXPECT_EQ(doc.inputValues[0].val, 3.5);
    EXPECT_EQ(Lines(doc.rtfText.Text()),
              (std::vector<std::string>{"a = 3,500", "b = a + 1", "c = a*2 = 2.50", "a = 4 ", }))
        << "three decimals kept (and none: 3.5 shows as 4), an expression and a computed line untouched, both "
           "definitions of a changed";
}

TEST_F(ValueDlgs, CancelAndNoInputValuesChangeNothing)
{
    const std::string page = FormulaPage({{"a = 1.25", true}});
    doc.rtfText.SetText(page);
    EXPECT_FALSE(ApplyInputValues(nullptr, doc));
    EXPECT_TRUE(messages.Dialogs().empty()) << "no dialog without input values";
    doc.inputValues = {{"A", "a", "m", 2}};
    EXPECT_FALSE(ApplyInputValues(nullptr, doc));  // the scripted run cancels
    EXPECT_EQ(doc.inputValues[0].val, 2);
    EXPECT_EQ(doc.rtfText.Text(), page);
}

class Overview : public ValueDlgs
{
protected:
    void Open(const std::vector<std::pair<std::string, bool>>& lines = {{"x = 2*3 = 6", true},
                                                                          {"4+1 = 5", true},
                                                                          {"y = 2", true},
                                                                          {"w = 0,001152 [m3]", true},
                                                                          {"z = 1/0 =", true}})
    {
        CRtfBufferArray page;
        page.SetText(FormulaPage(lines));
        CQORParser parser;
        CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
        dlg.Grid()->m_pFormulas = &formulas;
        dlg.Grid()->m_pExports = &doc.exportValues;
        dlg.Grid()->m_pInputs = &doc.inputValues;
        dlg.show();
        QApplication::processEvents();
    }
    std::vector<CiPRARichEditCtrl::CFormula> formulas;
    CiPRADlgFormula dlg;
};

// No value is cut: the results' column is as wide as its widest number, a reason wraps in its cell,
// and a wider window gives the grid more room.
TEST_F(Overview, ValuesAreShownWholeAndTheWindowWidens)
{
    Open({{"v = 123456789,125*1000 = 0,00", true}, {"x = 2*3 = 6", true}, {"z = 1/0 =", true}});
    CFormulaGrid* g = dlg.Grid();
    ASSERT_EQ(g->GetRowCount(), 4);
    EXPECT_EQ(g->GetItemText(1, CFormulaGrid::kResult), "123456789125");
    const QFontMetrics metrics(g->GetCell(1, CFormulaGrid::kResult)->GetFont());
    for (int row : {1, 2}) {
        const QString shown = QString::fromStdString(g->GetItemText(row, CFormulaGrid::kResult));
        EXPECT_GE(g->GetColumnWidth(CFormulaGrid::kResult), metrics.horizontalAdvance(shown)) << shown.toStdString();
    }
    EXPECT_GT(g->GetRowHeight(3), g->GetRowHeight(2)) << "the reason wraps onto more lines";
    SaveScreen(&dlg, "iPRADlgFormula_large");
    const int width = g->width();
    const QRect ok = dlg.Item(1)->geometry();
    dlg.resize(dlg.width() + 300, dlg.height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(g->width(), width + 300);
    EXPECT_EQ(dlg.Item(1)->geometry().topLeft(), ok.topLeft() + QPoint(300, 100));
    for (int row : {1, 2}) {
        const QString shown = QString::fromStdString(g->GetItemText(row, CFormulaGrid::kResult));
        EXPECT_GE(g->GetColumnWidth(CFormulaGrid::kResult), metrics.horizontalAdvance(shown)) << shown.toStdString();
    }
    SaveScreen(&dlg, "iPRADlgFormula_wide");
}

TEST_F(Overview, ShowsFormulasWithTheirValuesAndRebuildsBothListsOnOk)
{
    doc.exportValues = {{"Moment", "x", "kNm", 0}, {"Verschwunden", "old", "m", 1}};
    doc.inputValues = {{"Breite", "y", "m", 2}};
    Open();
    CFormulaGrid* g = dlg.Grid();
    ASSERT_EQ(g->GetRowCount(), 6);
    // The value as computed, not as rounded on the page; the line's unit; a line without a value says why.
    EXPECT_DOUBLE_EQ(g->GetCellDouble(4, CFormulaGrid::kResult), 0.001152);
    EXPECT_EQ(g->GetCellText(4, CFormulaGrid::kUnit), "m3");
    EXPECT_EQ(g->GetCellText(5, CFormulaGrid::kResult), "Division durch Null.");
    EXPECT_EQ(g->GetCellText(1, CFormulaGrid::kVariable), "x");
    EXPECT_EQ(g->GetCellText(1, CFormulaGrid::kExpression), "2*3");
    EXPECT_EQ(g->GetCellDouble(1, CFormulaGrid::kResult), 6);
    EXPECT_EQ(g->GetCellText(1, CFormulaGrid::kDesc), "Moment");
    EXPECT_EQ(g->GetCellText(1, CFormulaGrid::kUnit), "kNm");
    EXPECT_TRUE(g->GetCellCheck(1, CFormulaGrid::kExport));
    EXPECT_FALSE(g->IsCellReadOnly(1, CFormulaGrid::kDesc));
    EXPECT_TRUE(g->IsCellReadOnly(2, CFormulaGrid::kExport)) << "a formula without variable is not exported";
    EXPECT_TRUE(g->IsCellReadOnly(2, CFormulaGrid::kDesc));
    EXPECT_TRUE(g->GetCellCheck(3, CFormulaGrid::kInput));
    SaveScreen(&dlg, "iPRADlgFormula");

    // Unticking makes the texts read-only and keeps them; ticking "Eingabe" of line 2 opens them.
    g->SetCellCheck(1, CFormulaGrid::kExport, false);
    g->OnCheckCellClicked(1, CFormulaGrid::kExport);
    EXPECT_TRUE(g->IsCellReadOnly(1, CFormulaGrid::kDesc));
    EXPECT_EQ(g->GetCellText(1, CFormulaGrid::kDesc), "Moment");
    g->SetCellCheck(1, CFormulaGrid::kInput, true);
    g->SetCellCheck(2, CFormulaGrid::kInput, true);
    g->OnCheckCellClicked(2, CFormulaGrid::kInput);
    EXPECT_FALSE(g->IsCellReadOnly(2, CFormulaGrid::kDesc));
    g->SetCellText(2, CFormulaGrid::kDesc, "Summe");

    dlg.accept();
    EXPECT_TRUE(doc.exportValues.empty()) << "the value without a formula is gone as well";
    ASSERT_EQ(doc.inputValues.size(), 3u);
    EXPECT_EQ(doc.inputValues[0].varName, "x");
    EXPECT_EQ(doc.inputValues[0].val, 6);
    EXPECT_EQ(doc.inputValues[1].varName, "");
    EXPECT_EQ(doc.inputValues[1].desc, "Summe");
    EXPECT_EQ(doc.inputValues[2].varName, "y");
}

TEST_F(Overview, CancelKeepsBothLists)
{
    doc.exportValues = {{"Verschwunden", "old", "m", 1}};
    messages.AnswerDialog([](QDialog* d) {
        static_cast<CiPRADlgFormula*>(d)->InitDialog();
        return IDCANCEL;
    });
    EXPECT_EQ(RunFormulaOverview(nullptr, doc, FormulaPage({{"x = 2", true}})), IDCANCEL);
    ASSERT_EQ(doc.exportValues.size(), 1u);
    EXPECT_EQ(doc.exportValues[0].varName, "old");
}

}  // namespace
