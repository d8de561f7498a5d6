#include "ui_framework/qor_grid_ctrl.h"

#include <algorithm>
#include <cctype>

#include <cassert>
#include <cctype>
#include <cmath>

#include <QFontMetrics>
#include <QMouseEvent>

#include "base/numtext.h"
#include "base/textcore.h"
#include "platform/gridkit/grid_inplace.h"
#include "platform/os/os_message.h"
#include "ui_framework/cell_format.h"
#include "ui_framework/rich_text_cell.h"
#include "ui_framework/shown_number.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0xE0E0E0;

std::string CommaToPoint(const std::string& text)
{
    return ReplaceInString(text, ",", ".");
}

bool FitsKind(const std::string& format, int kind)
{
    CellFormat f;
    if (!ParseCellFormat(format, &f))
        return false;
    return kind == CQORGridCtrl::typeInt ? f.IsInteger() : !f.IsInteger();
}

// Whether the message of an unknown name ("'x' ...") names a name the formula assigns to.
bool AssignsName(const std::string& formula, const std::string& message)
{
    const size_t open = message.find('\'');
    const size_t close = open == std::string::npos ? open : message.find('\'', open + 1);
    if (close == std::string::npos || close == open + 1)
        return false;
    const std::string name = message.substr(open + 1, close - open - 1);
    const auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = formula.find(name); at != std::string::npos; at = formula.find(name, at + 1)) {
        if (at > 0 && isNameChar(formula[at - 1]))
            continue;
        size_t i = at + name.size();
        if (i < formula.size() && isNameChar(formula[i]))
            continue;
        while (i < formula.size() && formula[i] == ' ')
            ++i;
        if (i < formula.size() && formula[i] == '=' && (i + 1 >= formula.size() || formula[i + 1] != '='))
            return true;
    }
    return false;
}

}  // namespace

CQORGridCtrl::CQORGridCtrl(QWidget* parent) : CGridCtrl(parent)
{
    cellInfos_.reserve(1023);
    SetHandleTabKey(true);
    StartFocusHistory();
}

CQORGridCtrl::~CQORGridCtrl()
{
    delete titleStrip_;
}

int CQORGridCtrl::Key(int row, int col)
{
    // The key packs both numbers into one int.
    assert(row >= 0 && row < 65536 && col >= 0 && col < 65536);
    return (row << 16) + col;
}

CQORGridCtrl::cellInfo* CQORGridCtrl::Info(int row, int col) const
{
    if (row < 0 || col < 0 || row >= 65536 || col >= 65536)
        return nullptr;
    const auto it = cellInfos_.find(Key(row, col));
    return it == cellInfos_.end() ? nullptr : it->second.get();
}

// ---- set-up and layout -------------------------------------------------------------------------

void CQORGridCtrl::InitGrid(int rows, int columns, int fixedRows, int fixedColumns)
{
    if (parentWidget())
        setFont(parentWidget()->font());
    setFrameShape(QFrame::NoFrame);
    GetDefaultCell(false, false).backClr = kWhite;
    rows_ = rows;
    cols_ = columns;
    fixedRows_ = fixedRows;
    fixedCols_ = fixedColumns;
    columnWeights_.assign(columns, 0);
    columnVisible_.assign(columns, 1);
    CGridCtrl::SetRowCount(rows);
    CGridCtrl::SetColumnCount(columns);
    CGridCtrl::SetFixedRowCount(fixedRows);
    CGridCtrl::SetFixedColumnCount(fixedColumns);
    // Enter goes down the column in every grid of the dialogs, whatever its columns, so that a
    // table of left and right values moves the same way as a list of values.
    SetEnterKey(Qt::Key_Down);
    SetTrackFocusCell(false);
    EnableSelection(false);
    SetRowResize(false);
    SetColumnResize(false);
    rowHeights_.resize(rows);
    for (int r = 0; r < rows; ++r)
        rowHeights_[r] = CGridCtrl::GetRowHeight(r);
    for (int r = fixedRows; r < rows; ++r)
        InitRow(r);
    groupTitles_.assign(columns, std::string());
    initialized_ = true;
    if (hasTitleStrip_)
        CreateTitleStrip();
}

void CQORGridCtrl::DeleteRowInfos(int fromRow)
{
    for (auto it = cellInfos_.begin(); it != cellInfos_.end();)
        it = (it->first >> 16) >= fromRow ? cellInfos_.erase(it) : std::next(it);
}

void CQORGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return;
    const int old = rows_;
    rows_ = rows;
    if (rows < old)
        DeleteRowInfos(rows);
    CGridCtrl::SetRowCount(rows);
    rowHeights_.resize(rows);
    for (int r = old; r < rows; ++r) {
        rowHeights_[r] = CGridCtrl::GetRowHeight(r);
        InitRow(r);
    }
    if (rows != old)
        LayoutGrid();
}

void CQORGridCtrl::SetColumnWeight(int col, int weight)
{
    if (col >= 0 && col < static_cast<int>(columnWeights_.size()))
        columnWeights_[col] = weight;
}

void CQORGridCtrl::SetColumnVisible(int col, bool visible, bool relayout)
{
    if (col < 0 || col >= static_cast<int>(columnVisible_.size()))
        return;
    const int flag = visible ? 1 : 0;
    if (columnVisible_[col] == flag)
        return;
    columnVisible_[col] = flag;
    if (relayout)
        LayoutGrid();
}

void CQORGridCtrl::LayoutGrid()
{
    if (!initialized_ || rows_ == 0)
        return;
    int sum = 0, lastVisible = -1;
    for (int c = 0; c < cols_; ++c)
        if (columnVisible_[c]) {
            sum += columnWeights_[c];
            lastVisible = c;
        }
    if (lastVisible < 0 || sum <= 0)
        return;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int client = viewport()->width();
    for (int c = 0; c < cols_; ++c) {
        if (!columnVisible_[c])
            SetColumnWidth(c, 0);
        else if (c == lastVisible)
            SetColumnWidth(c, 1);
        else
            SetColumnWidth(c, static_cast<int>(static_cast<double>(columnWeights_[c]) * client / sum + 0.5));
    }
    ExpandLastColumn();
    FitWrappedRows();
    RedrawGrid();
    LayoutTitleStrip();
}

void CQORGridCtrl::FitWrappedRows()
{
    if (wrapColumn_ < 0 || wrapColumn_ >= cols_)
        return;
    for (int r = fixedRows_; r < rows_; ++r) {
        CGridCellBase* cell = GetCell(r, wrapColumn_);
        if (!cell || !IsRowShown(r))
            continue;
        const QFontMetrics metrics(cell->GetFont());
        const QString text = QString::fromStdString(cell->GetText());
        const int room = GetColumnWidth(wrapColumn_) - 2 * cell->GetMargin();
        const bool wraps = room > 0 && metrics.horizontalAdvance(text) > room;
        // Rows of texts that fit, and never wrapped, keep the height they were given.
        if (!wraps && !(cell->GetFormat() & DT_WORDBREAK))
            continue;
        cell->SetFormat(wraps ? cell->GetFormat() | DT_WORDBREAK : cell->GetFormat() & ~unsigned(DT_WORDBREAK));
        const int lines = wraps ? metrics.boundingRect(QRect(0, 0, room, 1 << 16), Qt::TextWordWrap, text).height() : 0;
        const int height = std::max(GetDefaultRowHeight(), lines + 2 * cell->GetMargin());
        if (height != CGridCtrl::GetRowHeight(r)) {
            SetRowHeight(r, height);
            rowHeights_[static_cast<size_t>(r)] = height;
        }
    }
}

bool CQORGridCtrl::ShowRow(int row, bool show)
{
    if (row < 0 || row >= rows_)
        return false;
    if (IsRowShown(row) != show) {
        SetRowHeight(row, show ? rowHeights_[row] : 0);
        RedrawGrid();
    }
    return true;
}

void CQORGridCtrl::RedrawGrid(bool erase)
{
    (void)erase;
    if (titleStrip_)
        titleStrip_->viewport()->update();
    viewport()->update();
}

int CQORGridCtrl::GetRememberedRowHeight(int row) const
{
    return row >= 0 && row < static_cast<int>(rowHeights_.size()) ? rowHeights_[row] : 0;
}

int CQORGridCtrl::GetTotalRowHeight() const
{
    int total = 0;
    for (int r = 0; r < CGridCtrl::GetRowCount(); ++r)
        total += CGridCtrl::GetRowHeight(r);
    return total;
}

bool CQORGridCtrl::IsCellShown(int row, int col) const
{
    return IsCellVisible(row, col) && CGridCtrl::GetRowHeight(row) > 0;
}

// ---- kinds ----------------------------------------------------------------------------------------

