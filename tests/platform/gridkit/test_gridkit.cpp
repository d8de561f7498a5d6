// The grid kit driven by synthetic keys and clicks: the key table, the ends of in-place editors,
// the combo's close order and where a check box can be hit.
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gridkit/grid_cells.h"
#include "platform/gridkit/grid_ctrl.h"

namespace {

// Turns the grid's virtual hooks into log lines, so that a test can compare the whole sequence at
// once: a missing, extra or swapped call fails the comparison. Key presses go into separate fields
// and do not clutter that log.
class RecordingGrid : public CGridCtrl
{
public:
    std::vector<std::string> log;
    bool tabHandled = false;
    void OnCheckCellClicked(int row, int col) override { log.push_back("check " + Cell(row, col)); }
    void OnButtonCellClicked(int row, int col) override { log.push_back("button " + Cell(row, col)); }
    void OnComboCellSelChanged(int row, int col, int index) override
    {
        // Reads the cell's text at the moment of the hook, which shows whether the choice had
        // already been stored when the hook ran.
        log.push_back("sel " + std::to_string(index) + " text=" + GetItemText(row, col));
    }
    void OnEndEditCell(int row, int col, const std::string& text) override
    {
        // The base handler must still do its own work for the edit; the line is logged once it has
        // returned.
        CGridCtrl::OnEndEditCell(row, col, text);
        log.push_back("end " + Cell(row, col) + " " + text);
    }
    void OnCellKeyDown(int row, int col, int key) override { lastKey = key, keyRow = row, keyCol = col; }
    // Answering true tells the grid that the key is dealt with, so the focus stays where it is.
    bool OnTabKey(int, int, bool) override { return tabHandled; }
    static std::string Cell(int row, int col) { return std::to_string(row) + "," + std::to_string(col); }
    int lastKey = 0, keyRow = -1, keyCol = -1;
};

// 1 fixed row and column around 5 x 4 editable cells.
struct GridFixture : ::testing::Test
{
    RecordingGrid grid;
    // The counts include the fixed row and column, so the editable cells are rows 1..5 and columns
    // 1..4. Each text names its own cell ("r2c3"), which makes a mix-up of cells visible in a
    // failed comparison.
    void SetUp() override
    {
        grid.resize(500, 300);
        grid.SetRowCount(6);
        grid.SetColumnCount(5);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 5; ++c)
                grid.SetItemText(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
        // Tests use cell rectangles, visibility and keyboard focus, so the grid is shown and its
        // pending events are handled before it takes the focus.
        grid.show();
        QApplication::processEvents();
        grid.setFocus();
    }
    void ReadOnly(int row, int col) { grid.SetItemState(row, col, GVIS_READONLY); }
    std::pair<int, int> Focus() const { return {grid.GetFocusRow(), grid.GetFocusCol()}; }
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&grid, static_cast<Qt::Key>(key), m); }
    // Sends a key to the open editor, not to the grid as Key() does. An editable combo is typed
    // into through its line edit, so that becomes the target. Handling the events afterwards lets
    // delayed closing and reopening finish; the old editor may be gone by then, so fetch
    // GetEditWnd() again. The assertion leaves only this helper, not the calling test.
    void EditorKey(int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        ASSERT_NE(grid.GetEditWnd(), nullptr);
        QWidget* target = grid.GetEditWnd();
        if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit())
            target = combo->lineEdit();
        QTest::keyClick(target, static_cast<Qt::Key>(key), m);
        QApplication::processEvents();
    }
};

// One row of the key table: start cell, key with modifiers, and the cell expected afterwards. The
// name also becomes part of the test's name, so it must stay unique.
struct KeyCase
{
    const char* name;
    int fromRow, fromCol;
    int key;
    Qt::KeyboardModifiers mods;
    int toRow, toCol;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from GridFixture.
class KeyTable : public GridFixture, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeyTable, MovesTheFocusCell)
{
    const KeyCase& k = GetParam();
    ReadOnly(2, 2);  // navigation passes over cells that cannot be edited
    grid.SetFocusCell(k.fromRow, k.fromCol);
    Key(k.key, k.mods);
    EXPECT_EQ(Focus(), std::make_pair(k.toRow, k.toCol)) << k.name;
    // The key arrives as Qt reports it, so Shift+Tab is heard as Key_Backtab.
    EXPECT_EQ(grid.lastKey, k.key) << "the key hook hears every key of the table";
}

