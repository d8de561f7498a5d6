#pragma once
// Sections of the output that stand on their own: where the loaded members lie, the support forces
// of the rafters, and the site values that differ from the snow and wind library's. Each reads
// what it prints from the document and prints nothing when there is nothing to say.
#include "platform/docstore/qvdom.h"

namespace rtfout {
class RtfOutput;
}

namespace pevaout {

// `result\bauteilLage`: each region's members, where they lie and the wind zones they meet.
void PrintMemberPlacement(rtfout::RtfOutput& out, QVDOM_HELEM result);

// `result\auflager`: the supports of the rafters and their forces per action. `system` is the
// building system (6: two rafters, left and right).
void PrintSupportForces(rtfout::RtfOutput& out, QVDOM_HELEM result, int system);

// The stored `sk` and `q` of the position's `input` against the library's values for its site.
void PrintSiteValueCheck(rtfout::RtfOutput& out, QVDOM_HELEM input);

}  // namespace pevaout