bool CQORGridCtrl::ChangeClass(int row, int col, const GridCellClass* cls)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || std::string(cell->ClassName()) == cls->name)
        return false;
    return CGridCtrl::SetCellType(row, col, cls);
}

int CQORGridCtrl::SetCellType(int row, int col, int kind)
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
            SetItemBkColour(row, col, kGrey);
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

void CQORGridCtrl::SetCellRichLabel(int row, int col, const std::string& text)
{
    if (SetCellType(row, col, typeRichText) != typeRichText)
        return;
    SetItemState(row, col, GetItemState(row, col) | GVIS_FIXED | GVIS_FIXEDROW);
    const CGridDefaultCell& header = GetDefaultCell(true, false);
    SetItemBkColour(row, col, header.backClr);
    SetItemFgColour(row, col, header.textClr);
    SetItemFormat(row, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetItemText(row, col, text);
}

int CQORGridCtrl::GetCellType(int row, int col) const
{
    const cellInfo* info = Info(row, col);
    return info ? info->kind : typeText;
}

bool CQORGridCtrl::SetCellFormat(int row, int col, const std::string& editFormat, const std::string& displayFormat,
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

void CQORGridCtrl::SetCellAlignment(int row, int col, int align)
{
    static const unsigned kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    if (align < 0 || align > 2)
        return;
    SetItemFormat(row, col, kAlign[align] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CQORGridCtrl::SetCellFont(int row, int col, const std::string& faceName, bool italic, bool underline, int height,
                               int weight)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    QFont font = cell->GetFont();
    font.setFamily(QString::fromStdString(faceName.substr(0, 31)));
    font.setItalic(italic);
    font.setUnderline(underline);
    if (height != -1)
        font.setPixelSize(std::abs(height) > 0 ? std::abs(height) : font.pixelSize());
    font.setWeight(static_cast<QFont::Weight>(QFont::Normal + (weight - 400) * (QFont::Bold - QFont::Normal) / 300));
    cell->SetFont(font);
    RedrawCell(row, col);
}

void CQORGridCtrl::SetCellFontStyle(int row, int col, bool italic, bool underline, bool bold)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    QFont font = cell->GetFont();
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setBold(bold);
    cell->SetFont(font);
    RedrawCell(row, col);
}

void CQORGridCtrl::SetCellSymbolText(int row, int col, bool symbol, const std::string& text)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    QFont font = cell->GetFont();
    font.setFamily(symbol ? QStringLiteral("Symbol") : QStringLiteral("Verdana"));
    font.setWeight(QFont::Normal);
    cell->SetFont(font);
    SetCellTextCentered(row, col, text);
}

void CQORGridCtrl::SetUnderline(int row, int col, bool underline)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || cell->GetFont().underline() == underline)
        return;
    QFont font = cell->GetFont();
    font.setUnderline(underline);
    cell->SetFont(font);
    RedrawCell(row, col);
}

void CQORGridCtrl::SetCellColors(int row, int col, COLORREF text, COLORREF background)
{
    SetItemFgColour(row, col, text);
    SetItemBkColour(row, col, background);
    RedrawCell(row, col);
}

void CQORGridCtrl::SetCellTextColor(int row, int col, COLORREF colour)
{
    SetItemFgColour(row, col, colour);
    RedrawCell(row, col);
}

