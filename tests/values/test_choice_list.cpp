// Choice lists: how each way of adding fills the four option columns, lookups by id, value, text
// and combo index, removal, sub-lists, and the grid cells and combo boxes filled and read back
// (through a recording grid, so the list's rules are seen apart from any widget).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "values/cdouble.h"
#include "values/choice_list.h"

namespace {

// Each test builds a fresh CChoiceList, changes or queries it, and compares whole columns or
// single answers with written-out values. Most start from the three options of Abc(), and
// Options() joins the parallel columns into rows so that one comparison covers all four. The grid
// tests pass FakeGrid, a map of cells that derives the selected index from the cell's text, and
// the combo test passes FakeCombo, which logs its calls in order. The tests share no state, but
// inside one test later steps build on earlier ones, so their order matters.
struct Option
{
    int comboIndex;
    int id;
    double value;
    std::string text;
    bool operator==(const Option&) const = default;
};

// Joins the columns by position and takes the row count from the ids alone. The other three
// columns must therefore be at least as long as the ids, or the loop reads past their ends.
std::vector<Option> Options(const CChoiceList& list)
{
    std::vector<Option> out;
    const auto combo = list.ComboIndices();
    const auto ids = list.Ids();
    const auto values = list.Values();
    const auto texts = list.Texts();
    for (size_t i = 0; i < ids.size(); ++i)
        out.push_back({combo[i], ids[i], values[i], texts[i]});
    return out;
}

// AddItem sets combo index and value to the position at adding, so B has combo index 1, id 20 and
// value 1.0. The expected numbers in the other tests rest on this.
CChoiceList Abc()
{
    CChoiceList list;
    list.AddItem(10, "A");
    list.AddItem(20, "B");
    list.AddItem(30, "C");
    return list;
}

// Combo cells as the grid keeps them: a text and the options; the index is the last option equal
// to the text.
class FakeGrid : public CChoiceGridInterface
{
public:
    // The tests fill cells with brace lists such as {{"A", "B", "C"}, "B", true}, so the order of
    // these members is part of their use.
    struct Cell
    {
        std::vector<std::string> options;
        std::string text;
        bool editable = true;
    };
    // Keyed by row, then column. At() creates a missing cell, while IsCellEditable looks it up
    // without creating one and takes a missing cell as editable.
    std::map<std::pair<int, int>, Cell> cells;
    Cell& At(int row, int col) { return cells[{row, col}]; }

    bool IsCellEditable(int row, int col) const override
    {
        const auto it = cells.find({row, col});
        return it == cells.end() || it->second.editable;
    }
    // Searching from the end makes the last of several equal options win. A text that equals no
    // option gives -1, which is also the answer for an empty text unless an option is empty.
    int GetCellComboIndex(int row, int col) override
    {
        const Cell& c = At(row, col);
        for (int i = static_cast<int>(c.options.size()) - 1; i >= 0; --i)
            if (c.options[static_cast<size_t>(i)] == c.text)
                return i;
        return -1;
    }
    // The old index has to be worked out first, because it is derived from the text that is about
    // to change. An index in range copies that option's text and -1 clears it; any other index,
    // such as 5 with three options, leaves the cell as it was.
    int SetCellComboIndex(int row, int col, int index) override
    {
        const int old = GetCellComboIndex(row, col);
        Cell& c = At(row, col);
        if (index >= 0 && index < static_cast<int>(c.options.size()))
            c.text = c.options[static_cast<size_t>(index)];
        else if (index == -1)
            c.text.clear();
        return old;
    }
    // Replaces the options but leaves the text, so a selection survives a refill as long as its
    // text is still among the options.
    void SetCellComboOptions(int row, int col, const std::vector<std::string>& options) override
    {
        At(row, col).options = options;
    }
    // Stores any text, whether or not it is an option, and does not look at the editable flag. A
    // text outside the options then reads back as index -1.
    std::string SetCellText(int row, int col, const std::string& text) override
    {
        return std::exchange(At(row, col).text, text);
    }
};

class FakeCombo : public CChoiceComboInterface
{
public:
    // One entry per call in the order made, so a test can check the sequence as well as the
    // content.
    std::vector<std::string> calls;
    void ResetContent() override { calls.push_back("reset"); }
    void AddString(const std::string& text) override { calls.push_back("add " + text); }
    void SetCurSel(int index) override { calls.push_back("select " + std::to_string(index)); }
};

TEST(ChoiceList, EachWayOfAddingFillsTheFourColumns)
{
    CChoiceList list;
    list.AddItem(10, "item");
    list.AddEntry(7, 11, 2.5, "entry");
    list.AddIdValue(12, 0.25, "idvalue");
    list.AddValue(-1.5, "value");
    list.AddText("text");
    list.AddTexts({"t5", "t6"});
    list.AddItems({"t7"});
    // Only AddEntry sets its own combo index. The next option gets 2, its position, and not 8, so
    // combo index 7 occurs twice here, at positions 1 and 7. AddValue uses the position as id, and
    // AddText uses it as both id and value.
    const std::vector<Option> want = {{0, 10, 0, "item"},     {7, 11, 2.5, "entry"}, {2, 12, 0.25, "idvalue"},
                                      {3, 3, -1.5, "value"}, {4, 4, 4, "text"},     {5, 5, 5, "t5"},
                                      {6, 6, 6, "t6"},        {7, 7, 7, "t7"}};
    EXPECT_EQ(Options(list), want);
    EXPECT_EQ(list.tag[0], -1);
    EXPECT_EQ(list.tag[3], 0);
    // The old entry shows that GetTexts replaces the target's content: appending would give 9
    // texts with "old" in front.
    StringArray texts = {"old"};
    list.GetTexts(&texts);
    EXPECT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts.front(), "item");
}

