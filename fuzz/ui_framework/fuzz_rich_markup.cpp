// The markup of rich-text cells comes from the documents' labels: any bytes must be rewritten and
// interpreted without a crash, with sizes, fonts and colours inside their tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui_framework/rich_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string markup(reinterpret_cast<const char*>(data), size);
    for (const RichRun& run : ParseRichRtf(ConvertRichMarkup(markup))) {
        if (run.halfPoints < 2 || run.halfPoints > 192 || run.font < 0 || run.font > 3 || run.colour < 1 ||
            run.colour > 7 || run.text.empty())
            std::abort();
    }
    ParseRichRtf(markup);
    return 0;
}
