#pragma once
// The host commands on the module's windows, as the input dialogs answer them, and what the
// module installs as it starts.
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

// The module's start-up, once, in this order: its context (settings, parser, program database),
// then its dialogs. The module's entry calls it before it answers the host's first call, so that
// nothing depends on the order in which libraries run their initialisers; later calls do nothing.
void StartModule();
