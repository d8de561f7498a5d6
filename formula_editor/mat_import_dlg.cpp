#include "formula_editor/mat_import_dlg.h"

#include <QStandardItemModel>
#include <QTreeView>

#include "base/numtext.h"
#include "formula_doc/ipra_sub_data.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "profiles/eng_helpers.h"
#include "profiles/mate_handler.h"
#include "profiles/std_profile.h"
#include "ui_framework/tree_path.h"

namespace {

const char* const kApp = "QOR Eingabe";
const int kKeyRole = Qt::UserRole + 3;

std::string Mate(const std::string& text)
{
    return LingTranslate(kApp, "mate", "Stofflex", text);
}
std::string MatDlg(const std::string& text)
{
    return LingTranslate(kApp, "tektra_i_iPRA", "MatDlg", text);
}

// The translated pattern with each "%s" in turn replaced by the next of `values`.
std::string Fill(std::string pattern, std::initializer_list<std::string> values)
{
    size_t at = 0;
    for (const std::string& v : values) {
        at = pattern.find("%s", at);
        if (at == std::string::npos)
            break;
        pattern.replace(at, 2, v);
        at += v.size();
    }
    return pattern;
}

}  // namespace

// ---- the grid -----------------------------------------------------------------------------------

void CiPRAMatGrid::BuildGrid()
{
    InitGrid(1, 5, 1, 0);
    const char* headers[] = {"Aktiv?", "Bezeichnung", "Variable", "Wert", "Einheit"};
    const int weights[] = {10, 50, 20, 15, 15};
    for (int c = 0; c < 5; ++c) {
        SetCellTextCentered(0, c, LingTranslate(kApp, "tektra_i_iPRA", "MatGrid", headers[c]));
        SetColumnWeight(c, weights[c]);
    }
    LayoutGrid();
}

void CiPRAMatGrid::InitRow(int row)
{
    SetCellType(row, 0, typeCheck);
    for (int c = 1; c < 5; ++c) {
        SetCellType(row, c, typeText);
        SetCellReadOnly(row, c, true);
    }
}

void CiPRAMatGrid::ExchangeData(bool toData)
{
    if (toData) {
        for (size_t i = 0; i < m_items.size() && static_cast<int>(i) + 1 < GetRowCount(); ++i)
            m_items[i].bSelected = GetCellCheck(static_cast<int>(i) + 1, 0) ? 1 : 0;
        return;
    }
    SetRowCount(static_cast<int>(m_items.size()) + 1);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        InitRow(row);
        SetCellCheck(row, 0, m_items[i].bSelected != 0);
        SetCellText(row, 1, ImportShown(m_items[i].strDesc));
        SetCellText(row, 2, ImportName(m_items[i].strName));
        SetCellText(row, 3, m_items[i].strValue);
        SetCellText(row, 4, ImportShown(m_items[i].strUnit));
    }
    RedrawGrid();
}

// ---- the dialog ---------------------------------------------------------------------------------

CiPRAMatDlg::CiPRAMatDlg(QWidget* parent) : CQorDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(kTemplate);
    m_grid = ReplaceItem(kGrid, new CiPRAMatGrid(this));
    m_tree = ItemAs<QTreeView>(kTree);
    if (m_tree) {
        m_model = new QStandardItemModel(this);
        m_tree->setModel(m_model);
        m_tree->setHeaderHidden(true);
        m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            if (!m_filling)
                OnSelChanged();
        });
    }
}

void CiPRAMatDlg::OnInitDialog()
{
    LING_HWNDTranslate(kApp, "tektra_i_iPRA", "MatDlg", this);
    if (!m_pMate)
        m_pMate = &TheMateHandler();
    if (!m_pProfiles)
        m_pProfiles = &TheStdProfile();
    if (m_grid)
        m_grid->BuildGrid();
    ExchangeData(false);
    FillTree();
}

void CiPRAMatDlg::FillTree()
{
    if (!m_tree || !m_pSubData)
        return;
    m_filling = true;
    QStandardItem* item = nullptr;
    StringArray categories, subcategories, norms, objects;
    m_pMate->GetCategoryNames(categories);
    for (const std::string& cat : categories) {
        if (cat.empty())
            continue;
        m_pMate->GetSubcategoryNames(cat, subcategories);
        for (const std::string& sub : subcategories) {
            if (sub.empty())
                continue;
            m_pMate->GetNormNames(cat, sub, norms);
            for (const std::string& norm : norms) {
                if (norm.empty())
                    continue;
                m_pMate->GetObjectNames(cat, sub, norm, objects);
                for (const std::string& obj : objects)
                    if (InsertTreePath(&item, Mate(cat) + "\\" + Mate(sub) + "\\" + Mate(norm) + "\\" + obj, m_tree,
                                       TVI_LAST, false))
                        item->setData(QString::fromStdString(cat + "\\" + sub + "\\" + norm + "\\" + obj), kKeyRole);
            }
        }
    }
    m_pProfiles->RefreshIfChanged();
    StringArray series, names;
    m_pProfiles->GetSeriesNames(series);
    for (const std::string& s : series) {
        m_pProfiles->GetProfileNames(s.c_str(), names, -1);
        for (const std::string& name : names) {
            const std::string path = Fill(MatDlg("Profile\\%s\\%s"), {s, name});
            if (InsertTreePath(&item, path, m_tree, TVI_LAST, false))
                item->setData(QString::fromStdString("Profile\\" + s + "\\" + name), kKeyRole);
        }
    }
    m_filling = false;
    EndTreeUpdate(m_tree);
    SelectPath(m_pSubData->lastPath + "\\" + m_pSubData->lastObj);
    // Selecting nothing (or what was already current) sends no notice; the grid follows anyway.
    if (!m_shown)
        OnSelChanged();
}

