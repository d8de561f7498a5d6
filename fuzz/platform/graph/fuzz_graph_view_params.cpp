// The view parameters stored in documents: any float array is taken whole or ignored, and what is
// taken comes back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graph/graph_scene3d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<float> in(size / sizeof(float));
    if (!in.empty())
        std::memcpy(in.data(), data, in.size() * sizeof(float));
    graph::Scene3D s;
    const graph::Camera before = s.View();
    if (!s.SetViewParams(in)) {
        if (!(s.View() == before))
            __builtin_trap();
        return 0;
    }
    std::vector<float> out(s.GetViewParamCount());
    s.GetViewParams(out.data());
    // The perspective flag is stored as 0/1; every other slot round-trips bit for bit.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (std::memcmp(&out[i], &in[i], sizeof(float)) != 0)
            __builtin_trap();
    (void)s.Project(320, 240);
    return 0;
}
