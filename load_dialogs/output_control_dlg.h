#pragma once
// What the output-control dialogs of the load positions share: grids of check rows, each row a
// flag of the load document, and a dialog that offers the presets "benutzerdef.", "minimal",
// "optimal" and "maximal" in a combo. The dialog works on a private copy of the caller's document
// and copies it back only on OK; a tick by hand switches the combo to "benutzerdef.", and OK with
// "benutzerdef." keeps the ticked set as the user's own set for the next time.
#include <memory>
#include <string>
#include <vector>

#include "position_ui/dlg_base.h"

class QComboBox;
class COutputControlDlg;

// A grid of labelled check rows under one head; column 0 the label, column 1 the tick.
class COutputCheckGrid : public CQORGridCtrlLast
{
public:
    struct CheckRow
    {
        const char* label;
        int& (*field)(CLastData& data);
        bool hidden = false;
    };

    COutputCheckGrid(const char* section, const char* head, std::vector<CheckRow> rows, QWidget* parent = nullptr);

    // The dialog whose combo a tick by hand resets; null until the dialog has set itself up.
    void SetDialog(COutputControlDlg* dialog) { m_pDialog = dialog; }

    void BuildGrid() override;
    void InitRow(int row) override;
    bool ExchangeData(bool toData) override;
    // A tick marks the set as the user's own; the ticks reach the document at OK.
    void OnCheckCellClicked(int row, int col) override;

private:
    const char* m_section;
    const char* m_head;
    std::vector<CheckRow> m_rows;
    COutputControlDlg* m_pDialog = nullptr;
};

class COutputControlDlg : public CDlgBaseLast
{
public:
    ~COutputControlDlg() override;

    // The document the dialog works on: the private copy made at initialisation.
    CLastData& Private() { return *m_pPrivate; }
    QComboBox* PresetCombo() const;

    // Takes preset n (0 the saved user set, 1..3 the built-in ones) into the private copy; a preset
    // chosen by the user also sets the sketch flags (1, 2: 2D only; 3: both).
    void ApplyPreset(int n, bool byUser);
    // Rebuilds the presets from the private copy's user set and applies its stored preset again.
    void ReapplyPreset();
    void OnPresetChanged();
    // A tick by hand: the set is the user's own now, and the combo says so.
    void ApplyUserMark();
    // save: the combo's index into the private copy's preset number; otherwise the combo shows it.
    void UpdateData(bool save);

    void accept() override;

protected:
    COutputControlDlg(int templateId, const char* section, int comboId, QWidget* parent);
    // The grids in the order they are filled and stored; the first is linked to the others.
    void SetGrids(std::vector<COutputCheckGrid*> grids) { m_grids = std::move(grids); }
    void OnInitDialog() override;

    // The document's output set of this dialog: presets, current set and user set.
    virtual void RefreshPresets(CLastData& data) = 0;
    virtual void TakePresetRow(CLastData& data, int n) = 0;
    virtual int& Vorgabe(CLastData& data) = 0;
    virtual void SaveUserSet(CLastData& data) = 0;

    const char* m_section;

private:
    void RefillGrids();

    int m_comboId;
    std::unique_ptr<CLastData> m_pPrivate;
    std::vector<COutputCheckGrid*> m_grids;
};
