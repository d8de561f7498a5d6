#pragma once
// The small pop-ups of the snow and wind load dialog: the description of the terrain categories
// (7025), and the choices behind the reduction factors for temporary states of wind (7031) and for
// snow during construction (7032). The choice pop-ups store only the chosen entry's id; the load
// dialog turns it into the factor (ApplyFactor).
#include <optional>
#include <string>
#include <vector>

#include "position_ui/dlg_base.h"
#include "values/choice_list.h"

class QComboBox;

class CLastWindLastPopup03Dlg : public CQorDialog
{
public:
    static constexpr int kTemplate = 7025;
    static constexpr int kFirstCategory = 13138, kLastCategory = 13143;

    explicit CLastWindLastPopup03Dlg(QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
};

// A choice of one entry of a fixed table, bound to an int id of the caller's load data. The choice
// list holds each entry's factor as its value.
class CReductionChoiceDlg : public CDlgBaseLast
{
public:
    struct Entry
    {
        int id;
        const char* text;
        double factor;
    };

    // The combo index of the chosen entry, -1 for none.
    int SelectedIndex() const { return m_selected; }
    // save: the combo's selection into the index; otherwise the combo shows the index.
    void UpdateData(bool save);
    // The id at the selected index (-1 for none) into the bound int of the data.
    void StoreSelection();
    void accept() override;

    // The factor of an entry id; none for an id outside the table.
    std::optional<double> FactorOf(int id) const;
    // Sets the bound factor from the stored id as a plain number, evaluated by the data's
    // parser; an id outside the table leaves it and answers false.
    bool ApplyFactor(CLastData& data) const;

protected:
    CReductionChoiceDlg(int templateId, int comboId, std::vector<Entry> entries, int& (*id)(CLastData&),
                        CDouble& (*factor)(CLastData&), QWidget* parent);
    void OnInitDialog() override;

private:
    QComboBox* Combo() const;
    // Empties the list and adds the entries in id order, their texts translated when asked.
    void FillChoices(bool translated);

    int m_comboId;
    std::vector<Entry> m_entries;
    CChoiceList m_choices;
    int& (*m_id)(CLastData&);
    CDouble& (*m_factor)(CLastData&);
    int m_selected = -1;
};

// "Abminderungsfaktor für temp. Zustände": `windAbminderungCombo` and `windAbminderung`.
class CLastWindLastPopup04Dlg : public CReductionChoiceDlg
{
public:
    static constexpr int kTemplate = 7031;
    static constexpr int kCombo = 24159;
    explicit CLastWindLastPopup04Dlg(QWidget* parent = nullptr);
};

// "Abminderungsfaktor bei Bauausführung": `schneeAbminderungCombo` and `schneeAbminderung`.
class CLastWindLastPopup05Dlg : public CReductionChoiceDlg
{
public:
    static constexpr int kTemplate = 7032;
    static constexpr int kCombo = 24160;
    explicit CLastWindLastPopup05Dlg(QWidget* parent = nullptr);
};
