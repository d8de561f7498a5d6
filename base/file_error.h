#pragma once
// Why a file could not be reached, read or written, as the user is told: the causes the user can
// mend are said with what decides them (how long a path is and may be), the rest in the system's
// words. Depends on nothing but the C library, as the atomic write that reports these errors.
#include <string>

// The cause for the errno `error` met on `path` (the path as it was used, absolute where known),
// without the file's name: callers say which file.
std::string FileErrorCause(int error, const std::string& path);