void CQORGridCtrl::SetCellTextCentered(int row, int col, const std::string& text)
{
    SetItemFormat(row, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetItemText(row, col, text);
}

bool CQORGridCtrl::IsCellEditable(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return false;
    if (const auto* check = dynamic_cast<const CGridCellCheck*>(cell))
        return !check->GetDisabled();
    return !cell->IsReadOnly();
}

bool CQORGridCtrl::IsCellReadOnly(int row, int col) const
{
    return GetCell(row, col) && !IsCellEditable(row, col);
}

bool CQORGridCtrl::IsCellEmpty(int row, int col) const
{
    return GetCellType(row, col) == typeCDouble && GetItemText(row, col).empty();
}

// ---- typed values ------------------------------------------------------------------------------

std::string CQORGridCtrl::Display(const cellInfo& info, double value) const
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

bool CQORGridCtrl::ReadText(const cellInfo& info, const std::string& text, double* value) const
{
    return ScanCellText(info.editFormat, CommaToPoint(text), value);
}

int CQORGridCtrl::KeepUntouchedEditors::depth_ = 0;

void CQORGridCtrl::EndEditingToRead()
{
    if (KeepUntouchedEditors::Active() && IsEditing() && !EditorTextChanged(GetEditWnd()))
        return;
    EndEditing();
}

std::string CQORGridCtrl::GetCellText(int row, int col)
{
    EndEditingToRead();
    return Info(row, col) ? std::string() : GetItemText(row, col);
}

int CQORGridCtrl::GetCellInt(int row, int col)
{
    EndEditingToRead();
    const cellInfo* info = Info(row, col);
    double v = 0;
    if (!info || info->kind != typeInt || !ScanCellText(info->editFormat, GetItemText(row, col), &v))
        return 0;
    return static_cast<int>(v);
}

double CQORGridCtrl::GetCellDouble(int row, int col)
{
    EndEditingToRead();
    const cellInfo* info = Info(row, col);
    double v = 0;
    if (!info || info->kind != typeDouble || !ReadText(*info, GetItemText(row, col), &v))
        return 0;
    return info->factor != 0 ? v / info->factor : v;
}

bool CQORGridCtrl::GetCellCheck(int row, int col)
{
    EndEditingToRead();
    const auto* cell = dynamic_cast<const CGridCellCheck*>(GetCell(row, col));
    return GetCellType(row, col) == typeCheck && cell && cell->GetCheck();
}

bool CQORGridCtrl::GetCellRadio(int row, int col)
{
    EndEditingToRead();
    const auto* cell = dynamic_cast<const CGridCellCheck*>(GetCell(row, col));
    return GetCellType(row, col) == typeRadio && cell && cell->GetCheck();
}

std::string CQORGridCtrl::GetCellComboText(int row, int col)
{
    EndEditingToRead();
    const int kind = GetCellType(row, col);
    return kind == typeComboText || kind == typeComboIndex ? GetItemText(row, col) : std::string();
}

int CQORGridCtrl::GetCellComboIndex(int row, int col)
{
    EndEditingToRead();
    const auto* combo = dynamic_cast<const CGridCellCombo*>(GetCell(row, col));
    const int kind = GetCellType(row, col);
    if (!combo || (kind != typeComboText && kind != typeComboIndex))
        return -1;
    int found = -1;
    for (int i = 0; i < static_cast<int>(combo->Options().size()); ++i)
        if (combo->Options()[i] == combo->GetText())
            found = i;
    return found;
}

std::string CQORGridCtrl::GetCellButtonText(int row, int col)
{
    EndEditingToRead();
    return GetCellType(row, col) == typeButton ? GetItemText(row, col) : std::string();
}

std::string CQORGridCtrl::GetCellRichText(int row, int col)
{
    EndEditingToRead();
    return GetCellType(row, col) == typeRichText ? GetItemText(row, col) : std::string();
}

CDouble CQORGridCtrl::GetCellCDouble(int row, int col)
{
    EndEditingToRead();
    const cellInfo* info = Info(row, col);
    if (!info || info->kind != typeCDouble)
        return CDouble();
    if (info->value)
        return *info->value;
    double v = 0;
    ReadText(*info, GetItemText(row, col), &v);
    return CDouble(v);
}

std::string CQORGridCtrl::SetCellText(int row, int col, const std::string& text)
{
    const std::string old = GetItemText(row, col);
    SetItemText(row, col, text);
    return old;
}

int CQORGridCtrl::SetCellInt(int row, int col, int value)
{
    const cellInfo* info = Info(row, col);
    if (!info || info->kind != typeInt)
        return 0;
    const int old = GetCellInt(row, col);
    SetItemText(row, col, Display(*info, value));
    return old;
}

double CQORGridCtrl::SetCellDouble(int row, int col, double value)
{
    const cellInfo* info = Info(row, col);
    if (!info || info->kind != typeDouble)
        return 0;
    const double old = GetCellDouble(row, col);
    SetItemText(row, col, Display(*info, value * info->factor));
    return old;
}

bool CQORGridCtrl::SetCellCheck(int row, int col, bool state)
{
    auto* cell = dynamic_cast<CGridCellCheck*>(GetCell(row, col));
    if (GetCellType(row, col) != typeCheck || !cell)
        return false;
    const bool old = cell->SetCheck(state);
    RedrawCell(row, col);
    return old;
}

bool CQORGridCtrl::SetCellRadio(int row, int col, bool state)
{
    auto* cell = dynamic_cast<CGridCellCheck*>(GetCell(row, col));
    if (GetCellType(row, col) != typeRadio || !cell)
        return false;
    const bool old = cell->SetCheck(state);
    RedrawCell(row, col);
    return old;
}

std::string CQORGridCtrl::SetCellComboText(int row, int col, const std::string& text)
{
    const int kind = GetCellType(row, col);
    if (kind != typeComboText && kind != typeComboIndex)
        return std::string();
    const std::string old = GetItemText(row, col);
    SetItemText(row, col, text);
    return old;
}

int CQORGridCtrl::SetCellComboIndex(int row, int col, int index)
{
    const int old = GetCellComboIndex(row, col);
    const auto* combo = dynamic_cast<const CGridCellCombo*>(GetCell(row, col));
    const int kind = GetCellType(row, col);
    if (!combo || (kind != typeComboText && kind != typeComboIndex))
        return old;
    if (index == -1)
        SetItemText(row, col, std::string());
    else if (index >= 0 && index < static_cast<int>(combo->Options().size()))
        SetItemText(row, col, combo->Options()[index]);
    return old;
}

void CQORGridCtrl::SetCellComboOptions(int row, int col, const std::vector<std::string>& options)
{
    const int kind = GetCellType(row, col);
    if (auto* combo = dynamic_cast<CGridCellCombo*>(GetCell(row, col)); combo && (kind == typeComboText || kind == typeComboIndex))
        combo->SetOptions(options);
}

int CQORGridCtrl::GetCellComboOptions(int row, int col, std::vector<std::string>* out) const
{
    const int kind = GetCellType(row, col);
    if (const auto* combo = dynamic_cast<const CGridCellCombo*>(GetCell(row, col));
        combo && (kind == typeComboText || kind == typeComboIndex))
        return combo->GetOptions(out);
    return 0;
}

std::string CQORGridCtrl::SetCellButtonText(int row, int col, const std::string& text)
{
    if (GetCellType(row, col) != typeButton)
        return std::string();
    const std::string old = GetItemText(row, col);
    SetItemText(row, col, text);
    return old;
}

CDouble CQORGridCtrl::SetCellCDouble(int row, int col, const CDouble& value)
{
    cellInfo* info = Info(row, col);
    if (!info || info->kind != typeCDouble)
        return CDouble();
    CDouble old = info->value ? *info->value : CDouble();
    if (!info->value)
        info->value = std::make_unique<CDouble>();
    *info->value = value;
    SetItemText(row, col, Display(*info, info->value->GetValue()));
    SetUnderline(row, col, !info->value->IsPlain());
    return old;
}

// ---- focus ----------------------------------------------------------------------------------------

void CQORGridCtrl::GotoCell(int row, int col)
{
    setFocus(Qt::OtherFocusReason);
    if (row != -1 && col != -1)
        EnsureVisible(row, col);
    SetFocusCell(row, col);
    // The cell was chosen: the grid's focus, when it comes later (its window activated), keeps it
    // instead of entering at the first cell.
    if (row != -1 && col != -1)
        focusActive_ = true;
    OnCellSelecting(row, col);
    RedrawCell(row, col);
}

bool CQORGridCtrl::GetFocusCell(int* row, int* col) const
{
    *row = GetFocusRow();
    *col = GetFocusCol();
    return *row >= 0 && *col >= 0;
}

void CQORGridCtrl::AddLinkedGrid(CQORGridCtrl* grid)
{
    if (grid && grid != this && std::find(linkedGrids_.begin(), linkedGrids_.end(), grid) == linkedGrids_.end())
        linkedGrids_.push_back(grid);
}

void CQORGridCtrl::OnCellSelecting(int row, int col)
{
    (void)col;
    if (GetListMode() || highlightOnSelection_)
        HighlightRow(row);
    for (CQORGridCtrl* other : linkedGrids_) {
        other->HighlightRow(-1);
        other->SetFocusCell(-1, -1);
        other->focusActive_ = false;
    }
}

void CQORGridCtrl::OnBeginEditCell(int row, int col, int kind)
{
    (void)kind;
    SetFocusCell(row, col);
    focusActive_ = true;
}

bool CQORGridCtrl::IsTextCell(int row, int col) const
{
    const int kind = GetCellType(row, col);
    return CGridCtrl::IsTextCell(row, col) &&
           (kind == typeText || kind == typeInt || kind == typeDouble || kind == typeCDouble);
}

// ---- editing ------------------------------------------------------------------------------------

void CQORGridCtrl::OnEditCell(int row, int col, const QPoint& point, int key)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    cellInfo* info = Info(row, col);
    const int kind = info ? info->kind : typeText;
    const bool opens = IsEditable() && !cell->IsReadOnly() && row >= CGridCtrl::GetFixedRowCount() &&
                       col >= CGridCtrl::GetFixedColumnCount() && !IsEditing();
    if ((kind == typeComboText || kind == typeComboIndex) && (key == Qt::Key_Tab || key == Qt::Key_Backtab))
        return;
    if (kind == typeRichText)
        return;  // shown as formatted text, never edited in place
    if (!opens)
        return;
    // The editor starts on the plain number, not on its display form, with the separator the cell shows.
    // A number cell holds only what it shows; a CDouble keeps its value, and the editor shows all of it,
    // so that opening the editor and leaving it with Return does not round the stored number.
    if (kind == typeDouble) {
        double v = 0;
        if (ReadText(*info, cell->GetText(), &v))
            cell->SetText(WithUsersDecimalPoint(FormatCellText("%lg", v)));
    } else if (kind == typeCDouble && info->value && info->value->IsPlain()) {
        cell->SetText(WithUsersDecimalPoint(FormatCellText("%.15lg", info->value->GetValue())));
    }
    // A formula is offered as the user writes it: "h+1,5", however the document stores it.
    if (kind == typeCDouble && info->value && !info->value->IsPlain())
        cell->SetText(FormulaWithUsersDecimalPoint(info->value->GetText()));
    editStartRow_ = row, editStartCol_ = col;
    editStartText_ = cell->GetText();
    CGridCtrl::OnEditCell(row, col, point, key);
    if (IsEditing()) {
        // The editor shows the formula; what its names stand for stays at hand in the tip.
        if (QWidget* editor = GetEditWnd())
            editor->setToolTip(QString::fromStdString(GetCellTipText(row, col)));
        OnBeginEditCell(row, col, kind);
    }
}

