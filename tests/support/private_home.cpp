// Every test program gets per-user folders of its own (registry, XDG config, data and state), made
// fresh at its start and removed at its end, unless its environment names a registry already (a child
// of a test, or a run told where to keep them). Test programs run side by side under ctest: a setting
// one of them writes into the user's real registry (the formula page switched on, say) would change
// what another one calculates at that moment, and would stay for the next run.
#include "private_home.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string& CreatedHome()
{
    static std::string home;
    return home;
}

void RemovePrivateHome()
{
    std::error_code ec;
    std::filesystem::remove_all(CreatedHome(), ec);
}

} // namespace

void UsePrivateHome()
{
    if (std::getenv("QOR_REGISTRY"))
        return;
    char tmpl[] = "/tmp/qor-test-home-XXXXXX";
    if (!mkdtemp(tmpl))
        return;
    CreatedHome() = tmpl;
    const std::string home = tmpl;
    setenv("QOR_REGISTRY", (home + "/config/qor/registry.xml").c_str(), 1);
    setenv("QOR_REGISTRY_MACHINE", (home + "/machine/registry.xml").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    std::atexit(RemovePrivateHome);
}
