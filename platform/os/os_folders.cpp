#include "platform/os/os_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return slash == 0 ? std::string("/") : std::string();
    return path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid by
// the XDG rules), else the fallback below the home folder.
std::string XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const std::string v = Env(variable);
    if (!v.empty() && v[0] == '/')
        return StripTrailingSlashes(v);
    const std::string home = QorHomeDir();
    if (home.empty())
        return std::string();
    return home + "/" + fallbackBelowHome;
}

}  // namespace

std::string QorHomeDir()
{
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()))
            if (pw->pw_dir)
                home = pw->pw_dir;
    }
    return home.empty() ? home : StripTrailingSlashes(home);
}

std::string QorExeDir()
{
    const std::string base = Env("QOR_BASE_DIR");
    if (!base.empty())
        return StripTrailingSlashes(base) + "/bin";
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    return ParentOf(std::string(buf, static_cast<size_t>(n)));
}

std::string QorSuiteBaseDir()
{
    const std::string base = Env("QOR_BASE_DIR");
    if (!base.empty())
        return StripTrailingSlashes(base);
    return ParentOf(QorExeDir());
}

std::string QorDataHome()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string QorCommonDataDir()
{
    const std::string data = QorDataHome();
    return data.empty() ? data : data + "/qor";
}

std::string QorDataSubfolderOrBase(const std::string& sub)
{
    const std::string folder = QorDataHome();
    struct stat st
    {};
    if (!folder.empty() && stat((folder + sub).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return folder + sub;
    return QorSuiteBaseDir();
}

std::string QorFindTemplateFile(const std::string& name)
{
    const std::string home = QorDataHome();
    if (!home.empty()) {
        const std::string common = home + "/qor/Vorlagen/" + name;
        struct stat st{};
        if (stat(common.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return common;
    }
    return QorSuiteBaseDir() + "/Vorlagen/" + name;
}

std::string QorStateDir()
{
    const std::string state = XdgFolder("XDG_STATE_HOME", ".local/state");
    return state.empty() ? state : state + "/qor";
}

std::string QorDocumentsDir()
{
    const std::string home = QorHomeDir();
    const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(dirs, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        const size_t quote = value.rfind('"');
        if (quote == std::string::npos)
            break;
        value.resize(quote);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/' && IsFolder(value))
            return StripTrailingSlashes(value);
        break;
    }
    if (!home.empty() && IsFolder(home + "/Documents"))
        return home + "/Documents";
    return std::string();
}

std::string QorTempDir()
{
    const std::string tmp = Env("TMPDIR");
    if (!tmp.empty() && tmp[0] == '/' && IsFolder(tmp))
        return StripTrailingSlashes(tmp);
    if (IsFolder("/tmp"))
        return "/tmp";
    return std::string();
}
