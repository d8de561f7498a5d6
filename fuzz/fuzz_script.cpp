// Arbitrary text as a script: read it, run it with a small budget, and read it as a call text. No
// crash, no hang and no exception may come out; every error has a number and a text, and a syntax
// error a place inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/script/script_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qvscript::ScriptEngine engine;
    qvscript::ScriptLimits limits;
    limits.steps = 20000;
    limits.depth = 64;
    limits.seconds = 2.0;
    engine.SetLimits(limits);
    engine.SetSilent(true);  // MsgBox answers without showing
    for (int pass = 0; pass < 2; ++pass) {
        const bool ok = pass == 0 ? engine.AddCode(text) : engine.Eval(text, nullptr);
        if (ok)
            continue;
        const qvscript::ScriptError& e = engine.LastError();
        if (e.number == 0 || e.description.empty())
            std::abort();
        if (e.number == 1002 && (e.line < 1 || e.column < 1 || static_cast<size_t>(e.line) > size + 1))
            std::abort();
    }
    return 0;
}
