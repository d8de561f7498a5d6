#include "formula_editor/input_values_dlg.h"

#include <algorithm>

#include "base/numtext.h"
#include "formula_doc/ipra_formulas.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "ui_framework/simple_grid.h"

CiPRADlgInputVal::CiPRADlgInputVal(QWidget* parent) : CQorDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(kTemplate);
    m_grid = ReplaceItem(kGrid, new CSimpleGrid(this));
}

void CiPRADlgInputVal::OnInitDialog()
{
    LING_HWNDTranslate("QOR Eingabe", "tektra_i_iPRA", "DlgInputVal", this);
    if (!m_grid || !m_pValues)
        return;
    m_grid->Clear();
    for (CiPRASubData::CVariableDef& v : *m_pValues)
        m_grid->AddRowDouble(v.desc, &v.val, "%.2lf [" + ReplaceInString(v.unit, "%", "%%") + "]", 1.0);
    m_grid->BuildGrid();
    m_grid->ExchangeData(false);
    m_grid->SetColumnWeight(0, 75);
    m_grid->SetColumnWeight(1, 25);
    m_grid->LayoutGrid();
    m_grid->setFocus();
    int labelRow = 0, labelCol = 0, row = 0, col = 0;
    m_grid->GetCellPositions(0, &labelRow, &labelCol, &row, &col);
    if (!m_pValues->empty())
        m_grid->GotoCell(row, col);
}

void CiPRADlgInputVal::accept()
{
    if (m_grid && m_pValues)
        m_grid->ExchangeData(true);
    CQorDialog::accept();
}

bool ApplyInputValues(QWidget* parent, CiPRASubData& doc)
{
    if (doc.inputValues.empty())
        return false;
    CiPRADlgInputVal dlg(parent);
    dlg.m_pValues = &doc.inputValues;
    if (QorRunModal(&dlg) != IDOK)
        return false;

    std::vector<CiPRARichEditCtrl::CFormula> formulas;
    CiPRARichEditCtrl::FindFormulas(doc.rtfText.Text(), &formulas, kFormulaColor);
    for (auto& f : formulas)
        CiPRARichEditCtrl::ClassifyFormula(f);
    CQORParser own;
    CQORParser* parser = doc.owner && doc.owner->IpraParser() ? doc.owner->IpraParser() : &own;
    // Each definition is written once, with the last input value of its name: a formula's marked
    // number is only valid in the text it was found in.
    for (size_t i = 0; i < formulas.size(); ++i) {
        CiPRARichEditCtrl::CFormula& f = formulas[i];
        // Only a definition by a plain number (its number is marked as the result).
        if (f.kind != CiPRARichEditCtrl::Kind::NameExpression || f.resultPos < 0)
            continue;
        const CiPRASubData::CVariableDef* value = nullptr;
        for (const CiPRASubData::CVariableDef& v : doc.inputValues)
            if (v.varName == f.name)
                value = &v;
        if (!value)
            continue;
        f.expression = FormatDouble(value->val, std::clamp(f.decimals, 0, 15));
        f.result = f.expression;
        CiPRARichEditCtrl::EvaluateFormula(formulas, i, &doc.Script(), parser);
    }
    CiPRARichEditCtrl::WriteBackFormulas(doc.rtfText, formulas);
    return true;
}
