/*
 * Offers fixed tables of reduction factors in a combo and ties the choice to fields of the load
 * data; a further dialog only translates itself and sets a run of its items bold. One base class
 * serves wind and snow: the derived constructors hand it a table and two accessors, for the stored
 * id and for the factor. Opening turns the id into a list index, and OK turns the combo's index
 * back into an id. ApplyFactor is a separate step that reads the id from the data passed to it,
 * not from the combo.
 */
#include "load_dialogs/last_wind_last_popups.h"

#include <QComboBox>

#include "platform/lingo/lingo.h"
#include "platform/os/os_fontcache.h"
#include "ui_framework/combo_choices.h"

namespace {

const char* const kApp = "QOR Eingabe";
const char* const kFile = "tektra_i_last";
const char* const kSection = "LastWindLast";

// Protection case and duration of a temporary state, with the factor on the gust pressure.
const std::vector<CReductionChoiceDlg::Entry> kWindEntries = {
    {0, "Mit schützenden Sicherungsmaßnahmen: bis zu 3 Tage", 0.1},
    {1, "Mit schützenden Sicherungsmaßnahmen: bis zu 3 Monate von Mai bis August", 0.2},
    {2, "Mit schützenden Sicherungsmaßnahmen: bis zu 12 Monate", 0.2},
    {3, "Mit schützenden Sicherungsmaßnahmen: bis zu 24 Monate", 0.2},
    {4, "Mit verstärkenden Sicherungsmaßnahmen: bis zu 3 Tage", 0.2},
    {5, "Mit verstärkenden Sicherungsmaßnahmen: bis zu 3 Monate von Mai bis August", 0.3},
    {6, "Mit verstärkenden Sicherungsmaßnahmen: bis zu 12 Monate", 0.3},
    {7, "Mit verstärkenden Sicherungsmaßnahmen: bis zu 24 Monate", 0.4},
    {8, "Ohne Sicherungsmaßnahmen: bis zu 3 Tage", 0.5},
    {9, "Ohne Sicherungsmaßnahmen: bis zu 3 Monate von Mai bis August", 0.5},
    {10, "Ohne Sicherungsmaßnahmen: bis zu 12 Monate", 0.6},
    {11, "Ohne Sicherungsmaßnahmen: bis zu 24 Monate", 0.7},
};

// Snow during construction, with the factor on the characteristic snow load.
const std::vector<CReductionChoiceDlg::Entry> kSnowEntries = {
    {0, "Bei täglicher Schneebeseitigung", 0.7},
    {1, "Für Lagesicherheitsnachweise", 0.75},
};

}  // namespace

// ---- terrain categories ---------------------------------------------------------------------------

CLastWindLastPopup03Dlg::CLastWindLastPopup03Dlg(QWidget* parent) : CQorDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(kTemplate);
}

void CLastWindLastPopup03Dlg::OnInitDialog()
{
    LING_HWNDTranslate(kApp, kFile, kSection, this);
    // Both ends belong to the range, so 13138 to 13143 covers six items; an id without a widget is
    // skipped.
    for (int id = kFirstCategory; id <= kLastCategory; ++id)
        if (QWidget* name = Item(id))
            TheFontCache().SetBold(name);
}

// ---- reduction factors ----------------------------------------------------------------------------

CReductionChoiceDlg::CReductionChoiceDlg(int templateId, int comboId, std::vector<Entry> entries,
                                         int& (*id)(CLastData&), CDouble& (*factor)(CLastData&), QWidget* parent)
    : CDlgBaseLast(parent), m_comboId(comboId), m_entries(std::move(entries)), m_id(id), m_factor(factor)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(templateId);
    // This untranslated fill lets FactorOf and ApplyFactor work on a dialog that is never opened,
    // as they need only ids and values.
    FillChoices(false);
}

void CReductionChoiceDlg::FillChoices(bool translated)
{
    // The list is filled in the constructor and again on opening; without emptying it the entries
    // would be in it twice.
    m_choices.RemoveAll();
    for (const Entry& e : m_entries)
        m_choices.AddIdValue(e.id, e.factor, translated ? LING_Translate(kApp, kFile, kSection, e.text) : e.text);
}

QComboBox* CReductionChoiceDlg::Combo() const
{
    return ItemAs<QComboBox>(m_comboId);
}

void CReductionChoiceDlg::OnInitDialog()
{
    LING_HWNDTranslate(kApp, kFile, kSection, this);
    FillChoices(true);
    m_selected = GetData() ? m_choices.GetIndexOfId(m_id(*GetData()), -1) : -1;
    if (QComboBox* combo = Combo()) {
        CComboBoxChoices box(combo);
        m_choices.FillComboBox(&box, -1);
    }
    // The combo must be filled by now: the index is checked against its count, and an empty combo
    // would show no choice.
    UpdateData(false);
    // An id the table lacks is stored back as "none" (-1).
    StoreSelection();
}

void CReductionChoiceDlg::UpdateData(bool save)
{
    QComboBox* combo = Combo();
    if (!combo)
        return;
    if (save)
        m_selected = combo->currentIndex();
    else
        combo->setCurrentIndex(m_selected >= 0 && m_selected < combo->count() ? m_selected : -1);
}

// Runs on opening as well as at OK, so an unknown id becomes -1 even if the dialog is then
// cancelled.
void CReductionChoiceDlg::StoreSelection()
{
    if (CLastData* data = GetData())
        m_id(*data) = m_choices.GetIdAt(m_selected, -1);
}

void CReductionChoiceDlg::accept()
{
    UpdateData(true);
    StoreSelection();
    CDlgBaseLast::accept();
}

// An empty result keeps "no such entry" apart from a real factor: wind id 6 gives 0.3, id 12 gives
// nothing.
std::optional<double> CReductionChoiceDlg::FactorOf(int id) const
{
    const int index = m_choices.GetIndexOfId(id, -1);
    if (index < 0)
        return std::nullopt;
    return m_choices.GetValueAt(index, 0.0);
}

bool CReductionChoiceDlg::ApplyFactor(CLastData& data) const
{
    // With wind id 8 stored, the bound factor becomes 0.5; with -1 it keeps its old value.
    const std::optional<double> factor = FactorOf(m_id(data));
    if (!factor)
        return false;
    CDouble& value = m_factor(data);
    value = *factor;
    value.SetParser(&data.m_variables);
    return true;
}

// The accessors capture nothing, so they convert to the plain function pointers the base stores.
// Their written return types matter: without the reference they would return copies, not the
// fields themselves.
CLastWindLastPopup04Dlg::CLastWindLastPopup04Dlg(QWidget* parent)
    : CReductionChoiceDlg(
          kTemplate, kCombo, kWindEntries, [](CLastData& d) -> int& { return d.m_wind.last.windAbminderungCombo; },
          [](CLastData& d) -> CDouble& { return d.m_wind.last.windAbminderung; }, parent)
{
}

CLastWindLastPopup05Dlg::CLastWindLastPopup05Dlg(QWidget* parent)
    : CReductionChoiceDlg(
          kTemplate, kCombo, kSnowEntries, [](CLastData& d) -> int& { return d.m_wind.last.schneeAbminderungCombo; },
          [](CLastData& d) -> CDouble& { return d.m_wind.last.schneeAbminderung; }, parent)
{
}
