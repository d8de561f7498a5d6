// The metafile reader on arbitrary bytes: it answers a structure or a refusal, never reads outside.
#include <cstddef>
#include <cstdint>

#include "platform/graph/graph_emf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    const auto info = graph::ReadEmf(data, size, &why);
    if (info && (info->list.empty() || info->bytes != size))
        __builtin_trap();
    return 0;
}
