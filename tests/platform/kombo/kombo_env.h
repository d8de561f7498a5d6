#pragma once
// A scratch suite folder whose kombo/ is the project's data folder, so the library reads the norms
// as shipped; every per-user path points into the scratch folder too.
#include <filesystem>
#include <string>

#include "platform/kombo/kombo.h"
#include "services/scratch.h"

class KomboEnv : public ScratchEnv
{
public:
    KomboEnv()
    {
        const char* source = std::getenv("QOR_SOURCE_DIR");
        std::filesystem::create_directory_symlink(std::string(source ? source : ".") + "/data/kombo",
                                                  Path("suite/kombo"));
    }
};

// A session that closes itself.
class Session
{
public:
    Session() : h(KOMBO_StartSession()) {}
    ~Session() { KOMBO_CloseSession(h); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    operator KOMBO_HSESSION() const { return h; }
    const KOMBO_HSESSION h;
};
