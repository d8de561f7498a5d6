#pragma once
// How a document is written to its file, and how deep it may nest. Internal to libQVDOM.
#include <pugixml.hpp>

namespace qvdom {

// Levels of elements a document may hold, the root being level 1. A position of the module nests
// fewer than twenty; the limit keeps every file the store writes one that it opens again, and
// every walk over a tree it opened within reach of any stack.
constexpr int kMaxNesting = 20000;
// The text of the refusal, naming the limit.
const char* NestingMessage();

// Writes the document as pugixml's indented form without declaration does, one line and one tab
// per level, down to kMaxIndent levels; deeper elements follow on without line breaks, so that the
// file grows with its content and not with the square of its depth. false, with the output left unfinished, when an element lies deeper than
// kMaxNesting: the store could not open such a file again.
bool WriteDocument(const pugi::xml_document& xml, pugi::xml_writer& out);

// The deepest level laid out in lines, and its indentation in tabs: a position of the module
// nests five levels.
constexpr int kMaxIndent = 8;

}  // namespace qvdom
