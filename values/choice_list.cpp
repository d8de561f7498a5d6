#include "values/choice_list.h"

#include <algorithm>

#include "values/cdouble.h"
#include "values/value_vectors.h"

// ---- building ---------------------------------------------------------------------------------------

void CChoiceList::AddEntry(int comboIndex, int id, double value, const std::string& text)
{
    comboIndices_.push_back(comboIndex);
    ids_.push_back(id);
    values_.push_back(value);
    texts_.push_back(text);
}

void CChoiceList::AddItem(int id, const std::string& text)
{
    const int position = GetCount();
    AddEntry(position, id, position, text);
}

void CChoiceList::AddIdValue(int id, double value, const std::string& text)
{
    AddEntry(GetCount(), id, value, text);
}

void CChoiceList::AddValue(double value, const std::string& text)
{
    const int position = GetCount();
    AddEntry(position, position, value, text);
}

void CChoiceList::AddText(const std::string& text)
{
    const int position = GetCount();
    AddEntry(position, position, position, text);
}

void CChoiceList::AddTexts(const StringArray& texts)
{
    for (const std::string& text : texts)
        AddText(text);
}

void CChoiceList::AddItems(const std::vector<std::string>& texts)
{
    AddTexts(texts);
}

void CChoiceList::RemoveAll()
{
    comboIndices_.clear();
    ids_.clear();
    values_.clear();
    texts_.clear();
    subListPointers_.clear();
    subLists_.clear();
}

CChoiceList CChoiceList::Assign(const CChoiceList& other)
{
    if (&other != this) {
        CopyINTVector(&comboIndices_, other.comboIndices_);
        CopyINTVector(&ids_, other.ids_);
        CopyDBLVector(&values_, other.values_);
        texts_ = other.texts_;
        subListPointers_ = other.subListPointers_;
        CopyChoiceListVector(&subLists_, other.subLists_);
    }
    return *this;
}

int CChoiceList::RemoveById(int id)
{
    const int position = FindComboIndex(GetIndexOfId(id, -1));
    if (position >= 0) {
        comboIndices_.erase(comboIndices_.begin() + position);
        ids_.erase(ids_.begin() + position);
        values_.erase(values_.begin() + position);
        texts_.erase(texts_.begin() + position);
        for (size_t i = 0; i < comboIndices_.size(); ++i)
            comboIndices_[i] = static_cast<int>(i);
    }
    return GetCount();
}

// ---- lookups ----------------------------------------------------------------------------------------

int CChoiceList::GetIndexOfId(int id, int def) const
{
    for (size_t i = 0; i < ids_.size() && i < comboIndices_.size(); ++i)
        if (ids_[i] == id)
            return comboIndices_[i];
    return def;
}

int CChoiceList::GetIndexOfValue(double value, int def) const
{
    for (size_t i = 0; i < values_.size() && i < comboIndices_.size(); ++i)
        if (values_[i] == value)
            return comboIndices_[i];
    return def;
}

int CChoiceList::GetIndexOfText(const std::string& text, int def) const
{
    for (size_t i = 0; i < texts_.size() && i < comboIndices_.size(); ++i)
        if (texts_[i] == text)
            return comboIndices_[i];
    return def;
}

int CChoiceList::FindComboIndex(int comboIndex) const
{
    for (size_t i = 0; i < comboIndices_.size(); ++i)
        if (comboIndices_[i] == comboIndex)
            return static_cast<int>(i);
    return -1;
}

template <class T>
bool CChoiceList::At(const std::vector<T>& v, int comboIndex, T* out) const
{
    const int position = FindComboIndex(comboIndex);
    if (position < 0 || position >= static_cast<int>(v.size()))
        return false;
    *out = v[static_cast<size_t>(position)];
    return true;
}

int CChoiceList::GetIdAt(int comboIndex, int def) const
{
    int id = def;
    At(ids_, comboIndex, &id);
    return id;
}

double CChoiceList::GetValueAt(int comboIndex, double def) const
{
    double value = def;
    At(values_, comboIndex, &value);
    return value;
}

std::string CChoiceList::GetTextAt(int comboIndex, const std::string& def) const
{
    std::string text = def;
    At(texts_, comboIndex, &text);
    return text;
}

int CChoiceList::GetIdOfText(const std::string& text, int def) const
{
    return GetIdAt(GetIndexOfText(text, -1), def);
}

void CChoiceList::GetTexts(StringArray* out) const
{
    out->clear();
    out->insert(out->end(), texts_.begin(), texts_.end());
}

// ---- grid cells -------------------------------------------------------------------------------------

void CChoiceList::FillGridCombo(CChoiceGridInterface* grid, int row, int col, int index) const
{
    grid->SetCellComboOptions(row, col, texts_);
    if (index >= 0)
        grid->SetCellComboIndex(row, col, index);
}

void CChoiceList::FillGridComboSelectText(CChoiceGridInterface* grid, int row, int col, const std::string& text) const
{
    grid->SetCellComboOptions(row, col, texts_);
    if (!text.empty())
        grid->SetCellComboIndex(row, col, GetIndexOfText(text, -1));
}