std::string CQORGridCtrl::GetCellTipText(int row, int col)
{
    const cellInfo* info = Info(row, col);
    if (!info || info->kind != typeCDouble || !info->value || info->value->IsPlain())
        return std::string();
    const std::string formula = info->value->GetText();
    std::string tip = "Formel: " + FormulaWithUsersDecimalPoint(formula) + "\nWert: " + Display(*info, info->value->GetValue());
    // The names in the formula: runs of letters, digits, '_' and non-ASCII bytes (umlauts).
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= formula.size(); ++i) {
        const unsigned char c = i < formula.size() ? static_cast<unsigned char>(formula[i]) : ' ';
        if (std::isalnum(c) || c == '_' || c >= 0x80) {
            word += static_cast<char>(c);
        } else {
            if (!word.empty() && !std::isdigit(static_cast<unsigned char>(word[0])))
                words.push_back(word);
            word.clear();
        }
    }
    const CQORParser& parser = info->value->GetParser() ? *info->value->GetParser() : DefaultParser();
    StringArray names, descriptions, units;
    std::vector<double> values;
    parser.GetVariables(&names, &descriptions, &units, &values);
    std::vector<std::string> listed;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        const std::string shortName = names[i].substr(names[i].rfind('\\') + 1);
        if (std::find(words.begin(), words.end(), shortName) == words.end() ||
            std::find(listed.begin(), listed.end(), shortName) != listed.end())
            continue;
        listed.push_back(shortName);
        tip += "\n" + shortName + " = " + WithUsersDecimalPoint(FormatCellText("%.4lg", values[i]));
        if (i < units.size() && !units[i].empty())
            tip += " " + units[i];
        if (i < descriptions.size() && !descriptions[i].empty())
            tip += " (" + descriptions[i] + ")";
    }
    return tip;
}