// Arrows stay in their row or column and wrap there: Right from (3,4) gives (3,1). Tab runs on
// through the rows instead, so from (3,4) it reaches (4,1), and from the last cell the first. The
// cases around (2,2) depend on the read-only cell set in the test body: Down from (1,2) lands on
// (3,2). With nothing to scroll, the page keys go to the last or first non-fixed row.
INSTANTIATE_TEST_SUITE_P(
    Grid, KeyTable,
    ::testing::Values(KeyCase{"down", 1, 1, Qt::Key_Down, Qt::NoModifier, 2, 1},
                      KeyCase{"down skips read-only", 1, 2, Qt::Key_Down, Qt::NoModifier, 3, 2},
                      KeyCase{"down wraps to first non-fixed row", 5, 3, Qt::Key_Down, Qt::NoModifier, 1, 3},
                      KeyCase{"up wraps to last row", 1, 3, Qt::Key_Up, Qt::NoModifier, 5, 3},
                      KeyCase{"right", 1, 1, Qt::Key_Right, Qt::NoModifier, 1, 2},
                      KeyCase{"right skips read-only", 2, 1, Qt::Key_Right, Qt::NoModifier, 2, 3},
                      KeyCase{"right wraps within the row", 3, 4, Qt::Key_Right, Qt::NoModifier, 3, 1},
                      KeyCase{"left wraps within the row", 3, 1, Qt::Key_Left, Qt::NoModifier, 3, 4},
                      KeyCase{"tab moves on to the next row", 3, 4, Qt::Key_Tab, Qt::NoModifier, 4, 1},
                      KeyCase{"tab wraps from last to first", 5, 4, Qt::Key_Tab, Qt::NoModifier, 1, 1},
                      KeyCase{"shift tab wraps back", 1, 1, Qt::Key_Backtab, Qt::ShiftModifier, 5, 4},
                      KeyCase{"home", 3, 3, Qt::Key_Home, Qt::NoModifier, 3, 1},
                      KeyCase{"ctrl home", 3, 3, Qt::Key_Home, Qt::ControlModifier, 1, 1},
                      KeyCase{"end", 3, 2, Qt::Key_End, Qt::NoModifier, 3, 4},
                      KeyCase{"ctrl end", 2, 1, Qt::Key_End, Qt::ControlModifier, 5, 4},
                      KeyCase{"page down on a grid that does not scroll", 2, 2, Qt::Key_PageDown, Qt::NoModifier, 5, 2},
                      KeyCase{"page up on a grid that does not scroll", 4, 2, Qt::Key_PageUp, Qt::NoModifier, 1, 2}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        std::string n = info.param.name;
        // Test names may not hold spaces or dashes, so "down skips read-only" becomes
        // "down_skips_read_only". Names that differ only in such characters would collide. The
        // cast is needed because isalnum() is undefined for negative values.
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST_F(GridFixture, TabStaysWhenTheHookHandlesIt)
{
    grid.SetHandleTabKey(true);
    // The first Tab is claimed by the hook and must not move the focus. With the answer switched
    // to false the same key takes the normal path to (2,3).
    grid.tabHandled = true;
    grid.SetFocusCell(2, 2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), std::make_pair(2, 2));
    grid.tabHandled = false;
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), std::make_pair(2, 3));
}

TEST_F(GridFixture, ArrowsMoveOverVisibleCellsWhenNoneIsEditable)
{
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 5; ++c)
            ReadOnly(r, c);
    // Height 0 hides row 3. With no editable cell left to look for, the move falls back to visible
    // cells, so Down from row 2 has to land on row 4.
    grid.SetRowHeight(3, 0);
    grid.SetFocusCell(2, 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(Focus(), std::make_pair(4, 2)) << "the hidden row is skipped";
    Key(Qt::Key_Right);
    EXPECT_EQ(Focus(), std::make_pair(4, 3));
}

