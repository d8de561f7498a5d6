#pragma once
// CQORGridCtrl: the editable grid of every dialog page. On top of the grid kit it gives cells a kind
// (preDefCellType) that decides which cell class draws the cell, how its value is formatted, edited
// and read back; relative column widths, hidden columns and rows. Every grid of the module is a
// subclass that builds its layout (BuildGrid, InitRow) and reacts to edits and clicks.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gridkit/grid_cells.h"
#include "platform/gridkit/grid_ctrl.h"
#include "values/cdouble.h"
#include "values/choice_list.h"

class CMenuCreator;

class CQORGridCellRadio : public CGridCellCheck
{
public:
    const char* ClassName() const override { return "CQORGridCellRadio"; }

protected:
    bool IsRadio() const override { return true; }
};

class CQORGridCtrl : public CGridCtrl, public CChoiceGridInterface
{
    Q_OBJECT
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

    // A context-menu entry offered on the cells of an inclusive range; a text containing
    // "Separator" makes a separator line.
    struct menuItem
    {
        int minRow = 0, minCol = 0, maxRow = 0x40000000, maxCol = 0x40000000;
        std::string text;
        int id = 0;
        bool checked = false;
        bool Contains(int row, int col) const { return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol; }
    };

    explicit CQORGridCtrl(QWidget* parent = nullptr);
    ~CQORGridCtrl() override;

    // ---- set-up and layout (row and column numbers count the fixed ones) -------------------------
    void InitGrid(int rows, int columns, int fixedRows, int fixedColumns);
    void SetRowCount(int rows);
    int GetRowCount() const { return rows_; }
    void AppendRow() { SetRowCount(rows_ + 1); }
    void RemoveLastRow() { SetRowCount(rows_ - 1); }
    void SetColumnWeight(int col, int weight);
    void SetColumnVisible(int col, bool visible, bool relayout = true);
    // Visible columns share the client width by weight; the last visible one takes the rest. A grid
    // with no visible column or a total weight of 0 is left as it is.
    void LayoutGrid();
    // The texts of that column that are wider than it wrap onto more lines, and their rows grow to
    // hold them (at each LayoutGrid); -1, the default, keeps every text on one line.
    void SetWrappingColumn(int col) { wrapColumn_ = col; }
    bool ShowRow(int row, bool show);
    bool IsRowShown(int row) const { return CGridCtrl::GetRowHeight(row) > 0; }
    void RedrawGrid(bool erase = true);
    int GetRememberedRowHeight(int row) const;
    int GetTotalRowHeight() const;
    bool IsCellShown(int row, int col) const;
    // The grids select no rows (selection is off), so no row is ever selected.
    bool IsRowSelected(int row) const { (void)row; return false; }
    bool IsInitialized() const { return initialized_; }

    // ---- kinds, formats and looks ---------------------------------------------------------------
    int SetCellType(int row, int col, int kind);
    int GetCellType(int row, int col) const;
    // Kinds 1, 2 and 7 only. A format whose conversion does not fit the kind (an integer conversion
    // on a number cell, a floating one on an integer cell) is refused: false, nothing changes.
    bool SetCellFormat(int row, int col, const std::string& editFormat, const std::string& displayFormat,
                       double factor = 1.0);
    void SetCellAlignment(int row, int col, int align);
    void SetCellFont(int row, int col, const std::string& faceName, bool italic, bool underline, int height, int weight);
    void SetCellFontStyle(int row, int col, bool italic, bool underline, bool bold);
    // Face "Symbol" (symbol set) or "Verdana", normal weight, height kept; then the text, centred.
    void SetCellSymbolText(int row, int col, bool symbol, const std::string& text);
    void SetCellColors(int row, int col, COLORREF text, COLORREF background);
    void SetCellTextColor(int row, int col, COLORREF colour);
    void SetCellTextCentered(int row, int col, const std::string& text);
    // A rich-text cell that looks like a header cell: fixed, header colours, centred on one line.
    void SetCellRichLabel(int row, int col, const std::string& text);
    bool IsCellEditable(int row, int col) const override;
    bool IsCellReadOnly(int row, int col) const;
    bool IsCellEmpty(int row, int col) const;