void CQORGridCtrl::OnEndEditCell(int row, int col, const std::string& text)
{
    if (inEndEdit_)
        return;
    inEndEdit_ = true;
    cellInfo* info = Info(row, col);
    const int kind = info ? info->kind : typeText;
    std::string shown = text;
    if (kind == typeDouble) {
        shown = CommaToPoint(text);
        double v = 0;
        if (ScanCellText("%lf", shown, &v))
            shown = Display(*info, v);
    } else if (kind == typeCDouble && row == editStartRow_ && col == editStartCol_ && text == editStartText_) {
        // Left as it was opened (Escape, or Return on the unchanged text): the value stays exactly
        // what it was, however many digits its edit form dropped.
        editStartRow_ = editStartCol_ = -1;
        CGridCtrl::OnEndEditCell(row, col, info->value ? Display(*info, info->value->GetValue()) : text);
        inEndEdit_ = false;
        return;
    } else if (kind == typeCDouble) {
        if (!text.empty()) {
            double v = 0;
            if (info->value) {
                *info->value = text.c_str();
                v = info->value->GetValue();
                SetUnderline(row, col, !info->value->IsPlain());
            } else {
                ReadText(*info, text, &v);
            }
            shown = Display(*info, v);
        } else {
            if (info->value)
                *info->value = 0.0;
            SetUnderline(row, col, false);
        }
    }
    CGridCtrl::OnEndEditCell(row, col, shown);
    OnCellEdited(row, col, kind);
    inEndEdit_ = false;
}

