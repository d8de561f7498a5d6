#pragma once
// The host commands on the module's windows, as the input dialogs answer them, and what the
// module library installs when it loads.
#include "host/host_commands.h"

class CLastDialogCommands : public CDialogCommands
{
public:
    int CreateInputDlg(void* parent) override;
    int CreatePreviewDlg(void* parent, void* mainDlg, int flag) override;
    int SetData(void* mainDlg, QVDOM_HDOC doc) override;
    int GetData(void* mainDlg, QVDOM_HDOC doc) override;
    int CreateEmptyDoc(void* mainDlg) override;
    int Annotation(void* mainDlg, std::string* text, int set) override;
    int PosAnnotation(void* mainDlg, std::string* text, int set) override;
};

// Installs the dialog commands, the plausibility dialog and the jump to an input field.
void InstallLoadDialogs();
