#include "load_dialogs/dialog_commands.h"

#include <QApplication>
#include <QObject>
#include <QWidget>

#include "formula_editor/macro_dlg.h"
#include "host/module_context.h"
#include "load_dialogs/common_results_dlg.h"
#include "load_dialogs/dlg_var_def.h"
#include "load_dialogs/last_dlg.h"
#include "load_dialogs/last_preview_dlg.h"
#include "load_dialogs/last_wind_last_dlg.h"
#include "load_dialogs/plau_dlg.h"
#include "platform/graph/graph_widgets.h"
#include "platform/os/os_handles.h"
#include "platform/os/os_message.h"
#include "position_ui/import_val_dlg.h"
#include "sketches/load_sketches.h"
#include "ui_framework/browse_for_folder.h"
#include "ui_framework/output_view_dlg.h"

namespace {

// A window the module made, as the host refers to it: an id of the handle table that is released
// when the window goes.
int RegisterWindow(QWidget* window)
{
    const QorHandle id = QorRegisterObject(window, "CWnd*");
    QObject::connect(window, &QObject::destroyed, [id] { QorReleaseObject(id); });
    return static_cast<int>(id);
}

// Puts a module window into the host's window.
void Embed(QWidget* window, void* parent)
{
    window->setParent(static_cast<QWidget*>(parent), Qt::Widget);
}

}  // namespace

int CLastDialogCommands::CreateInputDlg(void* parent)
{
    auto* dlg = new CLastDlg();
    dlg->InitDialog();
    Embed(dlg, parent);
    return RegisterWindow(dlg);
}

int CLastDialogCommands::CreatePreviewDlg(void* parent, void* mainDlg, int)
{
    CLastDlg* main = CLastDlg::FromWindow(mainDlg);
    if (!main)
        return 0;
    CLastData& data = main->Data();
    auto* preview = new CLastPreviewDlg();
    preview->SetData(&data);
    preview->InitDialog();
    Embed(preview, parent);
    data.m_p2DGraph = preview->Page2D()->Graph() ? preview->Page2D()->Graph()->Plot() : nullptr;
    data.m_pResultGraph = preview->PageResults()->Graph() ? preview->PageResults()->Graph()->Plot() : nullptr;
    data.m_p3DGraph = preview->Page3D()->Graph() ? preview->Page3D()->Graph()->Plot() : nullptr;
    data.SetMainDlg(main);
    data.SetPreviewDlg(preview);
    preview->show();
    main->ResultsPage()->SetResults(&data.m_loadResults, data.m_pResultGraph);
    return RegisterWindow(preview);
}

int CLastDialogCommands::SetData(void* mainDlg, QVDOM_HDOC doc)
{
    if (CLastDlg* dlg = CLastDlg::FromWindow(mainDlg))
        dlg->ExecSetData(doc);
    return 1;
}

int CLastDialogCommands::GetData(void* mainDlg, QVDOM_HDOC doc)
{
    if (CLastDlg* dlg = CLastDlg::FromWindow(mainDlg))
        dlg->ExecGetData(doc);
    return 1;
}

int CLastDialogCommands::CreateEmptyDoc(void* mainDlg)
{
    CLastDlg* dlg = CLastDlg::FromWindow(mainDlg);
    return dlg ? static_cast<int>(dlg->ExecCreateEmptyDoc()) : 0;
}

int CLastDialogCommands::Annotation(void* mainDlg, std::string* text, int set)
{
    if (CLastDlg* dlg = CLastDlg::FromWindow(mainDlg))
        dlg->ExecAnnotation(text, set != 0);
    return 1;
}

int CLastDialogCommands::PosAnnotation(void* mainDlg, std::string* text, int set)
{
    if (CLastDlg* dlg = CLastDlg::FromWindow(mainDlg))
        dlg->ExecPosAnnotation(text, set != 0);
    return 1;
}

void InstallLoadDialogs()
{
    static CLastDialogCommands commands;
    SetDialogCommands(&commands);
    InstallLoadSketchHooks();
    CPlauCtrlV2::InstallPlauDialog();
    InstallLastWindLastDlg();
    // A macro file with an error is offered for correction whenever macros are loaded, not only
    // from the macro dialog.
    InstallMacroEditor();
    // The settings ask for the projects folder with the folder browser when they know none.
    InstallProjectFolderBrowser();
    // "bearbeiten" shows the output in the module's own view while no viewer program is set.
    InstallOutputView();
    // Values taken over: the dialog of the variable-definition grid, and the warning about vanished
    // ones, which a host without widgets (the command line) tells as a message and answers as
    // cancelled: the values keep their last numbers.
    CVarDefGrid::SetImportDialog([](QWidget* parent, CLastData& data) {
        CDlgImportVal dlg(parent);
        dlg.SetDocument(&data);
        return QorRunModal(&dlg) == IDOK;
    });
    CVarDef::SetImportWarningDialog([](StringArray* lines) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::string text;
            for (const std::string& line : *lines)
                text += (text.empty() ? "" : "; ") + line;
            QorMessageBox("Übernommene Werte nicht gefunden, es gilt ihr letzter Wert: " + text, "Wertübernahme",
                          MB_OK | MB_ICONWARNING);
            return false;
        }
        CDlgImpValWarning dialog(QApplication::activeWindow());
        dialog.m_lines = *lines;
        if (QorRunModal(&dialog) != IDOK)
            return false;
        *lines = dialog.m_lines;
        return true;
    });
}

void StartModule()
{
    static const bool started = [] {
        ModuleContext::Get();
        InstallLoadDialogs();
        return true;
    }();
    (void)started;
}
