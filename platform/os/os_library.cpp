#include "platform/os/os_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/os/os_folders.h"

struct QorLibrary
{
    void* dl = nullptr;  // nullptr for the host itself
};

namespace {


std::mutex g_mutex;

std::map<std::string, void*>& HostProcedures()
{
    static std::map<std::string, void*> procedures;
    return procedures;
}

bool EndsWithNoCase(const std::string& s, const std::string& suffix)
{
    if (s.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char a = s[s.size() - suffix.size() + i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a + 32);
        if (a != suffix[i])
            return false;
    }
    return true;
}

bool IsHostName(const std::string& name)
{
    return name.size() == std::string(kQorHostLibrary).size() && EndsWithNoCase(name, kQorHostLibrary);
}

}  // namespace

std::string QorLibraryPath(const std::string& name)
{
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        return std::string();
    std::string base = name;
    if (EndsWithNoCase(base, ".dll"))
        base.resize(base.size() - 4);
    if (base.empty())
        return std::string();
    return QorSuiteBaseDir() + "/lib/lib" + base + ".so";
}

QorLibraryHandle QorLoadLibrary(const std::string& name)
{
    if (IsHostName(name))
        return new QorLibrary{};
    const std::string path = QorLibraryPath(name);
    if (path.empty())
        return nullptr;
    void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl)
        return nullptr;
    return new QorLibrary{dl};
}

void* QorGetProcAddress(QorLibraryHandle library, const std::string& procedure)
{
    if (!library)
        return nullptr;
    if (!library->dl) {
        std::lock_guard lock(g_mutex);
        auto it = HostProcedures().find(procedure);
        return it == HostProcedures().end() ? nullptr : it->second;
    }
    return dlsym(library->dl, procedure.c_str());
}

void QorFreeLibrary(QorLibraryHandle library)
{
    if (!library)
        return;
    if (library->dl)
        dlclose(library->dl);
    delete library;
}

void QorRegisterHostProcedure(const std::string& name, void* procedure)
{
    std::lock_guard lock(g_mutex);
    HostProcedures()[name] = procedure;
}
