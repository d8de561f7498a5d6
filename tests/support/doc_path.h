#pragma once
// The element of a document under a path of names separated by backslashes ("input\\erddruck"), as
// the module addresses its elements; 0 when one of them is missing.
#include <algorithm>
#include <string>

#include "platform/docstore/qvdom.h"

inline QVDOM_HELEM ElementAtPath(QVDOM_HDOC doc, const std::string& path)
{
    QVDOM_HELEM elem = QVDOM_GetRootElement(doc);
    for (size_t from = 0; elem && from <= path.size();) {
        const size_t end = std::min(path.find('\\', from), path.size());
        elem = QVDOM_FindFirstChild(elem, path.substr(from, end - from).c_str());
        from = end + 1;
    }
    return elem;
}
