#pragma once
// The calculation of one load position: from its input to the complete result record. Input that
// cannot be calculated gives a stopped result whose message says why; nothing is half done.
#include "suite/pevacalc/core/result_records.h"
#include "suite/pevacalc/input/position_input.h"

namespace pevacalc {

ResultRecord CalculatePosition(const PositionInput& input);

}  // namespace pevacalc
