#pragma once
// The load takeovers as a position stores them: one `lu` element each under `input\lastUebernahme`,
// in list order, naming its source position and support, whether it is active (`aktiv`), why its
// last run could take no loads over (`fehler`), and the loads it took (`load` children). The load
// transfer writes them; the calculation, the stale-source check and the host read them through here.
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"

struct StoredTakeover
{
    QVDOM_HELEM elem = 0;  // the `lu` element
    bool active = false;
    std::string position;  // the source position, without ".qvx"
    std::string auflager;  // its support
    std::string failure;   // `fehler`; empty after a run that took the loads over

    // The `load` elements, in their order.
    QVDOM_HELEM FirstLoad() const;
    static QVDOM_HELEM NextLoad(QVDOM_HELEM load);
};

// Every takeover of the position whose root element is `root`, active or not, in list order.
std::vector<StoredTakeover> ReadStoredTakeovers(QVDOM_HELEM root);

// The source positions of the active takeovers that name one, in list order.
std::vector<std::string> ActiveTakeoverSources(QVDOM_HELEM root);

// Puts back into the takeovers under `root` what those under `storedRoot` took (their loads and
// why they took none), for each takeover that still names the same source and support in the same
// place; one that names another keeps no loads. Everything else of the takeovers stays.
void KeepTakenLoads(QVDOM_HELEM root, QVDOM_HELEM storedRoot);
