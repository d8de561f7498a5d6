// The parts of CQORGridCtrl that make the grids of a dialog one form: the context menu of a cell,
// the strip of group titles above the grid, the focus passing between grids and controls by Tab,
// and the colours of disabled, read-only and highlighted cells.
#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QPalette>
#include <QPointer>

#include "ui_framework/menu_creator.h"
#include "ui_framework/qor_grid_ctrl.h"
#include "values/qor_parser.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0xE0E0E0;
constexpr COLORREF kGreyText = 0x808080;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kHighlight = 0xFFC080;
constexpr COLORREF kHighlightReadOnly = 0xC8A078;

bool IsCheckLike(const CGridCellBase* cell)
{
    return dynamic_cast<const CGridCellCheck*>(cell) != nullptr;
}

bool IsButton(const CGridCellBase* cell)
{
    return dynamic_cast<const CGridCellButton*>(cell) != nullptr;
}

COLORREF FromQColor(const QColor& c)
{
    return static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
           (static_cast<COLORREF>(c.blue()) << 16);
}

// The widget that held the focus before the one that has it now. Qt tells a widget why it gets the
// focus, not where from; QApplication::focusChanged arrives after the focus-in event, so while a
// widget handles its focus-in event the last widget reported is the one that just lost the focus.
class FocusHistory : public QObject
{
public:
    explicit FocusHistory(QObject* parent) : QObject(parent), current_(QApplication::focusWidget())
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { current_ = now; });
    }
    QWidget* Current() const { return current_; }

private:
    QPointer<QWidget> current_;
};

FocusHistory* TheFocusHistory()
{
    static QPointer<FocusHistory> history;
    if (!history && qApp)
        history = new FocusHistory(qApp);
    return history;
}

}  // namespace

void CQORGridCtrl::StartFocusHistory()
{
    TheFocusHistory();
}

// ---- context menu ---------------------------------------------------------------------------------

void CQORGridCtrl::AddContextMenuItem(int minRow, int minCol, int maxRow, int maxCol, const std::string& text, int id,
                                      bool checked)
{
    menuItems_.push_back(menuItem{minRow, minCol, maxRow, maxCol, text, id, checked});
}

void CQORGridCtrl::AddContextMenuItem(const std::string& text, int id, bool checked)
{
    menuItem item;
    item.text = text;
    item.id = id;
    item.checked = checked;
    menuItems_.push_back(item);
}

void CQORGridCtrl::AddRowMenuItems(int maxCol)
{
    if (maxCol < 0)
        maxCol = cols_;
    menuItems_.clear();
    const char* texts[] = {"Zeile löschen", "Zeile kopieren", "Zeile einfügen", "Zeile duplizieren",
                           "Leerzeile einfügen"};
    for (int i = 0; i < 5; ++i)
        AddContextMenuItem(1, 0, rows_ - 1, maxCol, texts[i], i + 1);
}

int CQORGridCtrl::TrackContextMenu(CMenuCreator& menu, const QPoint& globalPoint)
{
    return menu.TrackPopup(globalPoint.x(), globalPoint.y(), this);
}

void CQORGridCtrl::OnRButtonUp(Qt::KeyboardModifiers flags, const QPoint& point)
{
    int row = -1, col = -1;
    GetCellFromPt(point, &row, &col);
    if (row < 0 || col < 0)
        return;
    CMenuCreator menu;
    int highest = 0;
    bool any = false;
    for (const menuItem& item : menuItems_) {
        if (!item.Contains(row, col))
            continue;
        menu.AddEntry(item.text, item.id, item.text.find("Separator") != std::string::npos, item.checked);
        highest = std::max(highest, item.id);
        any = true;
    }
    StringArray entries, names;
    cellInfo* info = Info(row, col);
    if (info && info->kind == typeCDouble && info->value) {
        const CQORParser* parser = info->value->GetParser();
        (parser ? *parser : DefaultParser()).BuildVariableMenu(&entries, &names);
    }
    if (!entries.empty() && any)
        menu.AddEntry("Seperator1", -1, true);
    const int firstVariable = highest + 1;
    for (size_t i = 0; i < entries.size(); ++i)
        menu.AddEntry(entries[i], firstVariable + static_cast<int>(i));
    if (!any && entries.empty())
        return;
    HighlightRow(row);
    RedrawGrid();
    QPointer<CQORGridCtrl> self(this);
    const int id = TrackContextMenu(menu, viewport()->mapToGlobal(point));
    if (!self || id <= 0)
        return;
    if (!entries.empty() && id >= firstVariable && id < firstVariable + static_cast<int>(names.size())) {
        if (IsEditing())
            EndEditing();
        CDouble value = *Info(row, col)->value;
        std::string text = value.GetText();
        const std::string& name = names[static_cast<size_t>(id - firstVariable)];
        if (!text.empty() && std::string("+-*/(").find(text.back()) != std::string::npos)
            text += name;
        else
            text = name;
        value = text.c_str();
        SetCellCDouble(row, col, value);
        OnCellEdited(row, col, typeCDouble);
        if (self && !IsEditing()) {
            SetFocusCell(row, col);
            OnEditCell(row, col, QPoint(-1, -1), GRID_KEY_LBUTTON);
        }
        return;
    }
    inMouseHandler_ = true;
    CGridCtrl::OnRButtonUp(flags, point);
    if (!self)
        return;
    inMouseHandler_ = false;
    OnContextMenuCommand(row, col, id);
}

