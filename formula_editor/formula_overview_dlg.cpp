#include "formula_editor/formula_overview_dlg.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGroupBox>
#include <QResizeEvent>

#include "base/numtext.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"

namespace {

struct Header
{
    const char* text;
    int weight;
};
const Header kHeaders[] = {{"Bezeichnung", 20}, {"Variable", 10}, {"Ausdruck", 20}, {"Ergebnis", 5},
                           {"Einheit", 5},      {"Export", 5},    {"Eingabe", 5}};

}  // namespace

void CFormulaGrid::BuildGrid()
{
    InitGrid(1, 7, 1, 0);
    for (int c = 0; c < 7; ++c) {
        SetColumnWeight(c, kHeaders[c].weight);
        SetCellTextCentered(0, c, LingTranslate("QOR Eingabe", "tektra_i_iPRA", "FormulaGrid", kHeaders[c].text));
    }
    // A line without a value says why in its result's cell, on as many lines as its reason takes.
    SetWrappingColumn(kResult);
    LayoutGrid();
}

void CFormulaGrid::FitResults()
{
    const CGridCellBase* header = GetCell(0, kResult);
    if (!header || !m_pFormulas)
        return;
    const QFontMetrics metrics(header->GetFont());
    int needed = metrics.horizontalAdvance(QString::fromStdString(GetItemText(0, kResult)));
    for (size_t i = 0; i < m_pFormulas->size(); ++i)
        if (!(*m_pFormulas)[i].failed)
            needed = std::max(needed, metrics.horizontalAdvance(QString::fromStdString(GetItemText(static_cast<int>(i) + 1, kResult))));
    needed += 4 * header->GetMargin();
    // The weight that gives the column that many pixels of the grid's width, the others keeping theirs.
    int others = 0;
    for (int c = 0; c < 7; ++c)
        others += c == kResult ? 0 : kHeaders[c].weight;
    const int client = viewport()->width();
    const int weight = client > needed ? (needed * others + client - needed - 1) / (client - needed) : others;
    SetColumnWeight(kResult, std::max(kHeaders[kResult].weight, weight));
    LayoutGrid();
}

void CFormulaGrid::EnableTexts(int row)
{
    const bool ticked = GetCellCheck(row, kExport) || GetCellCheck(row, kInput);
    // A formula without a variable has no description of its own unless it is an input value.
    const bool noName = m_pFormulas && row >= 1 && static_cast<size_t>(row) <= m_pFormulas->size() &&
                        (*m_pFormulas)[static_cast<size_t>(row - 1)].kind == CiPRARichEditCtrl::Kind::ExpressionResult;
    SetCellReadOnly(row, kDesc, !ticked || (noName && !GetCellCheck(row, kInput)));
    SetCellReadOnly(row, kUnit, !ticked || (noName && !GetCellCheck(row, kInput)));
}

void CFormulaGrid::OnCheckCellClicked(int row, int col)
{
    if (row < 1 || (col != kExport && col != kInput))
        return;
    EnableTexts(row);
    RedrawGrid();
}

