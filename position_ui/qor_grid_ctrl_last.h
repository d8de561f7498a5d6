#pragma once
// CQORGridCtrlLast: the grid of a load-input page. It is bound to the page's load document: the page
// attaches the document, the grid builds its layout and fills itself, and every change the user
// makes in a cell is written back into the document at once. In list mode the grid keeps one empty
// row at its end; a value entered there appends the next one.
#include <cstdint>
#include <string>

#include "ui_framework/qor_grid_ctrl.h"

class CLastData;

class CQORGridCtrlLast : public CQORGridCtrl
{
    Q_OBJECT
public:
    explicit CQORGridCtrlLast(QWidget* parent = nullptr) : CQORGridCtrl(parent) {}

    void SetData(CLastData* data) { data_ = data; }
    CLastData* GetData() const { return data_; }

    // Every load grid lays itself out, gives its rows their kinds, and moves its cells both ways
    // (true: grid into document).
    void BuildGrid() override = 0;
    void InitRow(int row) override = 0;
    virtual bool ExchangeData(bool toData) = 0;
    // List mode appended a row after an edit of (row, col); the document may grow here.
    virtual void OnRowAppended(int row, int col) { (void)row, (void)col; }

    void OnCellEdited(int row, int col, int kind) override;
    void OnCheckCellClicked(int row, int col) override;
    void OnComboCellSelChanged(int row, int col, int index) override;

    // The kind, the display format when not "", left alignment for text, combo and rich-text kinds.
    void DefineCell(int row, int col, int kind, const std::string& displayFormat = std::string());
    void SetColumnReadOnly(int col, bool readOnly);
    using CQORGridCtrl::EnableGrid;
    // Typed cells and every cell of the columns before firstFreeColumn; those stay read-only.
    void EnableGrid(int firstFreeColumn, bool enable);
    std::string SetCellRichText(int row, int col, const std::string& text);

    // Bound variables. With onlyEditable and a cell that is not editable, a Read leaves the
    // variable alone, a Write of a text or number empties the cell and a Write of a check, radio or
    // combo index does nothing. Reads answer the variable's value.
    std::string ReadCellText(int row, int col, std::string& var, bool onlyEditable = false);
    int ReadCellInt(int row, int col, int& var, bool onlyEditable = false);
    double ReadCellDouble(int row, int col, double& var, bool onlyEditable = false);
    int ReadCellCheck(int row, int col, int& var, bool onlyEditable = false);
    uint8_t ReadCellCheck(int row, int col, uint8_t& var, bool onlyEditable = false);
    int ReadCellRadio(int row, int col, int& var, bool onlyEditable = false);
    uint8_t ReadCellRadio(int row, int col, uint8_t& var, bool onlyEditable = false);
    int ReadCellComboIndex(int row, int col, int& var, bool onlyEditable = false);
    std::string ReadCellComboText(int row, int col, std::string& var, bool onlyEditable = false);
    CDouble ReadCellCDouble(int row, int col, CDouble& var, bool onlyEditable = false);
    // The cell's value when it may be read, else the default.
    CDouble ReadCellCDouble(int row, int col, const CDouble& defaultValue, bool onlyEditable);

    void WriteCellText(int row, int col, const std::string& var, bool onlyEditable = false);
    void WriteCellInt(int row, int col, int var, bool onlyEditable = false);
    void WriteCellDouble(int row, int col, double var, bool onlyEditable = false);
    void WriteCellComboText(int row, int col, const std::string& var, bool onlyEditable = false);
    // Answers the old value; a plain 0 when the cell was emptied.
    CDouble WriteCellCDouble(int row, int col, const CDouble& var, bool onlyEditable = false);
    void WriteCellCheck(int row, int col, int var, bool onlyEditable = false);
    void WriteCellRadio(int row, int col, int var, bool onlyEditable = false);
    void WriteCellComboIndex(int row, int col, int var, bool onlyEditable = false);

    // Whether the cell, read as the Read member would, differs from old. Integers are read by kind:
    // check, combo index, radio, else integer.
    bool IsCellIntChanged(int row, int col, int old, bool onlyEditable = false);
    bool IsCellTextChanged(int row, int col, const std::string& old, bool onlyEditable = false);
    bool IsCellCDoubleChanged(int row, int col, const CDouble& old, bool onlyEditable = false);
    bool IsCellCDoubleChanged(int row, int col, double old, bool onlyEditable = false);

    bool IsInRowAppend() const { return inRowAppend_; }

private:
    bool Readable(int row, int col, bool onlyEditable) const { return !onlyEditable || IsCellEditable(row, col); }
    bool inRowAppend_ = false;
    CLastData* data_ = nullptr;  // the page's document, not owned
};
