#pragma once
// The database import of the formula editor: a material of the material database or a steel
// section of the catalogue on the left, its values on the right; the ticked ones are inserted into
// the document as a table. Which values were ticked is remembered per material group or section
// series in the formula document, and the entry chosen last is selected again next time.
#include <string>
#include <vector>

#include "formula_editor/import_texts.h"
#include "ui_framework/qor_dialog.h"
#include "ui_framework/qor_grid_ctrl.h"

class CiPRASubData;
class CMateHandler;
class CStdProfile;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

class CiPRAMatGrid : public CQORGridCtrl
{
public:
    struct CImportItem
    {
        int bSelected = 0;
        std::string strDesc;
        std::string strName;
        std::string strValue;
        std::string strUnit;
    };

    explicit CiPRAMatGrid(QWidget* parent = nullptr) : CQORGridCtrl(parent) {}

    std::vector<CImportItem> m_items;

    void BuildGrid() override;
    void InitRow(int row) override;
    void ExchangeData(bool toData);
};

class CiPRAMatDlg : public CQorDialog
{
public:
    static constexpr int kTemplate = 11512;
    static constexpr int kTree = 11561, kGrid = 11562;

    explicit CiPRAMatDlg(QWidget* parent = nullptr);

    CiPRASubData* m_pSubData = nullptr;
    // The databases; the program's own when left null.
    CMateHandler* m_pMate = nullptr;
    CStdProfile* m_pProfiles = nullptr;
    std::string m_strTitle;

    CiPRAMatGrid* Grid() const { return m_grid; }
    QTreeView* Tree() const { return m_tree; }
    // Selects the tree item of a displayed path ("Profile\IPE\IPE 200"); false when there is none.
    bool SelectPath(const std::string& path);

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void FillTree();
    void FillGrid();
    void OnSelChanged();
    // true: the grid's ticks into the items and the mask of the shown entry into the document.
    void ExchangeData(bool toData);

    QTreeView* m_tree = nullptr;
    QStandardItemModel* m_model = nullptr;
    CiPRAMatGrid* m_grid = nullptr;
    QStandardItem* m_shown = nullptr;
    bool m_filling = false;
};

// Runs the database import for the formula document. On OK answers true with the heading and
// every value of the chosen entry (the ticked ones have bSelected set); the ticks and the entry
// are stored in the document either way as the dialog leaves them.
bool RunMatImportDialog(QWidget* parent, CiPRASubData& doc, std::string* title,
                        std::vector<CiPRAMatGrid::CImportItem>* items);
