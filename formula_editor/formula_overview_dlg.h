#pragma once
// The formula overview: every formula of the page with its variable, expression and result; the
// ticks "Export" and "Eingabe" with a description and a unit choose the document's exported values
// and input values, both lists rebuilt from the grid on OK.
#include <vector>

#include "formula_doc/ipra_formulas.h"
#include "ui_framework/qor_dialog.h"
#include "ui_framework/qor_grid_ctrl.h"
#include "ui_framework/resize_ctrl.h"

class CFormulaGrid : public CQORGridCtrl
{
public:
    enum Column
    {
        kDesc = 0,
        kVariable = 1,
        kExpression = 2,
        kResult = 3,
        kUnit = 4,
        kExport = 5,
        kInput = 6,
    };

    explicit CFormulaGrid(QWidget* parent = nullptr) : CQORGridCtrl(parent) {}

    const std::vector<CiPRARichEditCtrl::CFormula>* m_pFormulas = nullptr;
    std::vector<CiPRASubData::CVariableDef>* m_pExports = nullptr;
    std::vector<CiPRASubData::CVariableDef>* m_pInputs = nullptr;

    void BuildGrid() override;
    void OnCheckCellClicked(int row, int col) override;
    // false: the formulas and value lists into the cells; true: both lists rebuilt from the cells.
    void ExchangeData(bool toData);

    // The results' column as wide as its widest number at the grid's width (a line without a value
    // wraps its reason): no value is cut.
    void FitResults();

private:
    void EnableTexts(int row);
};

class CiPRADlgFormula : public CQorDialog
{
public:
    static constexpr int kTemplate = 11505;
    static constexpr int kGrid = 11556;

    explicit CiPRADlgFormula(QWidget* parent = nullptr);
    CFormulaGrid* Grid() const { return m_grid; }
    void accept() override;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CFormulaGrid* m_grid = nullptr;
    // The grid grows with the window, the buttons keep to its bottom right corner.
    CResizeCtrl m_resize;
};

// The editor's formula overview on the page's RTF text: the owner's parser is emptied and takes the
// imported values again, a formula pass over a copy of the text finds the formulas (the text is
// not changed), and the dialog shows them with the document's exported and input values, which it
// rebuilds on OK. Answers IDOK or IDCANCEL.
int RunFormulaOverview(QWidget* parent, CiPRASubData& doc, const std::string& rtf);
