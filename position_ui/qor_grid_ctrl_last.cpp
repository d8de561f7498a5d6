#include "position_ui/qor_grid_ctrl_last.h"

namespace {

// Clears the flag however the scope is left, so that an exception thrown by a page's exchange does
// not leave the grid believing an append is still running.
class FlagGuard
{
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

void CQORGridCtrlLast::OnCellEdited(int row, int col, int kind)
{
    if (!GetListMode() || inRowAppend_) {
        ExchangeData(true);
        return;
    }
    {
        FlagGuard guard(inRowAppend_);
        ExchangeData(true);
        if (row != GetRowCount() - 1)
            return;
        bool filled = false;
        switch (kind) {
        case typeText: filled = !GetCellText(row, col).empty(); break;
        case typeInt: filled = GetCellInt(row, col) != 0; break;
        case typeDouble: filled = GetCellDouble(row, col) != 0; break;
        case typeCheck: filled = GetCellCheck(row, col); break;
        case typeComboIndex: filled = !GetCellComboText(row, col).empty(); break;
        case typeCDouble: filled = GetCellCDouble(row, col).GetValue() != 0; break;
        default: break;
        }
        if (!filled)
            return;
        AppendRow();
        ExchangeData(true);
        OnRowAppended(row, col);
        ExchangeData(false);
        GotoCell(row, col);
    }
    ExchangeData(true);
}

void CQORGridCtrlLast::OnCheckCellClicked(int row, int col)
{
    (void)row, (void)col;
    ExchangeData(true);
}

void CQORGridCtrlLast::OnComboCellSelChanged(int row, int col, int index)
{
    (void)row, (void)col, (void)index;
    ExchangeData(true);
}

void CQORGridCtrlLast::DefineCell(int row, int col, int kind, const std::string& displayFormat)
{
    SetCellType(row, col, kind);
    if (!displayFormat.empty())
        SetCellFormat(row, col, "%lf", displayFormat, 1.0);
    const bool left = kind == typeText || kind == typeComboText || kind == typeComboIndex || kind == typeRichText;
    SetCellAlignment(row, col, left ? 0 : 1);
}

void CQORGridCtrlLast::SetColumnReadOnly(int col, bool readOnly)
{
    for (int r = CGridCtrl::GetFixedRowCount(); r < GetRowCount(); ++r)
        SetCellReadOnly(r, col, readOnly);
}

void CQORGridCtrlLast::EnableGrid(int firstFreeColumn, bool enable)
{
    for (int r = CGridCtrl::GetFixedRowCount(); r < GetRowCount(); ++r)
        for (int c = CGridCtrl::GetFixedColumnCount(); c < GetColumnCount(); ++c)
            if (Info(r, c) || c < firstFreeColumn)
                EnableCell(r, c, enable);
    if (enable)
        for (int c = CGridCtrl::GetFixedColumnCount(); c < firstFreeColumn; ++c)
            SetColumnReadOnly(c, true);
    RedrawGrid();
}

std::string CQORGridCtrlLast::SetCellRichText(int row, int col, const std::string& text)
{
    SetCellType(row, col, typeRichText);
    const std::string old = GetItemText(row, col);
    SetItemText(row, col, text);
    return old;
}

// ---- bound variables ----------------------------------------------------------------------------

std::string CQORGridCtrlLast::ReadCellText(int row, int col, std::string& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellText(row, col);
    return var;
}

int CQORGridCtrlLast::ReadCellInt(int row, int col, int& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellInt(row, col);
    return var;
}

double CQORGridCtrlLast::ReadCellDouble(int row, int col, double& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellDouble(row, col);
    return var;
}

int CQORGridCtrlLast::ReadCellCheck(int row, int col, int& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellCheck(row, col) ? 1 : 0;
    return var;
}

uint8_t CQORGridCtrlLast::ReadCellCheck(int row, int col, uint8_t& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellCheck(row, col) ? 1 : 0;
    return var;
}

int CQORGridCtrlLast::ReadCellRadio(int row, int col, int& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellRadio(row, col) ? 1 : 0;
    return var;
}

uint8_t CQORGridCtrlLast::ReadCellRadio(int row, int col, uint8_t& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellRadio(row, col) ? 1 : 0;
    return var;
}

int CQORGridCtrlLast::ReadCellComboIndex(int row, int col, int& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellComboIndex(row, col);
    return var;
}

std::string CQORGridCtrlLast::ReadCellComboText(int row, int col, std::string& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellComboText(row, col);
    return var;
}

CDouble CQORGridCtrlLast::ReadCellCDouble(int row, int col, CDouble& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        var = GetCellCDouble(row, col);
    return var;
}

CDouble CQORGridCtrlLast::ReadCellCDouble(int row, int col, const CDouble& defaultValue, bool onlyEditable)
{
    return Readable(row, col, onlyEditable) ? GetCellCDouble(row, col) : defaultValue;
}

void CQORGridCtrlLast::WriteCellText(int row, int col, const std::string& var, bool onlyEditable)
{
    SetCellText(row, col, Readable(row, col, onlyEditable) ? var : std::string());
}

void CQORGridCtrlLast::WriteCellInt(int row, int col, int var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        SetCellInt(row, col, var);
    else
        SetItemText(row, col, std::string());
}

void CQORGridCtrlLast::WriteCellDouble(int row, int col, double var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        SetCellDouble(row, col, var);
    else
        SetItemText(row, col, std::string());
}

void CQORGridCtrlLast::WriteCellComboText(int row, int col, const std::string& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        SetCellComboText(row, col, var);
    else
        SetItemText(row, col, std::string());
}

CDouble CQORGridCtrlLast::WriteCellCDouble(int row, int col, const CDouble& var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        return SetCellCDouble(row, col, var);
    SetItemText(row, col, std::string());
    return CDouble(0.0);
}

void CQORGridCtrlLast::WriteCellCheck(int row, int col, int var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        SetCellCheck(row, col, var != 0);
}

void CQORGridCtrlLast::WriteCellRadio(int row, int col, int var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        SetCellRadio(row, col, var != 0);
}

void CQORGridCtrlLast::WriteCellComboIndex(int row, int col, int var, bool onlyEditable)
{
    if (Readable(row, col, onlyEditable))
        SetCellComboIndex(row, col, var);
}

bool CQORGridCtrlLast::IsCellIntChanged(int row, int col, int old, bool onlyEditable)
{
    int now = old;
    switch (GetCellType(row, col)) {
    case typeCheck: ReadCellCheck(row, col, now, onlyEditable); break;
    case typeComboText:
    case typeComboIndex: ReadCellComboIndex(row, col, now, onlyEditable); break;
    case typeRadio: ReadCellRadio(row, col, now, onlyEditable); break;
    default: ReadCellInt(row, col, now, onlyEditable); break;
    }
    return now != old;
}

bool CQORGridCtrlLast::IsCellTextChanged(int row, int col, const std::string& old, bool onlyEditable)
{
    std::string now = old;
    return ReadCellText(row, col, now, onlyEditable) != old;
}

bool CQORGridCtrlLast::IsCellCDoubleChanged(int row, int col, const CDouble& old, bool onlyEditable)
{
    CDouble now = old;
    ReadCellCDouble(row, col, now, onlyEditable);
    return !(now == old);
}

bool CQORGridCtrlLast::IsCellCDoubleChanged(int row, int col, double old, bool onlyEditable)
{
    return IsCellCDoubleChanged(row, col, CDouble(old), onlyEditable);
}
