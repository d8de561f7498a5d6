#pragma once
// The dialogs the formula editor window opens: the table dialog, the macro dialog, the formula
// overview and the import dialogs, called through runners so that tests can answer in their place.
#include <functional>
#include <string>
#include <vector>

#include <QByteArray>

#include "formula_doc/ipra_formulas.h"
#include "formula_doc/ipra_sub_data.h"
#include "formula_editor/mat_import_dlg.h"
#include "platform/richedit/ole_rich_edit_ctrl.h"

class QWidget;

// The runners of the dialogs, the editor's own unless a test puts others in their place.
struct CiPRAEditorSeams
{
    // The table dialog on the rows parsed from a table (rows marked deleted, new rows with nStart
    // -1); IDOK or IDCANCEL.
    std::function<int(QWidget* parent, std::vector<COleRichEditCtrl::CRtfTableRow>& rows)> tableDialog;
    // The macro dialog on the document's macro files and script (it loads them itself); IDOK or IDCANCEL.
    std::function<int(QWidget* parent, CiPRASubData& document)> macroDialog;
    // The formula overview of the page's RTF text.
    std::function<int(QWidget* parent, CiPRASubData& document, const std::string& rtf)> overviewDialog;
    // The material and section import: its title and items (the ticked ones chosen). OK.
    std::function<bool(QWidget* parent, CiPRASubData& document, std::string* title,
                       std::vector<CiPRAMatGrid::CImportItem>* items)>
        materialImport;
    // The document import in the folder: the chosen part of another position's formula page as
    // RTF, handed over directly. OK.
    std::function<bool(QWidget* parent, const std::string& folder, std::string* rtf)> documentImport;
    // The input values of the formula document asked and put into its text; false when nothing changed.
    std::function<bool(QWidget* parent, CiPRASubData& document)> inputValues;
};

// The process's runners.
CiPRAEditorSeams& EditorSeams();
// The editor's own dialogs as the runners.
CiPRAEditorSeams EditorDialogs();
