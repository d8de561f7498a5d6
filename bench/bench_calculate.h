#pragma once
// A position calculated in the benchmark's own process, as the module's silent calculation does
// it: opened, read into a load document of its own, calculated with output, saved.
#include <memory>
#include <string>

#include "host/last_data.h"

namespace bench_position {

inline void CalculateInProcess(const std::string& path)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    if (!doc)
        return;
    {
        auto data = std::make_unique<CLastData>();
        data->SetDocHandle(doc);
        data->ReadDocument(doc);
        data->CalcExports();
    }
    QVDOM_SaveDoc(doc);
    QVDOM_CloseDoc(doc);
}

}  // namespace bench_position