TEST_F(GridFixture, SearchFromAFixedCellEnds)
{
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 5; ++c)
            ReadOnly(r, c);
    int row = -1, col = -1;
    // The steps are one row down, then one column right, and true asks for an editable cell, of
    // which there are none. A search from a fixed cell never comes back to its start, so it needs
    // another way to end than meeting that cell again.
    EXPECT_FALSE(grid.FindNextCell(0, 0, 1, 0, true, &row, &col));
    EXPECT_FALSE(grid.FindNextCell(0, 0, 0, 1, true, &row, &col));
    // A row above the non-fixed area becomes the last row.
    EXPECT_TRUE(grid.FindNextCell(0, 0, 0, 1, false, &row, &col));
    // Row 0 is turned into row 5, and the step to the right leads from column 0 to column 1.
    // Passing false accepts the read-only cell.
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(5, 1));
}

TEST_F(GridFixture, PageKeysFollowTheScrolledPage)
{
    grid.SetRowCount(200);
    grid.SetFocusCell(1, 1);
    const int top = grid.GetTopNonFixedRow();
    Key(Qt::Key_PageDown);
    // The page size is measured from the scrolling itself, so the test holds for whatever row
    // height is in use. The focus must move by just as many rows as the top row did, and Page Up
    // must undo both.
    const int moved = grid.GetTopNonFixedRow() - top;
    EXPECT_GT(moved, 3);
    EXPECT_EQ(Focus(), std::make_pair(1 + moved, 1));
    EXPECT_TRUE(grid.IsCellVisible(grid.GetFocusRow(), 1));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Focus(), std::make_pair(1, 1));
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Focus(), std::make_pair(199, 4));
    EXPECT_TRUE(grid.IsCellVisible(199, 4));
}

TEST_F(GridFixture, EndScrollFollowsOnlyTheDirectionsAKeyScrolled)
{
    grid.SetRowCount(200);
    grid.SetFocusCell(1, 1);
    std::vector<Qt::Orientation> ends;
    QObject::connect(&grid, &CGridCtrl::EndScroll, [&](Qt::Orientation o) { ends.push_back(o); });
    Key(Qt::Key_Down);
    EXPECT_TRUE(ends.empty()) << "the next row was already visible";
    // Jumps from (2,1) to (199,4). The column changes too, but all columns fit the width, so one
    // vertical signal is expected and no horizontal one.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ends, std::vector<Qt::Orientation>{Qt::Vertical});
    ends.clear();
    Key(Qt::Key_Left);
    EXPECT_TRUE(ends.empty()) << "no horizontal scrolling in a grid that fits its width";
    // The focus is on (199,3) after the Left key, so the wrap to row 1 has to scroll the whole way
    // back.
    Key(Qt::Key_Down);  // wraps to the first row
    EXPECT_EQ(Focus(), std::make_pair(1, 3));
    EXPECT_EQ(ends, std::vector<Qt::Orientation>{Qt::Vertical});
}

namespace {
// The grid creates the cell itself from its runtime class, so the click position is kept in a
// static member where the test can read it. An x of -1 means that no click has arrived yet.
class RClickCell : public CGridCell
{
public:
    const char* ClassName() const override { return "RClickCell"; }
    static inline QPoint last{-1, -1};
    void OnRClick(const QPoint& point) override { last = point; }
};
}  // namespace

TEST_F(GridFixture, RightClickRunsTheCellsOwnOperationBeforeTheParentHears)
{
    grid.SetCellType(2, 3, RuntimeClassOf<RClickCell>());
    std::vector<std::string> order;
    // The suffix is added only if the cell has already stored its click, so the logged text proves
    // the order of the two. Other notification codes are left out to keep the comparison to the
    // right click alone.
    QObject::connect(&grid, &CGridCtrl::Notify, [&](int code, int row, int col) {
        if (code == NM_RCLICK)
            order.push_back("rclick " + RecordingGrid::Cell(row, col) + (RClickCell::last.x() >= 0 ? " after" : ""));
    });
    const QRect rect = grid.GetCellRect(2, 3);
    // Cell rectangles are in viewport coordinates, so the click goes to the viewport. The cell
    // hears the point relative to its own corner, hence (5,4) again.
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, rect.topLeft() + QPoint(5, 4));
    EXPECT_EQ(RClickCell::last, QPoint(5, 4));
    EXPECT_EQ(order, std::vector<std::string>{"rclick 2,3 after"});
    EXPECT_EQ(Focus(), std::make_pair(2, 3));
}

