#pragma once
// GridCellTable: the cells of a dialog grid as a table of kinds. Each cell has a kind
// (preDefCellType) that decides which cell class of the grid kit draws it and, for numbers, the
// formats it is shown and read back with; the table knows its row and column counts, fixed ones
// included. The bottom of CQORGridCtrl: every other part of the grid asks the table what a cell is.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gridkit/grid_cells.h"
#include "platform/gridkit/grid_ctrl.h"
#include "values/cdouble.h"
#include "values/choice_list.h"

class CQORGridCellRadio : public CGridCellCheck
{
public:
    const char* ClassName() const override { return "CQORGridCellRadio"; }

protected:
    bool IsRadio() const override { return true; }
};

class GridCellTable : public CGridCtrl, public CChoiceGridInterface
{
public:
    enum preDefCellType
    {
        typeText = 0,
        typeInt = 1,
        typeDouble = 2,
        typeCheck = 3,
        typeComboText = 4,
        typeComboIndex = 5,
        typeButton = 6,
        typeCDouble = 7,
        typeBoldLabel = 8,
        typeRadio = 9,
        typeRichText = 10,
    };
    struct cellInfo
    {
        int row = -1, col = -1;
        int kind = typeDouble;
        std::string editFormat, displayFormat;
        double factor = 1.0;
        std::unique_ptr<CDouble> value;  // number-or-formula cells only
    };

    // Row and column numbers count the fixed ones.
    int GetRowCount() const { return rows_; }

    int SetCellType(int row, int col, int kind);
    int GetCellType(int row, int col) const;
    // Kinds 1, 2 and 7 only. A format whose conversion does not fit the kind (an integer conversion
    // on a number cell, a floating one on an integer cell) is refused: false, nothing changes.
    bool SetCellFormat(int row, int col, const std::string& editFormat, const std::string& displayFormat,
                       double factor = 1.0);
    bool IsCellEditable(int row, int col) const override;
    bool IsCellReadOnly(int row, int col) const;
    bool IsCellEmpty(int row, int col) const;
    // Text and number cells only; a rich-text cell is not changed by keys.
    bool IsTextCell(int row, int col) const override;

protected:
    explicit GridCellTable(QWidget* parent);

    // The kind, formats and value of a cell that is not plain text; nullptr for a text cell.
    cellInfo* Info(int row, int col) const;
    // The number as the cell shows it, with the user's decimal separator.
    std::string Display(const cellInfo& info, double value) const;
    // The shown or typed text as a number, a typed comma read as the decimal point.
    bool ReadText(const cellInfo& info, const std::string& text, double* value) const;

    // The table's shape as the layout sets it; the grid kit's own counts follow it.
    void SetTableShape(int rows, int columns, int fixedRows, int fixedColumns);
    // A new row count; the kinds of the rows that go are forgotten.
    void ResizeTable(int rows);
    int TableColumns() const { return cols_; }
    int TableFixedRows() const { return fixedRows_; }
    int TableFixedColumns() const { return fixedCols_; }

private:
    static int Key(int row, int col);
    bool ChangeClass(int row, int col, const GridCellClass* cls);

    std::unordered_map<int, std::unique_ptr<cellInfo>> cellInfos_;
    int rows_ = 0, cols_ = 0, fixedRows_ = 0, fixedCols_ = 0;
};