void CFormulaGrid::ExchangeData(bool toData)
{
    if (!m_pExports || !m_pInputs)
        return;
    if (toData) {
        m_pExports->clear();
        m_pInputs->clear();
        for (int row = 1; row < GetRowCount(); ++row) {
            CiPRASubData::CVariableDef v{GetCellText(row, kDesc), GetCellText(row, kVariable), GetCellText(row, kUnit),
                                         GetCellDouble(row, kResult)};
            if (GetCellCheck(row, kExport))
                m_pExports->push_back(v);
            if (GetCellCheck(row, kInput))
                m_pInputs->push_back(v);
        }
        return;
    }
    const size_t n = m_pFormulas ? m_pFormulas->size() : 0;
    SetRowCount(static_cast<int>(n) + 1);
    for (size_t i = 0; i < n; ++i) {
        const CiPRARichEditCtrl::CFormula& f = (*m_pFormulas)[i];
        const int b = static_cast<int>(i) + 1;
        for (int c : {kDesc, kVariable, kExpression, kUnit})
            SetCellType(b, c, typeText);
        SetCellReadOnly(b, kVariable, true);
        SetCellReadOnly(b, kExpression, true);
        SetCellType(b, kResult, typeDouble);
        // The value whole, to the 15 digits a number carries: a large one is no "1,23457e+11".
        SetCellFormat(b, kResult, "%lf", "%.15lg");
        SetCellReadOnly(b, kResult, true);
        SetCellType(b, kExport, typeCheck);
        SetCellType(b, kInput, typeCheck);
        // The unit the line writes, unless an exported or input value gives its own.
        SetCellText(b, kUnit, f.unit);
        if (f.kind == CiPRARichEditCtrl::Kind::ExpressionResult) {
            SetCellReadOnly(b, kExport, true);
        } else {
            SetCellText(b, kVariable, f.name);
            for (const auto* list : {m_pExports, m_pInputs})
                for (const CiPRASubData::CVariableDef& v : *list)
                    if (v.varName == f.name) {
                        SetCellCheck(b, list == m_pExports ? kExport : kInput, true);
                        SetCellText(b, kDesc, v.desc);
                        SetCellText(b, kUnit, v.unit);
                    }
        }
        EnableTexts(b);
        SetCellText(b, kExpression, f.expression);
        // The value itself, not as rounded on the page; a line without one says why.
        if (f.failed) {
            SetCellType(b, kResult, typeText);
            SetCellText(b, kResult, f.warning.message);
        } else {
            SetCellDouble(b, kResult, f.value);
        }
    }
    FitResults();
    RedrawGrid();
}

CiPRADlgFormula::CiPRADlgFormula(QWidget* parent) : CQorDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(kTemplate);
    m_grid = ReplaceItem(kGrid, new CFormulaGrid(this));
    // A wider window gives every column more room, the results' too.
    const QSize client = size();
    const auto grow = [&](QWidget* w) {
        const QRect r = w->geometry();
        m_resize.Add(w, 0, 0, 100, 100, r.left(), r.top(), r.right() + 1 - client.width(), r.bottom() + 1 - client.height());
    };
    for (QGroupBox* box : findChildren<QGroupBox*>())
        grow(box);
    if (m_grid)
        grow(m_grid);
    for (const int id : {1, 2})
        if (QWidget* button = Item(id)) {
            const QRect r = button->geometry();
            m_resize.Add(button, 100, 100, 100, 100, r.left() - client.width(), r.top() - client.height(),
                         r.right() + 1 - client.width(), r.bottom() + 1 - client.height());
        }
}

void CiPRADlgFormula::resizeEvent(QResizeEvent* event)
{
    CQorDialog::resizeEvent(event);
    m_resize.Resize(QRect(QPoint(0, 0), event->size()));
    if (m_grid && m_grid->IsInitialized())
        m_grid->FitResults();
}

void CiPRADlgFormula::OnInitDialog()
{
    LING_HWNDTranslate("QOR Eingabe", "tektra_i_iPRA", "DlgFormula", this);
    if (!m_grid)
        return;
    m_grid->BuildGrid();
    m_grid->ExchangeData(false);
}

void CiPRADlgFormula::accept()
{
    if (m_grid)
        m_grid->ExchangeData(true);
    CQorDialog::accept();
}

int RunFormulaOverview(QWidget* parent, CiPRASubData& doc, const std::string& rtf)
{
    CQORParser* parser = doc.owner ? doc.owner->IpraParser() : nullptr;
    if (parser)
        parser->RemoveAllVariables();
    doc.UpdateVariables(1);
    CRtfBufferArray copy;
    copy.SetText(rtf);
    std::vector<CiPRARichEditCtrl::CFormula> formulas;
    CiPRARichEditCtrl::CalculateFormulas(copy, kFormulaColor, &formulas, &doc.Script(), parser);
    CiPRADlgFormula dlg(parent);
    dlg.Grid()->m_pFormulas = &formulas;
    dlg.Grid()->m_pExports = &doc.exportValues;
    dlg.Grid()->m_pInputs = &doc.inputValues;
    return QorRunModal(&dlg);
}
