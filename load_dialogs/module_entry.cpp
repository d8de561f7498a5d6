// The module library's one export.
#include "host/interface_entry.h"
#include "load_dialogs/dialog_commands.h"

extern "C" __attribute__((visibility("default"))) int interfaceFunc(QVDOM_HDOC callDoc)
{
    StartModule();
    return DispatchInterfaceCall(callDoc);
}
