// Arbitrary text as a format and as typed cell text: no crash, and a number read is written back
// with a bare conversion and read again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui_framework/cell_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first line is the format, the rest the typed text.
    const size_t split = input.find('\n');
    const std::string format = input.substr(0, split);
    const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
    CellFormat f;
    if (!ParseCellFormat(format, &f))
        return 0;
    double v = 0;
    if (!ScanCellValue(f, text, &v))
        return 0;
    const std::string shown = FormatCellValue(f, v);
    double again = 0;
    // Literal text around the number may run into it ("%d0"), so only a bare conversion must read back.
    if (std::isfinite(v) && std::fabs(v) < 9e18 && f.prefix.empty() && f.suffix.empty() &&
        !ScanCellValue(f, shown, &again))
        __builtin_trap();
    return 0;
}
