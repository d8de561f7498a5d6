#include "ui_framework/grid_cell_table.h"

#include <cassert>

#include "base/numtext.h"
#include "ui_framework/cell_format.h"
#include "ui_framework/grid_colours.h"
#include "ui_framework/rich_text_cell.h"
#include "ui_framework/shown_number.h"

namespace {

bool FitsKind(const std::string& format, int kind)
{
    CellFormat f;
    if (!ParseCellFormat(format, &f))
        return false;
    return kind == GridCellTable::typeInt ? f.IsInteger() : !f.IsInteger();
}

}  // namespace

GridCellTable::GridCellTable(QWidget* parent) : CGridCtrl(parent)
{
    cellInfos_.reserve(1023);
}

int GridCellTable::Key(int row, int col)
{
    // The key packs both numbers into one int.
    assert(row >= 0 && row < 65536 && col >= 0 && col < 65536);
    return (row << 16) + col;
}

GridCellTable::cellInfo* GridCellTable::Info(int row, int col) const
{
    if (row < 0 || col < 0 || row >= 65536 || col >= 65536)
        return nullptr;
    const auto it = cellInfos_.find(Key(row, col));
    return it == cellInfos_.end() ? nullptr : it->second.get();
}

void GridCellTable::SetTableShape(int rows, int columns, int fixedRows, int fixedColumns)
{
    rows_ = rows;
    cols_ = columns;
    fixedRows_ = fixedRows;
    fixedCols_ = fixedColumns;
    CGridCtrl::SetRowCount(rows);
    CGridCtrl::SetColumnCount(columns);
    CGridCtrl::SetFixedRowCount(fixedRows);
    CGridCtrl::SetFixedColumnCount(fixedColumns);
}

void GridCellTable::ResizeTable(int rows)
{
    const int old = rows_;
    rows_ = rows;
    if (rows < old)
        for (auto it = cellInfos_.begin(); it != cellInfos_.end();)
            it = (it->first >> 16) >= rows ? cellInfos_.erase(it) : std::next(it);
    CGridCtrl::SetRowCount(rows);
}

// ---- kinds ----------------------------------------------------------------------------------------

bool GridCellTable::ChangeClass(int row, int col, const GridCellClass* cls)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || std::string(cell->ClassName()) == cls->name)
        return false;
    return CGridCtrl::SetCellType(row, col, cls);
}

int GridCellTable::SetCellType(int row, int col, int kind)
{
    Key(row, col);
    if (!GetCell(row, col) || row >= 65536 || col >= 65536)
        return 0;
    if (kind == typeBoldLabel || kind < typeText || kind > typeRichText)
        return GetCellType(row, col);
    if (kind == typeText) {
        cellInfos_.erase(Key(row, col));
        ChangeClass(row, col, RuntimeClassOf<CGridCell>());
        return 0;
    }
    auto& slot = cellInfos_[Key(row, col)];
    if (!slot) {
        slot = std::make_unique<cellInfo>();
        slot->row = row;
        slot->col = col;
    }
    cellInfo& info = *slot;
    info.kind = kind;
    if (kind != typeCDouble)
        info.value.reset();
    switch (kind) {
    case typeInt:
        info.editFormat = info.displayFormat = "%ld";
        ChangeClass(row, col, RuntimeClassOf<CGridCell>());
        break;
    case typeDouble:
    case typeCDouble:
        if (info.displayFormat.empty() || !FitsKind(info.displayFormat, kind))
            info.displayFormat = "%lg";
        if (info.editFormat.empty() || !FitsKind(info.editFormat, kind))
            info.editFormat = "%lf";
        if (kind == typeCDouble && !info.value)
            info.value = std::make_unique<CDouble>();
        ChangeClass(row, col, RuntimeClassOf<CGridCell>());
        break;
    case typeCheck:
    case typeRadio:
        if (kind == typeCheck ? ChangeClass(row, col, RuntimeClassOf<CGridCellCheck>())
                              : ChangeClass(row, col, RuntimeClassOf<CQORGridCellRadio>())) {
            SetItemState(row, col, GVIS_READONLY);
            SetItemBkColour(row, col, grid_colour::kGrey);
        }
        break;
    case typeComboText:
    case typeComboIndex:
        ChangeClass(row, col, RuntimeClassOf<CGridCellCombo>());
        if (auto* combo = dynamic_cast<CGridCellCombo*>(GetCell(row, col)))
            combo->SetStyle(kind == typeComboText ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
        break;
    case typeButton:
        if (ChangeClass(row, col, RuntimeClassOf<CGridCellButton>())) {
            SetItemState(row, col, GVIS_READONLY);
            SetItemFormat(row, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            SetItemBkColour(row, col, CLR_DEFAULT);
        }
        break;
    case typeRichText:
        ChangeClass(row, col, RuntimeClassOf<CQORGridCellRich>());
        break;
    default:
        break;
    }
    return kind;
}

int GridCellTable::GetCellType(int row, int col) const
{
    const cellInfo* info = Info(row, col);
    return info ? info->kind : typeText;
}

bool GridCellTable::SetCellFormat(int row, int col, const std::string& editFormat, const std::string& displayFormat,
                                  double factor)
{
    cellInfo* info = Info(row, col);
    if (!info || (info->kind != typeInt && info->kind != typeDouble && info->kind != typeCDouble))
        return false;
    if (!FitsKind(editFormat, info->kind) || !FitsKind(displayFormat, info->kind))
        return false;
    info->editFormat = editFormat;
    info->displayFormat = displayFormat;
    info->factor = factor;
    return true;
}

bool GridCellTable::IsCellEditable(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    if (const auto* check = dynamic_cast<const CGridCellCheck*>(cell))
        return !check->GetDisabled();
    return !cell->IsReadOnly();
}

bool GridCellTable::IsCellReadOnly(int row, int col) const
{
    return GetCell(row, col) && !IsCellEditable(row, col);
}

bool GridCellTable::IsCellEmpty(int row, int col) const
{
    return GetCellType(row, col) == typeCDouble && GetItemText(row, col).empty();
}

bool GridCellTable::IsTextCell(int row, int col) const
{
    const int kind = GetCellType(row, col);
    return CGridCtrl::IsTextCell(row, col) &&
           (kind == typeText || kind == typeInt || kind == typeDouble || kind == typeCDouble);
}

// ---- formats --------------------------------------------------------------------------------------

std::string GridCellTable::Display(const cellInfo& info, double value) const
{
    CellFormat format;
    if (!ParseCellFormat(info.displayFormat, &format))
        return std::string();
    // Numbers are shown with the user's decimal separator (a German user reads "2,50 m"); the text
    // around the number stays as the format gives it. Typed commas are read back as points.
    std::string around[2] = {format.prefix, format.suffix};
    format.prefix.clear();
    format.suffix.clear();
    return around[0] + WithUsersDecimalPoint(FormatCellValue(format, value)) + around[1];
}

bool GridCellTable::ReadText(const cellInfo& info, const std::string& text, double* value) const
{
    return ScanCellText(info.editFormat, ReplaceInString(text, ",", "."), value);
}
