// A formula page drawn from the input (tests/support/edited_page.h), read by the editor's reader,
// changed in one character and saved by the editor's writer: every byte outside the changed
// character stays, the save reads as the text edited, and the run reads every line of another
// paragraph as before. An input that is itself RTF is edited and saved the same way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <QGuiApplication>

#include "platform/rtfout/rtf_scan.h"
#include "tests/support/edited_page.h"

// Fontconfig keeps what it learns of every font family asked for and never frees it; that is its
// cache, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::seed_seq seed(data, data + std::min<size_t>(size, 4096));
    std::mt19937 random(seed);
    // An RTF text of the input itself, edited and saved as a page of any writer would be: whatever
    // it holds, the save ends (it may write paragraphs anew, which the generated pages never need).
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (rtfout::scan::IsRtfDocument(input)) {
        editedpage::EditAndSave(input, random);
        return 0;
    }
    if (const std::string why = editedpage::Check(random); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    return 0;
}
