#pragma once
// The last check of a calculation: every value of the result is finite. Huge but finite inputs can
// still overflow on the way (a float curve holds less than a double); whatever does must stop the
// calculation with a reason, not reach the position and its output.
#include <string>

#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/core/result_records.h"

namespace pevacalc {

// A value under `result` that is not finite, as "result\\...\\attribute"; empty when every
// value is. A text counts when it is a whole number ("inf", "nan": doubles as the store writes
// them); binary values of a result are little-endian floats.
std::string FirstNotFinite(QVDOM_HELEM result);

// Writes the record as the `result` element under parent (WriteResultElement); a record holding
// a value that is not finite is first replaced by a stopped one that names the value. Answers the
// element written, or 0.
QVDOM_HELEM WriteFiniteResult(ResultRecord& result, QVDOM_HELEM parent);

}  // namespace pevacalc
