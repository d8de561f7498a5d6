#pragma once
// The data files of resources/ (dialog templates, the string table) as the build embeds them.
#include <span>

struct EmbeddedFile
{
    const char* path;  // relative to resources/, with '/'
    const char* text;
};

// Every embedded file, in the order of their paths.
std::span<const EmbeddedFile> EmbeddedResourceFiles();
