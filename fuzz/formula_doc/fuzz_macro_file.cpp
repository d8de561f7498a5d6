// Arbitrary bytes as a macro file opened for editing: the editor is handed exactly the file's
// bytes, and the file written back holds exactly what the editor answered, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "formula_doc/ipra_script.h"
#include "formula_doc/macro_file.h"
#include "fuzz/support/fuzz_scratch.h"

namespace {

// The editor adds a line, as a user would.
class AppendingSession : public CiPRAScript
{
public:
    void Clear() override {}
    void LoadMacroFile(const std::string&) override {}
    void AddMacro(const std::string&) override {}
    std::string GetLastError(int*, int*) override { return {}; }
    std::string EditMacro(const std::string& text, const std::string&, int, int) override
    {
        seen = text;
        return text + "\r\n' neu";
    }
    double Execute(const std::string&) override { return 0; }
    std::string GetStrResult() override { return {}; }
    std::string seen;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 100000)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = FuzzScratchFolder("fuzz_macro_file") + "/m.bas";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    AppendingSession session;
    if (!EditMacroFile(session, path, "", -1, -1))
        std::abort();
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (session.seen != bytes || written != bytes + "\r\n' neu")
        std::abort();
    return 0;
}
