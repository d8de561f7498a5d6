// Feeds arbitrary bytes to the reader of the combination library's data files: it either refuses
// them with a message or gives a norm that keeps the reader's limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/kombo/kombo_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kombo::Norm norm;
    std::string error;
    if (!kombo::ParseNorm(text, &norm, &error)) {
        if (error.empty() || !norm.code.empty() || !norm.groups.empty())
            abort();
        return 0;
    }
    if (norm.code.empty() || norm.gammas.size() > kombo::kMaxEntries)
        abort();
    size_t categories = 0;
    for (const kombo::Group& g : norm.groups) {
        if (g.kind < 0 || g.kind > 6 || g.name.empty())
            abort();
        categories += g.categories.size();
        for (const kombo::Category& c : g.categories)
            for (const kombo::Factor& f : c.psi)
                if (!f.variable.empty() && !norm.FindVariable(f.variable))
                    abort();
    }
    if (categories > kombo::kMaxEntries)
        abort();
    for (const kombo::Gamma& g : norm.gammas)
        if (norm.FindGamma(g.a, g.b) != &g)
            abort();
    return 0;
}