TEST_F(GridFixture, F2OpensAndTabStoresMovesAndReopens)
{
    // Makes Enter inside an editor act like Tab, which the second edit below relies on.
    grid.SetEnterKey(Qt::Key_Tab);
    grid.SetFocusCell(1, 1);
    Key(Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(grid.GetEditWnd());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "r1c1");
    edit->setText("neu");
    EditorKey(Qt::Key_Tab);
    EXPECT_EQ(grid.GetItemText(1, 1), "neu");
    EXPECT_EQ(Focus(), std::make_pair(1, 2));
    ASSERT_NE(grid.GetEditWnd(), nullptr) << "the next cell's editor opens with the same key";
    // The editor is fetched anew because the one held in edit belonged to the previous cell.
    qobject_cast<QLineEdit*>(grid.GetEditWnd())->setText("zwei");
    EditorKey(Qt::Key_Return);  // Enter stands for the grid's enter key: Tab
    EXPECT_EQ(grid.GetItemText(1, 2), "zwei");
    EXPECT_EQ(Focus(), std::make_pair(1, 3));
    qobject_cast<QLineEdit*>(grid.GetEditWnd())->setText("weg");
    // Unlike Tab and Enter, Escape neither moves the focus nor opens another editor.
    EditorKey(Qt::Key_Escape);
    EXPECT_EQ(grid.GetItemText(1, 3), "r1c3") << "Escape keeps the old text";
    EXPECT_EQ(Focus(), std::make_pair(1, 3));
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridFixture, TypingReplacesAndArrowsLeave)
{
    grid.SetFocusCell(2, 1);
    // Typing on the focused cell opens the editor with the typed character in place of the old
    // text. The 5 is then added to the 7, giving "75" and not "r2c175".
    QTest::keyClicks(&grid, "7");
    ASSERT_TRUE(grid.IsEditing());
    EditorKey(Qt::Key_5);
    // In an editor opened by typing, an arrow stores the text and moves on, here from row 2 to row
    // 3.
    EditorKey(Qt::Key_Down);
    EXPECT_EQ(grid.GetItemText(2, 1), "75");
    EXPECT_EQ(Focus(), std::make_pair(3, 1));
}

TEST_F(GridFixture, ReadOnlyCellsDoNotOpen)
{
    ReadOnly(1, 1);
    // The focus may be set on a read-only cell directly; only opening an editor there is refused.
    grid.SetFocusCell(1, 1);
    Key(Qt::Key_F2);
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridFixture, DeleteClearsOnlyEditableTextCells)
{
    ReadOnly(1, 2);
    // Column 1 stays a plain text cell, column 2 is read-only, and column 3 becomes a combo, whose
    // text Delete must leave alone.
    grid.SetCellType(1, 3, RuntimeClassOf<CGridCellCombo>());
    for (int c : {1, 2, 3}) {
        grid.SetFocusCell(1, c);
        Key(Qt::Key_Delete);
    }
    EXPECT_EQ(grid.GetItemText(1, 1), "");
    EXPECT_EQ(grid.GetItemText(1, 2), "r1c2");
    EXPECT_EQ(grid.GetItemText(1, 3), "r1c3");
}

