#pragma once
// Copying one file with its status, and the read-only switch.
#include <string>

// Copies source to destination in blocks of 64 KiB; the copy gets the source's permissions (a
// read-only source gives a read-only copy) and its access and modification times. The copy is
// written atomically (base/atomic_file.h), so a copy that fails leaves an existing
// destination as it was; a read-only destination is replaced too. False when the source is missing or not a plain file, when either file
// cannot be opened, or when both name the same file.
bool CopyFileWithStatus(const std::string& destination, const std::string& source);
// Removes every write permission (on) or gives the owner write permission back (off); the file's
// times stay. False when the permissions cannot be changed.
bool SetFileReadOnly(const std::string& path, bool on);
