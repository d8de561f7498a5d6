#pragma once
// The bases of the module's tab pages and sub-dialogs. CDlgBase keeps a table of tool-tip texts by
// control id, the proportional layout of its controls and the sketch-menu commands; CDlgBaseLast
// binds a page to its load document. Enter and Escape close a sub-dialog as in any dialog; one with
// changes asks first (CQorDialog::reject).
#include <initializer_list>
#include <string>
#include <vector>

#include "host/last_data.h"
#include "position_ui/qor_grid_ctrl_last.h"
#include "ui_framework/qor_dialog.h"
#include "ui_framework/qor_grid_ctrl.h"
#include "ui_framework/resize_ctrl.h"

class CDlgBase : public CQorDialog
{
public:
    explicit CDlgBase(QWidget* parent = nullptr);

    // A page stores its document; the base keeps none.
    virtual void SetData(CLastData* data);
    // The 3D preview page keeps and restores the camera; the base does nothing.
    virtual void SavePerspective() {}
    virtual void RestorePerspective() {}

    // Switches tool tips on and appends {id, text}; the table keeps its own copy of the text.
    void AddToolTip(int id, const std::string& text);
    // Removes every entry of id, switches tool tips on and appends.
    void ReplaceToolTip(int id, const std::string& text);
    void RemoveToolTip(int id);
    void ToolTipsOn() { toolTips_ = true; }
    void ToolTipsOff() { toolTips_ = false; }
    bool ToolTipsEnabled() const { return toolTips_; }
    // The text shown for the control of that id: the first entry of the id. False (and *text left
    // as it is) when there is none.
    bool ToolTipText(int id, std::string* text) const;

    // The 3D sketch commands: 10 keeps the perspective, 20 restores it, the rest change the 3D
    // options (sketch_commands.h). Answers whether the id was handled.
    bool HandleSketchMenuCommand3D(int id, CLastData::CSteu& options);

    // Four radio buttons with consecutive ids from firstId stand for four values. save: the
    // checked button's value goes into *variable (the first's when none is checked); otherwise the
    // button of *variable's position among the values is checked (the last match wins, the first
    // button when none matches). Answers false when a button is missing.
    bool ExchangeRadioIndex(bool save, int firstId, int* variable, int value0, int value1, int value2, int value3);

    CResizeCtrl& Layout() { return layout_; }

    // Every listed grid clears its focus cell when another of them selects a cell.
    static void LinkGrids(std::initializer_list<CQORGridCtrl*> grids);

protected:
    bool event(QEvent* event) override;

private:
    struct ToolTip
    {
        int id;
        std::string text;
    };
    std::vector<ToolTip> toolTipTable_;
    bool toolTips_ = false;
    CResizeCtrl layout_;
};

class CDlgBaseLast : public CDlgBase
{
public:
    explicit CDlgBaseLast(QWidget* parent = nullptr);

    void SetData(CLastData* data) override;
    CLastData* GetData() const { return data_; }
    // Gives a load grid the document, lets it lay itself out and fills it from the document.
    static void AttachGrid(CQORGridCtrlLast* grid, CLastData* data);

    // Kind 1 asks the page to focus grid cell (row, column) once its grids are built; -1 when none.
    void SetFocusRequest(int kind, int row, int column);
    int FocusKind() const { return focusKind_; }
    int FocusRow() const { return focusRow_; }
    int FocusColumn() const { return focusColumn_; }

private:
    CLastData* data_ = nullptr;  // not owned
    int focusKind_ = -1, focusRow_ = -1, focusColumn_ = -1;
};