TEST_F(GridFixture, ClipboardKeysCopyCutAndPasteText)
{
    grid.SetFocusCell(1, 1);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "r1c1");
    grid.SetFocusCell(2, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.GetItemText(2, 1), "r1c1");
    ReadOnly(4, 2);
    // Tabs separate columns and newlines separate rows. Pasted at (3,1), the block puts a and b
    // into row 3 and c and d into row 4, where d meets the read-only cell (4,2) and is dropped.
    QApplication::clipboard()->setText("a\tb\nc\td\n");
    grid.SetFocusCell(3, 1);
    // Shift+Insert pastes just as Ctrl+V does above.
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetItemText(3, 1) + grid.GetItemText(3, 2) + grid.GetItemText(4, 1), "abc");
    EXPECT_EQ(grid.GetItemText(4, 2), "r4c2") << "a read-only cell takes nothing";
    // Acts on (3,1), since pasting a block leaves the focus on its first cell. The cut takes that
    // one cell's text and not the whole block.
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(grid.GetItemText(3, 1), "");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a");
    EXPECT_EQ(Focus(), std::make_pair(3, 1));
}

TEST_F(GridFixture, SpaceRunsTheCellAction)
{
    grid.SetCellType(1, 1, RuntimeClassOf<CGridCellCheck>());
    grid.SetCellType(1, 2, RuntimeClassOf<CGridCellButton>());
    // Fetched only after SetCellType(), which puts a cell of another class in this place.
    auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(1, 1));
    EXPECT_STREQ(check->ClassName(), "CGridCellCheck");
    EXPECT_EQ(check->GetText(), "r1c1") << "the new class takes over the text";
    grid.SetFocusCell(1, 1);
    Key(Qt::Key_Space);
    EXPECT_TRUE(check->GetCheck());
    check->SetDisabled(true);
    Key(Qt::Key_Space);
    EXPECT_TRUE(check->GetCheck()) << "a disabled box does not change";
    grid.SetFocusCell(1, 2);
    Key(Qt::Key_Space);
    // Space was pressed twice on the check box but is logged once: the press on the disabled box
    // does not reach the hook either.
    EXPECT_EQ(grid.log, (std::vector<std::string>{"check 1,1", "button 1,2"}));
}

TEST_F(GridFixture, CheckBoxIsHitOnlyOnItsBox)
{
    grid.SetColumnWidth(1, 120);
    grid.SetCellType(2, 1, RuntimeClassOf<CGridCellCheck>());
    auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(2, 1));
    // Paints at once, so the cell has been drawn with its new class and width before the clicks.
    grid.viewport()->repaint();
    const QRect cell = grid.GetCellRect(2, 1);
    // The placement is worked out for a rectangle starting at 0,0, so the box is relative to the
    // cell. The clicks below add the cell's corner to get viewport positions.
    const QRect box = check->CheckPlacement(QRect(0, 0, cell.width() - 1, cell.height() - 1));
    EXPECT_EQ(box.width(), GridScrollExtent());
    EXPECT_GT(box.left(), 20) << "centred in a wide cell";
    // Inside the cell but left of the box, which starts beyond x = 20. The single entry in the log
    // afterwards shows that this miss ran no hook.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(4, 4));
    EXPECT_FALSE(check->GetCheck()) << "beside the box";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.topLeft() + box.center());
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(grid.log, std::vector<std::string>{"check 2,1"});

    const QRect narrow = check->CheckPlacement(QRect(0, 0, 10, 20));
    EXPECT_EQ(narrow.left(), check->GetMargin() - 1) << "a narrow cell draws its box at the left";
}