void CChoiceList::SetCellById(CChoiceGridInterface* grid, int row, int col, int id, const std::string& text) const
{
    if (grid->IsCellEditable(row, col))
        grid->SetCellComboIndex(row, col, GetIndexOfId(id, 0));
    else
        grid->SetCellText(row, col, text);
}

void CChoiceList::SetCellByValue(CChoiceGridInterface* grid, int row, int col, double value,
                                 const std::string& text) const
{
    if (grid->IsCellEditable(row, col))
        grid->SetCellComboIndex(row, col, GetIndexOfValue(value, 0));
    else
        grid->SetCellText(row, col, text);
}

void CChoiceList::SetCellByText(CChoiceGridInterface* grid, int row, int col, const std::string& selectText,
                                const std::string& text) const
{
    if (grid->IsCellEditable(row, col))
        grid->SetCellComboIndex(row, col, GetIndexOfText(selectText, 0));
    else
        grid->SetCellText(row, col, text);
}

void CChoiceList::SetCellByIndex(CChoiceGridInterface* grid, int row, int col, int index, const std::string& text) const
{
    if (!grid->IsCellEditable(row, col)) {
        grid->SetCellText(row, col, text);
        return;
    }
    grid->SetCellComboIndex(row, col, index);
    if (grid->GetCellComboIndex(row, col) == -1)
        grid->SetCellComboIndex(row, col, 0);
}

namespace {

// The selection of an editable cell (row >= 0); false for any other cell.
bool Selection(CChoiceGridInterface* grid, int row, int col, int* selection)
{
    if (row < 0 || !grid->IsCellEditable(row, col))
        return false;
    *selection = grid->GetCellComboIndex(row, col);
    return true;
}

// The variable takes what `choose` makes of the selection; answers whether its value changed.
template <class T, class Choose>
bool ReadSelection(CChoiceGridInterface* grid, int row, int col, T* variable, Choose choose)
{
    int selection = -1;
    if (!Selection(grid, row, col, &selection))
        return false;
    const auto chosen = choose(selection);
    const bool changed = *variable != chosen;
    *variable = chosen;
    return changed;
}

}  // namespace

bool CChoiceList::ReadCellId(CChoiceGridInterface* grid, int row, int col, int* id) const
{
    int selection = -1;
    if (!Selection(grid, row, col, &selection))
        return false;
    const int chosen = GetIdAt(selection, -1);
    if (chosen == -1 || chosen == *id)
        return false;
    *id = chosen;
    return true;
}

bool CChoiceList::ReadCellValue(CChoiceGridInterface* grid, int row, int col, double* value) const
{
    return ReadSelection(grid, row, col, value, [this](int selection) { return GetValueAt(selection, -1); });
}

bool CChoiceList::ReadCellText(CChoiceGridInterface* grid, int row, int col, std::string* text) const
{
    return ReadSelection(grid, row, col, text, [this](int selection) { return GetTextAt(selection, std::string()); });
}

bool CChoiceList::ReadCellCDouble(CChoiceGridInterface* grid, int row, int col, CDouble* value) const
{
    // The old value is evaluated for the comparison; the new one is plain and keeps the parser.
    return ReadSelection(grid, row, col, value, [this](int selection) { return GetValueAt(selection, -1); });
}

bool CChoiceList::ReadCellComboIndex(CChoiceGridInterface* grid, int row, int col, int* index) const
{
    return ReadSelection(grid, row, col, index, [](int selection) { return selection; });
}

void CChoiceList::FillComboBox(CChoiceComboInterface* box, int index) const
{
    if (!box)
        return;
    box->ResetContent();
    for (const std::string& text : texts_)
        box->AddString(text);
    if (index >= 0)
        box->SetCurSel(index);
}

// ---- sub-lists --------------------------------------------------------------------------------------

void CChoiceList::SetSubList(int id, const CChoiceList& list)
{
    const int at = SubListIndex(id);
    if (at < 0)
        return;
    const size_t index = static_cast<size_t>(at);
    if (subLists_.size() <= index)
        subLists_.resize(index + 1);
    subLists_[index] = list;
}

void CChoiceList::SetSubListPointer(int id, CChoiceList* list)
{
    const int at = SubListIndex(id);
    if (at < 0)
        return;
    const size_t index = static_cast<size_t>(at);
    if (subListPointers_.size() <= index)
        subListPointers_.resize(index + 1, nullptr);
    subListPointers_[index] = list;
}

CChoiceList CChoiceList::GetSubList(int id) const
{
    const int index = SubListIndex(id);
    if (index < 0 || index >= static_cast<int>(subLists_.size()))
        return CChoiceList();
    return subLists_[static_cast<size_t>(index)];
}

const CChoiceList* CChoiceList::GetSubListPointer(int id) const
{
    static const CChoiceList empty;
    const int index = SubListIndex(id);
    if (index < 0 || index >= static_cast<int>(subListPointers_.size()) || !subListPointers_[static_cast<size_t>(index)])
        return &empty;
    return subListPointers_[static_cast<size_t>(index)];
}

void CopyChoiceListVector(std::vector<CChoiceList>* destination, std::vector<CChoiceList> source)
{
    destination->clear();
    for (CChoiceList& list : source)
        destination->push_back(std::move(list));
}