bool CiPRAMatDlg::SelectPath(const std::string& path)
{
    QStandardItem* item = nullptr;
    return m_tree && SelectTreePath(&item, path, m_tree, false) && item;
}

void CiPRAMatDlg::OnSelChanged()
{
    if (m_shown)
        ExchangeData(true);
    m_shown = m_model ? m_model->itemFromIndex(m_tree->currentIndex()) : nullptr;
    FillGrid();
}

void CiPRAMatDlg::FillGrid()
{
    if (!m_grid || !m_pSubData)
        return;
    m_grid->m_items.clear();
    m_grid->SetRowCount(1);
    const std::string key = m_shown ? m_shown->data(kKeyRole).toString().toStdString() : std::string();
    if (key.empty()) {
        m_pSubData->lastPath.clear();
        m_pSubData->lastObj.clear();
        m_grid->ExchangeData(false);
        return;
    }
    StringArray parts;
    SplitString(key, '\\', &parts);
    auto maskOf = [this](const std::string& path) {
        const auto it = m_pSubData->pathCheck.find(path);
        return it == m_pSubData->pathCheck.end() ? 0u : static_cast<unsigned>(it->second);
    };
    if (parts.size() == 3 && parts[0] == "Profile") {
        int series = -1, profile = -1;
        m_pProfiles->FindProfile(parts[1].c_str(), parts[2].c_str(), series, profile);
        if (series < 0 || profile < 0) {
            m_grid->ExchangeData(false);
            return;
        }
        StringArray labels, symbols, units;
        std::vector<double> values;
        m_pProfiles->GetSectionValues(series, profile, labels, symbols, values, units);
        m_pSubData->lastPath = Fill(MatDlg("Profile\\%s"), {parts[1]});
        m_pSubData->lastObj = parts[2];
        m_strTitle = Fill(MatDlg("Querschnittswerte für %s - %s"), {parts[1], parts[2]});
        const unsigned mask = maskOf(m_pSubData->lastPath);
        for (size_t i = 0; i < labels.size() && i < values.size(); ++i) {
            const std::string unit = i < units.size() ? units[i] : std::string();
            m_grid->m_items.push_back({i < 32 && (mask >> i) & 1u ? 1 : 0, MatDlg(labels[i]),
                                      i < symbols.size() ? symbols[i] : std::string(),
                                      FormatDouble(values[i], unit == "mm" ? 1 : 2), unit});
        }
    } else if (parts.size() == 4) {
        CMateObj obj;
        m_pMate->GetMateObj(obj, parts[0], parts[1], parts[2], parts[3]);
        m_pSubData->lastPath = Mate(parts[0]) + "\\" + Mate(parts[1]) + "\\" + Mate(parts[2]);
        m_pSubData->lastObj = parts[3];
        m_strTitle = Mate(parts[1]) + " - " + Mate(parts[2]) + " - " + parts[3];
        const unsigned mask = maskOf(m_pSubData->lastPath);
        size_t i = 0;
        for (QVDOM_HELEM p : obj.propertyElements) {
            m_grid->m_items.push_back({i < 32 && (mask >> i) & 1u ? 1 : 0, Mate(QVDOM_GetString(p, "Name")),
                                      QVDOM_GetString(p, "Kurzname"), QVDOM_GetString(p, "Wert01"),
                                      QVDOM_GetString(p, "Einheit")});
            ++i;
        }
    }
    m_grid->ExchangeData(false);
}

void CiPRAMatDlg::ExchangeData(bool toData)
{
    if (!m_grid)
        return;
    if (!toData) {
        m_grid->ExchangeData(false);
        return;
    }
    m_grid->ExchangeData(true);
    if (!m_pSubData || m_pSubData->lastPath.empty() || m_pSubData->lastObj.empty())
        return;
    unsigned mask = 0;
    for (size_t i = 0; i < m_grid->m_items.size() && i < 32; ++i)
        if (m_grid->m_items[i].bSelected)
            mask |= 1u << i;
    m_pSubData->pathCheck[m_pSubData->lastPath] = static_cast<int>(mask);
}

void CiPRAMatDlg::accept()
{
    ExchangeData(true);
    CQorDialog::accept();
}

bool RunMatImportDialog(QWidget* parent, CiPRASubData& doc, std::string* title,
                        std::vector<CiPRAMatGrid::CImportItem>* items)
{
    CiPRAMatDlg dlg(parent);
    dlg.m_pSubData = &doc;
    if (QorRunModal(&dlg) != IDOK)
        return false;
    if (title)
        *title = dlg.m_strTitle;
    if (items)
        *items = dlg.Grid()->m_items;
    return true;
}
