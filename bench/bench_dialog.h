#pragma once
// The input dialog and its preview made as a host makes them, for the benchmarks that open a
// position in it; the benchmark's main makes the application and installs the dialogs first.
#include <string>

#include <QWidget>
#include <benchmark/benchmark.h>

#include "load_dialogs/dialog_commands.h"
#include "load_dialogs/last_dlg.h"
#include "platform/docstore/qvdom.h"
#include "platform/os/os_handles.h"

namespace bench_dialog {

struct OpenDialog
{
    QWidget host;
    CLastDialogCommands commands;
    void* main = nullptr;
    OpenDialog()
    {
        const int mainId = commands.CreateInputDlg(&host);
        main = QorLookupObject(static_cast<QorHandle>(mainId), "CWnd*");
        commands.CreatePreviewDlg(&host, main, 0);
    }
    ~OpenDialog()
    {
        commands.SetData(main, 0);
        delete static_cast<CLastDlg*>(main);
    }
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;
    CLastDlg& Dialog() const { return *static_cast<CLastDlg*>(main); }
};

// SetData of the position in every iteration: two handles of the same file given in turn, so that
// every call reads and fills anew.
inline void SetDataInTurn(benchmark::State& state, const std::string& path)
{
    const QVDOM_HDOC docs[2] = {QVDOM_OpenDoc(path.c_str()), QVDOM_OpenDoc(path.c_str())};
    {
        OpenDialog open;
        int turn = 0;
        for (auto _ : state) {
            open.commands.SetData(open.main, docs[turn]);
            turn = 1 - turn;
        }
    }
    for (QVDOM_HDOC doc : docs)
        QVDOM_CloseDoc(doc);
}

}  // namespace bench_dialog
