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
    for (const std::string& rtf : {BuildRichRtfDocument(markup, "Tahoma", 0x102030, 0xFFFFFF, RichAlign::Centre), markup}) {
        const RichDocument doc = ParseRichRtf(rtf);
        for (const RichRun& run : doc.runs) {
            if (run.halfPoints < 2 || run.halfPoints > 192 || run.colour < 0 ||
                (run.colour > 0 && run.colour >= static_cast<int>(doc.colours.size())) || run.text.empty())
                std::abort();
        }
    }
    return 0;
}
