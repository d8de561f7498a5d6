// The texts of the material database and the section catalogue are files' contents: any bytes must
// give a name of one line, and a cell's RTF that stays inside its cell (pure ASCII, braces balanced,
// no word but the raised and lowered groups and the escapes of characters).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formula_editor/import_texts.h"
#include "platform/rtfout/rtf_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string name = ImportName(text);
    const std::string shown = ImportShown(text);
    const std::string cell = ImportCellRtf(text);
    for (const std::string& line : {name, shown})
        if (line.find_first_of("\r\n") != std::string::npos)
            std::abort();
    if (!rtfcheck::IsAscii(cell) || !rtfcheck::IsBalanced("{" + cell + "}", false))
        std::abort();
    for (size_t p = cell.find('\\'); p != std::string::npos; p = cell.find('\\', p + 2)) {
        const std::string rest = cell.substr(p + 1, 6);
        if (rest.rfind("super ", 0) != 0 && rest.rfind("sub ", 0) != 0 && rest[0] != 'u' && rest[0] != '\'' &&
            rest[0] != '\\' && rest[0] != '{' && rest[0] != '}' && rest.rfind("tab", 0) != 0 &&
            rest.rfind("line", 0) != 0)
            std::abort();
    }
    return 0;
}
