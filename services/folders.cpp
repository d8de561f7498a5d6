/*
 * Answers where the module's folders lie, mostly by passing the question to the platform layer,
 * and saves and restores the process's current folder around a scope.
 */
#include "services/folders.h"

#include <unistd.h>

#include "platform/os/os_folders.h"
#include "platform/os/os_message.h"

std::string GetExeDir() { return QorExeDir(); }
std::string GetSuiteBaseDir() { return QorSuiteBaseDir(); }

std::string GetCurrentDir()
{
    char buf[4096];
    // Fails when the folder has been removed or its path does not fit in 4096 bytes with the
    // terminating null.
    if (!getcwd(buf, sizeof buf))
        return "/";
    std::string dir = buf;
    // The length test keeps the root: "/" stays "/".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string GetCommonAppDataDir() { return QorDataHome(); }
std::string GetCommonDataDir()
{
    return QorDataSubfolderOrBase("/qor");
}
std::string FindTemplateFile(const std::string& name) { return QorFindTemplateFile(name); }
std::string GetAppDataDir() { return QorDataHome(); }
std::string GetUserDataDir()
{
    return QorDataSubfolderOrBase("/qor");
}
std::string GetCommonDocumentsDir() { return QorDocumentsDir(); }
std::string GetProgramFilesX86Dir() { return std::string(); }

std::string GetTempDir()
{
    const std::string dir = QorTempDir();
    if (dir.empty())
        QorMessageBox("GetTempPath() failed!", std::string(), MB_OK);
    return dir;
}

std::string GetSiblingProductDir()
{
    return QorDataSubfolderOrBase("/qor/kontura");
}
std::string GetStateDir() { return QorStateDir(); }
std::string GetStartupLogPath() { return GetStateDir() + "/startup.log"; }

CSaveCurrentDir::CSaveCurrentDir() : saved_(GetCurrentDir()) {}

CSaveCurrentDir::~CSaveCurrentDir()
{
    // chdir acts on the whole process, so other threads see the return too.
    if (chdir(saved_.c_str()) != 0) {
        // The folder has gone meanwhile; there is nothing better to go back to.
    }
}
