#pragma once
// The characteristic loads of a snow and wind position under `exports`, where another position of
// the project takes them over as single values: the snow load on the ground, the snow load on the
// roof, the peak velocity pressure.
#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/input/position_input.h"

namespace pevacalc {

// Replaces the loads written before directly under `exports` of `root` (added when missing) by those
// of `in`: for a roof s_k and the roof's undrifted snow load s (s_L and s_R for the two slopes of a
// duo-pitch roof, the lower roof's for a height step), for every building q_p; each a `value` in
// "kN/m²" with its symbol as the variable name. Not in a folder: the folders stand for supports,
// whose loads other positions take over. `calculated` false (a stopped calculation) or a position
// of another kind leaves none.
void WriteLoadExports(const PositionInput& in, bool calculated, QVDOM_HELEM root);

}  // namespace pevacalc
