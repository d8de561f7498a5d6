/*
 * Edits the int flags of a private document copy through check grids, with a preset combo that can
 * replace the whole set. The derived class supplies the grids and four virtual functions for its
 * presets; the code here decides when they run. SetGrids has to come before OnInitDialog, which
 * attaches the grids to the copy and applies the stored preset. From then on a preset flows from
 * the copy into the cells, and OK takes the way back, from the cells into the copy and on to the
 * caller's document.
 */
#include "load_dialogs/output_control_dlg.h"

#include <QComboBox>

#include "platform/lingo/lingo.h"

namespace {

const char* const kApp = "QOR Eingabe";
const char* const kFile = "tektra_i_last";

}  // namespace

// ---- grid ---------------------------------------------------------------------------------------

COutputCheckGrid::COutputCheckGrid(const char* section, const char* head, std::vector<CheckRow> rows,
                                   QWidget* parent)
    : CQORGridCtrlLast(parent), m_section(section), m_head(head), m_rows(std::move(rows))
{
}

void COutputCheckGrid::BuildGrid()
{
    // One row more than the flags, for the head: grid row r shows m_rows[r - 1], so 5 flags make 6
    // rows.
    const int rows = static_cast<int>(m_rows.size()) + 1;
    InitGrid(rows, 2, 1, 0);
    SetColumnWeight(0, 60);
    SetColumnWeight(1, 20);
    for (int r = 1; r < rows; ++r) {
        SetCellText(r, 0, LING_Translate(kApp, kFile, m_section, m_rows[r - 1].label));
        // A hidden row keeps its place and still takes part in ExchangeData, so the row numbers
        // stay in step with m_rows.
        if (m_rows[r - 1].hidden)
            ShowRow(r, false);
    }
    SetCellTextCentered(0, 0, LING_Translate(kApp, kFile, m_section, m_head));
    SetCellTextCentered(0, 1, "");
    LayoutGrid();
}

void COutputCheckGrid::InitRow(int row)
{
    DefineCell(row, 1, typeCheck);
    SetCellReadOnly(row, 0, true);
    LayoutGrid();
}

bool COutputCheckGrid::ExchangeData(bool toData)
{
    CLastData* data = GetData();
    if (!data)
        return false;
    for (int r = 1; r <= static_cast<int>(m_rows.size()); ++r) {
        int& field = m_rows[r - 1].field(*data);
        if (toData)
            ReadCellCheck(r, 1, field, true);
        else
            WriteCellCheck(r, 1, field);
    }
    RedrawGrid(true);
    return true;
}

void COutputCheckGrid::OnCheckCellClicked(int row, int col)
{
    (void)row, (void)col;
    if (!m_pDialog)
        return;
    m_pDialog->ApplyUserMark();
}

// ---- dialog -------------------------------------------------------------------------------------

COutputControlDlg::COutputControlDlg(int templateId, const char* section, int comboId, QWidget* parent)
    : CDlgBaseLast(parent), m_section(section), m_comboId(comboId), m_pPrivate(std::make_unique<CLastData>())
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(templateId);
    // Qt sends activated only for a choice by the user, not for setCurrentIndex, so ApplyPreset
    // can move the combo without calling itself again.
    if (QComboBox* combo = PresetCombo())
        connect(combo, &QComboBox::activated, this, [this] { OnPresetChanged(); });
}

COutputControlDlg::~COutputControlDlg() = default;

QComboBox* COutputControlDlg::PresetCombo() const
{
    return ItemAs<QComboBox>(m_comboId);
}

void COutputControlDlg::OnInitDialog()
{
    LING_HWNDTranslate(kApp, kFile, m_section, this);
    // The assignment fills the existing object, so its address stays the same; without caller data
    // the copy keeps its default values.
    if (GetData())
        *m_pPrivate = *GetData();
    for (COutputCheckGrid* grid : m_grids)
        AttachGrid(grid, m_pPrivate.get());
    // Links every grid to every other in both directions: three grids make six links.
    for (size_t i = 0; i < m_grids.size(); ++i)
        for (size_t j = 0; j < m_grids.size(); ++j)
            if (i != j)
                m_grids[i]->AddLinkedGrid(m_grids[j]);
    if (QComboBox* combo = PresetCombo()) {
        combo->clear();
        // The order of the texts is the preset number: index 0 is the user's own set, 3 is
        // "maximal".
        for (const char* text : {"benutzerdef.", "minimal", "optimal", "maximal"})
            combo->addItem(QString::fromUtf8(LING_Translate(kApp, kFile, m_section, text)));
    }
    RefreshPresets(*m_pPrivate);
    ApplyPreset(Vorgabe(*m_pPrivate), false);
    // Set last, so that a cell click reported during the setup cannot mark the set as the user's
    // own.
    for (COutputCheckGrid* grid : m_grids)
        grid->SetDialog(this);
}

void COutputControlDlg::ApplyPreset(int n, bool byUser)
{
    CLastData& data = *m_pPrivate;
    // Row 0 is taken first in every case, then the preset over it: n = 2 takes rows 0 and 2, while
    // 0 or a number out of range stops at row 0.
    TakePresetRow(data, 0);
    if (n >= 1 && n <= 3)
        TakePresetRow(data, n);
    if (byUser && n >= 1 && n <= 3) {
        data.m_steu.skizze2d = 1;
        data.m_steu.skizze3d = n == 3 ? 1 : 0;
    }
    if (QComboBox* combo = PresetCombo())
        combo->setCurrentIndex(n >= 0 && n < combo->count() ? n : -1);
    RefillGrids();
}

void COutputControlDlg::ReapplyPreset()
{
    RefreshPresets(*m_pPrivate);
    ApplyPreset(Vorgabe(*m_pPrivate), false);
}

void COutputControlDlg::OnPresetChanged()
{
    if (QComboBox* combo = PresetCombo())
        ApplyPreset(combo->currentIndex(), true);
}

// The number is set before the combo shows it. The preset is not applied here, which would
// overwrite the tick just made.
void COutputControlDlg::ApplyUserMark()
{
    Vorgabe(*m_pPrivate) = 0;
    UpdateData(false);
}

void COutputControlDlg::UpdateData(bool save)
{
    QComboBox* combo = PresetCombo();
    if (!combo)
        return;
    int& vorgabe = Vorgabe(*m_pPrivate);
    // A stored number outside the combo shows as no choice, and saving then stores -1.
    if (save)
        vorgabe = combo->currentIndex();
    else
        combo->setCurrentIndex(vorgabe >= 0 && vorgabe < combo->count() ? vorgabe : -1);
}

void COutputControlDlg::RefillGrids()
{
    for (COutputCheckGrid* grid : m_grids)
        grid->ExchangeData(false);
}

void COutputControlDlg::accept()
{
    // The order matters: the combo decides whether the user set is saved, the ticks must be in the
    // copy before SaveUserSet reads it, and the caller's document comes last so that it receives
    // both.
    UpdateData(true);
    for (COutputCheckGrid* grid : m_grids)
        grid->ExchangeData(true);
    if (Vorgabe(*m_pPrivate) == 0)
        SaveUserSet(*m_pPrivate);
    if (GetData())
        *GetData() = *m_pPrivate;
    CDlgBaseLast::accept();
}
