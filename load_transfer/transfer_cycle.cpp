/*
 * Walks breadth first from an already opened source along the active takeovers of each position it
 * reaches, and returns the first path that leads back to the caller's own file. Queue entries hold
 * the index of their parent, so the path can be rebuilt backwards from the entry that closes it.
 * Files are compared by resolved path, because two names can lead to one file.
 */
#include "load_transfer/transfer_cycle.h"

#include <climits>
#include <cstdlib>
#include <algorithm>

#include "load_transfer/transfer_common.h"
#include "values/project_position.h"
#include "values/stored_takeovers.h"

namespace lutransfer {

std::string RealPathOf(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::vector<std::string> FindTransferCycle(const std::string& folder, const std::string& ownReal,
                                           const std::string& firstName, QVDOM_HDOC first)
{
    constexpr size_t kMaxDocuments = 64;
    struct Node
    {
        std::string name;
        int parent;
    };
    std::vector<Node> nodes{{firstName, -1}};
    std::vector<std::string> seen;
    for (size_t i = 0; i < nodes.size() && i < kMaxDocuments; ++i) {
        SourceDoc opened;
        // Entry 0 uses the caller's open document, which stays the caller's to close; `opened`
        // closes only what this loop opens.
        QVDOM_HDOC doc = first;
        if (i > 0) {
            const std::string path = FindProjectPosition(folder, nodes[i].name + ".qvx");
            const std::string real = path.empty() ? std::string() : RealPathOf(path);
            if (real.empty() || std::find(seen.begin(), seen.end(), real) != seen.end())
                continue;
            seen.push_back(real);
            opened.doc = QVDOM_OpenDoc(path.c_str());
            doc = opened.doc;
        }
        if (!doc)
            continue;
        for (const std::string& next : ActiveTakeoverSources(QVDOM_GetRootElement(doc))) {
            const std::string path = FindProjectPosition(folder, next + ".qvx");
            if (!path.empty() && RealPathOf(path) == ownReal) {
                std::vector<std::string> chain{next};
                for (int k = static_cast<int>(i); k >= 0; k = nodes[static_cast<size_t>(k)].parent)
                    chain.push_back(nodes[static_cast<size_t>(k)].name);
                // With A as own file, B as first source and B taking from C, the chain is
                // collected as A, C, B and returned as B, C, A.
                std::reverse(chain.begin(), chain.end());
                return chain;
            }
            nodes.push_back({next, static_cast<int>(i)});
        }
    }
    return {};
}

}  // namespace lutransfer