TEST(ChoiceList, LookupsTakeTheFirstMatchOrTheDefault)
{
    CChoiceList list = Abc();
    list.AddIdValue(20, 7.0, "B2");  // a second option with id 20
    // This option sits at position 4 but has combo index 9, which separates the two notions: the
    // id at 9 is 40, the value at 4 is the default, and FindComboIndex(9) answers 4.
    list.AddEntry(9, 40, 1.0, "D");  // combo index 9, value 1 as the option B has
    struct Case
    {
        const char* what;
        double got, want;
    };
    // Integers are cast to double so that one table holds all cases. The defaults vary (-1, -7,
    // -3) so that a returned default can be told from a fixed failure value. Values are compared
    // exactly, which is why 1.0000001 finds nothing.
    const Case cases[] = {
        {"index of id 20", static_cast<double>(list.GetIndexOfId(20, -1)), 1},
        {"index of id 99", static_cast<double>(list.GetIndexOfId(99, -7)), -7},
        {"id at 2", static_cast<double>(list.GetIdAt(2, -1)), 30},
        {"id at 5 (no such combo index)", static_cast<double>(list.GetIdAt(5, -1)), -1},
        {"id at 9", static_cast<double>(list.GetIdAt(9, -1)), 40},
        {"id at -1", static_cast<double>(list.GetIdAt(-1, -2)), -2},
        {"value at 1", list.GetValueAt(1, 0), 1.0},
        {"value at 3", list.GetValueAt(3, 0), 7.0},
        {"value at 4", list.GetValueAt(4, -1), -1},
        {"index of value 1 (first)", static_cast<double>(list.GetIndexOfValue(1.0, -1)), 1},
        {"index of value 1.0000001", static_cast<double>(list.GetIndexOfValue(1.0000001, -1)), -1},
        {"index of text C", static_cast<double>(list.GetIndexOfText("C", -1)), 2},
        {"index of text c (case)", static_cast<double>(list.GetIndexOfText("c", -1)), -1},
        {"id of text D", static_cast<double>(list.GetIdOfText("D", -1)), 40},
        {"id of text E", static_cast<double>(list.GetIdOfText("E", -3)), -3},
        {"position of combo index 9", static_cast<double>(list.FindComboIndex(9)), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(list.GetTextAt(2, "-"), "C");
    EXPECT_EQ(list.GetTextAt(6, "-"), "-");
}

TEST(ChoiceList, RemovingRenumbersAndAnUnknownIdRemovesNothing)
{
    CChoiceList list = Abc();
    // The return value is the number of options left, not the number removed.
    EXPECT_EQ(list.RemoveById(99), 3) << "an id no option has removes nothing";
    EXPECT_EQ(list.Ids(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(list.RemoveById(20), 2);
    // C moves up to combo index 1 but keeps the value 2 it got when it was added; only the combo
    // indices are renumbered.
    EXPECT_EQ(Options(list), (std::vector<Option>{{0, 10, 0, "A"}, {1, 30, 2, "C"}}));
    EXPECT_EQ(list.GetIdAt(1, -1), 30);

    // Combo indices set by hand do not survive a removal: after x goes, y and z change from 2 and
    // 8 to their positions 0 and 1.
    CChoiceList gaps;
    gaps.AddEntry(4, 1, 0, "x");
    gaps.AddEntry(2, 2, 0, "y");
    gaps.AddEntry(8, 3, 0, "z");
    EXPECT_EQ(gaps.RemoveById(1), 2);
    EXPECT_EQ(gaps.ComboIndices(), (std::vector<int>{0, 1}));

    CChoiceList empty;
    EXPECT_EQ(empty.RemoveById(0), 0);
    list.tag[1] = 5;
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.tag[1], 5) << "the four ints stay";
}

TEST(ChoiceList, SubListsByTheComboIndexOfAnId)
{
    CChoiceList list = Abc();
    CChoiceList sub;
    sub.AddText("x");
    // Id 20 stands for combo index 1, so the sub-list goes into slot 1 and slot 0 comes into being
    // empty.
    list.SetSubList(20, sub);
    EXPECT_EQ(list.GetSubList(20).Texts(), (StringArray{"x"}));
    EXPECT_EQ(list.GetSubList(10).GetCount(), 0) << "the slots before are empty lists";
    EXPECT_EQ(list.GetSubList(30).GetCount(), 0) << "beyond the vector";
    list.SetSubList(99, sub);
    EXPECT_EQ(list.GetSubList(10).GetCount(), 1) << "an unknown id addresses combo index 0";

    // The list keeps the address and makes no copy. This object lives on the stack, so the list
    // must not free it, and it has to exist for as long as the pointer is used.
    CChoiceList held;
    held.AddText("h");
    list.SetSubListPointer(30, &held);
    EXPECT_EQ(list.GetSubListPointer(30), &held);
    const CChoiceList* none = list.GetSubListPointer(20);
    ASSERT_NE(none, nullptr) << "a slot never set gives an empty list, not null";
    EXPECT_EQ(none->GetCount(), 0);
    CChoiceList fresh;
    // A list without options returns the same address as the unset slot above.
    EXPECT_EQ(fresh.GetSubListPointer(10), none) << "one shared empty list that nobody frees";

    // Assign takes over options, sub-lists and the stored pointer, so both lists now refer to the
    // same held object. The list it returns carries the target's tag, here 9, together with the
    // source's options.
    CChoiceList copy;
    copy.tag[2] = 9;
    const CChoiceList result = copy.Assign(list);
    EXPECT_EQ(copy.Ids(), list.Ids());
    EXPECT_EQ(copy.GetSubListPointer(30), &held);
    EXPECT_EQ(copy.GetSubList(20).Texts(), (StringArray{"x"}));
    EXPECT_EQ(copy.tag[2], 9) << "Assign keeps the four ints";
    EXPECT_EQ(result.tag[2], 9);
    EXPECT_EQ(result.Ids(), list.Ids());

    // Starting with three lists and ending with two shows that the target is cut to the source's
    // length.
    std::vector<CChoiceList> lists(3);
    CopyChoiceListVector(&lists, {list, sub});
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].Texts(), (StringArray{"x"}));
}

TEST(ChoiceList, GridCellsFilledAndSelected)
{
    const CChoiceList list = Abc();
    FakeGrid grid;
    list.FillGridCombo(&grid, 1, 1, -1);
    EXPECT_EQ(grid.At(1, 1).options, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(grid.At(1, 1).text, "") << "a negative index selects nothing";
    list.FillGridCombo(&grid, 1, 1, 2);
    EXPECT_EQ(grid.At(1, 1).text, "C");
    list.FillGridComboSelectText(&grid, 1, 1, "B");
    EXPECT_EQ(grid.At(1, 1).text, "B");
    list.FillGridComboSelectText(&grid, 1, 1, "");
    EXPECT_EQ(grid.At(1, 1).text, "B") << "an empty text leaves the selection";
    list.FillGridComboSelectText(&grid, 1, 1, "Q");
    EXPECT_EQ(grid.At(1, 1).text, "") << "a text of no option selects nothing";

    // Two cells differ only in the editable flag, and each case runs on both. The editable one
    // must end with an option's text, the read-only one with the text passed in.
    grid.At(2, 1) = {{"A", "B", "C"}, "", true};
    grid.At(2, 2) = {{"A", "B", "C"}, "", false};
    struct Case
    {
        const char* what;
        std::string start;
        void (*set)(const CChoiceList&, FakeGrid*, int col);
        std::string editable, readOnly;
    };
    // An id, value or text that is not found selects the first option, A. Index 5 is ignored by
    // the grid, so an existing C stays, while an empty cell still has no selection and gets A.
    // Index -1 first clears B and so ends at A as well.
    const Case cases[] = {
        {"by id", "B", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellById(g, 2, c, 30, "shown"); }, "C", "shown"},
        {"by unknown id", "B", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellById(g, 2, c, 31, "n"); }, "A", "n"},
        {"by value", "C", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellByValue(g, 2, c, 1.0, "v"); }, "B", "v"},
        {"by unknown value", "B", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellByValue(g, 2, c, 9.0, "w"); }, "A", "w"},
        {"by text", "B", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellByText(g, 2, c, "C", "t"); }, "C", "t"},
        {"by unknown text", "B", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellByText(g, 2, c, "c", "u"); }, "A", "u"},
        {"by index on an empty cell", "", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellByIndex(g, 2, c, 1, "i"); }, "B", "i"},
        {"by index out of range", "", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellByIndex(g, 2, c, 5, "j"); }, "A", "j"},
        {"by index out of range keeps a selection", "C", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellByIndex(g, 2, c, 5, "k"); }, "C", "k"},
        {"by index -1", "B", [](const CChoiceList& l, FakeGrid* g, int c) { l.SetCellByIndex(g, 2, c, -1, "m"); }, "A", "m"},
    };
    for (const Case& c : cases) {
        // Only column 1 needs its start text; the read-only cell is overwritten by every case.
        grid.At(2, 1).text = c.start;
        c.set(list, &grid, 1);
        c.set(list, &grid, 2);
        EXPECT_EQ(grid.At(2, 1).text, c.editable) << c.what;
        EXPECT_EQ(grid.At(2, 2).text, c.readOnly) << c.what;
    }
}

