#pragma once
// The input dialogs as a host makes them: a host window, the main dialog and the preview created
// through the dialog commands and wired to each other, positions copied from the sample project
// into a scratch project folder, and the tips the dialogs send to the host.
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "load_dialogs/last_dlg.h"
#include "load_dialogs/last_preview_dlg.h"
#include "platform/docstore/qvdom.h"

// The tip files sent since the last Clear.
std::vector<std::string>& Tips();

// A sample position copied into a new project folder; answers the copy's path.
std::string CopySample(const std::string& name);

struct WiredDialogs
{
    WiredDialogs();
    ~WiredDialogs();
    // Opens a sample position's copy and gives it to the dialog ("SetData").
    QVDOM_HDOC Open(const std::string& sample);

    std::unique_ptr<QWidget> host;
    CLastDlg* main = nullptr;
    CLastPreviewDlg* preview = nullptr;
    std::vector<QVDOM_HDOC> docs;
};

// The ids of the tabs the strip shows, in order.
std::vector<int> VisibleTabs(const CLastDlg& dlg);
