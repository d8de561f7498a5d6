#pragma once
// The folders from which the module builds its paths. Every answer is a path without a trailing
// '/' (the root folder stays "/").
#include <string>

// The host executable's folder ($QOR_BASE_DIR/bin when that is set).
std::string GetExeDir();
// Its parent: home of startup data, "pi/*.pi", the section catalogues and the zone data files.
std::string GetSuiteBaseDir();
// The current folder; "/" when it cannot be read.
std::string GetCurrentDir();
// The common application-data folder ($XDG_DATA_HOME); empty when unknown.
std::string GetCommonAppDataDir();
// GetCommonAppDataDir() + "/qor" when that folder exists, else the suite base folder.
std::string GetCommonDataDir();
// The template `name` ("Vorlagen/" + name): the common data folder's copy when there is one, else
// the suite's own.
std::string FindTemplateFile(const std::string& name);
// The user's application-data folder ($XDG_DATA_HOME); empty when unknown.
std::string GetAppDataDir();
// GetAppDataDir() + "/qor" when that folder exists, else the suite base folder.
std::string GetUserDataDir();
// The documents folder; empty when unknown.
std::string GetCommonDocumentsDir();
// There are no 32-bit program folders here: always empty.
std::string GetProgramFilesX86Dir();
// The temporary folder; when there is none, the message "GetTempPath() failed!" and an empty answer.
std::string GetTempDir();
// The folder of the suite's sibling product, GetCommonAppDataDir() + "/qor/kontura", when it
// exists, else the suite base folder.
std::string GetSiblingProductDir();
// The user's state folder of the suite ($XDG_STATE_HOME/qor), home of the start-up log.
std::string GetStateDir();
// The start-up log: GetStateDir() + "/startup.log".
std::string GetStartupLogPath();

// Keeps the current folder over a scope: dialogs that browse for files or start programs make one
// first, so that the current folder survives them.
class CSaveCurrentDir
{
public:
    CSaveCurrentDir();
    ~CSaveCurrentDir();
    CSaveCurrentDir(const CSaveCurrentDir&) = delete;
    CSaveCurrentDir& operator=(const CSaveCurrentDir&) = delete;
    const std::string& Saved() const { return saved_; }

private:
    std::string saved_;
};
