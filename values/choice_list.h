#pragma once
// CChoiceList: the options of one choice made in a combo box or a combo cell: per option the text
// shown, the id stored in the data, a numeric value and its index in the combo box. Dialogs fill a
// list once, then fill combo cells and boxes from it, show a stored id as the selected option and
// read the selection back as an id. An option can own a list of sub-options.
//
// The list links no widget: it reaches grids and combo boxes through the two interfaces below,
// which the grid (CQORGridCtrl) and a combo-box adapter of the dialog framework implement.
#include <string>
#include <vector>

#include "base/numtext.h"

class CDouble;

// The cell operations of an editable grid that the list uses (rows and columns count the fixed ones).
class CChoiceGridInterface
{
public:
    virtual ~CChoiceGridInterface() = default;
    virtual bool IsCellEditable(int row, int col) const = 0;
    // The option index of the cell's text, -1 when none.
    virtual int GetCellComboIndex(int row, int col) = 0;
    // Answers the old index.
    virtual int SetCellComboIndex(int row, int col, int index) = 0;
    virtual void SetCellComboOptions(int row, int col, const std::vector<std::string>& options) = 0;
    // Answers the old text.
    virtual std::string SetCellText(int row, int col, const std::string& text) = 0;
};

// A combo box of a dialog.
class CChoiceComboInterface
{
public:
    virtual ~CChoiceComboInterface() = default;
    virtual void ResetContent() = 0;
    virtual void AddString(const std::string& text) = 0;
    virtual void SetCurSel(int index) = 0;
};

class CChoiceList
{
public:
    CChoiceList() = default;

    // ---- building (position: the number of options before the new one) -----------------------
    // Combo index and value the position.
    void AddItem(int id, const std::string& text);
    void AddEntry(int comboIndex, int id, double value, const std::string& text);
    // Combo index the position.
    void AddIdValue(int id, double value, const std::string& text);
    // Combo index and id the position.
    void AddValue(double value, const std::string& text);
    // Everything but the text the position.
    void AddText(const std::string& text);
    void AddTexts(const StringArray& texts);
    void AddItems(const std::vector<std::string>& texts);

    // Empties the options and the sub-lists; the four ints stay.
    void RemoveAll();
    // Takes over the options and sub-lists of other (the four ints stay) and answers a copy.
    CChoiceList Assign(const CChoiceList& other);
    // Removes the option of the id and numbers the combo indices 0, 1, 2, ... again; an id that no
    // option has removes nothing. Answers the number of options left.
    int RemoveById(int id);

    // ---- lookups (the first match counts; the default when nothing matches) ---------------------
    int GetIndexOfId(int id, int def) const;
    int GetIndexOfValue(double value, int def) const;  // exact equality
    int GetIndexOfText(const std::string& text, int def) const;  // case-sensitive
    int GetIdAt(int comboIndex, int def) const;
    double GetValueAt(int comboIndex, double def) const;
    std::string GetTextAt(int comboIndex, const std::string& def) const;
    int GetIdOfText(const std::string& text, int def) const;
    // The position of the option with that combo index, -1 when none.
    int FindComboIndex(int comboIndex) const;

    int GetCount() const { return static_cast<int>(ids_.size()); }
    // Empties the array and appends every text in order.
    void GetTexts(StringArray* out) const;
    std::vector<int> ComboIndices() const { return comboIndices_; }
    std::vector<int> Ids() const { return ids_; }
    std::vector<double> Values() const { return values_; }
    StringArray Texts() const { return texts_; }

    // ---- grid cells -------------------------------------------------------------------------------
    // The texts become the cell's options; then index is selected when it is not negative.
    void FillGridCombo(CChoiceGridInterface* grid, int row, int col, int index) const;
    // The texts become the options; then a non-empty text selects its option (none when no option
    // has it).
    void FillGridComboSelectText(CChoiceGridInterface* grid, int row, int col, const std::string& text) const;
    // An editable cell selects the option (the first when none matches); a read-only cell shows text.
    void SetCellById(CChoiceGridInterface* grid, int row, int col, int id, const std::string& text) const;
    void SetCellByValue(CChoiceGridInterface* grid, int row, int col, double value, const std::string& text) const;
    void SetCellByText(CChoiceGridInterface* grid, int row, int col, const std::string& selectText,
                       const std::string& text) const;
    // An index that selects nothing selects the first option.
    void SetCellByIndex(CChoiceGridInterface* grid, int row, int col, int index, const std::string& text) const;

    // Reading the selection of an editable cell (row >= 0) back; false and nothing changed
    // otherwise. Each answers whether the variable changed.
    // The id stays when the selection has no option.
    bool ReadCellId(CChoiceGridInterface* grid, int row, int col, int* id) const;
    // -1 when the selection has no option.
    bool ReadCellValue(CChoiceGridInterface* grid, int row, int col, double* value) const;
    // "" when the selection has no option.
    bool ReadCellText(CChoiceGridInterface* grid, int row, int col, std::string* text) const;
    // The value becomes the option's plain value (-1 without one); changed when the numbers differ.
    bool ReadCellCDouble(CChoiceGridInterface* grid, int row, int col, CDouble* value) const;
    bool ReadCellComboIndex(CChoiceGridInterface* grid, int row, int col, int* index) const;

    // Nothing without a box; else the box gets the texts, and index selected when not negative.
    void FillComboBox(CChoiceComboInterface* box, int index) const;

    // ---- sub-lists, addressed by the combo index of an id (an unknown id addresses index 0) --------
    void SetSubList(int id, const CChoiceList& list);
    // The list is not owned.
    void SetSubListPointer(int id, CChoiceList* list);
    // A copy; an empty list where none is set.
    CChoiceList GetSubList(int id) const;
    // The stored list; where none is stored, an empty list shared by all and owned by nobody the
    // caller knows: the caller never frees what it gets.
    const CChoiceList* GetSubListPointer(int id) const;

    // Kept for the list's users: -1, 0, 0, 0 when made; copied with the list, never read by it.
    int tag[4] = {-1, 0, 0, 0};

private:
    template <class T>
    bool At(const std::vector<T>& v, int comboIndex, T* out) const;
    int SubListIndex(int id) const { return GetIndexOfId(id, 0); }

    std::vector<int> comboIndices_;
    std::vector<int> ids_;
    std::vector<double> values_;
    StringArray texts_;
    std::vector<CChoiceList*> subListPointers_;
    std::vector<CChoiceList> subLists_;
};

// Empties destination, then copies every list of source.
void CopyChoiceListVector(std::vector<CChoiceList>* destination, std::vector<CChoiceList> source);
