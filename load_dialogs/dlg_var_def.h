#pragma once
// The pre-text page (tab 0): the variable definitions of the position in CVarDefGrid, a table of
// named values, formulas, headings, texts and pictures that every formula of the position can
// use. With the setting "biPRA" on, the position's pre-text is its formula document instead: the
// page then shows the formula editor in place of the grid.
#include <functional>
#include <string>

#include "load_dialogs/last_page.h"
#include "ui_framework/qor_dialog.h"
#include "ui_framework/qor_grid_ctrl.h"
#include "values/var_def.h"

class CLastData;
class CiPRASubDlg;

class CVarDefGrid : public CQORGridCtrl
{
    Q_OBJECT

public:
    enum { kType, kDesc, kName, kValue, kUnit, kExport, kColumns };

    explicit CVarDefGrid(QWidget* parent = nullptr) : CQORGridCtrl(parent) {}
    void SetData(CLastData* data) { data_ = data; }

    void BuildGrid() override;
    void InitRow(int row) override;
    void SetupRow(int row);
    void SetHeaderTexts(int entry);
    virtual bool ExchangeData(bool toData);
    virtual void Recalculate();
    void BuildContextMenu();

    void OnCellEdited(int row, int col, int kind) override;
    void OnCellSelecting(int row, int col) override;
    void OnComboCellSelChanged(int row, int col, int index) override;
    void OnButtonCellClicked(int row, int col) override;
    void OnContextMenuCommand(int row, int col, int id) override;

    // Pictures larger than this are refused with a message.
    static constexpr qint64 kMaxPictureBytes = 64ll << 20;
    // The file chosen for a picture; the default asks with a file dialog. Tests replace it.
    using PictureChooser = std::function<std::string(QWidget* parent, const std::string& folder)>;
    static void SetPictureChooser(PictureChooser chooser);
    // The dialog that takes values over from other positions; without one the button does nothing.
    using ImportDialog = std::function<bool(QWidget* parent, CLastData& data)>;
    static void SetImportDialog(ImportDialog dialog);

private:
    // While the grid is filled from the table, rows come one by one; the menu is built once at the end.
    bool filling_ = false;
    int EntryCount() const;
    int RowKind(int row) const;
    void ChoosePicture(int row);
    // The cells of a row by its kind: a picture's or sketch's, a value taken over; and the cells
    // they are made of.
    void SetupPictureRow(int row, bool picture);
    void SetupImportRow(int row);
    void DisabledEmptyCell(int row, int col, int kind);
    void ReadOnlyCell(int row, int col, int kind);
    void NumberCell(int row, int col, const char* shown);
    // One entry from its row's cells, and back, by the entry's kind.
    void ReadRow(int row, CVarDef::CVarDefEntry* entry);
    void WriteRow(int row, const CVarDef::CVarDefEntry* entry);

    CLastData* data_ = nullptr;
};

class CDlgVarDef : public CQorDialog, public CLastPage
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 509;
    static constexpr int kGrid = 11050;

    explicit CDlgVarDef(QWidget* parent = nullptr);
    void SetData(CLastData* data);
    // The page's grid by kind stays callable beside the dialog's own grid.
    using CLastPage::Grid;
    CVarDefGrid* Grid() const { return grid_; }
    // The formula editor, made the first time the formula document is shown.
    CiPRASubDlg* FormulaEditor() const { return ipra_; }

    bool ExchangeData(bool toData) override;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CLastData* data_ = nullptr;
    CVarDefGrid* grid_ = nullptr;
    CiPRASubDlg* ipra_ = nullptr;
};
