#pragma once
// The table dialog of the formula editor: the rows of a table (parsed from the text by the editor)
// drawn as a sketch whose inner borders are dragged and whose columns are deleted or split from
// their menu; total width, row and column counts, and table templates. The dialog changes its own
// copy of the rows; the editor writes them into the text after "Einfügen", which first applies
// counts and a width typed but not yet applied.
#include <string>
#include <vector>

#include "platform/richedit/ole_rich_edit_ctrl.h"
#include "ui_framework/qor_dialog.h"

namespace graph {
class GraphWidget2D;
}
class CPlotvia2D;

class CiPRAGridDlg : public CQorDialog
{
public:
    using Row = COleRichEditCtrl::CRtfTableRow;
    static constexpr int kTemplate = 11503;
    static constexpr int kCurrentWidth = 1016, kNewWidth = 1017, kWidthMode = 1018, kApplyWidth = 1019,
                         kApplyCounts = 1021, kHelp = 1022, kGraph = 11522, kColumns = 11549, kRows = 11550,
                         kSaveTemplate = 11555, kLoadTemplate = 11556;
    // The highest column and row counts "Jetzt ändern" accepts.
    static constexpr int kMaxColumns = 63, kMaxRows = 1000;

    explicit CiPRAGridDlg(QWidget* parent = nullptr);

    std::vector<Row> m_rows;
    std::string m_strCurrentWidth;
    double m_dNewWidth = 16.0;
    int m_nWidthMode = 0;
    int m_nCols = 0;
    int m_nRows = 0;
    int m_nSelection = 0;

    void DrawTable();
    void HighlightSelection();
    void OnObjectPicked(int id);
    // dx in cm; moves the selected inner border in every row.
    void OnObjectMoved(double dx, double dy);
    void OnMenuCommand(int id);
    void OnApplyCounts();
    void OnApplyTotalWidth();
    void OnSaveTemplate();
    void OnLoadTemplate();

    graph::GraphWidget2D* Graph() const { return m_graph; }
    CPlotvia2D* Plot() const;
    static int CmToTwips(double cm);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls from the members (save false) or back; a field that holds no number answers false
    // and, when `report`, says so and takes the focus.
    bool UpdateData(bool save, bool report = true);
    int ColumnCount() const;
    // The two "jetzt ändern" buttons; false when refused with a message.
    bool ApplyCounts();
    bool ApplyTotalWidth();
    // Left and right keys walk columns and inner borders in their order across the table.
    void StepSelection(int step);

    graph::GraphWidget2D* m_graph = nullptr;
    // A width typed or a way of sharing it chosen that "Gesamtbreite jetzt ändern" has not applied.
    bool m_widthPending = false;
};

// Runs the table dialog on `rows` (the editor's parsed table, or the rows of a new one). On
// "Einfügen" the rows take the dialog's changes and the answer is IDOK; otherwise they stay as
// they were and the answer is IDCANCEL.
int RunTableDialog(QWidget* parent, std::vector<COleRichEditCtrl::CRtfTableRow>& rows);
