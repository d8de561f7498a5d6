#pragma once
// CCommonResultsDlg: the results tab of the input dialog. After the calculation it shows the
// position's results as a tree of groups; selecting a result shows its values in a list, its
// path above the list and the note of the results beside it, and lets the result sketch follow.
// Without a note the tree and the list share the page's width.
#include <map>
#include <string>
#include <vector>

#include <QRect>

#include "position_ui/dlg_base.h"

class QTreeWidget;
class QTreeWidgetItem;
class CPlotvia2D;

class CCommonResultsDlg : public CDlgBase
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 6552;
    static constexpr int kTree = 53034, kTitle = 11082, kList = 22058, kNote = 11126;
    static constexpr int kMakeDocument = 53346, kProofFiles = 11127;

    explicit CCommonResultsDlg(QWidget* parent = nullptr);

    void SetData(CLastData* data) override { data_ = data; }
    // The results and the result sketch's control, wired by the host's "CreatePreviewDlg"; until
    // then filling, showing no results and selections do nothing.
    void SetResults(CLastResults* results, CPlotvia2D* resultGraph);

    void SetSketchFollowsSelection(bool follow) { follows_ = follow; }
    bool SketchFollowsSelection() const { return follows_; }
    void FillResultTree(bool expandRoots);
    // A line shown above the note of the results (results older than what they were made from);
    // empty for none.
    void SetAgeNote(const std::string& note) { ageNote_ = note; }
    void ShowNoResults();
    // After another document was read: its own results, never those of the document shown before.
    virtual void RefreshResults();
    // The page's own controls hold nothing of the document: nothing to exchange.
    bool UpdateData(bool) { return true; }
    void OnSelectionChanged();
    void OnMakeResultDocument();
    void SetProofFiles(bool show, const std::vector<std::string>& files);
    void OnOpenProofFiles();

    QTreeWidget* Tree() const { return tree_; }
    QTreeWidget* List() const { return list_; }

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the tree, the path, the list and the note for the note being shown or not.
    void ArrangeForNote();
    void FitTreeColumn();
    void ShowResult(CResultTreeItem& item);
    void RedrawSketches();

    CLastData* data_ = nullptr;
    CLastResults* results_ = nullptr;
    CPlotvia2D* resultGraph_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTreeWidget* list_ = nullptr;
    bool follows_ = false;
    std::vector<std::string> proofFiles_;
    QSize templateSize_;
    std::map<int, QRect> templateRects_;
    bool layoutRegistered_ = false;
    bool noteShown_ = false;
    std::string ageNote_;
};

// Inserts a backslash path into a tree: every component before the last becomes a group item,
// made once and shared by every path with that prefix. Answers the item of the last component,
// which an equal path finds again. Group items carry no data (Qt::UserRole stays unset).
QTreeWidgetItem* InsertTreePath(QTreeWidget* tree, const std::string& path);
