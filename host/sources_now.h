#pragma once
// Why the results a position file holds are older than what its sources give now, found while the
// position is open elsewhere: the file read again, on a copy, as opening it reads it (its loads
// and values taken over anew from the positions they come from), and judged as that reading is
// judged. The window's output pane and the preview ask it when a source changes on disk, so that
// both say what opening the position again would say.
#include <string>

#include "values/stale_sources.h"

// None when the file cannot be read or holds no results. Nothing is written, and nothing is asked
// (values taken over that vanished are named, not offered for removal).
StaleReasons StaleReasonsOfFileNow(const std::string& positionPath);