    // ---- typed values (getters end in-place editing first; other kinds answer the empty value) --
    // While one lives, a getter leaves an editor open that nothing was typed into: the cell holds
    // what it shows. The host reads the data after every key and click, and an editor just opened
    // (F2, a click, Enter moving on) must not close under the user's hands.
    class KeepUntouchedEditors
    {
    public:
        KeepUntouchedEditors() { ++depth_; }
        ~KeepUntouchedEditors() { --depth_; }
        KeepUntouchedEditors(const KeepUntouchedEditors&) = delete;
        KeepUntouchedEditors& operator=(const KeepUntouchedEditors&) = delete;
        static bool Active() { return depth_ > 0; }

    private:
        static int depth_;
    };
    std::string GetCellText(int row, int col);
    int GetCellInt(int row, int col);
    double GetCellDouble(int row, int col);
    bool GetCellCheck(int row, int col);
    bool GetCellRadio(int row, int col);
    std::string GetCellComboText(int row, int col);
    int GetCellComboIndex(int row, int col) override;
    std::string GetCellButtonText(int row, int col);
    std::string GetCellRichText(int row, int col);
    CDouble GetCellCDouble(int row, int col);
    std::string SetCellText(int row, int col, const std::string& text) override;
    int SetCellInt(int row, int col, int value);
    double SetCellDouble(int row, int col, double value);
    bool SetCellCheck(int row, int col, bool state);
    bool SetCellRadio(int row, int col, bool state);
    std::string SetCellComboText(int row, int col, const std::string& text);
    int SetCellComboIndex(int row, int col, int index) override;
    void SetCellComboOptions(int row, int col, const std::vector<std::string>& options) override;
    int GetCellComboOptions(int row, int col, std::vector<std::string>* out) const;
    std::string SetCellButtonText(int row, int col, const std::string& text);
    CDouble SetCellCDouble(int row, int col, const CDouble& value);

    // ---- focus ------------------------------------------------------------------------------------
    void GotoCell(int row, int col);
    bool GetFocusCell(int* row, int* col) const;
    // Grids of one dialog that clear each other's focus cell when one of them selects.
    void AddLinkedGrid(CQORGridCtrl* grid);

    // Tab leaves the grid after its last editable cell (Shift+Tab: before its first) for the next
    // control of the dialog that can take the focus.
    bool OnTabKey(int row, int col, bool shift) override;
    // The first (last) non-fixed cell in reading order in a shown row and column, editable when
    // asked; without one the first (last) shown cell of any kind, else (0, 0): false then.
    bool FindFirstCell(int* row, int* col, bool editableOnly) const;
    bool FindLastCell(int* row, int* col, bool editableOnly) const;
    void SetEnterFromEnd(bool on) { enterFromEnd_ = on; }
    bool GetEnterFromEnd() const { return enterFromEnd_; }
    bool IsFocusActive() const { return focusActive_; }
    // Selecting a cell highlights its row (as list mode does); off in a new grid.
    void SetHighlightOnSelection(bool on) { highlightOnSelection_ = on; }
    bool GetHighlightOnSelection() const { return highlightOnSelection_; }

    // ---- context menu ----------------------------------------------------------------------------
    void AddContextMenuItem(int minRow, int minCol, int maxRow, int maxCol, const std::string& text, int id,
                            bool checked = false);
    void AddContextMenuItem(const std::string& text, int id, bool checked = false);
    void RemoveAllContextMenuItems() { menuItems_.clear(); }
    // Replaces the list by the five row entries (ids 1-5) on rows 1.. and columns 0..maxCol (the
    // column count when maxCol is negative).
    void AddRowMenuItems(int maxCol = -1);
    const std::vector<menuItem>& GetContextMenuItems() const { return menuItems_; }
    void OnRButtonUp(Qt::KeyboardModifiers flags, const QPoint& point) override;

    // ---- title strip -------------------------------------------------------------------------------
    // Set before InitGrid: a strip of group titles stands above the grid.
    void SetHasTitleStrip(bool on) { hasTitleStrip_ = on; }
    CGridCtrl* GetTitleStrip() const { return titleStrip_; }
    void SetGroupTitle(int col, const std::string& text);
    void SetTitleStripText(int col, const std::string& text);
    int GetTitleStripHeight() const;

    // ---- colouring -------------------------------------------------------------------------------
    void EnableCell(int row, int col, bool enable, bool clearDisabledText = false);
    void EnableColumn(int col, bool enable);
    void EnableRow(int row, bool enable);
    void EnableGrid(bool enable);
    void SetCellReadOnly(int row, int col, bool readOnly);
    // -1 only restores the row highlighted before.
    void HighlightRow(int row);
    int GetHighlightedRow() const { return highlightRow_; }

