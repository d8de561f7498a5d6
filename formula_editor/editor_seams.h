#pragma once
// The dialogs the formula editor window opens but does not own: the table dialog, the macro
// dialog, the formula overview and the three import dialogs. The window calls them through these
// runners, which the module installs once it holds the dialogs; a runner not installed answers
// "cancelled", so the command does nothing.
#include <functional>
#include <string>
#include <vector>

#include <QByteArray>

#include "formula_doc/ipra_formulas.h"
#include "formula_doc/ipra_sub_data.h"
#include "platform/richedit/ole_rich_edit_ctrl.h"

class QWidget;
class CiPRASubDlg;

// One value offered by the material and section import.
struct CiPRAImportItem
{
    bool selected = false;
    std::string desc;
    std::string varName;
    std::string value;
    std::string unit;
};

struct CiPRAEditorSeams
{
    // The table dialog: column and row counts and the rows parsed from the table, edited in place
    // (rows marked deleted, new rows with nStart -1). Answers OK.
    std::function<bool(QWidget* parent, int* cols, int* rows, std::vector<COleRichEditCtrl::CRtfTableRow>* tableRows)>
        tableDialog;
    // The macro dialog: both macro file names and the document's script, edited in place. OK.
    std::function<bool(QWidget* parent, std::string* makerFile, std::string* userFile, std::string* script)> macroDialog;
    // The formula overview of the page's formulas with the document's exported and input values.
    std::function<void(QWidget* parent, const std::vector<CiPRARichEditCtrl::CFormula>& formulas,
                       const CiPRASubData& document)>
        overviewDialog;
    // The material and section import, bound to the formula document: its items and title. OK.
    std::function<bool(QWidget* parent, CiPRASubData* document, std::vector<CiPRAImportItem>* items, std::string* title)>
        materialImport;
    // The document import, starting in the folder: the chosen part of another position's formula
    // page as RTF, handed over directly. OK.
    std::function<bool(CiPRASubDlg* editor, const std::string& folder, QByteArray* rtf)> documentImport;
    // The input values of the formula document asked and applied (Shift+F5).
    std::function<void(CiPRASubDlg* editor)> inputValues;
};

// The process's runners, empty until the module installs them.
CiPRAEditorSeams& EditorSeams();
