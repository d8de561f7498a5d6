#pragma once
// A scratch suite folder with the norms as shipped; every per-user path points into it too.
#include "platform/kombo/kombo.h"
#include "services/scratch.h"

// Every scratch suite holds the norms as shipped (see ScratchEnv); the name says what a test relies on.
class KomboEnv : public ScratchEnv
{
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
