#pragma once
// Helpers of the load-data tests: a scratch suite folder with this module's descriptions, lookups
// in the member list, a variable in a document's definitions, and the two windows faked.
#include <string>
#include <vector>

#include "host/last_data.h"

// The scratch suite folder (QOR_BASE_DIR) with pi/PEVA_L1.pi and pi/PEVA_L2.pi; a new project
// folder in it for each call.
std::string LastTestFolder();

// The member of the list at path and name; fails the test and answers null when there is none.
CLastMember* FindMember(std::vector<CLastMember>& members, const std::string& path, const std::string& name);

// A variable entry name = value appended to the document's definitions.
void AddVariable(CLastData& data, const std::string& name, const std::string& value);

// A new document of this module's kind, named by a path in a new project folder.
QVDOM_HDOC NewPositionDoc(CLastData& data, const std::string& module, const std::string& fileName = "Pos.qvx");

// The main dialog, recording what the document asks of it.
class FakeMainDlg : public CLastDlgInterface
{
public:
    CMainDlgBase* GetMainDlgBase() override { return reinterpret_cast<CMainDlgBase*>(&tags[0]); }
    CQORTabCtrl* GetTabCtrl() override { return reinterpret_cast<CQORTabCtrl*>(&tags[1]); }
    void HideTab(int id) override { calls.push_back("HideTab " + std::to_string(id)); }
    void SelectTab(int page) override { calls.push_back("SelectTab " + std::to_string(page)); }
    CQORGridCtrl* GetGrid(CLastGrid grid) override
    {
        return reinterpret_cast<CQORGridCtrl*>(&tags[2 + static_cast<int>(grid)]);
    }
    void GotoCell(CLastGrid grid, int row, int column) override
    {
        calls.push_back("GotoCell " + std::string(GridName(grid)) + " " + std::to_string(row) + " " +
                        std::to_string(column));
    }
    void ShowLoadInputDlg(int focus, int row, int column) override
    {
        calls.push_back("ShowLoadInputDlg " + std::to_string(focus) + " " + std::to_string(row) + " " +
                        std::to_string(column));
    }

    static const char* GridName(CLastGrid grid)
    {
        static const char* const names[] = {"Wind01", "Wind02", "Wind03",    "Wind05",
                                            "Wind07", "Wind08", "EinzelBtl", "Erddruck02"};
        return names[static_cast<int>(grid)];
    }

    std::vector<std::string> calls;
    char tags[16] = {};
};

class FakePreviewDlg : public CLastPreviewDlgInterface
{
public:
    int GetCurrentPage() override { return page; }
    void Refresh3DPage() override
    {
        calls.push_back("Refresh3DPage");
        if (onRefresh)
            onRefresh();
    }
    void InvalidateGraphs() override { calls.push_back("InvalidateGraphs"); }

    int page = 1;
    std::vector<std::string> calls;
    std::function<void()> onRefresh;
};
