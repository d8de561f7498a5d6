// Arbitrary bytes as a table template file: it is refused or read; a template that is read has
// between 1 and the most columns, each of positive width, and a table no wider than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "formula_doc/table_template.h"
#include "fuzz/support/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 50000)
        return 0;
    const std::string path = FuzzScratchFolder("fuzz_table_template") + "/t.ttp";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CiPRASubData::CTableProp prop;
    std::string error;
    if (!ReadTableTemplate(path, &prop, &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (prop.nCol < 1 || prop.nCol > kTableTemplateMaxColumns || prop.colWidth.size() != static_cast<size_t>(prop.nCol))
        std::abort();
    long long total = 0;
    for (int w : prop.colWidth) {
        if (w <= 0)
            std::abort();
        total += w;
    }
    if (total > kTableTemplateMaxWidth)
        std::abort();
    return 0;
}