// ---- title strip ----------------------------------------------------------------------------------

void CQORGridCtrl::CreateTitleStrip()
{
    if (titleStrip_ || !parentWidget())
        return;
    titleStrip_ = new CGridCtrl(parentWidget());
    titleStrip_->setFont(parentWidget()->font());
    titleStrip_->setFrameShape(QFrame::NoFrame);
    titleStrip_->setFocusPolicy(Qt::NoFocus);
    titleStrip_->SetTrackFocusCell(false);
    titleStrip_->EnableSelection(false);
    titleStrip_->SetRowResize(false);
    titleStrip_->SetColumnResize(false);
    titleStrip_->SetEditable(false);
    titleStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    titleStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const COLORREF menuColour = FromQColor(QApplication::palette().color(QPalette::Button));
    titleStrip_->SetGridBkColor(menuColour);
    titleStrip_->GetDefaultCell(true, false).backClr = menuColour;
    titleStrip_->GetDefaultCell(true, true).backClr = menuColour;
    // The strip takes the top of the grid's own rectangle, as high as it is placed later: a grid
    // without head rows gives it the height of its first row, not none.
    const QRect r = geometry();
    const int stripH = GetTitleStripHeight();
    titleStrip_->setGeometry(r.left(), r.top(), r.width(), stripH);
    setGeometry(r.left(), r.top() + stripH + 1, r.width(), std::max(0, r.height() - stripH - 1));
    titleStrip_->setVisible(isVisible() || !isHidden());
}

void CQORGridCtrl::SetGroupTitle(int col, const std::string& text)
{
    if (col >= 0 && col < static_cast<int>(groupTitles_.size()))
        groupTitles_[static_cast<size_t>(col)] = text;
}

void CQORGridCtrl::SetTitleStripText(int col, const std::string& text)
{
    if (!titleStrip_)
        return;
    titleStrip_->SetItemText(0, col, text);
    titleStrip_->viewport()->update();
}

int CQORGridCtrl::GetTitleStripHeight() const
{
    if (!titleStrip_)
        return 0;
    // A hidden head row gives the strip the height of the first shown row.
    if (fixedRows_ > 0 && GetFixedRowHeight() > 0)
        return GetFixedRowHeight();
    for (int r = 0; r < CGridCtrl::GetRowCount(); ++r)
        if (CGridCtrl::GetRowHeight(r) > 0)
            return CGridCtrl::GetRowHeight(r);
    return 0;
}

void CQORGridCtrl::PlaceTitleStrip()
{
    if (!titleStrip_)
        return;
    const int height = GetTitleStripHeight() + 1;
    const QRect g = geometry();
    titleStrip_->setGeometry(g.left(), g.top() - height, g.width(), height);
}

