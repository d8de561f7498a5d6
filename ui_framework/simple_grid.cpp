#include "ui_framework/simple_grid.h"

int CSimpleGrid::Add(Entry entry)
{
    entries_.push_back(std::move(entry));
    return static_cast<int>(entries_.size()) - 1;
}

int CSimpleGrid::AddRowLabel(const std::string& label)
{
    return Add({label, std::monostate{}, typeBoldLabel, {}, 0, {}});
}

int CSimpleGrid::AddRowText(const std::string& label, std::string* var)
{
    return Add({label, var, typeText, {}, 0, {}});
}

int CSimpleGrid::AddRowInt(const std::string& label, int* var)
{
    return Add({label, var, typeInt, {}, 0, {}});
}

int CSimpleGrid::AddRowDouble(const std::string& label, double* var, const std::string& format, double factor)
{
    return Add({label, var, typeDouble, format, factor, {}});
}

int CSimpleGrid::AddRowCheck(const std::string& label, int* var)
{
    return Add({label, var, typeCheck, {}, 0, {}});
}

int CSimpleGrid::AddRowComboText(const std::string& label, std::string* var, const std::vector<std::string>& options)
{
    return Add({label, var, typeComboText, {}, 0, options});
}

int CSimpleGrid::AddRowComboIndex(const std::string& label, int* var, const std::vector<std::string>& options)
{
    return Add({label, var, typeComboIndex, {}, 0, options});
}

int CSimpleGrid::AddRowButton(const std::string& label, std::string* caption)
{
    return Add({label, caption, typeButton, {}, 0, {}});
}

int CSimpleGrid::AddRowCDouble(const std::string& label, CDouble* var, const std::string& format)
{
    return Add({label, var, typeCDouble, format, 0, {}});
}

bool CSimpleGrid::Fits(int kind, const Binding& var)
{
    switch (kind) {
    case typeText:
    case typeComboText:
    case typeButton: return std::holds_alternative<std::string*>(var);
    case typeInt:
    case typeCheck:
    case typeComboIndex: return std::holds_alternative<int*>(var);
    case typeDouble: return std::holds_alternative<double*>(var);
    case typeCDouble: return std::holds_alternative<CDouble*>(var);
    default: return std::holds_alternative<std::monostate>(var);
    }
}

bool CSimpleGrid::SetRow(int index, const std::string& label, Binding var)
{
    if (index < 0 || index >= GetEntryCount() || !Fits(entries_[static_cast<size_t>(index)].kind, var))
        return false;
    Entry& e = entries_[static_cast<size_t>(index)];
    e.label = label;
    e.var = var;
    return true;
}

bool CSimpleGrid::SetRow(int index, const std::string& label, Binding var, const std::string& format)
{
    if (!SetRow(index, label, var))
        return false;
    entries_[static_cast<size_t>(index)].format = format;
    return true;
}

bool CSimpleGrid::SetRow(int index, const std::string& label, Binding var, const std::vector<std::string>& options)
{
    if (!SetRow(index, label, var))
        return false;
    entries_[static_cast<size_t>(index)].options = options;
    return true;
}

void CSimpleGrid::GetCellPositions(int index, int* labelRow, int* labelCol, int* valueRow, int* valueCol) const
{
    if (transposed_) {
        *labelRow = 0, *labelCol = index, *valueRow = 1, *valueCol = index;
    } else {
        *labelRow = index, *labelCol = 0, *valueRow = index, *valueCol = 1;
    }
}

void CSimpleGrid::BuildGrid()
{
    const int n = GetEntryCount();
    if (transposed_) {
        InitGrid(2, n, 0, 0);
        for (int c = 0; c < n; ++c)
            SetColumnWeight(c, 100);
    } else {
        InitGrid(n, 2, 0, 0);
        SetColumnWeight(0, 100);
        SetColumnWeight(1, 100);
    }
    for (int i = 0; i < n; ++i) {
        const Entry& e = entries_[static_cast<size_t>(i)];
        int lr = 0, lc = 0, vr = 0, vc = 0;
        GetCellPositions(i, &lr, &lc, &vr, &vc);
        SetCellText(lr, lc, e.label);
        SetCellReadOnly(lr, lc, true);
        if (e.kind == typeBoldLabel) {
            QFont font = GetCell(lr, lc)->GetFont();
            font.setFamily("Arial");
            font.setWeight(QFont::Bold);
            SetItemFont(lr, lc, font);
            SetItemText(vr, vc, std::string());
            SetCellReadOnly(vr, vc, true);
            continue;
        }
        SetCellType(vr, vc, e.kind);
        if (e.kind == typeDouble)
            SetCellFormat(vr, vc, "%lf", e.format, e.factor);
        if (e.kind == typeComboText || e.kind == typeComboIndex)
            SetCellComboOptions(vr, vc, e.options);
    }
    if (!title_.empty())
        SetGroupTitle(0, title_);
    LayoutGrid();
}

bool CSimpleGrid::ExchangeData(bool toData)
{
    for (int i = 0; i < GetEntryCount(); ++i) {
        const Entry& e = entries_[static_cast<size_t>(i)];
        int lr = 0, lc = 0, r = 0, c = 0;
        GetCellPositions(i, &lr, &lc, &r, &c);
        std::string* text = std::holds_alternative<std::string*>(e.var) ? std::get<std::string*>(e.var) : nullptr;
        int* integer = std::holds_alternative<int*>(e.var) ? std::get<int*>(e.var) : nullptr;
        double* number = std::holds_alternative<double*>(e.var) ? std::get<double*>(e.var) : nullptr;
        CDouble* value = std::holds_alternative<CDouble*>(e.var) ? std::get<CDouble*>(e.var) : nullptr;
        switch (e.kind) {
        case typeText:
            if (text)
                toData ? void(*text = GetCellText(r, c)) : void(SetCellText(r, c, *text));
            break;
        case typeButton:
            if (text && !toData)
                SetCellText(r, c, *text);
            break;
        case typeInt:
            if (integer)
                toData ? void(*integer = GetCellInt(r, c)) : void(SetCellInt(r, c, *integer));
            break;
        case typeDouble:
            if (number && toData)
                *number = GetCellDouble(r, c);
            else if (number) {
                SetCellFormat(r, c, "%lf", e.format, e.factor);
                SetCellDouble(r, c, *number);
            }
            break;
        case typeCheck:
            if (integer)
                toData ? void(*integer = GetCellCheck(r, c) ? 1 : 0) : void(SetCellCheck(r, c, *integer != 0));
            break;
        case typeComboText:
            if (text)
                toData ? void(*text = GetCellComboText(r, c)) : void(SetCellComboText(r, c, *text));
            break;
        case typeComboIndex:
            if (integer)
                toData ? void(*integer = GetCellComboIndex(r, c)) : void(SetCellComboIndex(r, c, *integer));
            break;
        case typeCDouble:
            if (value && toData)
                *value = GetCellCDouble(r, c);
            else if (value) {
                SetCellFormat(r, c, "%lf", e.format, 1.0);
                SetCellCDouble(r, c, *value);
            }
            break;
        default:
            break;
        }
    }
    return true;
}