TEST_F(GridFixture, ComboCloseSetsTextThenHookThenEnd)
{
    grid.SetCellType(1, 1, RuntimeClassOf<CGridCellCombo>());
    auto* combo = dynamic_cast<CGridCellCombo*>(grid.GetCell(1, 1));
    combo->SetStyle(CBS_DROPDOWNLIST);
    combo->SetOptions({"Eins", "Zwei", "Drei"});
    grid.SetFocusCell(1, 1);
    Key(Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr);
    // The list length has a lower and an upper limit: three options still give 4 rows here, and
    // the twenty options further down give 15.
    EXPECT_EQ(list->maxVisibleItems(), 4) << "at least four rows";
    list->setCurrentIndex(1);
    list->hidePopup();
    // The edit ends only while events are being handled, so the log must not be read before this.
    QApplication::processEvents();
    EXPECT_EQ(grid.log, (std::vector<std::string>{"sel 1 text=Zwei", "end 1,1 Zwei"}));
    EXPECT_FALSE(grid.IsEditing());

    // A click on an item: the combo closes its drop-down part first and selects the item after.
    grid.log.clear();
    Key(Qt::Key_F2);
    list = qobject_cast<QComboBox*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr);
    list->hidePopup();
    // The choice comes after the drop-down has closed. Ending the edit inside hidePopup() would
    // log the end with the old "Zwei" ahead of the selection; waiting for the events lets both
    // orders give the same log.
    list->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(grid.log, (std::vector<std::string>{"sel 2 text=Drei", "end 1,1 Drei"}));
    EXPECT_EQ(grid.GetItemText(1, 1), "Drei");

    // Closed on the entry it opened with: no choice is reported, the edit ends.
    grid.log.clear();
    Key(Qt::Key_F2);
    list = qobject_cast<QComboBox*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr);
    list->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(grid.log, (std::vector<std::string>{"end 1,1 Drei"}));
    EXPECT_FALSE(grid.IsEditing());

    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i)
        many.push_back("Option " + std::to_string(i));
    // The new options no longer contain the cell's text "Drei". Opening the list and leaving it
    // with Escape must still keep that text.
    combo->SetOptions(many);
    Key(Qt::Key_F2);
    ASSERT_NE(qobject_cast<QComboBox*>(grid.GetEditWnd()), nullptr);
    EXPECT_EQ(qobject_cast<QComboBox*>(grid.GetEditWnd())->maxVisibleItems(), 15);
    EditorKey(Qt::Key_Escape);
    EXPECT_EQ(grid.GetItemText(1, 1), "Drei");
}

class TipGrid : public RecordingGrid
{
public:
    // An empty answer leaves the choice to the grid, which then shows the cell's own text if it is
    // cut off.
    std::string GetCellTipText(int row, int col) override { return row == 1 && col == 2 ? "Hinweis" : ""; }
};

TEST(GridTips, HookTextOrTheCutOffText)
{
    TipGrid grid;
    grid.resize(400, 200);
    grid.SetRowCount(3);
    grid.SetColumnCount(3);
    grid.SetItemText(1, 1, "ein sehr langer Text, der nicht in die Zelle passt");
    grid.SetItemText(2, 1, "kurz");
    grid.show();
    QApplication::processEvents();
    // Sends a help event to the centre of a cell and answers the tip shown, or an empty string if
    // there is none. The previous tip must be gone first, or its text would pass for the new one;
    // the wait for that is limited to two seconds.
    auto tipAt = [&](int row, int col) {
        QToolTip::hideText();  // hides after a short delay
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
        const QPoint pos = grid.GetCellRect(row, col).center();
        QHelpEvent help(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };
    // The cell (1,2) has no text of its own, so this tip can only come from the hook.
    EXPECT_EQ(tipAt(1, 2), "Hinweis");
    EXPECT_EQ(tipAt(1, 1), "ein sehr langer Text, der nicht in die Zelle passt");
    EXPECT_EQ(tipAt(2, 1), "") << "a text that fits needs no tip";
    grid.SetFocusCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_EQ(tipAt(1, 1), "") << "no tip while the cell is edited";
}

TEST_F(GridFixture, CellFromPointAndColours)
{
    int row = 0, col = 0;
    // A point left of the grid gives -1 for both, even though its y alone would lie within a row.
    grid.GetCellFromPt(QPoint(-5, 3), &row, &col);
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(-1, -1));
    grid.GetCellFromPt(grid.GetCellRect(0, 0).center(), &row, &col);
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(0, 0)) << "fixed cells are found too";
    // The lowest byte is red and the third is blue: 0x00336699 splits into red 0x99, green 0x66
    // and blue 0x33.
    EXPECT_EQ(ColorFromRef(0x00336699), QColor(0x99, 0x66, 0x33));
    // An index out of range answers -1, which stays distinct from 0, the height of a hidden row.
    EXPECT_EQ(grid.GetRowHeight(99), -1);
    EXPECT_EQ(grid.GetColumnWidth(-1), -1);
}

}  // namespace
