#pragma once
// The input values of a formula document: the user gives their numbers, which are then put into
// the definitions of the document's text that set those variables (name = number), and those
// formulas are evaluated again.
#include <vector>

#include "formula_doc/ipra_sub_data.h"
#include "ui_framework/qor_dialog.h"

class CSimpleGrid;

class CiPRADlgInputVal : public CQorDialog
{
public:
    static constexpr int kTemplate = 11622;
    static constexpr int kGrid = 11622;

    explicit CiPRADlgInputVal(QWidget* parent = nullptr);

    std::vector<CiPRASubData::CVariableDef>* m_pValues = nullptr;
    CSimpleGrid* Grid() const { return m_grid; }

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    CSimpleGrid* m_grid = nullptr;
};

// Asks for the input values of `doc` and puts them into its text; false (nothing changed) when it
// has none or the user cancels. The formulas are evaluated with the owner's parser, or with one
// of their own when the document has no owner.
bool ApplyInputValues(QWidget* parent, CiPRASubData& doc);