std::string CQORGridCtrl::CellName(int row, int col)
{
    std::string name = TrimLeadingBlanks(GetItemText(row, 0));
    const std::string head = CGridCtrl::GetFixedRowCount() > 0 && IsRowShown(0) && col > 0
                                 ? TrimLeadingBlanks(GetItemText(0, col)) : std::string();
    if (!head.empty())
        name += (name.empty() ? "" : ", ") + head;
    return name;
}

bool CQORGridCtrl::ParseTypedValue(int row, int col, const std::string& text, double* value, std::string* why)
{
    const cellInfo* info = Info(row, col);
    std::string t = CommaToPoint(text);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.pop_back();
    t = TrimLeadingBlanks(t);
    if (t.empty()) {
        *value = 0.0;
        return true;
    }
    double v = 0.0;
    const char* end = qor::ReadNumber(t.data(), t.data() + t.size(), &v);
    if (end != t.data() + t.size()) {
        CQORParser* parser = info && info->value ? info->value->GetParser() : nullptr;
        if (!parser)
            parser = &DefaultParser();
        // An unknown name evaluates as 0 with a message: that is no formula of this position
        // either, unless the formula defines the name itself ("x = 2; x*3").
        const bool evaluated = parser->Evaluate(t, &v) != 0;
        std::string reason;
        for (const auto& w : parser->GetWarnings())
            if (w.code >= 2 && !w.message.empty() && reason.empty() && !(w.code == 32 && AssignsName(t, w.message)))
                reason = w.message;
        if (!evaluated || !reason.empty()) {
            *why = "„" + text + "“ ist weder eine Zahl noch eine Formel, die sich mit den Variablen der Position "
                   "berechnen lässt" + (reason.empty() ? std::string() : " (" + reason + ")") + ".";
            return false;
        }
    }
    if (!std::isfinite(v)) {
        *why = "„" + text + "“ ergibt keinen endlichen Zahlenwert.";
        return false;
    }
    *value = v;
    return true;
}

bool CQORGridCtrl::AcceptEditedText(int row, int col, const std::string& text, bool editorStaysOpen)
{
    cellInfo* info = Info(row, col);
    if (!info || info->kind != typeCDouble)
        return true;
    if (row == editStartRow_ && col == editStartCol_ && text == editStartText_)
        return true;
    double v = 0.0;
    std::string why;
    if (ParseTypedValue(row, col, text, &v, &why) && CheckCellValue(row, col, v, &why))
        return true;
    // The cell shows its stored value again under the editor, or instead of it.
    if (info->value)
        SetItemText(row, col, Display(*info, info->value->GetValue()));
    const std::string name = CellName(row, col);
    const bool named = name.empty() || why.compare(0, name.size(), name) == 0;
    std::string message = (named ? std::string() : name + ": ") + why + " Der bisherige Wert " +
                          (info->value ? Display(*info, info->value->GetValue()) : std::string()) + " bleibt";
    message += editorStaysOpen ? "; bitte die Eingabe korrigieren oder mit Esc verwerfen." : ".";
    QorMessageBox(message, "Eingabe", MB_OK | MB_ICONWARNING);
    if (!editorStaysOpen)
        editStartRow_ = editStartCol_ = -1;
    return false;
}

void CQORGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    CGridCtrl::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    int row = -1, col = -1;
    GetCellFromPt(event->position().toPoint(), &row, &col);
    if (row >= 0 && col >= 0)
        OnCellClicked(row, col);
}
