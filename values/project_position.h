#pragma once
// Other positions of a project are named in documents by their bare file name ("Pos 1.qvx"), and
// they live in the same folder as the position that names them: the project folder. A name read
// from a document is outside input, so it is only ever looked up inside that folder: it must be a
// plain file name, and it is joined to the folder explicitly, never to the process's current
// folder. The exact name is tried first, then a name that differs only in letter case.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/docstore/qvdom.h"

// True for a name without a folder part: not empty, no '/' or '\', not "." or "..", no NUL byte.
bool IsPlainFileName(const std::string& name);

// The path of the file `fileName` in `projectFolder` (an absolute folder): the exact name when a
// file of that name is there, else the first name (in byte order) that matches it without regard
// to case. Empty when the name is not plain, the folder is not absolute, no file matches, or the
// file found is a symbolic link whose target lies outside the folder.
std::string FindProjectPosition(const std::string& projectFolder, const std::string& fileName);

// The same look-up, telling why it found nothing: a name the system could not look at (a path too
// long, a folder without permission) is told apart from one that is not there.
struct ProjectPositionLookup
{
    enum Status { kFound, kNotPlain, kMissing, kOutside, kUnreachable };
    Status status = kFound;
    std::string path;  // kFound: the file; kUnreachable: the path the system refused
    int error = 0;     // kUnreachable: the errno it refused it with
};
ProjectPositionLookup LookUpProjectPosition(const std::string& projectFolder, const std::string& fileName);

// The folder of a document's file (without a trailing '/'), the project folder of the positions it
// names; empty for an unnamed document or a bad handle.
std::string ProjectFolderOfDocument(QVDOM_HDOC doc);

// ---- the head of a position document, read without opening it as a document ----
// Every reader works on the bytes it read and nothing else: a value that would start before the
// text or run past its end counts as not found.

// How much of a position document's head is read.
inline constexpr size_t kPosDocHeaderBytes = 128;

// Up to `count` bytes from the start of a file. False when it cannot be opened or read. Opened
// without blocking, so that a pipe or device given a position's name cannot stall the listing.
bool ReadFilePrefix(const std::string& path, size_t count, std::string* bytes);
// The bytes as text: up to the first NUL byte.
std::string_view TextBeforeNul(std::string_view bytes);

// The value of name="value" in a document head: the first occurrence of the name (exact,
// case-sensitive); the value starts two characters after the name's end and ends before the next
// '"'. Empty when the name is absent or the value is not closed within the text.
std::string FindHeaderValue(std::string_view text, std::string_view name);

// Reads the first 128 bytes of a position document: program code (`progname`), module name
// (`modulename`) and, when version is not null, the version text (`version`, looked for only after
// the first "root", so that the XML declaration's version is never taken). A file that cannot be
// opened or read leaves the outputs unchanged. Always 1.
int ReadPosDocHeader(const std::string& path, std::string* progCode, std::string* moduleName, std::string* version);
// The same over bytes already read (at most the first 128 are looked at).
void ParsePosDocHeader(std::string_view head, std::string* progCode, std::string* moduleName, std::string* version);