    // ---- what subclasses fill in ----------------------------------------------------------------
    virtual void BuildGrid() {}
    virtual void OnCellEdited(int row, int col, int kind) { (void)row, (void)col, (void)kind; }
    virtual void OnBeginEditCell(int row, int col, int kind);
    virtual void OnCellClicked(int row, int col) { (void)row, (void)col; }
    virtual void InitRow(int row) { (void)row; }
    virtual void OnContextMenuCommand(int row, int col, int id) { (void)row, (void)col, (void)id; }

    void OnEditCell(int row, int col, const QPoint& point, int key) override;
    // A value bound to a formula (shown underlined) explains itself: its formula, its value and
    // the variables the formula names with their values, units and descriptions.
    std::string GetCellTipText(int row, int col) override;
    void OnEndEditCell(int row, int col, const std::string& text) override;
    // A number-or-formula cell takes a number, a formula its variables can evaluate, or nothing
    // (0), and then only a value CheckCellValue allows; anything else is refused with a message
    // naming the cell, and the old value stays.
    bool AcceptEditedText(int row, int col, const std::string& text, bool editorStaysOpen) override;
    // Whether a value typed into the cell may be stored; when not, *why says so in German, naming
    // the input. Every value is allowed here.
    virtual bool CheckCellValue(int row, int col, double value, std::string* why)
    {
        (void)row, (void)col, (void)value, (void)why;
        return true;
    }
    // How a message names the cell: the text of column 0 of its row, and the heading of its column
    // when the grid shows one.
    virtual std::string CellName(int row, int col);
    // The typed text as a value of the cell: false, with *why, when it is neither a number nor a
    // formula the cell's variables evaluate to a finite number. Empty text is 0.
    bool ParseTypedValue(int row, int col, const std::string& text, double* value, std::string* why);
    void OnCellSelecting(int row, int col) override;
    // Text and number cells only; a rich-text cell is not changed by keys.
    bool IsTextCell(int row, int col) const override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The columns follow the viewport's width: a grid laid out before its dialog was shown is laid
    // out again once its size is known. The title strip follows the grid when it moves.
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Shows the menu at the global point and answers the chosen id (0: nothing chosen).
    virtual int TrackContextMenu(CMenuCreator& menu, const QPoint& globalPoint);
    bool inMouseHandler_ = false;

    cellInfo* Info(int row, int col) const;
    bool focusActive_ = false;

private:
    static int Key(int row, int col);
    bool ChangeClass(int row, int col, const GridCellClass* cls);
    void SetUnderline(int row, int col, bool underline);
    std::string Display(const cellInfo& info, double value) const;
    bool ReadText(const cellInfo& info, const std::string& text, double* value) const;
    void DeleteRowInfos(int fromRow);
    void EndEditingToRead();

    std::unordered_map<int, std::unique_ptr<cellInfo>> cellInfos_;
    int rows_ = 0, cols_ = 0, fixedRows_ = 0, fixedCols_ = 0;
    std::vector<int> columnWeights_, columnVisible_, rowHeights_;
    std::vector<std::string> groupTitles_;
    std::vector<CQORGridCtrl*> linkedGrids_;
    bool initialized_ = false;
    bool inEndEdit_ = false;
    // The text a number-or-formula cell's editor started with: ending on it changes nothing.
    int editStartRow_ = -1, editStartCol_ = -1;
    std::string editStartText_;
    bool enterFromEnd_ = false;
    bool hasTitleStrip_ = false;
    bool highlightOnSelection_ = false;
    int highlightRow_ = -1;
    std::vector<menuItem> menuItems_;
    CGridCtrl* titleStrip_ = nullptr;  // child of the same parent, deleted with the grid
    void CreateTitleStrip();
    void LayoutTitleStrip();
    void PlaceTitleStrip();
    void FitWrappedRows();
    int wrapColumn_ = -1;
    // Whether the widget that lost the focus to this grid is the control after it in tab order.
    bool CameBackFromNextControl() const;
    // Starts following the focus widget of the application (once), for CameBackFromNextControl.
    static void StartFocusHistory();
    QWidget* NextTabControl(bool shift) const;
};
