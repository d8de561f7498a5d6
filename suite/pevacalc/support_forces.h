#pragma once
// The rafters' support forces: as records of the result, and under `exports`, where another position
// of the project takes them over as loads of its own.
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/core/beam.h"
#include "suite/pevacalc/core/result_records.h"

namespace pevacalc {

// The forces of every action on every support: `perRafter[r][i]` is the analysis of rafter r under
// action i (named `actions[i]`, numbered from 1). The supports are named "A", "B", ... over the
// rafters in turn, each rafter's from its eaves end; the records run by action, then rafter, then
// support.
std::vector<AuflagerRecord> SupportForceRecords(const std::vector<std::string>& actions,
                                                const std::vector<std::vector<BeamResult>>& perRafter);

// Replaces the support folders under `exports` of `root` (added when missing) by those of `forces`:
// one `folder` per support, its `desc` the support's name, holding a folder per direction ("z-z"
// vertical, "x-x" along the rafter; a direction without force is left out), in it a folder per
// action ("<number>: <name>") with the values "max <component>" and "min <component>" in "kN/m",
// the characteristic force of that action, so that both read the same.
void WriteSupportExports(const std::vector<AuflagerRecord>& forces, QVDOM_HELEM root);

}  // namespace pevacalc
