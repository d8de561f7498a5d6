#pragma once
// The folders of the suite and the user. Every answer is an absolute path without a trailing '/'
// (or empty where the text says so).
#include <string>

// The host executable's folder: the folder of /proc/self/exe, or $QOR_BASE_DIR/bin when that is set,
// so a suite laid out elsewhere (tests, an unpacked copy) is one consistent tree.
std::string QorExeDir();
// The suite's base folder: $QOR_BASE_DIR when set, else the parent of the executable's folder.
std::string QorSuiteBaseDir();
// $XDG_DATA_HOME, else ~/.local/share.
std::string QorDataHome();
// The common data folder of the suite: QorDataHome() + "/qor".
std::string QorCommonDataDir();
// QorDataHome() + `sub` ("/qor") when that folder exists, else the suite's base folder: where the
// suite's common data is looked for.
std::string QorDataSubfolderOrBase(const std::string& sub);
// The template `name` ("Vorlagen/" + name): the common data folder's copy when there is one, else
// the suite's own.
std::string QorFindTemplateFile(const std::string& name);
// The user's state folder of the suite (start-up log): ($XDG_STATE_HOME, else ~/.local/state) + "/qor".
std::string QorStateDir();
// The user's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents when it
// exists); empty when unknown.
std::string QorDocumentsDir();
// $TMPDIR when it is a folder, else /tmp when it is one; empty when neither is.
std::string QorTempDir();
// The user's home folder; empty when unknown.
std::string QorHomeDir();
