// Arbitrary bytes as the head of a position document: read from memory and from a file, which
// must agree; every value found must stand inside the 128 bytes that were read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/support/fuzz_scratch.h"
#include "values/project_position.h"

namespace {

std::string g_path;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_path = FuzzScratchFolder("pos-header") + "/pos.qvx";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string prog, module, version;
    ParsePosDocHeader(bytes, &prog, &module, &version);
    const std::string head = bytes.substr(0, kPosDocHeaderBytes);
    for (const std::string* value : {&prog, &module, &version})
        Check(value->empty() || head.find(*value) != std::string::npos, "value outside the head");

    {
        std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string fprog = "x", fmodule = "x", fversion = "x";
    Check(ReadPosDocHeader(g_path, &fprog, &fmodule, &fversion) == 1, "answer not 1");
    Check(fprog == prog && fmodule == module && fversion == version, "file and memory differ");

    // Any name, also one longer than the text.
    const std::string name = bytes.substr(0, size % 16);
    const std::string value = FindHeaderValue(bytes, name);
    Check(value.size() <= bytes.size(), "value longer than the text");
    return 0;
}
