#pragma once
// Loading libraries by the names the module's data uses. "Name.dll" is the suite's library
// lib/libName.so, loaded by absolute path from the suite folder, never from the current folder or
// a search path; a name with a folder part is refused. "tektra2005.exe" names the host itself:
// its procedures are found in the host's registry of in-process procedures, by name, never from
// an address written as text.
#include <string>

// The name that stands for the host itself.
inline constexpr const char* kQorHostLibrary = "tektra2005.exe";

struct QorLibrary;  // opaque
using QorLibraryHandle = QorLibrary*;

// nullptr when the name is refused or the library cannot be loaded.
QorLibraryHandle QorLoadLibrary(const std::string& name);
// nullptr when the library has no such procedure.
void* QorGetProcAddress(QorLibraryHandle library, const std::string& procedure);
void QorFreeLibrary(QorLibraryHandle library);
// The file a library name maps to ("" when refused): for messages and tests.
std::string QorLibraryPath(const std::string& name);

// The host registers each of its in-process procedures once, at start.
void QorRegisterHostProcedure(const std::string& name, void* procedure);
