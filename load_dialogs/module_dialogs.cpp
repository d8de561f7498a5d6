// Part of the module library: its dialogs answer the host's window commands from the start.
#include "load_dialogs/dialog_commands.h"

namespace {
__attribute__((constructor)) void InstallDialogsOfTheModule()
{
    InstallLoadDialogs();
}
}  // namespace