TEST(ChoiceList, SelectionsReadBack)
{
    CChoiceList list = Abc();
    FakeGrid grid;
    grid.At(1, 1) = {{"A", "B", "C"}, "B", true};
    grid.At(1, 2) = {{"A", "B", "C"}, "B", false};
    grid.At(1, 3) = {{"A", "B", "C"}, "other", true};

    // The readers return whether the variable changed, not whether the read succeeded. Starting
    // from 10, the first read stores 20 and returns true, and the second finds 20 already there.
    int id = 10;
    EXPECT_TRUE(list.ReadCellId(&grid, 1, 1, &id));
    EXPECT_EQ(id, 20);
    EXPECT_FALSE(list.ReadCellId(&grid, 1, 1, &id)) << "unchanged";
    EXPECT_FALSE(list.ReadCellId(&grid, 1, 3, &id)) << "a text in no option leaves the id";
    EXPECT_EQ(id, 20);
    id = 10;
    EXPECT_FALSE(list.ReadCellId(&grid, 1, 2, &id)) << "read-only cells are not read";
    EXPECT_FALSE(list.ReadCellId(&grid, -1, 1, &id)) << "nor negative rows";
    EXPECT_EQ(id, 10);

    double value = 0;
    EXPECT_TRUE(list.ReadCellValue(&grid, 1, 1, &value));
    EXPECT_EQ(value, 1.0);
    // Unlike the id, the value does not stay when the text matches no option: it becomes -1.0,
    // which counts as a change from 1.0.
    EXPECT_TRUE(list.ReadCellValue(&grid, 1, 3, &value));
    EXPECT_EQ(value, -1.0);

    std::string text = "B";
    EXPECT_FALSE(list.ReadCellText(&grid, 1, 1, &text));
    // The result is an empty text and not "other", because the text comes from the selected option
    // and not from the cell.
    EXPECT_TRUE(list.ReadCellText(&grid, 1, 3, &text));
    EXPECT_EQ(text, "");

    CDouble formula("0.5*2");
    EXPECT_FALSE(list.ReadCellCDouble(&grid, 1, 1, &formula)) << "the formula gives the same number";
    EXPECT_TRUE(formula.IsPlain()) << "but the value becomes plain";
    EXPECT_EQ(formula.GetValue(), 1.0);
    CDouble two(2.0);
    EXPECT_TRUE(list.ReadCellCDouble(&grid, 1, 1, &two));
    EXPECT_EQ(two.GetValue(), 1.0);

    int index = 0;
    EXPECT_TRUE(list.ReadCellComboIndex(&grid, 1, 1, &index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(list.ReadCellComboIndex(&grid, 1, 3, &index));
    EXPECT_EQ(index, -1);
    // The cell shows B, index 1, while the variable holds -1, so reading it would have reported a
    // change.
    EXPECT_FALSE(list.ReadCellComboIndex(&grid, 1, 2, &index));
}

TEST(ChoiceList, ComboBoxes)
{
    const CChoiceList list = Abc();
    // A null box has to be accepted without a crash.
    list.FillComboBox(nullptr, 1);
    FakeCombo box;
    list.FillComboBox(&box, -1);
    EXPECT_EQ(box.calls, (std::vector<std::string>{"reset", "add A", "add B", "add C"})) << "index -1 selects nothing";
    // Clearing the log leaves only the second fill. The selection must be the last call, since
    // before the strings are added there is no entry to select.
    box.calls.clear();
    list.FillComboBox(&box, 2);
    EXPECT_EQ(box.calls.back(), "select 2");
}

}  // namespace