void CQORGridCtrl::LayoutTitleStrip()
{
    if (!titleStrip_)
        return;
    PlaceTitleStrip();
    // A column with a group title starts a strip column; the columns after it without one widen
    // it. Leading columns without a title get a strip column without text, so that every title
    // stands over its own columns.
    std::vector<std::string> titles;
    std::vector<int> widths;
    for (int c = 0; c < cols_; ++c) {
        if (c == 0 || !groupTitles_[static_cast<size_t>(c)].empty()) {
            titles.push_back(groupTitles_[static_cast<size_t>(c)]);
            widths.push_back(GetColumnWidth(c));
        } else {
            widths.back() += GetColumnWidth(c);
        }
    }
    const int groups = static_cast<int>(titles.size());
    const bool first = titleStrip_->GetColumnCount() == 0;
    if (first) {
        titleStrip_->SetRowCount(1);
        titleStrip_->SetColumnCount(groups);
        titleStrip_->SetFixedRowCount(1);
        for (int i = 0; i < groups; ++i) {
            titleStrip_->SetItemFormat(0, i, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            titleStrip_->SetItemText(0, i, titles[static_cast<size_t>(i)]);
        }
    }
    titleStrip_->SetRowHeight(0, GetTitleStripHeight() + 1);
    // Later layouts keep the strip's columns: titles set since then are not added.
    const int stripCols = titleStrip_->GetColumnCount();
    for (int i = 0; i < std::min(groups, stripCols); ++i)
        titleStrip_->SetColumnWidth(i, widths[static_cast<size_t>(i)]);
    if (first ? groups >= 2 : groups < stripCols) {
        titleStrip_->SetColumnWidth(stripCols - 1, 1);
        titleStrip_->ExpandLastColumn();
    }
    titleStrip_->viewport()->update();
}

void CQORGridCtrl::resizeEvent(QResizeEvent* event)
{
    CGridCtrl::resizeEvent(event);
    LayoutGrid();
}

void CQORGridCtrl::moveEvent(QMoveEvent* event)
{
    CGridCtrl::moveEvent(event);
    PlaceTitleStrip();
}

void CQORGridCtrl::showEvent(QShowEvent* event)
{
    CGridCtrl::showEvent(event);
    if (titleStrip_) {
        // The strip's own size is known only once it is shown.
        titleStrip_->show();
        LayoutTitleStrip();
    }
}

void CQORGridCtrl::hideEvent(QHideEvent* event)
{
    CGridCtrl::hideEvent(event);
    if (titleStrip_)
        titleStrip_->hide();
}

// ---- focus ----------------------------------------------------------------------------------------

bool CQORGridCtrl::FindFirstCell(int* row, int* col, bool editableOnly) const
{
    const int rows = CGridCtrl::GetRowCount(), cols = CGridCtrl::GetColumnCount();
    for (int pass = editableOnly ? 0 : 1; pass < 2; ++pass)
        for (int r = CGridCtrl::GetFixedRowCount(); r < rows; ++r)
            for (int c = CGridCtrl::GetFixedColumnCount(); c < cols; ++c) {
                if (CGridCtrl::GetRowHeight(r) == 0 || GetColumnWidth(c) == 0)
                    continue;
                if (pass == 0 && !GetCell(r, c)->IsEditable())
                    continue;
                *row = r;
                *col = c;
                return pass == 0 || !editableOnly;
            }
    *row = 0;
    *col = 0;
    return false;
}

bool CQORGridCtrl::FindLastCell(int* row, int* col, bool editableOnly) const
{
    const int rows = CGridCtrl::GetRowCount(), cols = CGridCtrl::GetColumnCount();
    for (int pass = editableOnly ? 0 : 1; pass < 2; ++pass)
        for (int r = rows - 1; r >= CGridCtrl::GetFixedRowCount(); --r)
            for (int c = cols - 1; c >= CGridCtrl::GetFixedColumnCount(); --c) {
                if (CGridCtrl::GetRowHeight(r) == 0 || GetColumnWidth(c) == 0)
                    continue;
                if (pass == 0 && !GetCell(r, c)->IsEditable())
                    continue;
                *row = r;
                *col = c;
                return pass == 0 || !editableOnly;
            }
    *row = 0;
    *col = 0;
    return false;
}

QWidget* CQORGridCtrl::NextTabControl(bool shift) const
{
    // Walk the focus chain of the dialog; children of a control (a grid's viewport and editors, a
    // combo's line edit) stand for the control. Empty texts are no reason to skip: an empty edit
    // box after a grid must be reachable.
    QWidget* top = window();
    QWidget* w = const_cast<CQORGridCtrl*>(this);
    for (int guard = 0; guard < 10000; ++guard) {
        w = shift ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == this)
            return nullptr;
        if (w == top || !top->isAncestorOf(w) || isAncestorOf(w))
            continue;
        if (!w->isVisibleTo(top) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

bool CQORGridCtrl::OnTabKey(int row, int col, bool shift)
{
    if (!GetHandleTabKey())
        return false;
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
    const bool hasFirst = FindFirstCell(&firstRow, &firstCol, true);
    const bool hasLast = FindLastCell(&lastRow, &lastCol, true);
    if (hasFirst && hasLast) {
        const bool atEnd = shift ? (row == firstRow && col == firstCol) : (row == lastRow && col == lastCol);
        if (!atEnd)
            return false;
    }
    QWidget* next = NextTabControl(shift);
    if (!next)
        return false;
    HighlightRow(-1);
    SetFocusCell(-1, -1);
    RedrawGrid();
    if (auto* grid = qobject_cast<CQORGridCtrl*>(next))
        grid->SetEnterFromEnd(shift);
    next->setFocus(shift ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

bool CQORGridCtrl::CameBackFromNextControl() const
{
    const FocusHistory* history = TheFocusHistory();
    QWidget* lost = history ? history->Current() : nullptr;
    if (!lost || lost == this || isAncestorOf(lost) || qobject_cast<CGridCtrl*>(lost))
        return false;
    QWidget* next = NextTabControl(false);
    // A control's own children (a combo box's line edit) stand for the control.
    return next && (next == lost || next->isAncestorOf(lost));
}

void CQORGridCtrl::focusInEvent(QFocusEvent* event)
{
    CGridCtrl::focusInEvent(event);
    if (!GetHandleTabKey() || event->reason() == Qt::MouseFocusReason || inMouseHandler_)
        return;
    int row = 0, col = 0;
    if (focusActive_ && GetFocusCell(&row, &col))
        return;
    // Coming back from the control after the grid (Shift+Tab) enters at the end.
    const bool fromEnd = enterFromEnd_ || CameBackFromNextControl();
    if (fromEnd)
        FindLastCell(&row, &col, true);
    else
        FindFirstCell(&row, &col, true);
    enterFromEnd_ = false;
    GotoCell(row, col);
    focusActive_ = true;
}

void CQORGridCtrl::focusOutEvent(QFocusEvent* event)
{
    CGridCtrl::focusOutEvent(event);
    QWidget* now = QApplication::focusWidget();
    // The in-place editors are the grid's own children: focus moving into them stays in the grid.
    if (!now || !focusActive_ || isAncestorOf(now) || now->window() != window())
        return;
    focusActive_ = false;
    HighlightRow(-1);
    SetFocusCell(-1, -1);
    RedrawGrid();
}

// ---- colouring --------------------------------------------------------------------------------------

void CQORGridCtrl::SetCellReadOnly(int row, int col, bool readOnly)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    if (auto* check = dynamic_cast<CGridCellCheck*>(cell)) {
        check->SetDisabled(readOnly);
    } else if (IsButton(cell)) {
        cell->SetBackClr(CLR_DEFAULT);
        cell->SetTextClr(readOnly ? kGreyText : kBlack);
        cell->SetState(cell->GetState() | GVIS_READONLY);
    } else {
        cell->SetBackClr(readOnly ? kGrey : kWhite);
        cell->SetState(readOnly ? (cell->GetState() | GVIS_READONLY) : (cell->GetState() & ~GVIS_READONLY));
    }
    RedrawCell(row, col);
}

void CQORGridCtrl::EnableCell(int row, int col, bool enable, bool clearDisabledText)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    if (IsCheckLike(cell) || IsButton(cell)) {
        SetCellReadOnly(row, col, !enable);
        return;
    }
    cell->SetBackClr(enable ? kWhite : kGrey);
    cell->SetTextClr(enable ? kBlack : kGreyText);
    cell->SetState(enable ? 0u : static_cast<unsigned>(GVIS_READONLY));
    if (!enable && clearDisabledText)
        cell->SetText(std::string());
    RedrawCell(row, col);
}

void CQORGridCtrl::EnableColumn(int col, bool enable)
{
    for (int r = fixedRows_; r < rows_; ++r)
        if (Info(r, col))
            EnableCell(r, col, enable);
    RedrawGrid();
}

void CQORGridCtrl::EnableRow(int row, bool enable)
{
    for (int c = fixedCols_; c < cols_; ++c)
        if (Info(row, c))
            EnableCell(row, c, enable);
    RedrawGrid();
}

void CQORGridCtrl::EnableGrid(bool enable)
{
    const COLORREF text = enable ? kBlack : kGreyText;
    for (CGridCtrl* grid : {static_cast<CGridCtrl*>(this), titleStrip_}) {
        if (!grid)
            continue;
        grid->GetDefaultCell(true, false).textClr = text;
        grid->GetDefaultCell(false, true).textClr = text;
        grid->GetDefaultCell(true, true).textClr = text;
    }
    for (int r = fixedRows_; r < rows_; ++r)
        for (int c = fixedCols_; c < cols_; ++c)
            if (!Info(r, c))
                EnableCell(r, c, enable);
    setEnabled(enable);
    if (titleStrip_)
        titleStrip_->viewport()->update();
    RedrawGrid();
}

void CQORGridCtrl::HighlightRow(int row)
{
    const int cols = CGridCtrl::GetColumnCount(), fixedCols = CGridCtrl::GetFixedColumnCount();
    const int fixedRows = CGridCtrl::GetFixedRowCount(), rows = CGridCtrl::GetRowCount();
    if (highlightRow_ >= fixedRows && highlightRow_ < rows)
        for (int c = fixedCols; c < cols; ++c) {
            CGridCellBase* cell = GetCell(highlightRow_, c);
            if (IsButton(cell))
                continue;
            cell->SetBackClr(IsCheckLike(cell) || cell->IsReadOnly() ? kGrey : kWhite);
        }
    if (row >= fixedRows && row < rows)
        for (int c = fixedCols; c < cols; ++c) {
            CGridCellBase* cell = GetCell(row, c);
            if (!IsButton(cell))
                cell->SetBackClr(cell->IsReadOnly() ? kHighlightReadOnly : kHighlight);
        }
    highlightRow_ = row;
    RedrawGrid();
}
