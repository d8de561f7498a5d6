// Arbitrary bytes as a document file. A file that opens is walked through every reader, saved,
// reopened and compared by fingerprint; nothing may crash, leak or read a binary value past the
// count it reports.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"
#include "fuzz/support/fuzz_scratch.h"

namespace {

std::string TempFolder()
{
    return FuzzScratchFolder("qvdom-fuzz");
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

// Every reader on every element and attribute, without recursion.
void Walk(QVDOM_HDOC doc)
{
    QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    Check(root != 0, "an opened document has a root");
    QVDOM_HELEM e = root;
    while (e) {
        Check(QVDOM_GetDocument(e) == doc, "element belongs to its document");
        const std::string name = QVDOM_GetElementName(e);
        (void)QVDOM_DoesElementExist(e, name.c_str());
        for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(e); a; a = QVDOM_GetNextAttrHandle(a)) {
            const std::string attr = QVDOM_GetAttrNameByHandle(a);
            const std::string text = QVDOM_GetStringByHandle(a);
            (void)QVDOM_GetIntByHandle(a);
            (void)QVDOM_GetDouble(e, attr.c_str());
            (void)QVDOM_GetIntWithDefault(e, attr.c_str(), -1, 1);
            const int length = QVDOM_GetBinDataByHandle(a, nullptr, 0);
            Check(length >= 0, "binary length");
            (void)QVDOM_GetBinDataLength(e, attr.c_str());
            if (length > 0) {
                // Exactly the reported size, so that any write beyond it is caught.
                std::vector<unsigned char> buffer(static_cast<size_t>(length));
                Check(QVDOM_GetBinDataByHandle(a, buffer.data(), length) == length, "binary read in full");
                if (length > 1)
                    Check(QVDOM_GetBinDataByHandle(a, buffer.data(), length - 1) == length - 1, "binary read cut");
            }
            (void)QVDOM_FindFirstChildWithAttr(e, attr.c_str(), text.c_str());
        }
        if (QVDOM_HELEM c = QVDOM_GetFirstChild(e)) {
            Check(QVDOM_GetParentElement(c) == e, "parent of first child");
            e = c;
            continue;
        }
        while (e && e != root && !QVDOM_GetNextChild(e))
            e = QVDOM_GetParentElement(e);
        e = e == root || !e ? 0 : QVDOM_GetNextChild(e);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("qvdom-fuzz", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t done = 0;
    while (done < size) {
        const ssize_t w = write(fd, data + done, size - done);
        if (w <= 0)
            break;
        done += static_cast<size_t>(w);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    close(fd);
    if (!doc)
        return 0;

    Walk(doc);
    unsigned char before[16];
    Check(QVDOM_GetFingerPrint(QVDOM_GetRootElement(doc), before) == 1, "fingerprint");

    const std::string saved = TempFolder() + "/doc.qvx";
    Check(QVDOM_SaveDocAs(doc, saved.c_str()) == 1, "save");
    QVDOM_HDOC again = QVDOM_OpenDoc(saved.c_str());
    Check(again != 0, "a saved document opens again");
    unsigned char after[16];
    QVDOM_GetFingerPrint(QVDOM_GetRootElement(again), after);
    Check(std::memcmp(before, after, 16) == 0, "fingerprint unchanged by saving and reopening");

    // Changing the copy: delete the root's first child subtree, then walk again.
    QVDOM_HELEM first = QVDOM_GetFirstChild(QVDOM_GetRootElement(again));
    if (first) {
        QVDOM_HELEM clone = QVDOM_CloneElementTree(first, QVDOM_GetRootElement(again));
        Check(clone != 0, "clone");
        QVDOM_DeleteElement(first);
        Check(QVDOM_GetElementName(first)[0] == '\0', "deleted handle answers like 0");
        Walk(again);
    }
    QVDOM_CloseDoc(again);
    QVDOM_CloseDoc(doc);
    return 0;
}
