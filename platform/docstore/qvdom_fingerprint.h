#pragma once
// Fingerprints of elements and files, and the other walk over a whole tree. Internal to libQVDOM.
#include <pugixml.hpp>

namespace qvdom {

// XXH3-128 of the canonical form of the subtree: an element is 0x01, its stored name and a zero
// byte; each attribute in order 0x02, stored name, zero, stored value, zero; then its child
// elements; then 0x03. Stored names and values hold no zero byte, so the form is unambiguous.
// Other node kinds (text beside elements in a file written elsewhere) take no part.
void FingerPrintOf(pugi::xml_node element, unsigned char out[16]);

// The walk reads pugixml's tree directly when its layout is the expected one (checked once), else
// through pugixml's interface; both give the same fingerprint. Exposed so that tests can compare.
enum class Walk { Direct, Library };
bool DirectWalkPossible();
void FingerPrintOf(pugi::xml_node element, unsigned char out[16], Walk walk);

// The text a tree was just parsed from in place (pugixml's load_buffer_inplace): its elements'
// names still lie in it, in document order. Empty when unknown.
struct ParsedText {
    const char* begin = nullptr;
    const char* end = nullptr;
};

// Whether no element below `top` (counted as level 1) lies deeper than `levels`: the store's check
// of the nesting of every file it opens, walked the same two ways. Given the text the tree was
// parsed from, and the tree unchanged since, subtrees whose text is too short to nest that deep are
// not walked; the answer is the same.
bool NestsWithin(pugi::xml_node top, int levels, Walk walk = Walk::Direct, ParsedText text = {});

// XXH3-128 of the file's bytes; false (and nothing written) when it cannot be read.
bool FingerPrintOfFile(const char* path, unsigned char out[16]);

}  // namespace qvdom
