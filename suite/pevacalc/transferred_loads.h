#pragma once
// The loads that a position takes over from other positions' support reactions, as its document
// stores them under `input\lastUebernahme` (only active takeovers store loads). The calculation
// adds them to the position's loads, the output lists them with their source position.
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/core/result_records.h"

namespace pevacalc {

struct TransferredLoad {
    std::string position;  // the source position
    std::string auflager;  // its support
    int einw = 0;          // action of this position
    std::string desc;
    int direction = 2;     // 0 x, 1 y, 2 z
    double xa = 0;
    double val[6] = {};    // forces x, y, z; moments about x, y, z
};

std::vector<TransferredLoad> ReadTransferredLoads(QVDOM_HDOC doc);

// The transferred loads as point loads of the first member, each named with its source position.
// Nothing for a result that stopped.
void AddTransferredLoads(QVDOM_HDOC doc, ResultRecord& result);

}  // namespace pevacalc
