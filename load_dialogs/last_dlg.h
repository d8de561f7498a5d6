#pragma once
// CLastDlg: the input dialog of a load position. A row of six tabs over one page area; each tab
// shows one page that edits part of the load document, which the dialog owns. Pages are filled
// when shown and stored when hidden, so the document holds all input after every change of tab.
// The host creates the dialog inside one of its windows ("CreateInputDlg") and moves the position
// document in and out with "SetData" and "GetData".
#include <array>
#include <memory>
#include <string>

#include "host/last_data.h"
#include "load_dialogs/last_page.h"
#include "values/stale_sources.h"
#include "ui_framework/main_dlg_base.h"
#include "ui_framework/resize_ctrl.h"

class CCommonResultsDlg;
class FilesWatch;
class CLastPreviewDlg;
class CLastSteu;
class CLastEinzelBtl;
class CDlgVarDef;
class CQORTabCtrl;

class CLastDlg : public CMainDlgBase, public CLastDlgInterface
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 7001;
    static constexpr int kTabCtrl = 24001;
    static constexpr int kFrame = 24002;
    // Tab ids.
    enum { kTabVarDef = 0, kTabSteu = 1, kTabWind = 2, kTabEinzelBtl = 3, kTabErddruck = 4, kTabResults = 5 };

    explicit CLastDlg(QWidget* parent = nullptr);
    ~CLastDlg() override;

    // The dialog behind a "CWnd*" of the host, null for any other window (never dereferenced
    // unless it is a live main dialog).
    static CLastDlg* FromWindow(void* window);

    CLastData& Data() { return *data_; }
    CQORTabCtrl* Tabs() const;
    // The page window of a tab id, null before the pages exist.
    QWidget* PageWindow(int tab) const { return tab >= 0 && tab < 6 ? pageWnd_[tab] : nullptr; }
    CCommonResultsDlg* ResultsPage() const { return results_; }
    CLastSteu* SteuPage() const { return steu_; }
    CLastEinzelBtl* EinzelBtlPage() const { return einzelBtl_; }
    CDlgVarDef* VarDefPage() const { return varDef_; }
    // The preview wired to the load document, or null.
    CLastPreviewDlg* Preview() const;

    void ShowActivePage() override;
    // Lays the tab strip, the frame and every page out; 0 before the tab strip exists.
    int LayoutPages();
    // Stores (true) or fills (false) every page.
    bool UpdateAllPages(bool save);
    // The pre-text tab's title again, after the setting "biPRA" was switched.
    void RefreshPreTextTitle();

    // Why the results of the position shown are older than its input as the dialog read it (what
    // its reading took over anew, its own change, a stale source), found when it was read.
    const StaleReasons& ReadingReasons() const { return readingReasons_; }
    // Whether the input as last written into the document is not the one the dialog read.
    bool EditedSinceReading() const;

    // The host commands on this dialog.
    void ExecSetData(QVDOM_HDOC doc);
    void ExecGetData(QVDOM_HDOC doc);
    QVDOM_HDOC ExecCreateEmptyDoc();
    void ExecAnnotation(std::string* text, bool set);
    void ExecPosAnnotation(std::string* text, bool set);

    // Opens the help page of the selected tab.
    void OnHelpInfo();
    // The localised tip file of a tab ("" for none) and its help page.
    static std::string TipFile(int tab);
    static std::string HelpTopic(int tab);

    // ---- CLastDlgInterface ----
    CMainDlgBase* GetMainDlgBase() override { return this; }
    CQORTabCtrl* GetTabCtrl() override { return Tabs(); }
    void HideTab(int id) override;
    // Selects the tab of that id and shows its page (unless a non-zero id is already selected).
    void SelectTab(int page) override;
    CQORGridCtrl* GetGrid(CLastGrid grid) override;
    void GotoCell(CLastGrid grid, int row, int column) override;
    void ShowLoadInputDlg(int focus, int row, int column) override;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Ends the open in-place editors of the pages' grids, storing what they hold.
    // changedOnly leaves an editor open whose text is still the one it started with: the data are
    // the same either way, and the user's place in the grid stays.
    void EndCellEdits(bool changedOnly = false);
    // Fills a newly opened results tab: with the stored results when they are current, else by
    // calculating.
    void OpenResultsTab();
    // The results page's tip and its sketch, once the tree is filled.
    void ShowOpenedResults();
    // Finds why the results of the position just read are older than its input.
    void JudgeReading(const HeldBeforeReading& held);
    // A source of the position changed on disk: judged again as reading the position now would
    // judge it, and said where the output is shown; false when that must wait (a reading or a
    // question under way).
    bool JudgeSourcesAgain();
    // The question about values taken over that their sources no longer give, once a position is
    // read and shown: removed where the user says so.
    void OfferVanishedValues();
    static std::string InputPrint(QVDOM_HELEM root);
    // The input pages in the order the dialog walks them.
    CLastPage* Page(int tab) const { return tab >= 0 && tab < 5 ? pages_[tab] : nullptr; }

    std::unique_ptr<CLastData> data_;
    std::array<QWidget*, 6> pageWnd_{};
    std::array<CLastPage*, 5> pages_{};
    CDlgVarDef* varDef_ = nullptr;
    CLastSteu* steu_ = nullptr;
    CLastEinzelBtl* einzelBtl_ = nullptr;
    CCommonResultsDlg* results_ = nullptr;
    CResizeCtrl layout_;
    bool layoutRegistered_ = false;
    // Above 0 while code changes the tab selection: the strip's signal then shows no page.
    int codeSelecting_ = 0;
    // Above 0 while a document is being read into the pages: a "GetData" that reaches the dialog
    // from an event processed meanwhile would store pages not yet filled into that document.
    int settingData_ = 0;
    StaleReasons readingReasons_;
    std::string inputAtReading_;  // the fingerprint of the input as the reading wrote it
    FilesWatch* sourcesWatch_ = nullptr;  // the positions the results rest on
    QVDOM_HDOC handedBack_ = 0;  // the document the host took back last
};

// Sends the tip file of a page to the host's tip function, when one is registered.
void SendRtfTip(const std::string& localisedFile);
