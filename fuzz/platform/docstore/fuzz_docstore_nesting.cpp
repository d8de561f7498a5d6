// Arbitrary bytes parsed in place as the store parses a file: the nesting check that skips
// subtrees by the length of their text answers as the full walk, at every limit up to the depth.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <pugixml.hpp>

#include "platform/docstore/qvdom_fingerprint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> buffer(data, data + size);
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(buffer.data(), buffer.size(), pugi::parse_escapes | pugi::parse_fragment))
        return 0;
    const qvdom::ParsedText text{buffer.data(), buffer.data() + buffer.size()};
    for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling()) {
        if (top.type() != pugi::node_element)
            continue;
        for (int levels = 1; levels <= 64; ++levels) {
            const bool full = qvdom::NestsWithin(top, levels);
            if (qvdom::NestsWithin(top, levels, qvdom::Walk::Direct, text) != full ||
                qvdom::NestsWithin(top, levels, qvdom::Walk::Library, text) != full) {
                std::fprintf(stderr, "the nesting check with the text differs at %d levels\n", levels);
                std::abort();
            }
            if (full)
                break;
        }
    }
    return 0;
}
