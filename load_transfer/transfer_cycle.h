#pragma once
// Following a position's load takeovers from file to file through its project folder.
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"

namespace lutransfer {

// The resolved path of a file, empty when it cannot be resolved.
std::string RealPathOf(const std::string& path);

// A position taking loads over from a chain of positions that leads back to itself. Reading a source
// reads only what it exported at its last calculation, so such a chain would not end in a loop here,
// but its loads depend on one another's older results and can never be right together. The chain
// is followed through the project folder, breadth first, through a bounded number of documents.
std::vector<std::string> FindTransferCycle(const std::string& folder, const std::string& ownReal,
                                           const std::string& firstName, QVDOM_HDOC first);

}  // namespace lutransfer
